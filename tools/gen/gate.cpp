// The parental gate: a calm card for grown-ups with its words, the number words it asks, the
// keypad, the progress dots and the close button. Muted colours and no character, so nothing in
// it calls a child to play; the words are for a reader.
#include <algorithm>
#include <cmath>

#include "tools/gen/draw.h"
#include "tools/gen/pictures.h"
#include "tools/gen/text.h"

namespace gen {
namespace {

const RGB kSlate = hex("#6b7b8c");
const RGB kKey = hex("#e4e9ef");

void drawGatePanel(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    auto path = [&](double g) { roundRect(cr, 10 - g, 10 - g, w - 20 + 2 * g, h - 20 + 2 * g, 34); };
    shadow(cr, path, 0, 8);
    path(0);
    fillLinear(cr, 0, 0, 0, h, hex("#fffaf0"), hex("#efe6d6"));
    stroke(cr, 5);
    // The title band leaves the top-right corner to the close button.
    roundRect(cr, 34, 22, w - 170, 62, 22);
    set(cr, kSlate);
    cairo_fill_preserve(cr);
    stroke(cr, 3.5);
    caption(cr, p, p.get("title"), {34 + (w - 170) / 2, 53, w - 200, 56}, 32);
    caption(cr, p, p.get("line"), {w / 2, 120, w - 60, 56}, 26, kInk, hex("#fffaf0"));
}

// The words sit on one baseline, as written words do, whatever their letters reach up or down to.
void drawGateWord(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    caption(cr, p, p.get("text"), {w / 2, h / 2, w - 4, h - 4}, h * 0.6, kInk, hex("#fffaf0"), Align::Baseline);
}

void drawGateKey(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    auto path = [&](double g) { roundRect(cr, 6 - g, 6 - g, w - 12 + 2 * g, h - 16 + 2 * g, 20); };
    cairo_save(cr);
    cairo_translate(cr, 0, 5);
    path(0);
    set(cr, darker(kKey, 0.3));
    cairo_fill(cr);
    cairo_restore(cr);
    path(0);
    fillLinear(cr, 0, 0, 0, h, lighter(kKey, 0.4), kKey);
    stroke(cr, 3.5);
    letters(cr, p.get("digit"), {w / 2, (h - 10) / 2 + 2, w - 24, h - 24}, h * 0.5, kInk, lighter(kKey, 0.4));
}

void drawGateDot(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    double r = std::min(w, h) / 2 - 4;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    set(cr, p.num("on", 0) != 0 ? kSlate : hex("#fffaf0"));
    cairo_fill_preserve(cr);
    stroke(cr, 3);
}

void drawGateClose(cairo_t* cr, double w, double h, const Params&, Rng&) {
    double r = std::min(w, h) / 2 - 6;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    fillLinear(cr, 0, 0, 0, h, lighter(kSlate, 0.3), kSlate);
    stroke(cr, 4);
    double a = r * 0.42;
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, w / 2 - a, h / 2 - a);
        cairo_line_to(cr, w / 2 + a, h / 2 + a);
        cairo_move_to(cr, w / 2 + a, h / 2 - a);
        cairo_line_to(cr, w / 2 - a, h / 2 + a);
        stroke(cr, pass ? 6 : 11, pass ? RGB{1, 1, 1} : kInk);
    }
}

}  // namespace

void addGate(DrawerTable& table) {
    table["gatepanel"] = drawGatePanel;
    table["gateword"] = drawGateWord;
    table["gatekey"] = drawGateKey;
    table["gatedot"] = drawGateDot;
    table["gateclose"] = drawGateClose;
}

}  // namespace gen
