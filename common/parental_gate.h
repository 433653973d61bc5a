// The parental gate: before a link takes the player out of the game, a grown-up's task over the
// running scene. Four different digits are asked in words ("seven, two, nine, four") and tapped
// on a keypad in that order. A child who cannot yet read number words passes it only by chance:
// every touch that is not the next digit's key closes the gate (as do its close button and the
// Back key, and nothing is opened), so random taps on the keys pass once in 5,040 tries and taps
// anywhere about once in ten million. It swallows every touch and takes the Back key alone while
// it shows, so nothing beneath it reacts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace layout::gate {
constexpr int z = 1000;  // over everything of the scene's, the exit overlay included
constexpr int digits = 4;
constexpr eng::Vec2 panel{320, 548};
constexpr eng::Vec2 close{548, 898};
constexpr float wordsY = 770, dotsY = 690;
constexpr float wordX[digits] = {140, 260, 380, 500};
constexpr float dotX[digits] = {230, 290, 350, 410};
// The keypad as on a phone: 1 2 3 / 4 5 6 / 7 8 9 / 0, key k at keys[k].
constexpr eng::Vec2 keys[10] = {{320, 238}, {170, 568}, {320, 568}, {470, 568}, {170, 458},
                                {320, 458}, {470, 458}, {170, 348}, {320, 348}, {470, 348}};
}  // namespace layout::gate

class ParentalGate : public eng::Layer {
public:
    // Shows a gate over the running scene; `pass` runs once a grown-up has passed it. False (and
    // nothing shown or run) when no scene runs or a gate already shows.
    static bool ask(std::function<void()> pass);
    // The gate over the running scene, or null.
    static ParentalGate* showing();

    bool init() override;
    void onKeyReleased(int code) override;

    // The digits asked, in order.
    const std::vector<int>& asked() const { return asked_; }
    int entered() const { return entered_; }

    eng::Sprite* panel = nullptr;
    eng::Sprite* closeButton = nullptr;
    eng::Sprite* keys[10] = {};
    eng::Sprite* dots[layout::gate::digits] = {};

private:
    bool touchBegan(eng::Vec2 at);
    void close(const char* by);

    std::vector<int> asked_;
    int entered_ = 0;
    std::function<void()> pass_;
    bool done_ = false;
};
