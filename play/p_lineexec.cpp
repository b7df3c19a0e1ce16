// Linedef executors: the trigger conditions, the walk over a control sector's
// lines, delays and the executor actions.
#include "play/p_lineexec.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_addons.h"
#include "play/p_finish.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_lights.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mare.h"
#include "play/p_mobj.h"
#include "play/p_plane.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_telept.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <cstdio>
#include <cstring>
#include <vector>

// P_TriggerExecutorsByTag sets this before it runs a control sector's lines; PlaySound reads it to
// place a sound.
sector_t *executor_sector;

// The line's length in whole map units. Many executors take their number from it, such as a sound,
// a tag, a state or a duration, so resizing such a line in the map changes what it does.
static int32_t LineLength(const linedef_t *line)
{
    return P_RoughDistance(line->dx, line->dy) >> FRACBITS;
}

// All trigger specials lie below 100, which is what lets RunExecutorLine pass over them with one
// comparison.
static bool IsTrigger(int special)
{
    return (special >= 9 && special <= 13) || (special >= 19 && special <= 21) ||
           (special >= 95 && special <= 99);
}

// count against the line's length: flag 0x40 at most, 0x2 at least, else exactly.
static bool CountFits(const linedef_t *line, int32_t count)
{
    int32_t n = LineLength(line);
    // Flag 0x40 wins when both flags are set. For a line of length 20, it accepts counts up to 20,
    // flag 0x2 accepts 20 and more, and neither accepts only 20.
    if (line->flags & 0x40)
        return count <= n;
    if (line->flags & 0x2)
        return count >= n;
    return count == n;
}

// The conditions that need the causing sector.
static bool SectorConditionsHold(const linedef_t *trigger, const mobj_t *actor,
                                 const sector_t *sector)
{
    // For a player, specials 95 and 99 are decided by the ring count alone; the sector specials
    // below are then not looked at.
    if (actor && actor->player && (trigger->special == 95 || trigger->special == 99)) {
        int32_t rings = 0;
        // Health is one more than the rings held, so players with health 11, 1 and 31 count as 10
        // + 0 + 30 = 40 together. Without flag 0x200 only the actor's own count matters.
        if (trigger->flags & 0x200) {
            for (int i = 0; i < MAXPLAYERS; i++)
                if (player_in_game[i] && player_slots[i].mo)
                    rings += player_slots[i].mo->health - 1;
        } else {
            rings = actor->health - 1;
        }
        return CountFits(trigger, rings);
    }
    // The low seven bits must all be set, and with flag 0x40 the eighth too; higher bits are
    // masked out and make no difference.
    if (sector->special == 967)
        return (trigger->flags & 0x40) ? (emeralds & 0xFF) == 0xFF : (emeralds & 0x7F) == 0x7F;
    if (sector->special == 968)
        return (level_type & TOL_MARE) && CountFits(trigger, P_LowestLiveMare());
    return true;
}

static bool TriggerConditionsHold(const linedef_t *trigger, const mobj_t *actor)
{
    int special = trigger->special;
    // The ability number is the line length divided by ten with the remainder dropped, so lengths
    // 30 to 39 all ask for ability 3. Without a player the trigger fails.
    if (special >= 19 && special <= 21 &&
        !(actor && actor->player && actor->player->ability == LineLength(trigger) / 10))
        return false;
    if ((special == 10 || special == 11) &&
        !(actor && actor->player && actor->player->ctfteam == 1))
        return false;
    if ((special == 12 || special == 13) &&
        !(actor && actor->player && actor->player->ctfteam == 2))
        return false;
    // These specials want the tic of a landing or a step down. A missing actor passes this test,
    // which matters for 97 only, since 11, 13 and 20 have already turned it away above.
    if ((special == 97 || special == 11 || special == 13 || special == 20) && actor &&
        !(actor->statusflags & (OS_JUSTLANDED | OS_STEPPEDDOWN)))
        return false;
    return true;
}

static void RunExecutorLine(linedef_t *line, mobj_t *actor)
{
    // The walks hand over whichever lines the control sector has, so plain lines and triggers,
    // including the one being run, are dropped here.
    if (line->special <= 99)
        return;
    if (line->flags & 0x8)
        P_AddExecutorDelay(line, actor);
    else
        P_RunExecutorAction(line, actor);
}

