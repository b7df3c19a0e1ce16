// Sector specials each tic: the finish line and laps, exits, speed pads,
// waypoint tracks, the team bases, hazards, step-on movers and triggers.
#include "play/p_sectorfx.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "play/p_ability.h"
#include "play/p_finish.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_lineexec.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_plane.h"
#include "play/p_race.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <cstdio>
#include <cstdlib>

int32_t exit_side_value = -1;

// The powers without a name elsewhere: the jump and bomb shields.
constexpr int PW_JUMPSHIELD = 3, PW_BOMBSHIELD = 10;
constexpr int STATE_PLAYER_RIDE = 2129, STATE_PLAYER_SPIN = 2133, STATE_PLAYER_PAIN = 2147;
constexpr int STATE_PLAYER_FALL = 2233;
// The states a waypoint track is ridden in.
constexpr int STATE_PLAYER_RIDE_LAST = 2132, STATE_PLAYER_SUPERRIDE = 2151;
constexpr int STATE_PLAYER_KARTSPIN = 2164, STATE_PLAYER_TRACKROLL = 2201;
constexpr int STATE_PLAYER_TRACKJUMP = 2206, STATE_PLAYER_TRACKFALL = 2234;
constexpr int MUS_SPACE = 1042;
constexpr int SFX_SPIN = 5, SFX_SHIELDLOSS = 95, SFX_PLORNSBOOST = 1739, SFX_PLORNSPAD = 1741;
constexpr int TYPE_BOSS_CAPSULE = 180, TYPE_LEAVE_TRACK = 11;
// Two-dimensional movement, in the object's flags2.
constexpr uint32_t OF2_TWODEE = 0x80;

// TeamBase calls this on each pass for a player without a team who stands on a base, so the
// handler can be called repeatedly until ctfteam changes.
void (*sector_team_choice)(int slot, int team) = nullptr;

// Without checkpoints the finish line counts a lap only when the player stepped
// onto it: the world tic of each player's last tic on it.
static uint32_t finish_line_tic[MAXPLAYERS];
// Without this flag a stored tic of 0 could not be told from "never on the line".
// P_PlayerSectorSpecialCheck clears it once the sector under the player is no longer special 994.
static bool finish_line_seen[MAXPLAYERS];

