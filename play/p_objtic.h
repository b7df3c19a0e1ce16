// The object tic: what each map object does every tic, chosen by its flags
// and type, then turret fire, ambient sound, the fuse, movement, crushing and
// the state tics.
#pragma once

#include "core/cvar_vars.h"

struct mobj_t;
struct thinker_t;

// Item frequencies, each the number of entries an item gets in a random draw.
extern cvar_t cv_superring, cv_silverring, cv_supersneakers, cv_invincibility, cv_ringshield,
    cv_airtank, cv_star, cv_mushroom, cv_shell, cv_redshell, cv_banana, cv_fakeitem, cv_bomb,
    cv_fireshield, cv_watershield, cv_bombshield, cv_jumpshield;

void P_ObjectTic(thinker_t *thinker);
void P_ObjectSectorEffects(mobj_t *object);
void P_WipeOutEnemies();
int P_ScanForPlayersAsTarget(mobj_t *object, int all_around);
// Registers the console variables of the object code (frequencies,