// Runs the control sector's lines along its boundary from the trigger line;
// false when the boundary is open.
static bool RunAlongBoundary(sector_t *control, linedef_t *trigger, mobj_t *actor)
{
    // The trigger line is the starting point and is not run itself. Order along the boundary is
    // the order of execution, so a map can rely on one action preceding another.
    linedef_t *current = trigger;
    bool backward = false;
    // A closed boundary visits each line at most once.
    for (int32_t steps = 0; steps <= control->linecount; steps++) {
        // The end of the current line still ahead of the walk, which is v1 when the line is being
        // followed against its direction.
        vertex_t *at = backward ? current->v1 : current->v2;
        linedef_t *next = nullptr;
        // A line that starts at the vertex is preferred; the second search accepts one that ends
        // there and follows it backwards. With lines A-B, B-C and A-C and the trigger A-B, the
        // walk takes B-C, then A-C in reverse, and meets the trigger again at A.
        for (int32_t i = 0; i < control->linecount && !next; i++) {
            linedef_t *l = control->lines[i];
            if (l != current && l->v1 == at) {
                next = l;
                backward = false;
            }
        }
        for (int32_t i = 0; i < control->linecount && !next; i++) {
            linedef_t *l = control->lines[i];
            if (l != current && l->v2 == at) {
                next = l;
                backward = true;
            }
        }
        // Lines before the gap have already run or been scheduled by now; only the rest of the
        // walk is given up.
        if (!next) {
            CON_Output("Warning: Sector %d is not closed at vertex %d (%d, %d)\n",
                       int(control - map_sectors), int(at - map_vertexes), at->x, at->y);
            return false;
        }
        if (next == trigger)
            return true;
        RunExecutorLine(next, actor);
        current = next;
    }
    return true;
}

// Goes through the map's lines in number order. A trigger whose conditions fail, or whose boundary
// is open, ends the whole call, so later triggers with the same tag are not reached.
void P_TriggerExecutorsByTag(int32_t tag, mobj_t *actor, sector_t *sector)
{
    for (int32_t n = 0; n < num_linedefs; n++) {
        linedef_t *trigger = &map_linedefs[n];
        if (trigger->tag != tag || !IsTrigger(trigger->special))
            continue;
        // Without a causing sector these conditions are skipped, so specials 95 and 99 then run
        // without a ring test.
        if (sector && !SectorConditionsHold(trigger, actor, sector))
            return;
        if (!TriggerConditionsHold(trigger, actor))
            return;
        executor_sector = sector;
        sector_t *control = trigger->frontsector;
        if (control) {
            // With flag 0x400 the lines run in the order of the sector's line array, which needs
            // no closed boundary; otherwise they run around the boundary from the trigger.
            if (trigger->flags & 0x400) {
                for (int32_t i = 0; i < control->linecount; i++)
                    RunExecutorLine(control->lines[i], actor);
            } else if (!RunAlongBoundary(control, trigger, actor)) {
                return;
            }
        }
        int special = trigger->special;
        // These triggers work once: with special 0 they no longer pass IsTrigger. The causing
        // sector loses its special too when it is one of those listed, so it stops firing the tag.
        if (special == 9 || special == 21 || special == 98 || special == 99) {
            trigger->special = 0;
            if (sector && (sector->special == 967 || sector->special == 968 ||
                           (sector->special >= 971 && sector->special <= 975)))
                sector->special = 0;
        }
    }
}

void P_AddExecutorDelay(linedef_t *line, mobj_t *actor)
{
    // The delay is read from the back sector's heights, so a one-sided line has no delay to give.
    if (!line->backsector)
        I_FatalError("P_AddExecutorDelay: Line has no backsector!\n");
    auto *d =
        static_cast<execdelay_t *>(Z_AllocBlock(sizeof(execdelay_t), ZT_LEVELSPEC, nullptr, 0));
    memset(d, 0, sizeof(*d));
    d->thinker.function = P_ExecutorDelayTic;
    d->line = line;
    // An actor that is already gone is stored as null, and the line still runs later without one.
    d->actor = P_ObjectPresent(actor) ? actor : nullptr;
    // The heights are read now, so moving the planes later does not alter a running delay. A floor
    // at 16 and a ceiling at 70 give 86 tics. Triggering the line again adds a second, independent
    // record.
    d->tics =
        (line->backsector->floorheight >> FRACBITS) + (line->backsector->ceilingheight >> FRACBITS);
    P_AppendThinker(&d->thinker);
}

void P_ExecutorDelayTic(thinker_t *thinker)
{
    auto *d = reinterpret_cast<execdelay_t *>(thinker);
    // A starting count of zero or less, possible with low or negative heights, acts on the first
    // tic.
    if (--d->tics > 0)
        return;
    // The actor may have been removed since the line was scheduled, so it is checked again before
    // the action can touch it.
    if (d->actor && !P_ObjectPresent(d->actor))
        d->actor = nullptr;
    P_RunExecutorAction(d->line, d->actor);
    P_RetireThinker(thinker);
}

