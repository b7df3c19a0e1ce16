// 3D floors and the map specials' start-up: the block record and its flag
// word, attaching a block to a target sector, and the one pass over sector
// and line specials that a level load makes.
#pragma once

#include "core/m_fixed.h"
#include "play/p_tick.h"

#include <cstddef>
#include <cstdint>

struct linedef_t;
struct sector_t;

// The 3D-floor flag word; the break selectors live with the player's break
// test (play/p_ability.h) and some renderer bits with the renderer.
enum : uint32_t {
    FOF_EXISTS = 0x1,
    FOF_SOLID = 0x2,
    FOF_SIDES = 0x4,
    FOF_PLANES = 0x8,
    FOF_WATER = 0x10,
    FOF_KEEPLIGHT = 0x20,
    FOF_RENDER40 = 0x40,
    FOF_RENDER80 = 0x80,
    FOF_RENDER100 = 0x100,
    FOF_PLANESINSIDE = 0x200,
    FOF_RENDER400 = 0x400,
    FOF_TRANSLUCENT = 0x800,
    FOF_RENDER1000 = 0x1000,
    FOF_NOPLANESOUTSIDE = 0x2000,
    FOF_NOSIDESOUTSIDE = 0x8000,
    FOF_DOUBLELIGHT = 0x10000,
    FOF_FLOATING = 0x20000,
    FOF_NORETURN = 0x40000,
    FOF_COLLAPSE = 0x80000,
    FOF_ITEMBLOCK = 0x200000,
    FOF_SINK = 0x800000,
    FOF_PLATFORM = 0x1000000,
    FOF_RUNWATER = 0x10000000,
};

// One block standing in one target sector; heights, flats and light are read
// through the control sector, so moving the control sector moves the block.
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
    int32_t light_index; // written by the renderer
    int32_t alpha;       // 255 opaque
};

// The harmful block that blinks every tic.
struct blinkfof_t {
    thinker_t thinker;
    fof_t *fof;
    sector_t *target;
};

// The level's gravity in 16.16 units per tic per tic; set at every level start.
extern fixed_t gravity_value;
constexpr fixed_t DEFAULT_GRAVITY = FRACUNIT / 2;
// Gates that let the per-tic code skip tests on levels without the feature
// (sinking and breakable blocks and special 14 live in play/p_ability.h).
extern int32_t level_has_item_blocks;
extern int32_t level_has_floating_fofs;
extern int32_t level_has_finish_line;

// Attaches a block made from control to target; null when control already
// feeds target.
fof_t *P_AddFof(sector_t *target, sector_t *control, linedef_t *master, uint32_t flags);
// P_AddFof for every sector tagged like the line, with the line's front side
// sector as control.
void P_AddFofsForTag(int32_t linenum, uint32_t flags);
// The flag word of a custom block from its side's upper-texture text (eight
// bytes, zero padded); -1 when the first character is no hexadecimal digit.
int32_t P_CustomFofFlags(const char text[8]);
// Friction and move factor of a friction line of the given length in whole units.
void P_FrictionFromLength(int32_t length, fixed_t *friction, fixed_t *movefactor);

// Runs once per level load, after the things are spawned.
void P_StartMapSpecials();

void P_BlinkingHurtFofTic(thinker_t *thinker);
