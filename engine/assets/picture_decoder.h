// Where pictures are decoded ahead, away from the frame's thread: by default a few threads of the
// engine's own; a platform without threads gives its own way (a page: a web worker of its own).
// A job knows only its file, never the texture, so a texture may go while its picture decodes.
#pragma once

#include <future>
#include <string>

#include "engine/assets/picture_header.h"

namespace eng {

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // False while nothing decodes ahead: pictures then decode where they are first drawn.
    virtual bool running() const = 0;
    // Whether a decoding under way may be waited for (something other than the frame's thread
    // finishes it); when not, one not done yet is left to finish unused, and the picture is
    // decoded where it is needed.
    virtual bool mayWait() const = 0;
    virtual std::future<DecodedPicture> decode(std::string path) = 0;
};

// The platform's decoder, set before the first picture is named and kept for the whole process;
// without one the engine's own threads decode.
void setPictureDecoder(PictureDecoder* decoder);
PictureDecoder& pictureDecoder();

}  // namespace eng
