#!/usr/bin/env python3
"""What one device downloads from a built web folder, as scripts/serve_web.py sends it (each
file's brotli copy where the build made one), for each screen class and language: the page's
files, the game's script, module and first pack, then the packs page.js fetches for that screen
and language. Prints a line each, largest last; with --check prints nothing and fails (status 1)
when any goes over the budget.

Usage: web_sizes.py SITE_DIR [--check] [--budget BYTES]   (default budget 3 MB of 2^20 bytes)
"""
import json
import os
import re
import sys

BUDGET = 3 * 1024 * 1024
# Fetched by every page: the page itself, its script and worker, the manifest and its icons, the
# game's script and module with the first pack inside, and the picture decoder's worker.
PAGE = ["index.html", "page.js", "sw.js", "manifest.webmanifest", "icon-192.png", "icon-512.png"]
GAME = ["pizza.js", "pizza.wasm", "pizza.data", "picture-decoder.js", "picture-decoder.wasm"]


def packs(screen, language):
    """The packs (without .js/.data) a page fetches, as page.js chooses them."""
    words = language if language != "en" else None
    if screen == "small":
        names = ["pizza-next", "pizza-rest"]
        if words:
            names += [f"lang-{words}-{p}" for p in ("first", "next", "rest")]
        return names
    names = ["pizza-2x-first", "pizza-2x-next", "pizza-2x-rest"]
    return names + [f"lang-{language}-2x-{p}" for p in ("first", "next", "rest")]


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    budget = BUDGET
    if "--budget" in argv:
        budget = int(argv[argv.index("--budget") + 1])
        args.remove(str(budget))
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    site = args[0]
    with open(os.path.join(site, "page.js"), encoding="utf-8") as f:
        build = json.loads(re.search(r"const BUILD = (\{.*\});", f.read()).group(1))
    named = build["files"]

    def served(name):
        path = os.path.join(site, named.get(name, name))
        if not os.path.isfile(path):
            raise SystemExit(f"web_sizes: {name} is not in {site}")
        return os.path.getsize(path + ".br" if os.path.isfile(path + ".br") else path)

    common = sum(served(n) for n in PAGE + GAME)
    rows = []
    for screen in ("small", "dense"):
        for language in ["en"] + build["languages"]:
            total = common + sum(served(p + ext) for p in packs(screen, language) for ext in (".js", ".data"))
            rows.append((total, screen, language))
    rows.sort()
    over = [r for r in rows if r[0] > budget]
    if "--check" not in argv:
        for total, screen, language in rows:
            print(f"{screen:5} {language:8} {total / 1024:7.0f} KB  {total / 2**20:.2f} MB" +
                  ("  over the budget" if total > budget else ""))
        print(f"budget {budget / 2**20:.2f} MB ({budget} bytes)")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
