// Pizza parts: bases, sauces, the topping layers and their buttons, and the finished pizza.
// Every layer is drawn at the base's size so that the layers stack exactly.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/gen/draw.h"
#include "tools/gen/pictures.h"

namespace gen {
namespace {

// Draws the pizza parts with cairo: each drawer takes the picture's width and height, its manifest
// parameters and a random generator, and addPizza puts the drawers in the table through which
// writePicture calls them. Base, sauce and topping layers are separate pictures that must fit one
// another, so all three work from the same centre and the same w / 2 - 14 half width; change it in
// one and the others no longer match. lookOf turns a topping's kind into the look shared by layer,
// button and finished pizza. Randomness comes from the passed Rng alone, so one more or one fewer
// draw changes everything drawn after it.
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
        // The radius is drawn evenly from 0 to 0.8 of the half width, which crowds the specks
        // towards the middle and keeps them on the pale inner area, whose edge is at 0.86.
        double a = rng.range(0, 2 * M_PI), r = rng.range(0, half * 0.8);
        ellipse(cr, cx + r * std::cos(a), cy + r * std::sin(a), 2.5, 2);
        set(cr, hex("#d9a35c"), 0.5);
        cairo_fill(cr);
    }
}

// The 14 units left at each side are the figure drawSauce and drawToppings start from when they
// work out where the base ends.
void drawBaseAsset(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    drawBase(cr, w, h, p, rng, w / 2 - 14, true);
}
// Raw dough in the paler colours, 4 units wider at each side than the baked base; drawPizza uses
// the same w / 2 - 10.
void drawSpread(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    drawBase(cr, w, h, p, rng, w / 2 - 10, false);
}

void drawSauce(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    RGB c = hex(p.get("color"));
    std::string shape = p.get("shape");
    // 0.84 sits just inside the base's pale area at 0.86. With w = 400 the base's half width is
    // 186, the sauce's 156.24 and the pale area's 159.96.
    double cx = w / 2, cy = h / 2, half = (w / 2 - 14) * 0.84;
    // A wobbly edge, as if spread with a spoon.
    cairo_new_path(cr);
    int n = 48;
    // Runs to n inclusive, so the last point returns to the first one's angle, with its own random
    // wobble; cairo_close_path joins the small gap between the two.
    for (int i = 0; i <= n; ++i) {
        // Seven slow waves of 2.5 % plus up to 1 % of jitter at each point. The edge reaches at
        // most 0.84 * 1.035, about 0.87 of the base's half width, so a crust stays visible around
        // it.
        double a = 2 * M_PI * i / n, wob = 1 + 0.025 * std::sin(a * 7) + rng.range(-0.01, 0.01);
        double x, y;
        if (shape == "square") {
            // A square with rounded corners, as the curve |x|^8 + |y|^8 = 1 in polar form: k
            // stretches the unit circle out to it. At 0 degrees k is 1; at 45 degrees it is
            // 8^(1/8), about 1.30, which puts the corner at about 0.92 of half in both x and y.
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
    // A white sauce is shaded towards cream, not grey, and ringed in warm beige, so that it reads
    // white on the pale dough; a coloured one darkens towards its edge.
    const bool white = std::min({c.r, c.g, c.b}) > 0.9;
    const RGB edge = white ? hex("#f3e6c9") : darker(c, 0.1), rim = white ? hex("#cdb68a") : darker(c, 0.35);
    fillRadial(cr, cx, cy, half * 1.1, lighter(c, 0.2), edge);
    stroke(cr, 3, rim);
    for (int i = 0; i < 30; ++i) {
        double a = rng.range(0, 2 * M_PI), r = rng.range(0, half * 0.85);
        ellipse(cr, cx + r * std::cos(a), cy + r * std::sin(a), rng.range(3, 7), rng.range(2, 5));
        set(cr, white ? RGB{1, 1, 1} : lighter(c, 0.4), white ? 0.9 : 0.5);
        cairo_fill(cr);
    }
}
// Two strokes along one open arc: the wide dark one first, then the narrower light one over it,
// which leaves a dark border of 0.06 r on either side. The order matters, as the wide stroke would
// hide the other. The capsicum, olive, ring and chili pieces are made the same way.
void pieceOnion(cairo_t* cr, double r, Rng&) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_arc(cr, 0, 0, r * 0.8, 0.2, M_PI * 1.6);
        stroke(cr, pass ? r * 0.22 : r * 0.34, pass ? hex("#c77dcf") : hex("#7a2f86"));
    }
}

void pieceTomato(cairo_t* cr, double r, Rng&) {
    ellipse(cr, 0, 0, r, r);
    set(cr, hex("#e0321f"));
    // Keeps the path, so that the outline follows the very edge just filled; a plain cairo_fill
    // would clear it and leave nothing to stroke.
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
}

