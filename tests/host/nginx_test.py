#!/usr/bin/env python3
"""Serves a built web folder with Debian's nginx and the shipped configuration
(scripts/host/nginx-pizza.conf) on the loopback, and with scripts/serve_web.py beside it, and asks
both for every file of the site in every way a browser asks: the same status, type, caching,
encoding and bytes must come back from both. Exit 77 when nginx is not installed (a failure on CI).

Usage: nginx_test.py SITE_DIR [PORT]   (PORT: the first of the ports tried, default 18710)
"""
import hashlib
import http.client
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONF = os.path.join(ROOT, "scripts", "host", "nginx-pizza.conf")
BROTLI = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so"
COMPARED = ("Content-Type", "Content-Length", "Cache-Control", "Content-Encoding", "Vary")
ASKS = ("", "gzip", "br, gzip", "gzip, br;q=0", "br;q=0, gzip;q=0")


def free_port(start):
    for port in range(start, start + 40):
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    sys.exit("nginx_test: no free port from %d" % start)


def wait_for(port, proc, what):
    for _ in range(200):
        if proc.poll() is not None:
            sys.exit("nginx_test: %s ended at start (status %s)" % (what, proc.returncode))
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    sys.exit("nginx_test: %s does not listen on %d" % (what, port))


def start_nginx(site, port, work):
    with open(CONF) as f:
        server = f.read()
    server = re.sub(r"listen \d+;", "listen 127.0.0.1:%d;" % port, server)
    server = re.sub(r"root [^;]+;", "root %s;" % site, server)
    with open(os.path.join(work, "site.conf"), "w") as f:
        f.write(server)
    temp = "".join("%s_temp_path %s/%s;\n" % (k, work, k) for k in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
    with open(os.path.join(work, "nginx.conf"), "w") as f:
        f.write(
            "load_module %s;\ndaemon off;\nmaster_process off;\npid %s/nginx.pid;\nerror_log %s/error.log;\n"
            "events {}\nhttp {\naccess_log off;\n%sinclude %s/site.conf;\n}\n" % (BROTLI, work, work, temp, work)
        )
    args = ["nginx", "-e", os.path.join(work, "error.log"), "-p", work, "-c", os.path.join(work, "nginx.conf")]
    check = subprocess.run(args + ["-t"], capture_output=True, text=True)
    if check.returncode != 0:
        sys.exit("nginx_test: the configuration does not load:\n" + check.stderr)
    return subprocess.Popen(args)


def ask(conn, method, path, headers):
    conn.request(method, path, headers=headers)
    r = conn.getresponse()
    body = r.read()
    got = {h: r.getheader(h) for h in COMPARED + ("ETag",)}
    return r.status, got, hashlib.sha256(body).hexdigest() if method == "GET" else None


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site = os.path.abspath(sys.argv[1])
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 18710
    if not shutil.which("nginx") or not os.path.exists(BROTLI):
        print("nginx_test: SKIPPED: nginx or its brotli_static module is not installed (scripts/setup.sh)")
        return 77
    work = tempfile.mkdtemp(prefix="pizza-nginx-")
    nginx_port = free_port(first)
    nginx = start_nginx(site, nginx_port, work)
    py_port = free_port(nginx_port + 1)
    python = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "serve_web.py"), site, str(py_port)],
                              stdout=subprocess.DEVNULL)
    try:
        wait_for(nginx_port, nginx, "nginx")
        wait_for(py_port, python, "serve_web.py")
        ours = http.client.HTTPConnection("127.0.0.1", nginx_port, timeout=30)
        theirs = http.client.HTTPConnection("127.0.0.1", py_port, timeout=30)
        names = sorted({re.sub(r"\.(br|gz)$", "", os.path.relpath(os.path.join(d, f), site))
                        for d, _, files in os.walk(site) for f in files})
        paths = ["/"] + ["/" + n for n in names] + ["/no-such-file.js", "/sw.js.br", "/index.html.gz"]
        faults, asked = [], 0
        for path in paths:
            for accept in ASKS:
                # The big packs' bytes are compared once; their headers for every way of asking.
                method = "GET" if not path.endswith(".data") or accept == "br, gzip" else "HEAD"
                headers = {"Accept-Encoding": accept} if accept else {}
                a = ask(ours, method, path, headers)
                b = ask(theirs, method, path, headers)
                asked += 1
                # A refusal's body and headers are the server's own; its status is what counts.
                compared = ("status", "headers", "bytes") if b[0] == 200 else ("status",)
                for i, what in enumerate(compared):
                    x, y = a[i], b[i]
                    if what == "headers":
                        x = {k: v for k, v in x.items() if k != "ETag"}
                        y = {k: v for k, v in y.items() if k != "ETag"}
                    if x != y:
                        faults.append("%s %s (Accept-Encoding: %s): %s: nginx %s, serve_web.py %s"
                                      % (method, path, accept or "-", what, x, y))
                # A browser's check of its cached copy with the tag it was given.
                if a[0] == 200 and accept == "br, gzip" and a[1]["ETag"]:
                    status, got, _ = ask(ours, "HEAD", path, dict(headers, **{"If-None-Match": a[1]["ETag"]}))
                    if status != 304 or got["Cache-Control"] != a[1]["Cache-Control"]:
                        faults.append("%s: a revalidation gives %s with Cache-Control %s" % (path, status, got["Cache-Control"]))
        for f in faults[:20]:
            print(f)
        if faults:
            print("nginx_test: %d of %d answers differ from serve_web.py's" % (len(faults), asked))
            return 1
        print("nginx_test: %d files, %d ways of asking: nginx answers as serve_web.py does" % (len(paths), asked))
        return 0
    finally:
        nginx.terminate()
        python.terminate()
        nginx.wait()
        python.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
