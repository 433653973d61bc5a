#include "stages/play1.h"

#include <vector>

#include "asset_names.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "engine/audio/audio.h"
#include "stages/stage_layout.h"
#include "stages/stage_tuning.h"

using namespace eng;

namespace {

using Ingredient = Play1::Ingredient;

// Where the done step falls in an ingredient's sequence.
enum class DoneAt { PourEnd, BeforeMoveOff, AfterMoveOff };

// One row times a whole pour. For oil, the move takes 1.0 s and the tilt 0.5 s, so the pour starts
// at 1.5 s and ends at 2.5 s; turning back ends at 2.8 s and the container is off at 3.8 s. Oil is
// then done, and the flour slides for 2.0 s, so it can be tapped from 5.8 s after the oil's tap.
struct IngredientStep {
    bool click;
    // Flour can leave this false: while it pours, it counts as started and so can't be tapped
    // again, and the salt can't start because the flour isn't done.
    bool setsBusy;
    float tilt;         // rotate-to over 0.5 s, once at the pour place (reached in 1.0 s)
    double wait;        // between pour start and pour end
    double rotateBack;  // back to 0 degrees
    DoneAt doneAt;      // the container then leaves for its off-screen place over 1.0 s
    double nextSlide;   // how long the next container (or the mixer) takes to its shelf place
};

// Oil, flour, salt, sugar, milk, water.
const IngredientStep kSteps[Play1::kIngredients] = {
    {true, true, 65, 1.0, 0.3, DoneAt::AfterMoveOff, 2.0},    {true, false, 65, 1.5, 0.3, DoneAt::PourEnd, 2.0},
    {true, true, 180, 3.9, 0.5, DoneAt::BeforeMoveOff, 2.0},  {false, true, 180, 3.9, 0.5, DoneAt::BeforeMoveOff, 1.0},
    {false, true, -50, 1.5, 0.5, DoneAt::BeforeMoveOff, 1.0}, {false, true, -55, 1.5, 0.5, DoneAt::BeforeMoveOff, 1.0},
};

// Rows are found by enumerator value, so the table must keep the order of Ingredient.
const IngredientStep& step(Ingredient which) {
    return kSteps[int(which)];
}

std::unique_ptr<ParticleSystem> makeDoughEmitter(const tuning::play1::DoughDust& dust) {
    namespace tune = tuning::play1;
    auto e = ParticleSystem::createFireworks(Animations::motionReach() < 1 ? dust.particles / tune::calmDustDivisor
                                                                           : dust.particles);
    ParticleConfig& c = e->config();
    c.life = tune::dustLife;
    c.startSize = tune::dustSize, c.endSize = tune::dustSize;
    c.startSpin = tune::dustSpin, c.startSpinVar = tune::dustSpinVar;
    c.angle = tune::dustAngle, c.angleVar = dust.angleVar;
    c.startColor = c.endColor = tune::dustColour;
    return e;
}

}  // namespace

std::unique_ptr<Scene> Play1::createScene() {
    return sceneWithLayer<Play1>();
}

bool Play1::init() {
    if (!Layer::init()) return false;
    sendBridgeCommand("cacheSlot3");
    sendBridgeCommand("showSlotB");
    setUpInput([this](Vec2 at) { return touchBegan(at); }, [this](Vec2 at) { touchMoved(at); },
               [this] { touchEnded(); });

    auto sprite = [this](const char* file, Vec2 at, int z) { return addPicture(file, at, z); };
    auto layer = [&](const char* file, Vec2 at, int z) {
        Sprite* s = sprite(file, at, z);
        s->setScale(0);
        return s;
    };
    auto hidden = [&](const char* file, Vec2 at, int z) {
        Sprite* s = sprite(file, at, z);
        s->setVisible(false);
        return s;
    };
    IngredientState& oil = state(Ingredient::Oil);
    IngredientState& flour = state(Ingredient::Flour);
    IngredientState& salt = state(Ingredient::Salt);
    IngredientState& sugar = state(Ingredient::Sugar);
    IngredientState& milk = state(Ingredient::Milk);
    IngredientState& water = state(Ingredient::Water);

    namespace place = layout::play1;
    background = sprite(asset::p1_bg1_jpg, layout::screen::centre, 0);
    dish = sprite(asset::p1_dish_png, place::dish, 0);

    // The oil's touch rectangle is its shelf place, live while the bottle is still sliding in.
    auto bottle = Sprite::create(asset::p1_oil_png);
    bottle->setPosition(place::shelf[0]);
    oil.rect = bottle->boundingBox();
    bottle->setPosition(place::oilStart);
    oil.container = addChild(std::move(bottle), 2);
    oil.container->runAction(sequence(moveTo(1.5, place::shelf[0]), callFunc([this] { pourBusy = false; })));

    oil.dishLayer = layer(asset::p1_dish_oil_png, place::dish, 0);
    oilStream = hidden(asset::p1_oil_dropping_png, place::oilStream, 0);
    flour.container = sprite(asset::p1_flour_png, place::flourStart, 0);
    flour.dishLayer = layer(asset::p1_dish_flour_png, place::dish, 2);
    flourEmitter = addChild(makeDoughEmitter(tuning::play1::flourDust), 12);
    flourEmitter->setPosition(place::flourEmitter);
    flourEmitter->setVisible(false);
    salt.container = sprite(asset::p1_salt_png, place::saltStart, 3);
    sprinkleEmitter = addChild(makeDoughEmitter(tuning::play1::sprinkle), 4);
    sprinkleEmitter->setPosition(place::sprinkleEmitter);
    sprinkleEmitter->setVisible(false);
    salt.dishLayer = layer(asset::p1_dish_salt_png, place::dish, 2);
    sugar.container = sprite(asset::p1_sugar_png, place::sugarStart, 3);
    sugar.dishLayer = layer(asset::p1_dish_sugar_png, place::dishSugar, 2);
    milk.container = sprite(asset::p1_milk_png, place::milkStart, 0);
    milk.dishLayer = layer(asset::p1_dish_milk_png, place::dish, 2);
    milkStream = hidden(asset::p1_milk_dropping_png, place::milkStream, 2);
    water.dishLayer = layer(asset::p1_dish_water_png, place::dish, 2);
    water.container = sprite(asset::p1_water_png, place::waterStart, 2);
    waterStream = hidden(asset::p1_water_dropping_png, place::waterStream, 2);
    machine = sprite(asset::p1_machine_png, place::mixerStart, 5);
    mixture = sprite(asset::p1_dish_mixture_png, place::mixture, 4);
    mixture->setOpacity(0);
    nextButton = addNextButton();
    if (touch_sounds::on()) mixerSound = addChild(MotionLoop::create(asset::m_mixture_mp3));
    return true;
}

