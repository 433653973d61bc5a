#include "app/scene_flow.h"

#include <cstdlib>

#include "app/hints.h"
#include "engine/diag/log.h"
#include "engine/scene/director.h"
#include "scenes/home.h"
#include "scenes/progress_class_scene.h"
#include "scenes/selection1.h"
#include "scenes/splash_scene.h"
#include "stages/play1.h"
#include "stages/play10.h"
#include "stages/play2.h"
#include "stages/play3.h"
#include "stages/play4.h"
#include "stages/play5.h"
#include "stages/play6.h"
#include "stages/play7.h"
#include "stages/play8.h"
#include "stages/play9.h"

namespace {

struct Screen {
    SceneId id;
    const char* name;
    std::unique_ptr<eng::Scene> (*make)();
};

// Indexed by SceneId.
const Screen kScreens[] = {
    {SceneId::SplashScene, "SplashScene", &SplashScene::createScene},
    {SceneId::Home, "Home", &Home::createScene},
    {SceneId::Selection1, "Selection1", &Selection1::createScene},
    {SceneId::ProgressClassScene, "ProgressClassScene", &ProgressClassScene::createScene},
    {SceneId::Play1, "Play1", &Play1::createScene},
    {SceneId::Play2, "Play2", &Play2::createScene},
    {SceneId::Play3, "Play3", &Play3::createScene},
    {SceneId::Play4, "Play4", &Play4::createScene},
    {SceneId::Play5, "Play5", &Play5::createScene},
    {SceneId::Play6, "Play6", &Play6::createScene},
    {SceneId::Play7, "Play7", &Play7::createScene},
    {SceneId::Play8, "Play8", &Play8::createScene},
    {SceneId::Play9, "Play9", &Play9::createScene},
    {SceneId::Play10, "Play10", &Play10::createScene},
};

struct Step {
    SceneId from;
    Exit how;
    SceneId to;
};

// The whole game. The launch goes straight to the main menu; the splash screen, complete as it
// is, leads there too.
constexpr SceneId kFirst = SceneId::Home;
const Step kFlow[] = {
    {SceneId::SplashScene, Exit::Next, SceneId::Home},
    {SceneId::Home, Exit::Next, SceneId::Selection1},                 // Play
    {SceneId::Selection1, Exit::Round, SceneId::ProgressClassScene},  // loading, then the dough
    {SceneId::Selection1, Exit::Square, SceneId::Play1},              // straight to the dough
    {SceneId::Selection1, Exit::Back, SceneId::Home},
    {SceneId::ProgressClassScene, Exit::Next, SceneId::Play1},
    {SceneId::Play1, Exit::Next, SceneId::Play2},   // dough -> rolling
    {SceneId::Play2, Exit::Next, SceneId::Play3},   // rolling -> spreading
    {SceneId::Play3, Exit::Next, SceneId::Play4},   // spreading -> baking
    {SceneId::Play4, Exit::Next, SceneId::Play5},   // baking -> sauce
    {SceneId::Play5, Exit::Next, SceneId::Play6},   // sauce -> vegetables
    {SceneId::Play6, Exit::Next, SceneId::Play7},   // vegetables -> second toppings
    {SceneId::Play7, Exit::Next, SceneId::Play8},   // second toppings -> meat
    {SceneId::Play8, Exit::Next, SceneId::Play9},   // meat -> final topping
    {SceneId::Play9, Exit::Next, SceneId::Play10},  // final topping -> serving
    {SceneId::Play10, Exit::Home, SceneId::Home},
    {SceneId::Play10, Exit::Replay, SceneId::Play10},
};

const Screen& screen(SceneId id) {
    return kScreens[static_cast<int>(id)];
}

// Every screen the game makes comes through here: the one place the showing hand is added.
std::unique_ptr<eng::Scene> make(SceneId id) {
    std::unique_ptr<eng::Scene> scene = screen(id).make();
    if (scene) addHints(*scene);
    return scene;
}

}  // namespace

std::unique_ptr<eng::Scene> firstScene() {
    return make(kFirst);
}

namespace {
std::unique_ptr<eng::Scene> nextScene(SceneId from, Exit how) {
    for (const Step& s : kFlow)
        if (s.from == from && s.how == how) return make(s.to);
    // A screen asked for a way out the table does not have: a fault in the game, not the player's.
    eng::platformLog(eng::LogPriority::Error, "flow", std::string("no way out of ") + sceneName(from));
    std::abort();
}
}  // namespace

const char* sceneName(SceneId id) {
    return screen(id).name;
}

void registerGameScenes() {
    setSceneAfter(&nextScene);
    for (const Screen& s : kScreens) eng::registerScene(s.name, [id = s.id] { return make(id); });
}
