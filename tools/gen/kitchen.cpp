// Kitchen things: the dough stage's dish, containers and mixer, boards, trays, tools and the oven.
#include <cmath>

#include "tools/gen/draw.h"
#include "tools/gen/pictures.h"
#include "tools/gen/text.h"

namespace gen {
namespace {

// Painted back to front, each part covering the edge of the one before: the shadow, the body, the
// rim, the hollow, then the dots.
void drawDish(cairo_t* cr, double w, double h, const Params&, Rng&) {
    double cx = w / 2;
    shadow(
        cr, [&](double g) { ellipse(cr, cx, h - 26, w / 2 - 20 + g, 18 + g); }, 0, 4);
    cairo_move_to(cr, 8, 40);
    // The curve only gets three quarters of the way from y 40 to its control points at h - 10:
    // with h 200 the bowl's lowest point is y 152.5, not 190.
    cairo_curve_to(cr, 20, h - 10, w - 20, h - 10, w - 8, 40);
    cairo_close_path(cr);
    fillLinear(cr, 0, 40, 0, h, hex("#9fd3f0"), hex("#3f88c5"));
    stroke(cr, 5);
    // The rim has the same ends as the body, x 8 and w - 8, so it hides the body's straight top
    // edge.
    ellipse(cr, cx, 40, w / 2 - 8, 30);
    fillLinear(cr, 0, 10, 0, 70, hex("#e6f4fb"), hex("#b9dcef"));
    stroke(cr, 5);
    // The hollow sits 4 lower than the rim and is 8 flatter, which leaves 12 pixels of rim at the
    // back and 4 at the front, as if seen from above.
    ellipse(cr, cx, 44, w / 2 - 28, 22);
    set(cr, hex("#7fb6d9"));
    cairo_fill(cr);
    // The dots run from x 50 to 368 whatever w is, so they are centred only in a picture 418 wide.
    for (int i = 0; i < 7; ++i) {
        ellipse(cr, 50 + i * 53, 110 + (i % 2) * 14, 9, 9);
        set(cr, {1, 1, 1}, 0.55);
        cairo_fill(cr);
    }
}

// The shape parameter picks the look: "heap" is a mound and returns early, "pool" a nearly opaque
// disc with a gloss, "grains" a half-clear disc with specks. Any other word gives the half-clear
// disc with the gloss.
void drawDishLayer(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    RGB c = hex(p.get("color"));
    std::string shape = p.get("shape");
    double cx = w / 2, cy = h * 0.38;
    if (shape == "heap") {
        cairo_move_to(cr, cx - w * 0.42, cy + 14);
        // The control points may lie above the picture, since the curve climbs only three quarters
        // of the way to them: with h 200 it starts at y 90, aims at -8 and peaks at 16.5.
        cairo_curve_to(cr, cx - w * 0.2, cy - h * 0.42, cx + w * 0.2, cy - h * 0.42, cx + w * 0.42, cy + 14);
        cairo_close_path(cr);
        // The heap has fixed cream tones, so the color parameter does not show in it.
        fillLinear(cr, 0, 0, 0, h, {1, 1, 1}, hex("#eadcc0"));
        stroke(cr, 3, hex("#b9a07a"));
        return;
    }
    ellipse(cr, cx, cy, w * 0.44, h * 0.26);
    fillRadial(cr, cx, cy, w * 0.45, lighter(c, 0.35), c, shape == "pool" ? 0.92 : 0.5);
    stroke(cr, 3, darker(c, 0.3), 0.7);
    if (shape == "grains")
        for (int i = 0; i < 160; ++i) {
            // The square root spreads the specks evenly over the area. A draw of 0.25 gives r 0.5,
            // so a quarter of them land in the inner quarter of the disc; without it they would
            // crowd the middle.
            double a = rng.range(0, 2 * M_PI), r = std::sqrt(rng.next());
            // The specks spread over 0.4 w by 0.22 h, a little less than the disc's 0.44 by 0.26,
            // to keep clear of its outline.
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
    // The second curve runs back to the starting point, so the lump is closed by a rounded
    // underside instead of a straight edge.
    cairo_curve_to(cr, cx + w * 0.3, cy + h * 0.32, cx - w * 0.3, cy + h * 0.32, cx - w * 0.45, cy + 16);
    cairo_close_path(cr);
    fillRadial(cr, cx, cy - 10, w * 0.4, hex("#fff6e0"), hex("#efd19b"));
    stroke(cr, 4, hex("#b9874a"));
    for (int i = 0; i < 12; ++i) {
        // With y pointing down, angles grow clockwise, so 0.4 to 2.4 is the lower part of a circle
        // and reads as a fold in the dough.
        cairo_arc(cr, cx + rng.range(-w * 0.3, w * 0.3), cy + rng.range(-h * 0.15, h * 0.15), rng.range(8, 16), 0.4,
                  2.4);
        // Each fold is stroked before the next begins: cairo_arc draws a line from the current
        // point to its start, so folds sharing one path would be strung together.
        stroke(cr, 2, hex("#d7b07a"));
    }
}

void drawBottle(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    double cx = w / 2;
    // One outline serves both shadow and bottle, so they cannot drift apart. It starts with
    // cairo_new_path because shadow() calls it repeatedly, and g pushes the sides, top and bottom
    // outwards.
    auto body = [&](double g) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 16 - g, 30 - g);
        cairo_line_to(cr, cx + 16 + g, 30 - g);
        cairo_line_to(cr, cx + 16 + g, 70);
        cairo_curve_to(cr, cx + w / 2 - 6 + g, 90, cx + w / 2 - 6 + g, 100, cx + w / 2 - 6 + g, 120);
        cairo_line_to(cr, cx + w / 2 - 6 + g, h - 3 + g);
        cairo_line_to(cr, cx - w / 2 + 6 - g, h - 3 + g);
        cairo_line_to(cr, cx - w / 2 + 6 - g, 120);
        cairo_curve_to(cr, cx - w / 2 + 6 - g, 100, cx - w / 2 + 6 - g, 90, cx - 16 - g, 70);
        cairo_close_path(cr);
    };
    shadow(cr, body, 3, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, lighter(c, 0.3), darker(c, 0.1), 0.95);
    stroke(cr, 4);
    // The cap spans y 8 to 34 and is painted after the body, so it covers the top of the neck at y
    // 30.
    roundRect(cr, cx - 19, 8, 38, 26, 6);
    set(cr, hex("#3fae49"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    roundRect(cr, 12, 128, w - 24, 56, 10);
    set(cr, kCream);
    cairo_fill_preserve(cr);
    stroke(cr, 3);
    caption(cr, p, p.get("label"), {cx, 156, w - 30, 52}, 24, hex("#e0493a"), kCream);
    // The shine comes last so that it crosses the label too. It starts at y 126, just below the
    // shoulder, and ends at h - 13, 10 above the bottle's bottom.
    cairo_rectangle(cr, cx - w / 2 + 16, 126, 8, h - 139);
    set(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void drawFlourBag(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    auto bag = [&](double g) {
        cairo_new_path(cr);
        cairo_move_to(cr, 22 - g, 40 - g);
        cairo_line_to(cr, w - 22 + g, 40 - g);
        cairo_line_to(cr, w - 10 + g, h - 3 + g);
        cairo_line_to(cr, 10 - g, h - 3 + g);
        cairo_close_path(cr);
    };
    shadow(cr, bag, 3, 5);
    bag(0);
    fillLinear(cr, 0, 0, w, 0, hex("#fffaf0"), hex("#e9dcc4"));
    stroke(cr, 4);
    // folded top
    cairo_move_to(cr, 22, 40);
    // Even steps lie on the bag's top edge at y 40 and odd ones at y 18, giving three teeth. The
    // count must stay even so that the last point lands on the bag's right corner; with w 200 the
    // steps are 26 wide.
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
        // The grains gather in one path and are filled together after the loop. Neighbours
        // overlap, being 12 apart with a radius of 9, and merge into one ear.
        ellipse(cr, w / 2 - 8, h * 0.42 + i * 12, 6, 9);
        ellipse(cr, w / 2 + 8, h * 0.42 + i * 12, 6, 9);
    }
    set(cr, hex("#ffe08a"));
    cairo_fill(cr);
    caption(cr, p, p.get("label"), {w / 2, h * 0.82, w - 44, 46}, 28, hex("#e0493a"), kCream);
}

void drawShaker(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    // Moving the corner by g and widening by 2 g grows the box evenly about its centre. The body
    // starts at y 44, so the lid, whose base is at y 48, covers its top edge.
    auto body = [&](double g) { roundRect(cr, 8 - g, 44 - g, w - 16 + 2 * g, h - 47 + 2 * g, 18); };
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
    caption(cr, p, p.get("label"), {w / 2, 102, w - 28, 42}, 20);
}

// The handle goes first so that the body hides its ends. The liquid, the spout and the label are
// then laid over the body.
void drawJug(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = hex(p.get("color"));
    // A pitcher that stands on its whole bottom edge and narrows towards it on the handle's
    // side: tilted 50 degrees to pour at design x 520, its lower right corner is what nears the
    // screen's right edge, and this one stays 10 points inside it.
    auto body = [&](double g) {
        cairo_new_path(cr);
        cairo_move_to(cr, 20 - g, 30 - g);
        cairo_line_to(cr, w - 44 + g, 30 - g);
        cairo_curve_to(cr, w - 38 + g, h * 0.45, w - 38 + g, h * 0.7, w - 54 + g, h * 0.86);
        cairo_curve_to(cr, w - 62 + g, h * 0.94, w - 72 + g, h - 3 + g, w - 92 + g, h - 3 + g);
        cairo_line_to(cr, 12 - g, h - 3 + g);
        cairo_close_path(cr);
    };
    // handle
    cairo_arc(cr, w - 38, h * 0.5, 34, -M_PI / 2.2, M_PI / 2.2);
    // The handle is an outline made of two strokes: 16 wide in ink, then 9 wide in light grey,
    // which leaves 3.5 of ink on each side. The arc is built again for the second stroke.
    stroke(cr, 16, kInk);
    cairo_arc(cr, w - 38, h * 0.5, 34, -M_PI / 2.2, M_PI / 2.2);
    stroke(cr, 9, hex("#dfe8f0"));
    shadow(cr, body, 3, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, hex("#ffffff"), hex("#d6e2ea"), 0.9);
    stroke(cr, 4);
    // the liquid inside, clipped to the body
    cairo_save(cr);
    // A negative grow draws the outline 6 further in at the sides and bottom, so a strip of glass
    // shows around the liquid.
    body(-6);
    cairo_clip(cr);
    // The rectangle deliberately overshoots the jug, and the clip trims it. Its top edge, y 70, is
    // the liquid's surface.
    cairo_rectangle(cr, 0, 70, w, h);
    fillLinear(cr, 0, 70, 0, h, lighter(c, 0.2), c, 0.9);
    // The path is not part of the state that cairo_restore brings back. Unless it is dropped here,
    // the rectangle would be filled and outlined together with the spout.
    cairo_new_path(cr);
    cairo_restore(cr);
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
    // The label is centred on its own band, not on the picture, because the handle takes up the
    // right side: with w 200 the centre is x 84.
    caption(cr, p, p.get("label"), {22 + (w - 76) / 2, h * 0.45 + 20, w - 80, 38}, 20);
}

void drawStream(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    // The stream runs from the top (the container's mouth) down `reach` pixels, into the dish;
    // the rest of the picture stays clear so nothing pours through the bowl.
    RGB c = hex(p.get("color"));
    // A reach longer than the picture is cut to its height: 500 in a picture 300 high gives 300.
    // Without the parameter the stream runs all the way down.
    double reach = std::min(h, p.num("reach", h));
    cairo_move_to(cr, w * 0.3, 0);
    // The stream narrows as it falls, from 0.4 of the width at the mouth to 0.22 at the foot.
    cairo_curve_to(cr, w * 0.2, reach * 0.4, w * 0.45, reach * 0.7, w * 0.4, reach - 8);
    cairo_line_to(cr, w * 0.62, reach - 8);
    cairo_curve_to(cr, w * 0.62, reach * 0.7, w * 0.75, reach * 0.4, w * 0.7, 0);
    cairo_close_path(cr);
    fillLinear(cr, 0, 0, w, 0, lighter(c, 0.4), c, 0.9);
    // The stream has no outline stroke to use up its path, so it is dropped here; otherwise the
    // splash's fill would paint the whole stream again.
    cairo_new_path(cr);
    // The splash is centred 8 above the reach with a half height of 6, so it ends 2 short of it.
    ellipse(cr, w / 2, reach - 8, w * 0.45, 6);
    set(cr, c, 0.8);
    cairo_fill(cr);
}

void drawMachine(cairo_t* cr, double w, double, const Params&, Rng&) {
    // The finger holds the mixer 50 points right of and 30 above its picture's centre, at (150,
    // 135) of the picture: its whisks end just below that (at y 150), so that wherever the finger
    // mixes over the bowl they stand in the bowl, not under it. The picture below is left clear.
    double cx = w / 2;
    // Heights are fixed pixels and do not follow the picture's height. The whisks are centred at y
    // 126 with a half height of 22, and half their outline brings them to about y 150.
    const double bodyTop = 8, bodyBottom = 84, tip = 150;
    for (double s : {-1.0, 1.0}) {
        const double x = cx + s * 30;
        cairo_move_to(cr, x, bodyBottom);
        // The rod ends at y 106, just inside the whisk's top at 104. Its upper end is covered
        // later by the collar.
        cairo_line_to(cr, x, tip - 44);
        stroke(cr, 9, hex("#8b98a5"));
        // A wide loop and a narrow one, 20 and 9 in half width, suggest the wires of a round
        // whisk.
        for (double k : {1.0, 0.45}) {
            ellipse(cr, x, tip - 24, 20 * k, 22);
            stroke(cr, 5, kInk);
            ellipse(cr, x, tip - 24, 20 * k, 22);
            stroke(cr, 3, hex("#d5dde4"));
        }
    }
    auto body = [&](double g) { roundRect(cr, 18 - g, bodyTop - g, w - 36 + 2 * g, bodyBottom - bodyTop + 2 * g, 34); };
    shadow(cr, body, 3, 5);
    body(0);
    fillLinear(cr, 0, 0, w, 0, hex("#ff8f7a"), hex("#e0493a"));
    stroke(cr, 5);
    roundRect(cr, 32, bodyTop + 10, w - 64, 18, 9);
    set(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    ellipse(cr, cx, bodyTop + 40, 17, 17);
    set(cr, hex("#ffd64f"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
    // The collar spans y 72 to 96 and 40 to each side of the centre, so it hides both the body's
    // lower edge and the rods, which stand 30 out.
    roundRect(cr, cx - 40, bodyBottom - 12, 80, 24, 8);
    set(cr, hex("#c0392b"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
}

void drawBoard(cairo_t* cr, double w, double h, const Params& p, Rng& rng) {
    // Any shape other than "round" gives the square board.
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
    // The grain lines run the full width of the picture, so they are clipped to the board's
    // outline drawn 10 further in, which also keeps them off the dark edge.
    path(-10);
    cairo_clip(cr);
    for (int i = 0; i < 18; ++i) {
        // The lines are spread evenly and then nudged by up to 5: with h 420 they start from y 30,
        // 50, 70 and so on to 370.
        double y = 30 + i * (h - 60) / 18 + rng.range(-5, 5);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + rng.range(-8, 8), w * 0.7, y + rng.range(-8, 8), w, y);
        stroke(cr, 2, hex("#9a6234"), 0.3);
    }
    cairo_restore(cr);
    // The hanging hole is a dark ellipse painted on the wood, so the picture stays opaque there.
    // It comes after the restore, free of the grain's clip.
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
    // The handles reach 4 pixels under the barrel at each end, and the barrel is painted over them
    // to hide the joins. Both list values must be doubles for the loop's list to compile, hence
    // 4.0.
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

// The handle starts at 0.45 h, above the bowl's lower edge at 0.48 h, and goes first so that the
// bowl covers its end.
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
    // The size comes from the width alone, so the picture should be square, or at least no lower
    // than it is wide.
    double half = w / 2 - 8;
    shadow(
        cr, [&](double g) { shapePath(cr, shape, w / 2, h / 2, half + g); }, 0, 6);
    shapePath(cr, shape, w / 2, h / 2, half);
    fillLinear(cr, 0, 0, w, h, hex("#e3e9ee"), hex("#8d9aa6"));
    stroke(cr, 5);
    shapePath(cr, shape, w / 2, h / 2, half * 0.9);
    // The floor shades from dark to light, the reverse of the rim, which makes it look sunken. At
    // 0.9 of the size it leaves a tenth as rim: 20 pixels when half is 200.
    fillLinear(cr, 0, 0, w, h, hex("#a6b3be"), hex("#d3dbe2"));
    stroke(cr, 3, hex("#6d7a86"));
}

void drawGauge(cairo_t* cr, double w, double h, const Params&, Rng&) {
    // A corner radius of half the height makes the ends full half circles; the inner groove does
    // the same with its own height.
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
    // The pattern is built by hand because fillLinear takes only two colours and this one has
    // three: yellow, orange at 60 % of the width, then red.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(pat, 0, 1.0, 0.85, 0.25);
    cairo_pattern_add_color_stop_rgb(pat, 0.6, 1.0, 0.55, 0.1);
    cairo_pattern_add_color_stop_rgb(pat, 1, 0.88, 0.2, 0.12);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so this releases only the one made at creation.
    // Leaving it out would leak a pattern with each picture.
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
    // The racks lie at y 170, 260 and 350, all within the cavity.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 60, 170 + i * 90);
        cairo_line_to(cr, w - 60, 170 + i * 90);
        stroke(cr, 4, hex("#8a8f94"), 0.7);
    }
    // This bar has a fixed place, y 440 to 490, while the feet below hang from the picture's
    // bottom. They clear it only when h is at least 524.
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
    // A missing stage counts as 1, and any number other than 1 or 2 gives the wide open door. With
    // h 320 the top edge is at y 10 when closed, 154 half open and 282 wide open.
    int stage = int(p.num("stage", 1));
    // stage 1 closed; 2 half open (tilted down); 3 wide open (seen from above).
    double open = stage == 1 ? 0 : stage == 2 ? 0.45 : 0.85;
    double top = h * open;
    // The bottom edge stays put as the hinge while the top edge sinks and draws in, by 13.5 a side
    // at stage 2 and 25.5 at stage 3.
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
    // The handle follows the top edge as the door tilts: with h 320 it moves from y 40 when closed
    // to 168 half open.
    double handleY = stage == 1 ? 40 : top + 24;
    roundRect(cr, w / 2 - 90, handleY, 180, 22, 11);
    set(cr, hex("#5a6a78"));
    cairo_fill_preserve(cr);
    stroke(cr, 4);
}

// One closed outline, traced clockwise from the tip. The head takes the upper 48 % of the height,
// and the shaft is 36 % of the width.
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

}  // namespace

// The drawers sit in an unnamed namespace, so code elsewhere reaches them only through these
// entries. A new one needs the full Draw signature, even if it ignores some parameters, and a key
// that no other drawer uses.
void addKitchen(DrawerTable& table) {
    table["dish"] = drawDish;
    table["dishlayer"] = drawDishLayer;
    table["mixture"] = drawMixture;
    table["bottle"] = drawBottle;
    table["stream"] = drawStream;
    table["flourbag"] = drawFlourBag;
    table["shaker"] = drawShaker;
    table["jug"] = drawJug;
    table["machine"] = drawMachine;
    table["board"] = drawBoard;
    table["dough"] = drawDough;
    table["rollingpin"] = drawRollingPin;
    table["tray"] = drawTray;
    table["spoon"] = drawSpoon;
    table["gauge"] = drawGauge;
    table["gaugefill"] = drawGaugeFill;
    table["oven"] = drawOven;
    table["door"] = drawDoor;
    table["arrow"] = drawArrow;
}

}  // namespace gen
