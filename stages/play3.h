// The spreading stage: the player strokes the spoon over the tray of the chosen shape and the
// dough base fades in move by move until it covers the tray; stars, then Next to the oven.
#pragma once

#include <memory>

#include "common/exit_overlay.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"

class Play3 : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play3> create();
    bool init() override;

    void backMenuCallback(eng::Node* sender) { exit.backMenuCallback(sender); }
    void onKeyReleased(int code) override { exit.keyReleased(code); }

    eng::Sprite* background = nullptr;
    eng::Sprite* tray = nullptr;
    eng::Sprite* spread = nullptr;
    eng::Sprite* spoon = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* instruction = nullptr;
    eng::ParticleSystem* starBurst = nullptr;
    ExitOverlay exit;

    bool spoonHeld = false;
    bool isSpreading = false;
    bool spreadDone = false;
    int spreadCount = 0;

private:
    bool touchBegan(eng::Vec2 at);
    void touchMoved(eng::Vec2 at);
    void touchEnded();
};
