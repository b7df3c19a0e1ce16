#include "play/p_mobj.h"

// Stand-in until the module is built.
fixed_t P_TypeHeight(int) { return 0; }
mobj_t *P_NewObject(fixed_t, fixed_t, fixed_t, int) { return nullptr; }
void P_ObjectTic(thinker_t *) {}
void P_ClearDeferredActions() {}
void P_RunDeferredActions() {}
void P_RecordStartThing(mapthing_t *mthing);
void P_SpawnMapThing(mapthing_t *mthing) { P_RecordStartThing(mthing); }
void P_SpawnPatternThing(mapthing_t *) {}
void P_WeatherAndRespawnTic() {}
void P_SpawnWeather() {}

// Stand-in until the module is built: the map things fill the start lists
// (the level loader has cleared their counts), and a player's body is a bare
// zeroed object at the spot, linked to him.
#include "core/z_zone.h"
#include "game/g_game.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "play/p_user.h"

mapthing_t *match_starts[MAX_MATCH_STARTS];
mapthing_t *red_team_starts[MAX_TEAM_STARTS];
mapthing_t *blue_team_starts[MAX_TEAM_STARTS];

void P_RecordStartThing(mapthing_t *mthing)
{
    int type = mthing->type;
    if (type == 11) {
        if (num_deathmatch_starts < MAX_MATCH_STARTS)
            match_starts[num_deathmatch_starts++] = mthing;
        mthing->type = 0;
    } else if (type == 87 || type == 89) {
        int32_t &count = type == 87 ? num_redteam_starts : num_blueteam_starts;
        mapthing_t **list = type == 87 ? red_team_starts : blue_team_starts;
        if (count < MAX_TEAM_STARTS)
            list[count++] = mthing;
        mthing->type = 0;
    } else if ((type >= 1 && type <= 4) || (type >= 4001 && type <= 4028)) {
        player_starts[(type > 4000 ? type - 3996 : type) - 1] = mthing;
    }
}

void P_SpawnPlayerAtThing(mapthing_t *thing, int playernum)
{
    player_t *p = &player_slots[playernum];
    if (p->playerstate == PST_REBORN)
        G_PlayerReborn(playernum);
    auto *mo = static_cast<mobj_t *>(Z_AllocBlock(sizeof(mobj_t), ZT_LEVEL, nullptr, 0));
    *mo = mobj_t{};
    mo->x = fixed_t(uint32_t(thing->x) << FRACBITS);
    mo->y = fixed_t(uint32_t(thing->y) << FRACBITS);
    mo->z = fixed_t(uint32_t(thing->z) << FRACBITS);
    mo->angle = angle_t(uint32_t(uint16_t(thing->angle)) * 11930464u);
    mo->spawnpoint = thing;
    thing->mobj = mo;
    mo->health = p->rings + 1;
    mo->player = p;
    p->mo = mo;
    p->playerstate = PST_LIVE;
}

void P_RespawnPlayerAtCheckpoint(int playernum)
{
    if (player_starts[0])
        P_SpawnPlayerAtThing(player_starts[0], playernum);
}

int P_EnterState(mobj_t *, int) { return 1; }