void pieceCucumber(cairo_t* cr, double r, Rng&) {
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
}

void pieceCapsicum(cairo_t* cr, double r, Rng&) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            // Three lobes: the radius swings between 0.63 r and 0.87 r as cos(3a) goes round three
            // times.
            double a = 2 * M_PI * i / 40, k = r * (0.75 + 0.12 * std::cos(3 * a));
            if (i == 0)
                cairo_move_to(cr, k * std::cos(a), k * std::sin(a));
            else
                cairo_line_to(cr, k * std::cos(a), k * std::sin(a));
        }
        cairo_close_path(cr);
        stroke(cr, pass ? r * 0.18 : r * 0.3, pass ? hex("#5cc24a") : hex("#23702a"));
    }
}

// Points along the x axis from -r to r, with the midrib drawn last, over the fill. Leaves and
// basil differ only in the colour passed; the outline and midrib shades are derived from it.
void leaf(cairo_t* cr, double r, RGB c) {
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
}

void pieceLeaves(cairo_t* cr, double r, Rng&) {
    leaf(cr, r, hex("#59b84a"));
}
void pieceBasil(cairo_t* cr, double r, Rng&) {
    leaf(cr, r, hex("#2e8b3a"));
}

void pieceMushroom(cairo_t* cr, double r, Rng&) {
    cairo_move_to(cr, -r, 0);
    cairo_curve_to(cr, -r, -r * 1.1, r, -r * 1.1, r, 0);
    cairo_close_path(cr);
    set(cr, hex("#b07a52"));
    cairo_fill_preserve(cr);
    stroke(cr, 2.5, hex("#5e3a22"));
    // The stem comes after the cap and starts slightly above the cap's flat underside, so it
    // covers the outline there and the two read as one piece.
    roundRect(cr, -r * 0.3, -r * 0.05, r * 0.6, r * 0.85, r * 0.2);
    set(cr, hex("#f1dfc4"));
    cairo_fill_preserve(cr);
    stroke(cr, 2.5, hex("#5e3a22"));
}

void pieceOlive(cairo_t* cr, double r, Rng&) {
    for (int pass = 0; pass < 2; ++pass) {
        ellipse(cr, 0, 0, r * 0.7, r * 0.6);
        stroke(cr, pass ? r * 0.3 : r * 0.44, pass ? hex("#3b3b3b") : hex("#111111"));
    }
}

void pieceRing(cairo_t* cr, double r, Rng&) {
    for (int pass = 0; pass < 2; ++pass) {
        ellipse(cr, 0, 0, r * 0.8, r * 0.8);
        stroke(cr, pass ? r * 0.22 : r * 0.34, pass ? hex("#ffd23f") : hex("#c98a00"));
    }
}

void piecePepperoni(cairo_t* cr, double r, Rng& rng) {
    ellipse(cr, 0, 0, r, r);
    fillRadial(cr, 0, 0, r, hex("#e2553c"), hex("#a8261a"));
    stroke(cr, 2.5, hex("#6b140c"));
    for (int i = 0; i < 6; ++i) {
        // The spots fall in a square, not a circle, but its corners are only 0.85 r from the
        // centre, so with their own 0.1 r they stay on the slice.
        ellipse(cr, rng.range(-r * 0.6, r * 0.6), rng.range(-r * 0.6, r * 0.6), r * 0.1, r * 0.08);
        set(cr, hex("#f7b3a0"));
        cairo_fill(cr);
    }
}

void pieceHam(cairo_t* cr, double r, Rng&) {
    roundRect(cr, -r * 0.9, -r * 0.7, r * 1.8, r * 1.4, r * 0.4);
    fillRadial(cr, 0, 0, r, hex("#ffb3b8"), hex("#f07f8c"));
    stroke(cr, 2.5, hex("#a0404e"));
}

void pieceSausage(cairo_t* cr, double r, Rng&) {
    ellipse(cr, 0, 0, r * 0.85, r * 0.85);
    fillRadial(cr, 0, 0, r, hex("#c0764a"), hex("#7f3f1e"));
    stroke(cr, 2.5, hex("#4a2210"));
    ellipse(cr, 0, 0, r * 0.5, r * 0.5);
    set(cr, hex("#d99470"), 0.7);
    cairo_fill(cr);
}

void pieceChicken(cairo_t* cr, double r, Rng& rng) {
    cairo_new_path(cr);
    // Ten points for nine corners: the last has the first one's angle but a radius of its own, so
    // the outline closes with a short radial step.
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
}

