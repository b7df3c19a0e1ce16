// Enemies and bosses: looking for players, the eight-direction walker, the
// chase, attacks, turrets, mines and bombs, fliers, the boss routines and the
// boss death. The state actions themselves are declared in play/p_action.h.
#pragma once

struct mobj_t;

// Move directions of the walker, counter-clockwise from east; MD_NONE when
// the walker has no heading.
enum {
    MD_EAST = 0,
    MD_NORTHEAST = 1,
    MD_NORTH = 2,
    MD_NORTHWEST = 3,
    MD_WEST = 4,
    MD_SOUTHWEST = 5,
    MD_SOUTH = 6,
    MD_SOUTHEAST = 7,
    MD_NONE = -1,
};

// The just-attacked mark of an enemy and the moved-while-blocked mark of a
// hovering walker, both in flags2.
constexpr unsigned OF2_JUSTATTACKED = 0x200;
constexpr unsigned OF2_HOVERSTEPPED = 0x20;

// Looks at no more than two in-game players per call; a find becomes the
// object's target (its tracer when as_tracer is set).
bool P_ScanForPlayers(mobj_t *object, bool all_around, bool as_tracer);

bool P_MissileShotPossible(mobj_t *object);
bool P_TargetInMeleeReach(mobj_t *object);
bool P_StepInMoveDir(mobj_t *object);
bool P_AttemptWalk(mobj_t *object);
void P_ChooseChaseHeading(mobj_t *object);

// Boss routines the object tic calls: the first boss kind's hover chase, the
// second kind's orbit about its axis and its goop drop.
void P_BossHoverChase(mobj_t *object);
void P_BossDropGoop(mobj_t *object);
void P_BossOrbitAxis(mobj_t *object);
// The pacing water boss of the alternative level type; false when it is gone.
bool P_WaterBossPace(mobj_t *object);
