#include "engine/render/frame_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/texture.h"
#include "engine/diag/trace.h"
#include "engine/render/renderer.h"
#include "engine/render/retained_frame.h"
#include "engine/render/soft_blit.h"

namespace eng {

bool DrawOp::sameAs(const DrawOp& o) const {
    auto sameRect = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return kind == o.kind && textureSerial == o.textureSerial && textureVersion == o.textureVersion &&
           sameRect(src, o.src) && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
           flip == o.flip && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && additive == o.additive && quad == o.quad && sameRect(bounds, o.bounds) &&
           sameRect(trim, o.trim) && vertices.size() == o.vertices.size() &&
           (vertices.empty() ||
            std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0);
}

void drawNow(SDL_Renderer* renderer, const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Kind::Clear:
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            break;
        case DrawOp::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, op.color.a);
            SDL_RenderFillRect(renderer, nullptr);
            break;
        case DrawOp::Kind::Picture: {
            SDL_Texture* gpu = op.texture ? op.texture->textureFor(renderer) : nullptr;
            if (!gpu) return;
            SDL_SetTextureColorMod(gpu, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(gpu, op.color.a);
            if (op.trim.w <= 0 || op.trim.h <= 0) {
                SDL_RenderCopyExF(renderer, gpu, &op.src, &op.dst, 0, nullptr, SDL_RendererFlip(op.flip));
                break;
            }
            // Within whatever clipping is on already.
            SDL_Rect before, clip = op.trim;
            bool clipped = SDL_RenderIsClipEnabled(renderer);
            SDL_RenderGetClipRect(renderer, &before);
            if (clipped && !SDL_IntersectRect(&before, &op.trim, &clip)) break;
            SDL_RenderSetClipRect(renderer, &clip);
            SDL_RenderCopyExF(renderer, gpu, &op.src, &op.dst, 0, nullptr, SDL_RendererFlip(op.flip));
            SDL_RenderSetClipRect(renderer, clipped ? &before : nullptr);
            break;
        }
        case DrawOp::Kind::Geometry: {
            SDL_Texture* gpu = op.texture ? op.texture->textureFor(renderer) : nullptr;
            if (op.quad) {
                if (!gpu) return;
                static const int indices[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(renderer, gpu, op.vertices.data(), 4, indices, 6);
                break;
            }
            if (gpu) SDL_SetTextureBlendMode(gpu, op.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, gpu, op.vertices.data(), int(op.vertices.size()), nullptr, 0);
            if (gpu && op.additive) SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
            break;
        }
    }
}

namespace {
double triangleArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs(double(b.position.x - a.position.x) * double(c.position.y - a.position.y) -
                     double(c.position.x - a.position.x) * double(b.position.y - a.position.y)) /
           2;
}
}  // namespace

double blendedArea(const DrawOp& op, const SDL_Rect& clip) {
    if (op.kind == DrawOp::Kind::Clear) return 0;
    SDL_Rect in;
    if (!SDL_IntersectRect(&op.bounds, &clip, &in)) return 0;
    double box = double(in.w) * double(in.h);
    if (op.kind != DrawOp::Kind::Geometry) return box;
    const auto& v = op.vertices;
    double area = 0;
    if (op.quad && v.size() == 4)
        area = triangleArea(v[0], v[1], v[2]) + triangleArea(v[0], v[2], v[3]);
    else
        for (size_t i = 0; i + 2 < v.size(); i += 3) area += triangleArea(v[i], v[i + 1], v[i + 2]);
    return std::min(area, box);
}

void FramePainter::traceLast(int w, int h) const {
    double screen = double(w) * double(h);
    auto round3 = [](double v) { return std::round(v * 1000) / 1000; };
    Trace::instance().emit("draw", {{"area", round3(stats_.area / screen)},
                                    {"copied", round3(stats_.copied / screen)},
                                    {"pictures", stats_.pictures}});
}

FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

