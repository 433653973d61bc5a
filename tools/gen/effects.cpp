// Menus and effects: the shape buttons, stars, the eating bite, serving things, the loading
// screen, the splash and the app icon.
#include <cmath>
#include <vector>

#include "tools/gen/draw.h"
#include "tools/gen/pictures.h"
#include "tools/gen/text.h"

namespace gen {
namespace {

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
    // A burst particle, drawn at 60 % and shrunk to a few pixels by the emitter: a twinkle of
    // four long rays over a fat gold star, saturated yellow to hot orange with a white heart and
    // no dark outline (which at that size reads as crumbs), so it shines on cream dough, on red
    // sauce and on wood alike.
    const double cx = w / 2, cy = h / 2, r = w / 2 - 1;
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 - M_PI / 2, rr = i % 2 ? r * 0.22 : r;
        i ? cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a))
          : cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    fillRadial(cr, cx, cy, r, hex("#fff8c0"), hex("#ffd000"));
    cairo_new_path(cr);
    star(cr, cx, cy + 0.5, r * 0.74, r * 0.36);
    fillRadial(cr, cx, cy, r * 0.74, hex("#fff09a"), hex("#ffcc00"));
    stroke(cr, 1.5, hex("#ff9500"));
    ellipse(cr, cx, cy, r * 0.2, r * 0.2);
    set(cr, {1, 1, 1});
    cairo_fill(cr);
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
    // The serving stage shows this picture twice at once, once mirrored. Every part is drawn
    // on the left half and again mirrored onto the right, and nothing in it reads one way only
    // (no letters), so the two copies fall as one.
    struct Confetti {
        double x, y, r;
        int colour;
    };
    std::vector<Confetti> bits;
    for (int i = 0; i < 13; ++i)
        bits.push_back({rng.range(20, w / 2 - 14), rng.range(20, h - 20), rng.range(8, 22), i % 3});
    const RGB colours[3] = {hex("#ffd64f"), hex("#ff7fb0"), hex("#8fd3ff")};
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        if (side) cairo_translate(cr, w, 0), cairo_scale(cr, -1, 1);
        for (const Confetti& b : bits) {
            star(cr, b.x, b.y, b.r, b.r * 0.45);
            set(cr, colours[b.colour], 0.9);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // A ribbon with notched tails, and on it three gold stars, the middle one the largest.
    auto ribbon = [&](double g) {
        const double top = h / 2 - 56 - g, bottom = h / 2 + 56 + g, l = 24 - g, r = w - 24 + g, notch = 44;
        cairo_new_path(cr);
        cairo_move_to(cr, l, top);
        cairo_line_to(cr, r, top);
        cairo_line_to(cr, r - notch, h / 2);
        cairo_line_to(cr, r, bottom);
        cairo_line_to(cr, l, bottom);
        cairo_line_to(cr, l + notch, h / 2);
        cairo_close_path(cr);
    };
    shadow(cr, ribbon, 0, 8);
    ribbon(0);
    fillLinear(cr, 0, h / 2 - 56, 0, h / 2 + 56, hex("#ff8a4c"), hex("#e0493a"));
    stroke(cr, 6);
    const struct { double dx, r; } stars[] = {{-120, 34}, {0, 50}, {120, 34}};
    for (const auto& st : stars) {
        const double x = w / 2 + st.dx, y = h / 2 + (st.dx ? 4 : 0);
        star(cr, x, y, st.r, st.r * 0.46);
        // The light from straight above (the kit's gradients light from the top left).
        cairo_pattern_t* light = cairo_pattern_create_radial(x, y - st.r * 0.35, st.r * 0.05, x, y, st.r);
        cairo_pattern_add_color_stop_rgb(light, 0, 1, 0.97, 0.7);
        cairo_pattern_add_color_stop_rgb(light, 1, 1, 0.76, 0.12);
        cairo_set_source(cr, light);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(light);
        stroke(cr, 5);
    }
}

void drawLoadBack(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    Params q = p;
    q.values["style"] = "menu";
    drawBackdrop(cr, w, h, q, rng);
    caption(cr, p, p.get("text"), {w / 2, h / 2 - 110, w - 60, 130}, 54, hex("#ffffff"), kInk);
    // The track the loading bar slides along: it comes in from the left edge, as the bar does
    // (the bar waits with its left end off the screen), and ends 10 points past the bar at rest.
    roundRect(cr, -40, h / 2 - 30, w - 30 + 40, 60, 30);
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
    caption(cr, p, p.get("text"), {w / 2, h * 0.2, w - 40, 180}, 70, hex("#ffd64f"), kInk);
}

// The app's icon for home screens: full-bleed (the system cuts its own shape out of it), with the
// pizza inside the middle 80 % circle that every mask keeps.
void drawAppIcon(cairo_t* cr, double w, double h, const Params&, Rng& rng) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h / 2, w * 0.75, hex("#ffe08a"), hex("#ff8a4c"));
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    for (int i = 0; i < 16; ++i) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, w, i * M_PI / 8, i * M_PI / 8 + M_PI / 16);
        cairo_close_path(cr);
    }
    set(cr, {1, 1, 1}, 0.14);
    cairo_fill(cr);
    cairo_restore(cr);
    Params pizza;
    pizza.values["shape"] = "round";
    double k = w * 0.72 / 400;
    cairo_save(cr);
    cairo_translate(cr, w / 2 - 200 * k, h / 2 - 200 * k);
    cairo_scale(cr, k, k);
    drawPizza(cr, 400, 400, pizza, rng);
    cairo_restore(cr);
}

}  // namespace

void addEffects(DrawerTable& table) {
    table["shapebutton"] = drawShapeButton;
    table["loadback"] = drawLoadBack;
    table["loadbar"] = drawLoadBar;
    table["splash"] = drawSplash;
    table["appicon"] = drawAppIcon;
    table["star"] = drawStar;
    table["brush"] = drawBrush;
    table["servingtray"] = drawServingTray;
    table["cup"] = drawCup;
    table["celebration"] = drawCelebration;
}

}  // namespace gen