// The range is inclusive at both ends. States are compared by address, which follows their numbers
// because state_table is one array.
static bool InState(const mobj_t *mo, int first, int last)
{
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

// A track acts on every tic of the ride, so a player already in the state is left alone instead of
// entering it anew each time.
static void EnterOnce(mobj_t *mo, int state)
{
    if (!InState(mo, state, state))
        P_EnterPlayerState(mo, state);
}

// The pointer must lie inside player_slots; the result indexes player_names and the finish line
// arrays.
static int Slot(const player_t *p)
{
    return int(p - player_slots);
}

// Falls back to 3 laps when the variable is not registered.
static int32_t NumLaps()
{
    const cvar_t *v = CVAR_Lookup("numlaps");
    return v ? v->value : 3;
}

// Neither an inflictor nor a source object is named, as the sector itself does the damage. Callers
// pass 1 for an ordinary hit and 10000 for the deadly specials.
static void Hurt(player_t *p, int amount)
{
    P_InflictDamage(p->mo, nullptr, nullptr, amount);
}

// Asked after a move or a state change, since either may have retired the object that the caller
// still holds.
static bool Gone(const mobj_t *mo)
{
    return P_IsRetired(&mo->thinker);
}

// Callers widen to 64 bits before adding, so a sum past either end sticks there instead of
// wrapping: INT32_MAX plus FRACUNIT gives INT32_MAX.
static fixed_t Clamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

void P_ApplyExitLine(const sector_t *sector)
{
    if (current_gametype == GT_TIMERACE || (netgame && multiplayer))
        return;
    int32_t n = P_NextLineWithTagAndSpecial(71, sector->tag, -1);
    if (n < 0)
        return;
    const linedef_t *line = &map_linedefs[n];
    const sector_t *front = line->frontsector;
    if (!front)
        return;
    // Map numbers are stored as heights in whole units: a front sector floor at 12 * FRACUNIT
    // leads to map 12.
    exit_next_map = front->floorheight >> FRACBITS;
    // With line flag 0x2 and all seven low emerald bits set, another map replaces the one just
    // chosen. Bit 0x80 picks the line's approximate length in units as its number; otherwise the
    // front sector's ceiling height gives it.
    if ((line->flags & 0x2) && (emeralds & 0x7F) == 0x7F)
        exit_next_map = (emeralds & 0x80) ? P_RoughDistance(line->dx, line->dy) >> FRACBITS
                                          : front->ceilingheight >> FRACBITS;
    // The flag is only raised here; a line without 0x40 leaves an earlier value standing.
    if (line->flags & 0x40)
        exit_skip_flag = 1;
    // The guard at the top already returned for multiplayer in a netgame, so this part runs only
    // for multiplayer without one. The side number is range-checked before it indexes
    // map_sidedefs.
    if (multiplayer && (line->flags & 0x200) && line->sidenum[0] >= 0 &&
        line->sidenum[0] < num_sidedefs) {
        // The raw texture offset is compared, without a shift down from fixed point. An offset
        // outside 0..4 leaves exit_side_value as it was.
        int32_t v = map_sidedefs[line->sidenum[0]].textureoffset;
        if (v >= 0 && v <= 4)
            exit_side_value = v;
    }
}

void P_AlertSectorObjects(player_t *player)
{
    mobj_t *mo = player->mo;
    if (!mo || !mo->subsector)
        return;
    for (touchnode_t *n = mo->subsector->sector->touching_thinglist; n; n = n->snext) {
        mobj_t *m = n->object;
        if (!P_ObjectPresent(m) || m->type != 73 || m->state != &state_table[m->info->spawnstate])
            continue;
        // The target goes in before the state change, so whatever state 459 runs on entry already
        // finds the player there.
        m->target = mo;
        P_EnterState(m, 459);
        if (m->info->seesound)
            S_PlaySfx(m, m->info->seesound);
    }
}

// A lap counts when the player's checkpoint number equals mare_count. With 3 laps, the first
// crossing makes laps 1 and announces lap 2, the second makes it 2 and announces the final lap,
// and the third makes it 3 and finishes the race.
static void FinishLine(player_t *p, sector_t *sector)
{
    // The power is cleared before the exitcountdown test, so a racer who is already leaving the
    // level loses it too.
    bool racing = P_IsRaceGame() != 0;
    if (racing && p->starpostnum == mare_count)
        p->powers[20] = 0;
    if (!racing || p->exitcountdown)
        return;
    int slot = Slot(p);
    int32_t numlaps = NumLaps();
    // Without checkpoints a lap needs the player to step onto the line again.
    bool stepped_on = !(finish_line_seen[slot] && finish_line_tic[slot] + 1 == total_play_time);
    // Stored only after stepped_on is worked out. A player on the line at tic 500 and still there
    // at 501 gives 500 + 1 == 501, so the second tic is no new step; a gap of a tic or more is.
    finish_line_seen[slot] = true;
    finish_line_tic[slot] = total_play_time;
    // With checkpoints, the reset of starpostnum below stops a second count on the next tic, as 0
    // no longer equals mare_count. With none, 0 equals 0 on every tic, and stepped_on has to do
    // that work.
    if (p->starpostnum == mare_count && (mare_count > 0 || stepped_on)) {
        p->laps++;
        if (p->flightmode)
            p->flighttime += 960;
        const char *name = player_names[slot];
        if (p->laps >= numlaps)
            CON_Output("%s has finished the race.\n", name);
        else if (p->laps < numlaps - 1)
            CON_Output("%s started lap %d\n", name, int(p->laps + 1));
        else
            CON_Output("%s started the final lap\n", name);
        // The banner is queued as console commands, and its text holds only a lap number, never a
        // player's name.
        if (P_IsLocalPlayer(p) && p->laps < numlaps) {
            char text[64];
            if (p->laps < numlaps - 1)
                snprintf(text, sizeof text, "cechoflags 0\ncechoduration 2\ncecho Lap %d\n",
                         int(p->laps + 1));
            else
                snprintf(text, sizeof text, "cechoflags 0\ncechoduration 2\ncecho Final Lap\n");
            CMD_QueueText(text);
        }
        p->starpostx = p->starposty = p->starpostz = p->starpostnum = 0;
        p->starposttime = p->starpostangle = p->starpostbits = 0;
        // Every starpost in the level returns to its spawn state, not just those this player
        // touched.
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
            // Objects share the thinker list with other thinkers. The function pointer tells them
            // apart, and only then may the thinker be cast to the mobj_t that contains it.
            if (t->function != P_ObjectTic)
                continue;
            mobj_t *m = reinterpret_cast<mobj_t *>(t);
            if (m->type == MT_STARPOST)
                P_EnterState(m, m->info->spawnstate);
        }
    }
    if (p->laps >= numlaps && numlaps > 2) {
        if (P_IsLocalPlayer(p))
            CMD_QueueText("cechoflags 0\ncechoduration 5\ncecho FINISHED!\n");
        P_PlayerFinishLevel(p);
    }
    // Applied for any racer on the line who is not yet leaving, whether or not this pass finished
    // the race.
    P_ApplyExitLine(sector);
}

