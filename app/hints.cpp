#include "app/hints.h"

#include <array>
#include <cmath>

#include "common/animations.h"
#include "scenes/home.h"
#include "scenes/selection1.h"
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
#include "stages/stage_layout.h"

using eng::Rect;
using eng::Vec2;
using Move = std::optional<HintMove>;

namespace {

// Above the screen's own layer and its exit dialog.
constexpr int kHandZ = 1000;

// A picture's box at scale 1 where it stands: what a pulsing button covers on average, so a
// tap a little inside its lower edge lands whatever the pulse.
Rect restBox(const eng::Node* n) {
    eng::Size s = n->contentSize();
    return {n->position().x - s.width / 2, n->position().y - s.height / 2, s.width, s.height};
}

bool grown(const eng::Node* n) {
    return n->isVisible() && n->scaleX() >= 0.999f && n->scaleY() >= 0.999f;
}

Move tapNext(const eng::Sprite* next) {
    if (!next->isVisible()) return std::nullopt;
    return tapOn(restBox(next));
}

// A drag that picks the tool up where it lies and strokes back and forth over the part of the
// screen where the stage counts a move as work (found through the stage's own rule), `strokes`
// times. Empty when no point of the screen counts.
Move strokeOver(const eng::Sprite* tool, const std::function<bool(Vec2)>& counts, int strokes) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float y = 8; y < 1096; y += 16)
        for (float x = 8; x < 640; x += 16)
            if (counts({x, y})) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < x0) return std::nullopt;
    HintMove m;
    m.kind = HintMove::Kind::Drag;
    m.target = tool->boundingBox();
    m.path.push_back(tool->position());
    Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
    float half = (x1 - x0) * 0.35f, rise = (y1 - y0) * 0.15f;
    // Steps of about 12 points, as a finger's moves come in.
    auto lineTo = [&m](Vec2 to) {
        Vec2 from = m.path.back();
        int n = std::max(1, int((to - from).length() / 12));
        for (int i = 1; i <= n; ++i) m.path.push_back(from + (to - from) * (float(i) / n));
    };
    lineTo({centre.x - half, centre.y - rise});
    for (int i = 0; i < strokes; ++i) {
        lineTo({centre.x + half, centre.y + (i % 2 ? -rise : rise)});
        lineTo({centre.x - half, centre.y + (i % 2 ? rise : -rise)});
    }
    return m;
}

// The mixer's circling over the dish: picked up where it waits, two turns round the dish.
Move circleOver(const Rect& grab, const Rect& area) {
    HintMove m;
    m.kind = HintMove::Kind::Drag;
    m.target = grab;
    Vec2 centre{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2};
    float rx = area.size.width * 0.3f, ry = area.size.height * 0.3f;
    m.path.push_back({grab.origin.x + grab.size.width / 2, grab.origin.y + grab.size.height / 2});
    for (int i = 0; i <= 48; ++i) {
        double a = M_PI / 2 + i * (2 * M_PI / 24);
        m.path.push_back({centre.x + rx * float(std::cos(a)), centre.y + ry * float(std::sin(a))});
    }
    return m;
}

template <class T>
T* layerOf(eng::Scene& scene) {
    for (auto& child : scene.children())
        if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    return nullptr;
}

// The screen's picture of that name (the nth, in the order they were added), found in its tree:
// what the stage shows is what the hand points at, whichever member holds it.
eng::Sprite* picture(const eng::Node* root, const std::string& name, int nth = 0) {
    for (auto& child : root->children()) {
        if (child->assetName() == name)
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get()); sprite && nth-- == 0) return sprite;
    }
    return nullptr;
}
// The first of several names that the screen shows (a tray of either shape).
eng::Sprite* pictureOf(const eng::Node* root, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (eng::Sprite* s = picture(root, n)) return s;
    return nullptr;
}

Move tapNextOf(const eng::Node* stage) {
    const eng::Sprite* next = picture(stage, "c_btn_next.png");
    return next ? tapNext(next) : std::nullopt;
}

// A row of four buttons, found by their pictures.
using RowNames = std::array<const char*, 4>;
std::array<eng::Sprite*, 4> rowOf(const eng::Node* stage, const RowNames& names) {
    std::array<eng::Sprite*, 4> row{};
    for (int i = 0; i < 4; ++i) row[i] = picture(stage, names[i]);
    return row;
}

