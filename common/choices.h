// The player's choices that travel from screen to screen: the pizza's shape, its sauce, its meat
// and its final topping. They live in the settings store, so a later stage (or a later launch)
// reads what an earlier one chose; only this file knows the store's keys, the values' ranges and
// how a value outside them is read.
#pragma once

namespace choices {

enum class Shape { Round, Square };

// The sauce, the meat and the final topping each offer this many options, numbered from 0.
constexpr int kOptions = 4;

// "Pizza": 0 round, 1 square; any other stored value reads as round.
Shape shape();
void setShape(Shape shape);

// "Flavour", "Meat" and "Cup": a value outside 0 to 3 (a damaged store) reads as the nearest
// option, so no stage is ever left without a picture to show.
int flavour();
void setFlavour(int option);
int meat();
void setMeat(int option);
int cup();
void setCup(int option);

}  // namespace choices