void FramePainter::forget() {
    valid_ = false;
    aheadRows_ = 0;
    if (shown_) shown_->invalidate();
    if (coming_) coming_->invalidate();
}

namespace {

// The part of `src` (whole picture pixels) that is not clear, a pixel wider each way; false when
// all of it is clear.
bool opaquePart(Texture& texture, const SDL_Rect& src, SDL_Rect& part) {
    PixelRect o = texture.opaqueBounds();
    if (o.w <= 0 || o.h <= 0) return false;
    SDL_Rect grown{o.x - 1, o.y - 1, o.w + 2, o.h + 2};
    return SDL_IntersectRect(&grown, &src, &part) == SDL_TRUE;
}

// The frame's pixels (origin top-left) that take their sample from `part` of the picture `srcPx`
// when it is stretched over [x0, x1) x [y0, y1), flipped as `flip` says.
SDL_Rect pixelsOf(const SDL_Rect& srcPx, const SDL_Rect& part, int flip, float x0, float y0, float x1, float y1) {
    auto span = [](double from, double a, double b, double k, bool flipped, double size, int& p0, int& p1) {
        double e0 = flipped ? from + (size - b) * k : from + a * k, e1 = flipped ? from + (size - a) * k : from + b * k;
        p0 = int(std::floor(e0)), p1 = int(std::ceil(e1));
    };
    int l, r, t, b;
    span(x0, part.x - srcPx.x, part.x + part.w - srcPx.x, double(x1 - x0) / srcPx.w, flip & SDL_FLIP_HORIZONTAL,
         srcPx.w, l, r);
    span(y0, part.y - srcPx.y, part.y + part.h - srcPx.y, double(y1 - y0) / srcPx.h, flip & SDL_FLIP_VERTICAL, srcPx.h,
         t, b);
    return {l, t, r - l, b - t};
}

// The frame's pixels of a picture's draw that take their sample from its part that is not clear;
// false when none do.
bool samplingOpaque(const DrawOp& op, SDL_Rect& pixels) {
    SDL_Rect part;
    if (!op.texture || !opaquePart(*op.texture, op.src, part)) return false;
    pixels = pixelsOf(op.src, part, op.flip, op.dst.x, op.dst.y, op.dst.x + op.dst.w, op.dst.y + op.dst.h);
    return true;
}

// Moves the draws over the whole frame (a fade's black) from the end of `ops` to `into`.
void takeFills(std::vector<DrawOp>& ops, std::vector<DrawOp>& into) {
    while (!ops.empty() && ops.back().kind == DrawOp::Kind::Fill) {
        into.insert(into.begin(), std::move(ops.back()));
        ops.pop_back();
    }
}

}  // namespace

bool trimToOpaque(DrawOp& op) {
    // The whole draw's quad, its pixels clipped to those that sample the part: clipping only
    // drops pixels, so those it keeps are exactly the whole draw's.
    SDL_Rect drawn, kept = op.bounds;
    if (!samplingOpaque(op, drawn) || !SDL_IntersectRect(&drawn, &kept, &op.bounds)) return false;
    op.trim = op.bounds;
    return true;
}

bool FramePainter::canRetain(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

namespace {

// The draw's whole pixels, as SDL takes them (clamped far beyond any frame, so never overflowing).
SDL_Rect pixelRect(const SDL_FRect& r) {
    auto px = [](float v) { return int(std::clamp(v, -1e8f, 1e8f)); };
    return {px(r.x), px(r.y), px(r.w), px(r.h)};
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

}  // namespace

// Joins rectangles that overlap until none do; past a handful, one box holds them all.
void mergeRects(std::vector<SDL_Rect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j)
                if (overlaps(rects[i], rects[j])) {
                    SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
                    rects.erase(rects.begin() + long(j));
                    joined = true;
                }
    }
    if (rects.size() > 12) {
        for (size_t i = 1; i < rects.size(); ++i) SDL_UnionRect(&rects[0], &rects[i], &rects[0]);
        rects.resize(1);
    }
}

