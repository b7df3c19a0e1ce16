// Map headers.
#pragma once

// Resets every map header to its defaults.
void P_ResetAllMapHeaders();