// The ingredient's container is under the touch, it has not begun (the water: is not done), the
// one before it is in the dish, and nothing else is moving.
bool Play1::mayStart(Ingredient which, Vec2 at) const {
    int i = int(which);
    // The i == 0 test comes before done() of the previous ingredient, so Ingredient(-1) is never
    // looked up.
    return rect(which).containsPoint(at) && !started(which) && !done(which) && (i == 0 || done(Ingredient(i - 1))) &&
           !pourBusy;
}

bool Play1::touchBegan(Vec2 at) {
    // In order; each test sees what the ones before it did.
    for (int i = 0; i < kIngredients; ++i)
        if (mayStart(Ingredient(i), at)) startIngredient(Ingredient(i));
    if (machineRect_.containsPoint(at) && !isMixing() && !mixDone() && waterDone() && !pourBusy) {
        if (!mixerSound) Audio::instance().playEffect(asset::m_mixture_mp3, true);
        mixer_ = Mixer::Mixing;
        pourBusy = true;
    }
    if (nextButton->isVisible() && nextButton->boundingBox().containsPoint(at) && mixDone()) {
        Audio::instance().playEffect(asset::m_click_mp3);
        moveOn(SceneId::Play1);
    }
    return true;
}

void Play1::startIngredient(Ingredient which) {
    const IngredientStep& s = step(which);
    const int i = int(which);
    // The taps the design leaves silent (sugar, milk, water) click too with touch sounds.
    if (s.click || touch_sounds::on()) Audio::instance().playEffect(asset::m_click_mp3);
    state(which).pour = Pour::Pouring;
    if (s.setsBusy) pourBusy = true;

    std::vector<ActionPtr> steps;
    steps.push_back(moveTo(1.0, layout::play1::pourPlace[i]));
    steps.push_back(rotateTo(0.5, s.tilt));
    steps.push_back(callFunc([this, which] { pourStart(which); }));
    steps.push_back(delay(s.wait));
    steps.push_back(callFunc([this, which] {
        pourEnd(which);
        if (step(which).doneAt == DoneAt::PourEnd) doneStep(which);
    }));
    steps.push_back(rotateTo(s.rotateBack, 0));
    if (s.doneAt == DoneAt::BeforeMoveOff) steps.push_back(callFunc([this, which] { doneStep(which); }));
    steps.push_back(moveTo(1.0, layout::play1::offScreen[i]));
    if (s.doneAt == DoneAt::AfterMoveOff) steps.push_back(callFunc([this, which] { doneStep(which); }));
    state(which).container->runAction(sequence(std::move(steps)));

    // The flour's layer grows from its pour start instead.
    if (which != Ingredient::Flour) state(which).dishLayer->runAction(sequence(delay(1.5), scaleTo(2.0, 1.0f)));
}

