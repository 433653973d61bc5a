// The rolling stage: the player drags the rolling pin over the dough, which grows with every
// move over it until it is rolled out; stars burst and the Next button leads on.
#pragma once

#include <memory>

#include "common/exit_overlay.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"

class Play2 : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play2> create();
    bool init() override;

    void backMenuCallback(eng::Node* sender) { exit.backMenuCallback(sender); }
    void onKeyReleased(int code) override { exit.keyReleased(code); }

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* dough = nullptr;
    eng::Sprite* pin = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* instruction = nullptr;
    eng::ParticleSystem* starBurst = nullptr;
    ExitOverlay exit;

    bool pinHeld = false;
    bool isRolling = false;
    bool rollDone = false;
    float doughScale = 0.2f;

private:
    bool touchBegan(eng::Vec2 at);
    void touchMoved(eng::Vec2 at);
    void touchEnded();
};