// Only the pointer is dropped; the countdown goes on and the line acts without an actor.
void P_ExecutorDelayForget(thinker_t *thinker)
{
    auto *d = reinterpret_cast<execdelay_t *>(thinker);
    if (d->actor && P_IsRetired(&d->actor->thinker))
        d->actor = nullptr;
}

// Retires a thinker in a sector slot (once, when two slots share it) and clears the slots.
static void RetireSlot(thinker_t *&slot)
{
    // The slot is taken by reference so that it can be emptied here. The retired check covers a
    // thinker that was already retired through another slot.
    if (slot && !P_IsRetired(slot))
        P_RetireThinker(slot);
    slot = nullptr;
}

// The first match in the sector's object list wins, so with several objects of the type the list
// order decides. Objects no longer present are passed over.
static mobj_t *FirstObjectOfType(const sector_t *sector, int type)
{
    for (mobj_t *m = sector->thinglist; m; m = m->snext)
        if (m->type == type && P_ObjectPresent(m))
            return m;
    return nullptr;
}

// Only the first sector with the line's tag is used, or null when none has it; the teleport and
// view actions rely on this for a single destination.
static sector_t *FirstTaggedSector(const linedef_t *line)
{
    int32_t s = P_NextSectorByLineTag(line, -1);
    return s >= 0 ? &map_sectors[s] : nullptr;
}

// The level's script lump "SCR" + map lump name from its fourth character,
// cut to five, + three digits of the floor height (outside 0..999: "000").
static void RunScriptLump(const linedef_t *line)
{
    if (!cv_runscripts.value)
        return;
    int32_t floor = line->frontsector ? line->frontsector->floorheight >> FRACBITS : 0;
    if (floor < 0 || floor >= 1000)
        floor = 0;
    char name[16];
    // At most two characters of the map name are used, which keeps the result within the eight of
    // a lump name: map MAP01 with a floor at 7 gives SCR01007.
    snprintf(name, sizeof name, "SCR%.2s%03d", strlen(maplumpname) > 3 ? maplumpname + 3 : "",
             int(floor));
    int lump = W_FindLumpByName(name);
    size_t size = lump >= 0 ? W_LumpSize(lump) : 0;
    // A missing lump has been given size zero above, so missing and empty lumps share this exit
    // and W_ReadLumpData gets only a valid lump number.
    if (size == 0) {
        CON_Output("ZEF Error: script lump %s not found/not valid.\n", name);
        return;
    }
    // The extra byte stays zero and ends the text, since lump data carries no terminator of its
    // own.
    std::vector<char> text(size + 1, '\0');
    W_ReadLumpData(lump, text.data());
    // The map's own text: commands that reach files, bindings or the program are refused.
    CMD_QueueUntrustedText(text.data());
}

static void StartLightEffects(linedef_t *line, bool glow)
{
    sector_t *front = line->frontsector;
    if (!front)
        return;
    for (int32_t s = -1; (s = P_NextSectorByLineTag(line, s)) >= 0;) {
        sector_t *sector = &map_sectors[s];
        int16_t old = sector->lightlevel;
        bool from_back = (line->flags & 0x40) && line->backsector;
        // The start functions take their bounds from the front sector and the target's present
        // level. Lending the target the back sector's level makes the effect run between front and
        // back instead.
        if (from_back)
            sector->lightlevel = line->backsector->lightlevel;
        if (glow)
            P_StartAdjustableGlow(front, sector, LineLength(line));
        else
            P_StartAdjustableFlicker(front, sector, LineLength(line));
        if (from_back) {
            int16_t lo =
                front->lightlevel < sector->lightlevel ? front->lightlevel : sector->lightlevel;
            int16_t hi =
                front->lightlevel < sector->lightlevel ? sector->lightlevel : front->lightlevel;
            // The real level comes back, held within the two bounds. With front 200 and back 100,
            // an old level of 150 is kept and one of 50 becomes 100.
            sector->lightlevel = old < lo ? lo : old > hi ? hi : old;
        }
    }
}

