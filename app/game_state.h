// Every piece of state the game keeps for the whole process, in one place, each with the reason
// it cannot live in a scene. Everything else belongs to a scene and goes with it.
//
// The engine keeps its own process-wide services, which the game reaches through instance():
// the director (the running scene and the frame), audio, the texture cache, the settings store
// (UserDefault), the trace and the application (Application::instance()). The C library's rand()
// is seeded once by the runner (--seed) and drawn from by the loading scene's wait and the
// sparkle effect; nothing else draws from it, so a seeded run repeats exactly.
#pragma once

#include <memory>

#include "engine/sprite.h"

class AppDelegate;

// The music flag: 1 when the player wants the background music, 0 when switched off. Global
// because the main menu is rebuilt on every visit and must show the choice made on an earlier
// one, and because the platform reads and sets it by its C name. It lives in memory only, so
// every launch starts with music on.
extern int musicState;

extern "C" {
int getMusicState();
void setMusicState(int value);
}

// The one owner of the app delegate for the whole process; empty until the start-up hook runs.
// Global because the platform's start-up hook, not any scene, creates the delegate, and the
// engine's Application::instance() must stay valid until the process ends.
std::unique_ptr<AppDelegate>& appDelegateOwner();

// The splash picture of the running splash scene (not owning; null when no splash scene runs).
// Process-wide only because the game's design keeps it under this name; nothing reads it, and
// the splash scene clears it when it goes, so it never points at a freed picture.
extern eng::Sprite* spritebg;
