/*
 * Keeps one global integer behind C-linkage accessors; the setter stores values unchecked.
 */
#include "common/music_flag.h"

#define PIZZA_EXPORT __attribute__((visibility("default")))

int musicState = 1;

extern "C" {
PIZZA_EXPORT int getMusicState() {
    return musicState;
}
PIZZA_EXPORT void setMusicState(int value) {
    musicState = value;
}
}
