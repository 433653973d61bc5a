// Counts of the engine's live objects: scene-graph nodes, actions, textures and the pixel
// surfaces behind them. Kept on every construction and destruction (a few increments), so that a
// test can tell that replacing scenes again and again leaves nothing behind.
#pragma once

namespace eng {

struct LiveCounts {
    long nodes = 0, actions = 0, textures = 0, surfaces = 0;
    bool operator==(const LiveCounts&) const = default;
};

LiveCounts& liveCounts();

}  // namespace eng
