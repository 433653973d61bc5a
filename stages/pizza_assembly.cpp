/*
 * Turns the stored choices into picture names and stacks those pictures on a stage as sprites. The
 * layers share one place and z-order 0, so the order of the calls sets which lies on top. The
 * option numbers index the tables directly and must be 0 to 3.
 */
#include "stages/pizza_assembly.h"

#include "asset_names.h"
namespace pizza {

const char* const kVegetablePictures[4] = {asset::p6_onion_1_png, asset::p6_tomato_1_png, asset::p6_cucumber_1_png,
                                           asset::p6_Shimla_1_png};
const char* const kSecondToppingPictures[4] = {asset::p7_leaves_png, asset::p7_Mashroom_png, asset::p7_olive_png,
                                               asset::p7_ring_png};

namespace {
// The row is the shape, 0 for round and 1 for square, and the column the flavour: a square pizza
// with flavour 2 gets p5_s_flv_3_png.
const char* const kSaucePictures[2][4] = {
    {asset::p5_r_flv_1_png, asset::p5_r_flv_2_png, asset::p5_r_flv_3_png, asset::p5_r_flv_4_png},
    {asset::p5_s_flv_1_png, asset::p5_s_flv_2_png, asset::p5_s_flv_3_png, asset::p5_s_flv_4_png},
};
const char* const kMeatPictures[4] = {asset::p8_meat_1_png, asset::p8_meat_2_png, asset::p8_meat_3_png,
                                      asset::p8_meat_4_png};
}  // namespace

using choices::Shape;

std::string basePicture(Shape shape) {
    return shape == Shape::Square ? asset::p5_square_base_png : asset::p5_round_base_png;
}

std::string saucePicture(Shape shape, int flavour) {
    return kSaucePictures[shape == Shape::Square ? 1 : 0][flavour];
}

std::string meatPicture(int meat) {
    return kMeatPictures[meat];
}

// The stage holds the sprite as its child; the pointer returned is for changing it later.
eng::Sprite* addLayer(eng::Layer* stage, const std::string& picture) {
    eng::Sprite* s = stage->addChild(eng::Sprite::create(picture), 0);
    s->setPosition(kLayerPlace);
    return s;
}

std::tuple<eng::Sprite*, eng::Sprite*, eng::Sprite*> addBoard(eng::Layer* stage, const std::string& boardPicture,
                                                              Shape shape) {
    eng::Sprite* background = addLayer(stage, asset::p1_bg_jpg);
    eng::Sprite* board = addLayer(stage, boardPicture);
    // The base is added last so that it lies over the board and the background.
    return {background, board, addLayer(stage, basePicture(shape))};
}

// The sprites are not handed back, so this suits layers that the stage leaves as they are.
void addToppingsFromMemory(eng::Layer* stage, bool secondToppings) {
    for (const char* p : kVegetablePictures) addLayer(stage, p);
    if (secondToppings)
        for (const char* p : kSecondToppingPictures) addLayer(stage, p);
}

}  // namespace pizza
