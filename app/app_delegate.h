// The app delegate: configures the engine when launch finishes and runs the main menu;
// backgrounding stops the frame loop and coming back restarts it, nothing else.
#pragma once

#include "engine/runtime/application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A store app's link ("market://details?id=...") as the store's web page.
    std::string webPage(const std::string& link) const override;
};

extern "C" void pizza_app_init();
