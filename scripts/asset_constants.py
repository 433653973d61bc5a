#!/usr/bin/env python3
"""Writes every asset name the game's code spells out as a string ("h_btn_play.png") as its
constant from the manifest (asset::h_btn_play_png, in the generated asset_names.h), and includes
that header where it is used, then formats the files it changed with clang-format. Mechanical
and idempotent: run it again after code that names a file by its string is merged.

Usage: scripts/asset_constants.py            (from anywhere; prints the files it changed)
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("app", "common", "scenes", "stages")


def manifest_names():
    names = []
    with open(os.path.join(ROOT, "assets", "manifest.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^([A-Za-z0-9_.]+)[ \t]", line)
            if m:
                names.append(m.group(1))
    return names


def identifier(name):
    return re.sub(r"[^A-Za-z0-9_]", "_", name)


def convert(text, names):
    literal = re.compile(r'"(%s)"' % "|".join(re.escape(n) for n in sorted(names, key=len, reverse=True)))
    out, changed = [], False
    for line in text.split("\n"):
        if not line.lstrip().startswith("//"):
            new = literal.sub(lambda m: "asset::" + identifier(m.group(1)), line)
            changed |= new != line
            line = new
        out.append(line)
    text = "\n".join(out)
    if changed and '#include "asset_names.h"' not in text:
        # Beside the file's first include of the project's own headers.
        m = re.search(r'^#include "[^"]+"\n', text, re.M)
        at = m.start() if m else 0
        # A source's own header comes first; the new one joins the block after it.
        if m and text[m.end():m.end() + 1] == "\n":
            nxt = re.search(r'^#include "[^"]+"\n', text[m.end():], re.M)
            at = m.end() + nxt.start() if nxt else m.end() + 1
        text = text[:at] + '#include "asset_names.h"\n' + text[at:]
    return text, changed


def main():
    names = manifest_names()
    written = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, f)
                with open(path, encoding="utf-8") as fh:
                    text = fh.read()
                new, changed = convert(text, names)
                if changed:
                    with open(path, "w", encoding="utf-8") as fh:
                        fh.write(new)
                    print(os.path.relpath(path, ROOT))
                    written.append(path)
    if written:
        subprocess.run(["clang-format", "-i"] + written, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
