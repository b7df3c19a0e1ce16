// Surface animation, weather changes and the level time limit.
#pragma once

#include "core/m_fixed.h"
#include "play/p_fof.h" // the 3D-floor record and the level start-up

#include <cstddef>
#include <cstdint>

// One run of animated pictures; kind 1 texture, 0 flat, -1 ends the table.
// Flat runs hold lump numbers, texture runs texture numbers.
struct surfaceanim_t {
    int32_t kind;
    int32_t last;
    int32_t first;
    int32_t numpics;
    int32_t speed; // tics per picture
};

extern surfaceanim_t *surfaceanims; // rebuilt at each level load
extern int32_t timelimit_tics;      // 0: no time limit

// Reads ANIMATED-format records (23 bytes each, 255 ends the list) into the
// run table; a record cut short by the end of the data ends the list.
void P_ReadAnimDefs(const uint8_t *data, size_t length);
void P_InitPicAnims();
void P_SetupFlatAnimations();
void P_AnimateSurfaces();
void P_SetWeather(int kind);
