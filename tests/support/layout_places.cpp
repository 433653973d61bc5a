// Prints places of the layout tables for the shell scripts among the tests, which cannot read
// C++: `layout_places home.rateUs` prints "577 122" (design points). `screen.size` gives the
// design space's width and height, to turn a place into a window's pixels.
#include <cstdio>
#include <cstring>

#include "scenes/scene_layout.h"

namespace {
struct Place {
    const char* name;
    float x, y;
};
const Place kPlaces[] = {
    {"screen.size", layout::screen::size.width, layout::screen::size.height},
    {"home.play", layout::home::play.x, layout::home::play.y},
    {"home.rateUs", layout::home::rateUs.x, layout::home::rateUs.y},
    {"home.moreGames", layout::home::moreGames.x, layout::home::moreGames.y},
    {"home.music", layout::home::music.x, layout::home::music.y},
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: layout_places NAME\n");
        return 2;
    }
    for (const Place& p : kPlaces) {
        if (std::strcmp(argv[1], p.name) == 0) {
            std::printf("%g %g\n", double(p.x), double(p.y));
            return 0;
        }
    }
    std::fprintf(stderr, "layout_places: no place named %s\n", argv[1]);
    return 2;
}
