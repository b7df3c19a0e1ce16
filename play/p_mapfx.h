// 3D floors, map specials start-up, surface animation.
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

struct linedef_t;
struct sector_t;

// Stand-in until the module is built.
enum : uint32_t {
    FOF_EXISTS = 0x1,
    FOF_SOLID = 0x2,
    FOF_SIDES = 0x4,
    FOF_PLANES = 0x8,
    FOF_PLANESINSIDE = 0x200,
    FOF_TRANSLUCENT = 0x800,
    FOF_NOPLANESOUTSIDE = 0x2000,
    FOF_PLATFORM = 0x1000000,
};

// Stand-in until the module is built.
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

// Stand-in until the module is built.
void P_StartMapSpecials();
void P_InitPicAnims();
void P_SetupFlatAnimations();
void P_AnimateSurfaces();
