#include "play/p_powers.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "sound/s_sound.h"

namespace
{

constexpr int MT_DROWNBUBBLE = 36; // spawned at a drowned body, the damage's inflictor
constexpr int MT_SMALLBUBBLE = 37;
constexpr int MT_MEDIUMBUBBLE = 38;
constexpr int MT_COUNTDOWN_ZERO = 40; // 40..45: the numbers 0..5
constexpr int SFX_SPLISH = 41;
constexpr int SFX_DROWNWARN = 8;
constexpr int SFX_COUNTDOWN = 1759;
constexpr int SPECIAL_SPACE = 6; // a sector with no air
constexpr int SPECIAL_NOTAG = 987;
constexpr int MUS_SUPER = 1046;
constexpr int MT_TAGMARKER = 75; // shown above the one who is "it"
constexpr int TAG_TICS = 10501;

// Air left, in tics, at which the numbers 5, 4, 3, 2, 1 and 0 show.
constexpr int countdown_at[6] = {386, 316, 246, 176, 106, 36};

void LevelMusicInNetGame(const player_t *player)
{
    if ((netgame || multiplayer) && P_IsLocalPlayer(player))
        S_SwitchMusic(mapmusic, 1);
}

void CountdownNumber(player_t *player, int32_t air)
{
    mobj_t *mo = player->mo;
    for (int i = 0; i < 6; i++) {
        if (air != countdown_at[i])
            continue;
        mobj_t *number =
            P_NewObject(mo->x, mo->y, mo->z + mo->height + 8 * FRACUNIT, MT_COUNTDOWN_ZERO + 5 - i);
        number->target = mo;
        number->threshold = 40;
        S_PlaySfx(mo, SFX_COUNTDOWN);
        return;
    }
}

} // namespace

void P_PlayerAirTic(player_t *player)
{
    mobj_t *mo = player->mo;
    if (!mo)
        return;
    bool under = (mo->statusflags & OS_UNDERWATER) != 0;
    if ((mo->statusflags & OS_TOUCHWATER) && !under && leveltime % 35 == 0 && (M_GameRandom() & 1))
        S_PlaySfx(mo, SFX_SPLISH);
    if (under && !player->powers[PW_WATERSHIELD]) {
        int type = 0;
        if (M_GameRandom() % 16 == 0)
            type = MT_SMALLBUBBLE;
        else if (M_GameRandom() % 96 == 0)
            type = MT_MEDIUMBUBBLE;
        if (type) {
            // z + height / 1.25: four fifths of the body up.
            mobj_t *bubble = P_NewObject(mo->x, mo->y, mo->z + mo->height / 5 * 4, type);
            bubble->threshold = 42;
        }
    }
    CountdownNumber(player, player->powers[PW_UNDERWATER]);
    CountdownNumber(player, player->powers[PW_SPACETIME]);
    if (player->powers[PW_UNDERWATER] == 1) {
        LevelMusicInNetGame(player);
        mobj_t *bubble = P_NewObject(mo->x, mo->y, mo->z, MT_DROWNBUBBLE);
        bubble->threshold = 42;
        P_InflictDamage(mo, bubble, nullptr, 10000);
        if (player->mo != mo)
            return;
    } else if (player->powers[PW_SPACETIME] == 1) {
        LevelMusicInNetGame(player);
        P_InflictDamage(mo, nullptr, nullptr, 10000);
        if (player->mo != mo)
            return;
    }
    if (!under && player->powers[PW_UNDERWATER]) {
        if (player->powers[PW_UNDERWATER] < 422)
            P_RestorePlayerMusic(player);
        player->powers[PW_UNDERWATER] = 0;
    }
    // STAND-IN(play/p_spec): the 3D floors he overlaps count for the space check too.
    if (player->powers[PW_SPACETIME] > 1 && mo->subsector &&
        mo->subsector->sector->special != SPECIAL_SPACE) {
        P_RestorePlayerMusic(player);
        player->powers[PW_SPACETIME] = 0;
    }
    int32_t air = player->powers[PW_UNDERWATER];
    if (P_IsLocalPlayer(player) && (air == 876 || air == 701 || air == 526))
        S_PlaySfx(nullptr, SFX_DROWNWARN);
}

void P_SuperFormMusic(player_t *player)
{
    const levelheader_t *header = P_MapHeader(current_map);
    if ((header && header->nossmusic) || !P_IsLocalPlayer(player))
        return;
    S_HaltMusic();
    S_SwitchMusic(MUS_SUPER, 1);
}

static void HandTagOn(player_t *player)
{
    int it = -1;
    bool anyone = false;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        if (player_slots[i].tagtimer)
            anyone = true;
        if (it >= 0) {
            player_slots[i].tagtimer = TAG_TICS;
            CON_Output("%s is it!\n", player_names[i]);
            player->tagtimer = 0;
            return;
        }
        if (player_slots[i].tagtimer == 1)
            it = i;
    }
    if (anyone)
        return;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (player_in_game[i]) {
            player_slots[i].tagtimer = TAG_TICS;
            CON_Output("%s is it!\n", player_names[i]);
            return;
        }
    }
}

void P_PlayerTagTic(player_t *player)
{
    mobj_t *mo = player->mo;
    if (current_gametype != GT_TAG || !mo)
        return;
    HandTagOn(player);
    if (player->tagtimer) {
        if (!P_IsLocalPlayer(player)) {
            mobj_t *marker =
                P_NewObject(mo->x, mo->y, mo->z + mo->height + 16 * FRACUNIT, MT_TAGMARKER);
            marker->target = mo;
        }
        player->tagtimer--;
    }
    bool in_zone = mo->subsector && mo->subsector->sector->special == SPECIAL_NOTAG;
    if (in_zone && !player->notagtimer && !player->notaglag && !player->tagtimer)
        player->notagtimer = 350;
    if (player->notagtimer == 1)
        player->notaglag = 2100;
    if (!in_zone && player->notagtimer)
        player->notaglag = 2100;
    if (player->notaglag)
        player->notagtimer = 0;
}

mobj_t *P_SpawnShieldOrb(player_t *player)
{
    // Power slot and orb type, in the order the shields are tested.
    static constexpr int orbs[5][2] = {
        {3, 32}, {PW_RINGSHIELD, 29}, {PW_WATERSHIELD, 30}, {10, 31}, {PW_FIRESHIELD, 28}};
    mobj_t *mo = player->mo;
    if (!mo)
        return nullptr;
    for (const auto &orb : orbs) {
        if (!player->powers[orb[0]])
            continue;
        mobj_t *shield = P_NewObject(mo->x, mo->y, mo->z, orb[1]);
        shield->target = mo;
        return shield;
    }
    return nullptr;
}
