// Owners of SDL's drawing handles: each frees its handle when it goes, so no code path frees by
// hand or forgets to. A renderer's owner first drops the pictures' GPU copies it made. The SDL
// types stay declared only, so headers need not include SDL.
#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

struct SdlFree {
    void operator()(SDL_Surface* s) const;
    void operator()(SDL_Texture* t) const;
    void operator()(SDL_Renderer* r) const;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlFree>;
using GpuTexturePtr = std::unique_ptr<SDL_Texture, SdlFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlFree>;

}  // namespace eng
