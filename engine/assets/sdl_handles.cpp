#include "engine/assets/sdl_handles.h"

#include <SDL.h>

namespace eng {

void SdlFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}
void SdlFree::operator()(SDL_Texture* t) const {
    SDL_DestroyTexture(t);
}
// The renderer's deleter is in texture.cpp, beside the pictures' GPU copies it drops first.

}  // namespace eng
