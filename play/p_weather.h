// Weather (lightning and weather sounds) and the return of picked-up items.
#pragma once

#include "core/cvar_vars.h"

struct mapthing_t;

// Picked-up items come back while On, after respawnitemtime seconds.
extern cvar_t cv_respawnitem, cv_respawnitemtime;

void P_WeatherAndRespawnTic();
void P_SpawnWeather();
// Change routine of respawnitem: single play keeps it Off.
void P_RespawnItemChanged();
// The object type whose MAPTHINGNUM is the thing number, -1 when none.
int P_TypeOfThingNumber(int number);
