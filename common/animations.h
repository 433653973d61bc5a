// The game's toolbox of ready-made effects and small geometry routines. Every effect starts
// actions on the node it is given and returns at once; it never stops what already runs there.
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/menu.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

// The text labels the layout and count-down aids write to.
class TextLabel {
public:
    virtual ~TextLabel() = default;
    virtual void setString(const std::string& text) = 0;
};

class Animations {
public:
    // With reduced motion (--reduced-motion) the endless pulses, shakes and swings below move a
    // quarter as far and half as fast, so nothing on a screen keeps jumping; one-off moves and
    // fades stay. How far an endless motion goes, as a share of the design's.
    static float motionReach();
    // An endless motion's period, stretched with reduced motion.
    static double motionPeriod(double seconds);

    // Endless pulses: scale-to a, then scale-to b, repeated forever.
    static void scaleUpDown(eng::Node* node);   // 0.5 s to 0.8, 0.5 s to 1.0
    static void scaleUpDown2(eng::Node* node);  // 1.0 s to 0.9, 1.0 s to 1.1
    static void scaleUpDown3(eng::Node* node);  // 0.4 s to 1.0, 0.4 s to 1.3
    static void scaleUpDown4(eng::Node* node);  // 0.5 s to 0.1, 0.5 s to 0.2
    static void scaleUpDown6(eng::Node* node);  // 0.3 s to 1.0, 0.3 s to 1.2
    static void scaleUpDown7(eng::Node* node);  // 0.4 s to 1.0, 0.4 s to 1.1

    static void rotatescalebutton(eng::MenuItemImage* toggle);
    static void rotatescalebutton(eng::Node* node);
    static void shake(eng::Node* node, float dx, float dy);
    static void ContinousShake(eng::Node* node, float dx, float dy);
    static void RotatUpDown(eng::Node* node, float duration, float angle);
    static void hammaring(eng::Node* node);
    static void StopAnimation(eng::Node* node);
    static void randomSparkle(eng::Node* node);

    static void changetexture(eng::Sprite* sprite, std::string file);
    static eng::Rect rectSize(eng::Sprite* sprite, int dx, int dy, int dw, int dh);
    static void positionSetter(eng::Node* node, TextLabel* labelX, TextLabel* labelY, eng::Vec2 point);
    static void relativeMovement(eng::Node* node, eng::Vec2 base, eng::Vec2 point, float factor);
    static bool countDownTimer(TextLabel* labelA, TextLabel* labelB, int first, int second);
    static float relativeAngle(eng::Node* node, eng::Vec2 point);
    static float relativeTime(float seconds, eng::Node* node, eng::Vec2 point);
    // 0 no swipe, 1 up, 2 right, 3 left, 4 down; threshold in per cent of the design size.
    static int swipeGestureDetector(eng::Vec2 first, eng::Vec2 second, float threshold);
};
