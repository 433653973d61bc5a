// MP3s for the tests, encoded as the asset generator does: CBR, with the LAME tag written over the
// first frame (or none).
#pragma once

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& pcm, int rate, int channels, int kbps,
                                      bool tagged = true) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_bWriteVbrTag(lame, tagged ? 1 : 0);
    EXPECT_GE(lame_init_params(lame), 0);
    // LAME counts samples per channel, so 2000 interleaved stereo values make 1000 frames.
    int frames = int(pcm.size()) / channels;
    std::vector<uint8_t> mp3(pcm.size() * 2 + 16384);
    int n = channels == 1 ? lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, mp3.data(), int(mp3.size()))
                          : lame_encode_buffer_interleaved(lame, const_cast<int16_t*>(pcm.data()), frames, mp3.data(),
                                                           int(mp3.size()));
    n += lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
    std::vector<uint8_t> tag(4096);
    // The tag holds totals known only once the last frame is flushed, and reading it needs the
    // encoder still open, so this sits between the flush and the close.
    size_t tagSize = tagged ? lame_get_lametag_frame(lame, tag.data(), tag.size()) : 0;
    lame_close(lame);
    mp3.resize(size_t(n));
    // With the tag on, LAME puts a placeholder frame at the start of the stream; the finished tag
    // replaces it in place, so no audio is overwritten.
    if (tagSize) std::copy(tag.begin(), tag.begin() + long(tagSize), mp3.begin());
    return mp3;
}
