/*
 * Builds a small playable scene from single-coloured pictures made in memory. init() fills the
 * layer from the background at order 0 up to the menu at order 3, then installs a touch listener
 * for dragging. The node tree owns the pictures; the layer keeps plain pointers to the two that
 * its callbacks change later. The drag callbacks share one flag, set when a touch begins and
 * cleared when it ends.
 */
#include "engine/scene/test_scene.h"

#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/particles.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/scene/touch.h"

namespace eng {
namespace {
std::shared_ptr<Texture> solid(const char* name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // Widened before multiplying, so the product is worked out in size_t: 640 by 1096 pixels take
    // 2,805,760 bytes.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    return Texture::fromPixels(name, w, h, px.data());
}
}  // namespace

std::unique_ptr<Scene> EngineTestScene::createScene() {
    auto scene = Scene::create();
    auto layer = std::make_unique<EngineTestScene>();
    // A layer whose init() fails is destroyed here, and the caller gets a scene without it.
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool EngineTestScene::init() {
    if (!Layer::init()) return false;
    auto bg = Sprite::createWithTexture(solid("test_bg", 640, 1096, 40, 90, 140));
    bg->setPosition(320, 548);
    addChild(std::move(bg), 0);

    // addChild takes ownership and hands back the pointer kept for the menu callback, so the
    // spinner must stay in the tree while the button can be tapped.
    spinner_ = addChild(Sprite::createWithTexture(solid("test_spinner", 120, 60, 250, 200, 60)), 1);
    spinner_->setPosition(320, 800);
    spinner_->runAction(repeatForever(rotateBy(2.0, 360)));

    auto pulse = Sprite::createWithTexture(solid("test_pulse", 100, 100, 240, 90, 90));
    pulse->setPosition(160, 300);
    // Ends at the scale the next round starts from, so the one-second loop has no jump.
    pulse->runAction(repeatForever(sequence(scaleTo(0.5, 1.3f), scaleTo(0.5, 1.0f))));
    addChild(std::move(pulse), 1);

    dragged_ = addChild(Sprite::createWithTexture(solid("test_drag", 90, 90, 90, 220, 120)), 2);
    dragged_->setPosition(320, 548);

    std::vector<std::unique_ptr<MenuItemImage>> items;
    auto item = MenuItemImage::createWithTextures(solid("test_button", 160, 80, 250, 250, 250), nullptr, [this](Node*) {
        // Counted before the colour is chosen: the first tap gives 1, odd, and tints blue; the
        // second gives 2 and tints yellow.
        ++taps_;
        spinner_->runAction(tintTo(0.2, taps_ % 2 ? Color3B{90, 90, 250} : Color3B{250, 200, 60}));
    });
    item->setPosition(480, 300);
    items.push_back(std::move(item));
    addChild(Menu::create(std::move(items)), 3);

    // A bar at 37 %, a fountain of particles and a render surface with a bite out of it.
    auto bar = ProgressTimer::create(Sprite::createWithTexture(solid("test_bar", 400, 40, 250, 150, 40)));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(37);
    bar->setPosition(320, 1000);
    addChild(std::move(bar), 1);
    auto fountain = ParticleSystem::createFireworks(400);
    fountain->setPosition(160, 600);
    addChild(std::move(fountain), 1);
    auto surface = RenderTexture::create(640, 1096);
    surface->setPosition(320, 548);
    auto slab = Sprite::createWithTexture(solid("test_slab", 160, 160, 240, 240, 240));
    slab->setPosition(480, 620);
    auto bite = Sprite::createWithTexture(solid("test_bite", 60, 60, 0, 0, 0));
    bite->setPosition(540, 680);
    surface->begin();
    // A stroke holds the picture and the placement as they are now, so the local sprites may go
    // when init() returns even if the strokes are still waiting.
    surface->drawSprite(*slab);
    // The brush has alpha 255, so both factors come to 0 and the covered pixels turn transparent;
    // its black never shows. It must follow the slab, or there would be nothing to cut.
    surface->drawSprite(*bite, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    surface->end();
    addChild(std::move(surface), 1);

    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [this](Touch* t) {
        dragging_ = dragged_->boundingBox().containsPoint(t->location());
        // True claims the touch, so its moves come here; false leaves it unclaimed by this
        // listener.
        return dragging_;
    };
    listener->onTouchMoved = [this](Touch* t) {
        if (dragging_) dragged_->setPosition(t->location());
    };
    listener->onTouchEnded = [this](Touch*) { dragging_ = false; };
    setTouchListener(listener);
    return true;
}

// Nothing here registers the scene by itself: call this before asking for it by name.
void registerEngineScenes() {
    registerScene("EngineTestScene", &EngineTestScene::createScene);
}

}  // namespace eng
