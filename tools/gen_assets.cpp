// gen_assets: draws every picture and synthesises every sound listed in the asset manifest.
// Pictures are vector drawings (cairo), written as PNG with alpha or as JPEG for backgrounds;
// sounds are encoded to MP3 with LAME. The output depends only on the manifest and this file.
//
//   gen_assets MANIFEST OUTDIR [--sheet FILE]
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/manifest.h"

namespace {

struct RGB {
    double r = 1, g = 1, b = 1;
};

RGB hex(const std::string& s) {
    unsigned v = 0xffffff;
    if (s.size() == 7 && s[0] == '#') v = unsigned(std::stoul(s.substr(1), nullptr, 16));
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
RGB mix(RGB a, RGB b, double k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
}
RGB lighter(RGB c, double k) {
    return mix(c, {1, 1, 1}, k);
}
RGB darker(RGB c, double k) {
    return mix(c, {0, 0, 0}, k);
}
void set(cairo_t* cr, RGB c, double a = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

const RGB kInk = hex("#5a2e1a");  // outlines: warm dark brown, never black
const RGB kCream = hex("#fff4dc");
const RGB kCrust = hex("#e8a857");
const RGB kCheese = hex("#ffd64f");

// Small deterministic generator for scattering things; seeded from the asset's name.
struct Rng {
    uint32_t s;
    explicit Rng(const std::string& seed) : s(2166136261u) {
        for (char c : seed) s = (s ^ uint8_t(c)) * 16777619u;
        if (!s) s = 1;
    }
    double next() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return (s >> 8) / double(1u << 24);
    }
    double range(double a, double b) { return a + (b - a) * next(); }
};

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// A soft shadow: the same path drawn a few times, growing and fading.
void shadow(cairo_t* cr, const std::function<void(double grow)>& path, double dx, double dy, double alpha = 0.25) {
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    for (int i = 3; i >= 0; --i) {
        path(i * 2.0);
        cairo_set_source_rgba(cr, 0.25, 0.1, 0.05, alpha / 4);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, RGB a, RGB b, double alpha = 1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, RGB inner, RGB outer, double alpha = 1) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.05, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void stroke(cairo_t* cr, double width, RGB c = kInk, double alpha = 1) {
    set(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Bold rounded text, centred on (cx, cy), with a dark outline so it reads on any colour.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, RGB fill = {1, 1, 1},
          RGB outline = kInk) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, s.c_str());
    set(cr, outline);
    cairo_set_line_width(cr, std::max(2.0, size / 8));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Shrinks the font until the text fits the width.
double fitSize(cairo_t* cr, const std::string& s, double size, double width) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (; size > 8; size -= 1) {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        if (e.width <= width) break;
    }
    return size;
}

void star(cairo_t* cr, double cx, double cy, double r1, double r2, int points = 5) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = -M_PI / 2 + i * M_PI / points, r = i % 2 ? r2 : r1;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

using Params = tools::AssetParams;
using Draw = std::function<void(cairo_t*, double w, double h, const Params&, Rng&)>;

// ---------------------------------------------------------------- backgrounds
void drawBackdrop(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    std::string style = p.get("style");
    if (style == "menu" || style == "party") {
        RGB top = style == "menu" ? hex("#ffcf6b") : hex("#8fd3ff"),
            bottom = style == "menu" ? hex("#ff8a4c") : hex("#ffd1e8");
        cairo_rectangle(cr, 0, 0, w, h);
        fillLinear(cr, 0, 0, 0, h, top, bottom);
        cairo_new_path(cr);
        // Sun rays from the middle.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.45);
        for (int i = 0; i < 16; ++i) {
            cairo_move_to(cr, 0, 0);
            cairo_arc(cr, 0, 0, h, i * M_PI / 8, i * M_PI / 8 + M_PI / 16);
            cairo_close_path(cr);
        }
        set(cr, {1, 1, 1}, 0.12);
        cairo_fill(cr);
        cairo_restore(cr);
        if (style == "party") {
            for (int i = 0; i < 90; ++i) {
                RGB c = hex(std::vector<std::string>{"#e0493a", "#3fae49", "#2f8fd8", "#f29b1d", "#b35ad6"}[i % 5]);
                double x = rng.range(0, w), y = rng.range(0, h * 0.55), a = rng.range(0, M_PI);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, a);
                cairo_rectangle(cr, -6, -3, 12, 6);
                set(cr, c, 0.8);
                cairo_fill(cr);
                cairo_restore(cr);
            }
        }
        // A checked tablecloth along the bottom.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                cairo_rectangle(cr, x * 60, h - 300 + y * 50, 60, 50);
                set(cr, (x + y) % 2 ? hex("#e0493a") : hex("#fff4dc"), style == "menu" ? 0.55 : 0.35);
                cairo_fill(cr);
            }
        return;
    }
    if (style == "table") {
        cairo_rectangle(cr, 0, 0, w, h);
        fillLinear(cr, 0, 0, 0, h, hex("#bfe7ff"), hex("#ffe3b3"));
        cairo_new_path(cr);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 13; ++x) {
                cairo_rectangle(cr, x * 50, y * 50, 50, 50);
                set(cr, {1, 1, 1}, (x + y) % 2 ? 0.18 : 0.0);
                cairo_fill(cr);
            }
        return;
    }
    if (style == "ovenroom") {
        cairo_rectangle(cr, 0, 0, w, h);
        fillLinear(cr, 0, 0, 0, h, hex("#f7d9a8"), hex("#d98b4f"));
        cairo_new_path(cr);
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 8; ++x) {
                roundRect(cr, x * 84 + (y % 2) * 42 - 40, y * 40, 80, 36, 4);
                set(cr, hex("#b8552e"), 0.18 + 0.05 * (x % 3));
                cairo_fill(cr);
            }
        cairo_rectangle(cr, 0, h - 330, w, 330);
        fillLinear(cr, 0, h - 330, 0, h, hex("#8a5a3a"), hex("#5e3a22"));
        cairo_new_path(cr);
        return;
    }
    // kitchen and counter: tiled wall, wooden counter, and for the kitchen a shelf for the ingredients.
    cairo_rectangle(cr, 0, 0, w, h);
    fillLinear(cr, 0, 0, 0, h, hex("#fff1d6"), hex("#ffd9a0"));
    cairo_new_path(cr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 9; ++x) {
            roundRect(cr, x * 74 + 3, y * 74 + 3, 68, 68, 8);
            set(cr, (x + y) % 2 ? hex("#ffffff") : hex("#bfe3f2"), 0.45);
            cairo_fill(cr);
        }
    double counterTop = style == "kitchen" ? h - 420 : h - 360;
    cairo_rectangle(cr, 0, counterTop, w, h - counterTop);
    fillLinear(cr, 0, counterTop, 0, h, hex("#c98a4b"), hex("#8c5a2b"));
    cairo_new_path(cr);
    for (int i = 0; i < 14; ++i) {
        double y = counterTop + 20 + i * 28 + rng.range(-4, 4);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + rng.range(-6, 6), w * 0.7, y + rng.range(-6, 6), w, y);
        stroke(cr, 2, hex("#7a4a22"), 0.25);
    }
    cairo_rectangle(cr, 0, counterTop, w, 14);
    set(cr, hex("#e8b57a"));
    cairo_fill(cr);
    if (style == "kitchen") {
        double shelf = 1096 - 700;  // the containers stand on it (design y 700)
        cairo_rectangle(cr, 20, shelf, w - 40, 22);
        fillLinear(cr, 0, shelf, 0, shelf + 22, hex("#d9a066"), hex("#a86a34"));
        stroke(cr, 3, kInk, 0.6);
        for (double x : {60.0, w - 60}) {
            cairo_move_to(cr, x, shelf + 22);
            cairo_line_to(cr, x + (x < w / 2 ? 20 : -20), shelf + 70);
            stroke(cr, 8, hex("#a86a34"));
        }
    }
}

void drawOverlay(cairo_t* cr, double w, double h, const Params&, Rng&) {
    cairo_rectangle(cr, 0, 0, w, h);
    set(cr, hex("#2a1408"), 0.85);
    cairo_fill(cr);
}

