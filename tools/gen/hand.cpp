// The showing hand of the hints: a cartoon hand pointing up with its index finger, whose tip is
// at (0.32, 0.02) of the picture from its top-left corner (the game puts that point where the
// child should touch).
#include "tools/gen/draw.h"
#include "tools/gen/pictures.h"

namespace gen {
namespace {

void drawHand(cairo_t* cr, double w, double h, const Params&, Rng&) {
    const RGB skin = hex("#ffd2a8"), shade = hex("#f0b487");
    // A right hand seen from the front: the index finger raised at the left, the other three
    // folded into the fist beside it, the thumb across them.
    auto fist = [&](double g) {
        roundRect(cr, w * 0.16 - g, h * 0.38 - g, w * 0.76 + 2 * g, h * 0.44 + 2 * g, w * 0.18);
    };
    shadow(cr, fist, 3, 5, 0.3);
    roundRect(cr, w * 0.22, h * 0.76, w * 0.62, h * 0.22, 8);
    fillLinear(cr, 0, h * 0.76, 0, h, hex("#6cc3f0"), hex("#2f8fd8"));
    stroke(cr, 4);
    fist(0);
    fillLinear(cr, 0, h * 0.38, 0, h * 0.82, skin, shade);
    stroke(cr, 4);
    for (int i = 0; i < 3; ++i) {
        double x = w * (0.44 + i * 0.155);
        roundRect(cr, x, h * 0.33, w * 0.155, h * 0.16, w * 0.075);
        set(cr, skin);
        cairo_fill_preserve(cr);
        stroke(cr, 3.5);
    }
    roundRect(cr, w * 0.2, 3, w * 0.24, h * 0.56, w * 0.12);
    fillLinear(cr, w * 0.2, 0, w * 0.44, 0, skin, shade);
    stroke(cr, 4);
    roundRect(cr, w * 0.26, 10, w * 0.12, h * 0.08, 5);  // the nail: this end touches
    set(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
    ellipse(cr, w * 0.52, h * 0.62, w * 0.26, h * 0.075);
    set(cr, skin);
    cairo_fill_preserve(cr);
    stroke(cr, 3.5);
}

}  // namespace

void addHand(DrawerTable& table) {
    table["hand"] = drawHand;
}

}  // namespace gen
