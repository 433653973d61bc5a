// Lettering through Pango: fonts come from a fontconfig set of the generator's own that holds only
// the Noto files it names, with fixed rendering options, so the pictures do not change with the
// machine's other fonts or its font settings.
#include "tools/gen/text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "built_in_assets.h"
#include "engine/assets/words.h"

namespace gen {
namespace {

// The families a language is set in, first choice first; the rest fill in what it lacks (the Latin
// digits and marks in an Arabic or Devanagari text).
const char* familiesFor(const std::string& language) {
    if (language == "ar") return "Noto Sans Arabic, Noto Sans";
    if (language == "hi") return "Noto Sans Devanagari, Noto Sans";
    if (language == "zh-Hans") return "Noto Sans CJK SC, Noto Sans";
    if (language == "zh-Hant") return "Noto Sans CJK TC, Noto Sans";
    if (language == "ja") return "Noto Sans CJK JP, Noto Sans";
    if (language == "ko") return "Noto Sans CJK KR, Noto Sans";
    return "Noto Sans";
}

// The font files the words are set in, found once through the machine's fontconfig and then used
// on their own. Null (after saying which family is missing) when one cannot be found.
FcConfig* makeFontSet() {
    return [] {
        FcConfig* own = FcConfigCreate();
        for (const char* family : {"Noto Sans", "Noto Sans Arabic", "Noto Sans Devanagari", "Noto Sans CJK SC"}) {
            FcPattern* want = FcPatternCreate();
            FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
            FcPatternAddInteger(want, FC_WEIGHT, FC_WEIGHT_BOLD);
            FcConfigSubstitute(nullptr, want, FcMatchPattern);
            FcDefaultSubstitute(want);
            FcResult result;
            FcPattern* found = FcFontMatch(nullptr, want, &result);
            FcChar8 *file = nullptr, *name = nullptr;
            bool ok = found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
                      FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch &&
                      std::string(reinterpret_cast<char*>(name)) == family && FcConfigAppFontAddFile(own, file);
            if (!ok)
                std::fprintf(stderr, "gen_assets: no font \"%s\" (Debian: fonts-noto-core, fonts-noto-cjk)\n", family);
            if (found) FcPatternDestroy(found);
            FcPatternDestroy(want);
            if (!ok) {
                FcConfigDestroy(own);
                return static_cast<FcConfig*>(nullptr);
            }
        }
        return own;
    }();
}

std::mutex fontSetMutex;
FcConfig* sharedFontSet = nullptr;
bool fontSetMade = false;

FcConfig* fontSet() {
    std::lock_guard<std::mutex> lock(fontSetMutex);
    if (!fontSetMade) sharedFontSet = makeFontSet(), fontSetMade = true;
    return sharedFontSet;
}

// Pango's font maps are not to be shared between threads: each worker has its own.
struct ThreadFonts {
    PangoFontMap* map = nullptr;
    ~ThreadFonts() { release(); }
    void release() {
        if (map) g_object_unref(map);
        map = nullptr;
    }
};
thread_local ThreadFonts threadFonts;
thread_local int failures = 0;
thread_local std::vector<PlacedWords> placed;

PangoFontMap* fontMap() {
    if (!threadFonts.map) {
        FcConfig* config = fontSet();
        if (!config) return nullptr;
        threadFonts.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(threadFonts.map), config);
    }
    return threadFonts.map;
}

struct Layout {
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    // With `cr`, laid out for its transformation, as it will be drawn.
    Layout(const std::string& language, const std::string& words, cairo_t* cr = nullptr) {
        context = pango_font_map_create_context(fontMap());
        if (cr) pango_cairo_update_context(cr, context);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_language_from_string(language.c_str()));
        layout = pango_layout_new(context);
        pango_layout_set_text(layout, words.c_str(), -1);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);  // never inside a word
        family = pango_font_description_from_string(familiesFor(language));
        pango_font_description_set_weight(family, PANGO_WEIGHT_BOLD);
    }
    ~Layout() {
        pango_font_description_free(family);
        g_object_unref(layout);
        g_object_unref(context);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    void setSize(double px) {
        pango_font_description_set_absolute_size(family, px * PANGO_SCALE);
        pango_layout_set_font_description(layout, family);
    }
    void setWidth(double px) { pango_layout_set_width(layout, px < 0 ? -1 : int(px * PANGO_SCALE)); }
    int lines() { return pango_layout_get_line_count(layout); }
    PangoRectangle ink() {
        PangoRectangle r;
        pango_layout_get_extents(layout, &r, nullptr);
        return r;
    }
    double naturalWidth() {
        setWidth(-1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return double(logical.width) / PANGO_SCALE;
    }

    PangoFontDescription* family = nullptr;
};

double outlineWidth(double size) {
    return std::max(2.0, size / 8);
}

bool insideOval(const TextBox& box, double x, double y) {
    double dx = (x - box.ovalCx) / box.ovalRx, dy = (y - box.ovalCy) / box.ovalRy;
    return dx * dx + dy * dy <= 1;
}

bool fitsBox(Layout& l, double size, const TextBox& box) {
    PangoRectangle r = l.ink();
    double pad = outlineWidth(size);
    double w = double(r.width) / PANGO_SCALE + pad, h = double(r.height) / PANGO_SCALE + pad;
    if (w > box.width || h > box.height) return false;
    // The nearest point of the ink's rectangle to the clear circle's centre stays outside it.
    const double x0 = box.cx - w / 2, x1 = box.cx + w / 2, y0 = box.cy - h / 2, y1 = box.cy + h / 2;
    if (box.clearR > 0 && std::hypot(std::clamp(box.clearCx, x0, x1) - box.clearCx,
                                     std::clamp(box.clearCy, y0, y1) - box.clearCy) < box.clearR)
        return false;
    if (box.ovalRx <= 0) return true;
    for (double x : {x0, x1})
        for (double y : {y0, y1})
            if (!insideOval(box, x, y)) return false;
    return true;
}

// Sets the layout to the narrowest width that keeps the words on two lines, so that both lines
// come out about as long. False when they do not break into two (one word, or too many).
// Whether the second line starts after a space, a hyphen or a CJK comma or stop: Pango may break between
// any two Chinese, Japanese or Korean characters, which would cut a word ("いい / え") in two.
bool breaksBetweenWords(Layout& l) {
    PangoLayoutLine* second = pango_layout_get_line_readonly(l.layout, 1);
    const char* text = pango_layout_get_text(l.layout);
    if (!second || second->start_index <= 0) return false;
    const std::string before(text, size_t(second->start_index));
    for (const char* mark : {" ", "-", "，", "、", "。", "！", "？", "：", "；"})
        if (before.size() >= std::strlen(mark) &&
            before.compare(before.size() - std::strlen(mark), std::string::npos, mark) == 0)
            return true;
    return false;
}

bool balanceOnTwoLines(Layout& l) {
    double natural = l.naturalWidth();
    for (int step = 0; step <= 24; ++step) {
        l.setWidth(natural * (0.5 + step / 48.0) + 1);
        if (l.lines() < 2) return false;
        if (l.lines() == 2 && breaksBetweenWords(l)) return true;
    }
    return false;
}

// How the words came out: the type size and the number of lines.
struct Fitted {
    double size = 0;
    int lines = 0;
    bool fits = false;
};

// One line at `size` where it fits in (nearly) that size; else two balanced lines or one smaller
// line, whichever lets the type be larger. The smallest size allowed is 6 px.
Fitted fit(Layout& l, const TextBox& box, double size) {
    const double smallest = std::max(6.0, box.minSize);
    double one = 0;
    for (double s = size; s >= smallest; s -= 1) {
        l.setSize(s);
        l.setWidth(-1);
        if (fitsBox(l, s, box)) {
            one = s;
            break;
        }
    }
    if (one >= size * 0.8) return {one, 1, true};
    double two = 0;
    for (double s = size; s > std::max(one, smallest - 1); s -= 1) {
        l.setSize(s);
        if (balanceOnTwoLines(l) && fitsBox(l, s, box)) {
            two = s;
            break;
        }
    }
    if (two > one) {
        l.setSize(two);
        balanceOnTwoLines(l);
        return {two, 2, true};
    }
    l.setSize(one > 0 ? one : smallest);
    l.setWidth(-1);
    return {one, 1, one > 0};
}

const std::string* wordsOf(const std::string& key, const std::string& language) {
    const std::string* words = built_in::words().find(key, language);
    if (!words)
        std::fprintf(stderr, "gen_assets: no %s words for \"%s\" in the words table\n", language.c_str(), key.c_str());
    return words;
}

}  // namespace