// Puts the player on a waypoint track: 998 enters at the waypoint numbered 0 and runs forward, 999
// enters at the highest number and runs back with negative speed. The chosen waypoint becomes the
// object's target. Every early return comes before the first change to the player, so a refused
// entry leaves him as he was.
static void WaypointTrack(player_t *p, sector_t *sector, int special)
{
    int32_t n = P_NextLineWithTagAndSpecial(18, sector->tag, -1);
    if (n < 0) {
        CON_Output("ERROR: Sector special %d missing line special #18.\n", special);
        return;
    }
    const linedef_t *line = &map_linedefs[n];
    // The control line's shape holds the settings: dy in whole units names the sequence and an
    // eighth of dx is the speed. A line with dx 240 and dy -5 units means sequence 5 at 30 units.
    int32_t track = abs(line->dy >> FRACBITS);
    fixed_t speed = abs(line->dx) / 8;
    if (special == 999)
        speed = -speed;
    mobj_t *found = nullptr;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        if (m->type != 20 || m->threshold != track)
            continue;
        // A waypoint keeps its sequence in threshold and its place within it in health. For 998
        // the first one with health 0 ends the search; for 999 the whole list must be read to find
        // the largest.
        if (special == 998 ? m->health == 0 : (!found || m->health > found->health))
            found = m;
        if (special == 998 && found)
            break;
    }
    if (!found) {
        CON_Output(special == 998 ? "ERROR: FIRST WAYPOINT IN SEQUENCE %d NOT FOUND.\n"
                                  : "ERROR: LAST WAYPOINT IN SEQUENCE %d NOT FOUND.\n",
                   int(track));
        return;
    }
    if (devmode)
        CON_Output("Waypoint %d found in sequence %d - speed = %d\n", int(found->health),
                   int(track), int(speed));
    mobj_t *mo = p->mo;
    // The unsigned subtraction wraps, which makes it work across 0 degrees: facing 350 with the
    // waypoint at 10 gives 20. Anything more than 90 degrees to either side is refused, so a
    // waypoint behind the player does not catch him.
    angle_t diff = R_AngleBetween(mo->x, mo->y, found->x, found->y) - mo->angle;
    if (diff > 0x40000000u && diff < 0xC0000000u)
        return;
    mo->target = found;
    p->speed = speed;
    if (special == 999)
        p->spinning = 1;
    // Other ways of moving and their timers are ended, so they do not carry on during the ride.
    p->jumped = p->gliding = p->climbing = 0;
    p->powers[PW_FLYTIMER] = p->powers[PW_HOVER] = 0;
    p->powers[PW_BOOST] = 70;
    // The riding state by racing mode and skin.
    const bool fall_line = (line->flags & 0x40) != 0;
    // A super player without charflags 0x10 gets no riding state here and keeps the one he is in.
    if (plorns_mode) {
        if (!p->powers[PW_SUPER]) {
            if (!InState(mo, STATE_PLAYER_RIDE, STATE_PLAYER_RIDE_LAST))
                P_EnterPlayerState(mo, STATE_PLAYER_RIDE);
        } else if (p->charflags & 0x10) {
            EnterOnce(mo, STATE_PLAYER_SUPERRIDE);
        }
    } else if (!kart_mode) {
        // The line's flag outranks the skin's: 0x40 selects the falling state even for a skin with
        // charflags 0x4. Only the rolling state brings the spin sound, played once on entry.
        if (fall_line) {
            EnterOnce(mo, STATE_PLAYER_TRACKFALL);
        } else if (p->charflags & 0x4) {
            EnterOnce(mo, STATE_PLAYER_TRACKJUMP);
        } else if (!InState(mo, STATE_PLAYER_TRACKROLL, STATE_PLAYER_TRACKROLL)) {
            P_EnterPlayerState(mo, STATE_PLAYER_TRACKROLL);
            S_PlaySfx(mo, SFX_SPIN);
            p->spinning = 1;
        }
    }
    // Tested apart from the chain above, so in kart mode this state wins even when the plorns_mode
    // branch has just set another.
    if (kart_mode)
        EnterOnce(mo, STATE_PLAYER_KARTSPIN);
}

// The map thing a team flag of the type was placed by, or null.
static mapthing_t *FlagThing(int type)
{
    // The type is checked before it indexes mobjtype_table. When several things share the number,
    // the first in map order is used.
    if (type < 0 || type >= NUMMOBJTYPES)
        return nullptr;
    int number = mobjtype_table[type].doomednum;
    for (int32_t i = 0; i < num_things; i++)
        if (map_things[i].type == number)
            return &map_things[i];
    return nullptr;
}

// True when an in-game player carries the flag of the team (1 red, 2 blue).
static bool OwnFlagCarried(int team)
{
    // The team numbers 1 and 2 are separate bits, so the team itself serves as the mask for
    // gotflag.
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && (player_slots[i].gotflag & team))
            return true;
    return false;
}

// A flag taken off a player at a base: it appears where he stands, cannot be
// touched, and goes home quietly a second later.
static void SendFlagHome(const player_t *p, int type)
{
    // The carrier's gotflag bit is left to the caller, who has to clear it; otherwise the next tic
    // on the base would drop another flag.
    mobj_t *mo = p->mo;
    mobj_t *flag = P_NewObject(mo->x, mo->y, mo->z, type);
    flag->flags2 |= OF2_QUIET;
    flag->flags &= ~OF_TOUCHABLE;
    flag->fuse = 35;
    // This flag was created in play, so it is given the map thing that marks its home.
    flag->spawnpoint = FlagThing(type);
}

// The centred message, set as the cecho command would show it (a backslash
// ends it), without passing through a console line.
static void CenterText(const char *text)
{
    snprintf(cecho_text, sizeof cecho_text, "%s\\", text);
    // The timer copies cecho_duration at this moment, so a caller with its own duration must set
    // it before the call.
    cecho_timer = cecho_duration;
}

