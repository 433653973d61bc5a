// Contact sheets: every picture of the output folder on one page, scaled into a cell over a
// checkerboard (so transparency shows) with its name underneath; and a comparison page that puts
// the pictures that differ most from a reference folder side by side at twice their size.
#include "tools/gen/sheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "tools/gen/draw.h"

namespace gen {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The file as decoded by SDL_image, premultiplied for cairo; null when it does not load.
Surface load(const std::string& path) {
    // Ownership passes to the caller. Both early returns hand back this null, for which the
    // unique_ptr never calls its deleter.
    Surface out(nullptr, cairo_surface_destroy);
    SDL_Surface* img = IMG_Load(path.c_str());
    if (!img) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(img);
    if (!rgba) return out;
    out.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rgba->w, rgba->h));
    // Cairo wants a flush before its pixels are touched directly, and the mark_dirty below once
    // they have changed.
    cairo_surface_flush(out.get());
    auto* dst = cairo_image_surface_get_data(out.get());
    int stride = cairo_image_surface_get_stride(out.get());
    for (int y = 0; y < rgba->h; ++y) {
        auto* d = dst + y * stride;
        // Copied row by row because SDL's pitch and cairo's stride may pad rows differently.
        std::memcpy(d, static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, size_t(rgba->w) * 4);
        for (int k = 0; k < rgba->w * 4; k += 4) {
            // Alpha is the fourth byte on a little-endian machine. The division rounds down, so no
            // colour exceeds its alpha, as premultiplied data requires: 200 at alpha 128 becomes
            // 100.
            unsigned a = d[k + 3];
            d[k] = uint8_t(d[k] * a / 255), d[k + 1] = uint8_t(d[k + 1] * a / 255),
            d[k + 2] = uint8_t(d[k + 2] * a / 255);
        }
    }
    cairo_surface_mark_dirty(out.get());
    SDL_FreeSurface(rgba);
    return out;
}

// Paints only every other 15-pixel tile; the rest show the page colour, so the page must be
// painted first. Tiles at the right and bottom edges are cut to fit: in a cell 100 wide the last
// column starts at 90 and is 10 wide.
void checker(cairo_t* cr, double x, double y, int w, int h) {
    for (int cy = 0; cy < h; cy += 15)
        for (int cx = 0; cx < w; cx += 15)
            if ((cx / 15 + cy / 15) % 2) {
                cairo_rectangle(cr, x + cx, y + cy, std::min(15, w - cx), std::min(15, h - cy));
                set(cr, hex("#eadfcc"));
                cairo_fill(cr);
            }
}

// The y given is the text's baseline, not its top.
void label(cairo_t* cr, const std::string& s, double x, double y) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    set(cr, kInk);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

bool save(cairo_surface_t* s, const std::string& file) {
    return cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Where two decodings of one picture differ most: the centre of the worst 40 x 40 block, and
// the mean difference over the whole picture (premultiplied channels, 0..255).
struct Change {
    double mean = 0;
    int cx = 0, cy = 0;
};

// Expects two ARGB32 surfaces, as load() makes them. Sums the channel differences per block to
// find the worst place, and over the picture for the mean.
Change changeBetween(cairo_surface_t* a, cairo_surface_t* b) {
    Change c;
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    // A real mean cannot pass 255, so 1e9 sorts pictures of different sizes ahead of all others;
    // the centre is that of the first picture.
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return {1e9, w / 2, h / 2};
    // Rounded up, so a partial block at the edge counts too: a width of 100 gives 3 columns.
    const int block = 40, bw = (w + block - 1) / block, bh = (h + block - 1) / block;
    std::vector<double> blocks(size_t(bw) * size_t(bh), 0);
    int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    const uint8_t *pa = cairo_image_surface_get_data(a), *pb = cairo_image_surface_get_data(b);
    double total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = 0;
            for (int k = 0; k < 4; ++k) d += std::abs(int(pa[y * sa + x * 4 + k]) - int(pb[y * sb + x * 4 + k]));
            total += d / 4;
            // The blocks keep the plain sum of four channels, since they are only compared with
            // each other.
            blocks[size_t(y / block) * size_t(bw) + size_t(x / block)] += d;
        }
    // The first of equal blocks wins, so identical pictures give block 0.
    auto worst = std::max_element(blocks.begin(), blocks.end()) - blocks.begin();
    c.mean = total / (double(w) * h);
    // The index runs row by row: with 3 columns, block 7 is column 1, row 2, centred on (60, 100).
    // A partial block's centre could fall outside the picture, hence the limit.
    c.cx = std::min(w, int(worst % bw) * block + block / 2), c.cy = std::min(h, int(worst / bw) * block + block / 2);
    return c;
}

}  // namespace

