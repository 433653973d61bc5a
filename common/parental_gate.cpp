/*
 * Opens a modal number task over the running scene and runs a callback once its four digits have
 * been tapped in order. The static ask() builds the gate, hands it the callback and adds it to the
 * scene, which then owns it. From there touches arrive through the listener set in init() and the
 * Back key through onKeyReleased(). The gate ends either in touchBegan() after the last digit or
 * in close(), and done_ makes sure that only one of the two takes effect. Both ends take the gate
 * out of the scene, and only the first runs the callback.
 */
#include "common/parental_gate.h"

#include <algorithm>
#include <random>

#include "asset_names.h"
#include "common/layout.h"
#include "common/touch_sounds.h"
#include "engine/assets/texture.h"
#include "engine/diag/trace.h"
#include "engine/runtime/child_options.h"
#include "engine/scene/director.h"
#include "engine/scene/touch.h"

using namespace eng;

namespace {
// Its own generator: the C library's one belongs to the game's timing, and a seeded run must
// repeat exactly whether a gate was asked or not.
std::minstd_rand& questions() {
    static std::minstd_rand rng{std::random_device{}()};
    return rng;
}

const char* const kWords[10] = {asset::g_word_0_png, asset::g_word_1_png, asset::g_word_2_png, asset::g_word_3_png,
                                asset::g_word_4_png, asset::g_word_5_png, asset::g_word_6_png, asset::g_word_7_png,
                                asset::g_word_8_png, asset::g_word_9_png};
const char* const kKeys[10] = {asset::g_key_0_png, asset::g_key_1_png, asset::g_key_2_png, asset::g_key_3_png,
                               asset::g_key_4_png, asset::g_key_5_png, asset::g_key_6_png, asset::g_key_7_png,
                               asset::g_key_8_png, asset::g_key_9_png};

const char* dotName(bool lit) {
    return lit ? asset::g_dot_on_png : asset::g_dot_png;
}
}  // namespace

bool ParentalGate::ask(std::function<void()> pass) {
    Scene* scene = Director::instance().runningScene();
    if (!scene || showing()) return false;
    auto gate = std::unique_ptr<ParentalGate>(new ParentalGate());
    gate->pass_ = std::move(pass);
    // Set up before it joins the scene, so a gate whose set-up fails is simply dropped with its
    // callback not run.
    if (!gate->init()) return false;
    std::string asks;
    // Each digit is 0 to 9, so one character holds it: 7, 2, 9, 4 is traced as "7294".
    for (int d : gate->asked_) asks += char('0' + d);
    Trace::instance().emit("gate", {{"event", "opened"}, {"asks", asks}});
    scene->addChild(std::move(gate), layout::gate::z);
    return true;
}

ParentalGate* ParentalGate::showing() {
    Scene* scene = Director::instance().runningScene();
    if (!scene) return nullptr;
    // A gate that has ended no longer counts, even if it is still among the children, so a new one
    // can be asked for at once.
    for (auto& child : scene->children())
        if (auto* gate = dynamic_cast<ParentalGate*>(child.get()); gate && !gate->done_) return gate;
    return nullptr;
}

bool ParentalGate::init() {
    if (!Layer::init()) return false;
    namespace place = layout::gate;
    std::vector<int> pool = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(pool.begin(), pool.end(), questions());
    // Taking the front of a shuffled pool gives digits that never repeat, so each key is needed at
    // most once.
    asked_.assign(pool.begin(), pool.begin() + place::digits);

    auto* dim = addChild(Sprite::create(asset::e_overlay_png), 0);
    dim->setPosition(layout::screen::centre);
    dim->setOpacity(220);
    panel = addChild(Sprite::create(asset::g_panel_png), 1);
    panel->setPosition(place::panel);
    closeButton = addChild(Sprite::create(asset::g_btn_close_png), 2);
    closeButton->setPosition(place::close);
    // The words, and the dots that count them off, run in the language's reading order: from the
    // right in Arabic, so a reader's first tap is the first word asked.
    const bool fromRight = readsRightToLeft(childOptions().language);
    for (int i = 0; i < place::digits; ++i) {
        // Only the place is mirrored, not the order asked: from the right, i = 0 takes slot 3, its
        // word at x 500 and its dot at x 410.
        const int slot = fromRight ? place::digits - 1 - i : i;
        addChild(Sprite::create(kWords[asked_[size_t(i)]]), 2)->setPosition(place::wordX[slot], place::wordsY);
        dots[i] = addChild(Sprite::create(dotName(false)), 2);
        dots[i]->setPosition(place::dotX[slot], place::dotsY);
    }
    for (int k = 0; k < 10; ++k) {
        keys[k] = addChild(Sprite::create(kKeys[k]), 2);
        keys[k]->setPosition(place::keys[k]);
    }

    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [this](Touch* t) {
        touchBegan(Director::instance().convertToGL(t->locationInView()));
        return true;  // every touch is the gate's while it shows
    };
    setTouchListener(listener);
    setKeyboardEnabled(true);
    setTakesKeysAlone(true);
    return true;
}

// Tests the touch against the one key that is due, then the close button; anything else counts as
// wrong. With 7, 2, 9, 4 asked and one digit entered, only key 2 goes on, and a second tap on 7
// closes the gate. The index stays in range because done_ is set with the fourth digit.
bool ParentalGate::touchBegan(Vec2 at) {
    if (done_) return true;
    int next = asked_[size_t(entered_)];
    if (!keys[next]->boundingBox().containsPoint(at)) {
        bool byClose = closeButton->boundingBox().containsPoint(at);
        touch_sounds::play(byClose ? asset::m_click_mp3 : asset::m_wrong_mp3);
        close(byClose ? "close" : "wrong");
        return true;
    }
    touch_sounds::play(asset::m_key_mp3);
    dots[entered_]->setTexture(TextureCache::instance().addImage(dotName(true)));
    if (++entered_ < layout::gate::digits) return true;
    // Set before the callback runs, so that showing() skips this gate and the callback may ask for
    // another.
    done_ = true;
    Trace::instance().emit("gate", {{"event", "passed"}});
    // Taken out of the member first: leaving the scene can destroy the gate, so after
    // removeFromParent() only this local may be used.
    auto pass = std::move(pass_);
    removeFromParent();
    if (pass) pass();
    return true;
}

void ParentalGate::onKeyReleased(int code) {
    if (code == kKeyBack) close("back");
}

// Ends the gate without running the callback. The reason goes to the trace only; a gate that has
// already ended is left alone, so its end is traced once.
void ParentalGate::close(const char* by) {
    if (done_) return;
    done_ = true;
    Trace::instance().emit("gate", {{"event", "cancelled"}, {"by", by}});
    removeFromParent();
}