void pieceCheese(cairo_t* cr, double r, Rng& rng) {
    for (int i = 0; i < 3; ++i) {
        // Half a turn covers every direction, because each strand runs from one side of the origin
        // to the point opposite.
        double a = rng.range(0, M_PI);
        cairo_move_to(cr, -r * std::cos(a), -r * std::sin(a));
        cairo_curve_to(cr, 0, rng.range(-r, r), 0, rng.range(-r, r), r * std::cos(a), r * std::sin(a));
        stroke(cr, r * 0.3, hex("#f3c11b"));
        cairo_move_to(cr, -r * std::cos(a), -r * std::sin(a));
        cairo_curve_to(cr, 0, rng.range(-r, r), 0, rng.range(-r, r), r * std::cos(a), r * std::sin(a));
        stroke(cr, r * 0.18, kCheese);
    }
}

void pieceCorn(cairo_t* cr, double r, Rng& rng) {
    for (int i = 0; i < 3; ++i) {
        // Kernels stand 0.6 r apart and are 0.64 r wide, so each slightly overlaps the one before
        // it.
        double x = (i - 1) * r * 0.6, y = rng.range(-r * 0.3, r * 0.3);
        ellipse(cr, x, y, r * 0.32, r * 0.38);
        fillRadial(cr, x, y, r * 0.4, hex("#fff08a"), hex("#f2b705"));
        stroke(cr, 2, hex("#a67a00"));
    }
}

void pieceChili(cairo_t* cr, double r, Rng& rng) {
    for (int pass = 0; pass < 2; ++pass) {
        ellipse(cr, 0, 0, r * 0.55, r * 0.55);
        stroke(cr, pass ? r * 0.16 : r * 0.3, pass ? hex("#ff4a2a") : hex("#a3120a"));
    }
    // The seeds reach at most about 0.35 r from the centre, within the ring's inner edge at 0.4 r.
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, rng.range(-r * 0.2, r * 0.2), rng.range(-r * 0.2, r * 0.2), r * 0.07, r * 0.07);
        set(cr, hex("#fff3b0"));
        cairo_fill(cr);
    }
}

// Each topping's pieces: about `size` across, `count` of them on a layer, drawn by `piece` at
// the origin with radius r.
struct ToppingLook {
    // Also decides how the button looks: below 45 it shows three pieces instead of one.
    double size;
    // Used by the topping layer only; the finished pizza places six of each of its kinds.
    int count;
    double phase;  // turns the scatter so that different toppings do not land on each other
    // Null for a kind that lookOf does not know. The r it receives is half the size asked for, and
    // it must draw around the origin, since the callers place it by moving the coordinate system.
    void (*piece)(cairo_t* cr, double r, Rng& rng);
};

ToppingLook lookOf(const std::string& kind) {
    static const std::map<std::string, ToppingLook> looks = {
        {"onion", {56, 9, 0.0, pieceOnion}},          {"tomato", {62, 8, 0.35, pieceTomato}},
        {"cucumber", {54, 8, 0.7, pieceCucumber}},    {"capsicum", {56, 8, 1.05, pieceCapsicum}},
        {"leaves", {50, 9, 1.4, pieceLeaves}},        {"mushroom", {52, 9, 1.75, pieceMushroom}},
        {"olive", {34, 12, 2.1, pieceOlive}},         {"ring", {46, 9, 2.45, pieceRing}},
        {"pepperoni", {66, 10, 2.8, piecePepperoni}}, {"ham", {58, 10, 2.8, pieceHam}},
        {"sausage", {46, 12, 2.8, pieceSausage}},     {"chicken", {50, 11, 2.8, pieceChicken}},
        {"cheese", {60, 16, 3.15, pieceCheese}},      {"corn", {40, 14, 3.5, pieceCorn}},
        {"basil", {42, 11, 3.85, pieceBasil}},        {"chili", {36, 13, 4.2, pieceChili}},
    };
    auto it = looks.find(kind);
    // An unknown kind is not an error: its layer shows eight faint shadows without pieces, and its
    // button stays empty.
    return it == looks.end() ? ToppingLook{40, 8, 0, nullptr} : it->second;
}

// One topping piece at the origin, about `s` across.
void piece(cairo_t* cr, const ToppingLook& look, double s, Rng& rng) {
    if (look.piece) look.piece(cr, s / 2, rng);
}

