// The OpenGL renderer. Stand-in until the module is built.
#pragma once

// Writes the OpenGL frame as a PNG file; non-zero on success.
int HWR_WriteScreenshot(const char *path);
