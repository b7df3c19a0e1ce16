// Game-side sound: channels, volumes and music slots.
#pragma once

extern int nosound;      // "-nosound" or a failed driver
extern int nomidimusic;  // "-nomusic", "-nomidimusic"
extern int nodigimusic;  // "-nomusic", "-nodigmusic"

void S_Init(int sfx_volume, int digital_music_volume, int midi_music_volume);
void S_RegisterAudioCvars();
// Per-pass sound update (volumes and channel positions).
void S_RefreshChannels();
