// The sauce, meat and final topping stages are one stage with three tables: on the board and the
// pizza redrawn from the stored choices, a row of four buttons grows in; a tap on one shows that
// choice on the stage's own layer, stores it, shows Next and fires the stars. The last choice
// tapped counts; Next leads on.
#pragma once

#include <string>
#include <vector>

#include "common/choices.h"
#include "engine/scene/particles.h"
#include "stages/stage_layer.h"

struct ChoiceStageConfig {
    // What the set-up adds after the board and the four buttons, in this stage's order; the star
    // burst comes last.
    enum class Piece {
        Next,
        StoredSauce,  // the sauce chosen earlier
        Caption,
        StoredMeat,  // the meat chosen earlier
        Toppings,    // every vegetable and second topping, from memory
        OwnLayer,    // the layer this stage's choice draws on
    };
    // Which of the pizza's layers the stage's own is.
    enum class Own { Sauce, Meat, Final };

    SceneId id;
    const char* board;
    const char* buttons[4];
    const eng::Vec2* buttonPlaces;  // four
    const char* caption;
    std::vector<Piece> pieces;
    Own own;
    std::string (*ownPicture)(choices::Shape shape, int option);  // the picture of each option
    // Before a choice the own layer holds this option's picture, hidden, or at scale 0 when it
    // grows in at a choice.
    int ownWaitsAt;
    bool ownGrowsIn;
    void (*store)(int option);
    std::vector<const char*> bridgeOnLeave;  // sent, in order, on the way to the next stage
};

class ChoiceStage : public StageLayer {
public:
    bool init() override;
    // The hand's move: the first choice once the row has grown in, Next once a choice is on;
    // none while a choice is under way.
    std::optional<HintMove> nextMove() const override;
    long hintProgress() const override;

protected:
    choices::Shape pizzaShape = choices::Shape::Round;
    explicit ChoiceStage(const ChoiceStageConfig& config) : config_(config) {}
    // The touch rule: the buttons in order, then Next. A stage with rules of its own replaces it.
    virtual bool touchBegan(eng::Vec2 at);
    // A choice is still being shown (the sauce spreading): the hand waits for it.
    virtual bool choiceBusy() const { return false; }
    void leave();
    eng::Sprite*& ownLayer();

    const ChoiceStageConfig& config_;
    eng::Sprite* choiceButtons[4] = {};
    eng::Sprite* nextButton = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

private:
    void addPiece(ChoiceStageConfig::Piece piece);
    // Shows option k on the own layer, shows Next, stores the choice and fires the star burst.
    void showChoice(int k);

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* baseLayer = nullptr;
    eng::Sprite* sauceLayer = nullptr;
    eng::Sprite* caption = nullptr;
    eng::Sprite* meatLayer = nullptr;
    eng::Sprite* finalLayer = nullptr;
};
