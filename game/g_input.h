// Input bindings: key codes, key names and the controls of the local players.
#pragma once

// Two key codes per control for the 24 controls; control 23 is the console.
extern int game_controls[24][2];

// Code of a key name, 0 when unknown.
int G_KeyNumFromName(const char *name);
// Name of a key code (a static buffer for unnamed codes).
const char *G_KeyNameFromNum(int code);