static void PlaySound(const linedef_t *line, mobj_t *actor)
{
    int32_t sound = LineLength(line);
    // The number comes from a line length and can be anything, so it is checked before it is used
    // as a sound.
    if (sound < 1 || sound >= NUMSFX)
        return;
    // The flags are tried in this order and the first one set decides: 0x40 plays only for a
    // player viewed on this machine, 0x200 plays without an origin, and 0x2 plays from the middle
    // of a sector. With none set, the actor is the source, and without an actor there is no sound.
    if (line->flags & 0x40) {
        if (actor && actor->player &&
            (actor->player == &player_slots[shown_player] ||
             actor->player == &player_slots[secondarydisplayplayer]))
            S_PlaySfx(nullptr, sound);
    } else if (line->flags & 0x200) {
        S_PlaySfx(nullptr, sound);
    } else if (line->flags & 0x2) {
        if (executor_sector)
            S_PlaySfxAtPoint(&executor_sector->soundorg, sound);
        else if (actor && actor->subsector)
            S_PlaySfxAtPoint(&actor->subsector->sector->soundorg, sound);
    } else if (actor) {
        S_PlaySfx(actor, sound);
    }
}

// The caller must pass an actor; case 122 checks for it.
static void StopActor(const linedef_t *line, mobj_t *actor)
{
    if ((line->flags & 0x40) && actor->subsector) {
        sector_t *s = actor->subsector->sector;
        actor->x = s->soundorg.x;
        actor->y = s->soundorg.y;
        actor->z = actor->floorz;
    }
    // A value of 1 is 1/65536 of a unit, the smallest momentum that is not zero, so the actor
    // practically stands still.
    actor->momx = actor->momy = actor->momz = 1;
    actor->floorspeed = 0;
    if (player_t *p = actor->player) {
        p->rmomx = p->rmomy = 1;
        p->cmomx = p->cmomy = 0;
        P_ResetPlayerMoveStates(p);
        P_EnterPlayerState(actor, 2120);
    }
}

