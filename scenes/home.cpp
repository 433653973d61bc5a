/*
 * Builds the main menu and answers its taps. init sets up the children and leaves raw pointers to
 * them in the fields, while the child tree owns the objects. Taps reach eventHandler or
 * menuSoundCallback, which decide what to do by comparing the sender with those pointers or by
 * asking which sound picture is visible. The music state is read once in init and written at each
 * toggle. Play replaces the scene, while Rate Us and More Games only send a bridge command.
 */
#include "scenes/home.h"

#include <vector>

#include "asset_names.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "common/flow.h"
#include "common/music_flag.h"
#include "common/scene_skeleton.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"

using namespace eng;

std::unique_ptr<Scene> Home::createScene() {
    return sceneWithLayer<Home>();
}
std::unique_ptr<Home> Home::create() {
    return createLayer<Home>();
}

bool Home::init() {
    if (!Layer::init()) return false;

    auto* bg = addChild(Sprite::create(asset::h_bg_jpg), 0);
    bg->setPosition(layout::screen::centre);
    setKeyboardEnabled(true);
    exit.build(this, [this](Node* sender) { backMenuCallback(sender); });

    auto soundCallback = [this](Node* sender) { menuSoundCallback(sender); };
    auto on = MenuItemImage::create(asset::h_btn_soundOn_png, asset::h_btn_soundOn_png, soundCallback);
    auto off = MenuItemImage::create(asset::h_btn_soundOff_png, asset::h_btn_soundOff_png, soundCallback);
    // The raw pointers are taken before std::move empties on and off; menuSoundCallback needs them
    // later.
    soundOnItem = on.get();
    soundOffItem = off.get();
    on->setPosition(musicPosition);
    off->setPosition(musicPosition);
    off->setVisible(false);
    std::vector<std::unique_ptr<MenuItemImage>> soundItems;
    soundItems.push_back(std::move(on));
    soundItems.push_back(std::move(off));
    addChild(Menu::create(std::move(soundItems)), 1)->setPosition(0, 0);

    if (getMusicState() == 1)
        Audio::instance().playBackgroundMusic(asset::m_bg_mp3, true);
    else
        soundOffItem->setVisible(true);

    auto handler = [this](Node* sender) { eventHandler(sender); };
    auto play = MenuItemImage::create(asset::h_btn_play_png, asset::h_btn_play_p_png, handler);
    play->setPosition(playPosition);
    Animations::scaleUpDown3(play.get());
    auto more = MenuItemImage::create(asset::h_btn_MoreGames_png, asset::h_btn_MoreGames_p, handler);
    more->setPosition(moreGamesPosition);
    auto rate = MenuItemImage::create(asset::h_btn_rateUs_png, asset::h_btn_rateUs_p_png, handler);
    rate->setPosition(rateUsPosition);
    playItem = play.get();
    moreGamesItem = more.get();
    rateUsItem = rate.get();
    std::vector<std::unique_ptr<MenuItemImage>> items;
    items.push_back(std::move(play));
    items.push_back(std::move(rate));
    items.push_back(std::move(more));
    addChild(Menu::create(std::move(items)), 4)->setPosition(0, 0);

    logo = addChild(Sprite::create(asset::h_logo_png), 0);
    namespace place = layout::home;
    logo->setPosition(place::logoStart);
    const float reach = Animations::motionReach();
    // A reach below 1 shortens the bob: at 0.5 the logo rises to 863 + 10 * 0.5 = 868 instead of
    // 873.
    const Vec2 high = reach < 1 ? place::logoRest + (place::logoHigh - place::logoRest) * reach : place::logoHigh;
    const double bounce = Animations::motionPeriod(0.3);
    // The drop runs once, then the bob repeats a limited 10000 times and ends at logoRest; at 0.3
    // s a move that is 6000 s.
    logo->runAction(sequence(moveTo(0.5, place::logoRest),
                             repeat(sequence(moveTo(bounce, high), moveTo(bounce, place::logoRest)), 10000)));

    character = addChild(Sprite::create(asset::h_obj_1_png), 0);
    character->setPosition(place::character);

    eyes = addChild(Sprite::create(asset::h_oj_eyes_png), 0);
    eyes->setPosition(place::eyes);
    const float look = 10 * Animations::motionReach();
    const double glance = Animations::motionPeriod(0.6);
    // The two relative moves cancel out, so the eyes are back at place::eyes after each pair and
    // do not drift.
    eyes->runAction(repeatForever(sequence(moveBy(glance, {-look, 0}), moveBy(glance, {look, 0}))));
    return true;
}

std::optional<HintMove> Home::nextMove() const {
    // From above: More Games and Rate Us lie below Play, where a hanging hand would cover them.
    return hint::tapFromAbove(hint::restBox(playItem));
}

void Home::eventHandler(Node* sender) {
    Audio::instance().playEffect(asset::m_click_mp3);
    if (sender == playItem) {
        Director::instance().replaceScene(sceneAfter(SceneId::Home), 1.0);
    } else if (sender == rateUsItem) {
        sendBridgeCommand("rateUs");
    } else if (sender == moreGamesItem) {
        sendBridgeCommand("moreGames");
    }
}

void Home::menuSoundCallback(Node*) {
    // The off picture is tested first because init leaves both pictures visible when the music
    // starts off. Testing the on picture first would then make the first tap stop the music
    // instead of starting it.
    if (soundOffItem->isVisible()) {
        setMusicState(1);
        soundOffItem->setVisible(false);
        soundOnItem->setVisible(true);
        Audio::instance().playBackgroundMusic(asset::m_bg_mp3, true);
    } else if (soundOnItem->isVisible()) {
        setMusicState(0);
        soundOffItem->setVisible(true);
        soundOnItem->setVisible(false);
        Audio::instance().stopBackgroundMusic();
    }
}