// Works only in CTF and with the player on the floor. A player without a team is offered this one,
// an opponent gets nothing, and a member may first capture with the enemy flag and then return his
// own.
static void TeamBase(player_t *p, int special)
{
    mobj_t *mo = p->mo;
    if (current_gametype != GT_CTF || mo->z > mo->floorz)
        return;
    int team = special == 988 ? 1 : 2;
    if (p->ctfteam == 0) {
        if (sector_team_choice)
            sector_team_choice(Slot(p), team);
        return;
    }
    if (p->ctfteam != team)
        return;
    int other = team == 1 ? 2 : 1; // also the carried bit of that team's flag
    int own_type = team == 1 ? MT_REDFLAG : MT_BLUEFLAG;
    int other_type = team == 1 ? MT_BLUEFLAG : MT_REDFLAG;
    // Texts and sounds depend on the team of the player at this machine, with 0 for no team or no
    // valid console player.
    int console_team =
        consoleplayer >= 0 && consoleplayer < MAXPLAYERS ? player_slots[consoleplayer].ctfteam : 0;
    // A capture needs the team's own flag at home and in nobody's hands. OwnFlagCarried counts
    // this player as well, so one who holds both flags only returns his own on this pass and can
    // score on a later tic at the earliest.
    if ((p->gotflag & other) && !OwnFlagCarried(team) && P_FlagInBase(own_type)) {
        (team == 1 ? red_score : blue_score)++;
        P_AddPlayerScore(p, 35);
        cecho_flags = 0;
        // Durations are in tics, 35 to the second, so this message stands for 175.
        cecho_duration = 5 * 35;
        char text[160];
        // The name goes in as it is: it never reaches a console line.
        snprintf(text, sizeof text, "%s\\captured the %s flag.\\\\\\\\ ", player_names[Slot(p)],
                 team == 1 ? "blue" : "red");
        CenterText(text);
        if (console_team == team)
            S_PlaySfx(nullptr, 55);
        else if (console_team == other)
            S_PlaySfx(nullptr, 76);
        // Follows the score increase, so the limit is tested with this capture included.
        P_TestScoreLimit(p);
        SendFlagHome(p, other_type);
        // Clearing the bit makes one flag worth one point; with it still set, the player would
        // meet the first condition again on the next tic.
        p->gotflag &= ~other;
    }
    if (p->gotflag & team) {
        SendFlagHome(p, own_type);
        p->gotflag &= ~team;
        if (team == 1) {
            cecho_flags = 0;
            cecho_duration = 5 * 35;
        }
        if (console_team == other) {
            CenterText("the enemy has returned\\their flag.\\\\\\\\ ");
        } else if (console_team == team) {
            CenterText("your flag was returned\\to base.\\\\\\\\ ");
            S_PlaySfx(nullptr, 3);
        }
    }
}

// The pad line (special 65 with the sector's tag) turns the player toward it
// and gives the launch speed; null when the sector has none.
static const linedef_t *PadLine(player_t *p, const sector_t *sector, angle_t *angle, fixed_t *speed)
{
    int32_t n = P_NextLineWithTagAndSpecial(65, sector->tag, -1);
    if (n < 0)
        return nullptr;
    const linedef_t *line = &map_linedefs[n];
    *angle = R_AngleBetween(line->v2->x, line->v2->y, line->v1->x, line->v1->y);
    *speed = P_RoughDistance(line->dx, line->dy);
    // The turn happens before the caller decides on a launch, so a Plorns pad with too low a gauge
    // still turns the player.
    p->mo->angle = *angle;
    P_SetLocalAngle(p, *angle);
    return line;
}

// Uses the sector the object is in rather than the one with the special. For a 3D floor the
// special sits in a control sector elsewhere on the map, and its middle would be the wrong place.
static void MoveToSectorMiddle(mobj_t *mo)
{
    if (!mo->subsector)
        return;
    const sector_t *here = mo->subsector->sector;
    P_AttemptMove(mo, here->soundorg.x, here->soundorg.y, 1);
}

// The pad line's length is the speed, up to 60 units: a line of 40 launches at 40, one of 100 at
// 60.
static void Launch(player_t *p, angle_t angle, fixed_t speed)
{
    if (speed > 60 * FRACUNIT)
        speed = 60 * FRACUNIT;
    P_SetPlanarMomentumToAngle(p->mo, angle, speed);
    p->cmd.forwardmove = 1;
    p->powers[PW_RIDESPEED] = 70;
}

static void SpeedPad(player_t *p, sector_t *sector, int special)
{
    mobj_t *mo = p->mo;
    // A launch sets this power to 11, which keeps the pad from firing again while the value is
    // within 1..16. A longer flash, such as the 105 after a hit, does not block the pad and is cut
    // to 11 by it.
    if (p->powers[PW_FLASHING] >= 1 && p->powers[PW_FLASHING] <= 16)
        return;
    angle_t angle;
    fixed_t speed;
    const linedef_t *line = PadLine(p, sector, &angle, &speed);
    if (!line)
        return;
    // Line flag 0x200 launches the player from where he touched the pad; without it he is centred
    // first so that launches start from one point.
    if (!(line->flags & 0x200))
        MoveToSectorMiddle(mo);
    // The centring move can retire the object, and everything below writes to it.
    if (Gone(mo))
        return;
    Launch(p, angle, speed);
    // Pad 977 also rolls skins with charflags 0x2. The dash charge is cleared only when the roll
    // starts here, not for a player already spinning.
    if (special == 977 && (p->charflags & 0x2)) {
        if (!p->spinning) {
            P_ClearDashCharge(p);
            p->spinning = 1;
        }
        P_EnterPlayerState(mo, STATE_PLAYER_SPIN);
    }
    p->powers[PW_FLASHING] = 11;
    S_PlaySfx(mo, 132);
}

// The gauge a Plorns level (held in lives) needs before its pads launch.
static int32_t PlornsBand(int32_t level)
{
    return level <= 1 ? 22 : level == 2 ? 45 : 70;
}

