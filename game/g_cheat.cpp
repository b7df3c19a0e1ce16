/*
 * Matches typed keys against five hidden sequences and carries out the aid that a completed one
 * stands for; four console commands reach the developer aids as well. Each key goes through
 * G_CheatResponder to G_CheatKeyMatches, which compares its scrambled form with a working copy of
 * the sequence and moves that sequence's cursor. G_BuildCheatTable has to run before any key is
 * matched, because the comparison looks the scrambled form up in cheat_key_table. Sequences and
 * console commands meet in the same handlers or in FlipCheatBit.
 */
#include "game/g_cheat.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "play/p_game.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "sound/i_cdmus.h"

#include <array>

uint8_t cheat_key_table[256];

namespace
{

constexpr uint8_t SEQ_PARAM = 1; // parameter characters follow
constexpr uint8_t SEQ_END = 0xFF;
constexpr int GOD_BIT = 0x2;
constexpr int NOCLIP_BIT = 0x1;

// Output bit i of a scrambled code is bit scramble_from[i] of the key code.
constexpr int scramble_from[8] = {5, 2, 7, 0, 6, 3, 1, 4};

// Only moves bits, so two different keys never share a code. Key 0x20 has just bit 5 set,
// scramble_from[0] is 5, and the result is 1.
constexpr uint8_t Scramble(uint8_t key)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; i++)
        out = uint8_t(out | (((key >> scramble_from[i]) & 1) << i));
    return out;
}

// The longest sequence with its marker, parameter slots and end.
constexpr size_t SEQ_BYTES = 12;
typedef std::array<uint8_t, SEQ_BYTES> seqbytes_t;

// A sequence of keys and the given parameter slots, in scrambled form only,
// so that the keys are not readable in the program.
consteval seqbytes_t Sequence(const char *keys, int params)
{
    // Keys 0, 0x20 and 0xFF scramble to 0, 1 and 0xFF, the codes for slot, marker and end, so none
    // of them may appear in keys. A sequence that outgrows SEQ_BYTES does not compile, as the
    // index leaves the array during constant evaluation.
    seqbytes_t out{};
    size_t at = 0;
    while (*keys)
        out[at++] = Scramble(uint8_t(*keys++));
    if (params) {
        out[at++] = SEQ_PARAM;
        for (int i = 0; i < params; i++)
            out[at++] = 0;
    }
    out[at] = SEQ_END;
    return out;
}

constexpr seqbytes_t automap_keys = Sequence("velkmap", 0);
constexpr seqbytes_t god_keys = Sequence("velkgod", 0);
constexpr seqbytes_t music_keys = Sequence("velkmus", 2);
constexpr seqbytes_t devmode_keys = Sequence("velkdev", 0);
constexpr seqbytes_t emerald_keys = Sequence("velkgems", 0);

// The working copies: parameter slots are written as keys are typed.
seqbytes_t automap_seq = automap_keys;
seqbytes_t god_seq = god_keys;
// Seven keys, the marker at index 7, the two slots at 8 and 9, the end at 10.
seqbytes_t music_seq = music_keys;
seqbytes_t devmode_seq = devmode_keys;
seqbytes_t emerald_seq = emerald_keys;

cheatseq_t cheat_automap = {automap_seq.data(), nullptr};
cheatseq_t cheat_god = {god_seq.data(), nullptr};
cheatseq_t cheat_music = {music_seq.data(), nullptr};
cheatseq_t cheat_devmode = {devmode_seq.data(), nullptr};
cheatseq_t cheat_emeralds = {emerald_seq.data(), nullptr};

bool SinglePlayer()
{
    return !netgame && !multiplayer;
}

// Flips a cheat bit of the console player; true when it is now set.
bool FlipCheatBit(int bit)
{
    player_t &p = player_slots[consoleplayer];
    p.cheatflags ^= bit;
    return (p.cheatflags & bit) != 0;
}

// Outside net games and multiplayer: flips `devmode`.
void G_DevModeCommand()
{
    if (!SinglePlayer())
        return;
    devmode = !devmode;
    G_MarkGameAltered();
}

void G_ResetEmeraldsCommand()
{
    if (!SinglePlayer()) {
        CON_Output("This only works in single player.\n");
        return;
    }
    emeralds = 0;
    CON_Output("Emeralds reset to zero.\n");
}

void G_GodCommand()
{
    if (multiplayer)
        return;
    CON_Output("Sissy Mode %s\n", FlipCheatBit(GOD_BIT) ? "On" : "Off");
    G_MarkGameAltered();
}

