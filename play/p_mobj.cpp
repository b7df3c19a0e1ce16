#include "play/p_mobj.h"

// Stand-in until the module is built.
fixed_t P_TypeHeight(int) { return 0; }
mobj_t *P_NewObject(fixed_t, fixed_t, fixed_t, int) { return nullptr; }
void P_ObjectTic(thinker_t *) {}
void P_ClearDeferredActions() {}
void P_RunDeferredActions() {}
void P_SpawnMapThing(mapthing_t *) {}
void P_SpawnPatternThing(mapthing_t *) {}
void P_WeatherAndRespawnTic() {}
void P_SpawnWeather() {}
