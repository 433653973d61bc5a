/*
 * Gives the engine a name and a creating function for each of the fourteen scenes, so that a scene
 * can be made from its name alone.
 */
#include "app/scene_list.h"

#include "engine/director.h"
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

void registerGameScenes() {
    // Passes the function's address without calling it, so registering builds no scene. The name
    // is a plain string that the compiler does not check against the class: renaming a class
    // leaves its old name registered.
    eng::registerScene("Home", &Home::createScene);
    eng::registerScene("Selection1", &Selection1::createScene);
    eng::registerScene("ProgressClassScene", &ProgressClassScene::createScene);
    eng::registerScene("SplashScene", &SplashScene::createScene);
    eng::registerScene("Play1", &Play1::createScene);
    eng::registerScene("Play2", &Play2::createScene);
    eng::registerScene("Play3", &Play3::createScene);
    eng::registerScene("Play4", &Play4::createScene);
    eng::registerScene("Play5", &Play5::createScene);
    eng::registerScene("Play6", &Play6::createScene);
    eng::registerScene("Play7", &Play7::createScene);
    eng::registerScene("Play8", &Play8::createScene);
    eng::registerScene("Play9", &Play9::createScene);
    eng::registerScene("Play10", &Play10::createScene);
}
