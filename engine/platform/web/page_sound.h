// The page's sound: the browser decodes the sounds off the page's thread (page_sound.cpp).
#pragma once

namespace eng {

// Gives the mixer the browser's decoder and the page's device buffer; before the audio opens.
void usePageSound();

// Tops up the output's queue now, where it plays one fed ahead (an AudioWorklet): from each
// animation frame, beside the output's own timer, which a busy page may hold back while its
// frames still run.
void feedPageSound();

}  // namespace eng
