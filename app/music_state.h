// The process-wide music flag: 1 when the player wants the background music, 0 when switched off.
// It lives in memory only, so every launch starts with music on.
#pragma once

extern int musicState;

extern "C" {
int getMusicState();
void setMusicState(int value);
}
