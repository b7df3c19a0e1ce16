// Textures, flats and colormaps.
#pragma once

#include <cstdint>

// The COLORMAP lump: row r (256 bytes) maps a palette index at darkness r.
extern uint8_t *colormaps;
