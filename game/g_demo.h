// Demos and time-attack replays.
#pragma once

// STAND-IN(game/g_demo)
// Ends a demo being played or recorded; true when one was active.
bool G_FinishDemo();
// Begins recording to the name with ".lmp" in the user folder.
void G_PrepareDemoRecording(const char *name);
void G_WriteDemoHeader();
void G_QueuePlayDemo(const char *name);
void G_StartTimingDemo(const char *name);
