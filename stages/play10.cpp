/*
 * Lets the pizza be eaten tap by tap: init() draws it into eatingSurface, and touchBegan() cuts a
 * brush-shaped hole there for each bite. That surface is the record of what is left, so mostLeft()
 * reads its pixels to tell nextMove() where the hand should bite. biteCount decides when the pizza
 * is finished; the finishing bite sets pizzaEaten, calls celebrate() and slides Home and Replay
 * in. isLeaving then lets a single exit through.
 */
#include "stages/play10.h"

#include "asset_names.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "engine/audio/audio.h"
#include "engine/runtime/child_options.h"
#include "stages/stage_layout.h"
#include "stages/stage_tuning.h"

using namespace eng;

namespace {
// What stands beside the pizza, by the final topping chosen ("Cup").
const char* const kObjects[4] = {asset::p10_obj_1_png, asset::p10_obj_2_png, asset::p10_obj_3_png,
                                 asset::p10_obj_4_png};
// What falls when the pizza is eaten: twice, once mirrored.
const char* const kCelebration = asset::p10_clelebration_2_png;
}  // namespace

std::unique_ptr<Scene> Play10::createScene() {
    return sceneWithLayer<Play10>();
}
std::unique_ptr<Play10> Play10::create() {
    return createLayer<Play10>();
}

bool Play10::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    namespace place = layout::play10;
    background = addPicture(asset::p10_bg_jpg, layout::screen::centre);
    auto surface = RenderTexture::create(int(layout::screen::size.width), int(layout::screen::size.height));
    surface->setPosition(layout::screen::centre);
    eatingSurface = addChild(std::move(surface), 12);
    biteBrush_ = Sprite::create(asset::c_ruber_png);
    // The scaled width is also the reach mostLeft() counts over, so another scale moves the hints
    // as well as changing the bites.
    biteBrush_->setScale(tuning::play10::biteBrushScale);
    homeButton = addPicture(asset::p10_btn_home_png, place::homeHidden);
    replayButton = addPicture(asset::p10_btn_replay_png, place::replayHidden);
    tapToEat = addPicture(asset::p10_tap_to_eat_png, place::tapToEatStart);
    const float swing = 5 * Animations::motionReach();
    const double half = Animations::motionPeriod(1.0);
    // At 1 s a half-swing, a million rounds last 2,000,000 s, about 23 days: in effect the swing
    // never ends.
    tapToEat->runAction(sequence(moveTo(2.0, place::tapToEat),
                                 repeat(sequence(rotateTo(half, swing), rotateTo(half, -swing)), 1000000)));
    chosenObject = addPicture(kObjects[choices::cup()], layout::screen::centre);
    tray = addPicture(asset::p10_tray_png, place::pizza);
    bool square = choices::shape() == choices::Shape::Square;
    pizzaPicture = addPicture(square ? asset::p10_square_pizza_png : asset::p10_round_pizza_png, place::pizza);
    // The pizza is drawn once into the surface and its own picture then hidden, or it would show
    // whole through every bite. The hidden picture must stay in place: its box still bounds the
    // bites and the search in mostLeft().
    eatingSurface->begin();
    eatingSurface->drawSprite(*pizzaPicture);
    eatingSurface->end();
    pizzaPicture->setVisible(false);
    mayShow(kCelebration);
    return true;
}

std::optional<HintMove> Play10::nextMove() const {
    if (isLeaving) return std::nullopt;
    if (!pizzaEaten) {
        // hintBites_ starts at -1, so the first call searches; later the costly pixel scan runs
        // again only after a bite.
        if (hintBites_ != biteCount) hintBite_ = mostLeft(), hintBites_ = biteCount;
        return hint::tapAt(hintBite_, biteBrush_->boundingBox().size.width);
    }
    // Holds only when the slide has ended exactly on its place, so there is no hint while Home is
    // moving.
    if (homeButton->position() == layout::play10::home) return tapOn(homeButton->boundingBox());
    return std::nullopt;
}

