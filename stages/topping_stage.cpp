#include "stages/topping_stage.h"

#include "engine/audio.h"
#include "stages/star_burst.h"

using namespace eng;

Sprite* ToppingStage::addGreyButton(const std::string& file, Vec2 at) {
    Sprite* b = addGrowingButton(file, at);
    b->runAction(tintTo(0, {128, 128, 128}));
    return b;
}

bool ToppingStage::touchBegan(Vec2 at) {
    return rowThenNext(
        at, row_.buttons, true, row_.next, [this](int k) { putOn(k); }, [this] { leave(); });
}

void ToppingStage::putOn(int k) {
    row_.buttons[k]->runAction(tintTo(0.5, {255, 255, 255}));
    Audio::instance().playEffect("m_click.mp3");
    row_.layers[k]->setVisible(true);
    if (!*row_.added[k]) {
        *row_.added[k] = true;
        if (++*row_.count == 4) row_.next->setVisible(true);
    }
    // Every tap fires the burst again, also a repeated one.
    fireStarBurst(this, row_.burst);
}
