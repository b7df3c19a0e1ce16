// Respawning and start spots: a player's body placed at a start or a
// checkpoint, the record reset when a player is reborn.
#include "game/g_spawn.h"
#include "core/m_flags.h"

#include "core/con_console.h"
#include "core/m_random.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "platform/i_system.h"
#include "play/p_addons.h"
#include "play/p_header.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

// G_PlayerReborn carries all these fields over to the new life, so this is what makes a player
// begin at the level's start again.
void G_ClearRespawnPoint(player_t *p)
{
    p->starpostx = p->starposty = p->starpostz = 0;
    p->starpostnum = p->starpostbits = p->starposttime = p->starpostangle = 0;
    p->respawn_at_checkpoint = 0;
}

// A player's old body stays behind as a vanishing object.
static void G_AbandonBody(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    // The link is cut from the body's side only. p->mo stays set, so the search for a start spot
    // can still probe the map with the old body.
    mo->player = nullptr;
    // A hidden body would vanish unseen.
    mo->flags2 &= ~uint32_t(OF2_HIDDEN);
    P_EnterState(mo, S_VANISH);
}

// Three outcomes are possible: the level is entered again, its objects are reset in place, or just
// this player is placed anew. A lone cooperative player or an expired countdown takes one of the
// first two; others usually take the third.
void G_RespawnPlayer(int slot)
{
    player_t *p = &player_slots[slot];
    // An expired countdown counts as single in every game type, and the checkpoint is dropped so
    // that play begins at the start.
    bool single = (current_gametype == GT_COOP && !multiplayer) || countdown_time_up;
    if (countdown_time_up)
        G_ClearRespawnPoint(p);
    // Needs a count of at least 4 on map 1 of an unmodified game; the respawn then leads to map
    // 16.
    bool map1_rule = !modifiedgame && p->bklumpcount > 3 && current_map == 1;

    if (single) {
        if (map1_rule) {
            current_map = 16;
            // The stored checkpoint position belongs to the map just left and means nothing on the
            // new one.
            G_ClearRespawnPoint(p);
        }
        const levelheader_t *h = P_MapHeader(current_map);
        // A map whose header says noreload keeps its loaded data and only has its objects reset,
        // unless a reload was asked for. A map without a header is loaded again.
        if (h && h->noreload && !reload_requested) {
            P_ResetLevelObjects();
            P_MarkPassedCheckpoints();
            drawn_gamestate = GS_FORCEWIPE;
            G_SpawnAtTeamStart(slot, p->respawn_at_checkpoint ? 1 : 0);
        } else {
            G_EnterLevel(1);
        }
        // The request is used up on both paths; left set, it would force a full load at the next
        // respawn as well.
        reload_requested = 0;
        return;
    }

    if (current_gametype == GT_COOP && map1_rule) {
        current_map = 16;
        G_EnterLevel(1);
        return;
    }
    // On this map a cooperative respawn restarts the level for everybody, so the bodies of all
    // players are given up first, not just this one's.
    if ((netgame || cv_splitscreen.value) && current_gametype == GT_COOP && !modifiedgame &&
        current_map == 16) {
        for (int i = 0; i < MAXPLAYERS; i++)
            if (player_in_game[i])
                G_AbandonBody(&player_slots[i]);
        G_EnterLevel(1);
        return;
    }
    // Ordinary multiplayer respawn: the level runs on and only this player gets a new body.
    G_AbandonBody(p);
    if (current_gametype == GT_MATCH || current_gametype == GT_TAG)
        G_SpawnAtMatchStart(slot);
    else
        G_SpawnAtTeamStart(slot, p->respawn_at_checkpoint ? 1 : 0);
}

static bool G_SpotUsable(const mapthing_t *spot)
{
    return spot && spot->type >= 0;
}

