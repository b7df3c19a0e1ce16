/*
 * Keeps a player's rings, score and ring milestones, takes him through the exit and picks the
 * music for his state. Settings are read by name at each use, so a change counts from the next
 * call. In cooperative play a score step and a ring threshold end in the same extra-life jingle,
 * whose timer sits in the player's powers. Finishing sets his own exitcountdown, which blocks a
 * second finish and takes him out of the count of those still racing, while exit_countdown and
 * exit_countdown2 are shared by the whole race.
 */
#include "play/p_finish.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "game/g_save.h" // the autosave queues a save
#include "play/p_fof.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_race.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

mobj_t *hunt_objects[3];
int32_t autosave_requests;
void (*level_complete_request)();
int32_t red_score, blue_score;
void (*race_retry_request)();

namespace
{

constexpr int MUS_INVINCIBLE = 1039;
constexpr int MUS_INVINCIBLE_RACE = 1041; // the kart and alternative modes
constexpr int MUS_EXTRALIFE = 1044;
constexpr int MUS_SUPER = 1046;
constexpr int MUS_FINISHED = 1049;
constexpr int MUS_FINISHED_KART = 1050;
constexpr int MUS_FINISHED_PLORNS = 1051;
constexpr int SFX_EXTRALIFE_ALT = 127;
constexpr int SFX_FINISH = 87;
constexpr int PW_EXTRALIFE = 8;
constexpr int PW_KARTLAP = 18; // the kart final-lap music timer
constexpr int AUTOSAVE_TIC = 35;
constexpr int LAST_AUTOSAVE_MAP = 16;

// The console variables live with the network module; play reads them by name.
int32_t VarValue(const char *name)
{
    // An unknown name reads as 0, which the callers take as the setting being off.
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : 0;
}

bool IsRace()
{
    return P_IsRaceGame() != 0;
}

bool AnyoneRacing()
{
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && !player_slots[i].exitcountdown && player_slots[i].lives > 0)
            return true;
    return false;
}

int SlotOf(const player_t *player)
{
    return int(player - player_slots);
}

bool IsPlayerSlot(const player_t *player)
{
    return player >= player_slots && player < player_slots + MAXPLAYERS;
}

void PlayExtraLife(player_t *player)
{
    if (!P_IsLocalPlayer(player))
        return;
    S_HaltMusic();
    S_SwitchMusicOnce(MUS_EXTRALIFE);
    player->powers[PW_EXTRALIFE] = extralifetics + 1;
}

} // namespace

void P_GivePlayerRings(player_t *player, int32_t count, int not_collected)
{
    mobj_t *mo = player->mo;
    if (!mo)
        return;
    // A script may give a negative count: a live body keeps at least 1.
    if (mo->health > 0 && int64_t(mo->health) + count < 1)
        count = 1 - mo->health;
    // With health 5 and count -10 the clamp makes count -4, so health ends at 1 and rings drop by
    // 4, not 10. A body with no health left skips the clamp.
    mo->health += count;
    player->rings += count;
    if (!not_collected) {
        player->ringflag = 0;
        player->totalrings += count;
    } else if (mo->health > 2) {
        player->ringflag = 0;
    }
    // Past the cap both health and rings are set to the cap itself: health 995 plus 10 leaves 1000
    // in both.
    int32_t cap = plorns_mode ? 101 : 1000;
    if (mo->health > cap)
        mo->health = player->rings = cap;
}

// The 50000 step is found from the remainder after adding: 49900 plus 200 is 50100, whose
// remainder 100 is below 200, so a multiple was crossed. 100 plus 200 leaves 300, not below 200,
// so nothing plays. One call plays the jingle at most once, however many steps it spans.
void P_AddPlayerScore(player_t *player, int32_t points)
{
    player->score += points;
    if (player->score < 0)
        player->score = 0;
    P_TestScoreLimit(player);
    if (current_gametype != GT_COOP || points <= 0 || player->score % 50000 >= points)
        return;
    if (kovar_mode) {
        if (player->mo)
            S_PlaySfx(player->mo, SFX_EXTRALIFE_ALT);
    } else {
        PlayExtraLife(player);
    }
}

// The request is repeated on each test while the points stay at or above the limit, so the handler
// must bear being called more than once.
void P_TestScoreLimit(player_t *player)
{
    int32_t limit = VarValue("pointlimit");
    if (!limit || !level_complete_request)
        return;
    // In tag the points of the tags are the score.
    int32_t points = player->score;
    if (current_gametype == GT_CTF)
        points = red_score > blue_score ? red_score : blue_score;
    if (points >= limit)
        level_complete_request();
}

