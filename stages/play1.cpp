#include "stages/play1.h"

#include <vector>

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "engine/audio.h"
#include "stages/stage_layout.h"

using namespace eng;

namespace {

// Where the done step falls in an ingredient's sequence.
enum class DoneAt { PourEnd, BeforeMoveOff, AfterMoveOff };

struct IngredientStep {
    bool click;
    bool setsBusy;
    Vec2 pourPlace;     // reached in 1.0 s
    float tilt;         // rotate-to over 0.5 s
    double wait;        // between pour start and pour end
    double rotateBack;  // back to 0 degrees
    DoneAt doneAt;
    Vec2 offScreen;    // left over 1.0 s
    Vec2 nextShelf;    // where the next container (or the mixer) comes to rest
    double nextSlide;  // how long the next container takes to get there
};

// Oil, flour, salt, sugar, milk, water.
using layout::play1::shelf;
const IngredientStep kSteps[] = {
    {true, true, {200, 640}, 65, 1.0, 0.3, DoneAt::AfterMoveOff, {-1080, 720}, shelf[1], 2.0},
    {true, false, {255, 668}, 65, 1.5, 0.3, DoneAt::PourEnd, {-1080, 720}, shelf[2], 2.0},
    {true, true, {320, 728}, 180, 3.9, 0.5, DoneAt::BeforeMoveOff, {-1080, 798}, shelf[3], 2.0},
    {false, true, {320, 728}, 180, 3.9, 0.5, DoneAt::BeforeMoveOff, {-1080, 798}, shelf[4], 1.0},
    {false, true, {520, 678}, -50, 1.5, 0.5, DoneAt::BeforeMoveOff, {1080, 798}, shelf[5], 1.0},
    {false, true, {480, 628}, -55, 1.5, 0.5, DoneAt::BeforeMoveOff, {1080, 798}, shelf[6], 1.0},
};

std::unique_ptr<ParticleSystem> makeDoughEmitter(int count, float angleVar) {
    auto e = ParticleSystem::createFireworks(count);
    ParticleConfig& c = e->config();
    c.life = 0.000001;
    c.startSize = 15, c.endSize = 15;
    c.startSpin = -80, c.startSpinVar = 20;
    c.angle = 270, c.angleVar = angleVar;
    // Components above 1 are clamped when drawn: a warm white at 60 % opacity.
    c.startColor = c.endColor = {255, 255, 225, 0.6f};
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

    namespace place = layout::play1;
    background = sprite("p1_bg1.jpg", layout::screen::centre, 0);
    dish = sprite("p1_dish.png", place::dish, 0);

    // The oil's touch rectangle is its shelf place, live while the bottle is still sliding in.
    auto oil = Sprite::create("p1_oil.png");
    oil->setPosition(place::shelf[Oil]);
    oilRect = oil->boundingBox();
    oil->setPosition(place::oilStart);
    oilBottle = addChild(std::move(oil), 2);
    oilBottle->runAction(sequence(moveTo(1.5, place::shelf[Oil]), callFunc([this] { pourBusy = false; })));

    dishOil = layer("p1_dish_oil.png", place::dish, 0);
    oilStream = hidden("p1_oil_dropping.png", place::oilStream, 0);
    flourBag = sprite("p1_flour.png", place::flourStart, 0);
    dishFlour = layer("p1_dish_flour.png", place::dish, 2);
    flourEmitter = addChild(makeDoughEmitter(3000, 5), 12);
    flourEmitter->setPosition(place::flourEmitter);
    flourEmitter->setVisible(false);
    saltShaker = sprite("p1_salt.png", place::saltStart, 3);
    sprinkleEmitter = addChild(makeDoughEmitter(1000, 10), 4);
    sprinkleEmitter->setPosition(place::sprinkleEmitter);
    sprinkleEmitter->setVisible(false);
    dishSalt = layer("p1_dish_salt.png", place::dish, 2);
    sugarShaker = sprite("p1_sugar.png", place::sugarStart, 3);
    dishSugar = layer("p1_dish_sugar.png", place::dishSugar, 2);
    milkJug = sprite("p1_milk.png", place::milkStart, 0);
    dishMilk = layer("p1_dish_milk.png", place::dish, 2);
    milkStream = hidden("p1_milk_dropping.png", place::milkStream, 2);
    dishWater = layer("p1_dish_water.png", place::dish, 2);
    waterJug = sprite("p1_water.png", place::waterStart, 2);
    waterStream = hidden("p1_water_dropping.png", place::waterStream, 2);
    machine = sprite("p1_machine.png", place::mixerStart, 5);
    mixture = sprite("p1_dish_mixture.png", place::mixture, 4);
    mixture->setOpacity(0);
    nextButton = addNextButton();
    return true;
}

Sprite* Play1::dishLayer(Ingredient which) const {
    Sprite* layers[] = {dishOil, dishFlour, dishSalt, dishSugar, dishMilk, dishWater};
    return layers[which];
}

Sprite* Play1::container(Ingredient which) const {
    Sprite* containers[] = {oilBottle, flourBag, saltShaker, sugarShaker, milkJug, waterJug};
    return containers[which];
}

bool Play1::touchBegan(Vec2 at) {
    if (oilRect.containsPoint(at) && !oilStarted && !oilDone && !pourBusy) startIngredient(Oil);
    if (flourRect.containsPoint(at) && !flourStarted && !flourDone && oilDone && !pourBusy) startIngredient(Flour);
    if (saltRect.containsPoint(at) && !saltStarted && !saltDone && flourDone && !pourBusy) startIngredient(Salt);
    if (sugarRect.containsPoint(at) && !sugarStarted && !sugarDone && saltDone && !pourBusy) startIngredient(Sugar);
    if (milkRect.containsPoint(at) && !milkStarted && !milkDone && sugarDone && !pourBusy) startIngredient(Milk);
    if (waterRect.containsPoint(at) && !waterDone && milkDone && !pourBusy) startIngredient(Water);
    if (machineRect.containsPoint(at) && !isMixing && !mixDone && waterDone && !pourBusy) {
        Audio::instance().playEffect("m_mixture.mp3", true);
        isMixing = true;
        pourBusy = true;
    }
    if (nextButton->isVisible() && nextButton->boundingBox().containsPoint(at) && mixDone) {
        Audio::instance().playEffect("m_click.mp3");
        moveOn(SceneId::Play1);
    }
    return true;
}

void Play1::startIngredient(Ingredient which) {
    const IngredientStep& s = kSteps[which];
    if (s.click) Audio::instance().playEffect("m_click.mp3");
    bool* started[] = {&oilStarted, &flourStarted, &saltStarted, &sugarStarted, &milkStarted, nullptr};
    if (started[which]) *started[which] = true;
    if (s.setsBusy) pourBusy = true;

    std::vector<ActionPtr> steps;
    steps.push_back(moveTo(1.0, s.pourPlace));
    steps.push_back(rotateTo(0.5, s.tilt));
    steps.push_back(callFunc([this, which] { pourStart(which); }));
    steps.push_back(delay(s.wait));
    steps.push_back(callFunc([this, which] {
        pourEnd(which);
        if (kSteps[which].doneAt == DoneAt::PourEnd) doneStep(which);
    }));
    steps.push_back(rotateTo(s.rotateBack, 0));
    if (s.doneAt == DoneAt::BeforeMoveOff) steps.push_back(callFunc([this, which] { doneStep(which); }));
    steps.push_back(moveTo(1.0, s.offScreen));
    if (s.doneAt == DoneAt::AfterMoveOff) steps.push_back(callFunc([this, which] { doneStep(which); }));
    container(which)->runAction(sequence(std::move(steps)));

    // The flour's layer grows from its pour start instead.
    if (which != Flour) dishLayer(which)->runAction(sequence(delay(1.5), scaleTo(2.0, 1.0f)));
}

void Play1::pourStart(Ingredient which) {
    auto& audio = Audio::instance();
    auto shake = [](Node* n) {
        n->runAction(repeat(sequence(moveBy(0.5, {0, 10}), moveBy(0.5, {0, -10}), delay(0.3)), 3));
    };
    switch (which) {
        case Oil:
            audio.playEffect("m_pouring.mp3", true);
            oilStream->setVisible(true);
            break;
        case Flour:
            flourEmitter->setVisible(true);
            dishFlour->runAction(scaleTo(2.0, 1.0f));
            break;
        case Salt:
        case Sugar:
            sprinkleEmitter->setVisible(true);
            shake(container(which));
            shake(sprinkleEmitter);
            break;
        case Milk:
            milkStream->setVisible(true);
            audio.playEffect("m_pouring.mp3", true);
            break;
        case Water:
            waterStream->setVisible(true);
            audio.playEffect("m_pouring.mp3", true);
            break;
        case IngredientCount: break;
    }
}

void Play1::pourEnd(Ingredient which) {
    switch (which) {
        case Oil: oilStream->setVisible(false); break;
        case Flour: flourEmitter->setVisible(false); return;
        case Salt:
        case Sugar: sprinkleEmitter->setVisible(false); return;
        case Milk: milkStream->setVisible(false); break;
        case Water: waterStream->setVisible(false); break;
        case IngredientCount: return;
    }
    Audio::instance().stopAllEffects();
}

void Play1::doneStep(Ingredient which) {
    bool* done[] = {&oilDone, &flourDone, &saltDone, &sugarDone, &milkDone, &waterDone};
    *done[which] = true;
    Sprite* next = which + 1 < IngredientCount ? container(Ingredient(which + 1)) : machine;
    Rect* rect[] = {&flourRect, &saltRect, &sugarRect, &milkRect, &waterRect, &machineRect};
    Rect* target = rect[which];
    next->runAction(sequence(moveTo(kSteps[which].nextSlide, kSteps[which].nextShelf), callFunc([this, next, target] {
                                 pourBusy = false;
                                 *target = next->boundingBox();
                             })));
}

void Play1::setLayerOpacity(int opacity) {
    for (int i = 0; i < IngredientCount; ++i) dishLayer(Ingredient(i))->setOpacity(opacity);
}

void Play1::touchMoved(Vec2 at) {
    if (!isMixing) return;
    machine->setPosition(at + layout::play1::mixerGrip);
    if (mixingArea().containsPoint(at)) {
        --layerOpacity;
        setLayerOpacity(layerOpacity);
        ++mixtureOpacity;
        mixture->setOpacity(mixtureOpacity);
    }
    if (layerOpacity <= 19) {
        Audio::instance().stopAllEffects();
        layerOpacity = 0;
        setLayerOpacity(0);
        mixture->setOpacity(255);
        mixDone = true;
        machine->setPosition(layout::play1::mixer);
        nextButton->setVisible(true);
    }
}

void Play1::touchEnded() {
    if (!isMixing) return;
    Audio::instance().stopAllEffects();
    pourBusy = false;
    isMixing = false;
    machine->setPosition(layout::play1::mixer);
}
