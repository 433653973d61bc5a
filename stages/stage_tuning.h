// How the cooking stages feel, beside where they put things (stage_layout.h): counts, speeds,
// thresholds and the star burst's settings. The code and the tests read the same numbers.
#pragma once

#include "engine/base/geometry.h"

namespace tuning {

namespace play1 {
// The ingredient layers fade one step a move of the mixer over the dish, and the mixture comes up
// as they go; once the layers are this faint the dough is mixed.
constexpr int mixedLayerOpacity = 19;
// The mixer's strokes count in the dish's box raised this far (the mixer's blades hang below it).
constexpr int mixingAreaRise = 100;
// The flour's dust and the salt's and sugar's sprinkle: fireworks emitters falling straight down,
// each particle shown for an instant. Components above 1 are clamped when drawn: a warm white at
// 60 % opacity.
struct DoughDust {
    int particles;
    float angleVar;
};
constexpr DoughDust flourDust{3000, 5};
constexpr DoughDust sprinkle{1000, 10};
constexpr double dustLife = 0.000001;
constexpr float dustSize = 15;
constexpr float dustSpin = -80, dustSpinVar = 20;
constexpr float dustAngle = 270;
constexpr eng::Color4F dustColour{255, 255, 225, 0.6f};
// With reduced motion a third of the dust, so that it flickers less.
constexpr int calmDustDivisor = 3;
}  // namespace play1

namespace play2 {
constexpr float doughStartScale = 0.2f;
// Each move of the pin over the dough grows it this much; past full size it is rolled out.
constexpr double doughGrowthPerMove = 0.005;
constexpr float rolledOutScale = 1.0f;
}  // namespace play2

namespace play3 {
// Each stroke over the tray raises the spread's opacity by one; this many cover it.
constexpr int strokesToCover = 241;
}  // namespace play3

namespace play10 {
constexpr int bitesToFinish = 15;
constexpr float biteBrushScale = 1.5f;
// The celebration's blinks with flash-safe on: both banners alike, under three a second.
constexpr int safeBlinks = 10;
constexpr double safeBlinkTime = 3.5;
}  // namespace play10

// The stage-complete burst of stars, changed from the engine's explosion preset.
namespace starBurst {
constexpr int particles = 300;
constexpr double life = 0.006;
constexpr float startSize = 25, endSize = 15;
constexpr float startSpinVar = 20;
constexpr float angle = 90, angleVar = 180;
// Components above 1 are clamped when drawn: white at 60 % opacity, varied by the preset.
constexpr eng::Color4F colour{128, 128, 128, 0.6f};
// Fired: after this wait it restarts with the sparkle sound, and stops this much later.
constexpr double wait = 0.2;
constexpr double length = 1.0;
// With reduced motion: this share of the stars, at this share of the speed.
constexpr int calmParticles = particles / 3;
constexpr float calmSpeedShare = 0.5f;
}  // namespace starBurst

}  // namespace tuning
