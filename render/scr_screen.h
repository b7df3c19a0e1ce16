// Screen set-up: the start-up mode, mode requests, scale factors against the
// virtual 320x200 screen, the software screens and the drawers per depth.
#pragma once

#include "core/cvar_vars.h"

// Mode number + 1 requested for the next frame, 0 for none.
extern int pending_video_mode;
// "vid_ticrate": the frame presentation draws the tic-rate graph while on.
extern cvar_t cv_vid_ticrate;

void SCR_ChooseDefaultMode();
void SCR_Startup();
void SCR_ApplyModeRequest();
void SCR_RecalcScale();
void SCR_OnFullscreenChange();
void SCR_StoreModeVariables();
