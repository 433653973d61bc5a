// The shape choice: two pulsing buttons, round and square. A touch marks one with the tick,
// stores it under "Pizza" and moves on a second later. Back returns to the main menu.
#pragma once

#include <memory>

#include "common/hint_moves.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

class Selection1 : public eng::Layer, public HintedScreen {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Selection1> create();
    bool init() override;
    void onKeyReleased(int code) override;

    // The hand's move: the round shape, until a shape is chosen.
    std::optional<HintMove> nextMove() const override;
    long hintProgress() const override { return long(shapeChosen); }

private:
    eng::Sprite* roundButton = nullptr;
    eng::Sprite* squareButton = nullptr;
    eng::Sprite* tick = nullptr;
    bool shapeChosen = false;
    bool touchBegan(eng::Vec2 at);
    bool leaving = false;
};