Vec2 Play10::mostLeft() const {
    // The surface covers the screen a pixel a point, its rows from the top; a point counts as
    // pizza where it is not yet bitten out (not clear).
    std::span<const uint8_t> px = eatingSurface->pixels();
    const int w = eatingSurface->width(), h = eatingSurface->height();
    auto left = [&](float x, float y) {
        // Scene y runs upwards and rows run downwards: with h = 100, y = 0 is row 99 and y = 99 is
        // row 0. Points off the surface count as bitten.
        int col = int(x), row = h - 1 - int(y);
        return col >= 0 && col < w && row >= 0 && row < h && px[(size_t(row) * size_t(w) + size_t(col)) * 4 + 3] > 0;
    };
    const Rect box = pizzaPicture->boundingBox();
    const float reach = biteBrush_->boundingBox().size.width / 2, step = 8;
    // Of the places with the most pizza in reach, the one nearest the middle, where a child looks.
    const Vec2 middle{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    Vec2 best = middle;
    // Below any real count, so that even a scrap whose samples all miss the pizza, n = 0, beats
    // the bare middle.
    int most = -1;
    float nearest = 0;
    for (float y = box.minY() + step / 2; y < box.maxY(); y += step)
        for (float x = box.minX() + step / 2; x < box.maxX(); x += step) {
            if (!left(x, y)) continue;
            int n = 0;
            // Counts samples 8 apart inside the bite's circle, not pixels. A reach of 20 gives
            // offsets -20, -12, -4, 4, 12 and 20 each way, and 16 of those 36 pairs lie within the
            // circle.
            for (float dy = -reach; dy <= reach; dy += step)
                for (float dx = -reach; dx <= reach; dx += step)
                    n += dx * dx + dy * dy <= reach * reach && left(x + dx, y + dy);
            float off = (Vec2{x, y} - middle).length();
            if (n > most || (n == most && off < nearest)) most = n, best = {x, y}, nearest = off;
        }
    return best;
}

bool Play10::touchBegan(Vec2 at) {
    Rect home = homeButton->boundingBox(), replay = replayButton->boundingBox();
    if (pizzaPicture->boundingBox().containsPoint(at) && !pizzaEaten) {
        ++biteCount;
        Audio::instance().playEffect(asset::m_eating_mp3);
        biteBrush_->setPosition(at);
        eatingSurface->begin();
        // The brush adds no colour; it multiplies what is there by one minus its own alpha. Where
        // the brush is opaque the pizza becomes clear, and at half alpha 255 falls to about 127,
        // which mostLeft() still counts as pizza.
        eatingSurface->drawSprite(*biteBrush_, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
        eatingSurface->end();
        // Runs once, since pizzaEaten shuts out further bites.
        if (biteCount >= tuning::play10::bitesToFinish) {
            pizzaEaten = true;
            tapToEat->runAction(scaleTo(1.0, 0.0f));
            homeButton->runAction(moveTo(2.0, layout::play10::home));
            replayButton->runAction(moveTo(2.0, layout::play10::replay));
            celebrate();
            Audio::instance().playEffect(asset::m_sparkle_mp3);
        }
    }
    if (home.containsPoint(at) && !isLeaving) {
        isLeaving = true;
        Audio::instance().playEffect(asset::m_click_mp3);
        sendBridgeCommand("cacheSlot2");
        moveOn(SceneId::Play10, Exit::Home);
    } else if (replay.containsPoint(at) && !isLeaving) {
        isLeaving = true;
        Audio::instance().playEffect(asset::m_click_mp3);
        moveOn(SceneId::Play10, Exit::Replay);
    }
    return false;
}

void Play10::celebrate() {
    struct Fall {
        bool mirrored;
        int blinks;
        double blinkTime;
    } falls[] = {{false, 13, 3.5}, {true, 10, 3.0}};
    // Flash-safe, the two blink together, slower: no more than three flashes a second (WCAG 2.3.1),
    // where the design's 13 in 3.5 s and 10 in 3 s make 4.5 a second between them, out of step.
    for (Fall f : falls) {
        // f is a copy, so the table keeps the design's figures; both pictures get the same values
        // here and so blink in step.
        if (childOptions().flashSafe)
            f.blinks = tuning::play10::safeBlinks, f.blinkTime = tuning::play10::safeBlinkTime;
        Sprite* c = addPicture(kCelebration, layout::play10::celebrationStart, 5);
        if (f.mirrored) c->setScaleX(-1);
        c->runAction(blink(f.blinkTime, f.blinks));
        c->runAction(moveTo(3.0, layout::play10::celebrationEnd));
    }
}
