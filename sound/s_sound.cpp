// Stand-in until game-side sound is built: nothing plays.
#include "sound/s_sound.h"

bool nosound;
bool nomidimusic;
bool nodigimusic;

void S_Init(int, int, int) {}
void S_RegisterAudioCvars() {}
void S_RefreshChannels() {}