void drawToppings(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    std::string kind = p.get("kind");
    ToppingLook look = lookOf(kind);
    // Everything stays inside the circle that fits both the round and the square sauce.
    double limit = (w / 2 - 14) * 0.84 - look.size * 0.6;
    for (int i = 0; i < look.count; ++i) {
        // A sunflower spiral: each piece turns on by the golden angle (2.39996 rad, about 137.5
        // degrees), and the square root gives each an equal share of the area. For onion at w =
        // 400, limit is 122.64, so the first of nine pieces lies 28.9 from the centre and the last
        // 119.2. No random numbers are used, so a kind's positions are the same in every picture
        // of one size.
        double a = look.phase + i * 2.39996, r = limit * std::sqrt((i + 0.5) / look.count);
        double x = w / 2 + r * std::cos(a), y = h / 2 + r * std::sin(a);
        // The shadow is drawn before the rotation below, so it falls to the lower right whichever
        // way the piece is turned.
        ellipse(cr, x + 3, y + 4, look.size * 0.42, look.size * 0.36);
        set(cr, hex("#5a2e1a"), 0.12);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.range(0, 2 * M_PI));
        piece(cr, look, look.size, rng);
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
    // Pieces are enlarged by 1.3 but capped at half the button. At w = 120 an olive becomes 44.2,
    // while pepperoni would be 85.8 and is held to 60.
    double s = std::min(w * 0.5, look.size * 1.3);
    int n = look.size < 45 ? 3 : 1;
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        // Three pieces form a triangle with the first at the top, as y grows downwards in cairo. A
        // single piece ignores the angle and stays in the middle.
        double a = i * 2 * M_PI / 3 - M_PI / 2;
        cairo_translate(cr, w / 2 + (n > 1 ? std::cos(a) * w * 0.15 : 0), h / 2 + (n > 1 ? std::sin(a) * h * 0.15 : 0));
        piece(cr, look, n > 1 ? s * 0.75 : s, rng);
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
    const bool white = std::min({c.r, c.g, c.b}) > 0.9;
    fillRadial(cr, w / 2, h / 2, w * 0.3, lighter(c, 0.25), white ? hex("#f3e6c9") : darker(c, 0.1));
    stroke(cr, 3, white ? hex("#b89c6a") : darker(c, 0.4));
    ellipse(cr, w / 2 - 12, h / 2 - 6, 9, 5);
    set(cr, {1, 1, 1}, 0.6);
    cairo_fill(cr);
    // the spoon
    cairo_move_to(cr, w * 0.58, h * 0.5);
    // The handle is drawn twice along the same line, 9 wide in ink and then 5 wide in grey, which
    // leaves an outline of 2 on each side.
    cairo_line_to(cr, w * 0.86, h * 0.2);
    stroke(cr, 9, kInk);
    cairo_move_to(cr, w * 0.58, h * 0.5);
    cairo_line_to(cr, w * 0.86, h * 0.2);
    stroke(cr, 5, hex("#c0c8d0"));
}

}  // namespace

void drawPizza(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    drawBase(cr, w, h, p, rng, w / 2 - 10, true);
    // A copy, because the sauce needs a colour of its own while the shape must stay that of the
    // base.
    Params sauce = p;
    sauce.values["color"] = "#d8321f";
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // drawSauce measures from w / 2 - 14, but this base is w / 2 - 10, so the sauce is scaled
    // about the centre to fit. At w = 400, k is 190 / 186, about 1.02. cairo applies the last
    // transform first: centre to origin, scale, and back.
    double k = (w / 2 - 10) / (w / 2 - 14);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -w / 2, -h / 2);
    drawSauce(cr, w, h, sauce, rng);
    cairo_restore(cr);
    double half = (w / 2 - 10) * 0.8;
    for (int i = 0; i < 26; ++i) {
        // The square root spreads the cheese evenly over the disc instead of crowding it in the
        // middle.
        double a = rng.range(0, 2 * M_PI), r = half * std::sqrt(rng.next());
        ellipse(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), rng.range(14, 26), rng.range(10, 18));
        set(cr, kCheese, 0.85);
        cairo_fill(cr);
    }
    // Later kinds lie on top of earlier ones, so mushrooms end up uppermost.
    for (const char* kind : {"pepperoni", "olive", "leaves", "mushroom"}) {
        ToppingLook look = lookOf(kind);
        for (int i = 0; i < 6; ++i) {
            // The same spiral as in drawToppings, with a fixed six per kind; the differing phases
            // keep the four spirals from starting in one direction.
            double a = look.phase + i * 2.39996, r = (half - look.size * 0.4) * std::sqrt((i + 0.5) / 6);
            cairo_save(cr);
            cairo_translate(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
            piece(cr, look, look.size * 0.75, rng);
            cairo_restore(cr);
        }
    }
}

// The keys are the drawer names the manifest must use; writePicture reports an unknown one and
// fails. Assigning replaces an entry already there, so a name has to be unique across all
// families.
void addPizza(DrawerTable& table) {
    table["spread"] = drawSpread;
    table["base"] = drawBaseAsset;
    table["sauce"] = drawSauce;
    table["saucebutton"] = drawSauceButton;
    table["toppings"] = drawToppings;
    table["toppingbutton"] = drawToppingButton;
    table["pizza"] = drawPizza;
}

}  // namespace gen
