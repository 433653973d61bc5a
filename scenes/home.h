// The main menu: logo, character, pulsing Play, Rate Us, More Games and the music toggle.
// It owns the background music; the Back key opens the exit confirmation.
#pragma once

#include <memory>

#include "common/exit_overlay.h"
#include "common/hint_moves.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "scenes/scene_layout.h"

class Home : public eng::Layer, public HintedScreen {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Home> create();
    bool init() override;

    void eventHandler(eng::Node* sender);
    void menuSoundCallback(eng::Node* sender);
    void backMenuCallback(eng::Node* sender) { exit.backMenuCallback(sender); }
    void onKeyReleased(int code) override { exit.keyReleased(code); }

    // The hand's move: Play, the one way on.
    std::optional<HintMove> nextMove() const override;
    long hintProgress() const override { return 0; }
    bool hintAway() const override { return exit.exitShown; }

    eng::Sprite* logo = nullptr;
    eng::Sprite* character = nullptr;
    eng::Sprite* eyes = nullptr;
    eng::MenuItemImage* moreGamesItem = nullptr;
    eng::MenuItemImage* rateUsItem = nullptr;
    eng::MenuItemImage* soundOnItem = nullptr;
    eng::MenuItemImage* soundOffItem = nullptr;
    ExitOverlay exit;

    eng::Vec2 playPosition = layout::home::play;
    eng::Vec2 moreGamesPosition = layout::home::moreGames;
    eng::Vec2 rateUsPosition = layout::home::rateUs;
    eng::Vec2 musicPosition = layout::home::music;

private:
    eng::MenuItemImage* playItem = nullptr;
};