void Play1::pourStart(Ingredient which) {
    auto& audio = Audio::instance();
    auto shake = [](Node* n) {
        n->runAction(repeat(sequence(moveBy(0.5, {0, 10}), moveBy(0.5, {0, -10}), delay(0.3)), 3));
    };
    // Each of the three shakes rattles, as the shaker starts down.
    auto rattle = [](Node* n) {
        if (!touch_sounds::on()) return;
        n->runAction(
            repeat(sequence(delay(0.5), callFunc([] { touch_sounds::play(asset::m_shake_mp3); }), delay(0.8)), 3));
    };
    switch (which) {
        case Ingredient::Oil:
            audio.playEffect(asset::m_pouring_mp3, true);
            oilStream->setVisible(true);
            break;
        case Ingredient::Flour:
            flourEmitter->setVisible(true);
            state(which).dishLayer->runAction(scaleTo(2.0, 1.0f));
            break;
        case Ingredient::Salt:
        case Ingredient::Sugar:
            sprinkleEmitter->setVisible(true);
            shake(state(which).container);
            shake(sprinkleEmitter);
            rattle(state(which).dishLayer);
            break;
        case Ingredient::Milk:
            milkStream->setVisible(true);
            audio.playEffect(asset::m_pouring_mp3, true);
            break;
        case Ingredient::Water:
            waterStream->setVisible(true);
            audio.playEffect(asset::m_pouring_mp3, true);
            break;
    }
}

// Flour, salt and sugar return early because pourStart played no sound for them. The liquids go on
// to stopAllEffects, which ends the pouring sound.
void Play1::pourEnd(Ingredient which) {
    switch (which) {
        case Ingredient::Oil: oilStream->setVisible(false); break;
        case Ingredient::Flour: flourEmitter->setVisible(false); return;
        case Ingredient::Salt:
        case Ingredient::Sugar: sprinkleEmitter->setVisible(false); return;
        case Ingredient::Milk: milkStream->setVisible(false); break;
        case Ingredient::Water: waterStream->setVisible(false); break;
    }
    Audio::instance().stopAllEffects();
}

void Play1::doneStep(Ingredient which) {
    const int i = int(which);
    state(which).pour = Pour::Done;
    // The next container comes to the shelf (after the water, the mixer); its touch rectangle is
    // taken where it comes to rest.
    const bool last = i + 1 == kIngredients;
    // For the water i + 1 is 6, one past the last ingredient, so the mixer and its own rectangle
    // are used instead. target points into a member, so it still holds when the callback runs
    // after the slide.
    Sprite* next = last ? machine : ingredients_[i + 1].container;
    Rect* target = last ? &machineRect_ : &ingredients_[i + 1].rect;
    next->runAction(sequence(moveTo(step(which).nextSlide, layout::play1::shelf[i + 1]), callFunc([this, next, target] {
                                 pourBusy = false;
                                 *target = next->boundingBox();
                             })));
}

void Play1::setLayerOpacity(int opacity) {
    for (IngredientState& s : ingredients_) s.dishLayer->setOpacity(opacity);
}

std::optional<HintMove> Play1::nextMove() const {
    if (pourBusy || isMixing()) return std::nullopt;
    // Each ingredient may start once the one before is in (the oil at once); the water has no
    // started flag, its pour keeps the stage busy.
    for (int i = 0; i < kIngredients; ++i) {
        auto which = Ingredient(i);
        bool previousIn = i == 0 || done(Ingredient(i - 1));
        if (previousIn && !started(which) && !done(which)) return tapOn(rect(which));
    }
    if (waterDone() && !mixDone()) {
        // Every turn the mixing still needs, in one gesture: a move in the dish fades the layers a step.
        int movesLeft = layerOpacity - tuning::play1::mixedLayerOpacity + 1;
        return hint::circleOver(machineRect_, mixingArea(),
                                (movesLeft + hint::kPointsPerTurn - 1) / hint::kPointsPerTurn);
    }
    if (mixDone()) return hint::tapShown(nextButton);
    return std::nullopt;
}

long Play1::hintProgress() const {
    // Every flag of the touch rule, and how far the mixing has come.
    long n = mixtureOpacity;
    for (int i = 0; i < kIngredients; ++i) {
        auto which = Ingredient(i);
        if (which != Ingredient::Water) n = n * 2 + started(which);
        n = n * 2 + done(which);
    }
    return (n * 2 + mixDone()) * 2 + pourBusy;
}

Rect Play1::mixingArea() const {
    return Animations::rectSize(dish, 0, tuning::play1::mixingAreaRise, 0, 0);
}

void Play1::touchMoved(Vec2 at) {
    if (!isMixing()) return;
    machine->setPosition(at + layout::play1::mixerGrip);
    if (mixingArea().containsPoint(at)) {
        if (mixerSound) mixerSound->moved();
        --layerOpacity;
        setLayerOpacity(layerOpacity);
        ++mixtureOpacity;
        mixture->setOpacity(mixtureOpacity);
    }
    // Still checked on every move once mixed, for as long as the finger holds the mixer.
    if (layerOpacity <= tuning::play1::mixedLayerOpacity) {
        Audio::instance().stopAllEffects();
        layerOpacity = 0;
        setLayerOpacity(0);
        mixture->setOpacity(255);
        mixer_ = Mixer::MixedInHand;
        machine->setPosition(layout::play1::mixer);
        nextButton->setVisible(true);
    }
}

void Play1::touchEnded() {
    // A lift after tapping a container also comes here; without this test it would clear pourBusy
    // and silence the pour in mid-sequence.
    if (!isMixing()) return;
    Audio::instance().stopAllEffects();
    pourBusy = false;
    mixer_ = mixDone() ? Mixer::Mixed : Mixer::Idle;
    machine->setPosition(layout::play1::mixer);
}