HintSource homeHints(Home* s) {
    return {[s]() -> Move { return tapOn(restBox(s->playItem)); }, [] { return 0L; },
            [s] { return s->exit.exitShown; }};
}

HintSource selectionHints(Selection1* s) {
    return {[s]() -> Move {
                if (s->shapeChosen) return std::nullopt;
                return tapOn(restBox(s->roundButton));
            },
            [s] { return long(s->shapeChosen); }, [] { return false; }};
}

HintSource doughHints(Play1* s) {
    return {[s]() -> Move {
                if (s->isBusy() || s->isMixing()) return std::nullopt;
                // The touch rule's order: the first ingredient not yet in, then the mixer, then Next.
                const bool ready[] = {!s->oilStarted() && !s->oilDone(),
                                      s->oilDone() && !s->flourStarted() && !s->flourDone(),
                                      s->flourDone() && !s->saltStarted() && !s->saltDone(),
                                      s->saltDone() && !s->sugarStarted() && !s->sugarDone(),
                                      s->sugarDone() && !s->milkStarted() && !s->milkDone(),
                                      s->milkDone() && !s->waterDone()};
                const Rect rects[] = {s->oilRect(),   s->flourRect(), s->saltRect(),
                                      s->sugarRect(), s->milkRect(),  s->waterRect()};
                for (int i = 0; i < 6; ++i)
                    if (ready[i]) return tapOn(rects[i]);
                if (s->waterDone() && !s->mixDone()) return circleOver(s->machineRect(), s->mixingArea());
                if (s->mixDone()) return tapNextOf(s);
                return std::nullopt;
            },
            [s] {
                // The water has no flag of its own for its start: its pour keeps the stage busy.
                bool steps[] = {s->oilStarted(),  s->oilDone(),  s->flourStarted(), s->flourDone(),
                                s->saltStarted(), s->saltDone(), s->sugarStarted(), s->sugarDone(),
                                s->milkStarted(), s->milkDone(), s->waterDone(),    s->mixDone(),
                                s->isBusy()};
                long n = s->mixed();
                for (bool b : steps) n = n * 2 + b;
                return n;
            },
            [s] { return s->exit.exitShown; }};
}

HintSource dragHints(DragToolStage* s, const char* tool, std::function<bool()> held, std::function<bool()> done,
                     std::function<long()> work) {
    return {[s, tool, held, done]() -> Move {
                if (done()) return tapNextOf(s);
                const eng::Sprite* t = picture(s, tool);
                if (!t || held()) return std::nullopt;
                return strokeOver(
                    t, [s](Vec2 at) { return s->countsAsWork(at); }, 3);
            },
            std::move(work), [s] { return s->exit.exitShown; }};
}

HintSource ovenHints(Play4* s) {
    return {[s]() -> Move {
                const eng::Sprite* door = picture(s, "p4_ovenDoor_stage1.png");
                if (!door) door = picture(s, "p4_ovenDoor_stage3.png", 1);  // open (after its spare)
                const eng::Sprite* tray = pictureOf(s, {"p4_roundTray.png", "p4_squareTray.png"});
                const eng::Sprite* on = picture(s, "p4_btn_on.png");
                if (!door || !tray || !on) return std::nullopt;
                // The five taps of the touch rule, each when its rule would take it.
                if (!s->isDoorMoving() && !s->doorOpened() && !s->trayReady()) return tapOn(door->boundingBox());
                if (s->trayReady() && !s->trayPushed() && !s->trayInOven()) return tapOn(tray->boundingBox());
                if (s->trayInOven() && !s->doorClosing() && !s->doorClosed()) return tapOn(door->boundingBox());
                if (s->doorClosed() && !s->ovenOn() && !s->bakeDone()) return tapOn(on->boundingBox());
                if (s->bakeDone()) return tapNextOf(s);
                return std::nullopt;
            },
            [s] { return long(s->bake()) + s->bakeSteps() * 16L; }, [s] { return s->exit.exitShown; }};
}

// A row of four choices and then Next (sauce, meat, final topping): the first choice, once the
// row has grown in; Next once a choice is on.
HintSource choiceHints(StageLayer* s, const char* firstButton, std::function<bool()> busy) {
    return {[s, firstButton, busy]() -> Move {
                if (busy && busy()) return std::nullopt;
                const eng::Sprite* next = picture(s, "c_btn_next.png");
                if (next && next->isVisible()) return tapNext(next);
                const eng::Sprite* first = picture(s, firstButton);
                if (!first || !grown(first)) return std::nullopt;
                return tapOn(restBox(first));
            },
            [s, busy] {
                const eng::Sprite* next = picture(s, "c_btn_next.png");
                return long(next && next->isVisible()) * 2 + (busy && busy());
            },
            [s] { return s->exit.exitShown; }};
}