bool writeSheet(const std::vector<eng::AssetEntry>& entries, const std::string& dir, const std::string& file, int cell,
                int cols) {
    const int labelHeight = 22;
    std::vector<const eng::AssetEntry*> pics;
    for (auto& e : entries)
        if (!e.isSound()) pics.push_back(&e);
    // Rounded up: 23 pictures in 10 columns take 3 rows.
    int rows = int((pics.size() + cols - 1) / cols);
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * (cell + labelHeight)),
              cairo_surface_destroy);
    cairo_t* cr = cairo_create(s.get());
    set(cr, hex("#fdf5e6"));
    cairo_paint(cr);
    for (size_t i = 0; i < pics.size(); ++i) {
        double x = double(i % cols) * cell, y = double(i / cols) * (cell + labelHeight);
        checker(cr, x, y, cell, cell);
        // A picture that does not load leaves its checkerboard empty above its name, and the sheet
        // is still written.
        if (Surface pic = load(dir + "/" + pics[i]->name)) {
            int w = cairo_image_surface_get_width(pic.get()), h = cairo_image_surface_get_height(pic.get());
            // The smaller ratio fits both sides with at least 5 pixels of margin, and enlarges
            // small pictures too. In a cell of 150, a 300 x 200 picture gets 140 / 300 and becomes
            // 140 x 93.
            double k = std::min(double(cell - 10) / w, double(cell - 10) / h);
            cairo_save(cr);
            // Moved before scaling, so that the centring offset counts in page pixels.
            cairo_translate(cr, x + (cell - w * k) / 2, y + (cell - h * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, pic.get(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        label(cr, pics[i]->name, x + 4, y + cell + 15);
    }
    cairo_destroy(cr);
    return save(s.get(), file);
}

// Unlike writeSheet, gives up with false, writing nothing, as soon as one picture is missing from
// either folder.
bool writeComparison(const std::vector<eng::AssetEntry>& entries, const std::string& dir,
                     const std::string& referenceDir, const std::string& file, int pairs) {
    struct Pair {
        const eng::AssetEntry* entry;
        Surface shipped, reference;
        Change change;
    };
    std::vector<Pair> all;
    for (auto& e : entries) {
        if (e.isSound()) continue;
        Pair p{&e, load(dir + "/" + e.name), load(referenceDir + "/" + e.name), {}};
        if (!p.shipped || !p.reference) return false;
        p.change = changeBetween(p.reference.get(), p.shipped.get());
        // Moved because a Pair owns its two surfaces and cannot be copied.
        all.push_back(std::move(p));
    }
    // Stable, so pictures with equal means stay in the order of the entries.
    std::stable_sort(all.begin(), all.end(),
                     [](const Pair& a, const Pair& b) { return a.change.mean > b.change.mean; });
    // Uses erase because resize would need a default constructor, which Surface's function-pointer
    // deleter rules out.
    if (all.size() > size_t(pairs)) all.erase(all.begin() + pairs, all.end());
    // Each pair: the reference on the left, the shipped file on the right, the same 120 x 120
    // pixels of each (around the worst difference) drawn at twice their size, without smoothing.
    const int crop = 120, zoom = 2, cell = crop * zoom, gap = 10, labelHeight = 22, cols = 3;
    // Two cells of 240 and three gaps of 10 (left, between, right) make 510.
    const int pairWidth = 2 * cell + gap * 3, rows = int((all.size() + cols - 1) / cols);
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * pairWidth, rows * (cell + labelHeight)),
              cairo_surface_destroy);
    cairo_t* cr = cairo_create(s.get());
    set(cr, hex("#fdf5e6"));
    cairo_paint(cr);
    for (size_t i = 0; i < all.size(); ++i) {
        const Pair& p = all[i];
        double x0 = double(i % cols) * pairWidth + gap, y = double(i / cols) * (cell + labelHeight);
        int w = cairo_image_surface_get_width(p.shipped.get()), h = cairo_image_surface_get_height(p.shipped.get());
        // Keeps the window inside the picture: at width 400 a centre of 380 gives 320, held to
        // 280. A picture narrower than the crop starts at 0; the inner max keeps clamp's upper
        // bound from going below its lower one.
        int left = std::clamp(p.change.cx - crop / 2, 0, std::max(0, w - crop));
        int top = std::clamp(p.change.cy - crop / 2, 0, std::max(0, h - crop));
        cairo_surface_t* sides[2] = {p.reference.get(), p.shipped.get()};
        for (int side = 0; side < 2; ++side) {
            double x = x0 + side * (cell + gap);
            checker(cr, x, y, cell, cell);
            cairo_save(cr);
            // Set in page pixels, before the zoom. Without this clip the paint below would spill
            // the rest of the picture over neighbouring cells.
            cairo_rectangle(cr, x, y, cell, cell);
            cairo_clip(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, zoom, zoom);
            // The offset counts in picture pixels here, after the scale, and puts pixel (left,
            // top) at the cell's corner.
            cairo_set_source_surface(cr, sides[side], -left, -top);
            // The filter belongs to the current source pattern, so it has to follow the call that
            // sets the source.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        char text[160];
        // A long name is cut to fit the buffer, and the text still ends in a null.
        std::snprintf(text, sizeof text, "%s  (drawing | shipped)  mean difference %.2f", p.entry->name.c_str(),
                      p.change.mean);
        label(cr, text, x0, y + cell + 15);
    }
    cairo_destroy(cr);
    return save(s.get(), file);
}

}  // namespace gen
