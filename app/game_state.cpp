/*
 * Keeps the delegate's owner in a static built on first call.
 */
#include "app/game_state.h"

#include "app/app_delegate.h"

std::unique_ptr<AppDelegate>& appDelegateOwner() {
    static std::unique_ptr<AppDelegate> owner;
    return owner;
}
