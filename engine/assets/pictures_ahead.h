// A scene's pictures made ready ahead of their first drawing: decoded on worker threads, and, on
// a GPU renderer, uploaded one a frame while a fade hides the scene that shows them. The director
// only tells it that a scene has come (through a fade or by a cut) and lends it a view of that
// scene; what to decode or upload, and when, is decided here.
#pragma once

#include <memory>
#include <vector>

struct SDL_Renderer;

namespace eng {

class Texture;

// The scene that came, as the pictures' side sees it.
class ScenePictures {
public:
    virtual ~ScenePictures() = default;
    // With shownOnly, the pictures of what is shown now; otherwise every picture it may show.
    virtual void pictures(bool shownOnly, std::vector<std::shared_ptr<Texture>>& out) const = 0;
    // How far the fade through black that brings it has gone, 0..1; 0 after a cut.
    virtual double fadeProgress() const = 0;
};

class PicturesAhead {
public:
    static PicturesAhead& instance();
    // A scene has gone or come: pictures no live scene holds are let go (their memory given back
    // to the system) and the new scene's are started decoding.
    // `scene` (null once none is left) must stay valid until the next call; `throughFade` says a fade hides it for its
    // first half.
    void sceneChanged(const ScenePictures* scene, bool throughFade);
    // A frame has been drawn with `renderer`.
    void frameDrawn(SDL_Renderer* renderer);

private:
    void uploadOne(SDL_Renderer* renderer);

    const ScenePictures* scene_ = nullptr;
    bool fading_ = false;
    // After a cut, the scene's hidden pictures wait until its first frame has been drawn.
    bool hiddenWaiting_ = false;
};

// Gives the memory of freed pictures back to the system, where the allocator would keep it.
void returnFreedMemory();

}  // namespace eng
