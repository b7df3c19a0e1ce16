// Weather (lightning and weather sounds) and the return of picked-up items.
#pragma once

#include "core/cvar_vars.h"
#include "core/m_fixed.h"

struct thinker_t;

struct mapthing_t;

// Picked-up items come back while On, after respawnitemtime seconds.
extern cvar_t cv_respawnitem, cv_respawnitemtime;

struct precip_t;
struct mobj_t;

void P_WeatherAndRespawnTic();
// How loud the weather is at the object, 0..255: full under the sky, fading
// with the distance to the nearest sky within 1024 units, 0 with effects off.
int P_WeatherVolume(const mobj_t *listener);
// Snow or rain over every sky-ceilinged part of the level, as current_weather says.
void P_SpawnWeather();
// A precipitation record of the type at (x, y, z), falling by the type's SPEED.
precip_t *P_NewPrecip(fixed_t x, fixed_t y, fixed_t z, int type);
// 0 when state 0 removed the record, else 1; no action runs.
int P_PrecipEnterState(precip_t *precip, int state);
void P_DeletePrecip(precip_t *precip);
// Thinkers: a flake falls and starts again at the ceiling.
void P_PrecipFallTic(thinker_t *thinker);
void P_PrecipTic(thinker_t *thinker);
// Change routine of respawnitem: single play keeps it Off.
void P_RespawnItemChanged();
// The object type whose MAPTHINGNUM is the thing number, -1 when none.
int P_TypeOfThingNumber(int number);
