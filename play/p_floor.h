// The 3D-floor movers: the record they share and the thinkers that run them,
// and the area thinkers started with the level.
#pragma once

#include "core/m_fixed.h"
#include "play/p_plane.h"
#include "play/p_tick.h"

#include <cstdint>

struct sector_t;
struct linedef_t;
struct player_t;
struct mobj_t;
struct fof_t;

// One mover of a control sector (and its 3D floors); each kind uses the
// fields it needs. It sits in the control sector's floor or ceiling slot.
struct sectormove_t {
    thinker_t thinker;
    int32_t kind;
    sector_t *sector;  // the control sector
    void *other;       // the target sector, or the block
    int32_t direction; // -1 down, 1 up, 0 waiting
    fixed_t floorgoal, ceilinggoal;
    fixed_t speed, basespeed;
    int32_t mode;
    int32_t extra; // the collapse: COLLAPSE_NOFALL for a floating block
    int32_t counter;
    fixed_t startfloor, startceiling;
    player_t *player; // the collapse: the player who stood on the block
    linedef_t *master_line;
};

// Collapse kinds: the block falls for good, or comes back.
constexpr int COLLAPSE_FALLS = 3, COLLAPSE_RETURNS = 4;
// The collapse's extra value of a floating block, which blinks instead of falling.
constexpr int32_t COLLAPSE_NOFALL = 42;
// The ceiling plane speed a running block mover shows, so standing objects
// know the block moves.
constexpr fixed_t MOVER_CEILING_MARK = 42;
// The plane speeds in a sector's fof_motion: direction x speed of the floor
// and of the ceiling, read by objects standing on them.
// At most this many debris objects come out of one shattered block.
constexpr int SHATTER_DEBRIS_CAP = 256;

// Spawners; the start-up's line-special table and the object tics call them.
void P_StartSectorLift(linedef_t *line, int kind, bool perpetual);
void P_StartLoopingSectorMove(sector_t *sector, sector_t *other, fixed_t speed, bool upward);
void P_AddStoodOnFofMove(sector_t *control, linedef_t *line, bool fixed_heights);
void P_AddStoodOnFofMoveByNeighbours(sector_t *control, linedef_t *line);
void P_AddFofFloatCheck(sector_t *control, sector_t *target);
void P_StartFofFloat(sector_t *control, fixed_t momentum, sector_t *target);
void P_BumpFofFromBelow(sector_t *control, sector_t *target, fixed_t z, fof_t *block,
                        mobj_t *player_mo);
void P_StartFofCollapse(sector_t *control, fof_t *block, bool nofall, player_t *player,
                        int32_t alpha, bool returns);
void P_ShatterFof(sector_t *target, fof_t *block);
void P_AddDropBlock(sector_t *control, sector_t *target, linedef_t *line);
void P_AddItemBlockFace(sector_t *control, sector_t *target, linedef_t *line);
void P_AddHurtingFloor(sector_t *sector);
void P_AddCameraZone(sector_t *control, sector_t *target, linedef_t *line);
void P_AddNoMoreEnemiesWatcher(sector_t *control, linedef_t *line);

// Forgets what the camera zones saved; at every level load.
void P_ClearCameraZoneSaves();

// The thinkers.
void P_SectorLiftTic(thinker_t *thinker);
void P_LoopingSectorMoveTic(thinker_t *thinker);
void P_StoodOnFofMoveTic(thinker_t *thinker);
void P_FofFloatCheckTic(thinker_t *thinker);
void P_FofFloatTic(thinker_t *thinker);
void P_FofBumpTic(thinker_t *thinker);
void P_FofCollapseTic(thinker_t *thinker);
void P_DropBlockTic(thinker_t *thinker);
void P_ItemBlockFaceTic(thinker_t *thinker);
void P_HurtingFloorTic(thinker_t *thinker);
void P_CameraZoneTic(thinker_t *thinker);
void P_NoMoreEnemiesTic(thinker_t *thinker);
