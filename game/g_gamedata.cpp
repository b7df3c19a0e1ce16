/*
 * Converts the progress tables to and from a fixed-length byte image, and moves that image between
 * memory and a file in the user folder. Reading clears the progress, unpacks the file and sets
 * gamedata_loaded; writing does nothing until that flag is set, so the read has to come first.
 * Packing and unpacking share the offsets and word forms below, so a change on one side needs its
 * match on the other.
 */
#include "game/g_gamedata.h"

#include "core/con_console.h"
#include "core/m_misc.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_game.h"
#include "play/p_tick.h"
#include "play/zef_script.h"

#include <cstdio>
#include <cstring>

// Where each field lies in the file.
constexpr size_t GD_BONUS = 0, GD_PLAYTIME = 4, GD_PROGRESS = 8, GD_VISITED = 12;
constexpr size_t GD_EMBLEMS = 1047, GD_ZERO = 1559, GD_MODIFIED = 1560, GD_COMPLETIONS = 1561;
constexpr size_t GD_TIMES = 1565;
constexpr int GD_MAPS = 1035;
// The build stops here if a table changes its size and the offsets do not follow.
static_assert(GD_TIMES + 4 * GD_MAPS == GAMEDATA_SIZE);
static_assert(GD_EMBLEMS + MAXEMBLEMS == GD_ZERO);

// The stored form of the three transformed words: value * scale + offset.
struct wordform_t {
    uint32_t scale, offset;
};
constexpr wordform_t BONUS_FORM = {3, 0x2C51}, PROGRESS_FORM = {5, 0x61A7},
                     COMPLETION_FORM = {7, 0x1F03};
// Added to each emblem flag besides a quarter of its index.
constexpr int EMBLEM_OFFSET = 0x29;

// Low byte first whatever the machine's own byte order, so the file reads the same everywhere.
static void Put32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

static uint32_t Get32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

static uint32_t Store(wordform_t f, uint32_t v)
{
    return v * f.scale + f.offset;
}

// The subtraction wraps and is then read as signed, so a word well below the offset comes out
// negative and the caller can refuse it. A bonus word of 11351 gives (11351 - 11345) / 3 = 2. A
// value survives the round trip only while value * scale stays below 2^31.
static int64_t Unstore(wordform_t f, uint32_t w)
{
    return int64_t(int32_t(w - f.offset)) / f.scale;
}

void G_GameDataPath(char *out, size_t size)
{
    std::snprintf(out, size, "%s/%s", user_folder, gamedata_name);
}

void G_PackGameData(uint8_t *out)
{
    std::memset(out, 0, GAMEDATA_SIZE);
    Put32(out + GD_BONUS, Store(BONUS_FORM, bonus_found));
    Put32(out + GD_PLAYTIME, total_play_time);
    Put32(out + GD_PROGRESS, Store(PROGRESS_FORM, progress_flags));
    for (int i = 0; i < GD_MAPS; i++)
        out[GD_VISITED + i] = map_visited[i] ? 1 : 0;
    for (int i = 0; i < MAXEMBLEMS; i++)
        out[GD_EMBLEMS + i] = uint8_t((emblem_table[i].collected ? 1 : 0) + i / 4 + EMBLEM_OFFSET);
    out[GD_ZERO] = 0;
    out[GD_MODIFIED] = modifiedgame ? 1 : 0;
    Put32(out + GD_COMPLETIONS, Store(COMPLETION_FORM, uint32_t(completion_count)));
    for (int i = 0; i < GD_MAPS; i++)
        Put32(out + GD_TIMES + 4 * i, map_best_times[i]);
}

bool G_UnpackGameData(const uint8_t *data, size_t size)
{
    // All tests come before the first store, so a refusal halfway cannot leave mixed tables.
    if (!data || size != GAMEDATA_SIZE)
        return false;
    int64_t progress = Unstore(PROGRESS_FORM, Get32(data + GD_PROGRESS));
    int64_t completions = Unstore(COMPLETION_FORM, Get32(data + GD_COMPLETIONS));
    uint8_t modified = data[GD_MODIFIED];
    // A file marked by a modified game is taken only while mod_keeps_data is set. The progress
    // flags must fit in 11 bits.
    if ((modified && !mod_keeps_data) || modified > 1 || completions < 0 || progress < 0 ||
        progress >= 2048)
        return false;
    for (int i = 0; i < MAXEMBLEMS; i++) {
        // Undoes the packing: byte 44 at index 10 gives 44 - 2 - 41 = 1, collected.
        int flag = data[GD_EMBLEMS + i] - i / 4 - EMBLEM_OFFSET;
        if (flag != 0 && flag != 1)
            return false;
    }
    for (int i = 0; i < GD_MAPS; i++)
        if (data[GD_VISITED + i] > 1)
            return false;

    bonus_found = uint32_t(Unstore(BONUS_FORM, Get32(data + GD_BONUS)));
    total_play_time = Get32(data + GD_PLAYTIME);
    progress_flags = uint32_t(progress);
    for (int i = 0; i < GD_MAPS; i++)
        map_visited[i] = data[GD_VISITED + i];
    for (int i = 0; i < MAXEMBLEMS; i++)
        emblem_table[i].collected = data[GD_EMBLEMS + i] - i / 4 - EMBLEM_OFFSET;
    completion_count = int32_t(completions);
    for (int i = 0; i < GD_MAPS; i++)
        map_best_times[i] = Get32(data + GD_TIMES + 4 * i);
    return true;
}

void G_ReadGameDataFile()
{
    for (emblem_t &e : emblem_table)
        e.collected = 0;
    std::memset(map_best_times, 0, sizeof map_best_times);
    bonus_found = 0;
    completion_count = 0;
    total_play_time = 0;
    progress_flags = 0;

    char path[512];
    G_GameDataPath(path, sizeof path);
    uint8_t *data = nullptr;
    int length = M_ReadWholeFile(path, &data);
    // A negative length keeps the cleared tables and still counts as loaded, so a later write can
    // create the file.
    if (length < 0) {
        gamedata_loaded = true;
        return;
    }
    bool ok = data && G_UnpackGameData(data, size_t(length));
    if (data)
        Z_ReleaseBlock(data);
    if (!ok) {
        // The file stays where it is: the player decides what to do with it.
        bool here = std::strcmp(user_folder, ".") == 0;
        I_FatalError("Corrupt game data file.\nDelete %s(maybe in %s)\nand try again.",
                     gamedata_name, here ? "the VELK folder" : user_folder);
    }
    gamedata_loaded = true;
}

void G_WriteGameDataFile()
{
    // Before a finished read the tables may be blank, and writing them would replace the saved
    // progress.
    if (!gamedata_loaded)
        return;
    if (modifiedgame && !mod_keeps_data)
        return;
    static uint8_t buffer[GAMEDATA_BUFFER];
    G_PackGameData(buffer);
    char path[512];
    G_GameDataPath(path, sizeof path);
    if (!M_WriteWholeFile(path, buffer, GAMEDATA_SIZE))
        CON_Output("Error while writing game data to %s\n", path);
}
