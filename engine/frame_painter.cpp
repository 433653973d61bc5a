#include "engine/frame_painter.h"

#include <algorithm>
#include <cstring>

#include "engine/renderer.h"
#include "engine/soft_blit.h"
#include "engine/texture.h"

namespace eng {

bool DrawOp::sameAs(const DrawOp& o) const {
    auto sameRect = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return kind == o.kind && textureSerial == o.textureSerial && textureVersion == o.textureVersion &&
           sameRect(src, o.src) && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
           flip == o.flip && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && additive == o.additive && quad == o.quad && sameRect(bounds, o.bounds) &&
           vertices.size() == o.vertices.size() &&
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
            SDL_RenderCopyExF(renderer, gpu, &op.src, &op.dst, 0, nullptr, SDL_RendererFlip(op.flip));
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

// Joins rectangles that overlap until none do; past a handful, one box holds them all.
void merge(std::vector<SDL_Rect>& rects) {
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

void add(std::vector<SDL_Rect>& rects, const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) rects.push_back(r);
}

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
        for (size_t i = head; i < endBefore; ++i) add(rects, before[i].bounds);
        for (size_t i = head; i < endNow; ++i) add(rects, now[i].bounds);
    }
}

}  // namespace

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

void FramePainter::replay(SDL_Renderer* renderer, SDL_Surface* target, const SDL_Rect* area) {
    SDL_Rect full{0, 0, target->w, target->h};
    const SDL_Rect& clip = area ? *area : full;
    SDL_RenderSetClipRect(renderer, area);
    for (const DrawOp& op : now_) {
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
        if (ownBlend(op, target)) {
            SDL_RenderFlush(renderer);  // what SDL has queued lies below
            blendStretched(op.texture->surface(), op.src, target, pixelRect(op.dst), op.color, clip);
        } else {
            drawNow(renderer, op);
        }
    }
    SDL_RenderFlush(renderer);
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool FramePainter::paint(SDL_Renderer* renderer, SDL_Surface* target, Size design,
                         const std::function<void(RenderContext&)>& draw) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    RenderContext ctx(renderer, pw, ph, design);
    if (target && (SDL_MUSTLOCK(target) || target->w != pw || target->h != ph)) target = nullptr;
    if (!target) {
        valid_ = false;
        draw(ctx);
        redrawn_ = (long long)pw * ph;
        return true;
    }
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    nearest_ = !quality || !std::strcmp(quality, "0") || !SDL_strcasecmp(quality, "nearest");

    now_.clear();
    ctx.recordInto(&now_);
    draw(ctx);
    ctx.recordInto(nullptr);

    bool whole = !valid_ || target != lastTarget_ || target->w != lastW_ || target->h != lastH_;
    std::vector<SDL_Rect> damage;
    if (!whole) {
        findDamage(last_, now_, damage);
        merge(damage);
        // Draws that must be redrawn whole widen the rectangles they reach into.
        for (bool widened = !damage.empty(); widened;) {
            widened = false;
            for (SDL_Rect& r : damage)
                for (const DrawOp& op : now_)
                    if (overlaps(op.bounds, r) && !inside(op.bounds, r) && !cuttable(op, target)) {
                        SDL_UnionRect(&r, &op.bounds, &r);
                        widened = true;
                    }
            if (widened) merge(damage);
        }
    }
    redrawn_ = 0;
    if (whole) {
        replay(renderer, target, nullptr);
        redrawn_ = (long long)pw * ph;
    } else {
        for (const SDL_Rect& r : damage) {
            replay(renderer, target, &r);
            redrawn_ += (long long)r.w * r.h;
        }
    }
    last_.swap(now_);
    lastTarget_ = target, lastW_ = target->w, lastH_ = target->h;
    valid_ = true;
    return whole || !damage.empty();
}

}  // namespace eng