namespace {
void add(std::vector<SDL_Rect>& rects, const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) rects.push_back(r);
}

}  // namespace

// Where two frames' draws differ. Draws the two share at the start and at the end are the same
// in both; between them, draws are compared pairwise when both frames have as many, and
// otherwise all of them count. A pixel that no differing draw touches is made by the same draws
// in the same order in both frames, so it is already right.
void findDamage(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now, std::vector<SDL_Rect>& rects) {
    size_t n = std::min(before.size(), now.size()), head = 0, tail = 0;
    while (head < n && before[head].sameAs(now[head])) ++head;
    while (tail < n - head && before[before.size() - 1 - tail].sameAs(now[now.size() - 1 - tail])) ++tail;
    size_t endBefore = before.size() - tail, endNow = now.size() - tail;
    if (endBefore - head == endNow - head) {
        for (size_t i = head; i < endNow; ++i)
            if (!before[i].sameAs(now[i])) add(rects, before[i].bounds), add(rects, now[i].bounds);
    } else {
        // Draws added or taken away: every draw between the shared ends counts, or, when that
        // covers more, the draws compared pairwise from the start and the longer frame's extra ones.
        std::vector<SDL_Rect> middle, pairwise;
        for (size_t i = head; i < endBefore; ++i) add(middle, before[i].bounds);
        for (size_t i = head; i < endNow; ++i) add(middle, now[i].bounds);
        for (size_t i = head; i < n; ++i)
            if (!before[i].sameAs(now[i])) add(pairwise, before[i].bounds), add(pairwise, now[i].bounds);
        const auto& longer = before.size() > now.size() ? before : now;
        for (size_t i = n; i < longer.size(); ++i) add(pairwise, longer[i].bounds);
        auto area = [](const std::vector<SDL_Rect>& v) {
            double a = 0;
            for (const SDL_Rect& r : v) a += double(r.w) * double(r.h);
            return a;
        };
        const auto& chosen = area(pairwise) < area(middle) ? pairwise : middle;
        rects.insert(rects.end(), chosen.begin(), chosen.end());
    }
}

bool FramePainter::ownBlend(const DrawOp& op, SDL_Surface* target) const {
    if (op.kind != DrawOp::Kind::Picture || op.flip || !op.texture || !nearest_) return false;
    SDL_Rect dst = pixelRect(op.dst);
    if (dst.w == op.src.w && dst.h == op.src.h) return false;  // SDL copies these one to one
    SDL_Rect frame{0, 0, target->w, target->h};
    const int k = op.texture->pixelScale();
    SDL_Rect picture{0, 0, op.texture->width() * k, op.texture->height() * k};
    if (!inside(dst, frame) || !inside(op.src, picture)) return false;
    return canBlendStretched(op.texture->surface(), target);
}

// Whether SDL draws `op` inside a clip rectangle exactly as the same part of the whole draw:
// one-to-one copies, pictures SDL stretches into a scratch surface first (flipped ones, those
// reaching past the frame) and fills are; a picture stretched straight into the frame is not
// (SDL starts its sampling grid at the clip edge), nor are triangles, which it may turn into
// such stretched copies.
bool FramePainter::cuttable(const DrawOp& op, SDL_Surface* target) const {
    switch (op.kind) {
        case DrawOp::Kind::Clear:
        case DrawOp::Kind::Fill: return true;
        case DrawOp::Kind::Geometry: return false;
        case DrawOp::Kind::Picture: break;
    }
    if (ownBlend(op, target) || op.flip) return true;
    SDL_Rect dst = pixelRect(op.dst), frame{0, 0, target->w, target->h};
    return (dst.w == op.src.w && dst.h == op.src.h) || !inside(dst, frame);
}

