// Buttons and signs: push buttons with their pressed look, round icon buttons, banners, the
// logo and the chef of the main menu.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/gen/draw.h"
#include "tools/gen/pictures.h"
#include "tools/gen/text.h"

namespace gen {
namespace {

double luminance(RGB c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The colour darkened just enough that white labels and icons on it, where its gradient is at
// its lightest (`lift` towards white), pass the 3:1 that large text needs, with room for the
// palette's rounding.
RGB underWhite(RGB c, double lift) {
    // Green and blue give way faster than red: an orange deepens towards a warm red-orange
    // rather than to brown, and stays as bright a colour as a child expects.
    // A grey stays grey.
    const bool grey = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.1;
    for (int i = 0; i < 80 && 1.05 / (luminance(lighter(c, lift)) + 0.05) < 3.1; ++i)
        c = {c.r * (grey ? 0.97 : 0.995), c.g * 0.97, c.b * 0.97};
    return c;
}

void icon(cairo_t* cr, const std::string& kind, double cx, double cy, double s);

void drawButton(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = underWhite(hex(p.get("color")), 0.2);
    // A button whose picture ends at the screen's edge keeps its drawing that far inside it.
    w -= p.num("margin_right", 0);
    bool pressed = p.num("pressed", 0) != 0;
    // A button with a sign above its word keeps its whole face when pressed and sinks onto its
    // shadow, and has squarer corners, so that the word's ends at the bottom stay on the face.
    const bool signed_ = p.num("letters", 0) > 0;
    double inset = pressed && !signed_ ? 6 : 4, drop = pressed ? 2 : 8;
    const double faceHeight = h - 2 * inset - (signed_ ? 8 : drop), radius = signed_ ? 16 : h * 0.3;
    auto path = [&](double g) {
        roundRect(cr, inset - g, inset - g, w - 2 * inset + 2 * g, faceHeight + 2 * g, radius);
    };
    cairo_save(cr);
    cairo_translate(cr, 0, signed_ ? 8 : drop);
    path(0);
    set(cr, darker(c, 0.35));
    cairo_fill(cr);
    cairo_restore(cr);
    if (pressed) cairo_translate(cr, 0, signed_ ? 6 : drop - 2);
    path(0);
    fillLinear(cr, 0, 0, 0, h, lighter(c, 0.25), pressed ? darker(c, 0.15) : c);
    stroke(cr, 3.5);
    // The shine stays above the label.
    roundRect(cr, inset + 10, inset + 4, w - 2 * inset - 20, (h - drop) * 0.16, h * 0.08);
    set(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    const double cy = (h - drop) / 2 + 2;
    if (signed_) {
        // A sign a parent knows above one word whose letters stand `letters` pixels tall (the
        // measure of letterHeight()): the word is drawn up to a fifth narrower where it must be,
        // never smaller, and a word too long for the face even so fails the build. The sign
        // takes what the word leaves of the face's height.
        // A word short enough has the sign beside it instead, larger, both on the face's middle.
        const double size = sizeForLetterHeight(p.get(kLanguageParam, "en"), p.num("letters", 0));
        const double top = inset + 2, bottom = inset + faceHeight - 3, room = w - 2 * inset - 6;
        const Extent word = measure(p, p.get("text"), size);
        // (The controller is wider than its grid, by its outline's 140 to 100.)
        const double besideSide = std::min(36.0, faceHeight - 20), gap = 5;
        const double besideWidth = besideSide * (p.get("icon") == "gamepad" ? 1.4 : 1.04);
        TextBox box{w / 2, bottom - word.height / 2, room, word.height + 1};
        if (word.width + gap + besideWidth <= room && word.height <= faceHeight - 8) {
            const double left = (w - word.width - gap - besideWidth) / 2, middle = inset + faceHeight / 2;
            icon(cr, p.get("icon"), left + besideWidth / 2, middle, besideSide);
            box = {left + besideWidth + gap + word.width / 2, middle, word.width + 1, word.height + 1};
        } else {
            const double side = std::clamp(bottom - top - word.height - 1, 16.0, 34.0);
            icon(cr, p.get("icon"), w / 2, top + side / 2, side);
        }
        box.minSize = size;
        box.narrowest = 0.75;
        caption(cr, p, p.get("text"), box, size);
        return;
    }
    if (!p.get("icon").empty()) {
        // An icon a child who cannot read understands, at the left, and the word beside it.
        const double side = h - drop - 30;
        icon(cr, p.get("icon"), inset + 8 + side / 2, cy, side);
        const double left = inset + 10 + side;
        caption(cr, p, p.get("text"), {(left + w - 12) / 2, cy, w - 12 - left, h - drop - 16}, p.num("size", h * 0.42));
        return;
    }
    // A small button's words may take more of its face (`pad`: the room left around them).
    const double pad = p.num("pad", 24);
    caption(cr, p, p.get("text"), {w / 2, cy - (24 - pad) / 8, w - pad, h - drop - 16 - (24 - pad) / 4},
            p.num("size", h * 0.42));
}

// Icons are drawn on a 100 x 100 grid around the origin: white shapes with ink outlines.
void speaker(cairo_t* cr) {
    cairo_move_to(cr, -36, -14);
    cairo_line_to(cr, -18, -14);
    cairo_line_to(cr, 4, -34);
    cairo_line_to(cr, 4, 34);
    cairo_line_to(cr, -18, 14);
    cairo_line_to(cr, -36, 14);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    stroke(cr, 4);
}

void iconSoundOn(cairo_t* cr) {
    speaker(cr);
    for (int i = 1; i <= 2; ++i) {
        cairo_arc(cr, 6, 0, 14 + i * 12, -0.9, 0.9);
        stroke(cr, 12, kInk);
        cairo_arc(cr, 6, 0, 14 + i * 12, -0.9, 0.9);
        stroke(cr, 7, {1, 1, 1});
    }
}

void iconSoundOff(cairo_t* cr) {
    speaker(cr);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, 16, -18);
        cairo_line_to(cr, 44, 18);
        cairo_move_to(cr, 44, -18);
        cairo_line_to(cr, 16, 18);
        stroke(cr, pass ? 7 : 12, pass ? RGB{1, 1, 1} : kInk);
    }
}

void iconNext(cairo_t* cr) {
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
}

void iconHome(cairo_t* cr) {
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
}

void iconReplay(cairo_t* cr) {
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
}

void iconPower(cairo_t* cr) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_arc(cr, 0, 4, 30, -M_PI * 0.3, M_PI * 1.3);
        stroke(cr, pass ? 9 : 16, pass ? RGB{1, 1, 1} : kInk);
        cairo_move_to(cr, 0, -34);
        cairo_line_to(cr, 0, 0);
        stroke(cr, pass ? 9 : 16, pass ? RGB{1, 1, 1} : kInk);
    }
}

