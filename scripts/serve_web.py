#!/usr/bin/env python3
"""Serves a built web folder on this machine only, as a host for the game should: the build's
precompressed copies (.br, then .gz) to a browser that accepts them, the files named by their
contents cached for a year, every other file checked again at each visit (so a new version is
seen at once). Prints the address once it listens.

Usage: serve_web.py SITE_DIR [PORT]   (PORT 0 picks a free one)
"""
import email.utils
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".jpg": "image/jpeg",
}
# pizza.0123456789abcdef.wasm: the name changes whenever the bytes do.
HASHED = re.compile(r"\.[0-9a-f]{16}\.[A-Za-z0-9]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepts(header, coding):
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() == coding:
            return not re.search(r"q\s*=\s*0(\.0*)?\s*$", params)
    return False


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    site = "."

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        name = os.path.normpath(path.lstrip("/"))
        file = os.path.join(self.site, name)
        ext = os.path.splitext(name)[1]
        if name.startswith("..") or os.path.isabs(name) or ext in (".br", ".gz") or not os.path.isfile(file):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        served, coding = file, None
        wanted = self.headers.get("Accept-Encoding", "")
        for c, suffix in ENCODINGS:
            if accepts(wanted, c) and os.path.isfile(file + suffix):
                served, coding = file + suffix, c
                break
        stat = os.stat(served)
        tag = '"%x-%x%s"' % (int(stat.st_mtime_ns), stat.st_size, "-" + coding if coding else "")
        cache = "public, max-age=31536000, immutable" if HASHED.search(name) else "no-cache"
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", cache)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Cache-Control", cache)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    Handler.site = os.path.abspath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8642
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
