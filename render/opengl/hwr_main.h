// The OpenGL renderer. Stand-in until the module is built.
#pragma once

// Writes the OpenGL frame as a PNG file; non-zero on success.
int HWR_WriteScreenshot(const char *path);

// Starts the hardware renderer on a new OpenGL surface (stand-in until the module is built).
void HWR_Startup();