void drawPanel(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    auto path = [&](double g) { roundRect(cr, 14 - g, 14 - g, w - 28 + 2 * g, h - 28 + 2 * g, 36); };
    shadow(cr, path, 0, 8);
    path(0);
    fillLinear(cr, 0, 0, 0, h, hex("#fff8e8"), hex("#ffe0a6"));
    stroke(cr, 6);
    roundRect(cr, 40, 36, w - 80, 90, 26);
    set(cr, hex("#e0493a"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    std::string t1 = p.get("text1"), t2 = p.get("text2");
    text(cr, t1, w / 2, 81, fitSize(cr, t1, 34, w - 110));
    text(cr, t2, w / 2, 175, fitSize(cr, t2, 26, w - 80), hex("#5a2e1a"), hex("#fff8e8"));
}

// ---------------------------------------------------------------- buttons and signs
void drawButton(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    bool pressed = p.num("pressed", 0) != 0;
    double inset = pressed ? 6 : 4, drop = pressed ? 2 : 8;
    auto path = [&](double g) {
        roundRect(cr, inset - g, inset - g, w - 2 * inset + 2 * g, h - 2 * inset - drop + 2 * g, h * 0.3);
    };
    cairo_save(cr);
    cairo_translate(cr, 0, drop);
    path(0);
    set(cr, darker(c, 0.35));
    cairo_fill(cr);
    cairo_restore(cr);
    if (pressed) cairo_translate(cr, 0, drop - 2);
    path(0);
    fillLinear(cr, 0, 0, 0, h, lighter(c, 0.25), pressed ? darker(c, 0.15) : c);
    stroke(cr, 3.5);
    roundRect(cr, inset + 10, inset + 6, w - 2 * inset - 20, (h - drop) * 0.3, h * 0.15);
    set(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    std::string t = p.get("text");
    text(cr, t, w / 2, (h - drop) / 2 + 2, fitSize(cr, t, p.num("size", h * 0.42), w - 30));
}

void icon(cairo_t* cr, const std::string& kind, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100, s / 100);
    set(cr, {1, 1, 1});
    if (kind == "soundon" || kind == "soundoff") {
        cairo_move_to(cr, -36, -14);
        cairo_line_to(cr, -18, -14);
        cairo_line_to(cr, 4, -34);
        cairo_line_to(cr, 4, 34);
        cairo_line_to(cr, -18, 14);
        cairo_line_to(cr, -36, 14);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        stroke(cr, 4);
        if (kind == "soundon") {
            for (int i = 1; i <= 2; ++i) {
                cairo_arc(cr, 6, 0, 14 + i * 12, -0.9, 0.9);
                stroke(cr, 12, kInk);
                cairo_arc(cr, 6, 0, 14 + i * 12, -0.9, 0.9);
                stroke(cr, 7, {1, 1, 1});
            }
        } else {
            for (int pass = 0; pass < 2; ++pass) {
                cairo_move_to(cr, 16, -18);
                cairo_line_to(cr, 44, 18);
                cairo_move_to(cr, 44, -18);
                cairo_line_to(cr, 16, 18);
                stroke(cr, pass ? 7 : 12, pass ? RGB{1, 1, 1} : kInk);
            }
        }
    } else if (kind == "next") {
        cairo_move_to(cr, -34, -16);
        cairo_line_to(cr, 6, -16);
        cairo_line_to(cr, 6, -38);
        cairo_line_to(cr, 42, 0);
        cairo_line_to(cr, 6, 38);
        cairo_line_to(cr, 6, 16);
        cairo_line_to(cr, -34, 16);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        stroke(cr, 5);
    } else if (kind == "home") {
        cairo_move_to(cr, 0, -40);
        cairo_line_to(cr, 42, -2);
        cairo_line_to(cr, 30, -2);
        cairo_line_to(cr, 30, 36);
        cairo_line_to(cr, -30, 36);
        cairo_line_to(cr, -30, -2);
        cairo_line_to(cr, -42, -2);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        stroke(cr, 5);
        roundRect(cr, -10, 10, 20, 26, 4);
        set(cr, kInk);
        cairo_fill(cr);
    } else if (kind == "replay") {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_arc(cr, 0, 0, 28, -M_PI * 0.15, M_PI * 1.45);
            stroke(cr, pass ? 10 : 17, pass ? RGB{1, 1, 1} : kInk);
        }
        cairo_move_to(cr, 14, -46);
        cairo_line_to(cr, 42, -20);
        cairo_line_to(cr, 8, -10);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        stroke(cr, 4);
    } else if (kind == "power") {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_arc(cr, 0, 4, 30, -M_PI * 0.3, M_PI * 1.3);
            stroke(cr, pass ? 9 : 16, pass ? RGB{1, 1, 1} : kInk);
            cairo_move_to(cr, 0, -34);
            cairo_line_to(cr, 0, 0);
            stroke(cr, pass ? 9 : 16, pass ? RGB{1, 1, 1} : kInk);
        }
    }
    cairo_restore(cr);
}

void drawIconButton(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    bool pill = p.get("shape") == "pill";
    auto path = [&](double g) {
        if (pill)
            roundRect(cr, 5 - g, 5 - g, w - 10 + 2 * g, h - 14 + 2 * g, (h - 14) / 2);
        else
            ellipse(cr, w / 2, (h - 6) / 2, w / 2 - 5 + g, (h - 6) / 2 - 5 + g);
    };
    cairo_save(cr);
    cairo_translate(cr, 0, 6);
    path(0);
    set(cr, darker(c, 0.35));
    cairo_fill(cr);
    cairo_restore(cr);
    path(0);
    fillLinear(cr, 0, 0, 0, h, lighter(c, 0.3), c);
    stroke(cr, 3.5);
    icon(cr, p.get("icon"), w / 2, (h - 8) / 2, std::min(w, h) * 0.62);
}

void drawBanner(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    auto path = [&](double g) { roundRect(cr, 6 - g, 6 - g, w - 12 + 2 * g, h - 16 + 2 * g, 22); };
    shadow(cr, path, 0, 6);
    path(0);
    fillLinear(cr, 0, 0, 0, h, lighter(c, 0.2), c);
    stroke(cr, 4);
    std::string t = p.get("text");
    text(cr, t, w / 2, (h - 10) / 2, fitSize(cr, t, p.num("size", h * 0.45), w - 36));
}

void drawLogo(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    // A pizza slice badge behind two lines of big letters.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    ellipse(cr, 0, 0, w / 2 - 8, h / 2 - 8);
    fillRadial(cr, 0, 0, w / 2, hex("#fff2b8"), hex("#ffb347"));
    stroke(cr, 6);
    cairo_restore(cr);
    text(cr, p.get("text1"), w / 2, h * 0.36, 78, hex("#e0493a"), hex("#fff8e8"));
    text(cr, p.get("text1"), w / 2, h * 0.36, 78, hex("#e0493a"), kInk);
    text(cr, p.get("text2"), w / 2, h * 0.70, 56, hex("#ffd64f"), kInk);
}

