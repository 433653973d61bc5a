/*
 * Keeps each choice as an integer under its own key in the settings store, with no copy here, so a
 * getter asks the store on each call. Bad values are mended on reading only; the option setters
 * pass on what they get unchecked.
 */
#include "common/choices.h"

#include <algorithm>

#include "engine/store/settings.h"

namespace choices {

namespace {
constexpr const char* kShapeKey = "Pizza";
constexpr const char* kFlavourKey = "Flavour";
constexpr const char* kMeatKey = "Meat";
constexpr const char* kCupKey = "Cup";

// A key never written reads as 0, the first option.
int read(const char* key) {
    return eng::UserDefault::instance().getIntegerForKey(key, 0);
}
int readOption(const char* key) {
    // A stored 7 reads as 3 and a stored -2 as 0.
    return std::clamp(read(key), 0, kOptions - 1);
}
void write(const char* key, int value) {
    eng::UserDefault::instance().setIntegerForKey(key, value);
}
}  // namespace

Shape shape() {
    return read(kShapeKey) == 1 ? Shape::Square : Shape::Round;
}
void setShape(Shape shape) {
    write(kShapeKey, shape == Shape::Square ? 1 : 0);
}

int flavour() {
    return readOption(kFlavourKey);
}
void setFlavour(int option) {
    write(kFlavourKey, option);
}
int meat() {
    return readOption(kMeatKey);
}
void setMeat(int option) {
    write(kMeatKey, option);
}
int cup() {
    return readOption(kCupKey);
}
void setCup(int option) {
    write(kCupKey, option);
}

}  // namespace choices
