// Where the menu screens put things, in design points; the code and the tests share these.
#pragma once

#include "common/layout.h"

namespace layout {

namespace home {
constexpr eng::Vec2 play{491, 272};
constexpr eng::Vec2 moreGames{420, 122};
constexpr eng::Vec2 rateUs{577, 122};
constexpr eng::Vec2 music{525, 948};
// The logo drops in from above the screen, then bobs between its rest and 10 points higher.
constexpr eng::Vec2 logoStart{315, 1967};
constexpr eng::Vec2 logoRest{315, 863};
constexpr eng::Vec2 logoHigh{315, 873};
constexpr eng::Vec2 character{301, 544};
constexpr eng::Vec2 eyes{310, 544};
}  // namespace home

namespace selection1 {
constexpr eng::Vec2 logo{330, 936};
constexpr eng::Vec2 round{229, 692};
constexpr eng::Vec2 square{420, 308};
}  // namespace selection1

namespace progress {
// The bar slides in from off the left edge, stops short, then snaps to the centre.
constexpr eng::Vec2 barStart{-280, 548};
constexpr eng::Vec2 barWaiting{270, 548};
}  // namespace progress

}  // namespace layout