// Out of the door: an open doorway with an arrow leaving it to the right.
void iconLeave(cairo_t* cr) {
    roundRect(cr, -40, -42, 46, 84, 6);
    set(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    stroke(cr, 5);
    roundRect(cr, -30, -32, 26, 64, 3);
    set(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, -14, -8);
    cairo_line_to(cr, 14, -8);
    cairo_line_to(cr, 14, -26);
    cairo_line_to(cr, 44, 0);
    cairo_line_to(cr, 14, 26);
    cairo_line_to(cr, 14, 8);
    cairo_line_to(cr, -14, 8);
    cairo_close_path(cr);
    set(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    stroke(cr, 5);
}

// Play on: the triangle every player of videos and games knows.
void iconPlay(cairo_t* cr) {
    cairo_move_to(cr, -26, -38);
    cairo_line_to(cr, 38, 0);
    cairo_line_to(cr, -26, 38);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_fill_preserve(cr);
    stroke(cr, 6);
}

// A rating: the five-pointed star of every store's reviews, in gold.
void iconStar(cairo_t* cr) {
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 21 : 50;
        (i ? cairo_line_to : cairo_move_to)(cr, r * std::cos(a), r * std::sin(a) + 4);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, hex("#ffd84a"));
    cairo_fill_preserve(cr);
    stroke(cr, 8);
}

// Games: a game controller, its cross of arrows at the left and two buttons at the right; wider
// than the grid is high, as controllers are.
void iconGamepad(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    roundRect(cr, -66, -36, 132, 72, 34);
    cairo_fill_preserve(cr);
    stroke(cr, 8);
    set(cr, kInk);
    cairo_rectangle(cr, -47, -6, 34, 12);
    cairo_rectangle(cr, -36, -17, 12, 34);
    cairo_fill(cr);
    for (auto [x, y] : {std::pair{26.0, 8.0}, std::pair{42.0, -8.0}}) {
        ellipse(cr, x, y, 8, 8);
        cairo_fill(cr);
    }
}

void icon(cairo_t* cr, const std::string& kind, double cx, double cy, double s) {
    static const std::map<std::string, void (*)(cairo_t*)> icons = {
        {"soundon", iconSoundOn}, {"soundoff", iconSoundOff}, {"next", iconNext},   {"home", iconHome},
        {"replay", iconReplay},   {"power", iconPower},       {"leave", iconLeave}, {"play", iconPlay},
        {"star", iconStar},       {"gamepad", iconGamepad},
    };
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100, s / 100);
    set(cr, {1, 1, 1});
    if (auto it = icons.find(kind); it != icons.end()) it->second(cr);
    cairo_restore(cr);
}