void FramePainter::replay(SDL_Renderer* renderer, SDL_Surface* target, const std::vector<DrawOp>& ops,
                          const SDL_Rect* area) {
    SDL_Rect full{0, 0, target->w, target->h};
    const SDL_Rect& clip = area ? *area : full;
    SDL_RenderSetClipRect(renderer, area);
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Clear) {
            if (!area) {
                drawNow(renderer, op);
                continue;
            }
            // Clearing ignores the clip rectangle; filling without blending sets the same pixels.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, nullptr);
            continue;
        }
        if (!overlaps(op.bounds, clip)) continue;
        stats_.area += blendedArea(op, clip);
        stats_.pictures += op.kind == DrawOp::Kind::Picture || op.kind == DrawOp::Kind::Geometry;
        if (ownBlend(op, target)) {
            SDL_RenderFlush(renderer);  // what SDL has queued lies below
            // Where the draw samples clear pixels only, the picture is not read.
            SDL_Rect sampled{0, 0, 0, 0};
            samplingOpaque(op, sampled);
            blendStretched(op.texture->surface(), op.src, target, pixelRect(op.dst), op.color, clip, &sampled);
        } else {
            drawNow(renderer, op);
        }
    }
    SDL_RenderFlush(renderer);
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool FramePainter::count(int w, int h, Size design, const Draw& draw, const Coming& coming) {
    return paintRetained(nullptr, w, h, design, draw, coming);
}

namespace {
// The first particles' draw, or the end.
size_t firstParticles(const std::vector<DrawOp>& ops) {
    auto at = std::find_if(ops.begin(), ops.end(),
                           [](const DrawOp& op) { return op.kind == DrawOp::Kind::Geometry && !op.quad; });
    return size_t(at - ops.begin());
}

// Moves the draws from `at` on to the front of `above` (or drops them).
void splitOff(std::vector<DrawOp>& ops, size_t at, std::vector<DrawOp>* above) {
    at = std::min(at, ops.size());
    if (above)
        above->insert(above->begin(), std::make_move_iterator(ops.begin() + long(at)),
                      std::make_move_iterator(ops.end()));
    ops.erase(ops.begin() + long(at), ops.end());
}
}  // namespace

