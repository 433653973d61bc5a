// The page's sound: the browser decodes the sounds off the page's thread (page_sound.cpp).
#pragma once

namespace eng {

// Gives the mixer the browser's decoder and the page's device buffer; before the audio opens.
void usePageSound();

}  // namespace eng