// The Plorns pads: 20 launches past the level's gauge band, 19 (boards of
// class 0 only) always, keeping the ride speed the player had.
static void PlornsPad(player_t *p, sector_t *sector, int special)
{
    mobj_t *mo = p->mo;
    if (p->powers[PW_FLASHING] >= 1 && p->powers[PW_FLASHING] <= 16)
        return;
    if (special == 19 && p->boardclass != 0)
        return;
    if (leveltime % 10 == 0)
        S_PlaySfx(mo, SFX_PLORNSPAD);
    if (p->powers[PW_BOOST] > 70)
        p->powers[PW_BOOST] = 70;
    if (plorns_mode) {
        // The gauge fills on every third tic, by 2 on pad 20 and 1 on pad 19. A step from 70 to 72
        // is brought back to 71 below.
        if (leveltime % 3 == 0 && p->score < 71)
            p->score += special == 20 ? 2 : 1;
        if (p->score > 71)
            p->score = 71;
    }
    angle_t angle;
    fixed_t speed;
    // Looked up after the gauge has been filled, so a pad sector without a line still charges the
    // player.
    if (!PadLine(p, sector, &angle, &speed))
        return;
    if (special == 20) {
        // The band itself is not enough: level 1 needs 23, level 2 needs 46, and from level 3 the
        // gauge must be at its full 71. Below that the player is only centred and put in the
        // riding state.
        if (p->score <= PlornsBand(p->lives)) {
            MoveToSectorMiddle(mo);
            if (!Gone(mo))
                P_EnterPlayerState(mo, STATE_PLAYER_RIDE);
            return;
        }
        Launch(p, angle, speed);
        P_EnterPlayerState(mo, STATE_PLAYER_RIDE);
        S_PlaySfx(mo, SFX_PLORNSBOOST);
        return;
    }
    Launch(p, angle, speed);
    S_PlaySfx(mo, SFX_PLORNSBOOST);
    P_EnterPlayerState(mo, STATE_PLAYER_SPIN);
    // Launch has just written 70 here, so this assignment must come after it to last.
    p->powers[PW_RIDESPEED] = p->speed;
    if (p->powers[PW_BOOST] > 70)
        p->powers[PW_BOOST] = 70;
}

// Rises off the hazard and is thrown back along his facing.
static void KnockBack(player_t *p)
{
    mobj_t *mo = p->mo;
    // One unit of height takes the player off the floor, so he no longer meets the z test of a
    // floor hazard.
    mo->z = Clamp(int64_t(mo->z) + FRACUNIT);
    // About 6.9 units upward in air and about 4.04 under water.
    mo->momz = (mo->statusflags & OS_UNDERWATER) ? 0x40AED : 0x6E666;
    P_SetMomentumToAngle(mo, mo->angle + ANG180, 4 * FRACUNIT);
    P_ResetPlayerMoveStates(p);
}

// Special 9: the shields go first; without one, rings (ten a time) go.
static void ShieldStrip(player_t *p)
{
    mobj_t *mo = p->mo;
    static const int shields[] = {PW_JUMPSHIELD, PW_FIRESHIELD, PW_RINGSHIELD, PW_BOMBSHIELD,
                                  PW_WATERSHIELD};
    bool any = false;
    for (int s : shields)
        any = any || p->powers[s];
    if (!kart_mode && any) {
        // The burst fields are set while the bomb shield can still be read; the loop below then
        // clears every listed shield at once, not just one per hit.
        if (p->powers[PW_BOMBSHIELD])
            p->jumpdown = p->shieldburst = 1;
        for (int s : shields)
            p->powers[s] = 0;
        KnockBack(p);
        if (mo->info && mo->info->painstate)
            P_EnterPlayerState(mo, mo->info->painstate);
        if (Gone(mo))
            return;
        // Also covers the rest of this same call: with the flash running, the ring branch below is
        // skipped and one touch does not cost both shield and rings.
        p->powers[PW_FLASHING] = 105;
        p->powers[21] = 0;
        // Only the colour bits are replaced, with the player's own skin colour; the other flags
        // stay.
        mo->flags = (mo->flags & ~uint32_t(OF_COLORMASK)) |
                    ((uint32_t(p->skincolor) << OF_COLORSHIFT) & OF_COLORMASK);
        S_PlaySfx(mo, SFX_SHIELDLOSS);
        if (current_gametype == GT_CTF)
            P_ThrowCarriedFlag(p, 0);
    }
    if (mo->health >= 2 && !p->powers[PW_FLASHING]) {
        p->powers[PW_FLASHING] = 105;
        P_PlayOuchVoice(mo);
        // Health stops at 1: 26 becomes 16, while 8 becomes 1. At 1 the condition above no longer
        // holds, so this branch takes nothing more.
        mo->health = mo->health - 10 < 1 ? 1 : mo->health - 10;
        p->rings = mo->health;
        KnockBack(p);
        P_EnterPlayerState(mo, STATE_PLAYER_PAIN);
    }
}

