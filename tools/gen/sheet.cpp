// The contact sheet: every picture of the output folder on one page, scaled into a cell over a
// checkerboard (so transparency shows) with its name underneath.
#include "tools/gen/sheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "tools/gen/draw.h"

namespace gen {

bool writeSheet(const std::vector<tools::AssetEntry>& entries, const std::string& dir, const std::string& file) {
    const int cell = 150, cols = 10, label = 22;
    std::vector<const tools::AssetEntry*> pics;
    for (auto& e : entries)
        if (e.drawer != "sound") pics.push_back(&e);
    int rows = int((pics.size() + cols - 1) / cols);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * (cell + label));
    cairo_t* cr = cairo_create(s);
    set(cr, hex("#fdf5e6"));
    cairo_paint(cr);
    for (size_t i = 0; i < pics.size(); ++i) {
        double x = double(i % cols) * cell, y = double(i / cols) * (cell + label);
        for (int cy = 0; cy < cell; cy += 15)
            for (int cx = 0; cx < cell; cx += 15)
                if ((cx / 15 + cy / 15) % 2) {
                    cairo_rectangle(cr, x + cx, y + cy, 15, 15);
                    set(cr, hex("#eadfcc"));
                    cairo_fill(cr);
                }
        std::string path = dir + "/" + pics[i]->name;
        SDL_Surface* img = IMG_Load(path.c_str());
        if (img) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(img);
            cairo_surface_t* pic = cairo_image_surface_create_for_data(
                static_cast<unsigned char*>(rgba->pixels), CAIRO_FORMAT_ARGB32, rgba->w, rgba->h, rgba->pitch);
            // cairo wants premultiplied pixels
            cairo_surface_flush(pic);
            auto* d = static_cast<uint8_t*>(rgba->pixels);
            for (int k = 0; k < rgba->h * rgba->pitch; k += 4) {
                unsigned a = d[k + 3];
                d[k] = uint8_t(d[k] * a / 255), d[k + 1] = uint8_t(d[k + 1] * a / 255),
                d[k + 2] = uint8_t(d[k + 2] * a / 255);
            }
            cairo_surface_mark_dirty(pic);
            double k = std::min(double(cell - 10) / rgba->w, double(cell - 10) / rgba->h);
            cairo_save(cr);
            cairo_translate(cr, x + (cell - rgba->w * k) / 2, y + (cell - rgba->h * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(pic);
            SDL_FreeSurface(rgba);
        }
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        set(cr, kInk);
        cairo_move_to(cr, x + 4, y + cell + 15);
        cairo_show_text(cr, pics[i]->name.c_str());
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace gen
