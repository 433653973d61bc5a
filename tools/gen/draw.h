// The generator's drawing kit: colours, the seeded scatter generator, and the cairo shapes that
// every family of pictures is built from. Outlines are warm dark brown, never black.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/assets/manifest.h"

namespace gen {

struct RGB {
    double r = 1, g = 1, b = 1;
};

RGB hex(const std::string& s);
RGB mix(RGB a, RGB b, double k);
RGB lighter(RGB c, double k);
RGB darker(RGB c, double k);
void set(cairo_t* cr, RGB c, double a = 1);

inline const RGB kInk = hex("#5a2e1a");
inline const RGB kCream = hex("#fff4dc");
inline const RGB kCrust = hex("#e8a857");
inline const RGB kCheese = hex("#ffd64f");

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

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A round or a square pizza outline (square with rounded corners) around (cx, cy).
void shapePath(cairo_t* cr, const std::string& shape, double cx, double cy, double half);
// A soft shadow: the same path drawn a few times, growing and fading.
void shadow(cairo_t* cr, const std::function<void(double grow)>& path, double dx, double dy, double alpha = 0.25);
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, RGB a, RGB b, double alpha = 1);
void fillRadial(cairo_t* cr, double cx, double cy, double r, RGB inner, RGB outer, double alpha = 1);
void stroke(cairo_t* cr, double width, RGB c = kInk, double alpha = 1);
void star(cairo_t* cr, double cx, double cy, double r1, double r2, int points = 5);

using Params = eng::AssetParams;
// Draws one picture of w x h pixels from its manifest parameters.
using Draw = void (*)(cairo_t*, double w, double h, const Params&, Rng&);

}  // namespace gen