bool FramePainter::paintRetained(SDL_Renderer* renderer, int w, int h, Size design, const Draw& draw,
                                 const Coming& coming) {
    if (!shown_) shown_ = std::make_unique<RetainedFrame>(), coming_ = std::make_unique<RetainedFrame>();
    SDL_Texture* screen = renderer ? SDL_GetRenderTarget(renderer) : nullptr;
    RenderContext ctx(renderer, w, h, design);
    now_.clear();
    ctx.recordInto(&now_);
    draw(ctx);
    ctx.recordInto(nullptr);
    comingNow_.clear();
    bool comes = false;
    if (coming) {
        RenderContext behind(renderer, w, h, design);
        behind.recordInto(&comingNow_);
        comes = coming(behind);
    }
    // The scene built behind the fade is the one shown once the fade has turned.
    if (comingActive_ && !comes) {
        std::swap(shown_, coming_);
        lastWhole_ = comingWhole_;
    }

    // What goes over the copy of the kept frame, drawn again every frame: a fade over the whole
    // frame, so the kept frame holds the scene alone; particles and whatever is drawn above them,
    // as they move every frame, and redrawing the layers beneath them where they were and are
    // would cost more than drawing them; and for a few frames a draw that changed, with those
    // above it, since what animates now is likely to go on animating (the kept frame takes it
    // again once it rests).
    post_.clear();
    takeFills(now_, post_);
    splitOff(now_, firstParticles(now_), &post_);
    size_t head = 0;
    while (head < now_.size() && head < lastWhole_.size() && now_[head].sameAs(lastWhole_[head])) ++head;
    const SDL_Rect frame{0, 0, w, h};
    if (head <= 1) {
        // Sharing no more than the clearing with the last frame, this is another scene.
        hotFrames_ = 0;
    } else if (head < now_.size() || head < lastWhole_.size()) {
        // Where to split: the changed draw from which on drawing over the copy, and redrawing
        // below it where draws changed, blends least (at the end: nothing over the copy).
        std::vector<double> above(now_.size() + 1, 0.0);
        for (size_t i = now_.size(); i-- > 0;) above[i] = above[i + 1] + blendedArea(now_[i], frame);
        auto againWithin = [&](const SDL_Rect& r) {
            double cost = 0;
            for (const DrawOp& op : now_) cost += blendedArea(op, r);
            return cost;
        };
        size_t best = now_.size();
        if (now_.size() == lastWhole_.size()) {
            std::vector<size_t> changed;
            for (size_t i = head; i < now_.size(); ++i)
                if (!now_[i].sameAs(lastWhole_[i])) changed.push_back(i);
            auto again = [&](size_t i) {
                SDL_Rect r;
                SDL_UnionRect(&now_[i].bounds, &lastWhole_[i].bounds, &r);
                return againWithin(r);
            };
            double below = 0, bestCost = 0;
            for (size_t c : changed) bestCost += again(c);
            for (size_t c : changed) {
                if (below + above[c] < bestCost) best = c, bestCost = below + above[c];
                below += again(c);
            }
        } else {
            std::vector<SDL_Rect> damage;
            findDamage(lastWhole_, now_, damage);
            mergeRects(damage);
            double again = 0;
            for (const SDL_Rect& r : damage) again += againWithin(r);
            if (head < now_.size() && above[head] < again) best = head;
        }
        if (best < now_.size())
            hot_ = best, hotFrames_ = kRestingFrames;
        else if (hotFrames_ > 0)
            --hotFrames_;
    } else if (hotFrames_ > 0) {
        --hotFrames_;
    }
    lastWhole_ = now_;
    splitOff(now_, hotFrames_ > 0 ? hot_ : now_.size(), &post_);
    if (!comingNow_.empty()) {
        comingWhole_ = comingNow_;
        splitOff(comingNow_, firstParticles(comingNow_), nullptr);
    }

    stats_ = {};
    bool changed = shown_->update(renderer, screen, w, h, now_, -1, stats_);
    bool samePost = post_.size() == lastPost_.size();
    for (size_t i = 0; samePost && i < post_.size(); ++i) samePost = post_[i].sameAs(lastPost_[i]);
    changed = changed || !samePost;
    double postArea = 0;
    for (const DrawOp& op : post_) postArea += blendedArea(op, frame);
    if (comes && !comingActive_) coming_->invalidate();
    if (!comingNow_.empty()) {
        double budget = kScreensPerFrame * 0.95 * double(w) * double(h) - stats_.area - postArea;
        coming_->update(renderer, screen, w, h, comingNow_, std::max(0.0, budget), stats_);
    }
    comingActive_ = comes;
    lastPost_.swap(post_);
    if (!changed) return false;
    if (renderer && !shown_->show(renderer, screen)) {
        // No render target could be made: the frame is drawn whole.
        for (const DrawOp& op : shown_->ops()) drawNow(renderer, op);
    }
    stats_.copied += double(w) * double(h);
    for (const DrawOp& op : lastPost_) {
        if (renderer) drawNow(renderer, op);
        stats_.area += blendedArea(op, frame);
        stats_.pictures += op.kind == DrawOp::Kind::Picture || op.kind == DrawOp::Kind::Geometry;
    }
    return true;
}

bool FramePainter::keepLike(SurfacePtr& surface, RendererPtr& drawer, const SDL_Surface* target, bool& made) {
    made = false;
    if (surface && surface->w == target->w && surface->h == target->h &&
        surface->format->format == target->format->format)
        return true;
    drawer.reset();  // with the pictures' copies it made
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, target->format->format));
    if (surface) drawer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!drawer) surface.reset();
    made = surface != nullptr;
    return made;
}

