// The music flag: 1 when the player wants the background music, 0 when switched off. Global
// because the main menu is rebuilt on every visit and must show the choice made on an earlier
// one, and because the platform reads and sets it by its C name. It lives in memory only, so
// every launch starts with music on (the app delegate sets it).
#pragma once

extern int musicState;

extern "C" {
int getMusicState();
void setMusicState(int value);
}
