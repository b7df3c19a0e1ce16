// 3D floors, map specials start-up, surface animation.
#pragma once

#include "core/m_fixed.h"

#include <cstddef>
#include <cstdint>

struct linedef_t;
struct sector_t;

// STAND-IN(play/p_mapfx)
enum : uint32_t {
    FOF_EXISTS = 0x1,
    FOF_SOLID = 0x2,
    FOF_SIDES = 0x4,
    FOF_PLANES = 0x8,
    FOF_WATER = 0x10,
    FOF_FLOATING = 0x20000,
    FOF_NORETURN = 0x40000,
    FOF_COLLAPSE = 0x80000,
    FOF_ITEMBLOCK = 0x200000,
    FOF_SINK = 0x800000,
    FOF_RUNWATER = 0x10000000,
    FOF_PLANESINSIDE = 0x200,
    FOF_TRANSLUCENT = 0x800,
    FOF_NOPLANESOUTSIDE = 0x2000,
    FOF_PLATFORM = 0x1000000,
};

// STAND-IN(play/p_mapfx)
struct fof_t {
    fixed_t *top_height;
    int32_t *top_flat;
    int16_t *top_light;
    fixed_t *top_xoffset, *top_yoffset;
    fixed_t *bottom_height;
    int32_t *bottom_flat;
    fixed_t *bottom_xoffset, *bottom_yoffset;
    int32_t spare;
    int32_t control_number;
    uint32_t flags;
    linedef_t *master_line;
    sector_t *target_sector;
    fof_t *next, *prev;
    int32_t light_index;
    int32_t alpha;
};

// STAND-IN(play/p_mapfx)
void P_StartMapSpecials();
// The level's gravity in 16.16 units per tic per tic; set at every level start.
extern fixed_t gravity_value;
constexpr fixed_t DEFAULT_GRAVITY = FRACUNIT / 2;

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
