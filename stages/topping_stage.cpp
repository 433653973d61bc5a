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
        at, buttons_, true, next_, [this](int k) { putOn(k); }, [this] { leave(); });
}

void ToppingStage::putOn(int k) {
    buttons_[k]->runAction(tintTo(0.5, {255, 255, 255}));
    Audio::instance().playEffect("m_click.mp3");
    layers_[k]->setVisible(true);
    if (!*added_[k]) {
        *added_[k] = true;
        if (++*count_ == 4) next_->setVisible(true);
    }
    // Every tap fires the burst again, also a repeated one.
    fireStarBurst(this, burst_);
}
