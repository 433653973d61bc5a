// The fit on the screens children have: a round pizza stays round with the shape kept (and with
// auto), the margins show the scene continued and never black, and a tap where a button is drawn
// hits it in every fit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/parental_gate.h"
#include "engine/diag/trace.h"
#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/runtime/child_options.h"
#include "harness/in_process_game.h"
#include "scenes/scene_layout.h"
#include "stages/play5.h"

namespace {

struct ScreenSize {
    int w, h;
    const char* what;
};
// Most phones sold today (19.5:9), an upright tablet, a landscape laptop, the desktop window.
const ScreenSize kScreens[] = {
    {1080, 2340, "phone"}, {768, 1024, "tablet"}, {1280, 720, "landscape"}, {360, 616, "window"}};

class Fits : public ::testing::Test {
protected:
    void TearDown() override {
        in_process::shutDown();
        eng::setChildOptions({});
    }
    // A launched game laid over a screen of w x h by the fit.
    static void launchAt(int w, int h, eng::Fit fit) {
        in_process::launch(7);
        eng::setChildOptions({.fit = fit});
        eng::Director::instance().setFrameSize(float(w), float(h));
    }
    // The running scene's draws at w x h, as a frame of that size records them.
    static std::vector<eng::DrawOp> draws(int w, int h) {
        eng::OffscreenFrame frame(w, h);
        std::vector<eng::DrawOp> ops;
        eng::RenderContext ctx(frame.renderer(), w, h, eng::Director::instance().designSize());
        ctx.recordInto(&ops);
        eng::Director::instance().render(ctx);
        ctx.recordInto(nullptr);
        return ops;
    }
    static std::optional<eng::DrawOp> find(const std::vector<eng::DrawOp>& ops, const std::string& picture) {
        for (const eng::DrawOp& op : ops)
            if (op.kind == eng::DrawOp::Kind::Picture && op.texture && op.texture->name() == picture) return op;
        return std::nullopt;
    }
    // Drawn width over height, against the picture's own.
    static double shapeOf(const eng::DrawOp& op) {
        return (double(op.dst.w) / op.src.w) / (double(op.dst.h) / op.src.h);
    }
};

TEST_F(Fits, ARoundPizzaStaysRoundWithTheShapeKept) {
    for (eng::Fit fit : {eng::Fit::Keep, eng::Fit::Auto, eng::Fit::Exact}) {
        for (const ScreenSize& s : kScreens) {
            launchAt(s.w, s.h, fit);
            eng::UserDefault::instance().setIntegerForKey("Pizza", 0);
            eng::Director::instance().replaceSceneNow(Play5::createScene());
            in_process::frames(1);
            auto ops = draws(s.w, s.h);
            auto base = find(ops, "p5_round_base.png");
            ASSERT_TRUE(base) << s.what;
            double shape = shapeOf(*base);
            if (fit != eng::Fit::Exact) {
                EXPECT_NEAR(shape, 1.0, 0.02) << eng::fitName(fit) << " on the " << s.what;
            } else if (std::string(s.what) == "landscape") {
                EXPECT_GT(shape, 3.0) << "the stretch flattens it";  // what the fit is for
            }
            in_process::shutDown();
        }
    }
}

TEST_F(Fits, TheMarginsContinueEveryScreenAndHoldNoBlack) {
    for (const ScreenSize& s : {kScreens[0], kScreens[1], kScreens[2]}) {
        for (const std::string& name : in_process::sceneNames()) {
            launchAt(s.w, s.h, eng::Fit::Keep);
            eng::Director::instance().replaceSceneNow(eng::findScene(name)());
            in_process::frames(50);  // before any screen leads on by itself
            eng::OffscreenFrame frame(s.w, s.h);
            ASSERT_TRUE(frame.ok());
            eng::RenderContext ctx(frame.renderer(), s.w, s.h, eng::Director::instance().designSize());
            eng::Director::instance().render(ctx);
            SDL_RenderFlush(frame.renderer());
            eng::ViewFit v = eng::Director::instance().view();
            ASSERT_TRUE(v.hasMargins(float(s.w), float(s.h)));
            SDL_Surface* px = frame.surface();
            long margin = 0, black = 0;
            for (int y = 0; y < px->h; ++y)
                for (int x = 0; x < px->w; ++x) {
                    if (v.covers({x + 0.5f, y + 0.5f})) continue;
                    ++margin;
                    auto* p = static_cast<const uint8_t*>(px->pixels) + y * px->pitch + x * 4;
                    black += std::max({p[0], p[1], p[2]}) < 24;
                }
            EXPECT_GT(margin, 0) << name << " on the " << s.what;
            EXPECT_EQ(black, 0) << name << " on the " << s.what << ": " << black << " of " << margin
                                << " margin pixels black";
            in_process::shutDown();
        }
    }
}

// More Games, then the parental gate's keys, each tapped at the middle of where it is drawn: the
// gate opens and passes (a key missed closes it), and the link opens, in every fit.
TEST_F(Fits, ATapWhereAButtonIsDrawnHitsItInEveryFit) {
    int links = 0;
    eng::Trace::instance().setObserver(
        [&](const char* ev, const nlohmann::json&) { links += ev == std::string("url"); });
    for (eng::Fit fit : {eng::Fit::Exact, eng::Fit::Keep, eng::Fit::Auto}) {
        for (const ScreenSize& s : kScreens) {
            launchAt(s.w, s.h, fit);
            eng::setChildOptions({.parentalGate = true, .fit = fit});
            in_process::frames(30);
            auto& d = eng::Director::instance();
            auto tapDrawn = [&](const std::string& picture) {
                auto op = find(draws(s.w, s.h), picture);
                if (!op) return false;
                eng::Vec2 at{op->dst.x + op->dst.w / 2, op->dst.y + op->dst.h / 2};
                d.handleTouch(eng::TouchPhase::Began, 0, at);
                d.handleTouch(eng::TouchPhase::Ended, 0, at);
                in_process::frames(1);
                return true;
            };
            // In line with More Games, in the margin a kept shape leaves on a wide screen: nothing.
            eng::ViewFit v = d.view();
            if (v.left > 2) {
                auto more = find(draws(s.w, s.h), "h_btn_MoreGames.png");
                ASSERT_TRUE(more);
                d.handleTouch(eng::TouchPhase::Began, 0, {v.left - 2, more->dst.y + more->dst.h / 2});
                d.handleTouch(eng::TouchPhase::Ended, 0, {v.left - 2, more->dst.y + more->dst.h / 2});
                EXPECT_EQ(ParentalGate::showing(), nullptr) << "a tap in the margin reached the menu";
            }
            int before = links;
            ASSERT_TRUE(tapDrawn("h_btn_MoreGames.png"));
            ParentalGate* gate = ParentalGate::showing();
            ASSERT_NE(gate, nullptr) << eng::fitName(fit) << " on the " << s.what;
            std::vector<int> asked = gate->asked();
            for (int digit : asked) ASSERT_TRUE(tapDrawn("g_key_" + std::to_string(digit) + ".png"));
            EXPECT_EQ(ParentalGate::showing(), nullptr);
            EXPECT_EQ(links, before + 1) << eng::fitName(fit) << " on the " << s.what;
            in_process::shutDown();
        }
    }
    eng::Trace::instance().setObserver(nullptr);
}

}  // namespace
