/*
 * Turns the game's progress into a compact byte stream and back, using one cursor type for fixed
 * buffers and growing vectors. P_WriteSaveStream puts out the global fields, a bit mask of the
 * players present, one block per present player and an end byte; P_ReadSaveStream takes them back
 * in the same order. The reader parses into a scratch table and checks it, then sets the globals,
 * builds the level and lays the player values over the result. Both sides share save_cursor, which
 * has to be opened first. The stream has no field tags or lengths, so a change of order or width
 * must be made in writer and reader alike.
 */
#include "play/p_saveg.h"

#include "core/con_console.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "game/g_game.h" // G_MapLumpName: the marker lump of the saved map
#include "play/b_bot.h"
#include "play/p_addons.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "render/r_things.h"

#include <cstring>

save_cursor_t save_cursor;
void (*save_level_restart)();

void P_CursorOpen(save_cursor_t *c, const uint8_t *data, size_t size)
{
    // A reader never writes through data; one writer type serves both.
    c->data = const_cast<uint8_t *>(data);
    // Null data counts as an empty buffer, so the first access of one byte or more sets failed
    // instead of touching the pointer.
    c->size = data ? size : 0;
    c->pos = 0;
    c->grow = nullptr;
    c->failed = false;
}

void P_CursorOpenGrowing(save_cursor_t *c, std::vector<uint8_t> *buffer)
{
    // Old contents are dropped here. The vector stays the caller's and must outlive the cursor,
    // which keeps only its address.
    buffer->clear();
    c->data = nullptr;
    c->size = 0;
    c->pos = 0;
    c->grow = buffer;
    c->failed = false;
}

size_t P_CursorLeft(const save_cursor_t *c)
{
    // A growing cursor reports 0 although it can still take bytes, so the result is no room check
    // for that kind of writer.
    return c->grow ? 0 : c->size - c->pos;
}

void P_WriteBytes(save_cursor_t *c, const void *bytes, size_t n)
{
    // The failure is sticky: once one write did not fit, a later shorter one must not land in the
    // space left, or the stream would have a hole in the middle.
    if (c->failed)
        return;
    if (c->grow) {
        const uint8_t *b = static_cast<const uint8_t *>(bytes);
        c->grow->insert(c->grow->end(), b, b + n);
        c->pos += n;
        return;
    }
    // Comparing with the remainder, not pos + n with size, cannot overflow, because pos never
    // passes size in a fixed buffer.
    if (n > c->size - c->pos) {
        c->failed = true;
        return;
    }
    if (n)
        std::memcpy(c->data + c->pos, bytes, n);
    c->pos += n;
}

void P_WriteU8(save_cursor_t *c, uint32_t v)
{
    // Wider values lose their high bits here: 300 goes out as 44.
    uint8_t b = uint8_t(v);
    P_WriteBytes(c, &b, 1);
}

void P_WriteU16(save_cursor_t *c, uint32_t v)
{
    // The bytes are split by shifts, so the stream is the same on any host byte order: 357 (0x165)
    // goes out as 0x65, 0x01.
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    P_WriteBytes(c, b, 2);
}

void P_WriteU32(save_cursor_t *c, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    P_WriteBytes(c, b, 4);
}

bool P_ReadBytes(save_cursor_t *c, void *out, size_t n)
{
    // A cursor opened for growing refuses reads. After any failure the output is still zeroed,
    // which lets the integer readers below hand out 0 without looking at the result.
    if (c->failed || c->grow || n > c->size - c->pos) {
        c->failed = true;
        if (n)
            std::memset(out, 0, n);
        return false;
    }
    if (n)
        std::memcpy(out, c->data + c->pos, n);
    c->pos += n;
    return true;
}

uint8_t P_ReadU8(save_cursor_t *c)
{
    uint8_t b = 0;
    P_ReadBytes(c, &b, 1);
    return b;
}