// Locks the player to a plane of constant y. He is turned to 0 or 180 degrees by his motion along
// x, and keeps his facing when that motion is zero.
static void EnterTwoDee(player_t *p, const sector_t *sector)
{
    mobj_t *mo = p->mo;
    mo->momy = 0;
    if (p->rmomx >= 1)
        mo->angle = 0;
    else if (p->rmomx < 0)
        mo->angle = ANG180;
    // A line of special 22 names the plane by its length, with flag 0x200 for the negative side:
    // 512 units long with the flag means y = -512. Without such a line he stays at his present y.
    int32_t n = P_NextLineWithTagAndSpecial(22, sector->tag, -1);
    if (n >= 0) {
        const linedef_t *line = &map_linedefs[n];
        fixed_t y = P_RoughDistance(line->dx, line->dy);
        // The map links depend on position, so the object is taken out before y changes and put
        // back after.
        P_DetachFromMap(mo);
        mo->y = (line->flags & 0x200) ? -y : y;
        P_AttachToMap(mo);
    }
    mo->flags2 |= OF2_TWODEE;
    p->twodee = 1;
}

static void SpinPad(player_t *p)
{
    mobj_t *mo = p->mo;
    if (p->spinning || mo->z != mo->floorz || !(p->charflags & 0x2))
        return;
    P_ClearDashCharge(p);
    p->spinning = 1;
    P_EnterPlayerState(mo, STATE_PLAYER_SPIN);
    S_PlaySfx(mo, SFX_SPIN);
    const fixed_t slow = 5 * FRACUNIT;
    // Only a player below 5 units on both axes gets the push of 10; a faster one rolls on with his
    // own momentum.
    if (p->rmomx > -slow && p->rmomx < slow && p->rmomy > -slow && p->rmomy < slow)
        P_SetMomentumToAngle(mo, mo->angle, 10 * FRACUNIT);
}

// The first object of a type anywhere in the level, or in one sector when given.
static mobj_t *FirstOfType(int type, const sector_t *sector)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        if (m->type == type && (!sector || (m->subsector && m->subsector->sector == sector)))
            return m;
    }
    return nullptr;
}

static bool SuperReady(const player_t *p)
{
    return p->mo->health >= 1 && (p->charflags & 0x8) && current_gametype == GT_RACE;
}

static void CheckpointSector(player_t *p, const sector_t *sector)
{
    mobj_t *mo = p->mo;
    // The player's record of two-dimensional movement is copied back to the object, whose own flag
    // may be missing.
    if (p->twodee == 1)
        mo->flags2 |= OF2_TWODEE;
    // Written on every pass, so the super power is also taken away here when a condition no longer
    // holds.
    p->powers[PW_SUPER] = SuperReady(p) && (emeralds & 0x7F) == 0x7F ? 1 : 0;
    // The first starpost in the sector is handled as if the player had touched it, wherever in the
    // sector he is.
    if (mobj_t *post = FirstOfType(MT_STARPOST, sector))
        P_HandleTouch(post, mo, 0);
}

// The boss room: lifts and doors tagged 680..682 start once, and the capsule wakes.
static void BossTrigger(sector_t *sector)
{
    // A mover already at work on this sector postpones the trigger: the special stays in place and
    // is tried again. Once it has fired, the special is zeroed below.
    if (sector->floordata || sector->ceilingdata)
        return;
    linedef_t line{};
    line.tag = 680;
    P_StartSectorLift(&line, 1, false);
    line.tag = 681;
    P_StartFloorMove(&line, 1);
    line.tag = 682;
    P_StartCeilingMove(&line, 3);
    sector->special = 0;
    if (mobj_t *capsule = FirstOfType(TYPE_BOSS_CAPSULE, nullptr))
        capsule->fuse = 5;
}

// Players without an object do not count, nor in coop those without lives, so they cannot hold the
// others up. One with an object but no subsector counts as absent.
static bool EveryPlayerHere(const sector_t *sector)
{
    for (int i = 0; i < MAXPLAYERS; i++) {
        const player_t &q = player_slots[i];
        if (!player_in_game[i] || !q.mo || (current_gametype == GT_COOP && q.lives <= 0))
            continue;
        if (!q.mo->subsector || q.mo->subsector->sector != sector)
            return false;
    }
    return true;
}