void drawChef(cairo_t* cr, double w, double h, const Params&, Rng&) {
    double cx = w / 2, face = h / 2;  // the eyes picture sits at the picture's middle
    // body
    auto body = [&](double g) { roundRect(cr, cx - 110 - g, face + 70 - g, 220 + 2 * g, 120 + 2 * g, 50); };
    body(0);
    fillLinear(cr, 0, face + 70, 0, h, hex("#ffffff"), hex("#dfe6ee"));
    stroke(cr, 5);
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, cx, face + 100 + i * 26, 7, 7);
        set(cr, hex("#e0493a"));
        cairo_fill(cr);
    }
    // scarf
    cairo_move_to(cr, cx - 60, face + 70);
    cairo_line_to(cr, cx + 60, face + 70);
    cairo_line_to(cr, cx, face + 110);
    cairo_close_path(cr);
    set(cr, hex("#e0493a"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    // head
    ellipse(cr, cx, face + 6, 84, 80);
    fillRadial(cr, cx, face + 6, 90, hex("#ffe0c2"), hex("#f5b98c"));
    stroke(cr, 5);
    // cheeks, nose, moustache, smile
    for (double s : {-1.0, 1.0}) {
        ellipse(cr, cx + s * 50, face + 30, 14, 9);
        set(cr, hex("#ff8a80"), 0.6);
        cairo_fill(cr);
    }
    ellipse(cr, cx, face + 24, 13, 11);
    set(cr, hex("#f29b7a"));
    cairo_fill_preserve(cr);
    stroke(cr, 3);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, cx, face + 38);
        cairo_curve_to(cr, cx + s * 20, face + 30, cx + s * 40, face + 34, cx + s * 50, face + 48);
        cairo_curve_to(cr, cx + s * 34, face + 46, cx + s * 16, face + 48, cx, face + 42);
        set(cr, hex("#6b3a1e"));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, face + 46, 18, 0.3, M_PI - 0.3);
    stroke(cr, 4);
    // eye sockets (the eyes picture draws the pupils over these)
    for (double s : {-1.0, 1.0}) {
        ellipse(cr, cx + s * 30 + 10, face, 22, 20);
        set(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        stroke(cr, 3);
    }
    // hat
    auto hat = [&](double) {
        cairo_new_path(cr);
        ellipse(cr, cx - 50, face - 100, 42, 40);
        ellipse(cr, cx, face - 122, 50, 48);
        ellipse(cr, cx + 50, face - 100, 42, 40);
        roundRect(cr, cx - 72, face - 100, 144, 40, 10);
    };
    hat(0);
    set(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    stroke(cr, 5);
    hat(0);
    set(cr, {1, 1, 1});
    cairo_fill(cr);
    roundRect(cr, cx - 74, face - 80, 148, 22, 8);
    set(cr, hex("#eef2f6"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
}

void drawEyes(cairo_t* cr, double w, double h, const Params&, Rng&) {
    for (double s : {-1.0, 1.0}) {
        double x = w / 2 + s * 30;
        ellipse(cr, x, h / 2, 11, 13);
        set(cr, hex("#3a1a0a"));
        cairo_fill(cr);
        ellipse(cr, x - 3, h / 2 - 5, 4, 4);
        set(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

void drawTick(cairo_t* cr, double w, double h, const Params&, Rng&) {
    ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
    fillRadial(cr, w / 2, h / 2, w / 2, hex("#7ee07f"), hex("#2e9a3e"));
    stroke(cr, 5);
    cairo_move_to(cr, w * 0.27, h * 0.52);
    cairo_line_to(cr, w * 0.44, h * 0.70);
    cairo_line_to(cr, w * 0.75, h * 0.32);
    stroke(cr, 16, kInk);
    cairo_move_to(cr, w * 0.27, h * 0.52);
    cairo_line_to(cr, w * 0.44, h * 0.70);
    cairo_line_to(cr, w * 0.75, h * 0.32);
    stroke(cr, 9, {1, 1, 1});
}

// ---------------------------------------------------------------- pizza parts
void shapePath(cairo_t* cr, const std::string& shape, double cx, double cy, double half) {
    if (shape == "square")
        roundRect(cr, cx - half, cy - half, 2 * half, 2 * half, half * 0.16);
    else
        ellipse(cr, cx, cy, half, half);
}

void drawBase(cairo_t* cr, double w, double h, const Params& p, Rng& rng, double half, bool bake) {
    std::string shape = p.get("shape");
    double cx = w / 2, cy = h / 2;
    shadow(
        cr, [&](double g) { shapePath(cr, shape, cx, cy, half + g); }, 0, 6);
    shapePath(cr, shape, cx, cy, half);
    fillRadial(cr, cx, cy, half * 1.2, bake ? hex("#f0b865") : hex("#f7dca8"), bake ? hex("#c9803a") : hex("#e9bd78"));
    stroke(cr, 4);
    shapePath(cr, shape, cx, cy, half * 0.86);
    set(cr, bake ? hex("#f6d08c") : hex("#fbe8c4"));
    cairo_fill(cr);
    for (int i = 0; i < 40; ++i) {
        double a = rng.range(0, 2 * M_PI), r = rng.range(0, half * 0.8);
        ellipse(cr, cx + r * std::cos(a), cy + r * std::sin(a), 2.5, 2);
        set(cr, hex("#d9a35c"), 0.5);
        cairo_fill(cr);
    }
}

void drawBaseAsset(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    drawBase(cr, w, h, p, rng, w / 2 - 14, true);
}
void drawSpread(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    drawBase(cr, w, h, p, rng, w / 2 - 10, false);
}

void drawSauce(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    RGB c = hex(p.get("color"));
    std::string shape = p.get("shape");
    double cx = w / 2, cy = h / 2, half = (w / 2 - 14) * 0.84;
    // A wobbly edge, as if spread with a spoon.
    cairo_new_path(cr);
    int n = 48;
    for (int i = 0; i <= n; ++i) {
        double a = 2 * M_PI * i / n, wob = 1 + 0.025 * std::sin(a * 7) + rng.range(-0.01, 0.01);
        double x, y;
        if (shape == "square") {
            double ca = std::cos(a), sa = std::sin(a), m = std::max(std::fabs(ca), std::fabs(sa));
            double k = std::pow(std::pow(std::fabs(ca), 8) + std::pow(std::fabs(sa), 8), -1.0 / 8);
            (void)m;
            x = cx + half * k * ca * wob, y = cy + half * k * sa * wob;
        } else {
            x = cx + half * std::cos(a) * wob, y = cy + half * std::sin(a) * wob;
        }
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    fillRadial(cr, cx, cy, half * 1.1, lighter(c, 0.2), darker(c, 0.1));
    stroke(cr, 3, darker(c, 0.35));
    for (int i = 0; i < 30; ++i) {
        double a = rng.range(0, 2 * M_PI), r = rng.range(0, half * 0.85);
        ellipse(cr, cx + r * std::cos(a), cy + r * std::sin(a), rng.range(3, 7), rng.range(2, 5));
        set(cr, lighter(c, 0.4), 0.5);
        cairo_fill(cr);
    }
}

// One topping piece at the origin, about `s` across.
void piece(cairo_t* cr, const std::string& kind, double s, Rng& rng) {
    double r = s / 2;
    if (kind == "onion") {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_arc(cr, 0, 0, r * 0.8, 0.2, M_PI * 1.6);
            stroke(cr, pass ? r * 0.22 : r * 0.34, pass ? hex("#c77dcf") : hex("#7a2f86"));
        }
    } else if (kind == "tomato") {
        ellipse(cr, 0, 0, r, r);
        set(cr, hex("#e0321f"));
        cairo_fill_preserve(cr);
        stroke(cr, 2.5, hex("#8a1a10"));
        ellipse(cr, 0, 0, r * 0.72, r * 0.72);
        set(cr, hex("#ff6b4f"));
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * M_PI / 5;
            ellipse(cr, std::cos(a) * r * 0.42, std::sin(a) * r * 0.42, r * 0.12, r * 0.18);
            set(cr, hex("#ffe08a"));
            cairo_fill(cr);
        }
    } else if (kind == "cucumber") {
        ellipse(cr, 0, 0, r, r);
        set(cr, hex("#2f7d32"));
        cairo_fill_preserve(cr);
        stroke(cr, 2.5, hex("#1b4d1e"));
        ellipse(cr, 0, 0, r * 0.8, r * 0.8);
        set(cr, hex("#c8eb9a"));
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            ellipse(cr, std::cos(a) * r * 0.35, std::sin(a) * r * 0.35, r * 0.07, r * 0.12);
            set(cr, hex("#f4fbe6"));
            cairo_fill(cr);
        }
    } else if (kind == "capsicum") {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            for (int i = 0; i <= 40; ++i) {
                double a = 2 * M_PI * i / 40, k = r * (0.75 + 0.12 * std::cos(3 * a));
                if (i == 0)
                    cairo_move_to(cr, k * std::cos(a), k * std::sin(a));
                else
                    cairo_line_to(cr, k * std::cos(a), k * std::sin(a));
            }
            cairo_close_path(cr);
            stroke(cr, pass ? r * 0.18 : r * 0.3, pass ? hex("#5cc24a") : hex("#23702a"));
        }
    } else if (kind == "leaves" || kind == "basil") {
        RGB c = kind == "basil" ? hex("#2e8b3a") : hex("#59b84a");
        cairo_move_to(cr, -r, 0);
        cairo_curve_to(cr, -r * 0.4, -r * 0.8, r * 0.5, -r * 0.7, r, 0);
        cairo_curve_to(cr, r * 0.5, r * 0.7, -r * 0.4, r * 0.8, -r, 0);
        cairo_close_path(cr);
        set(cr, c);
        cairo_fill_preserve(cr);
        stroke(cr, 2.5, darker(c, 0.4));
        cairo_move_to(cr, -r * 0.9, 0);
        cairo_line_to(cr, r * 0.8, 0);
        stroke(cr, 2, lighter(c, 0.4));
    } else if (kind == "mushroom") {
        cairo_move_to(cr, -r, 0);
        cairo_curve_to(cr, -r, -r * 1.1, r, -r * 1.1, r, 0);
        cairo_close_path(cr);
        set(cr, hex("#b07a52"));
        cairo_fill_preserve(cr);
        stroke(cr, 2.5, hex("#5e3a22"));
        roundRect(cr, -r * 0.3, -r * 0.05, r * 0.6, r * 0.85, r * 0.2);
        set(cr, hex("#f1dfc4"));
        cairo_fill_preserve(cr);
        stroke(cr, 2.5, hex("#5e3a22"));
    } else if (kind == "olive") {
        for (int pass = 0; pass < 2; ++pass) {
            ellipse(cr, 0, 0, r * 0.7, r * 0.6);
            stroke(cr, pass ? r * 0.3 : r * 0.44, pass ? hex("#3b3b3b") : hex("#111111"));
        }
    } else if (kind == "ring") {
        for (int pass = 0; pass < 2; ++pass) {
            ellipse(cr, 0, 0, r * 0.8, r * 0.8);
            stroke(cr, pass ? r * 0.22 : r * 0.34, pass ? hex("#ffd23f") : hex("#c98a00"));
        }
    } else if (kind == "pepperoni") {
        ellipse(cr, 0, 0, r, r);
        fillRadial(cr, 0, 0, r, hex("#e2553c"), hex("#a8261a"));
        stroke(cr, 2.5, hex("#6b140c"));
        for (int i = 0; i < 6; ++i) {
            ellipse(cr, rng.range(-r * 0.6, r * 0.6), rng.range(-r * 0.6, r * 0.6), r * 0.1, r * 0.08);
            set(cr, hex("#f7b3a0"));
            cairo_fill(cr);
        }
    } else if (kind == "ham") {
        roundRect(cr, -r * 0.9, -r * 0.7, r * 1.8, r * 1.4, r * 0.4);
        fillRadial(cr, 0, 0, r, hex("#ffb3b8"), hex("#f07f8c"));
        stroke(cr, 2.5, hex("#a0404e"));
    } else if (kind == "sausage") {
        ellipse(cr, 0, 0, r * 0.85, r * 0.85);
        fillRadial(cr, 0, 0, r, hex("#c0764a"), hex("#7f3f1e"));
        stroke(cr, 2.5, hex("#4a2210"));
        ellipse(cr, 0, 0, r * 0.5, r * 0.5);
        set(cr, hex("#d99470"), 0.7);
        cairo_fill(cr);
    } else if (kind == "chicken") {
        cairo_new_path(cr);
        for (int i = 0; i <= 9; ++i) {
            double a = 2 * M_PI * i / 9, k = r * rng.range(0.65, 0.95);
            if (i == 0)
                cairo_move_to(cr, k * std::cos(a), k * std::sin(a));
            else
                cairo_line_to(cr, k * std::cos(a), k * std::sin(a));
        }
        cairo_close_path(cr);
        fillRadial(cr, 0, 0, r, hex("#f6d7a7"), hex("#d9a15a"));
        stroke(cr, 2.5, hex("#8a5a22"));
    } else if (kind == "cheese") {
        for (int i = 0; i < 3; ++i) {
            double a = rng.range(0, M_PI);
            cairo_move_to(cr, -r * std::cos(a), -r * std::sin(a));
            cairo_curve_to(cr, 0, rng.range(-r, r), 0, rng.range(-r, r), r * std::cos(a), r * std::sin(a));
            stroke(cr, r * 0.3, hex("#f3c11b"));
            cairo_move_to(cr, -r * std::cos(a), -r * std::sin(a));
            cairo_curve_to(cr, 0, rng.range(-r, r), 0, rng.range(-r, r), r * std::cos(a), r * std::sin(a));
            stroke(cr, r * 0.18, kCheese);
        }
    } else if (kind == "corn") {
        for (int i = 0; i < 3; ++i) {
            double x = (i - 1) * r * 0.6, y = rng.range(-r * 0.3, r * 0.3);
            ellipse(cr, x, y, r * 0.32, r * 0.38);
            fillRadial(cr, x, y, r * 0.4, hex("#fff08a"), hex("#f2b705"));
            stroke(cr, 2, hex("#a67a00"));
        }
    } else if (kind == "chili") {
        for (int pass = 0; pass < 2; ++pass) {
            ellipse(cr, 0, 0, r * 0.55, r * 0.55);
            stroke(cr, pass ? r * 0.16 : r * 0.3, pass ? hex("#ff4a2a") : hex("#a3120a"));
        }
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, rng.range(-r * 0.2, r * 0.2), rng.range(-r * 0.2, r * 0.2), r * 0.07, r * 0.07);
            set(cr, hex("#fff3b0"));
            cairo_fill(cr);
        }
    }
}

struct ToppingLook {
    double size;
    int count;
    double phase;  // turns the scatter so that different toppings do not land on each other
};

ToppingLook lookOf(const std::string& kind) {
    static const std::map<std::string, ToppingLook> looks = {
        {"onion", {56, 9, 0.0}},     {"tomato", {62, 8, 0.35}},  {"cucumber", {54, 8, 0.7}},
        {"capsicum", {56, 8, 1.05}}, {"leaves", {50, 9, 1.4}},   {"mushroom", {52, 9, 1.75}},
        {"olive", {34, 12, 2.1}},    {"ring", {46, 9, 2.45}},    {"pepperoni", {66, 10, 2.8}},
        {"ham", {58, 10, 2.8}},      {"sausage", {46, 12, 2.8}}, {"chicken", {50, 11, 2.8}},
        {"cheese", {60, 16, 3.15}},  {"corn", {40, 14, 3.5}},    {"basil", {42, 11, 3.85}},
        {"chili", {36, 13, 4.2}},
    };
    auto it = looks.find(kind);
    return it == looks.end() ? ToppingLook{40, 8, 0} : it->second;
}

void drawToppings(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    std::string kind = p.get("kind");
    ToppingLook look = lookOf(kind);
    // Everything stays inside the circle that fits both the round and the square sauce.
    double limit = (w / 2 - 14) * 0.84 - look.size * 0.6;
    for (int i = 0; i < look.count; ++i) {
        double a = look.phase + i * 2.39996, r = limit * std::sqrt((i + 0.5) / look.count);
        double x = w / 2 + r * std::cos(a), y = h / 2 + r * std::sin(a);
        ellipse(cr, x + 3, y + 4, look.size * 0.42, look.size * 0.36);
        set(cr, hex("#5a2e1a"), 0.12);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.range(0, 2 * M_PI));
        piece(cr, kind, look.size, rng);
        cairo_restore(cr);
    }
}