void drawIconButton(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    RGB c = underWhite(hex(p.get("color")), 0.2);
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
    // A caption, not a control: a flat ribbon whose folded tails show behind its ends, with no
    // raised edge, no shine and no shadow below, so no one takes it for a button.
    RGB c = underWhite(hex(p.get("color")), 0.1);
    const double top = 8, bottom = h - 18, tail = 22, drop = 10;
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        if (side > 0) cairo_translate(cr, w, 0), cairo_scale(cr, -1, 1);
        cairo_move_to(cr, 2, top + drop);
        cairo_line_to(cr, tail + 14, top + drop);
        cairo_line_to(cr, tail + 14, bottom + drop);
        cairo_line_to(cr, 2, bottom + drop);
        cairo_line_to(cr, 12, (top + bottom) / 2 + drop);
        cairo_close_path(cr);
        set(cr, darker(c, 0.25));
        cairo_fill_preserve(cr);
        stroke(cr, 3);
        // the fold, in shadow
        cairo_move_to(cr, tail, bottom);
        cairo_line_to(cr, tail + 14, bottom + drop);
        cairo_line_to(cr, tail + 14, bottom);
        cairo_close_path(cr);
        set(cr, darker(c, 0.5));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_rectangle(cr, tail - 8, top, w - 2 * tail + 16, bottom - top);
    fillLinear(cr, 0, top, 0, bottom, lighter(c, 0.1), c);
    stroke(cr, 3);
    for (double y : {top + 5, bottom - 5}) {
        cairo_move_to(cr, tail - 2, y);
        cairo_line_to(cr, w - tail + 2, y);
        stroke(cr, 1.5, {1, 1, 1}, 0.45);
    }
    caption(cr, p, p.get("text"), {w / 2, (h - 10) / 2, w - 2 * tail, bottom - top - 8}, p.num("size", h * 0.45));
}

void drawLogo(cairo_t* cr, double w, double h, const Params& p, Rng&) {
    // A badge behind two lines of big letters. The music toggle stands over the badge's top
    // right (at (440, 25) to (440, 35) of this picture as the logo bobs): the badge leaves a
    // round bay for it, so the toggle sits clear of the outline.
    const double bayX = 440, bayY = 30, bayR = 60;
    cairo_push_group(cr);
    ellipse(cr, w / 2, h / 2, w / 2 - 8, h / 2 - 8);
    fillRadial(cr, w / 2, h / 2, w / 2, hex("#fff2b8"), hex("#ffb347"));
    stroke(cr, 6);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, bayX, bayY, bayR + 3, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_save(cr);
    ellipse(cr, w / 2, h / 2, w / 2 - 8, h / 2 - 8);
    cairo_clip(cr);
    cairo_arc(cr, bayX, bayY, bayR, 0, 2 * M_PI);
    stroke(cr, 6);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Both lines stay inside the badge's outline with room to spare, the top one left of the
    // toggle's bay: a longer title is set smaller rather than run onto the edge.
    const double rx = w / 2 - 20, ry = h / 2 - 16;
    caption(cr, p, p.get("text1"), {w / 2, h * 0.36, w * 0.76, h * 0.42, w / 2, h / 2, rx, ry, bayX, bayY, bayR + 12},
            78, hex("#e0493a"), kInk);
    caption(cr, p, p.get("text2"), {w / 2, h * 0.70, w * 0.66, h * 0.3, w / 2, h / 2, rx, ry}, 56, hex("#ffd64f"),
            kInk);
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

}  // namespace

void addButtons(DrawerTable& table) {
    table["button"] = drawButton;
    table["iconbutton"] = drawIconButton;
    table["banner"] = drawBanner;
    table["logo"] = drawLogo;
    table["chef"] = drawChef;
    table["eyes"] = drawEyes;
    table["tick"] = drawTick;
}

}  // namespace gen
