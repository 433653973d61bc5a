#include "app/game_state.h"

#include "app/app_delegate.h"

#define PIZZA_EXPORT __attribute__((visibility("default")))

int musicState = 1;
eng::Sprite* spritebg = nullptr;

std::unique_ptr<AppDelegate>& appDelegateOwner() {
    static std::unique_ptr<AppDelegate> owner;
    return owner;
}

extern "C" {
PIZZA_EXPORT int getMusicState() {
    return musicState;
}
PIZZA_EXPORT void setMusicState(int value) {
    musicState = value;
}
}
