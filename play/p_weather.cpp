#include "play/p_weather.h"

#include "core/m_flags.h"
#include "core/m_random.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_lights.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "sound/s_sound.h"

cvar_t cv_respawnitem = {"respawnitem", "On", CVF_ACTION | CVF_NETVAR, cv_onoff,
                         P_RespawnItemChanged, 1};
static const cvchoice_t respawn_seconds[] = {{1, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
cvar_t cv_respawnitemtime = {"respawnitemtime", "03", CVF_NETVAR, respawn_seconds, nullptr, 3};

constexpr int SFX_RAIN = 63, SFX_THUNDER_FAR1 = 61, SFX_THUNDER_FAR2 = 62;

void P_RespawnItemChanged()
{
    if (current_gametype == GT_COOP && cv_respawnitem.value)
        CVAR_Set(&cv_respawnitem, "Off");
}

int P_TypeOfThingNumber(int number)
{
    for (int i = 0; i < NUMMOBJTYPES; i++)
        if (mobjtype_table[i].doomednum == number)
            return i;
    return -1;
}

void P_SpawnWeather()
{
    if (dedicated)
        return;
    // STAND-IN(play/p_weather): snow and rain objects come with the precipitation records.
    if (current_weather == 4 || current_weather == 5) {
        const int kind = current_weather;
        current_weather = 3;
        P_SetWeather(kind);
    }
}

static void P_RespawnOneItem()
{
    if (!cv_respawnitem.value || (current_map >= sstage_start && current_map <= sstage_end))
        return;
    if (item_respawn_read == item_respawn_write)
        return;
    const itemrespawn_t &entry = item_respawn_queue[item_respawn_read];
    if (int64_t(leveltime) - entry.time < int64_t(cv_respawnitemtime.value) * 35)
        return;
    item_respawn_read = (item_respawn_read + 1) & (ITEMQUESIZE - 1);
    mapthing_t *mt = entry.thing;
    if (!mt)
        return;
    // A script may have taken the number away since the item was placed.
    const int type = P_TypeOfThingNumber(mt->type);
    if (type < 0)
        return;
    fixed_t x = fixed_t(uint32_t(int32_t(mt->x)) << 16), y = fixed_t(uint32_t(int32_t(mt->y)) << 16);
    fixed_t z = mt->z == 0 ? ONFLOORZ : mt->z == 32767 ? ONCEILINGZ : fixed_t(mt->z) * FRACUNIT;
    mobj_t *mo = P_NewObject(x, y, z, type);
    mo->angle = M_DegreesToAngle(fixed_t(mt->angle / 45 * 45) * FRACUNIT);
    mo->spawnpoint = mt;
    mt->mobj = mo;
}

void P_WeatherAndRespawnTic()
{
    const int w = current_weather;
    bool flash = false;
    if (w == 1 || w == 3 || w == 5) {
        int r = netgame ? M_GameRandom() : M_CosmeticRandom();
        if (r <= 1) {
            flash = true;
            for (int32_t i = 0; i < num_sectors; i++)
                if (map_sectors[i].ceilingpic == sky_flat)
                    P_StartLightningFlash(&map_sectors[i]);
        }
    }
    const player_t *shown = &player_slots[consoleplayer];
    if (!dedicated && player_in_game[consoleplayer] && shown->mo && w != 0) {
        // STAND-IN(play/p_weather): the volume search around the player under a roof.
        const int volume = 255;
        if (w != 5 && (leveltime == 0 || leveltime % 80 == 1) && w != 2)
            S_PlaySfxAtVolume(shown->mo, SFX_RAIN, volume);
        if (w == 1 || w == 5) {
            if (!flash) {
                if (leveltime & 1) {
                    int r = M_CosmeticRandom();
                    if (r >= 254)
                        S_PlaySfxAtVolume(shown->mo, r == 254 ? SFX_THUNDER_FAR2 : SFX_THUNDER_FAR1,
                                          volume);
                }
            } else {
                int r = M_CosmeticRandom();
                int id = r < 128 ? ((leveltime & 1) ? 57 : 58) : ((leveltime & 1) ? 59 : 60);
                S_PlaySfxAtVolume(shown->mo, id, volume);
            }
        }
    }
    P_RespawnOneItem();
}
