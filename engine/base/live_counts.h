// Counts of the engine's live objects: scene-graph nodes, actions, textures and the pixel
// surfaces behind them. Kept on every construction and destruction (a few increments), so that a
// test can tell that replacing scenes again and again leaves nothing behind.
#pragma once

#include <string>

namespace eng {

struct LiveCounts {
    long nodes = 0, actions = 0, textures = 0, surfaces = 0;
    bool operator==(const LiveCounts&) const = default;
};

LiveCounts& liveCounts();

// Decoding done on the game's thread, which the frame under way waits for: a picture decoded when
// its pixels were first wanted because nothing had decoded it ahead, a sound decoded when first
// played. Counted from the start of the process (a picture again each time its pixels are made
// anew); the last of each is named, so a count that grows says what to decode ahead.
struct FrameThreadDecodes {
    long pictures = 0, sounds = 0;
    std::string lastPicture, lastSound;
};

FrameThreadDecodes& frameThreadDecodes();

}  // namespace eng
