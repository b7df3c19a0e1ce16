// Screen set-up: modes, scale factors and the software screens.
#pragma once

extern int pending_video_mode;  // mode number + 1 for the next frame, 0 none

void SCR_Startup();
void SCR_ChooseDefaultMode();
void SCR_ApplyModeRequest();
void SCR_RecalcScale();
