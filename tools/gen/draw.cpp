// The drawing kit's shapes and fills (lettering is in text.cpp).
#include "tools/gen/draw.h"

#include <algorithm>
#include <cmath>

namespace gen {

RGB hex(const std::string& s) {
    unsigned v = 0xffffff;
    // Only the seven-character form with a leading # is parsed; other lengths or a missing # give
    // white. For example, #ff8a4c becomes 255, 138, 76, each then divided by 255.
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
void set(cairo_t* cr, RGB c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Half the shorter side is the largest radius that fits: a 144 x 40 box asked for 30 gets 20,
    // which makes its short ends semicircles.
    r = std::min(r, std::min(w, h) / 2);
    // Starts a separate outline, so no line joins it to the current point and several shapes can
    // share one path.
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
    // The path keeps its stretched shape, but the scale is undone before the caller strokes it, so
    // the outline has an even width.
    cairo_restore(cr);
}

void shadow(cairo_t* cr, const std::function<void(double grow)>& path, double dx, double dy, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    // Grows by 6, 4, 2, then 0, so the layers overlap most in the middle and the edge fades. At
    // alpha 0.25 each layer has 0.0625, and four together cover about 0.23.
    for (int i = 3; i >= 0; --i) {
        path(i * 2.0);
        cairo_set_source_rgba(cr, 0.25, 0.1, 0.05, alpha / 4);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void shapePath(cairo_t* cr, const std::string& shape, double cx, double cy, double half) {
    if (shape == "square")
        roundRect(cr, cx - half, cy - half, 2 * half, 2 * half, half * 0.16);
    else
        ellipse(cr, cx, cy, half, half);
}

void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, RGB a, RGB b, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, alpha);
    cairo_set_source(cr, p);
    // The path stays current so a stroke can follow; a caller that doesn't stroke must clear it
    // before adding the next shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, RGB inner, RGB outer, double alpha) {
    // The inner colour starts up and to the left of the centre, like a highlight: for r = 100, a
    // circle of radius 5 at (-30, -30) from it.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.05, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void stroke(cairo_t* cr, double width, RGB c, double alpha) {
    set(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // This uses up the path, so drawing the same outline again means building it again.
    cairo_stroke(cr);
}

void star(cairo_t* cr, double cx, double cy, double r1, double r2, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top and alternates outer and inner radius: five points give ten corners,
        // 36 degrees apart.
        double a = -M_PI / 2 + i * M_PI / points, r = i % 2 ? r2 : r1;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace gen
