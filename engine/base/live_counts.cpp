#include "engine/base/live_counts.h"

namespace eng {

LiveCounts& liveCounts() {
    // Never destroyed: objects held by other statics are counted out after any destruction order.
    static auto* counts = new LiveCounts;
    return *counts;
}

FrameThreadDecodes& frameThreadDecodes() {
    static auto* counts = new FrameThreadDecodes;
    return *counts;
}

}  // namespace eng
