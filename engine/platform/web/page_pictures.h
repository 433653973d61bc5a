// The page's picture decoding, a web worker of the page's own (page_pictures.cpp).
#pragma once

namespace eng {

// Hands the pictures decoded ahead to the page's worker once the page has started it; until then
// (or once it has failed) they decode on the page's thread when first drawn.
void usePagePictureDecoder();

}  // namespace eng
