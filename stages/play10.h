// The serving stage: every tap on the pizza takes a bite out of it; after the fifteenth the
// celebration falls, and Home and Replay slide in.
#pragma once

#include <memory>

#include "engine/scene/render_texture.h"
#include "stages/stage_layer.h"

class Play10 : public StageLayer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play10> create();
    bool init() override;
    // The bite brush is drawn only into the eating surface, never in the tree; it counts all the same.
    void textures(std::vector<std::shared_ptr<eng::Texture>>& out) const override {
        StageLayer::textures(out);
        if (biteBrush_) biteBrush_->textures(out);
    }

    // What is left of the pizza: it is drawn here and bitten out of it.
    eng::RenderTexture* eatingSurface = nullptr;
    bool isEaten() const { return pizzaEaten; }
    // The hand's move: a bite of the pizza until it is eaten, then Home once it has slid in.
    std::optional<HintMove> nextMove() const override;
    long hintProgress() const override { return long(biteCount) * 2 + pizzaEaten; }

private:
    int biteCount = 0;
    bool pizzaEaten = false;
    bool isLeaving = false;

    bool touchBegan(eng::Vec2 at);
    void celebrate();
    // Where most of the pizza is left within a bite's reach: the hand's next bite.
    eng::Vec2 mostLeft() const;
    // mostLeft() for the bites so far, kept until the next bite.
    mutable int hintBites_ = -1;
    mutable eng::Vec2 hintBite_;

    eng::Sprite* background = nullptr;
    eng::Sprite* homeButton = nullptr;
    eng::Sprite* replayButton = nullptr;
    eng::Sprite* tapToEat = nullptr;
    eng::Sprite* chosenObject = nullptr;
    eng::Sprite* tray = nullptr;
    eng::Sprite* pizzaPicture = nullptr;
    // Not in the scene graph: only ever drawn into the eating surface. Freed with the layer.
    std::unique_ptr<eng::Sprite> biteBrush_;
};