// Actor and front sector may both be null here, so the cases that use them test them first.
// Lengths, heights, flags and tags of the line serve as the action's parameters.
void P_RunExecutorAction(linedef_t *line, mobj_t *actor)
{
    sector_t *front = line->frontsector;
    // Music, sky and weather belong to one machine's presentation, so their cases use this to act
    // only where the player sits, unless a flag widens sky or weather to everyone.
    bool local = actor && actor->player && P_IsLocalPlayer(actor->player);
    switch (line->special) {
    case 101:
        P_StartFloorMove(line, 4);
        break;
    case 102:
        P_StartCeilingMove(line, 9);
        break;
    case 106:
        P_StartFloorMove(line, 3);
        break;
    case 107:
        P_StartCeilingMove(line, 8);
        break;
    case 108:
        P_StartFloorMove(line, 5);
        break;
    case 109:
        P_StartFloorMove(line, 6);
        break;
    case 110:
        P_StartCeilingMove(line, 10);
        break;
    case 111:
        P_StartCeilingMove(line, 11);
        break;
    case 127:
        P_StartSectorLift(line, 3, true);
        break;
    case 103:
        if (!front)
            break;
        for (int32_t s = -1; (s = P_NextSectorByLineTag(line, s)) >= 0;) {
            sector_t *sector = &map_sectors[s];
            // A running effect has to go first, or its next step would overwrite the level copied
            // below.
            RetireSlot(sector->lightingdata);
            sector->lightlevel = front->lightlevel;
            sector->floorlight_sector = front->floorlight_sector;
            sector->ceilinglight_sector = front->ceilinglight_sector;
        }
        break;
    case 104: {
        sector_t *target = FirstTaggedSector(line);
        mobj_t *dest = target ? FirstObjectOfType(target, 226) : nullptr;
        if (!actor || !dest)
            break;
        // Flag 0x40 lets the actor keep its own facing; otherwise it takes on the destination's.
        angle_t angle = (line->flags & 0x40) ? actor->angle : dest->angle;
        P_WarpObject(actor, dest->x, dest->y, dest->z, angle, !(line->flags & 0x2),
                     (line->flags & 0x200) != 0);
        if (!(line->flags & 0x2))
            S_PlaySfx(dest, 69);
        break;
    }
    case 105: {
        if (!local)
            break;
        // Flag 0x2 travels as bit 0x800 beside the music number. A length of 30 with the flag
        // gives 2078: the range test and the switch see 30, while mapmusic keeps 2078.
        int32_t n = LineLength(line) + ((line->flags & 0x2) ? 0x800 : 0);
        int32_t number = n & ~0x800;
        if (number >= 1 && number <= 1054)
            S_SwitchMusic(n & 0x7FF, !(line->flags & 0x40));
        else
            S_HaltMusic();
        mapmusic = n & 0xFFFF;
        break;
    }
    case 112:
        for (int32_t s = -1; (s = P_NextSectorByLineTag(line, s)) >= 0;)
            P_RetagSector(s, int16_t(LineLength(line)));
        break;
    case 113:
        RunScriptLump(line);
        break;
    case 114:
        if (front)
            P_RetagSector(int32_t(front - map_sectors), int16_t(LineLength(line)));
        break;
    case 115:
        PlaySound(line, actor);
        break;
    case 116:
        for (int32_t s = -1; (s = P_NextSectorByLineTag(line, s)) >= 0;) {
            sector_t *sector = &map_sectors[s];
            // One thinker can move both planes and fill both slots. Emptying one of them first
            // leaves a single reference to retire.
            if (sector->ceilingdata == sector->floordata)
                sector->ceilingdata = nullptr;
            RetireSlot(sector->floordata);
            RetireSlot(sector->ceilingdata);
            // The recorded speeds are cleared as well, since the retired mover can no longer do it
            // and readers would take the planes to be still moving.
            sector->fof_motion[SECTOR_FLOORSPEED] = 0;
            sector->fof_motion[SECTOR_CEILINGSPEED] = 0;
        }
        break;
    case 117:
        // The fade aims at the front sector's level, as 103, 119 and 120 take theirs.
        if (front)
            P_StartLightFadeByTag(line->tag, front->lightlevel, LineLength(line) << FRACBITS);
        break;
    case 118:
        // Only the effect ends; each sector keeps the light level it had at that moment.
        for (int32_t s = -1; (s = P_NextSectorByLineTag(line, s)) >= 0;)
            RetireSlot(map_sectors[s].lightingdata);
        break;
    case 119:
        StartLightEffects(line, false);
        break;
    case 120:
        StartLightEffects(line, true);
        break;
    case 121: {
        player_t *p = actor ? actor->player : nullptr;
        sector_t *target = FirstTaggedSector(line);
        mobj_t *dest = target ? FirstObjectOfType(target, 242) : nullptr;
        // With flag 0x200 the view changes only while the player's exit countdown is not zero.
        if (!p || !dest || ((line->flags & 0x200) && !p->exitcountdown))
            break;
        // The view from the object: kind 1 keeps the eyes over the player.
        p->viewobject = dest;
        p->viewkind = (line->flags & 0x2) ? 1 : 0;
        p->viewtics = (line->flags & 0x200) ? 1 : LineLength(line);
        p->viewaiming = 0;
        int16_t side = line->sidenum[0];
        // The optional pitch comes from the front side's texture offset, read as degrees; a side
        // number of -1 or one out of range leaves it at 0.
        if ((line->flags & 0x40) && side >= 0 && side < num_sidedefs) {
            int32_t degrees = (map_sidedefs[side].textureoffset >> FRACBITS) % 360;
            if (degrees < 0)
                degrees += 360;
            // A full circle is 2^32, so 90 degrees must become 2^30. An offset of -90 has turned
            // into 270 and gives 12582912 * 256 = 0xC0000000. Multiplying by 256 last, unsigned,
            // keeps the signed product in range even at 359 degrees.
            p->viewaiming = angle_t((degrees * 4194304) / 90) * 256u;
        }
        break;
    }
    case 122:
        if (actor)
            StopActor(line, actor);
        break;
    case 123:
        if (front && (local || (line->flags & 0x40))) {
            int32_t sky = front->floorheight >> FRACBITS;
            // Flag 0x40 also writes the sky into the level's header, so it outlasts this call. Map
            // numbers start at 1 and the header array at 0, hence the range test and the
            // subtraction.
            if ((line->flags & 0x40) && current_map >= 1 && current_map <= NUMMAPS)
                level_headers[current_map - 1].skynum = int16_t(sky);
            P_SetLevelSky(sky);
        }
        break;
    case 124:
        if (front && (local || (line->flags & 0x40))) {
            // Ten units of floor height make one weather number, so floors from 30 to 39 all give
            // 3.
            int32_t weather = (front->floorheight >> FRACBITS) / 10;
            // The weather kinds are 0..255; a negative floor names none of them.
            if (weather < 0 || weather > 255)
                break;
            if ((line->flags & 0x40) && current_map >= 1 && current_map <= NUMMAPS)
                level_headers[current_map - 1].weather = uint8_t(weather);
            P_SetWeather(weather);
        }
        break;
    case 125: {
        int32_t state = LineLength(line);
        // A line can be longer than the state table, so the number is checked before the actor
        // enters it.
        if (actor && state >= 0 && state < NUMSTATES)
            P_EnterState(actor, state);
        break;
    }
    case 126:
        // The floor height is the amount, so a floor below zero passes a negative score.
        if (actor && actor->player && front)
            P_AddPlayerScore(actor->player, front->floorheight >> FRACBITS);
        break;
    default:
        break;
    }
}
