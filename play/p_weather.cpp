/*
 * Scatters rain and snow over the map, moves them, makes lightning and thunder, and puts queued
 * map items back. P_SpawnWeather fills the level with drops that each run as a thinker: snow only
 * wraps from floor to ceiling, while rain also goes through a splash. P_WeatherAndRespawnTic does
 * the per-tic work of flashes, sounds for the console player and at most one returning item. Drops
 * use random sources apart from the game's, so their number may differ between machines; lightning
 * in a net game draws from the shared one.
 */
#include "play/p_weather.h"

#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/z_zone.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_lights.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

cvar_t cv_respawnitem = {"respawnitem",        "On", CVF_ACTION | CVF_NETVAR, cv_onoff,
                         P_RespawnItemChanged, 1};
static const cvchoice_t respawn_seconds[] = {{1, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
cvar_t cv_respawnitemtime = {"respawnitemtime", "03", CVF_NETVAR, respawn_seconds, nullptr, 3};

constexpr int SFX_RAIN = 63, SFX_THUNDER_FAR1 = 61, SFX_THUNDER_FAR2 = 62;

void P_RespawnItemChanged()
{
    if (current_gametype == GT_COOP && cv_respawnitem.value)
        CVAR_Set(&cv_respawnitem, "Off");
}

// Returns the first type in table order that has the map number, or -1 when none does.
int P_TypeOfThingNumber(int number)
{
    for (int i = 0; i < NUMMOBJTYPES; i++)
        if (mobjtype_table[i].doomednum == number)
            return i;
    return -1;
}

constexpr int TYPE_SNOW = 97, TYPE_RAIN = 110;
constexpr int S_SNOW2 = 611, S_SNOW3 = 612;
constexpr int S_RAINFALL = 639, S_RAINRETURN = 640, S_SPLASH = 209;
constexpr int SPECIAL_NOSPLASH1 = 5, SPECIAL_NOSPLASH2 = 16;
// Precipitation attempts over the whole map at density 1 (thickest).
constexpr int64_t PRECIP_ATTEMPTS = 0xC00000;
// Level-type bit that lets snow fall under any ceiling.
constexpr uint16_t TOL_SNOWINDOORS = 0x40;

// Precipitation takes no part in the shared game state, so its places come
// from a generator of its own.
static uint32_t precip_seed = 0x1234567u;

static fixed_t P_RandomMapCoord()
{
    precip_seed = precip_seed * 1103515245u + 12345u;
    // Sixteen middle bits of the seed become the whole-unit part, so places are whole units from
    // -32768 to 32767; 0xFFFF gives -1.
    return fixed_t(uint32_t((precip_seed >> 8) & 0xFFFF) << 16);
}

// The density a renderer setting asks for: 1 Thick .. 4 Light. The variable
// may be absent (a server without a renderer) or hold any value a script set.
static int P_PrecipDensity(const char *name, int fallback)
{
    const cvar_t *var = CVAR_Lookup(name);
    const int value = var ? var->value : fallback;
    // The result is used as a divisor, so it must not fall below 1.
    return value < 1 ? 1 : value;
}

// Drops land on the highest existing solid-in-air floor of the sector, or on the sector's own
// floor if that is higher.
static void P_PrecipFloorHeight(precip_t *pr)
{
    const sector_t *sec = pr->subsector->sector;
    pr->floorz = sec->floorheight;
    for (const fof_t *fof = sec->ffloors; fof; fof = fof->next)
        if ((fof->flags & FOF_EXISTS) && *fof->top_height > pr->floorz)
            pr->floorz = *fof->top_height;
}

precip_t *P_NewPrecip(fixed_t x, fixed_t y, fixed_t z, int type)
{
    precip_t *pr = static_cast<precip_t *>(Z_AllocBlock(sizeof(precip_t), ZT_LEVEL, nullptr, 0));
    *pr = precip_t{};
    const mobjtype_t *info = &mobjtype_table[type];
    // A spawn state outside the table falls back to state 0 instead of indexing past it.
    const int st = info->spawnstate >= 0 && info->spawnstate < NUMSTATES ? info->spawnstate : 0;
    pr->x = x;
    pr->y = y;
    pr->state = &state_table[st];
    pr->sprite = pr->state->sprite;
    pr->frame = pr->state->frame;
    pr->tics = pr->state->tics;
    pr->flags = uint32_t(info->flags);
    // Attaching sets the subsector from x and y, so it must come after them and before the heights
    // are read.
    P_AttachPrecip(pr);
    pr->floorz = pr->subsector->sector->floorheight;
    pr->ceilingz = pr->subsector->sector->ceilingheight;
    pr->z = z;
    pr->momz = info->speed;
    pr->thinker.function = P_PrecipFallTic;
    P_AppendThinker(&pr->thinker);
    P_PrecipFloorHeight(pr);
    return pr;
}

// Returns 0 when the state is 0 or out of range; the drop is then deleted and the caller must not
// touch it again.
int P_PrecipEnterState(precip_t *pr, int state)
{
    if (state <= 0 || state >= NUMSTATES) {
        P_DeletePrecip(pr);
        return 0;
    }
    pr->state = &state_table[state];
    pr->sprite = pr->state->sprite;
    pr->frame = pr->state->frame;
    pr->tics = pr->state->tics;
    return 1;
}

void P_DeletePrecip(precip_t *pr)
{
    P_DetachPrecip(pr);
    P_FreePrecipTouchNodeList(precip_node_list);
    // The list head is global and would otherwise keep pointing at freed nodes.
    precip_node_list = nullptr;
    P_RetireThinker(&pr->thinker);
}

// The same drop is used over and over, so the amount of snow stays constant. State tics are not
// counted here, so a flake keeps the state it was spawned with.
void P_PrecipFallTic(thinker_t *thinker)
{
    precip_t *pr = reinterpret_cast<precip_t *>(thinker);
    pr->z += pr->momz;
    if (pr->z <= pr->floorz)
        pr->z = pr->subsector->sector->ceilingheight;
}

// Rain runs in a circle: it falls in S_RAINFALL, rests on the floor as a splash, and on reaching
// S_RAINRETURN goes back to the ceiling with its speed restored.
void P_PrecipTic(thinker_t *thinker)
{
    precip_t *pr = reinterpret_cast<precip_t *>(thinker);
    const sector_t *sec = pr->subsector->sector;
    pr->z += pr->momz;
    if (pr->state != &state_table[S_RAINFALL]) {
        // Tics of -1 hold a state for good. A failed state change has deleted the drop, hence the
        // return.
        if (pr->tics != -1 && --pr->tics <= 0 && !P_PrecipEnterState(pr, pr->state->nextstate))
            return;
        if (pr->state == &state_table[S_RAINRETURN]) {
            pr->z = sec->ceilingheight;
            pr->momz = mobjtype_table[TYPE_RAIN].speed;
            P_PrecipEnterState(pr, S_RAINFALL);
        }
        return;
    }
    if (pr->momz >= 0 || pr->z > pr->floorz)
        return;
    if (sec->special == SPECIAL_NOSPLASH1 || sec->special == SPECIAL_NOSPLASH2 ||
        sec->floorpic == sky_flat) {
        // No splash here: the drop starts again from the ceiling and keeps its speed.
        pr->z = sec->ceilingheight;
        return;
    }
    // Momentum is added in every state, so it must be 0 for the splash to stay in place.
    pr->momz = 0;
    pr->z = pr->floorz;
    P_PrecipEnterState(pr, S_SPLASH);
}

// Spreads precipitation of the type over the map's sky-ceilinged sectors.
static void P_SpawnPrecip(int type, int density, bool any_ceiling)
{
    if (num_subsectors <= 0 || !map_subsectors)
        return; // no level to fall on
    // These are tries, not drops: density 3 gives 4194304, and most points may miss the map.
    const int64_t attempts = PRECIP_ATTEMPTS / density;
    for (int64_t i = 0; i < attempts; i++) {
        // Points come from the whole coordinate range, so thickness does not depend on map size. A
        // sector 128 units high keeps about one in 512 of the heights drawn.
        const fixed_t x = P_RandomMapCoord(), y = P_RandomMapCoord(), z = P_RandomMapCoord();
        const subsector_t *ss = R_SubsectorIfInside(x, y);
        if (!ss || !ss->sector)
            continue;
        const sector_t *sec = ss->sector;
        if (sec->ceilingpic != sky_flat && !any_ceiling)
            continue;
        // Snow needs room for a flake; rain only a floor below the ceiling.
        const int64_t room = int64_t(sec->ceilingheight) - sec->floorheight;
        if (type == TYPE_RAIN ? room <= 0 : room < 32 * FRACUNIT)
            continue;
        if (z < sec->floorheight || z >= sec->ceilingheight || P_HeightInWater(sec, z))
            continue;
        precip_t *pr = P_NewPrecip(x, y, z, type);
        if (type == TYPE_RAIN) {
            // P_NewPrecip starts every drop with the plain fall; rain needs the tic that splashes.
            pr->thinker.function = P_PrecipTic;
            continue;
        }
        // Flakes are mixed: 64 of 256 values give S_SNOW3, the next 80 S_SNOW2, and the rest keep
        // the spawn state.
        const int r = M_CosmeticRandom();
        if (r < 64)
            P_PrecipEnterState(pr, S_SNOW3);
        else if (r < 144)
            P_PrecipEnterState(pr, S_SNOW2);
    }
}

void P_SpawnWeather()
{
    if (dedicated)
        return;
    if (current_weather == 2)
        P_SpawnPrecip(TYPE_SNOW, P_PrecipDensity("numsnow", 3),
                      (level_type & TOL_SNOWINDOORS) != 0);
    else if (current_weather == 1 || (current_weather >= 3 && current_weather <= 5))
        P_SpawnPrecip(TYPE_RAIN, P_PrecipDensity("raindensity", 2), false);
    if (current_weather == 4 || current_weather == 5) {
        const int kind = current_weather;
        // Kinds 4 and 5 were spawned as rain, so P_SetWeather is entered with 3 as the current
        // weather and sees a change to the kind.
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
    // Only the oldest entry is looked at. The default of 3 seconds waits 105 tics; the 64-bit
    // product keeps the largest setting from overflowing.
    if (int64_t(leveltime) - entry.time < int64_t(cv_respawnitemtime.value) * 35)
        return;
    // The entry is taken off before it is checked, so an unusable one is dropped instead of
    // blocking the queue. The mask needs ITEMQUESIZE to be a power of two.
    item_respawn_read = (item_respawn_read + 1) & (ITEMQUESIZE - 1);
    mapthing_t *mt = entry.thing;
    if (!mt)
        return;
    // A script may have taken the number away since the item was placed.
    const int type = P_TypeOfThingNumber(mt->type);
    if (type < 0)
        return;
    fixed_t x = fixed_t(uint32_t(int32_t(mt->x)) << 16),
            y = fixed_t(uint32_t(int32_t(mt->y)) << 16);
    // Map heights 0 and 32767 stand for the floor and the ceiling.
    fixed_t z = mt->z == 0 ? ONFLOORZ : mt->z == 32767 ? ONCEILINGZ : fixed_t(mt->z) * FRACUNIT;
    mobj_t *mo = P_NewObject(x, y, z, type);
    // Angles are cut down to eighths of a turn: 100 becomes 90.
    mo->angle = M_DegreesToAngle(fixed_t(mt->angle / 45 * 45) * FRACUNIT);
    mo->spawnpoint = mt;
    mt->mobj = mo;
}

// Full volume under open sky, otherwise fading with the distance to the nearest sky found on the
// grid. Sky 384 units away gives 255 - 96 = 159; from 1020 units on, or with none found, it is 0.
int P_WeatherVolume(const mobj_t *listener)
{
    if (listener->subsector->sector->ceilingpic == sky_flat)
        return 255;
    if (nosound || sfx_muted)
        return 0;
    // A grid of 64-unit steps 1024 units each way; distance by the usual
    // octagonal estimate, in whole units.
    constexpr int STEP = 64, REACH = 1024;
    int64_t nearest = 2048;
    for (int dx = -REACH; dx <= REACH; dx += STEP)
        for (int dy = -REACH; dy <= REACH; dy += STEP) {
            const int64_t x = int64_t(listener->x) + int64_t(dx) * FRACUNIT,
                          y = int64_t(listener->y) + int64_t(dy) * FRACUNIT;
            // Grid points past the edge of the 16.16 range would wrap to the far side of the map.
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
                continue;
            const subsector_t *ss = R_SubsectorIfInside(fixed_t(x), fixed_t(y));
            if (!ss || !ss->sector || ss->sector->ceilingpic != sky_flat)
                continue;
            const int ax = std::abs(dx), ay = std::abs(dy);
            const int64_t d = ax + ay - std::min(ax, ay) / 2;
            if (d < nearest)
                nearest = d;
        }
    const int64_t volume = 255 - nearest / 4;
    return volume < 0 ? 0 : volume > 255 ? 255 : int(volume);
}

void P_WeatherAndRespawnTic()
{
    const int w = current_weather;
    bool flash = false;
    if (w == 1 || w == 3 || w == 5) {
        // Lightning in a net game uses the shared generator, so all machines flash on the same
        // tic. The draw must stay outside the display checks below, or a dedicated server would
        // fall out of step.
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
        const int volume = P_WeatherVolume(shown->mo);
        // The rain sound is started at tics 0, 1, 81, 161 and so on.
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
                // The draw picks a pair of sounds and the tic's parity one of the two: 100 on an
                // odd tic gives 57.
                int id = r < 128 ? ((leveltime & 1) ? 57 : 58) : ((leveltime & 1) ? 59 : 60);
                S_PlaySfxAtVolume(shown->mo, id, volume);
            }
        }
    }
    // Items belong to the game itself, so this runs in any weather and on a dedicated server too.
    P_RespawnOneItem();
}