// Widens the rectangles over the draws that must be redrawn whole (see cuttable), until none
// reaches into one only in part.
void FramePainter::widen(std::vector<SDL_Rect>& rects, const std::vector<DrawOp>& ops, SDL_Surface* surface) const {
    for (bool widened = !rects.empty(); widened;) {
        widened = false;
        for (SDL_Rect& r : rects)
            for (const DrawOp& op : ops)
                if (overlaps(op.bounds, r) && !inside(op.bounds, r) && !cuttable(op, surface)) {
                    SDL_UnionRect(&r, &op.bounds, &r);
                    widened = true;
                }
        if (widened) mergeRects(rects);
    }
}

// Brings the rows built ahead up to `ops` where they changed, then adds bands of rows below them,
// within `budget` pixels of blending.
void FramePainter::buildAhead(const std::vector<DrawOp>& ops, double budget) {
    const int w = ahead_->w, h = ahead_->h;
    auto cost = [&ops](const SDL_Rect& r) {
        double c = 0;
        for (const DrawOp& op : ops) c += blendedArea(op, r);
        return c;
    };
    double spent = 0;
    if (aheadRows_ > 0) {
        std::vector<SDL_Rect> changed, damage;
        findDamage(aheadLast_, ops, changed);
        const SDL_Rect valid{0, 0, w, aheadRows_};
        for (const SDL_Rect& r : changed)
            if (SDL_Rect in; SDL_IntersectRect(&r, &valid, &in)) damage.push_back(in);
        mergeRects(damage);
        widen(damage, ops, ahead_.get());
        for (const SDL_Rect& r : damage) spent += cost(r);
        if (spent > budget) {
            // Too much at once: the rows from the first change on are built again, band by band.
            for (const SDL_Rect& r : damage) aheadRows_ = std::min(aheadRows_, r.y);
            damage.clear(), spent = 0;
        }
        for (const SDL_Rect& r : damage) replay(aheadRenderer_.get(), ahead_.get(), ops, &r);
    }
    int to = aheadRows_;
    for (const int step = 32; to < h;) {
        int next = std::min(h, to + step);
        if (spent + cost(SDL_Rect{0, aheadRows_, w, next - aheadRows_}) > budget) break;
        to = next;
    }
    if (to > aheadRows_) {
        std::vector<SDL_Rect> band = {SDL_Rect{0, aheadRows_, w, to - aheadRows_}};
        widen(band, ops, ahead_.get());
        for (const SDL_Rect& r : band) replay(aheadRenderer_.get(), ahead_.get(), ops, &r);
        aheadRows_ = to;
    }
    aheadLast_ = ops;
}

namespace {
void copyRect(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        std::memcpy(static_cast<uint8_t*>(to->pixels) + size_t(y) * size_t(to->pitch) + size_t(r.x) * 4,
                    static_cast<const uint8_t*>(from->pixels) + size_t(y) * size_t(from->pitch) + size_t(r.x) * 4,
                    size_t(r.w) * 4);
}
}  // namespace

