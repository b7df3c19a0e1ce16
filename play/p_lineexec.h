// Linedef executors: trigger lines in control sectors run the executor lines
// beside them, at once or after a delay, when a sector special, a mover's
// arrival or an area thinker fires their tag.
#pragma once

#include "play/p_tick.h"

#include <cstdint>

struct linedef_t;
struct mobj_t;
struct sector_t;

// A delayed executor line; its actor is forgotten when the object is removed.
struct execdelay_t {
    thinker_t thinker;
    linedef_t *line;
    mobj_t *actor; // null when none or removed
    int32_t tics;
};

// The sector whose special caused the trigger being run; null when none.
extern sector_t *executor_sector;

// Runs the trigger lines of the tag whose conditions hold; actor and sector may be null.
void P_TriggerExecutorsByTag(int32_t tag, mobj_t *actor, sector_t *sector);
// The action of one executor line (specials 101..127; others do nothing).
void P_RunExecutorAction(linedef_t *line, mobj_t *actor);
// Schedules an executor line: tics = its back sector's floor + ceiling in whole units.
void P_AddExecutorDelay(linedef_t *line, mobj_t *actor);
void P_ExecutorDelayTic(thinker_t *thinker);
// Called while the retired objects are forgotten, for one delay record.
void P_ExecutorDelayForget(thinker_t *thinker);
