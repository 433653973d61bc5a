// Every piece of state the game keeps for the whole process, each with the reason it cannot
// live in a scene. Everything else belongs to a scene and goes with it.
//
// - The music flag (`musicState`, common/music_flag.h), which the main menu reads.
// - The splash picture (`spritebg`, scenes/splash_scene.h), which only its scene sets.
// - The app delegate's owner, below.
//
// The engine keeps its own process-wide services, which the game reaches through instance():
// the director (the running scene and the frame), audio, the texture cache, the settings store
// (UserDefault, read and written through common/choices.h), the trace and the application
// (Application::instance()). The C library's rand() is seeded once by the runner (--seed) and
// drawn from by the loading scene's wait and the sparkle effect; nothing else draws from it, so
// a seeded run repeats exactly.
#pragma once

#include <memory>

#include "common/music_flag.h"

class AppDelegate;

// The one owner of the app delegate for the whole process; empty until the start-up hook runs.
// Global because the platform's start-up hook, not any scene, creates the delegate, and the
// engine's Application::instance() must stay valid until the process ends.
std::unique_ptr<AppDelegate>& appDelegateOwner();
