/*
 * Runs one tic of the level: the players first, then the special stage's rules, the thinker ring,
 * surfaces and weather, and last the clocks. The thinkers form a circular list closed by
 * thinker_anchor, so linking one in needs no end case. Retiring only sets a mark; P_RunThinkers
 * unlinks and frees the record when its walk gets there, which lets a running thinker retire
 * itself or others without breaking the walk.
 */
#include "play/p_tick.h"

#include "core/z_zone.h"
#include "play/b_bot.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_user.h"
#include "sound/s_sound.h"

// An empty ring is the anchor pointing at itself both ways.
thinker_t thinker_anchor = {&thinker_anchor, &thinker_anchor, nullptr};

int32_t sstage_start = 50, sstage_end = 56;
int32_t sstage_timer;
int32_t sstage_rings_needed;
uint16_t emeralds;
uint32_t total_play_time;
int32_t leveltime;
int32_t level_card_tics;
int32_t countdown_time;
int32_t countdown_time_up;
int32_t exit_countdown;
int32_t exit_countdown2;

constexpr int SFX_LOSE = 76, SFX_CGOT = 55;

void P_ClearThinkerList()
{
    retired_objects_pending = 0;
    thinker_anchor.prev = thinker_anchor.next = &thinker_anchor;
}

void P_AppendThinker(thinker_t *thinker)
{
    thinker_t *last = thinker_anchor.prev;
    last->next = thinker;
    thinker->prev = last;
    thinker->next = &thinker_anchor;
    thinker_anchor.prev = thinker;
}

void P_RetireThinker(thinker_t *thinker)
{
    thinker->function = P_RetiredMark();
}

void P_RunThinkers()
{
    thinker_t *t = thinker_anchor.next;
    while (t != &thinker_anchor) {
        if (P_IsRetired(t)) {
            // Called while the retired records can still be read, before the block below is
            // released.
            if (retired_objects_pending)
                P_ForgetRetiredObjects();
            // The successor is read first, since t is gone after the release.
            thinker_t *next = t->next;
            next->prev = t->prev;
            t->prev->next = next;
            Z_ReleaseBlock(t);
            t = next;
            continue;
        }
        // A thinker that retires itself here stays linked, so its next pointer still holds; the
        // next pass frees it.
        if (t->function)
            t->function(t);
        // Read after the call: the thinker may have appended others.
        t = t->next;
    }
}

// The object's vertical extent meets the water range stored in it.
static bool P_ObjectInWater(const mobj_t *mo)
{
    // With water from 0 to 64 and a body 48 high, z 40 meets the first test, z -10 the second and
    // z 8, wholly inside, the third.
    fixed_t bottom = mo->z, top = mo->z + mo->height;
    if (bottom <= mo->watertop && top >= mo->watertop)
        return true;
    if (top > mo->waterbottom && bottom <= mo->waterbottom)
        return true;
    return bottom >= mo->waterbottom && top <= mo->watertop;
}

static void P_SpecialStageTic()
{
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i]) {
            player_slots[i].powers[PW_UNDERWATER] = 0;
            player_slots[i].powers[PW_SPACETIME] = 0;
        }

    // A window of six values, because the timer falls by 6 a tic in water: from 7 it lands on 1,
    // so it can't step over the end. Setting it to 0 makes the end happen once.
    if (sstage_timer >= 1 && sstage_timer <= 6) {
        sstage_timer = 0;
        for (int i = 0; i < MAXPLAYERS; i++) {
            if (player_in_game[i]) {
                player_slots[i].exitcountdown = 99;
                player_slots[i].gliding = 0;
            }
            if (i == consoleplayer)
                S_PlaySfx(nullptr, SFX_LOSE);
        }
    }

    if (sstage_timer <= 1)
        return;

    // All players' rings are pooled. Health is one more than the rings counted, so health 51 adds
    // 50.
    int32_t rings = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && player_slots[i].mo)
            rings += player_slots[i].mo->health - 1;
    if (rings >= sstage_rings_needed && sstage_rings_needed > 0) {
        S_PlaySfx(nullptr, SFX_CGOT);
        for (int i = 0; i < MAXPLAYERS; i++)
            if (player_in_game[i]) {
                // P_PlayerTic runs down counts from 1 to 104, so 99 starts at once.
                player_slots[i].exitcountdown = 99;
                if (player_slots[i].mo)
                    player_slots[i].mo->momx = player_slots[i].mo->momy = 0;
            }
        sstage_timer = 0;
        int k = 0;
        // Finds the lowest clear bit: with emeralds at binary 101, k is 1 and the award makes it
        // 111. With all seven held nothing is given.
        while (k < 7 && (emeralds & (1 << k)))
            k++;
        if (k < 7) {
            emeralds = uint16_t(emeralds | (1 << k));
            for (int i = 0; i < MAXPLAYERS; i++) {
                const mobj_t *mo = player_in_game[i] ? player_slots[i].mo : nullptr;
                if (mo)
                    P_NewObject(mo->x, mo->y, mo->z + P_TypeHeight(mo->type), MT_EMERALD1 + k);
            }
        }
    }

    bool wet = false;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && player_slots[i].mo && P_ObjectInWater(player_slots[i].mo))
            wet = true;
    // One wet player speeds up the time for all. After a win the timer drops below zero, which the
    // tests above take as off.
    sstage_timer -= wet ? 6 : 1;
}

void P_WorldTic()
{
    if (paused)
        return;
    if (!netgame && menu_open && !demo_playback)
        return;

    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        player_t *player = &player_slots[i];
        if (player->botrow) {
            BOT_DriveRacer(i);
            // The bot's drive may leave him waiting to be spawned again; his tic is then skipped.
            if (player->playerstate != PST_REBORN)
                P_PlayerTic(player);
        } else {
            P_PlayerTic(player);
        }
    }

    // Counted after the players' tics, so they all see one value in a tic; P_PlayerTic relies on
    // that.
    total_play_time++;

    if (current_map >= sstage_start && current_map <= sstage_end)
        P_SpecialStageTic();

    P_RunThinkers();

    P_AnimateSurfaces();
    P_WeatherAndRespawnTic();

    leveltime++;
    level_card_tics++;

    // Zero means no limit, so the time is up only on the step from 1 to 0.
    if (countdown_time != 0) {
        countdown_time--;
        if (countdown_time == 0) {
            countdown_time_up = 1;
            for (int i = 0; i < MAXPLAYERS; i++)
                if (player_in_game[i] && player_slots[i].mo)
                    P_InflictDamage(player_slots[i].mo, nullptr, nullptr, 10000);
        }
    }

    // Stops at 1, which P_PlayerTic reads as the racers' time being over; 0 means no countdown.
    if (exit_countdown > 1)
        exit_countdown--;
    if (exit_countdown2 != 0)
        exit_countdown2--;
}
