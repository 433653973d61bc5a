// The Back-key exit confirmation shared by the main menu and the ten stages: a dimmed screen,
// an exit picture, Yes (ends the game) and No (closes it). A Back release opens or closes it and
// then leaves the Back key locked for one second.
#pragma once

#include <functional>

#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"

class ExitOverlay {
public:
    // Builds the nodes (hidden) into the layer; `callback` is the scene's backMenuCallback.
    void build(eng::Layer* layer, std::function<void(eng::Node*)> callback);
    // The scene's key-release handler.
    void keyReleased(int code);
    // The scene's backMenuCallback: Yes ends the game, No closes the overlay.
    void backMenuCallback(eng::Node* sender);

    eng::MenuItemImage* yesItem = nullptr;
    eng::MenuItemImage* noItem = nullptr;
    eng::Menu* exitMenu = nullptr;
    eng::Sprite* exitOverlay = nullptr;
    eng::Sprite* exitTitle = nullptr;
    bool exitShown = false;
    bool backKeyBusy = false;

private:
    void show(bool on);
    eng::Layer* layer_ = nullptr;
};
