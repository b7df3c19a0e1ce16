// The game flow's side of sound: what the sound subsystem reads of players,
// the level and the tic counter, handed over at start-up.
#pragma once

// Fills sound_hooks; start-up calls it before the sound driver starts.
void G_BindSoundHooks();
// What skins read of the sound table; set before the renderer reads skins.
void G_BindSkinSoundHooks();