// Four toppings to put on (vegetables, second toppings): the first not yet on, then Next.
// The row says which are on.
HintSource toppingHints(ToppingStage* s, RowNames buttons) {
    return {[s, buttons]() -> Move {
                if (s->row().count() == 4) return tapNextOf(s);
                std::array<eng::Sprite*, 4> row = rowOf(s, buttons);
                for (int i = 0; i < 4; ++i)
                    if (!s->row().added(i))
                        return row[i] && grown(row[i]) ? Move(tapOn(restBox(row[i]))) : std::nullopt;
                return std::nullopt;
            },
            [s] { return long(s->row().count()); }, [s] { return s->exit.exitShown; }};
}

HintSource servingHints(Play10* s) {
    return {[s]() -> Move {
                if (s->leaving()) return std::nullopt;
                if (!s->isEaten()) return tapOn(s->pizza()->boundingBox());
                if (s->home()->position() == layout::play10::home) return tapOn(s->home()->boundingBox());
                return std::nullopt;
            },
            [s] { return long(s->bites()) * 2 + s->isEaten(); }, [s] { return s->exit.exitShown; }};
}

// The spreading stage's dough fades in move by move: its opacity is how far it is.
long spreadProgress(Play3* s) {
    const eng::Sprite* spread = pictureOf(s, {"p3_roundSpread.png", "p3_squareSpread.png"});
    return (spread ? spread->opacity() : 0) * 2L + s->spreadDone();
}

std::optional<HintSource> hintsFor(eng::Scene& scene, SceneId id) {
    switch (id) {
        case SceneId::Home:
            if (auto* s = layerOf<Home>(scene)) return homeHints(s);
            break;
        case SceneId::Selection1:
            if (auto* s = layerOf<Selection1>(scene)) return selectionHints(s);
            break;
        case SceneId::Play1:
            if (auto* s = layerOf<Play1>(scene)) return doughHints(s);
            break;
        case SceneId::Play2:
            if (auto* s = layerOf<Play2>(scene))
                return dragHints(
                    s, "p2_rollingStick.png", [s] { return s->pinHeld(); }, [s] { return s->rollDone(); },
                    [s] { return long(std::lround(s->doughScale * 1000)) * 2 + s->rollDone(); });
            break;
        case SceneId::Play3:
            if (auto* s = layerOf<Play3>(scene))
                return dragHints(
                    s, "p3_spreadingSpoon.png", [s] { return s->spoonHeld(); }, [s] { return s->spreadDone(); },
                    [s] { return spreadProgress(s); });
            break;
        case SceneId::Play4:
            if (auto* s = layerOf<Play4>(scene)) return ovenHints(s);
            break;
        case SceneId::Play5:
            if (auto* s = layerOf<Play5>(scene))
                return choiceHints(s, "p5_btn_1.png", [s] { return s->isSauceGrowing(); });
            break;
        case SceneId::Play6:
            if (auto* s = layerOf<Play6>(scene))
                return toppingHints(s, {"p6_btn_1.png", "p6_btn_2.png", "p6_btn_3.png", "p6_btn_4.png"});
            break;
        case SceneId::Play7:
            if (auto* s = layerOf<Play7>(scene))
                return toppingHints(s, {"p7_btn_1.png", "p7_btn_2.png", "p7_btn_3.png", "p7_btn_4.png"});
            break;
        case SceneId::Play8:
            if (auto* s = layerOf<Play8>(scene)) return choiceHints(s, "p8_btn_1.png", {});
            break;
        case SceneId::Play9:
            if (auto* s = layerOf<Play9>(scene)) return choiceHints(s, "p9_btn_1.png", {});
            break;
        case SceneId::Play10:
            if (auto* s = layerOf<Play10>(scene)) return servingHints(s);
            break;
        case SceneId::SplashScene:
        case SceneId::ProgressClassScene: break;
    }
    return std::nullopt;
}

}  // namespace

void addHints(eng::Scene& scene, SceneId id) {
    if (auto source = hintsFor(scene, id)) scene.addChild(HintHand::create(std::move(*source)), kHandZ);
}

HintHand* hintHandOf(eng::Scene& scene) {
    return layerOf<HintHand>(scene);
}
