/*
 * Gives the cooking stages their common input, buttons and scene change. Touches are turned into
 * design coordinates before they reach a stage's callbacks, so stages can compare them directly
 * with the boxes of their pictures. Pictures needed later are kept in a list that is added to the
 * screen's textures.
 */
#include "stages/stage_layer.h"

#include "asset_names.h"
#include "common/animations.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/scene/touch.h"
#include "stages/stage_layout.h"

using namespace eng;

void StageLayer::setUpInput(std::function<bool(Vec2)> began, std::function<void(Vec2)> moved,
                            std::function<void()> ended) {
    auto toDesign = [](Touch* t) { return Director::instance().convertToGL(t->locationInView()); };
    auto listener = std::make_shared<TouchListener>();
    // began is called without a check, so it must hold a function; moved and ended may be left
    // empty.
    listener->onTouchBegan = [began, toDesign](Touch* t) { return began(toDesign(t)); };
    listener->onTouchMoved = [moved, toDesign](Touch* t) {
        if (moved) moved(toDesign(t));
    };
    listener->onTouchEnded = [ended](Touch*) {
        if (ended) ended();
    };
    setTouchListener(listener);
    setKeyboardEnabled(true);
    exit.build(this, [this](Node* sender) { backMenuCallback(sender); });
}

Sprite* StageLayer::addPicture(const std::string& file, Vec2 at, int z) {
    Sprite* s = addChild(Sprite::create(file), z);
    s->setPosition(at);
    return s;
}

Sprite* StageLayer::addNextButton(bool pulsing) {
    Sprite* next = addPicture(asset::c_btn_next_png, layout::stage::next, 3);
    next->setVisible(false);
    if (pulsing) Animations::scaleUpDown(next);
    return next;
}

void StageLayer::moveOn(SceneId from, Exit how) {
    Director::instance().replaceScene(sceneAfter(from, how), 1.0);
}

bool StageLayer::rowThenNext(Vec2 at, Sprite* const (&row)[4], bool rowLive, Sprite* next,
                             const std::function<void(int)>& choose, const std::function<void()>& leave) {
    // When the row is not live no button can match, so the touch falls through to Next, which
    // still answers if it is showing.
    for (int k = 0; k < 4; ++k) {
        if (row[k]->boundingBox().containsPoint(at) && rowLive) {
            choose(k);
            return false;
        }
    }
    // A hidden Next keeps its box, so visibility has to be tested as well.
    if (next->isVisible() && next->boundingBox().containsPoint(at)) {
        Audio::instance().playEffect(asset::m_click_mp3);
        leave();
    }
    return false;
}

Sprite* StageLayer::addGrowingButton(const std::string& file, Vec2 at) {
    Sprite* b = addPicture(file, at, 0);
    b->setScale(0);
    // The button reaches full size 2.0 s after it is added.
    b->runAction(sequence(delay(1.0), scaleTo(1.0, 1.0f)));
    return b;
}

void StageLayer::mayShow(const std::string& file) {
    mayShow_.push_back(TextureCache::instance().addImage(file));
}

void StageLayer::textures(std::vector<std::shared_ptr<Texture>>& out) const {
    // Appends, leaving what the caller has already collected in place.
    out.insert(out.end(), mayShow_.begin(), mayShow_.end());
}