void G_NoClipCommand()
{
    if (multiplayer)
        return;
    CON_Output("No Clipping %s\n", FlipCheatBit(NOCLIP_BIT) ? "On" : "Off");
    G_MarkGameAltered();
}

// Plays the track the two typed digits name; anything but two digits changes nothing.
void ChangeMusicTrack()
{
    char digits[3];
    // Fetched before the check because this also empties the slots for the next use. digits[1] is
    // read only when digits[0] is a digit, and then holds at least the terminator.
    G_CheatGetParam(&cheat_music, digits, sizeof digits);
    const bool ok = digits[0] >= '0' && digits[0] <= '9' && digits[1] >= '0' && digits[1] <= '9';
    if (!ok)
        return;
    CON_Output("Changing cd track...\n");
    I_PlayCD(unsigned((digits[0] - '0') * 10 + (digits[1] - '0')), 1);
}

} // namespace

uint8_t G_ScrambleKey(uint8_t key)
{
    return Scramble(key);
}

void G_MarkGameAltered()
{
    // A modified game with mod_keeps_data set still goes on: it loses that flag and gets the
    // warning.
    if (modifiedgame && !mod_keeps_data)
        return;
    modifiedgame = true;
    mod_keeps_data = false;
    if (SinglePlayer())
        CON_Output("WARNING: Game must be restarted to record statistics.\n");
}

void G_BuildCheatTable()
{
    for (int i = 0; i < 256; i++)
        cheat_key_table[i] = Scramble(uint8_t(i));
    const struct {
        const char *name;
        cmdhandler_t handler;
    } commands[] = {
        {"devmode", G_DevModeCommand},
        {"resetemeralds", G_ResetEmeraldsCommand},
        {"god", G_GodCommand},
        {"noclip", G_NoClipCommand},
    };
    // Names already registered are passed over, so a second call does no harm.
    for (const auto &c : commands)
        if (!CMD_IsCommand(c.name))
            CMD_Register(c.name, c.handler);
}

bool G_CheatKeyMatches(cheatseq_t *cheat, uint8_t key)
{
    if (!cheat->pos)
        cheat->pos = cheat->sequence;
    // A 0 is an open parameter slot and takes whatever key comes, unscrambled. Elsewhere a wrong
    // key sends the cursor back to the start.
    if (*cheat->pos == 0)
        *cheat->pos++ = key;
    else if (*cheat->pos == cheat_key_table[key])
        cheat->pos++;
    else
        cheat->pos = cheat->sequence;
    // The marker is stepped over together with the key before it, so the next key lands in the
    // first slot.
    if (*cheat->pos == SEQ_PARAM) {
        cheat->pos++;
    } else if (*cheat->pos == SEQ_END) {
        cheat->pos = cheat->sequence;
        return true;
    }
    return false;
}

void G_CheatGetParam(cheatseq_t *cheat, char *buffer, size_t size)
{
    if (size == 0)
        return;
    uint8_t *p = cheat->sequence;
    while (*p != SEQ_PARAM && *p != SEQ_END)
        p++;
    size_t n = 0;
    if (*p == SEQ_PARAM) {
        p++;
        while (*p != SEQ_END && n + 1 < size) {
            // Writing 0 back reopens the slot; a character left there would be compared as a
            // scrambled key next time.
            const uint8_t c = *p;
            *p++ = 0;
            if (c == 0)
                break;
            buffer[n++] = char(c);
        }
    }
    buffer[n] = 0;
}

bool G_CheatResponder(const event_t *event)
{
    if (event->kind != EV_KEYDOWN)
        return false;
    const uint8_t key = uint8_t(event->data1 & 0xFF);
    // Matching moves the cursors, so order counts: once a sequence completes, those tested after
    // it do not see that key.
    if (G_CheatKeyMatches(&cheat_automap, key)) {
        automap_cheat = (automap_cheat + 1) % 3;
    } else if (G_CheatKeyMatches(&cheat_god, key)) {
        G_MarkGameAltered();
        // The flip returns the new state, so its negation is the state before.
        const bool was_on = !FlipCheatBit(GOD_BIT);
        CON_Output("%s\n", was_on ? "...smells REALLY bad!\n" : "Smells bad!\n");
    } else if (G_CheatKeyMatches(&cheat_music, key)) {
        ChangeMusicTrack();
    } else if (G_CheatKeyMatches(&cheat_devmode, key)) {
        G_DevModeCommand();
    } else if (G_CheatKeyMatches(&cheat_emeralds, key)) {
        G_ResetEmeraldsCommand();
    }
    return false;
}
