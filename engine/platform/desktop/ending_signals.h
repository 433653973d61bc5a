// The signals that end a program left to their default (hang-up, interrupt, quit, terminate,
// broken pipe, the user signals, the timers, the CPU and file-size limits) end the desktop game
// the way its own way out does, every choice saved first. A handler only notes the signal; the
// window's loop sees the note at its next frame and quits. Should no frame come round within the
// grace time (a frame stuck on something), a watcher thread waits for the settings writer itself
// and then lets the signal end the process; a second signal does not wait for the grace time.
#pragma once

namespace eng {

constexpr double kEndingSignalGrace = 2.0;

// Installs the handlers and starts the watcher (once; later calls change nothing). With
// `watchNow` false the watcher starts at watchEndingSignals() instead, for a process that wants
// no second thread yet (window_loop.h, WindowStart::videoFirst); a signal noted meanwhile is the
// watcher's from its start.
void catchEndingSignals(double graceSeconds = kEndingSignalGrace, bool watchNow = true);
void watchEndingSignals();
// The first ending signal caught, or 0.
int endingSignal();

// The end of the process has one owner: the game's own way out, or the watcher once the grace
// time is up, whichever claims it first. The way out claims it before it releases anything (the
// window, then the statics that std::exit destroys, the settings store among them): from then on
// the watcher touches nothing of the game's and ends the process only at a second signal. Should
// the watcher have claimed it first, this never returns: the watcher is saving the settings and
// then ends the process by the signal.
void claimEnding();

}  // namespace eng
