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
    // When set, the words are never set smaller than this: a text that needs smaller type fails.
    double minSize = 0;
    // Below 1, words too wide for the box are first drawn narrower, down to this share of their
    // width, before they are set smaller (for a box with neither oval nor circle).
    double narrowest = 1;
};

// Where a caption came to stand in its picture, in the picture's pixels (its 1x size): for the
// generator's layout report, which the tests read.
struct PlacedWords {
    std::string language, words;
    double boxX0, boxY0, boxX1, boxY1;  // the box it was given
    double inkX0, inkY0, inkX1, inkY1;  // its ink, outline included
    double size;                        // the type size it was set in
    int lines;
    double lineHeight;    // the ink height of its lowest line: a capital's height in capitals
    double letterHeight;  // the height of the language's measuring letter at that size (letterHeight())
    double narrow;        // the share of their width the letters were drawn at (1: as the font has them)
};
// How tall a text of `size` reads, in the same units: the height of one letter that stands for the
// script's body, measured on its ink. Capitals, where the script has them (Latin, Cyrillic): the
// labels that must read at a glance are set in capitals, and a capital's height is what the eye
// reads them by, while accents and the dot of an İ add ink but no legibility (so the ink of the
// word itself would flatter ÓÉÜ). Arabic, without capitals: the alef, its tallest plain letter,
// the height its words' outline is read by (the dots and the shadda again left out). Devanagari:
// a letter from its headline to its baseline, the body every syllable hangs in. Chinese, Japanese
// and Korean: a full square character, the box each one fills.
double letterHeight(const std::string& language, double size);
// The type size at which letterHeight() is `height`.
double sizeForLetterHeight(const std::string& language, double height);

// The ink of the words of `key` in the language of `p`, set on one line at `size`, outline
// included (zero when the key or the language is missing).
struct Extent {
    double width = 0, height = 0;
};
Extent measure(const Params& p, const std::string& key, double size);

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
