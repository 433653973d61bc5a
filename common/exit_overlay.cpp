/*
 * Builds a hidden dialog into the scene's layer, then toggles it from the Back key and closes it
 * from its No button. The layer owns the nodes while this object keeps bare pointers to them, so
 * build must come before the dialog is shown, and this object must last as long as the layer can
 * run the unlock action.
 */
#include "common/exit_overlay.h"

#include <vector>

#include "asset_names.h"
#include "common/layout.h"
#include "engine/audio/audio.h"
#include "engine/runtime/application.h"
#include "engine/scene/director.h"

void ExitOverlay::build(eng::Layer* layer, std::function<void(eng::Node*)> callback) {
    layer_ = layer;
    auto yes = eng::MenuItemImage::create(asset::e_btn_yes_png, asset::e_btn_yes_p_png, callback);
    yes->setPosition(layout::exit::yes);
    auto no = eng::MenuItemImage::create(asset::e_btn_no_png, asset::e_btn_no_p_png, callback);
    no->setPosition(layout::exit::no);
    // Taken before the items are moved into the menu; backMenuCallback tells the buttons apart by
    // these pointers.
    yesItem = yes.get();
    noItem = no.get();
    std::vector<std::unique_ptr<eng::MenuItemImage>> items;
    items.push_back(std::move(yes));
    items.push_back(std::move(no));
    exitMenu = layer->addChild(eng::Menu::create(std::move(items)), 514);
    exitMenu->setPosition(0, 0);
    exitMenu->setVisible(false);

    exitOverlay = layer->addChild(eng::Sprite::create(asset::e_overlay_png), 512);
    exitOverlay->setPosition(layout::screen::centre);
    exitOverlay->setOpacity(200);
    exitOverlay->setVisible(false);

    exitTitle = layer->addChild(eng::Sprite::create(asset::e_exitGame_png), 513);
    exitTitle->setPosition(layout::exit::title);
    exitTitle->setVisible(false);
}

void ExitOverlay::show(bool on) {
    exitShown = on;
    exitMenu->setVisible(on);
    exitOverlay->setVisible(on);
    exitTitle->setVisible(on);
}

void ExitOverlay::keyReleased(int code) {
    // Releases during the lock are dropped, not queued, and so are those that come before build.
    if (code != eng::kKeyBack || backKeyBusy || !layer_) return;
    backKeyBusy = true;
    auto& audio = eng::Audio::instance();
    audio.playEffect(asset::m_click_mp3);
    audio.playEffect(asset::m_click_mp3);
    show(!exitShown);
    // The unlock runs on the layer, so it ends with the scene if the scene goes first.
    layer_->runAction(eng::sequence(eng::delay(1.0), eng::callFunc([this] { backKeyBusy = false; })));
}

void ExitOverlay::backMenuCallback(eng::Node* sender) {
    eng::Audio::instance().playEffect(asset::m_click_mp3);
    // The null test matters before build, when yesItem is null too and a null sender would match
    // it and end the game.
    if (sender && sender == yesItem) {
        eng::Director::instance().end();
        eng::Application::quit(0);
    } else if (sender && sender == noItem) {
        show(false);
    }
}
