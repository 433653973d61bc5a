// Reference MP3 decoding with mpg123, the way each kind of decoder the game meets hands samples
// over: trimmed to the encoder's input, raw, or raw with the LAME tag frame decoded as silence
// (dr_mp3, the web build's decoder). Shared by the gapless tests and the sound-timing benchmark.
#pragma once

#include <mpg123.h>

#include <cstdint>
#include <vector>

enum class Decoder { trims, raw, rawWithTagFrame };

inline std::vector<int16_t> decodeWithMpg123(const std::vector<uint8_t>& mp3, int rate, int channels, Decoder how) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (how == Decoder::trims) {
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
    } else {
        mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
        if (how == Decoder::rawWithTagFrame) mpg123_param(h, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME, 0);
    }
    mpg123_format_none(h);
    mpg123_format(h, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    std::vector<int16_t> out;
    std::vector<uint8_t> buf(1 << 16);
    size_t done = 0;
    int r = mpg123_decode(h, mp3.data(), mp3.size(), buf.data(), buf.size(), &done);
    for (;;) {
        out.insert(out.end(), reinterpret_cast<int16_t*>(buf.data()), reinterpret_cast<int16_t*>(buf.data() + done));
        if (r == MPG123_NEED_MORE || r == MPG123_ERR || r == MPG123_DONE) break;
        r = mpg123_decode(h, nullptr, 0, buf.data(), buf.size(), &done);
    }
    mpg123_delete(h);
    return out;
}