bool FramePainter::paint(SDL_Renderer* renderer, SDL_Surface* target, Size design, const Draw& draw,
                         const Coming& coming) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    if (target && (SDL_MUSTLOCK(target) || target->w != pw || target->h != ph)) target = nullptr;
    if (!target && !canRetain(renderer) && SDL_RenderTargetSupported(renderer))
        return paintRetained(renderer, pw, ph, design, draw, coming);
    RenderContext ctx(renderer, pw, ph, design);
    if (!target) {
        valid_ = false;
        draw(ctx);
        redrawn_ = (long long)pw * ph;
        stats_ = ctx.stats();
        return true;
    }
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    nearest_ = !quality || !std::strcmp(quality, "0") || !SDL_strcasecmp(quality, "nearest");

    now_.clear();
    ctx.recordInto(&now_);
    draw(ctx);
    ctx.recordInto(nullptr);
    // A fade through black: the frame's last draws, each over the whole of it.
    std::vector<DrawOp> fills;
    takeFills(now_, fills);

    bool whole = !valid_ || target != lastTarget_ || target->w != lastW_ || target->h != lastH_;
    // The scene is drawn into the kept surface from the first frame on, so that a fade starts
    // with it in place and every picture's copy is made once, for its renderer.
    bool made = false;
    const bool kept = keepLike(scene_, sceneRenderer_, target, made);
    if (kept && made && keptScene_) whole = true;  // a new surface, with nothing in it
    if (!kept && keptScene_) whole = true;         // the window's surface holds the fade too
    if (kept && !keptScene_ && !whole) copyRect(target, scene_.get(), SDL_Rect{0, 0, pw, ph});  // the scene so far
    if (!kept) {
        // No surface to keep the scene in: the fade is a draw like the others, as drawn whole.
        for (DrawOp& op : fills) now_.push_back(std::move(op));
        fills.clear();
    }
    keptScene_ = kept;

    // The scene a fade leads to, built ahead in its own surface while the old scene darkens; when
    // the fade turns, that surface holds the scene, as far as it was built.
    std::vector<DrawOp> comingNow;
    bool comes = false;
    if (coming && kept) {
        RenderContext behind(renderer, pw, ph, design);
        behind.recordInto(&comingNow);
        comes = coming(behind);
    }
    const bool wasComing = aheadActive_;
    aheadActive_ = comes;
    int builtRows = -1;  // after the turn: the rows of the scene that were built ahead
    if (kept && wasComing && !comes && !whole && aheadRows_ > 0 && ahead_) {
        std::swap(scene_, ahead_);
        std::swap(sceneRenderer_, aheadRenderer_);
        last_.swap(aheadLast_);
        builtRows = aheadRows_;
    }
    if (!comes) aheadRows_ = 0;
    SDL_Renderer* sceneRenderer = kept ? sceneRenderer_.get() : renderer;
    SDL_Surface* scene = kept ? scene_.get() : target;

    std::vector<SDL_Rect> damage;
    if (!whole) {
        findDamage(last_, now_, damage);
        if (builtRows >= 0 && builtRows < ph) damage.push_back(SDL_Rect{0, builtRows, pw, ph - builtRows});
        mergeRects(damage);
        // Draws that must be redrawn whole widen the rectangles they reach into.
        widen(damage, now_, scene);
    }
    redrawn_ = 0;
    stats_ = {};
    const SDL_Rect frame{0, 0, pw, ph};
    if (whole) {
        replay(sceneRenderer, scene, now_, nullptr);
        damage = {frame};
    } else {
        for (const SDL_Rect& r : damage) replay(sceneRenderer, scene, now_, &r);
    }
    if (builtRows >= 0) damage = {frame};  // the window's surface shows another scene
    if (comes && !comingNow.empty()) {
        bool aheadMade = false;
        if (keepLike(ahead_, aheadRenderer_, target, aheadMade)) {
            if (aheadMade || !wasComing) aheadRows_ = 0;
            buildAhead(comingNow, kAheadScreens * double(pw) * double(ph));
        }
    }
    if (kept) {
        // The window's surface takes what changed from the kept scene: all of it under a fade
        // that changed or over a scene that did, and in the frame after a fade.
        bool sameFills = fills.size() == lastFills_.size();
        for (size_t i = 0; sameFills && i < fills.size(); ++i) sameFills = fills[i].sameAs(lastFills_[i]);
        if ((!fills.empty() || !lastFills_.empty()) && (!damage.empty() || !sameFills)) damage = {frame};
        for (const SDL_Rect& r : damage) {
            copyRect(scene_.get(), target, r);
            stats_.copied += double(r.w) * double(r.h);
        }
        if (!damage.empty() && !fills.empty()) {
            for (const DrawOp& op : fills) {
                drawNow(renderer, op);
                stats_.area += blendedArea(op, frame);
            }
            SDL_RenderFlush(renderer);
        }
    }
    for (const SDL_Rect& r : damage) redrawn_ += (long long)r.w * r.h;
    last_.swap(now_);
    lastFills_.swap(fills);
    damage_ = std::move(damage);
    lastTarget_ = target, lastW_ = target->w, lastH_ = target->h;
    valid_ = true;
    return !damage_.empty();
}

}  // namespace eng
