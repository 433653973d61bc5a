/*
 * Releases SDL objects when their owning handles let go.
 */
#include "engine/sdl_handles.h"

#include <SDL.h>

#include "engine/texture.h"

namespace eng {

void SdlFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}
void SdlFree::operator()(SDL_Texture* t) const {
    SDL_DestroyTexture(t);
}
void SdlFree::operator()(SDL_Renderer* r) const {
    // Must come first, while the renderer still exists: destroying it also frees its textures.
    Texture::forgetRenderer(r);
    SDL_DestroyRenderer(r);
}

}  // namespace eng
