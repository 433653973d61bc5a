#!/usr/bin/env python3
"""The home-screen icons: the game's own finished round pizza, drawn by the asset generator,
on a warm square. The pizza keeps inside the middle 80 %, so a launcher that cuts the icon to a
circle (a maskable icon) leaves it whole. Usage: make_icons.py ASSET_DIR OUT_DIR"""
import sys
from PIL import Image

assets, out = sys.argv[1], sys.argv[2]
pizza = Image.open(f"{assets}/p10_round_pizza.png").convert("RGBA")
for size in (192, 512):
    icon = Image.new("RGBA", (size, size), (250, 214, 120, 255))
    side = int(size * 0.72)
    piece = pizza.resize((side, side), Image.LANCZOS)
    icon.alpha_composite(piece, ((size - side) // 2, (size - side) // 2))
    icon.convert("RGB").save(f"{out}/icon-{size}.png", optimize=True)