namespace {

// The picture's pixels of a point the words are drawn at (the report is taken of 1x pictures).
void toPicture(cairo_t* cr, double& x, double& y) {
    cairo_user_to_device(cr, &x, &y);
}

void record(cairo_t* cr, const std::string& language, const std::string& words, const TextBox& box, Layout& l,
            const Fitted& f, double x, double y, double narrow) {
    PangoRectangle ink = l.ink();
    const double pad = outlineWidth(f.size) / 2;
    PlacedWords w{language, words, 0, 0, 0, 0, 1e9, 1e9, -1e9, -1e9, f.size, f.lines, 1e9, 0, narrow};
    double bx[2] = {box.cx - box.width / 2, box.cx + box.width / 2},
           by[2] = {box.cy - box.height / 2, box.cy + box.height / 2};
    toPicture(cr, bx[0], by[0]);
    toPicture(cr, bx[1], by[1]);
    w.boxX0 = std::min(bx[0], bx[1]), w.boxX1 = std::max(bx[0], bx[1]);
    w.boxY0 = std::min(by[0], by[1]), w.boxY1 = std::max(by[0], by[1]);
    for (double cx : {double(ink.x) / PANGO_SCALE - pad, double(ink.x + ink.width) / PANGO_SCALE + pad})
        for (double cy : {double(ink.y) / PANGO_SCALE - pad, double(ink.y + ink.height) / PANGO_SCALE + pad}) {
            double px = x + cx, py = y + cy;
            toPicture(cr, px, py);
            w.inkX0 = std::min(w.inkX0, px), w.inkX1 = std::max(w.inkX1, px);
            w.inkY0 = std::min(w.inkY0, py), w.inkY1 = std::max(w.inkY1, py);
        }
    // The lines' own ink, in the picture's pixels as the drawing is scaled.
    double unitX = 0, unitY = 1;
    cairo_user_to_device_distance(cr, &unitX, &unitY);
    const double k = std::hypot(unitX, unitY);
    PangoLayoutIter* it = pango_layout_get_iter(l.layout);
    do {
        PangoRectangle lineInk;
        pango_layout_iter_get_line_extents(it, &lineInk, nullptr);
        if (lineInk.height > 0) w.lineHeight = std::min(w.lineHeight, k * lineInk.height / PANGO_SCALE);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    w.letterHeight = k * letterHeight(language, f.size);
    placed.push_back(w);
}

// Lays out, fits and draws words in a language's fonts; counts a failure when they cannot fit.
void draw(cairo_t* cr, const std::string& language, const std::string& words, const TextBox& box, double size, RGB fill,
          RGB outline, Align align) {
    if (!fontMap()) {
        ++failures;
        return;
    }
    Layout l(language, words, cr);
    // Narrower letters before smaller ones, where the box allows it: the words are set in a box as
    // much wider as they are then drawn narrower, about its centre.
    TextBox wide = box;
    double narrow = 1;
    Fitted f = fit(l, box, size);
    for (int step = 1; !f.fits && 1 - step * 0.01 >= box.narrowest - 1e-9; ++step) {
        narrow = 1 - step * 0.01;
        wide.width = box.width / narrow;
        f = fit(l, wide, size);
    }
    if (!f.fits) {
        std::fprintf(stderr, "gen_assets: \"%s\" (%s) does not fit %gx%g even at %g px%s\n", words.c_str(),
                     language.c_str(), box.width, box.height, std::max(6.0, box.minSize),
                     box.minSize > 0 ? " (its smallest readable size here: a shorter word is needed)" : "");
        ++failures;
        return;
    }
    PangoRectangle ink = l.ink(), logical;
    pango_layout_get_extents(l.layout, nullptr, &logical);
    // Centred by what is drawn, or by the line's own height: a row of words then shares its baseline.
    const PangoRectangle& v = align == Align::Baseline ? logical : ink;
    const double x = box.cx - (ink.x + ink.width / 2.0) / PANGO_SCALE,
                 y = box.cy - (v.y + v.height / 2.0) / PANGO_SCALE;
    cairo_save(cr);
    cairo_translate(cr, box.cx, 0);
    cairo_scale(cr, narrow, 1);
    cairo_translate(cr, -box.cx, 0);
    record(cr, language, words, wide, l, f, x, y, narrow);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, l.layout);
    set(cr, outline);
    cairo_set_line_width(cr, outlineWidth(f.size));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

void caption(cairo_t* cr, const Params& p, const std::string& key, const TextBox& box, double size, RGB fill,
             RGB outline, Align align) {
    std::string language = p.get(kLanguageParam, "en");
    const std::string* words = wordsOf(key, language);
    if (!words) {
        ++failures;
        return;
    }
    draw(cr, language, *words, box, size, fill, outline, align);
}

void letters(cairo_t* cr, const std::string& text, const TextBox& box, double size, RGB fill, RGB outline) {
    draw(cr, "en", text, box, size, fill, outline, Align::Ink);
}

namespace {

// The letter letterHeight() measures (text.h says why these).
const char* measuringLetter(const std::string& language) {
    if (language == "ar") return "\u0627";                                  // alef
    if (language == "hi") return "\u092E";                                  // ma
    if (language == "ko") return "\uD55C";                                  // han
    if (language == "ja" || language.rfind("zh", 0) == 0) return "\u56FD";  // guo, koku
    return "H";
}

}  // namespace

double letterHeight(const std::string& language, double size) {
    if (!fontMap() || size <= 0) return 0;
    Layout l(language, measuringLetter(language));
    l.setSize(size);
    return double(l.ink().height) / PANGO_SCALE;
}

double sizeForLetterHeight(const std::string& language, double height) {
    const double atHundred = letterHeight(language, 100);
    return atHundred > 0 ? height * 100 / atHundred : height;
}

Extent measure(const Params& p, const std::string& key, double size) {
    const std::string language = p.get(kLanguageParam, "en");
    const std::string* words = built_in::words().find(key, language);
    if (!words || !fontMap()) return {};
    Layout l(language, *words);
    l.setSize(size);
    l.setWidth(-1);
    PangoRectangle r = l.ink();
    const double pad = outlineWidth(size);
    return {double(r.width) / PANGO_SCALE + pad, double(r.height) / PANGO_SCALE + pad};
}

std::vector<PlacedWords> takePlacedWords() {
    std::vector<PlacedWords> out;
    out.swap(placed);
    return out;
}

int takeCaptionFailures() {
    int n = failures;
    failures = 0;
    return n;
}

void releaseFonts() {
    threadFonts.release();
}

void releaseFontSet() {
    std::lock_guard<std::mutex> lock(fontSetMutex);
    if (sharedFontSet) FcConfigDestroy(sharedFontSet);
    sharedFontSet = nullptr;
    fontSetMade = false;
}

}  // namespace gen
