// The pizza-in-progress from the sauce stage on: a stack of pictures as large as the pizza, all
// at the pizza's centre, redrawn at each stage's set-up from the stored choices and the fixed
// course of the game (every vegetable and second topping is on once its stage is left).
#pragma once

#include <string>
#include <tuple>

#include "common/choices.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "stages/stage_layout.h"

namespace pizza {

// Every layer is as large as the pizza and centred on it.
constexpr eng::Vec2 kLayerPlace = layout::screen::centre;

// Pictures chosen by the player's choices (options 0 to 3, see common/choices.h).
std::string basePicture(choices::Shape pizzaShape);
std::string saucePicture(choices::Shape pizzaShape, int flavour);
std::string meatPicture(int meat);

extern const char* const kVegetablePictures[4];      // onion, tomato, cucumber, capsicum
extern const char* const kSecondToppingPictures[4];  // leaves, mushrooms, olives, rings (bottom to top)

// How the sauce to final topping stages begin: the kitchen background, the stage's own board and
// the pizza base of the stored shape, each at the centre, z-order 0. Gives them in that order.
std::tuple<eng::Sprite*, eng::Sprite*, eng::Sprite*> addBoard(eng::Layer* stage, const std::string& boardPicture,
                                                              choices::Shape pizzaShape);

// Adds one layer drawn from memory at kLayerPlace, z-order 0.
eng::Sprite* addLayer(eng::Layer* stage, const std::string& picture);
// The four vegetables, then (if asked) the four second toppings, in stacking order.
void addToppingsFromMemory(eng::Layer* stage, bool secondToppings);

}  // namespace pizza