void P_CheckRingMilestones(player_t *player)
{
    if (current_gametype != GT_COOP || (current_map >= sstage_start && current_map <= sstage_end))
        return;
    // ringmilestone holds how many thresholds were paid, so each pays once, at 101 and at 201
    // rings. A jump from 0 to 250 rings pays one per call, over two calls.
    bool paid = (player->rings > 100 && player->ringmilestone == 0) ||
                (player->rings > 200 && player->ringmilestone == 1);
    if (!paid)
        return;
    if (kovar_mode) {
        if (player->mo)
            S_PlaySfx(player->mo, SFX_EXTRALIFE_ALT);
    } else {
        PlayExtraLife(player);
    }
    player->ringmilestone++;
}

void P_PlayerFinishLevel(player_t *player)
{
    if (player->exitcountdown)
        return;
    bool no_exit =
        current_gametype == GT_MATCH || current_gametype == GT_TAG || current_gametype == GT_CTF;
    if (no_exit && !VarValue("allowexitlevel"))
        return;
    if (IsRace()) {
        int32_t countdown = VarValue("countdowntime");
        // The first finisher starts the shared clock and later ones leave it running: a
        // countdowntime of 30 gives 30 * 35 + 1 = 1051 tics, and a player with botrow set gives 1.
        if (!exit_countdown)
            exit_countdown = player->botrow ? 1 : countdown * 35 + 1;
        if (player->mo)
            S_PlaySfx(player->mo, SFX_FINISH);
        if (P_IsLocalPlayer(player) && VarValue("inttime") > 0)
            S_SwitchMusic(kart_mode     ? MUS_FINISHED_KART
                          : plorns_mode ? MUS_FINISHED_PLORNS
                                        : MUS_FINISHED,
                          1);
        player->exitcountdown = 105;
        if (!exit_countdown2)
            exit_countdown2 = countdown * 35 + 386;
        // His own exitcountdown is already set here, so AnyoneRacing no longer counts him. When he
        // was the last one, both shared clocks are cleared, as there is nobody left to wait for.
        if (!AnyoneRacing()) {
            exit_countdown2 = 0;
            player->exitcountdown = 99;
            exit_countdown = 0;
        }
    } else {
        player->exitcountdown = 100;
    }
    player->climbing = 0;
    player->gliding = 0;
    // A level with a finish line announces its own finish.
    bool finish_line = level_has_finish_line != 0;
    int slot = SlotOf(player);
    if (netgame && (current_gametype == GT_COOP || current_gametype == GT_RACE) && !finish_line &&
        IsPlayerSlot(player) && player_in_game[slot])
        CON_Output("%s has completed the level.\n", player_names[slot]);
}

void P_RestorePlayerMusic(player_t *player)
{
    if (!P_IsLocalPlayer(player))
        return;
    const levelheader_t *header = P_MapHeader(current_map);
    // The order is the priority: the super song outranks even a finished player's, and after it a
    // running exitcountdown leaves the finish song alone.
    if (player->powers[PW_SUPER] && !(header && header->nossmusic)) {
        S_SwitchMusic(MUS_SUPER, 1);
        return;
    }
    if (player->exitcountdown)
        return;
    int32_t invincible = player->powers[PW_INVULNERABILITY];
    int32_t lap = player->powers[PW_KARTLAP];
    if (kovar_mode && !kart_mode && invincible > 1)
        S_SwitchMusic(MUS_INVINCIBLE_RACE, 1);
    else if (kart_mode && !kovar_mode && invincible >= 2 && invincible <= 696 &&
             !(lap >= 1 && lap <= 118))
        S_SwitchMusic(MUS_INVINCIBLE_RACE, 1);
    else if (!kart_mode && !kovar_mode && invincible > 1)
        S_SwitchMusic(MUS_INVINCIBLE, 1);
    // At 1 the invincibility is in its last tic, so the level's own song comes back.
    if (invincible == 1)
        S_SwitchMusic(mapmusic & MUSIC_SLOTBITS, 1);
    // A lap timer from 1 to 118 holds back the invincibility song in the kart branch above. While
    // it is over 118 this choice comes last and overrides whatever was switched to before.
    if (kart_mode && lap > 118)
        S_SwitchMusic(invincible >= 1 && invincible <= 695 ? MUS_INVINCIBLE_RACE
                                                           : mapmusic & MUSIC_SLOTBITS,
                      1);
}

void P_CheckAutosave()
{
    bool split = VarValue("splitscreen") != 0;
    // The test is for one exact tic, so a level queues a single autosave as its time passes 35.
    if (netgame || multiplayer || split || leveltime != AUTOSAVE_TIC ||
        current_map > LAST_AUTOSAVE_MAP || current_map == spstage_start)
        return;
    autosave_requests++;
    G_QueueSaveGame(0, "");
}

void P_FindHuntObjects()
{
    for (mobj_t *&found : hunt_objects)
        found = nullptr;
    // The function pointer is what tells an object from other thinkers, and it must be checked
    // before the cast. With several objects of one type, the last in the list wins.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type >= 99 && mo->type <= 101)
            hunt_objects[mo->type - 99] = mo;
    }
}
