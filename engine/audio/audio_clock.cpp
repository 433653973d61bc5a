#include "engine/audio/audio_clock.h"

#include <algorithm>

namespace eng {

double UnderrunClock::pass(double now, double seconds, bool sounding) {
    double phase = now - delivered_, dry = 0;
    if (!started_) {
        started_ = true;
        earliest_ = phase;
    } else if (phase - earliest_ > lastSeconds_) {
        // The buffer queued behind the one playing has run out too.
        dry = phase - earliest_ - lastSeconds_;
        if (sounding) {
            ++underruns_;
            lastDry_ = dry;
        } else {
            dry = 0;
        }
        earliest_ = phase;  // the device starts again from here
    }
    earliest_ = std::min(earliest_, phase);
    delivered_ += seconds;
    lastSeconds_ = seconds;
    return dry;
}

}  // namespace eng