void drawToppingButton(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    shadow(
        cr, [&](double g) { ellipse(cr, w / 2, h / 2, w / 2 - 8 + g, h / 2 - 8 + g); }, 0, 5);
    ellipse(cr, w / 2, h / 2, w / 2 - 8, h / 2 - 8);
    fillRadial(cr, w / 2, h / 2, w / 2, hex("#ffffff"), hex("#ffe2a8"));
    stroke(cr, 5);
    std::string kind = p.get("kind");
    ToppingLook look = lookOf(kind);
    double s = std::min(w * 0.5, look.size * 1.3);
    int n = look.size < 45 ? 3 : 1;
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        double a = i * 2 * M_PI / 3 - M_PI / 2;
        cairo_translate(cr, w / 2 + (n > 1 ? std::cos(a) * w * 0.15 : 0), h / 2 + (n > 1 ? std::sin(a) * h * 0.15 : 0));
        piece(cr, kind, n > 1 ? s * 0.75 : s, rng);
        cairo_restore(cr);
    }
}

void drawSauceButton(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    shadow(
        cr, [&](double g) { ellipse(cr, w / 2, h / 2, w / 2 - 8 + g, h / 2 - 8 + g); }, 0, 5);
    ellipse(cr, w / 2, h / 2, w / 2 - 8, h / 2 - 8);
    fillRadial(cr, w / 2, h / 2, w / 2, hex("#ffffff"), hex("#dfe8f0"));
    stroke(cr, 5);
    ellipse(cr, w / 2, h / 2 + 4, w * 0.3, h * 0.26);
    fillRadial(cr, w / 2, h / 2, w * 0.3, lighter(c, 0.25), darker(c, 0.1));
    stroke(cr, 3, darker(c, 0.4));
    ellipse(cr, w / 2 - 12, h / 2 - 6, 9, 5);
    set(cr, {1, 1, 1}, 0.6);
    cairo_fill(cr);
    // the spoon
    cairo_move_to(cr, w * 0.58, h * 0.5);
    cairo_line_to(cr, w * 0.86, h * 0.2);
    stroke(cr, 9, kInk);
    cairo_move_to(cr, w * 0.58, h * 0.5);
    cairo_line_to(cr, w * 0.86, h * 0.2);
    stroke(cr, 5, hex("#c0c8d0"));
}

void drawPizza(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    drawBase(cr, w, h, p, rng, w / 2 - 10, true);
    Params sauce = p;
    sauce.values["color"] = "#d8321f";
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    double k = (w / 2 - 10) / (w / 2 - 14);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -w / 2, -h / 2);
    drawSauce(cr, w, h, sauce, rng);
    cairo_restore(cr);
    double half = (w / 2 - 10) * 0.8;
    for (int i = 0; i < 26; ++i) {
        double a = rng.range(0, 2 * M_PI), r = half * std::sqrt(rng.next());
        ellipse(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), rng.range(14, 26), rng.range(10, 18));
        set(cr, kCheese, 0.85);
        cairo_fill(cr);
    }
    for (const char* kind : {"pepperoni", "olive", "leaves", "mushroom"}) {
        ToppingLook look = lookOf(kind);
        for (int i = 0; i < 6; ++i) {
            double a = look.phase + i * 2.39996, r = (half - look.size * 0.4) * std::sqrt((i + 0.5) / 6);
            cairo_save(cr);
            cairo_translate(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
            piece(cr, kind, look.size * 0.75, rng);
            cairo_restore(cr);
        }
    }
}

