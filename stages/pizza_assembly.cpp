/*
 * Turns stored choices into picture names and stacks those pictures on a stage as sprites at one
 * shared place. The name functions pick from fixed names, and the sprites are added through
 * addLayer, so the order of calls sets the stacking order at the common z-order.
 */
#include "stages/pizza_assembly.h"

namespace pizza {

// The header's extern declarations give these constants external linkage; const alone would keep
// them local to this source file.
const char* const kVegetablePictures[4] = {"p6_onion_1.png", "p6_tomato_1.png", "p6_cucumber_1.png", "p6_Shimla_1.png"};
const char* const kSecondToppingPictures[4] = {"p7_leaves.png", "p7_Mashroom.png", "p7_olive.png", "p7_ring.png"};

namespace {
const char* const kSaucePictures[2][4] = {
    {"p5_r_flv_1.png", "p5_r_flv_2.png", "p5_r_flv_3.png", "p5_r_flv_4.png"},
    {"p5_s_flv_1.png", "p5_s_flv_2.png", "p5_s_flv_3.png", "p5_s_flv_4.png"},
};
const char* const kMeatPictures[4] = {"p8_meat_1.png", "p8_meat_2.png", "p8_meat_3.png", "p8_meat_4.png"};
}  // namespace

using choices::Shape;

std::string basePicture(Shape shape) {
    return shape == Shape::Square ? "p5_square_base.png" : "p5_round_base.png";
}

// The shape picks the row and the flavour the column: Square with flavour 2 reads row 1, column 2,
// giving p5_s_flv_3.png. The flavour must be 0 to 3, as it is used directly as an index.
std::string saucePicture(Shape shape, int flavour) {
    return kSaucePictures[shape == Shape::Square ? 1 : 0][flavour];
}

std::string meatPicture(int meat) {
    return kMeatPictures[meat];
}

eng::Sprite* addLayer(eng::Layer* stage, const std::string& picture) {
    eng::Sprite* s = stage->addChild(eng::Sprite::create(picture), 0);
    s->setPosition(kLayerPlace);
    return s;
}

std::tuple<eng::Sprite*, eng::Sprite*, eng::Sprite*> addBoard(eng::Layer* stage, const std::string& boardPicture,
                                                              Shape shape) {
    eng::Sprite* background = addLayer(stage, "p1_bg.jpg");
    eng::Sprite* board = addLayer(stage, boardPicture);
    return {background, board, addLayer(stage, basePicture(shape))};
}

void addToppingsFromMemory(eng::Layer* stage, bool secondToppings) {
    for (const char* p : kVegetablePictures) addLayer(stage, p);
    if (secondToppings)
        for (const char* p : kSecondToppingPictures) addLayer(stage, p);
}

}  // namespace pizza
