// Places every screen shares, in design points (640 x 1096, origin bottom-left, y up). The
// screens' own places are in scenes/scene_layout.h and stages/stage_layout.h; the code and the
// tests read them from there, so a test taps "the Yes button", not a pair of numbers.
#pragma once

#include "engine/base/geometry.h"

namespace layout {

namespace screen {
constexpr eng::Size size{640, 1096};
// Where every full-screen picture (backgrounds, boards, pizza layers) is centred.
constexpr eng::Vec2 centre{320, 548};
}  // namespace screen

// The Back key's exit confirmation.
namespace exit {
constexpr eng::Vec2 yes{240, 498};
constexpr eng::Vec2 no{400, 498};
constexpr eng::Vec2 title{320, 643};
}  // namespace exit

}  // namespace layout
