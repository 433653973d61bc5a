// Underruns from the times the audio device asks for sound. SDL keeps one buffer queued behind
// the one playing and asks for the next as a buffer starts, so the passes of a healthy device
// follow a steady schedule: one buffer's time apart, or faster (a burst at start-up; SDL's dummy
// driver, which sleeps whole milliseconds). A pass that comes more than one buffer later than the
// earliest schedule seen found the queue empty: the device ran dry.
#pragma once

namespace eng {

class UnderrunClock {
public:
    // One pass at `now` (seconds, any steady clock) handing `seconds` of sound to the device.
    // `sounding`: whether what was handed over before carried any sound; a dry spell in silence
    // (a paused device, the stall while SDL_mixer decodes a file with the device locked before
    // anything plays) is not counted. Returns how long the device was dry, or 0.
    double pass(double now, double seconds, bool sounding);
    long underruns() const { return underruns_; }
    double lastDry() const { return lastDry_; }

private:
    bool started_ = false;
    double delivered_ = 0;  // seconds of sound handed over so far
    double earliest_ = 0;   // the earliest (now - delivered) seen: the schedule's phase
    double lastSeconds_ = 0;
    long underruns_ = 0;
    double lastDry_ = 0;
};

}  // namespace eng
