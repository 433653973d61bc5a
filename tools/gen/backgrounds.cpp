// Full-screen backgrounds and the exit dialog: the backdrops behind every scene, the dimming
// overlay and the dialog panel.
#include <cmath>
#include <map>

#include "tools/gen/draw.h"
#include "tools/gen/pictures.h"
#include "tools/gen/text.h"

namespace gen {
namespace {

// Each backdrop style draws the whole w x h picture; `style` tells apart the variants of one look.
using Backdrop = void (*)(cairo_t* cr, double w, double h, const std::string& style, Rng& rng);

// menu and party: a sunburst over a gradient, a tablecloth along the bottom, confetti for the party.
void sunny(cairo_t* cr, double w, double h, const std::string& style, Rng& rng) {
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
    // A checked tablecloth along the bottom. On the menu the table's edge lies where the chef's
    // picture ends (design y 364), so he stands behind it rather than floating above it.
    const double cloth = style == "menu" ? 364 : 300, row = cloth / 6;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x) {
            cairo_rectangle(cr, x * 60, h - cloth + y * row, 60, row);
            set(cr, (x + y) % 2 ? hex("#e0493a") : hex("#fff4dc"), style == "menu" ? 0.55 : 0.35);
            cairo_fill(cr);
        }
    if (style == "menu") {
        cairo_move_to(cr, 0, h - cloth);
        cairo_line_to(cr, w, h - cloth);
        stroke(cr, 4, kInk, 0.5);
    }
}

void tableTop(cairo_t* cr, double w, double h, const std::string&, Rng&) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillLinear(cr, 0, 0, 0, h, hex("#bfe7ff"), hex("#ffe3b3"));
    cairo_new_path(cr);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 13; ++x) {
            cairo_rectangle(cr, x * 50, y * 50, 50, 50);
            set(cr, {1, 1, 1}, (x + y) % 2 ? 0.18 : 0.0);
            cairo_fill(cr);
        }
}

void ovenRoom(cairo_t* cr, double w, double h, const std::string&, Rng&) {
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
}

// kitchen and counter: tiled wall, wooden counter, and for the kitchen a shelf for the ingredients.
void wall(cairo_t* cr, double w, double h, const std::string& style, Rng& rng) {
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
        // The containers' pictures end at design y 700 to 703 and their drawings at the
        // pictures' bottom edges: the shelf's top at 703 has every one standing on it.
        double shelf = 1096 - 703;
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

}  // namespace

void drawBackdrop(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    static const std::map<std::string, Backdrop> styles = {
        {"menu", sunny},        {"party", sunny},  {"table", tableTop},
        {"ovenroom", ovenRoom}, {"kitchen", wall}, {"counter", wall},
    };
    std::string style = p.get("style");
    auto it = styles.find(style);
    // An unknown style gets the plain counter.
    (it == styles.end() ? wall : it->second)(cr, w, h, style, rng);
}

namespace {

void drawOverlay(cairo_t* cr, double w, double h, const Params&, Rng&) {
    cairo_rectangle(cr, 0, 0, w, h);
    set(cr, hex("#2a1408"), 0.85);
    cairo_fill(cr);
}

void drawPanel(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    // Yes and No stand with their centres 45 points above the picture's bottom edge: the panel
    // reaches down past them, and they stand in a footer of their own below the message.
    auto path = [&](double g) { roundRect(cr, 14 - g, 14 - g, w - 28 + 2 * g, h - 17 + 2 * g, 36); };
    shadow(cr, path, 0, 3);
    path(0);
    fillLinear(cr, 0, 0, 0, h, hex("#fff8e8"), hex("#ffe9c2"));
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 268, w, h);
    set(cr, hex("#ffd58a"));
    cairo_fill(cr);
    cairo_move_to(cr, 14, 268);
    cairo_line_to(cr, w - 14, 268);
    stroke(cr, 3, kInk, 0.45);
    cairo_restore(cr);
    path(0);
    stroke(cr, 6);
    roundRect(cr, 40, 36, w - 80, 90, 26);
    set(cr, hex("#e0493a"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    caption(cr, p, p.get("text1"), {w / 2, 81, w - 100, 82}, 34);
    caption(cr, p, p.get("text2"), {w / 2, 175, w - 70, 76}, 26, hex("#5a2e1a"), hex("#fff8e8"));
}
}  // namespace

void addBackgrounds(DrawerTable& table) {
    table["backdrop"] = drawBackdrop;
    table["overlay"] = drawOverlay;
    table["panel"] = drawPanel;
}

}  // namespace gen
