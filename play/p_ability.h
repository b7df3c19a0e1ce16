// What a character does in the air by the ability of his skin (fly, glide and
// climb, double jump, hover, slow fall, float, swim), the super trigger, the
// light dash, being carried, and the 3D floors that react to a player
// (breakable, bouncy and sinking blocks).
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

struct mobj_t;
struct player_t;

// 3D-floor flag bits the player's surface tests read.
enum : uint32_t {
    FOF_BREAKBELOW = 0x100000,    // breaks from below: the body's top must reach into it
    FOF_BREAKABLE = 0x400000,     // a player can break it
    FOF_BREAK2000000 = 0x2000000, // breaks for anyone, tested with the vertical move
    FOF_BREAK4000000 = 0x4000000, // breaks only while jumping or rolling
    FOF_BREAK8000000 = 0x8000000, // without 0x2000000: only the breaking kind breaks it
};

// Fly time of the fly abilities, in tics.
constexpr int FENKOFLYTICS = 96;

// Level gates that let the player skip the surface tests where the level has
// none; set by the 3D-floor and sector-special start-up, cleared at every
// level load.
extern int32_t level_has_sinking_fofs;
extern int32_t level_has_breakable_fofs;
extern int32_t level_special14; // some sector has the bouncy special 14

// At every level load: the gates cleared (the start-up sets them again).
void P_ClearSurfaceGates();
// At every level load: the follower objects and the dash and lift counters.
void P_ResetPlayerAbilities(player_t *player);
// 1 when a sinking block of the object's sector holds it from its feet to
// half its height (a jump from there is half as strong).
int P_InSinkingFof(const mobj_t *object);
// The in-air part of a jump press: the super trigger and the ability.
void P_AirAbilityPress(player_t *player);
// Glide and slide, the float start, flying and the ability states: the
// steps that follow landing.
void P_GlideFlyAndAbilityStates(player_t *player);
// Climbing, being carried, the light dash and the breakable, bouncy and
// sinking 3D floors: the steps late in the movement.
void P_ClimbCarryAndSurfaces(player_t *player);
// End of tic: spawns the follower objects the abilities asked for.
void P_SpawnAbilityFollowers(player_t *player);
// End of tic: the hover's start and stop sounds.
void P_HoverSounds(player_t *player);

// Turns the object toward `tracer` and sets its momentum toward it at the
// speed its kind homes with; only while its tracer exists and `tracer` lives.
void P_HomeOnTracer(mobj_t *object, mobj_t *tracer);
// 3D momentum of 60 units toward the tracer, the object facing it.
void P_DashTowardTracer(mobj_t *object, mobj_t *tracer);
// One tic of the light dash.
void P_PlayerHomingStep(player_t *player);
// 1 when a light-dash target lies within reach and in sight.
int P_TargetInRange(player_t *player);
// The super form: power 12 on, the aura for the first skin, all motion stopped.
void P_EnterSuperForm(player_t *player, int flag);