// Carries out one special on a player whose object must exist. The sector is either the player's
// own or the control sector of a 3D floor, and the caller has already made the position test. A
// special may retire or replace the object, so the caller must look at it again afterwards.
void P_ApplySectorSpecial(player_t *p, sector_t *sector, int from_fof)
{
    int special = sector->special;
    mobj_t *mo = p->mo;
    // Recorded before the switch deals damage, so it is already in place while P_InflictDamage
    // runs. Special 512 has no case below and does nothing but this.
    if (special == 512 || special == 519 || special == 984 || special == 985)
        p->hazardspecial = special;
    switch (special) {
    case 5:
    case 16:
        // Set here as well because a 3D floor's special does not pass through the assignment in
        // P_PlayerSectorSpecialCheck before the damage.
        p->sectorspecial = special;
        Hurt(p, 10000);
        break;
    case 6:
        // The countdown starts only when none is running, so staying in the sector does not refill
        // it.
        if (!p->powers[PW_WATERSHIELD] && !p->powers[PW_SPACETIME]) {
            p->powers[PW_SPACETIME] = spacetimetics + 1;
            if (P_IsLocalPlayer(p))
                S_SwitchMusic(MUS_SPACE, 0);
        }
        break;
    case 7:
        p->sectorspecial = special;
        [[fallthrough]];
    case 519:
        // Outside kart mode the fire shield protects. With kart_mode 1 the player is hurt even
        // with the shield, and with any other nonzero value not at all.
        if ((!p->powers[PW_FIRESHIELD] && !kart_mode) || kart_mode == 1)
            Hurt(p, 1);
        break;
    case 9:
        ShieldStrip(p);
        break;
    case 10:
        Hurt(p, 10000);
        break;
    case 11:
        Hurt(p, 1);
        break;
    case 18:
        if (!p->powers[PW_RINGSHIELD])
            Hurt(p, 1);
        break;
    case 19:
    case 20:
        PlornsPad(p, sector, special);
        break;
    case 21:
        mo->momx = mo->momy = 0;
        mo->momz = 15 * FRACUNIT;
        P_EnterPlayerState(mo, 2147);
        P_ResetPlayerMoveStates(p);
        break;
    case 33:
        // The timer is only ever shortened to 6; at 6 or less it is left to run out.
        if (sstage_timer >= 7 && current_map >= sstage_start && current_map <= sstage_end)
            sstage_timer = 6;
        break;
    case 432:
        EnterTwoDee(p, sector);
        break;
    case 433:
        mo->flags2 &= ~OF2_TWODEE;
        p->twodee = 0;
        break;
    case 665:
        p->mare = 0;
        break;
    case 666:
        BossTrigger(sector);
        break;
    case 969:
        if (!kart_mode && !p->exitcountdown && SuperReady(p) && !p->powers[PW_SUPER]) {
            P_EnterSuperForm(p, 1);
            emeralds = 0x7F;
        }
        break;
    case 967:
    case 968:
    case 974:
    case 975:
        P_TriggerExecutorsByTag(sector->tag, mo, sector);
        break;
    case 972:
    case 973:
        // Unlike the four specials above, these wait until every counted player is in the sector.
        if (EveryPlayerHere(sector))
            P_TriggerExecutorsByTag(sector->tag, mo, sector);
        break;
    case 976:
    case 977:
        SpeedPad(p, sector, special);
        break;
    case 978:
    case 980:
        // Takes one on every fifteenth tic and stops at health 1, so the drain does not kill.
        // Special 980 drains in the air too, 978 only on the floor.
        if (leveltime % 15 == 0 && mo->health >= 2) {
            mo->health--;
            p->rings--;
            S_PlaySfx(mo, 23);
        }
        break;
    case 979:
        SpinPad(p);
        break;
    case 981: {
        linedef_t line{};
        line.tag = 744;
        P_StartCeilingMove(&line, 0);
        break;
    }
    case 982:
        // Reacts only to a 3D floor; the same special on the player's own sector does nothing.
        if (from_fof) {
            P_PlayerFinishLevel(p);
            P_AlertSectorObjects(p);
            P_ApplyExitLine(sector);
        }
        break;
    case 983:
    case 984:
        if (p->powers[PW_UNDERWATER] && !p->powers[PW_WATERSHIELD])
            Hurt(p, 1);
        break;
    case 988:
    case 989:
        TeamBase(p, special);
        break;
    case 993:
        CheckpointSector(p, sector);
        break;
    case 994:
        FinishLine(p, sector);
        break;
    case 997:
        // The upward push is the speed field of object type 11, not a constant here.
        mo->momz = mobjtype_table[TYPE_LEAVE_TRACK].speed;
        P_ResetPlayerMoveStates(p);
        if (mo->state != &state_table[STATE_PLAYER_FALL])
            P_EnterPlayerState(mo, STATE_PLAYER_FALL);
        break;
    case 998:
    case 999:
        WaypointTrack(p, sector, special);
        break;
    default:
        break;
    }
}

// A mover started by stepping on a sector: the line record carries only the
// tag and the speed source.
static void StartStepMover(int16_t tag, fixed_t dx, int plane, int kind)
{
    linedef_t line{};
    line.tag = tag;
    line.dx = dx;
    if (plane == PLANE_FLOOR)
        P_StartFloorMove(&line, kind);
    else
        P_StartCeilingMove(&line, kind);
}

// The step-on movers; false for a special that is none of them.
static bool StepOnMovers(int special)
{
    if (special >= 690 && special <= 709) {
        // Each special owns a pair of tags, the even one for the ceiling and the next for the
        // floor: 690 moves 700 and 701, 709 moves 738 and 739.
        int16_t tag = int16_t(2 * special - 680);
        StartStepMover(tag, 2 * FRACUNIT, PLANE_CEILING, 2);
        StartStepMover(int16_t(tag + 1), 2 * FRACUNIT, PLANE_FLOOR, 0);
        return true;
    }
    switch (special) {
    case 710:
        StartStepMover(740, 0, PLANE_FLOOR, 2);
        StartStepMover(741, 0, PLANE_FLOOR, 0);
        StartStepMover(742, 2 * FRACUNIT, PLANE_CEILING, 2);
        for (int32_t s = P_NextSectorWithTag(745, -1); s >= 0 && s < num_sectors;
             s = P_NextSectorWithTag(745, s)) {
            sector_t *drop = &map_sectors[s];
            // Floor and ceiling drop by the same amount, keeping the room's height: floor 64 and
            // ceiling 192 beside a floor at 0 become 0 and 128. The distance is taken before the
            // first move, which changes floorheight. With no lower neighbour the goal is the
            // present floor and the distance 0.
            fixed_t goal = P_NeighbourFloorBelow(drop, drop->floorheight);
            fixed_t by = drop->floorheight - goal;
            P_MoveSectorPlane(drop, PLANE_INSTANT, goal, 0, PLANE_FLOOR, -1);
            P_MoveSectorPlane(drop, PLANE_INSTANT, Clamp(int64_t(drop->ceilingheight) - by), 0,
                              PLANE_CEILING, -1);
        }
        return true;
    case 711:
        StartStepMover(743, 8 * FRACUNIT, PLANE_CEILING, 5);
        return true;
    case 986:
        StartStepMover(712, 0, PLANE_FLOOR, 0);
        StartStepMover(713, 0, PLANE_CEILING, 3);
        StartStepMover(715, FRACUNIT, PLANE_CEILING, 2);
        StartStepMover(716, 0, PLANE_FLOOR, 2);
        return true;
    default:
        return false;
    }
}

