// Scenes (the root of what the director runs) and layers (what a game screen derives from).
#pragma once

#include <memory>

#include "engine/scene/node.h"

namespace eng {

class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
    const char* kind() const override { return "scene"; }
    // The class name shown in the trace: that of the scene's first layer, else "Scene".
    std::string className() const;
};

class Layer : public Node {
public:
    Layer();
    // The engine's own layer set-up; a screen's set-up runs it first and gives up when it fails.
    virtual bool init();
    const char* kind() const override { return "layer"; }

    void setKeyboardEnabled(bool on) { keyboard_ = on; }
    bool isKeyboardEnabled() const { return keyboard_; }
    virtual void onKeyPressed(int /*code*/) {}
    virtual void onKeyReleased(int /*code*/) {}
    // A dialog over the scene takes the keys alone while it is there: the layers beneath it hear
    // none of them.
    void setTakesKeysAlone(bool on) { keysAlone_ = on; }
    bool takesKeysAlone() const { return keysAlone_; }

    // For tests of set-up failure: the next init() calls fail.
    static void failInitForTesting(int count);

private:
    bool keyboard_ = false;
    bool keysAlone_ = false;
};

// The Back key's code in key events (Escape on a desktop keyboard, Android's back button).
constexpr int kKeyBack = 6;

// The demangled class name of an object, without namespaces of the game ("Home", "Play1").
std::string classNameOf(const Node& node);

}  // namespace eng