// With a body, the map decides whether it fits at the spot. Without one, the spot is taken only if
// a player in a lower slot stands on exactly the same x and y; slot 0 therefore finds every usable
// spot free.
bool G_StartSpotFree(int slot, const mapthing_t *spot)
{
    if (!G_SpotUsable(spot))
        return false;
    // Map units become fixed point. The detour through uint32_t lets negative coordinates be
    // shifted without shifting a negative number.
    fixed_t x = fixed_t(uint32_t(spot->x) << FRACBITS), y = fixed_t(uint32_t(spot->y) << FRACBITS);
    const player_t *p = &player_slots[slot];
    if (p->mo)
        return P_ProbePosition(p->mo, x, y);
    for (int i = 0; i < slot; i++) {
        const mobj_t *mo = player_slots[i].mo;
        if (player_in_game[i] && mo && mo->x == x && mo->y == y)
            return false;
    }
    return true;
}

// Up to `draws` random picks among the spots for a free one.
static mapthing_t *G_DrawFreeSpot(int slot, mapthing_t *const *spots, int count, int draws)
{
    if (count <= 0)
        return nullptr;
    // Spots are drawn with repetition, so the same one may come up twice, and null means that no
    // draw hit a free spot, not that none exists.
    for (int i = 0; i < draws; i++) {
        mapthing_t *spot = spots[M_GameRandom() % count];
        if (G_StartSpotFree(slot, spot))
            return spot;
    }
    return nullptr;
}

// Limits a map's start count to its array: -1 gives 0, and anything over the limit gives the
// limit.
static int G_Count(int32_t count, int limit)
{
    return count < 0 ? 0 : count > limit ? limit : int(count);
}

void G_SpawnAtMatchStart(int slot)
{
    // 64 draws are tried. The fallback below serves a map without such starts as well as one where
    // no draw found a free spot.
    mapthing_t *spot =
        G_DrawFreeSpot(slot, match_starts, G_Count(num_deathmatch_starts, MAX_MATCH_STARTS), 64);
    if (spot) {
        P_SpawnPlayerAtThing(spot, slot);
        return;
    }
    CON_Output("No deathmatch start in this map - shifting to player starts to avoid crash...\n");
    int starts = G_Count(numplayerstarts, MAXSTARTS);
    if (starts == 0)
        I_FatalError("There aren't enough starts in this map!\n");
    // Slots beyond the number of starts wrap round: with 4 starts, slot 5 uses start 1. The zero
    // test has to come before this remainder.
    P_SpawnPlayerAtThing(player_starts[slot % starts], slot);
}

// Tries in order: a random spot in capture the flag, the checkpoint if asked for, the player's own
// start, then start 0. A capture-the-flag spot that is found wins over the checkpoint.
void G_SpawnAtTeamStart(int slot, int at_checkpoint)
{
    player_t *p = &player_slots[slot];
    if (current_gametype == GT_CTF) {
        // Players without a team, and teams without starts of their own, draw from the deathmatch
        // starts.
        mapthing_t *const *spots = match_starts;
        int count = G_Count(num_deathmatch_starts, MAX_MATCH_STARTS);
        if (p->ctfteam == 1 || p->ctfteam == 2) {
            bool red = p->ctfteam == 1;
            int team_count =
                G_Count(red ? num_redteam_starts : num_blueteam_starts, MAX_TEAM_STARTS);
            if (team_count == 0) {
                CON_Output(
                    red ? "No Red Team start in this map, resorting to Deathmatch starts!\n"
                        : "No Blue Team start in this map, resorting to Deathmatch starts!\n");
            } else {
                spots = red ? red_team_starts : blue_team_starts;
                count = team_count;
            }
        }
        // If 32 draws find nothing free, control falls through to the checkpoint and player starts
        // below.
        if (mapthing_t *spot = G_DrawFreeSpot(slot, spots, count, 32)) {
            P_SpawnPlayerAtThing(spot, slot);
            return;
        }
    }
    if (at_checkpoint) {
        P_RespawnPlayerAtCheckpoint(slot);
        return;
    }
    if (G_SpotUsable(player_starts[slot]))
        P_SpawnPlayerAtThing(player_starts[slot], slot);
    else if (G_SpotUsable(player_starts[0]))
        P_SpawnPlayerAtThing(player_starts[0], slot);
    else
        I_FatalError("Not enough starts in this map!\n");
}

