#include "engine/assets/pictures_ahead.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/assets/texture.h"

namespace eng {
namespace {
// SDL's software renderer draws most pictures from their pixels (the frame painter's own
// blending), so copies made ahead for it would mostly go unused.
bool uploadsPay(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
}
}  // namespace

PicturesAhead& PicturesAhead::instance() {
    static PicturesAhead ahead;
    return ahead;
}

void PicturesAhead::sceneChanged(const ScenePictures* scene, bool throughFade) {
    TextureCache::instance().releaseUnused();
    returnFreedMemory();
    scene_ = scene, fading_ = scene && throughFade;
    hiddenWaiting_ = scene && !throughFade;
    if (!scene) return;
    // Pictures are decoded side by side on worker threads ahead of their first drawing: during a
    // fade every picture of the new scene (its dark first half hides them all); after a cut, those
    // on screen now, as the next frame draws them, and the hidden ones once that frame is up (an
    // overlay, a button shown later), so none is decoded on the game's thread when it shows.
    std::vector<std::shared_ptr<Texture>> wanted;
    scene->pictures(!throughFade, wanted);
    for (auto& t : wanted) t->decodeInBackground();
}

void PicturesAhead::frameDrawn(SDL_Renderer* renderer) {
    if (!scene_) return;
    if (fading_) {
        uploadOne(renderer);
        return;
    }
    if (!hiddenWaiting_) return;
    hiddenWaiting_ = false;
    std::vector<std::shared_ptr<Texture>> all;
    scene_->pictures(false, all);
    for (auto& t : all) t->decodeInBackground();
}

// While the old scene darkens, the pictures the new one shows get their GPU copies, one a frame
// and the largest first, so that its first frame does not make them all at once. The fade's first
// frames are left alone: they carry the making of the new scene and the first darkening. Pictures
// still decoding wait their turn. Where nothing decodes in the background (a page), a frame
// decodes one picture here instead, and a later frame uploads it, so that no frame does both.
void PicturesAhead::uploadOne(SDL_Renderer* renderer) {
    double progress = scene_->fadeProgress();
    if (progress < 0.1 || progress >= 0.5 || !uploadsPay(renderer)) return;
    std::vector<std::shared_ptr<Texture>> shown;
    scene_->pictures(true, shown);
    bool decodeHere = !Texture::decodesInBackground();
    Texture* largest = nullptr;
    for (auto& t : shown)
        if (!t->isUploadedTo(renderer) && (decodeHere || t->isReady()) &&
            (!largest || t->width() * t->height() > largest->width() * largest->height()))
            largest = t.get();
    if (!largest) return;
    if (largest->isReady())
        largest->textureFor(renderer);
    else
        largest->decode();
}

void returnFreedMemory() {
#ifdef __GLIBC__
    // glibc keeps freed blocks for the next allocation, and once a large block has been freed it
    // serves even whole pictures from its heaps, which shrink only from the top: a picture freed
    // below a live one would stay resident until the process ends. The pages go back here.
    malloc_trim(0);
#endif
}

}  // namespace eng
