#include "app/scene_list.h"

#include "engine/director.h"
#include "scenes/home.h"
#include "scenes/progress_class_scene.h"
#include "scenes/selection1.h"
#include "scenes/splash_scene.h"
#include "stages/play1.h"
#include "stages/play2.h"

void registerGameScenes() {
    eng::registerScene("Home", &Home::createScene);
    eng::registerScene("Selection1", &Selection1::createScene);
    eng::registerScene("ProgressClassScene", &ProgressClassScene::createScene);
    eng::registerScene("SplashScene", &SplashScene::createScene);
    eng::registerScene("Play1", &Play1::createScene);
    eng::registerScene("Play2", &Play2::createScene);
}