// The specials that act wherever the player is in the sector.
static bool ActsAnywhere(int special)
{
    // Some twins differ only by this list: 972 and 974 act in the air too, while 973 and 975 need
    // the player on the floor. Specials from 3D floors do not consult it.
    switch (special) {
    case 6:
    case 10:
    case 967:
    case 968:
    case 969:
    case 972:
    case 974:
    case 980:
    case 981:
    case 983:
    case 984:
    case 993:
    case 994:
    case 997:
    case 998:
    case 999:
        return true;
    default:
        return false;
    }
}

// The 3D floors of the player's sector are handled first, then the sector's own special, so one
// tic can apply several. The player's object and its subsector are fixed at entry and every later
// test relies on them.
void P_PlayerSectorSpecialCheck(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo || !mo->subsector)
        return;
    sector_t *sector = mo->subsector->sector;
    int slot = Slot(p);
    if (sector->special != 994)
        finish_line_seen[slot] = false;
    for (fof_t *f = sector->ffloors; f; f = f->next) {
        sector_t *control = f->master_line ? f->master_line->frontsector : nullptr;
        if (!control || !control->special)
            continue;
        // A solid 3D floor counts only when the player's feet are exactly on its top; one that is
        // not solid counts when his body overlaps it, edges included.
        bool touches = (f->flags & FOF_SOLID)
                           ? mo->z == *f->top_height
                           : mo->z <= *f->top_height && *f->bottom_height <= mo->z + mo->height;
        if (touches)
            P_ApplySectorSpecial(p, control, 1);
        // The special may have replaced or retired the object, and the remaining tests would then
        // read a stale one.
        if (p->mo != mo || P_IsRetired(&mo->thinker))
            return;
    }
    int special = sector->special;
    // The boss trigger is not taken from the player's own sector, so from here it works only
    // through a 3D floor.
    if (special == 666)
        return;
    p->sectorspecial = special;
    if (!special)
        return;
    if (ActsAnywhere(special)) {
        P_ApplySectorSpecial(p, sector, 0);
        return;
    }
    if (sector->heightsec >= 0 && sector->heightsec < num_sectors && special != 712 &&
        special != 713 && map_sectors[sector->heightsec].floorheight < mo->z)
        return;
    // A pit takes whoever stands on the floor under him there, the ledge's
    // edge included: a pit's own floor is never reached alive.
    bool pit = special == 5 || special == 16;
    // With a sector floor at 0 and the player on a ledge at 32 that he overlaps, floorz is 32: a
    // pit takes him there, while any other special waits for z to be exactly 0.
    if (pit ? mo->z > mo->floorz : mo->z != sector->floorheight)
        return;
    // Step-on movers are tried only for the player's own sector; their numbers on a 3D floor's
    // control sector start nothing.
    if (!StepOnMovers(special))
        P_ApplySectorSpecial(p, sector, 0);
}

sector_t *P_ObjectOnSpecialFof(mobj_t *mo)
{
    if (!mo->subsector)
        return nullptr;
    // Uses the touch rules of the player check, and the first match in list order wins. The sum of
    // z and height is made in 64 bits so it cannot overflow.
    for (fof_t *f = mo->subsector->sector->ffloors; f; f = f->next) {
        sector_t *control = f->master_line ? f->master_line->frontsector : nullptr;
        if (!control || !control->special)
            continue;
        if ((f->flags & FOF_SOLID)
                ? mo->z == *f->top_height
                : *f->top_height >= mo->z && int64_t(mo->z) + mo->height >= *f->bottom_height)
            return control;
    }
    return nullptr;
}

int P_FlagInBase(int type)
{
    int base = type == 77 ? 988 : 989;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *m = reinterpret_cast<const mobj_t *>(t);
        if (m->type != type || !m->subsector)
            continue;
        const sector_t *s = m->subsector->sector;
        // Height does not matter in the base sector itself: a flag in the air above it is in base.
        // For a base made by a 3D floor, the flag's z must lie within the floor's bottom and top.
        if (s->special == base)
            return 1;
        for (fof_t *f = s->ffloors; f; f = f->next) {
            const sector_t *control = f->master_line ? f->master_line->frontsector : nullptr;
            if ((f->flags & FOF_EXISTS) && control && control->special == base &&
                *f->bottom_height <= m->z && m->z <= *f->top_height)
                return 1;
        }
    }
    return 0;
}
