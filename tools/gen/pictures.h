// Pictures: the manifest's drawer names, each family's drawers, and writing a picture to its file.
#pragma once

#include <map>
#include <string>

#include "engine/assets/manifest.h"
#include "tools/gen/draw.h"
#include "tools/gen/palette_png.h"

namespace gen {

using DrawerTable = std::map<std::string, Draw>;

// Each family of pictures adds its drawers under the names the manifest uses.
void addBackgrounds(DrawerTable& table);
void addButtons(DrawerTable& table);
void addPizza(DrawerTable& table);
void addKitchen(DrawerTable& table);
void addEffects(DrawerTable& table);
void addHand(DrawerTable& table);
void addGate(DrawerTable& table);

// Drawers that other families build on.
void drawBackdrop(cairo_t* cr, double w, double h, const Params& p, Rng& rng);
void drawPizza(cairo_t* cr, double w, double h, const Params& p, Rng& rng);

const DrawerTable& drawers();
struct PictureOptions {
    bool fullColour = false;  // every PNG full colour, as a reference to compare the palette ones with
    PaletteOptions palette;
    int jpegQuality = 90;
};

// Draws the entry, its words in `language`, and writes it as a PNG with alpha, or as a JPEG when
// its name says so; at `scale` 2 the same drawing in twice the pixels each way, for screens of
// twice the density.
bool writePicture(const eng::AssetEntry& e, const std::string& path, const PictureOptions& options,
                  const std::string& language = "en", int scale = 1);

// Where the words of the 1x pictures written on this thread since the last call came to stand,
// one line each: picture, its width and height, then the PlacedWords fields, tab-separated.
std::string takeLayoutReport();

}  // namespace gen
