// Headless play: no window and no audio device; time moves only when the script says so.
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/platform/runner.h"
#include "engine/platform/runner_common.h"
#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace eng {

int runHeadless(const RunOptions& requested) {
    const RunOptions options = withScreenSize(requested);
    std::vector<ScriptCommand> commands;
    if (options.script.empty()) {
        std::fprintf(stderr, "%s--headless needs --script FILE\n", messagePrefix().c_str());
        return 2;
    }
    if (!loadScript(options.script, commands)) return 2;
    std::vector<PlayOp> ops = expandScript(commands);

    setUrlOpener([](const std::string&) { return true; });
    setQuitHandler(nullptr);
    Audio::instance().setBackend(nullptr);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    // Counted frames do not wait for pictures decoding beside them, which here would finish after a
    // time that depends on the machine rather than the frames played: they decode when named.
    if (options.traceDraws) TextureCache::instance().setPlain(true);
    if (int status = prepareRun(options); status >= 0) return status;
    if (!jumpToStart(options)) return 2;

    std::unique_ptr<OffscreenFrame> frame;
    const double dt = 1.0 / 60;
    Director& d = Director::instance();
    // With --trace-draws each frame is counted as a GPU renderer of the screen's size would draw it.
    FramePainter counter;
    for (const PlayOp& op : ops) {
        if (op.kind == PlayOp::Quit) break;
        if (op.kind == PlayOp::Frames) {
            for (long i = 0; i < op.frames; ++i) {
                Trace::instance().advanceClock(dt);
                d.tick(dt);
                if (!options.traceDraws) continue;
                counter.count(
                    options.width, options.height, d.designSize(), [&d](RenderContext& ctx) { d.render(ctx); },
                    [&d](RenderContext& ctx) { return d.renderComing(ctx); });
                counter.traceLast(options.width, options.height);
            }
            continue;
        }
        if (op.kind == PlayOp::Shot && !frame) {
            std::error_code ec;
            std::filesystem::create_directories(options.shots, ec);
            frame = std::make_unique<OffscreenFrame>(options.width, options.height);
        }
        applyOp(op, options, frame.get());
    }
    frame.reset();
    Application::quit(0);
    return 0;
}

}  // namespace eng
