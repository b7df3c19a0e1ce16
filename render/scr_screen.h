// Screen set-up: the start-up mode, mode requests, scale factors against the
// virtual 320x200 screen, the software screens and the drawers per depth.
#pragma once

#include "core/cvar_vars.h"

// "scr_width", "scr_height": the start-up mode's size, stored after each change.
extern cvar_t cv_scr_width, cv_scr_height;

// Registers scr_width and scr_height (with the client console items).
void SCR_RegisterModeVariables();

void SCR_ChooseDefaultMode();
void SCR_Startup();
void SCR_ApplyModeRequest();
void SCR_RecalcScale();
void SCR_StoreModeVariables();
