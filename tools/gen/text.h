// Lettering in the picture's language: the words of a key of assets/words.tsv, shaped by HarfBuzz
// through Pango on Debian's Noto fonts (Arabic joined and right to left, Devanagari conjuncts,
// Chinese, Japanese and Korean from the one CJK family), fitted into a box of the picture: the
// given size on one line where it fits, else two lines, else smaller type; never cut off.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/gen/draw.h"

namespace gen {

// The language a picture is drawn in, set by the picture writer in its parameters.
inline const char* const kLanguageParam = "lang";

struct TextBox {
    double cx, cy;         // centre of the words' ink
    double width, height;  // the room they may take, outline included
    // When rx is set, the words' ink (outline included) also stays inside this ellipse: a badge's
    // inner edge.
    double ovalCx = 0, ovalCy = 0, ovalRx = 0, ovalRy = 0;
    // When r is set, the ink keeps out of this circle (a bay cut into a badge).
    double clearCx = 0, clearCy = 0, clearR = 0;
};

// Where a caption came to stand in its picture, in the picture's pixels (its 1x size): for the
// generator's layout report, which the tests read.
struct PlacedWords {
    std::string language, words;
    double boxX0, boxY0, boxX1, boxY1;  // the box it was given
    double inkX0, inkY0, inkX1, inkY1;  // its ink, outline included
    double size;                        // the type size it was set in
    int lines;
    double lineHeight;  // the ink height of its lowest line: a capital's height in capitals
};
// The captions drawn on this thread since the last call.
std::vector<PlacedWords> takePlacedWords();

// How the words sit in the box's height: their ink centred, or their line (so that words side by
// side share one baseline, whatever their letters reach up or down to).
enum class Align { Ink, Baseline };

// Draws the words of `key` in the language of `p` into the box, in bold with a dark outline so
// they read on any colour. Counts a failure (and says why) when the key or the language is not in
// the table or the words cannot fit.
void caption(cairo_t* cr, const Params& p, const std::string& key, const TextBox& box, double size,
             RGB fill = {1, 1, 1}, RGB outline = kInk, Align align = Align::Ink);
// The same lettering for what reads alike in every language (numerals), as it is given.
void letters(cairo_t* cr, const std::string& text, const TextBox& box, double size, RGB fill = {1, 1, 1},
             RGB outline = kInk);

// How many captions on this thread failed since the last call; the picture writer asks after each
// picture, so that a missing word or a text that cannot fit fails the build.
int takeCaptionFailures();

// Frees this thread's fonts; the generator calls it on each worker before it ends.
void releaseFonts();
// Frees the font set the threads shared, once they have all ended.
void releaseFontSet();

}  // namespace gen
