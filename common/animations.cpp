/*
 * Starts scale, move and turn actions on a node and does small position, angle and swipe
 * arithmetic. The endless loops take their amplitude and step times through the two reduced-motion
 * functions; the pulses differ only in the sizes and times they hand to one shared helper. No
 * state is kept here between calls, so a loop lives in the node's own actions until they are
 * stopped.
 */
#include "common/animations.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "common/layout.h"
#include "engine/assets/texture.h"
#include "engine/runtime/child_options.h"
#include "engine/scene/action.h"

using namespace eng;

float Animations::motionReach() {
    return eng::childOptions().reducedMotion ? 0.25f : 1.0f;
}

double Animations::motionPeriod(double seconds) {
    return eng::childOptions().reducedMotion ? seconds * 2 : seconds;
}

namespace {
void pulse(Node* node, double d1, float s1, double d2, float s2) {
    // Calmed about the middle of the two sizes, so the button keeps its size on average.
    if (const float reach = Animations::motionReach(); reach < 1) {
        // Sizes 0.8 and 1.0 with a reach of 0.25 have the middle 0.9 and become 0.875 and 0.925.
        const float mid = (s1 + s2) / 2;
        s1 = mid + (s1 - mid) * reach, s2 = mid + (s2 - mid) * reach;
    }
    d1 = Animations::motionPeriod(d1), d2 = Animations::motionPeriod(d2);
    node->runAction(repeatForever(sequence(scaleTo(d1, s1), scaleTo(d2, s2))));
}
}  // namespace

void Animations::scaleUpDown(Node* n) {
    pulse(n, 0.5, 0.8f, 0.5, 1.0f);
}
void Animations::scaleUpDown2(Node* n) {
    pulse(n, 1.0, 0.9f, 1.0, 1.1f);
}
void Animations::scaleUpDown3(Node* n) {
    pulse(n, 0.4, 1.0f, 0.4, 1.3f);
}
void Animations::scaleUpDown4(Node* n) {
    pulse(n, 0.5, 0.1f, 0.5, 0.2f);
}
void Animations::scaleUpDown6(Node* n) {
    pulse(n, 0.3, 1.0f, 0.3, 1.2f);
}
void Animations::scaleUpDown7(Node* n) {
    pulse(n, 0.4, 1.0f, 0.4, 1.1f);
}

void Animations::rotatescalebutton(MenuItemImage* toggle) {
    // The cast picks the Node overload; without it this function would call itself forever.
    rotatescalebutton(static_cast<Node*>(toggle));
}

void Animations::rotatescalebutton(Node* node) {
    node->setScale(0.1f);
    // A full turn, so the node ends at the angle it began with. Reduced motion calms only the
    // pulse, not this turn or the growth.
    node->runAction(rotateBy(2.0, 360));
    node->runAction(scaleTo(2.0, 4.0f));
    pulse(node, 0.5, 0.9f, 0.5, 1.0f);
}

void Animations::shake(Node* node, float dx, float dy) {
    dx *= motionReach(), dy *= motionReach();
    const double t = motionPeriod(0.2);
    // The two relative moves cancel out, so the node swings between its own place and that place
    // plus (dx, dy) without drifting.
    node->runAction(repeatForever(sequence(moveBy(t, {dx, dy}), moveBy(t, {-dx, -dy}))));
}

void Animations::ContinousShake(Node* node, float dx, float dy) {
    dx *= motionReach(), dy *= motionReach();
    const double t = motionPeriod(0.1);
    // After the first relative step the moves go to fixed points near the parent's origin.
    node->runAction(repeatForever(sequence(moveBy(t, {dx, dy}), moveTo(t, {-dx, dy}), moveTo(t, {-dx, -dy}),
                                           moveTo(t, {dx, -dy}), moveTo(t, {dx, dy}))));
}

// The duration is that of one quarter of the swing: 0.5 s and 20 degrees give a 2 s round, or 4 s
// and 5 degrees with reduced motion. The angles are absolute, so a tilt the node had before is
// lost.
void Animations::RotatUpDown(Node* node, float duration, float angle) {
    angle *= motionReach();
    const double t = motionPeriod(duration);
    node->runAction(repeatForever(sequence(rotateTo(t, angle), rotateTo(t, 0), rotateTo(t, -angle), rotateTo(t, 0))));
}

