/*
 * Parses the words text on the first call and hands out that table afterwards.
 */
#include "built_in_assets.h"

namespace built_in {

const eng::WordTable& words() {
    static const eng::WordTable table = [] {
        eng::WordTable t;
        std::string error;
        if (!eng::parseWords(wordsText(), t, error)) t = {};
        return t;
    }();
    return table;
}

}  // namespace built_in
