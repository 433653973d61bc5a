// The drawer table and the picture writer.
#include "tools/gen/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/gen/palette_png.h"
#include "tools/gen/text.h"

namespace gen {

const DrawerTable& drawers() {
    static const DrawerTable table = [] {
        DrawerTable t;
        for (auto add : {addBackgrounds, addButtons, addPizza, addKitchen, addEffects, addGate, addHand}) add(t);
        return t;
    }();
    return table;
}

namespace {

// cairo keeps colour premultiplied by alpha; files want it straight (or flattened onto white).
SDL_Surface* toSdlSurface(cairo_surface_t* s, bool flatten) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, flatten ? 24 : 32,
                                                      flatten ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    const unsigned char* src = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t px;
            std::memcpy(&px, src + y * stride + x * 4, 4);
            unsigned a = px >> 24, rgb[3] = {(px >> 16) & 255, (px >> 8) & 255, px & 255};
            auto* d = static_cast<uint8_t*>(out->pixels) + y * out->pitch + x * (flatten ? 3 : 4);
            for (int c = 0; c < 3; ++c)
                d[c] =
                    flatten ? uint8_t(rgb[c] + (255 - a)) : uint8_t(a ? std::min(255u, (rgb[c] * 255 + a / 2) / a) : 0);
            if (!flatten) d[3] = uint8_t(a);
        }
    return out;
}

}  // namespace

namespace {
thread_local std::string layoutReport;
}  // namespace

std::string takeLayoutReport() {
    std::string out;
    out.swap(layoutReport);
    return out;
}

bool writePicture(const eng::AssetEntry& e, const std::string& path, const PictureOptions& options,
                  const std::string& language, int scale) {
    auto it = drawers().find(e.drawer);
    if (it == drawers().end()) {
        std::fprintf(stderr, "gen_assets: %s: unknown drawer '%s'\n", e.name.c_str(), e.drawer.c_str());
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width * scale, e.height * scale);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    // The same scatter in every language: only the words differ.
    Rng rng(e.name);
    Params params = e.params;
    params.values[kLanguageParam] = language;
    it->second(cr, e.width, e.height, params, rng);
    cairo_destroy(cr);
    for (const PlacedWords& w : takePlacedWords()) {
        if (scale != 1) continue;
        char line[1024];
        std::snprintf(
            line, sizeof line,
            "%s\t%d\t%d\t%s\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%.2f\n",
            e.name.c_str(), e.width, e.height, w.language.c_str(), w.words.c_str(), w.boxX0, w.boxY0, w.boxX1, w.boxY1,
            w.inkX0, w.inkY0, w.inkX1, w.inkY1, w.size, w.lines, w.lineHeight, w.letterHeight, w.narrow);
        layoutReport += line;
    }
    if (takeCaptionFailures()) {
        cairo_surface_destroy(s);
        std::fprintf(stderr, "gen_assets: %s (%s): its words could not be drawn\n", e.name.c_str(), language.c_str());
        return false;
    }
    cairo_surface_flush(s);
    // Backgrounds are real JPEGs, flattened onto white. Every other picture is a PNG with
    // straight alpha, also for names without an extension such as the pressed More Games button:
    // a palette PNG where the palette keeps it looking the same, else (or where the manifest says
    // palette=no) full colour with an alpha channel even where it is opaque (cairo's own writer
    // would drop it).
    bool jpeg = eng::endsWith(e.name, ".jpg");
    SDL_Surface* out = toSdlSurface(s, jpeg);
    bool ok = out != nullptr;
    if (ok && jpeg) {
        ok = IMG_SaveJPG(out, path.c_str(), options.jpegQuality) == 0;
    } else if (ok) {
        bool fullColour = options.fullColour || e.params.get("palette") == "no";
        PaletteResult r = fullColour ? PaletteResult::tooLossy
                                     : writePalettePng(static_cast<const uint8_t*>(out->pixels), out->w, out->h,
                                                       out->pitch, path, options.palette);
        ok = r == PaletteResult::written || (r == PaletteResult::tooLossy && IMG_SavePNG(out, path.c_str()) == 0);
    }
    if (out) SDL_FreeSurface(out);
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace gen