// ---------------------------------------------------------------- kitchen things
void drawDish(cairo_t* cr, double w, double h, const Params&, Rng&) {
    double cx = w / 2;
    shadow(
        cr, [&](double g) { ellipse(cr, cx, h - 26, w / 2 - 20 + g, 18 + g); }, 0, 4);
    cairo_move_to(cr, 8, 40);
    cairo_curve_to(cr, 20, h - 10, w - 20, h - 10, w - 8, 40);
    cairo_close_path(cr);
    fillLinear(cr, 0, 40, 0, h, hex("#9fd3f0"), hex("#3f88c5"));
    stroke(cr, 5);
    ellipse(cr, cx, 40, w / 2 - 8, 30);
    fillLinear(cr, 0, 10, 0, 70, hex("#e6f4fb"), hex("#b9dcef"));
    stroke(cr, 5);
    ellipse(cr, cx, 44, w / 2 - 28, 22);
    set(cr, hex("#7fb6d9"));
    cairo_fill(cr);
    for (int i = 0; i < 7; ++i) {
        ellipse(cr, 50 + i * 53, 110 + (i % 2) * 14, 9, 9);
        set(cr, {1, 1, 1}, 0.55);
        cairo_fill(cr);
    }
}

void drawDishLayer(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    RGB c = hex(p.get("color"));
    std::string shape = p.get("shape");
    double cx = w / 2, cy = h * 0.38;
    if (shape == "heap") {
        cairo_move_to(cr, cx - w * 0.42, cy + 14);
        cairo_curve_to(cr, cx - w * 0.2, cy - h * 0.42, cx + w * 0.2, cy - h * 0.42, cx + w * 0.42, cy + 14);
        cairo_close_path(cr);
        fillLinear(cr, 0, 0, 0, h, {1, 1, 1}, hex("#eadcc0"));
        stroke(cr, 3, hex("#b9a07a"));
        return;
    }
    ellipse(cr, cx, cy, w * 0.44, h * 0.26);
    fillRadial(cr, cx, cy, w * 0.45, lighter(c, 0.35), c, shape == "pool" ? 0.92 : 0.5);
    stroke(cr, 3, darker(c, 0.3), 0.7);
    if (shape == "grains")
        for (int i = 0; i < 160; ++i) {
            double a = rng.range(0, 2 * M_PI), r = std::sqrt(rng.next());
            cairo_rectangle(cr, cx + r * w * 0.4 * std::cos(a), cy + r * h * 0.22 * std::sin(a), 3, 3);
            set(cr, i % 3 ? c : darker(c, 0.2));
            cairo_fill(cr);
        }
    else {
        ellipse(cr, cx - w * 0.15, cy - h * 0.08, w * 0.1, h * 0.05);
        set(cr, {1, 1, 1}, 0.6);
        cairo_fill(cr);
    }
}

void drawMixture(cairo_t* cr, double w, double h, const Params&, Rng& rng) {
    double cx = w / 2, cy = h * 0.42;
    cairo_move_to(cr, cx - w * 0.45, cy + 16);
    cairo_curve_to(cr, cx - w * 0.35, cy - h * 0.45, cx + w * 0.35, cy - h * 0.45, cx + w * 0.45, cy + 16);
    cairo_curve_to(cr, cx + w * 0.3, cy + h * 0.32, cx - w * 0.3, cy + h * 0.32, cx - w * 0.45, cy + 16);
    cairo_close_path(cr);
    fillRadial(cr, cx, cy - 10, w * 0.4, hex("#fff6e0"), hex("#efd19b"));
    stroke(cr, 4, hex("#b9874a"));
    for (int i = 0; i < 12; ++i) {
        cairo_arc(cr, cx + rng.range(-w * 0.3, w * 0.3), cy + rng.range(-h * 0.15, h * 0.15), rng.range(8, 16), 0.4,
                  2.4);
        stroke(cr, 2, hex("#d7b07a"));
    }
}