uint16_t P_ReadU16(save_cursor_t *c)
{
    uint8_t b[2];
    P_ReadBytes(c, b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t P_ReadU32(save_cursor_t *c)
{
    uint8_t b[4];
    P_ReadBytes(c, b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The values of one player block, read whole before any player changes.
struct saveplayer_t {
    uint32_t flashcount, score, lives, continues, ringmilestone;
    uint8_t skincolor, skin, ability, charflags, supercolor, superready, firecharge;
    uint8_t racer, racer_row, boardclass, trailmode, trailcolor, halfrun;
    uint8_t abilityobject[3], twodee, afterrun;
};

// One block is 38 bytes: five 32-bit fields and 18 single bytes. ReadPlayer must take them in
// exactly this order.
static void WritePlayer(save_cursor_t *c, const player_t &p)
{
    // Signed fields travel as their 32-bit pattern, so -1 goes out as 0xFFFFFFFF and ApplyPlayer's
    // cast turns it back into -1.
    P_WriteU32(c, uint32_t(p.flashcount));
    P_WriteU8(c, uint32_t(p.skincolor));
    P_WriteU8(c, uint32_t(p.skin));
    P_WriteU32(c, uint32_t(p.score));
    P_WriteU8(c, uint32_t(p.ability));
    P_WriteU8(c, uint32_t(p.charflags));
    P_WriteU8(c, uint32_t(p.supercolor));
    P_WriteU32(c, uint32_t(p.lives));
    P_WriteU32(c, uint32_t(p.continues));
    P_WriteU8(c, uint32_t(p.superready));
    P_WriteU8(c, uint32_t(p.firecharge));
    P_WriteU32(c, uint32_t(p.ringmilestone));
    // botrow counts from 1, with 0 for no row, so only its presence is stored here; the row number
    // itself is not kept.
    P_WriteU8(c, p.botrow ? 1 : 0);
    // The racer's row: its owner byte (0 for a row number outside the table).
    const int row = p.botrow - 1;
    P_WriteU8(c, row >= 0 && row < MAXPLAYERS ? bot_slots[row].owner : 0);
    P_WriteU8(c, uint32_t(p.boardclass));
    P_WriteU8(c, uint32_t(p.trailmode));
    P_WriteU8(c, uint32_t(p.trailcolor));
    P_WriteU8(c, uint32_t(p.halfrun));
    for (int32_t o : p.abilityobject)
        P_WriteU8(c, uint32_t(o));
    P_WriteU8(c, uint32_t(p.twodee));
    // Only the first afterrun element is saved.
    P_WriteU8(c, uint32_t(p.afterrun[0]));
}

static saveplayer_t ReadPlayer(save_cursor_t *c)
{
    // On a short stream the remaining fields come back as 0 and the cursor keeps its failed flag,
    // so the caller has to test that before using the block.
    saveplayer_t s{};
    s.flashcount = P_ReadU32(c);
    s.skincolor = P_ReadU8(c);
    s.skin = P_ReadU8(c);
    s.score = P_ReadU32(c);
    s.ability = P_ReadU8(c);
    s.charflags = P_ReadU8(c);
    s.supercolor = P_ReadU8(c);
    s.lives = P_ReadU32(c);
    s.continues = P_ReadU32(c);
    s.superready = P_ReadU8(c);
    s.firecharge = P_ReadU8(c);
    s.ringmilestone = P_ReadU32(c);
    s.racer = P_ReadU8(c);
    s.racer_row = P_ReadU8(c);
    s.boardclass = P_ReadU8(c);
    s.trailmode = P_ReadU8(c);
    s.trailcolor = P_ReadU8(c);
    s.halfrun = P_ReadU8(c);
    for (uint8_t &o : s.abilityobject)
        o = P_ReadU8(c);
    s.twodee = P_ReadU8(c);
    s.afterrun = P_ReadU8(c);
    return s;
}

static void ApplyPlayer(int slot, const saveplayer_t &s)
{
    player_t *p = &player_slots[slot];
    p->flashcount = int32_t(s.flashcount);
    p->skincolor = s.skincolor;
    p->skin = s.skin;
    p->score = int32_t(s.score);
    p->ability = s.ability;
    p->charflags = s.charflags;
    p->supercolor = s.supercolor;
    p->lives = int32_t(s.lives);
    p->continues = int32_t(s.continues);
    p->superready = s.superready;
    p->firecharge = s.firecharge;
    p->ringmilestone = int32_t(s.ringmilestone);
    // The row is rebuilt at the player's own slot, whatever row he had when saved: a racer in slot
    // 3 who had botrow 6 gets row 3 and botrow 4.
    p->botrow = 0;
    if (s.racer) {
        // The racer gets his slot's row afresh, linked both ways.
        bot_slots[slot] = {};
        bot_slots[slot].player = p;
        bot_slots[slot].owner = s.racer_row;
        p->botrow = slot + 1;
    }
    p->boardclass = s.boardclass;
    p->trailmode = s.trailmode;
    p->trailcolor = s.trailcolor;
    p->halfrun = s.halfrun;
    for (int i = 0; i < 3; i++)
        p->abilityobject[i] = s.abilityobject[i];
    p->twodee = s.twodee;
    p->afterrun[0] = s.afterrun;
}

void P_WriteSaveStream()
{
    save_cursor_t *c = &save_cursor;
    P_WriteU8(c, uint32_t(game_skill));
    P_WriteU16(c, uint32_t(current_map));
    P_WriteU32(c, uint32_t(tokens_collected));
    P_WriteU32(c, uint32_t(tokens_held));
    // The bias shifts the valid range to 357..484 (emerald bits 0..127), which the reader uses as
    // a check.
    P_WriteU16(c, emeralds + SAVE_EMERALD_BIAS);
    P_WriteU8(c, modifiedgame ? 1 : 0);
    P_WriteU8(c, mod_keeps_data ? 1 : 0);
    uint32_t mask = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            mask |= 1u << i;
    // The mask goes before the blocks because it tells the reader how many follow and for which
    // slots. With one player the whole stream is 19 + 38 + 1 = 58 bytes.
    P_WriteU32(c, mask);
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            WritePlayer(c, player_slots[i]);
    P_WriteU8(c, SAVE_END_BYTE);
}

void P_RelinkObjectInfo()
{
    // The thinker list is circular and ends at its anchor. An object is recognised by its tic
    // function, and the cast needs the thinker to sit at the very start of mobj_t.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type >= 0 && mo->type < NUMMOBJTYPES)
            mo->info = &mobjtype_table[mo->type];
    }
}

bool P_ReadSaveStream()
{
    save_cursor_t *c = &save_cursor;
    // The whole stream is read and checked before anything changes, so a
    // damaged file leaves the running game as it was.
    uint8_t skill = P_ReadU8(c);
    uint16_t map = P_ReadU16(c);
    uint32_t collected = P_ReadU32(c);
    uint32_t held = P_ReadU32(c);
    uint16_t emerald_word = P_ReadU16(c);
    uint8_t modified = P_ReadU8(c);
    uint8_t keeps_data = P_ReadU8(c);
    uint32_t mask = P_ReadU32(c);
    // Static, so entries of absent players may still hold values of an earlier load; every use
    // below is therefore guarded by the mask.
    static saveplayer_t blocks[MAXPLAYERS];
    for (int i = 0; i < MAXPLAYERS; i++)
        if (mask & (1u << i))
            blocks[i] = ReadPlayer(c);
    uint8_t end_byte = P_ReadU8(c);
    // Tested first and with a message. An empty stream also ends here, since its skill reads as 0;
    // the checks that follow refuse silently.
    if (skill < 1 || skill > 4) {
        CON_Output("Save game corrupt.\n");
        return false;
    }
    if (c->failed || map < 1 || map > SAVE_MAX_MAP || end_byte != SAVE_END_BYTE || !mask ||
        emerald_word < SAVE_EMERALD_BIAS || emerald_word - SAVE_EMERALD_BIAS > 0x7F)
        return false;
    // Skin and colour are checked before they reach R_SetPlayerSkinAndColor at the end.
    for (int i = 0; i < MAXPLAYERS; i++)
        if ((mask & (1u << i)) && (blocks[i].skin >= skin_count || blocks[i].skincolor >= 16))
            return false;
    // The number can be in range and still have no map in the loaded data.
    if (W_FindLumpByName(G_MapLumpName(map)) == -1)
        return false;

    // The stream has passed its checks and the running game changes from here on; only the level
    // build can still return false.
    game_skill = skill;
    current_map = int16_t(map);
    tokens_collected = int32_t(collected);
    tokens_held = int32_t(held);
    emeralds = uint16_t(emerald_word - SAVE_EMERALD_BIAS);
    // Both flags move one way: a load can mark the game as modified but not unmark it, and can
    // withdraw mod_keeps_data but not grant it.
    if (modified && !modifiedgame)
        modifiedgame = true;
    if (!keeps_data)
        mod_keeps_data = false;
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_in_game[i] = (mask & (1u << i)) != 0;
        player_slots[i].playerstate = PST_REBORN;
    }
    M_ResetRandom();
    // The hook is optional and runs before the level is built.
    if (save_level_restart)
        save_level_restart();
    gamestate = GS_LEVEL;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        player_t *p = &player_slots[i];
        // Star post progress is cleared before the build, as the stream holds the state at the
        // start of a level.
        p->starpostx = p->starposty = p->starpostz = 0;
        p->starpostnum = p->starposttime = p->starpostangle = p->starpostbits = 0;
    }
    if (const levelheader_t *h = P_MapHeader(map))
        current_weather = h->weather;
    static const char load_flag[2] = {2, 0};
    if (!P_BuildLevel(map, skill, load_flag))
        return false;

    gameaction = GA_NOTHING;
    // Applied after the build, so that whatever the build puts into these fields gives way to the
    // saved values.
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            ApplyPlayer(i, blocks[i]);
    P_RelinkObjectInfo();
    P_SpawnLevelEmblems(1);
    P_SpawnWeather();
    // Has to follow ApplyPlayer, which fills in the skin and colour passed here.
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            R_SetPlayerSkinAndColor(&player_slots[i], player_slots[i].skin,
                                    player_slots[i].skincolor);
    return true;
}
