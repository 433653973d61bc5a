// Where the ten cooking stages put things, in design points; the code and the tests share these.
// Full-screen pictures (backgrounds, boards, the pizza's layers) sit at layout::screen::centre.
#pragma once

#include "common/layout.h"

namespace layout {

namespace stage {
constexpr eng::Vec2 next{560, 98};
// The caption of the sauce, topping, meat and final topping stages.
constexpr eng::Vec2 caption{342, 93};
// The row of four choices across the top of the topping, meat and final topping stages.
constexpr float rowX[4] = {94, 238, 393, 544};
constexpr eng::Vec2 row(int i, float y) {
    return {rowX[i], y};
}
}  // namespace stage

namespace play1 {
constexpr eng::Vec2 dish{320, 418};
// Where each container comes to rest on the shelf and waits for its tap: oil, flour, salt,
// sugar, milk, water, and then the mixer.
constexpr eng::Vec2 shelf[7] = {{320, 848}, {320, 808}, {320, 798}, {320, 798}, {320, 848}, {370, 853}, {320, 868}};
constexpr eng::Vec2 mixer = shelf[6];
// Where the containers wait off the right edge before their turn.
constexpr eng::Vec2 oilStart{768, 848};
constexpr eng::Vec2 flourStart{1191, 808};
constexpr eng::Vec2 saltStart{1053, 798};
constexpr eng::Vec2 sugarStart{927, 798};
constexpr eng::Vec2 milkStart{960, 918};
constexpr eng::Vec2 waterStart{960, 918};
constexpr eng::Vec2 mixerStart{1063, 868};
constexpr eng::Vec2 oilStream{320, 443};
constexpr eng::Vec2 flourEmitter{335, 648};
constexpr eng::Vec2 sprinkleEmitter{320, 668};
constexpr eng::Vec2 dishSugar{320, 398};
constexpr eng::Vec2 milkStream{370, 553};
constexpr eng::Vec2 waterStream{330, 533};
constexpr eng::Vec2 mixture{315, 418};
// Where each container is brought to pour (oil to water), and where it leaves to afterwards.
constexpr eng::Vec2 pourPlace[6] = {{200, 640}, {255, 668}, {320, 728}, {320, 728}, {520, 678}, {480, 628}};
constexpr eng::Vec2 offScreen[6] = {{-1080, 720}, {-1080, 720}, {-1080, 798}, {-1080, 798}, {1080, 798}, {1080, 798}};
// The mixer is held this far right and up of the finger.
constexpr eng::Vec2 mixerGrip{-50, -30};
}  // namespace play1

namespace play2 {
constexpr eng::Vec2 pinRest{331, 248};
constexpr eng::Vec2 pinGrip{0, 40};  // the pin is held above the finger
constexpr eng::Vec2 instruction{330, 130};
}  // namespace play2

namespace play3 {
constexpr eng::Vec2 tray{334, 568};
constexpr eng::Vec2 spoonRest{165, 338};
constexpr eng::Vec2 spoonGrip{-100, 90};  // the spoon's bowl is under the finger
// The spreading area is the spread picture's box moved this far right, under the spoon's bowl.
constexpr float areaShift = 150;
constexpr eng::Vec2 instruction{331, 130};
}  // namespace play3

namespace play4 {
constexpr eng::Vec2 oven{280, 408};
constexpr eng::Vec2 door{280, 423};
constexpr eng::Vec2 spareDoor{270, 413};
// The tray slides in from the left to wait, then goes into the oven.
constexpr eng::Vec2 trayStart{-960, 848};
constexpr eng::Vec2 trayWaiting{320, 848};
constexpr eng::Vec2 trayInOven{280, 428};
constexpr eng::Vec2 offButton{425, 623};
constexpr eng::Vec2 onButton{313, 623};
// The arrow points at the door, then the waiting tray, the door again, then the on button.
constexpr eng::Vec2 arrowAtDoor{270, 428};
constexpr eng::Vec2 arrowAtTray{320, 728};
constexpr eng::Vec2 arrowAtClosing{270, 268};
constexpr eng::Vec2 arrowAtSwitch = screen::centre;
constexpr eng::Vec2 gauge{320, 828};
}  // namespace play4

namespace play5 {
constexpr eng::Vec2 sauceButtons[4] = {{94, 928}, {250, 928}, {405, 928}, {560, 928}};
}  // namespace play5

namespace stage {
// The row of the vegetable, second topping and meat stages.
constexpr eng::Vec2 toppingRow[4] = {row(0, 928), row(1, 928), row(2, 928), row(3, 928)};
}  // namespace stage

namespace play6 {
inline constexpr const eng::Vec2 (&buttons)[4] = stage::toppingRow;
}  // namespace play6

namespace play7 {
inline constexpr const eng::Vec2 (&buttons)[4] = stage::toppingRow;
// This stage lays the leaves 5 points up and the mushrooms 5 points down.
constexpr eng::Vec2 leaves{320, 553};
constexpr eng::Vec2 mushrooms{320, 543};
}  // namespace play7

namespace play8 {
inline constexpr const eng::Vec2 (&buttons)[4] = stage::toppingRow;
}  // namespace play8

namespace play9 {
constexpr eng::Vec2 buttons[4] = {stage::row(0, 938), stage::row(1, 938), stage::row(2, 938), stage::row(3, 938)};
}  // namespace play9

namespace play10 {
constexpr eng::Vec2 pizza{335, 333};  // the tray and the pizza on it
constexpr eng::Vec2 homeHidden{-840, 78};
constexpr eng::Vec2 home{120, 78};
constexpr eng::Vec2 replayHidden{840, 78};
constexpr eng::Vec2 replay{520, 78};
constexpr eng::Vec2 tapToEatStart{320, 1448};
constexpr eng::Vec2 tapToEat{320, 848};
// The celebration falls from the top edge to below the bottom one.
constexpr eng::Vec2 celebrationStart{320, 1096};
constexpr eng::Vec2 celebrationEnd{320, -548};
}  // namespace play10

}  // namespace layout
