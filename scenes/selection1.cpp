/*
 * Takes one shape choice by touch and leaves the scene once. touchBegan ticks the touched button
 * and starts a one-second action on the tick, whose callback stores the shape and replaces the
 * scene; onKeyReleased can cut that short. Two flags keep this to a single way out: shapeChosen
 * blocks further touches from the first accepted one, and leaving blocks Back from the moment a
 * scene change is asked for.
 */
#include "scenes/selection1.h"

#include "asset_names.h"
#include "common/animations.h"
#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/scene/touch.h"
#include "scenes/scene_layout.h"

using namespace eng;

std::unique_ptr<Scene> Selection1::createScene() {
    return sceneWithLayer<Selection1>();
}
std::unique_ptr<Selection1> Selection1::create() {
    return createLayer<Selection1>();
}

bool Selection1::init() {
    if (!Layer::init()) return false;
    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [this](Touch* t) {
        // The touch comes in view coordinates and is converted first, since touchBegan compares it
        // with the buttons' bounding boxes in scene coordinates.
        return touchBegan(Director::instance().convertToGL(t->locationInView()));
    };
    listener->onTouchMoved = [](Touch*) {};
    listener->onTouchEnded = [](Touch*) {};
    setTouchListener(listener);
    setKeyboardEnabled(true);

    namespace place = layout::selection1;
    addChild(Sprite::create(asset::s1_bg_jpg), 0)->setPosition(layout::screen::centre);
    addChild(Sprite::create(asset::s1_logo_png), 0)->setPosition(place::logo);
    roundButton = addChild(Sprite::create(asset::s1_btn_1_png), 0);
    roundButton->setPosition(place::round);
    Animations::scaleUpDown2(roundButton);
    squareButton = addChild(Sprite::create(asset::s1_btn_2_png), 0);
    squareButton->setPosition(place::square);
    Animations::scaleUpDown2(squareButton);
    tick = addChild(Sprite::create(asset::s1_tick_png), 0);
    tick->setVisible(false);
    return true;
}

std::optional<HintMove> Selection1::nextMove() const {
    if (shapeChosen) return std::nullopt;
    return tapOn(hint::restBox(roundButton));
}

bool Selection1::touchBegan(Vec2 at) {
    Rect first = roundButton->boundingBox(), second = squareButton->boundingBox();
    if (first.containsPoint(at) && !shapeChosen) {
        // Set at the touch rather than in the callback, so a second tap during the one-second wait
        // can't start another sequence or switch the shape.
        shapeChosen = true;
        Audio::instance().playEffect(asset::m_click_mp3);
        tick->setVisible(true);
        tick->setPosition(layout::selection1::round);
        tick->runAction(sequence(delay(1.0), callFunc([this] {
                                     leaving = true;
                                     // Round is stored only here, so Back within the second leaves
                                     // the earlier stored shape as it was.
                                     choices::setShape(choices::Shape::Round);
                                     Director::instance().replaceScene(sceneAfter(SceneId::Selection1, Exit::Round),
                                                                       1.0);
                                 })));
    } else if (second.containsPoint(at) && !shapeChosen) {
        shapeChosen = true;
        Audio::instance().playEffect(asset::m_click_mp3);
        tick->setVisible(true);
        tick->setPosition(layout::selection1::square);
        choices::setShape(choices::Shape::Square);
        tick->runAction(sequence(delay(1.0), callFunc([this] {
                                     leaving = true;
                                     choices::setShape(choices::Shape::Square);
                                     Director::instance().replaceScene(sceneAfter(SceneId::Selection1, Exit::Square),
                                                                       1.0);
                                 })));
    }
    return false;
}

void Selection1::onKeyReleased(int code) {
    if (code != kKeyBack || leaving) return;
    // Back wins over a choice still waiting out its second: the pending step is cancelled, so
    // exactly one scene change happens. A square choice already stored at the touch stays stored.
    leaving = true;
    // Blocks touches while the 1.0 s change runs, and makes nextMove return nothing.
    shapeChosen = true;
    // The pending callback lives on the tick, so stopping its actions is what cancels it.
    tick->stopAllActions();
    Director::instance().replaceScene(sceneAfter(SceneId::Selection1, Exit::Back), 1.0);
}