void drawBottle(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    double cx = w / 2;
    auto body = [&](double g) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 16 - g, 30 - g);
        cairo_line_to(cr, cx + 16 + g, 30 - g);
        cairo_line_to(cr, cx + 16 + g, 70);
        cairo_curve_to(cr, cx + w / 2 - 6 + g, 90, cx + w / 2 - 6 + g, 100, cx + w / 2 - 6 + g, 120);
        cairo_line_to(cr, cx + w / 2 - 6 + g, h - 14 + g);
        cairo_line_to(cr, cx - w / 2 + 6 - g, h - 14 + g);
        cairo_line_to(cr, cx - w / 2 + 6 - g, 120);
        cairo_curve_to(cr, cx - w / 2 + 6 - g, 100, cx - w / 2 + 6 - g, 90, cx - 16 - g, 70);
        cairo_close_path(cr);
    };
    shadow(cr, body, 3, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, lighter(c, 0.3), darker(c, 0.1), 0.95);
    stroke(cr, 4);
    roundRect(cr, cx - 19, 8, 38, 26, 6);
    set(cr, hex("#3fae49"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    roundRect(cr, 12, 128, w - 24, 56, 10);
    set(cr, kCream);
    cairo_fill_preserve(cr);
    stroke(cr, 3);
    text(cr, p.get("label"), cx, 156, fitSize(cr, p.get("label"), 24, w - 34), hex("#e0493a"), kCream);
    cairo_rectangle(cr, cx - w / 2 + 16, 126, 8, h - 150);
    set(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void drawFlourBag(cairo_t* cr, double w, double h, const Params&, Rng&) {
    auto bag = [&](double g) {
        cairo_new_path(cr);
        cairo_move_to(cr, 22 - g, 40 - g);
        cairo_line_to(cr, w - 22 + g, 40 - g);
        cairo_line_to(cr, w - 10 + g, h - 12 + g);
        cairo_line_to(cr, 10 - g, h - 12 + g);
        cairo_close_path(cr);
    };
    shadow(cr, bag, 3, 5);
    bag(0);
    fillLinear(cr, 0, 0, w, 0, hex("#fffaf0"), hex("#e9dcc4"));
    stroke(cr, 4);
    // folded top
    cairo_move_to(cr, 22, 40);
    for (int i = 0; i <= 6; ++i) cairo_line_to(cr, 22 + i * (w - 44) / 6, i % 2 ? 18 : 40);
    cairo_close_path(cr);
    set(cr, hex("#f2e6cf"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    ellipse(cr, w / 2, h * 0.52, w * 0.32, h * 0.2);
    set(cr, hex("#f29b1d"));
    cairo_fill_preserve(cr);
    stroke(cr, 3);
    // wheat ear
    for (int i = 0; i < 4; ++i) {
        ellipse(cr, w / 2 - 8, h * 0.42 + i * 12, 6, 9);
        ellipse(cr, w / 2 + 8, h * 0.42 + i * 12, 6, 9);
    }
    set(cr, hex("#ffe08a"));
    cairo_fill(cr);
    text(cr, "FLOUR", w / 2, h * 0.82, 28, hex("#e0493a"), kCream);
}

void drawShaker(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    auto body = [&](double g) { roundRect(cr, 8 - g, 44 - g, w - 16 + 2 * g, h - 54 + 2 * g, 18); };
    shadow(cr, body, 3, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, hex("#ffffff"), hex("#dde7ee"), 0.95);
    stroke(cr, 4);
    cairo_move_to(cr, 14, 48);
    cairo_curve_to(cr, 14, 6, w - 14, 6, w - 14, 48);
    cairo_close_path(cr);
    fillLinear(cr, 0, 0, w, 0, lighter(c, 0.3), c);
    stroke(cr, 4);
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, w / 2 - 14 + i * 14, 28, 3, 3);
        set(cr, kInk);
        cairo_fill(cr);
    }
    roundRect(cr, 12, 80, w - 24, 44, 8);
    set(cr, c);
    cairo_fill_preserve(cr);
    stroke(cr, 3);
    text(cr, p.get("label"), w / 2, 102, fitSize(cr, p.get("label"), 20, w - 30));
}

void drawJug(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    auto body = [&](double g) {
        cairo_new_path(cr);
        cairo_move_to(cr, 20 - g, 30 - g);
        cairo_line_to(cr, w - 44 + g, 30 - g);
        cairo_line_to(cr, w - 30 + g, h - 12 + g);
        cairo_line_to(cr, 10 - g, h - 12 + g);
        cairo_close_path(cr);
    };
    // handle
    cairo_arc(cr, w - 38, h * 0.5, 34, -M_PI / 2.2, M_PI / 2.2);
    stroke(cr, 16, kInk);
    cairo_arc(cr, w - 38, h * 0.5, 34, -M_PI / 2.2, M_PI / 2.2);
    stroke(cr, 9, hex("#dfe8f0"));
    shadow(cr, body, 3, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, hex("#ffffff"), hex("#d6e2ea"), 0.9);
    stroke(cr, 4);
    // the liquid inside
    cairo_move_to(cr, 16, 70);
    cairo_line_to(cr, w - 40, 70);
    cairo_line_to(cr, w - 33, h - 18);
    cairo_line_to(cr, 14, h - 18);
    cairo_close_path(cr);
    fillLinear(cr, 0, 70, 0, h, lighter(c, 0.2), c, 0.9);
    cairo_new_path(cr);
    // spout
    cairo_move_to(cr, 20, 30);
    cairo_line_to(cr, 2, 22);
    cairo_line_to(cr, 16, 48);
    cairo_close_path(cr);
    set(cr, hex("#ffffff"));
    cairo_fill_preserve(cr);
    stroke(cr, 3);
    roundRect(cr, 22, h * 0.45, w - 76, 40, 8);
    set(cr, hex("#2f8fd8"));
    cairo_fill_preserve(cr);
    stroke(cr, 3);
    text(cr, p.get("label"), 22 + (w - 76) / 2, h * 0.45 + 20, fitSize(cr, p.get("label"), 20, w - 86));
}

void drawStream(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    // The stream runs from the top (the container's mouth) down `reach` pixels, into the dish;
    // the rest of the picture stays clear so nothing pours through the bowl.
    RGB c = hex(p.get("color"));
    double reach = std::min(h, p.num("reach", h));
    cairo_move_to(cr, w * 0.3, 0);
    cairo_curve_to(cr, w * 0.2, reach * 0.4, w * 0.45, reach * 0.7, w * 0.4, reach - 8);
    cairo_line_to(cr, w * 0.62, reach - 8);
    cairo_curve_to(cr, w * 0.62, reach * 0.7, w * 0.75, reach * 0.4, w * 0.7, 0);
    cairo_close_path(cr);
    fillLinear(cr, 0, 0, w, 0, lighter(c, 0.4), c, 0.9);
    cairo_new_path(cr);
    ellipse(cr, w / 2, reach - 8, w * 0.45, 6);
    set(cr, c, 0.8);
    cairo_fill(cr);
}

void drawMachine(cairo_t* cr, double w, double h, const Params&, Rng&) {
    double cx = w / 2;
    // beaters
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, cx + s * 22, h * 0.55);
        cairo_line_to(cr, cx + s * 22, h - 40);
        stroke(cr, 8, hex("#8b98a5"));
        ellipse(cr, cx + s * 22, h - 30, 18, 28);
        stroke(cr, 6, hex("#b7c2cc"));
    }
    auto body = [&](double g) { roundRect(cr, 18 - g, 20 - g, w - 36 + 2 * g, h * 0.5 + 2 * g, 40); };
    shadow(cr, body, 3, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, hex("#ff8f7a"), hex("#e0493a"));
    stroke(cr, 5);
    roundRect(cr, 30, 34, w - 60, 30, 14);
    set(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    ellipse(cr, cx, h * 0.32, 22, 22);
    set(cr, hex("#ffd64f"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    roundRect(cr, cx - 40, h * 0.5, 80, 34, 10);
    set(cr, hex("#c0392b"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
}

void drawBoard(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    bool round = p.get("shape") == "round";
    auto path = [&](double g) {
        if (round)
            ellipse(cr, w / 2, h / 2, w / 2 - 14 + g, h / 2 - 14 + g);
        else
            roundRect(cr, 14 - g, 14 - g, w - 28 + 2 * g, h - 28 + 2 * g, 40);
    };
    shadow(cr, path, 0, 8);
    path(0);
    fillLinear(cr, 0, 0, w, h, hex("#e9b77c"), hex("#c98a4b"));
    stroke(cr, 6);
    cairo_save(cr);
    path(-10);
    cairo_clip(cr);
    for (int i = 0; i < 18; ++i) {
        double y = 30 + i * (h - 60) / 18 + rng.range(-5, 5);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + rng.range(-8, 8), w * 0.7, y + rng.range(-8, 8), w, y);
        stroke(cr, 2, hex("#9a6234"), 0.3);
    }
    cairo_restore(cr);
    if (!round) {
        ellipse(cr, w / 2, 40, 14, 10);
        set(cr, hex("#8a5a2b"));
        cairo_fill(cr);
    }
}

void drawDough(cairo_t* cr, double w, double h, const Params&, Rng&) {
    shadow(
        cr, [&](double g) { ellipse(cr, w / 2, h / 2, w / 2 - 12 + g, h / 2 - 12 + g); }, 0, 6);
    ellipse(cr, w / 2, h / 2, w / 2 - 12, h / 2 - 12);
    fillRadial(cr, w / 2, h / 2, w / 2, hex("#fffaf0"), hex("#f0d7a6"));
    stroke(cr, 4, hex("#c59a5a"));
}

void drawRollingPin(cairo_t* cr, double w, double h, const Params&, Rng&) {
    for (double x : {4.0, w - 74}) {
        roundRect(cr, x, h / 2 - 14, 70, 28, 14);
        fillLinear(cr, 0, h / 2 - 14, 0, h / 2 + 14, hex("#e0493a"), hex("#a8261a"));
        stroke(cr, 4);
    }
    shadow(
        cr, [&](double g) { roundRect(cr, 70 - g, 8 - g, w - 140 + 2 * g, h - 16 + 2 * g, 30); }, 0, 5);
    roundRect(cr, 70, 8, w - 140, h - 16, 30);
    fillLinear(cr, 0, 8, 0, h - 8, hex("#f7d3a0"), hex("#c98a4b"));
    stroke(cr, 4);
    roundRect(cr, 90, 18, w - 180, 14, 7);
    set(cr, {1, 1, 1}, 0.4);
    cairo_fill(cr);
}

void drawSpoon(cairo_t* cr, double w, double h, const Params&, Rng&) {
    cairo_move_to(cr, w * 0.5, h * 0.45);
    cairo_line_to(cr, w * 0.5, h - 14);
    stroke(cr, 22, kInk);
    cairo_move_to(cr, w * 0.5, h * 0.45);
    cairo_line_to(cr, w * 0.5, h - 14);
    stroke(cr, 15, hex("#d9a066"));
    shadow(
        cr, [&](double g) { ellipse(cr, w / 2, h * 0.26, w * 0.36 + g, h * 0.22 + g); }, 2, 5);
    ellipse(cr, w / 2, h * 0.26, w * 0.36, h * 0.22);
    fillRadial(cr, w / 2, h * 0.26, w * 0.4, hex("#f4f7fa"), hex("#9fb0bf"));
    stroke(cr, 5);
}

void drawTray(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    std::string shape = p.get("shape");
    double half = w / 2 - 8;
    shadow(
        cr, [&](double g) { shapePath(cr, shape, w / 2, h / 2, half + g); }, 0, 6);
    shapePath(cr, shape, w / 2, h / 2, half);
    fillLinear(cr, 0, 0, w, h, hex("#e3e9ee"), hex("#8d9aa6"));
    stroke(cr, 5);
    shapePath(cr, shape, w / 2, h / 2, half * 0.9);
    fillLinear(cr, 0, 0, w, h, hex("#a6b3be"), hex("#d3dbe2"));
    stroke(cr, 3, hex("#6d7a86"));
}

void drawGauge(cairo_t* cr, double w, double h, const Params&, Rng&) {
    roundRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
    set(cr, hex("#5a2e1a"));
    cairo_fill_preserve(cr);
    stroke(cr, 4, hex("#2a1408"));
    roundRect(cr, 14, 14, w - 28, h - 28, (h - 28) / 2);
    set(cr, {1, 1, 1}, 0.15);
    cairo_fill(cr);
}

void drawGaugeFill(cairo_t* cr, double w, double h, const Params&, Rng&) {
    roundRect(cr, 6, 8, w - 12, h - 16, (h - 16) / 2);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(pat, 0, 1.0, 0.85, 0.25);
    cairo_pattern_add_color_stop_rgb(pat, 0.6, 1.0, 0.55, 0.1);
    cairo_pattern_add_color_stop_rgb(pat, 1, 0.88, 0.2, 0.12);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    roundRect(cr, 16, 12, w - 32, 10, 5);
    set(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
}

void drawOven(cairo_t* cr, double w, double h, const Params&, Rng&) {
    auto body = [&](double g) { roundRect(cr, 10 - g, 10 - g, w - 20 + 2 * g, h - 20 + 2 * g, 30); };
    shadow(cr, body, 0, 8);
    body(0);
    fillLinear(cr, 0, 0, w, 0, hex("#f2f4f6"), hex("#b8c2cc"));
    stroke(cr, 6);
    // control panel across the top (the on and off buttons sit on it)
    roundRect(cr, 26, 24, w - 52, 76, 16);
    set(cr, hex("#5a6a78"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    roundRect(cr, 44, 44, 90, 36, 8);
    set(cr, hex("#9ee37d"));
    cairo_fill(cr);
    // the dark cavity behind the door
    // The cavity lies right behind the door (design y 263 to 583 with the oven at y 408).
    roundRect(cr, 44, 100, w - 88, 330, 22);
    fillLinear(cr, 0, 100, 0, 430, hex("#3a2418"), hex("#1a0e08"));
    stroke(cr, 5);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 60, 170 + i * 90);
        cairo_line_to(cr, w - 60, 170 + i * 90);
        stroke(cr, 4, hex("#8a8f94"), 0.7);
    }
    roundRect(cr, 30, 440, w - 60, 50, 12);
    set(cr, hex("#8d9aa6"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    for (double x : {50.0, w - 90}) {
        roundRect(cr, x, h - 34, 40, 20, 6);
        set(cr, hex("#5a6a78"));
        cairo_fill(cr);
    }
}

void drawDoor(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    int stage = int(p.num("stage", 1));
    // stage 1 closed; 2 half open (tilted down); 3 wide open (seen from above).
    double open = stage == 1 ? 0 : stage == 2 ? 0.45 : 0.85;
    double top = h * open;
    cairo_move_to(cr, 10 + 30 * open, top + 10);
    cairo_line_to(cr, w - 10 - 30 * open, top + 10);
    cairo_line_to(cr, w - 10, h - 10);
    cairo_line_to(cr, 10, h - 10);
    cairo_close_path(cr);
    fillLinear(cr, 0, top, 0, h, hex("#d9dfe4"), hex("#9aa6b1"));
    stroke(cr, 6);
    if (stage == 1) {
        roundRect(cr, 46, 70, w - 92, h - 130, 20);
        fillLinear(cr, 0, 80, 0, h, hex("#ffb35c"), hex("#7a3a14"), 0.55);
        stroke(cr, 5);
        roundRect(cr, 60, 92, 60, 18, 9);
        set(cr, {1, 1, 1}, 0.4);
        cairo_fill(cr);
    }
    double handleY = stage == 1 ? 40 : top + 24;
    roundRect(cr, w / 2 - 90, handleY, 180, 22, 11);
    set(cr, hex("#5a6a78"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
}

void drawArrow(cairo_t* cr, double w, double h, const Params&, Rng&) {
    cairo_move_to(cr, w / 2, 6);
    cairo_line_to(cr, w - 6, h * 0.48);
    cairo_line_to(cr, w * 0.68, h * 0.48);
    cairo_line_to(cr, w * 0.68, h - 6);
    cairo_line_to(cr, w * 0.32, h - 6);
    cairo_line_to(cr, w * 0.32, h * 0.48);
    cairo_line_to(cr, 6, h * 0.48);
    cairo_close_path(cr);
    fillLinear(cr, 0, 0, 0, h, hex("#fff08a"), hex("#f29b1d"));
    stroke(cr, 5);
}

// ---------------------------------------------------------------- menus and effects
void drawShapeButton(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
    fillRadial(cr, w / 2, h / 2, w / 2, hex("#ffffff"), hex("#ffe2a8"));
    stroke(cr, 6);
    Params q = p;
    cairo_save(cr);
    cairo_translate(cr, w * 0.17, h * 0.17);
    cairo_scale(cr, 0.66, 0.66);
    drawPizza(cr, w, h, q, rng);
    cairo_restore(cr);
}

void drawStar(cairo_t* cr, double w, double h, const Params&, Rng&) {
    star(cr, w / 2, h / 2, w / 2 - 1, w / 5);
    fillRadial(cr, w / 2, h / 2, w / 2, {1, 1, 1}, hex("#ffe066"));
    cairo_new_path(cr);
}

void drawBrush(cairo_t* cr, double w, double h, const Params&, Rng&) {
    // A cartoon bite: a disc ringed by smaller discs, so the pizza keeps a scalloped edge.
    double r = w / 2 - 2;
    ellipse(cr, w / 2, h / 2, r * 0.7, r * 0.7);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + 0.2;
        ellipse(cr, w / 2 + std::cos(a) * r * 0.62, h / 2 + std::sin(a) * r * 0.62, r * 0.38, r * 0.38);
    }
    set(cr, {1, 1, 1});
    cairo_fill(cr);
}

void drawServingTray(cairo_t* cr, double w, double h, const Params&, Rng&) {
    shadow(
        cr, [&](double g) { ellipse(cr, w / 2, h / 2, w / 2 - 10 + g, h / 2 - 10 + g); }, 0, 8);
    ellipse(cr, w / 2, h / 2, w / 2 - 10, h / 2 - 10);
    fillRadial(cr, w / 2, h / 2, w / 2, hex("#ffffff"), hex("#c9d3dc"));
    stroke(cr, 6);
    ellipse(cr, w / 2, h / 2, w / 2 - 40, h / 2 - 36);
    stroke(cr, 3, hex("#9aa8b4"), 0.7);
}

void drawCup(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    cairo_move_to(cr, w * 0.58, 4);
    cairo_line_to(cr, w * 0.5, h * 0.4);
    stroke(cr, 10, kInk);
    cairo_move_to(cr, w * 0.58, 4);
    cairo_line_to(cr, w * 0.5, h * 0.4);
    stroke(cr, 6, hex("#ff7fb0"));
    auto body = [&](double g) {
        cairo_new_path(cr);
        cairo_move_to(cr, 14 - g, 34 - g);
        cairo_line_to(cr, w - 14 + g, 34 - g);
        cairo_line_to(cr, w - 30 + g, h - 8 + g);
        cairo_line_to(cr, 30 - g, h - 8 + g);
        cairo_close_path(cr);
    };
    shadow(cr, body, 2, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, lighter(c, 0.35), c, 0.95);
    stroke(cr, 4);
    roundRect(cr, 8, 24, w - 16, 20, 8);
    set(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    star(cr, w / 2, h * 0.62, 24, 10);
    set(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
}

void drawCelebration(cairo_t* cr, double w, double h, const Params&, Rng& rng) {
    for (int i = 0; i < 26; ++i) {
        double x = rng.range(20, w - 20), y = rng.range(20, h - 20), r = rng.range(8, 22);
        star(cr, x, y, r, r * 0.45);
        set(cr, i % 3 == 0 ? hex("#ffd64f") : i % 3 == 1 ? hex("#ff7fb0") : hex("#8fd3ff"), 0.9);
        cairo_fill(cr);
    }
    auto ribbon = [&](double g) { roundRect(cr, 40 - g, h / 2 - 60 - g, w - 80 + 2 * g, 120 + 2 * g, 40); };
    shadow(cr, ribbon, 0, 8);
    ribbon(0);
    fillLinear(cr, 0, h / 2 - 60, 0, h / 2 + 60, hex("#ff8a4c"), hex("#e0493a"));
    stroke(cr, 6);
    text(cr, "Yummy!", w / 2, h / 2, 72, hex("#ffd64f"), kInk);
}

void drawLoadBack(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    Params q = p;
    q.values["style"] = "menu";
    drawBackdrop(cr, w, h, q, rng);
    text(cr, "Loading...", w / 2, h / 2 - 110, 54, hex("#ffffff"), kInk);
    // The track the loading bar slides into: the bar rests on it at the screen's centre.
    roundRect(cr, 30, h / 2 - 30, w - 60, 60, 30);
    set(cr, hex("#5a2e1a"), 0.85);
    cairo_fill_preserve(cr);
    stroke(cr, 5);
}

void drawLoadBar(cairo_t* cr, double w, double h, const Params&, Rng&) {
    roundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    fillLinear(cr, 0, 0, 0, h, hex("#fff08a"), hex("#f29b1d"));
    stroke(cr, 3);
    cairo_save(cr);
    roundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    cairo_clip(cr);
    for (double x = -h; x < w; x += 36) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
        cairo_line_to(cr, x + h + 14, 0);
        cairo_line_to(cr, x + 14, h);
        cairo_close_path(cr);
    }
    set(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawSplash(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    Params q = p;
    q.values["style"] = "menu";
    drawBackdrop(cr, w, h, q, rng);
    Params pizza;
    pizza.values["shape"] = "round";
    cairo_save(cr);
    cairo_translate(cr, w / 2 - 200, h / 2 - 160);
    drawPizza(cr, 400, 400, pizza, rng);
    cairo_restore(cr);
    text(cr, "PIZZA MAKER", w / 2, h * 0.2, 70, hex("#ffd64f"), kInk);
}

const std::map<std::string, Draw>& drawers() {
    static const std::map<std::string, Draw> table = {
        {"backdrop", drawBackdrop},
        {"overlay", drawOverlay},
        {"panel", drawPanel},
        {"button", drawButton},
        {"iconbutton", drawIconButton},
        {"banner", drawBanner},
        {"logo", drawLogo},
        {"chef", drawChef},
        {"eyes", drawEyes},
        {"tick", drawTick},
        {"shapebutton", drawShapeButton},
        {"loadback", drawLoadBack},
        {"loadbar", drawLoadBar},
        {"splash", drawSplash},
        {"star", drawStar},
        {"brush", drawBrush},
        {"dish", drawDish},
        {"dishlayer", drawDishLayer},
        {"mixture", drawMixture},
        {"bottle", drawBottle},
        {"stream", drawStream},
        {"flourbag", drawFlourBag},
        {"shaker", drawShaker},
        {"jug", drawJug},
        {"machine", drawMachine},
        {"board", drawBoard},
        {"dough", drawDough},
        {"rollingpin", drawRollingPin},
        {"tray", drawTray},
        {"spread", drawSpread},
        {"spoon", drawSpoon},
        {"gauge", drawGauge},
        {"gaugefill", drawGaugeFill},
        {"oven", drawOven},
        {"door", drawDoor},
        {"arrow", drawArrow},
        {"base", drawBaseAsset},
        {"sauce", drawSauce},
        {"saucebutton", drawSauceButton},
        {"toppings", drawToppings},
        {"toppingbutton", drawToppingButton},
        {"servingtray", drawServingTray},
        {"pizza", drawPizza},
        {"cup", drawCup},
        {"celebration", drawCelebration},
    };
    return table;
}

// ---------------------------------------------------------------- writing pictures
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

bool writePicture(const tools::AssetEntry& e, const std::string& path) {
    auto it = drawers().find(e.drawer);
    if (it == drawers().end()) {
        std::fprintf(stderr, "gen_assets: %s: unknown drawer '%s'\n", e.name.c_str(), e.drawer.c_str());
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
    cairo_t* cr = cairo_create(s);
    Rng rng(e.name);
    it->second(cr, e.width, e.height, e.params, rng);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // Backgrounds are real JPEGs, flattened onto white. Every other picture is a PNG with an
    // alpha channel even where it is opaque (cairo's own writer would drop it), also for names
    // without an extension such as the pressed More Games button.
    bool jpeg = tools::endsWith(e.name, ".jpg");
    SDL_Surface* out = toSdlSurface(s, jpeg);
    bool ok = out && (jpeg ? IMG_SaveJPG(out, path.c_str(), 90) : IMG_SavePNG(out, path.c_str())) == 0;
    if (out) SDL_FreeSurface(out);
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
    return ok;
}

// ---------------------------------------------------------------- sounds
constexpr int kRate = 44100;

double noise(uint32_t& s) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return (s >> 8) / double(1u << 23) - 1.0;
}

std::vector<float> synth(const std::string& kind) {
    std::vector<float> out;
    uint32_t seed = 12345;
    auto seconds = [&](double s) { out.assign(size_t(s * kRate), 0.f); };
    if (kind == "click") {
        seconds(0.08);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            out[i] =
                float(std::sin(2 * M_PI * 1800 * t) * std::exp(-t * 70) * 0.7 + noise(seed) * std::exp(-t * 200) * 0.2);
        }
    } else if (kind == "sparkle") {
        seconds(0.9);
        const double notes[] = {1568, 2093, 2637, 3136, 2637, 3520};
        for (int n = 0; n < 6; ++n)
            for (size_t i = size_t(n * 0.09 * kRate); i < out.size(); ++i) {
                double t = double(i) / kRate - n * 0.09;
                out[i] += float(std::sin(2 * M_PI * notes[n] * t) * std::exp(-t * 9) * 0.18);
            }
    } else if (kind == "pouring" || kind == "mixing" || kind == "ovenhum") {
        // Loops: whole numbers of cycles of every tone over the loop, noise smoothed across the seam.
        double len = 2.0;
        seconds(len);
        double lp = 0;
        std::vector<double> n(out.size());
        for (auto& v : n) v = noise(seed);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            double k = 0.04;
            lp += (n[i] - lp) * k;
            double v;
            if (kind == "pouring")
                v = lp * 1.6 * (0.8 + 0.2 * std::sin(2 * M_PI * 3 * t)) + n[i] * 0.05;
            else if (kind == "mixing")
                v = 0.32 * std::sin(2 * M_PI * 120 * t) * (0.7 + 0.3 * std::sin(2 * M_PI * 8 * t)) +
                    0.12 * std::sin(2 * M_PI * 240 * t) + lp * 0.4;
            else
                v = 0.25 * std::sin(2 * M_PI * 60 * t) + 0.12 * std::sin(2 * M_PI * 90 * t) + lp * 0.5;
            out[i] = float(v);
        }
        // Cross-fade the last 0.1 s into the first, so the seam is inaudible.
        size_t fade = kRate / 10;
        for (size_t i = 0; i < fade; ++i) {
            double a = double(i) / fade;
            out[i] = float(out[i] * a + out[out.size() - fade + i] * (1 - a));
        }
        out.resize(out.size() - fade);
    } else if (kind == "thud") {
        seconds(0.4);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            out[i] = float(std::sin(2 * M_PI * (90 - 40 * t) * t) * std::exp(-t * 14) * 0.8 +
                           noise(seed) * std::exp(-t * 60) * 0.3);
        }
    } else if (kind == "ding") {
        seconds(1.2);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            out[i] =
                float((std::sin(2 * M_PI * 1319 * t) + 0.5 * std::sin(2 * M_PI * 2637 * t)) * std::exp(-t * 3.5) * 0.4);
        }
    } else if (kind == "crunch") {
        seconds(0.35);
        double lp = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            lp += (noise(seed) - lp) * 0.3;
            double bursts = std::fabs(std::sin(2 * M_PI * 14 * t));
            out[i] = float(lp * bursts * std::exp(-t * 6) * 1.4);
        }
    } else if (kind == "tune") {
        // 16 s: 8 bars of 4/4 at 120 beats a minute, a bouncy melody over bass and chords.
        double beat = 0.5;
        seconds(32 * beat);
        const int melody[] = {72, 76, 79, 76, 77, 76, 74, 72, 74, 77, 81, 77, 79, 77, 76, 74,
                              72, 76, 79, 84, 83, 81, 79, 77, 76, 74, 76, 77, 79, 76, 72, 0};
        const int bass[] = {48, 53, 55, 48, 48, 53, 55, 48};
        auto tone = [&](double start, double dur, double freq, double amp, bool square) {
            for (size_t i = size_t(start * kRate); i < size_t((start + dur) * kRate) && i < out.size(); ++i) {
                double t = double(i) / kRate - start;
                double env = std::min(1.0, t * 200) * std::exp(-t * 3) * std::min(1.0, (dur - t) * 60);
                double ph = std::fmod(freq * t, 1.0);
                double w = square ? (ph < 0.5 ? 1 : -1) * 0.5 : 1 - 4 * std::fabs(ph - 0.5);
                out[i] += float(w * env * amp);
            }
        };
        auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
        for (int i = 0; i < 32; ++i)
            if (melody[i]) tone(i * beat, beat * 0.95, hz(melody[i]), 0.22, false);
        for (int bar = 0; bar < 8; ++bar)
            for (int b = 0; b < 4; ++b) {
                tone((bar * 4 + b) * beat, beat * 0.5, hz(bass[bar] - (b % 2 ? 0 : 12)), 0.16, false);
                if (b % 2) tone((bar * 4 + b) * beat, beat * 0.3, hz(bass[bar] + 16), 0.05, true);
            }
    }
    for (auto& v : out) v = std::clamp(v, -0.98f, 0.98f);
    return out;
}

bool writeSound(const tools::AssetEntry& e, const std::string& path) {
    std::vector<float> pcm = synth(e.params.get("kind"));
    if (pcm.empty()) {
        std::fprintf(stderr, "gen_assets: %s: unknown sound '%s'\n", e.name.c_str(), e.params.get("kind").c_str());
        return false;
    }
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 96);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);  // the tag carries encoder delay and padding, for gapless loops
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    std::vector<unsigned char> mp3(pcm.size() + pcm.size() / 4 + 16384);
    int n = lame_encode_buffer_ieee_float(lame, pcm.data(), nullptr, int(pcm.size()), mp3.data(), int(mp3.size()));
    int total = n < 0 ? -1 : n;
    if (total >= 0) {
        int f = lame_encode_flush(lame, mp3.data() + total, int(mp3.size()) - total);
        total = f < 0 ? -1 : total + f;
    }
    std::vector<unsigned char> tag(4096);
    size_t tagSize = total >= 0 ? lame_get_lametag_frame(lame, tag.data(), tag.size()) : 0;
    lame_close(lame);
    if (total < 0) return false;
    if (tagSize > 0 && tagSize <= size_t(total)) std::memcpy(mp3.data(), tag.data(), tagSize);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), total);
    return bool(out);
}

// ---------------------------------------------------------------- contact sheet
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_assets MANIFEST OUTDIR [--sheet FILE]\n");
        return 2;
    }
    std::vector<tools::AssetEntry> entries;
    std::string error;
    if (!tools::readManifest(argv[1], entries, error)) {
        std::fprintf(stderr, "gen_assets: %s\n", error.c_str());
        return 2;
    }
    std::string dir = argv[2];
    std::filesystem::create_directories(dir);
    // Each file is independent: share them out over the cores.
    unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<int> failed(workers, 0);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            for (size_t i = w; i < entries.size(); i += workers) {
                const auto& e = entries[i];
                std::string path = dir + "/" + e.name;
                bool ok = e.drawer == "sound" ? writeSound(e, path) : writePicture(e, path);
                if (!ok) ++failed[w];
            }
        });
    for (auto& t : pool) t.join();
    int bad = 0;
    for (int f : failed) bad += f;
    for (int i = 3; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sheet" && !writeSheet(entries, dir, argv[i + 1])) ++bad;
    if (bad) std::fprintf(stderr, "gen_assets: %d file(s) failed\n", bad);
    // Hand back the font caches, so leak checkers see only what is really lost.
    cairo_debug_reset_static_data();
    FcFini();
    return bad ? 1 : 0;
}
