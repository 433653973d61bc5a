// The game's built-in demo, which the shell plays headless on a machine without a display: the
// main menu, the shape choice and the first stage, each with a screenshot. Its taps are the
// layout tables' places, so the demo follows the buttons wherever they move.
#pragma once

extern "C" const char* pizza_demo_script();