// A slow 1 s lift, then a 0.3 s blow through to the other side and 0.3 s back to upright.
void Animations::hammaring(Node* node) {
    const float a = 30 * motionReach();
    node->runAction(repeatForever(
        sequence(rotateTo(motionPeriod(1.0), a), rotateTo(motionPeriod(0.3), -a), rotateTo(motionPeriod(0.3), 0))));
}

void Animations::StopAnimation(Node* node) {
    // This also ends randomSparkle, whose next round is itself started by an action on the node.
    node->stopAllActions();
}

void Animations::randomSparkle(Node* node) {
    // x falls in 50 to 589 and y in 75 to 1020.
    int x = 50 + std::rand() % 540;  // x is drawn first
    int y = 75 + std::rand() % 946;
    node->setPosition(float(x), float(y));
    // The node has shrunk to nothing before the callback moves it, so the jump to the next spot is
    // not seen.
    node->runAction(sequence(scaleTo(0.2, 1.1f), scaleTo(0.2, 0.0f), delay(0.2),
                             callFunc([node] { Animations::randomSparkle(node); })));
}

void Animations::changetexture(Sprite* sprite, std::string file) {
    auto texture = TextureCache::instance().addImage(file);
    if (texture->isPlaceholder()) return;  // keep the picture it had
    // The size follows the new picture, so rectSize, which reads it, fits what is shown.
    sprite->setContentSize(texture->size());
    sprite->setTexture(texture);
}

// Takes the position as the sprite's centre and ignores its scale. A 100 by 60 sprite at (200,
// 300) with 10, 10, -20, -20 gives origin (160, 280) and size 80 by 40, which is 10 less on each
// side.
Rect Animations::rectSize(Sprite* sprite, int dx, int dy, int dw, int dh) {
    Vec2 p = sprite->position();
    Size s = sprite->contentSize();
    return {p.x - s.width * 0.5f + dx, p.y - s.height * 0.5f + dy, s.width + dw, s.height + dh};
}

void Animations::positionSetter(Node* node, TextLabel* labelX, TextLabel* labelY, Vec2 point) {
    node->setPosition(point);
    // Whole points from the centre: 330.7 with a centre of 320 shows 10.
    auto text = [](float v, int centre) {
        std::ostringstream out;
        out << float(int(v) - centre);
        return out.str();
    };
    if (labelX) labelX->setString("Position x : " + text(point.x, int(layout::screen::centre.x)));
    if (labelY) labelY->setString("Position y : " + text(point.y, int(layout::screen::centre.y)));
}

void Animations::relativeMovement(Node* node, Vec2 base, Vec2 point, float factor) {
    Vec2 centre = layout::screen::centre;
    // Worked out from the base each time, so repeated calls do not add up. A point 50 right of the
    // centre with factor 0.1 puts the node 5 right of its base.
    node->setPosition(base.x + (point.x - centre.x) * factor, base.y + (point.y - centre.y) * factor);
}

// Only shows the two numbers and tells whether both are 0; the caller does the counting.
bool Animations::countDownTimer(TextLabel* labelA, TextLabel* labelB, int first, int second) {
    if (labelA) labelA->setString(std::to_string(first) + " : ");
    if (labelB) labelB->setString(std::to_string(second));
    return first == 0 && second == 0;
}

float Animations::relativeAngle(Node* node, Vec2 point) {
    Vec2 d = node->position() - point;
    float len = d.length();
    // Scaling to length 1 leaves the angle as it is; the test avoids dividing by zero when node
    // and point coincide.
    if (len > 0) d = d * (1.0f / len);
    return -std::atan2(d.y, d.x) * 57.29578f;
}

// Keeps the speed constant: the given seconds are for 300 points, so 2 s becomes 1 s over 150.
float Animations::relativeTime(float seconds, Node* node, Vec2 point) {
    return seconds / 300.0f * (node->position() - point).length();
}

// The longer axis decides, and an exact diagonal is no swipe. The differences are first minus
// second, so a negative dx is a move to the right. On a width of 640, 96 points make 15 per cent,
// which must exceed the threshold, not just equal it.
int Animations::swipeGestureDetector(Vec2 first, Vec2 second, float threshold) {
    float dx = first.x - second.x, dy = first.y - second.y;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (std::fabs(dx / layout::screen::size.width * 100) > threshold) return dx < 0 ? 2 : 3;
        return 0;
    }
    if (std::fabs(dx) < std::fabs(dy)) {
        if (std::fabs(dy / layout::screen::size.height * 100) > threshold) return dy < 0 ? 1 : 4;
        return 0;
    }
    return 0;
}
