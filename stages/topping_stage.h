// The two stages that collect four toppings (vegetables, then the second toppings) are one
// stage with two tables: greyed buttons that light up when tapped, each showing its ready-made
// layer, and a Next button once all four different toppings are on. Nothing is stored.
#pragma once

#include "engine/scene/particles.h"
#include "stages/stage_layer.h"

// A row of four toppings: which are on and how many. The row keeps this itself; the stage reads it.
class ToppingRow {
public:
    eng::Sprite* buttons[4] = {};
    eng::Sprite* layers[4] = {};  // the ready-made layer each button shows

    bool added(int k) const { return added_[k]; }
    int count() const { return count_; }
    // Records topping k as on; true when that makes all four.
    bool putOn(int k);

private:
    bool added_[4] = {};
    int count_ = 0;
};

// What one topping stage is made of, in the order its set-up adds it.
struct ToppingStageConfig {
    struct Layer {
        const char* picture;
        eng::Vec2 place;
    };
    SceneId id;
    const char* bridgeAtStart;  // sent first thing, or null
    const char* board;
    const char* buttons[4];
    const eng::Vec2* buttonPlaces;  // four
    // Next is added after this many of the row's pieces: its four buttons, then the sauce layer.
    int nextAfter;
    bool nextPulses;
    const char* caption;
    bool vegetablesFromMemory;  // the first stage's toppings lie under this stage's own
    Layer layers[4];            // this stage's own, hidden, in stacking order
    int buttonLayer[4];         // which of them each button shows
};

class ToppingStage : public StageLayer {
public:
    bool init() override;
    // Which toppings are on and how many (the stage's named flags read it; so does the showing hand).
    const ToppingRow& row() const { return row_; }
    // The hand's move: the first topping not yet on, once its button has grown in; then Next.
    std::optional<HintMove> nextMove() const override;
    long hintProgress() const override { return row_.count(); }

protected:
    explicit ToppingStage(const ToppingStageConfig& config) : config_(config) {}

private:
    bool touchBegan(eng::Vec2 at);
    void putOn(int k);
    // Grows a button in, greyed.
    eng::Sprite* addGreyButton(const std::string& file, eng::Vec2 at);

    const ToppingStageConfig& config_;
    ToppingRow row_;
    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* baseLayer = nullptr;
    eng::Sprite* sauceLayer = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* caption = nullptr;
    eng::Sprite* layers_[4] = {};
    eng::ParticleSystem* starBurst = nullptr;
};