// Clears the whole record and copies back only what outlives a death. A new player_t field is
// reset here unless it is added to the list.
void G_PlayerReborn(int slot)
{
    player_t *p = &player_slots[slot];
    // The copy must be taken before the record is cleared. The body pointer is not copied back, so
    // the player has no body until one is spawned.
    player_t kept = *p;
    *p = player_t{};
    p->lives = kept.lives;
    p->continues = kept.continues;
    p->outoftime = kept.outoftime;
    p->ringmilestone = kept.ringmilestone;
    p->skincolor = kept.skincolor;
    p->skin = kept.skin;
    p->prefcolor = kept.prefcolor;
    p->exitcountdown = kept.exitcountdown;
    p->realtime = kept.realtime;
    p->laps = kept.laps;
    p->tagtimer = kept.tagtimer;
    p->ctfteam = kept.ctfteam;
    p->bklumpcount = kept.bklumpcount;
    // The checkpoint fields survive as a group, since respawn_at_checkpoint would be useless
    // without the position that goes with it.
    p->starpostx = kept.starpostx;
    p->starposty = kept.starposty;
    p->starpostz = kept.starpostz;
    p->starpostnum = kept.starpostnum;
    p->starpostbits = kept.starpostbits;
    p->starposttime = kept.starposttime;
    p->starpostangle = kept.starpostangle;
    p->respawn_at_checkpoint = kept.respawn_at_checkpoint;
    p->botrow = kept.botrow;

    p->playerstate = PST_LIVE;
    p->score = 23;
    p->rings = 1;
    // The buttons count as already held, so a key still pressed from the last life does not act as
    // a fresh press.
    p->attackdown = p->usedown = p->jumpdown = 1;
    if (netgame || cv_splitscreen.value)
        p->powers[2] = FLASHINGTICS - 1;
    // Only players shown on this machine restart the music; the rebirth of a remote player leaves
    // it alone.
    if (slot == consoleplayer || (cv_splitscreen.value && slot == secondarydisplayplayer))
        S_PlayLevelMusic();
    p->mare = 0;
    if (devmode || verbose)
        CON_Output("Current mare is %d\n", p->mare);
}

bool G_JoinSecondLocalPlayer()
{
    // A second view equal to consoleplayer means there is no second local player, so joining again
    // while one is present changes nothing and succeeds.
    if (secondarydisplayplayer != consoleplayer && player_in_game[secondarydisplayplayer])
        return true;
    int slot = 0;
    // Takes the lowest free slot: with consoleplayer 0 and slot 1 in use, the result is 2. If all
    // are taken, the function fails before changing anything.
    while (slot < MAXPLAYERS && (slot == consoleplayer || player_in_game[slot]))
        slot++;
    if (slot == MAXPLAYERS)
        return false;
    player_t *p = &player_slots[slot];
    player_in_game[slot] = true;
    p->playerstate = PST_REBORN;
    // G_StartSpotFree would otherwise probe the map with a body left by the slot's earlier user.
    p->mo = nullptr;
    secondarydisplayplayer = slot;
    if (is_server && !netgame)
        multiplayer = true;
    // Outside a level the next level load places him with the others.
    if (gamestate == GS_LEVEL && numplayerstarts > 0) {
        if (current_gametype == GT_MATCH || current_gametype == GT_TAG)
            G_SpawnAtMatchStart(slot);
        else
            G_SpawnAtTeamStart(slot, 0);
    }
    return true;
}

void G_DropSecondLocalPlayer()
{
    // The slot is remembered before the second view is turned back to the first player, as the
    // rest still needs it.
    int slot = secondarydisplayplayer;
    secondarydisplayplayer = consoleplayer;
    if (is_server && !netgame)
        multiplayer = false;
    // Without a second player in the game only the view and the multiplayer flag are reset.
    if (slot == consoleplayer || !player_in_game[slot])
        return;
    player_t *p = &player_slots[slot];
    player_in_game[slot] = false;
    if (p->mo) {
        // Both links are cut, the body's before its removal and the player's after it, so neither
        // refers to something that is gone.
        p->mo->player = nullptr;
        P_RemoveWithoutRespawn(p->mo);
        p->mo = nullptr;
    }
}
