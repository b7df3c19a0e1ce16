/*
 * Turns a map's lumps into the level globals and starts play on the result. P_BuildLevel drives a
 * load: it resets players and mode flags, frees the last level, then has P_LoadMapFromArchive pass
 * the lumps to P_LoadMapLumps. The lump readers there run in a fixed order, because later ones
 * check their indices against counts set by earlier ones and follow pointers those ones filled.
 * Level arrays come from P_LevelArray and are released together by tag, after which
 * P_ClearLevelGlobals drops the pointers. Raw copies of the things and sides outlive the load, so
 * P_RespawnMapThings can place objects again without reading the archive.
 */
#include "play/p_setup.h"
#include "core/m_flags.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_bbox.h"
#include "core/m_bytes.h"
#include "core/m_misc.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/g_game.h"  // G_MapLumpName: the marker-lump name of a map number
#include "game/g_spawn.h" // G_RespawnPlayer, G_SpawnAtTeamStart: the level start places the players
#include "platform/i_system.h"
#include "play/b_bot.h"
#include "play/p_ability.h"
#include "play/p_addons.h"
#include "play/p_finish.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_inter.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_data.h"
#include "render/r_main.h"
#include "render/r_sky.h"
#include "render/r_things.h"
#include "sound/i_cdmus.h"
#include "sound/s_sound.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

vertex_t *map_vertexes;
int32_t num_vertexes;
sector_t *map_sectors;
int32_t num_sectors;
sidedef_t *map_sidedefs;
int32_t num_sidedefs;
linedef_t *map_linedefs;
int32_t num_linedefs;
subsector_t *map_subsectors;
int32_t num_subsectors;
node_t *map_nodes;
int32_t num_nodes;
seg_t *map_segs;
int32_t num_segs;
mapthing_t *map_things;
int32_t num_things;

// Sectors name their flats by index into this table, not by lump number; sky_flat is the index of
// F_SKY1 in it.
levelflat_t *level_flats;
int32_t num_level_flats;
int32_t sky_flat;

// One block of words: origin x and y, width and height, one list offset per cell, then the lists.
// blockmap_offsets points into that same block at word 4, so it has no memory of its own.
int32_t *map_blockmap;
int32_t blockmap_words;
int32_t *blockmap_offsets;
mobj_t **blocklinks;
int32_t bmapwidth, bmapheight;
fixed_t bmaporgx, bmaporgy;

// One bit per ordered pair of sectors, so num_sectors squared bits.
uint8_t *map_reject;

// The upper 16 bits select the archive and the lower ones the lump in it; P_LoadMapFromArchive
// relies on that split.
int32_t maplumpnum = -1;
char maplumpname[9];
const uint8_t *bklump;
size_t bklump_size;

// Emptied before each pass over the map's things. P_BuildLevel then counts numplayerstarts up to
// the first null slot, so a start behind a gap is not counted.
mapthing_t *player_starts[MAXSTARTS];
int32_t numplayerstarts;
int32_t num_redteam_starts, num_blueteam_starts, num_deathmatch_starts;

// 1 while P_BuildLevel works, back to 0 just before the deferred actions run.
int32_t level_loading;
uint16_t level_type;
int32_t mapmusic;
int32_t current_weather;
int32_t levelskynum;
// Worked out again from level_type at each load; xmas_mode is also on whenever seasonal_flag is.
int32_t kovar_mode, flat_level_mode, xmas_mode, plorns_mode, kart_mode;
bool seasonal_flag;
bool level_precache = true;
// Optional hooks, skipped when null. The polygon builder gets the index of the root node and is
// called only when a hardware renderer is in use.
void (*level_load_screen)();
void (*level_polygon_builder)(int root);

// Each sector's lines pointer is the start of its own run inside this array, laid out by
// P_GroupLines.
static linedef_t **line_buffer; // the shared line-pointer array of the sectors
static bool no_colormaps;       // "-nocolormaps": sidedef colormap codes are plain names

// The detail goes to stderr, while the fatal error shows a general message. It never returns, so
// callers use an index right after its check without an else branch.
[[noreturn]] void P_MapCorruptError(const char *detail)
{
    std::fprintf(stderr, "Map %hd is corrupt: %s\n", current_map, detail);
    I_FatalError(
        "Invalid or corrupt map.\nLook in log file or text console for technical details.");
}

// Level memory: zeroed, tag 50, freed wholesale at the next load.
template <typename T> static T *P_LevelArray(size_t count)
{
    // An empty array still asks for one byte, so a map without things gets a real block.
    size_t size = count ? count * sizeof(T) : 1;
    void *block = Z_AllocBlock(size, ZT_LEVEL, nullptr, 3);
    // The readers count on this zeroing: linecount is counted up from 0, and a sidedef whose line
    // has no special keeps special 0.
    std::memset(block, 0, size);
    return static_cast<T *>(block);
}

// Every level global back to "no level", so a reader after a failed or
// interrupted load never meets pointers into freed memory.
static void P_ClearLevelGlobals()
{
    map_vertexes = nullptr;
    map_sectors = nullptr;
    map_sidedefs = nullptr;
    map_linedefs = nullptr;
    map_subsectors = nullptr;
    map_nodes = nullptr;
    map_segs = nullptr;
    map_things = nullptr;
    // With num_sectors at 0, the next P_BuildLevel does not walk freed sectors for their
    // attached_targets, even if this load is interrupted.
    num_vertexes = num_sectors = num_sidedefs = num_linedefs = 0;
    num_subsectors = num_nodes = num_segs = num_things = 0;
    level_flats = nullptr;
    num_level_flats = 0;
    sky_flat = 0;
    map_blockmap = nullptr;
    blockmap_offsets = nullptr;
    blocklinks = nullptr;
    blockmap_words = 0;
    bmapwidth = bmapheight = 0;
    bmaporgx = bmaporgy = 0;
    map_reject = nullptr;
    bklump = nullptr;
    bklump_size = 0;
    line_buffer = nullptr;
    for (mapthing_t *&start : player_starts)
        start = nullptr;
    numplayerstarts = 0;
    num_redteam_starts = num_blueteam_starts = num_deathmatch_starts = 0;
    mare_count = 0; // counted again as the new level's star posts spawn
}

// An 8-character lump field as a terminated string.
static void P_CopyName(char out[9], const uint8_t *field)
{
    // A name of eight letters fills the field without a terminator, which the ninth byte then
    // supplies.
    std::memcpy(out, field, 8);
    out[8] = 0;
}

// Returns the index of a flat in the table and adds the name when it is new. The table needs room
// for one entry more than num_level_flats, which is also the number of entries searched.
int32_t P_AddLevelFlat(const char *name, levelflat_t *table)
{
    // Keys are upper case and padded with zeros, so a whole 8-byte compare works: "grass" and
    // "GRASS" share one entry, and bytes behind a name's terminator are ignored.
    char key[8] = {};
    for (int i = 0; i < 8 && name[i]; i++)
        key[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
    for (int32_t i = 0; i < num_level_flats; i++)
        if (std::memcmp(table[i].name, key, 8) == 0)
            return i;
    // Indices therefore run from 0 to 254, which stays inside the 256-entry scratch table of
    // P_ReadSectorLump.
    if (num_level_flats >= 255)
        I_FatalError("Too many flats in level\n");
    levelflat_t *flat = &table[num_level_flats];
    std::memcpy(flat->name, key, 8);
    char text[9];
    std::memcpy(text, key, 8);
    text[8] = 0;
    flat->lumpnum = R_GetFlatNumForName(text);
    if (devmode)
        CON_Output("flat #%03d: %s\n", num_level_flats, text);
    // The old count is the new entry's index.
    return num_level_flats++;
}

// Returns the bytes loaded in devmode and 0 otherwise, though the flats are loaded in both cases.
int P_PrecacheLevelFlats()
{
    int total = 0;
    for (int32_t i = 0; i < num_level_flats; i++) {
        if (level_flats[i].lumpnum < 0)
            continue;
        R_LoadFlatLump(level_flats[i].lumpnum);
        total += int(W_LumpSize(level_flats[i].lumpnum));
    }
    return devmode ? total : 0;
}

// The result is a float still scaled by 65536: ends 3 and 4 units apart on the two axes give 5 *
// 65536 = 327680.
float P_SegLengthFloat(const seg_t *seg)
{
    // In double precision: ends far apart differ by more than the fixed range.
    double dx = (double(seg->v2->x) - double(seg->v1->x)) / 65536.0;
    double dy = (double(seg->v2->y) - double(seg->v1->y)) / 65536.0;
    return float(std::sqrt(dx * dx + dy * dy) * 65536.0);
}

static void P_ReadVertexLump(std::span<const uint8_t> data)
{
    // A record is two 16-bit coordinates. The division drops a partial record at the end, so 9
    // bytes give 2 vertices; the other readers treat their lumps the same way.
    num_vertexes = int32_t(data.size() / 4);
    if (num_vertexes == 0)
        I_FatalError("Level has no vertices");
    map_vertexes = P_LevelArray<vertex_t>(size_t(num_vertexes));
    for (int32_t i = 0; i < num_vertexes; i++) {
        const uint8_t *p = data.data() + size_t(i) * 4;
        // Shifting the unsigned bits keeps the sign without shifting a negative number: -64
        // becomes 0xFFC00000, which is -64.0 in 16.16.
        map_vertexes[i].x = fixed_t(uint32_t(int32_t(READ_LES16(p))) << 16);
        map_vertexes[i].y = fixed_t(uint32_t(int32_t(READ_LES16(p + 2))) << 16);
    }
}

// Sector specials 424..428 lock a level behind a bit of the game data's
// progress flags.
static void P_CheckSectorUnlock(int special)
{
    uint32_t bit;
    switch (special) {
    case 424:
        // A mod that keeps the game data passes this one check; the other four still apply to it.
        if (mod_keeps_data)
            return;
        bit = 0x1;
        break;
    case 425:
        bit = 0x100;
        break;
    case 426:
        bit = 0x20;
        break;
    case 427:
        bit = 0x40;
        break;
    case 428:
        bit = 0x400;
        break;
    default:
        return;
    }
    if (!(progress_flags & bit))
        I_FatalError("You need to unlock this level first!\n");
}

// Reads the sectors and collects their flats on the way. The number of distinct flats is known
// only at the end, so they gather in a heap table first and are then copied into level memory at
// their exact count.
static void P_ReadSectorLump(std::span<const uint8_t> data)
{
    num_sectors = int32_t(data.size() / 26);
    if (num_sectors == 0)
        I_FatalError("Level has no sectors");
    map_sectors = P_LevelArray<sector_t>(size_t(num_sectors));
    levelflat_t *work = static_cast<levelflat_t *>(std::calloc(256, sizeof(levelflat_t)));
    if (!work)
        I_FatalError("Ran out of memory while loading sectors\n");
    // P_AddLevelFlat searches this many entries, so a count left from elsewhere would match names
    // against an empty table.
    num_level_flats = 0;
    for (int32_t i = 0; i < num_sectors; i++) {
        const uint8_t *p = data.data() + size_t(i) * 26;
        sector_t *s = &map_sectors[i];
        s->floorheight = fixed_t(uint32_t(int32_t(READ_LES16(p))) << 16);
        s->ceilingheight = fixed_t(uint32_t(int32_t(READ_LES16(p + 2))) << 16);
        char name[9];
        P_CopyName(name, p + 4);
        s->floorpic = P_AddLevelFlat(name, work);
        P_CopyName(name, p + 12);
        s->ceilingpic = P_AddLevelFlat(name, work);
        s->lightlevel = READ_LES16(p + 20);
        s->special = READ_LES16(p + 22);
        s->tag = READ_LES16(p + 24);
        // Zero is a valid index, so the zeroed memory would name sector or map 0; -1 stands for
        // none in these fields.
        s->firsttag = s->nexttag = -1;
        s->heightsec = -1;
        s->floorlight_sector = s->ceilinglight_sector = -1;
        s->bottommap = s->midmap = s->topmap = -1;
        s->moved = 1;
        s->lineout_length = -1.0;
        P_CheckSectorUnlock(s->special);
    }
    // The sky is added even when no sector shows it, so sky_flat is a real index on every map. A
    // map that already uses 255 other flats fails here.
    sky_flat = P_AddLevelFlat("F_SKY1", work);
    level_flats = P_LevelArray<levelflat_t>(size_t(num_level_flats));
    std::memcpy(level_flats, work, size_t(num_level_flats) * sizeof(levelflat_t));
    std::free(work);
    P_SetupFlatAnimations();
}

// Needs the vertices, num_sidedefs and the zeroed sidedef array in place. Besides the lines it
// fills the special of front sidedefs, which P_ReadSideLump reads later.
static void P_ReadLineLump(std::span<const uint8_t> data)
{
    num_linedefs = int32_t(data.size() / 14);
    if (num_linedefs == 0)
        I_FatalError("Level has no linedefs");
    map_linedefs = P_LevelArray<linedef_t>(size_t(num_linedefs));
    for (int32_t i = 0; i < num_linedefs; i++) {
        const uint8_t *p = data.data() + size_t(i) * 14;
        linedef_t *ld = &map_linedefs[i];
        // Vertex numbers are unsigned, so they reach 65535 and only the upper bound needs a check.
        int v1 = READ_LE16(p), v2 = READ_LE16(p + 2);
        if (v1 >= num_vertexes || v2 >= num_vertexes)
            P_MapCorruptError(M_FormatTemp("P_ReadLineLump: line %d refers to vertex %d of %d", i,
                                           v1 >= num_vertexes ? v1 : v2, num_vertexes));
        ld->flags = READ_LE16(p + 4);
        ld->special = READ_LES16(p + 6);
        ld->tag = READ_LES16(p + 8);
        ld->v1 = &map_vertexes[v1];
        ld->v2 = &map_vertexes[v2];
        // Vertices at opposite ends of the map lie more than the fixed range
        // apart: the difference wraps as in the side tests.
        ld->dx = fixed_t(uint32_t(ld->v2->x) - uint32_t(ld->v1->x));
        // As an example of the wrap, -20000 to 20000 is 40000 units, which is stored as -25536.
        ld->dy = fixed_t(uint32_t(ld->v2->y) - uint32_t(ld->v1->y));
        // The vertical test comes first, so a line of zero length counts as vertical.
        if (ld->dx == 0)
            ld->slopetype = ST_VERTICAL;
        else if (ld->dy == 0)
            ld->slopetype = ST_HORIZONTAL;
        else
            // Only the sign of dy / dx counts: the quotient of a nearly
            // vertical line would not fit 16.16.
            ld->slopetype = (ld->dx > 0) == (ld->dy > 0) ? ST_POSITIVE : ST_NEGATIVE;
        if (ld->v1->x < ld->v2->x) {
            ld->bbox[BOXLEFT] = ld->v1->x;
            ld->bbox[BOXRIGHT] = ld->v2->x;
        } else {
            ld->bbox[BOXLEFT] = ld->v2->x;
            ld->bbox[BOXRIGHT] = ld->v1->x;
        }
        if (ld->v1->y < ld->v2->y) {
            ld->bbox[BOXBOTTOM] = ld->v1->y;
            ld->bbox[BOXTOP] = ld->v2->y;
        } else {
            ld->bbox[BOXBOTTOM] = ld->v2->y;
            ld->bbox[BOXTOP] = ld->v1->y;
        }
        // Read as signed so that 0xFFFF becomes -1, the mark of a missing side.
        ld->sidenum[0] = READ_LES16(p + 10);
        ld->sidenum[1] = READ_LES16(p + 12);
        // Every line needs a front side, and side numbers index the sidedefs.
        if (ld->sidenum[0] == -1)
            P_MapCorruptError(M_FormatTemp("P_ReadLineLump: line %d has no front side", i));
        for (int side = 0; side < 2; side++) {
            int n = ld->sidenum[side];
            if (n == -1 && side == 1)
                continue;
            // Only the back side may be -1; every other negative number is refused along with
            // those past the end.
            if (n < 0 || n >= num_sidedefs)
                P_MapCorruptError(M_FormatTemp("P_ReadLineLump: line %d refers to sidedef %d of %d",
                                               i, n, num_sidedefs));
        }
        ld->firsttag = ld->nexttag = -1;
        // The special is left on the front side because P_ReadSideLump needs it to know whether
        // the names are textures, colormaps or numbers. When lines share a front side, the last
        // one with a special wins.
        if (ld->special != 0)
            map_sidedefs[ld->sidenum[0]].special = ld->special;
    }
}

// Reads a loaded BLOCKMAP lump into words: 0 and 1 signed, 2 and 3 unsigned,
// the rest unsigned with 0xFFFF as -1.
static std::vector<int32_t> P_BlockmapWords(std::span<const uint8_t> data)
{
    std::vector<int32_t> words(data.size() / 2);
    for (size_t i = 0; i < words.size(); i++) {
        uint16_t w = READ_LE16(data.data() + i * 2);
        // The origin may be negative, so it keeps its sign. Offsets and line numbers above 32767
        // must stay positive: 0x9C40 reads as 40000, while 0xFFFF in the table or a list reads as
        // -1.
        if (i < 2)
            words[i] = int16_t(w);
        else if (i < 4 || w != 0xFFFF)
            words[i] = w;
        else
            words[i] = -1;
    }
    return words;
}

// A loaded blockmap is used only when its table and every list lie inside the
// lump, each list ends, and every line number names a line.
static bool P_BlockmapIsValid(const std::vector<int32_t> &words)
{
    int64_t count = int64_t(words.size());
    if (count < 4)
        return false;
    // Both sizes go up to 65535, and their product would not fit 32 bits.
    int64_t width = words[2], height = words[3];
    int64_t cells = width * height;
    // Four header words and one offset per cell must fit: a 3 by 2 map needs at least 10 words.
    if (cells == 0 || 4 + cells > count)
        return false;
    // 1 marks a word from which the list is known to end properly.
    std::vector<uint8_t> good(size_t(count), 0);
    // Words of the current list, held back until its end is found.
    std::vector<int64_t> walked;
    for (int64_t c = 0; c < cells; c++) {
        int64_t pos = words[size_t(4 + c)];
        if (pos == -1)
            continue; // skipped by the iterators, with their warning
        // A list may not start inside the header or the offset table.
        if (pos < 4 + cells || pos >= count)
            return false;
        walked.clear();
        for (;;) {
            if (pos >= count)
                return false;
            // Lists may share a tail or be the same list. Stopping at a word already proven keeps
            // the work proportional to the lump's size, even when every cell points at one long
            // list.
            if (good[size_t(pos)])
                break;
            int32_t w = words[size_t(pos)];
            walked.push_back(pos);
            // The end mark is tested before the line number. P_BlockmapWords yields no other
            // negative value here, so only the upper bound is left to check.
            if (w == -1)
                break;
            if (w >= num_linedefs)
                return false;
            pos++;
        }
        // Marked only now, after the end was reached; a list that runs off the lump has already
        // returned false.
        for (int64_t p : walked)
            good[size_t(p)] = 1;
    }
    return true;
}

// Builds the blockmap from the lines: each line walked cell by cell from its
// start to its end cell.
static std::vector<int32_t> P_BuildBlockmap()
{
    // Whole map units are enough here. The first vertex exists, because P_ReadVertexLump refuses a
    // map without any.
    int32_t minx = map_vertexes[0].x >> FRACBITS, maxx = minx;
    int32_t miny = map_vertexes[0].y >> FRACBITS, maxy = miny;
    for (int32_t i = 1; i < num_vertexes; i++) {
        int32_t x = map_vertexes[i].x >> FRACBITS, y = map_vertexes[i].y >> FRACBITS;
        if (x < minx)
            minx = x;
        if (x > maxx)
            maxx = x;
        if (y < miny)
            miny = y;
        if (y > maxy)
            maxy = y;
    }
    // The shift divides by 128 and the 1 adds the cell of the far edge: an extent of 300 units
    // gives 2 + 1 = 3 cells.
    int32_t width = ((maxx - minx) >> 7) + 1;
    int32_t height = ((maxy - miny) >> 7) + 1;
    int64_t cells = int64_t(width) * height;
    std::vector<std::vector<int32_t>> lists;
    lists.resize(size_t(cells));

    for (int32_t i = 0; i < num_linedefs; i++) {
        const linedef_t *ld = &map_linedefs[i];
        // Taken relative to the lowest corner, so line ends are never negative and their cell is a
        // plain shift.
        int32_t x0 = (ld->v1->x >> FRACBITS) - minx, y0 = (ld->v1->y >> FRACBITS) - miny;
        int32_t x1 = (ld->v2->x >> FRACBITS) - minx, y1 = (ld->v2->y >> FRACBITS) - miny;
        int64_t dx = x1 - x0, dy = y1 - y0;
        int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        int32_t bx = x0 >> 7, by = y0 >> 7, ex = x1 >> 7, ey = y1 >> 7;
        // Units left inside the start cell in the direction of travel: from x 100, 27 going right
        // and 100 going left.
        int64_t distx = sx > 0 ? 127 - (x0 & 127) : (x0 & 127);
        int64_t disty = sy > 0 ? 127 - (y0 & 127) : (y0 & 127);
        int64_t err;
        // The sign of err picks the axis to step on, negative for x. On a vertical or horizontal
        // line the other axis has length 0, so err keeps its sign and the walk stays straight.
        if (dx == 0)
            err = 1;
        else if (dy == 0)
            err = -1;
        else
            err = ady * distx - adx * disty;
        // An exact walk reaches the end cell in this many steps.
        int64_t steps = int64_t(ex > bx ? ex - bx : bx - ex) + (ey > by ? ey - by : by - ey);
        // One pass more than the number of steps, as the start cell is listed too. The bound also
        // ends a walk that misses its end cell.
        for (int64_t n = 0; n <= steps; n++) {
            int64_t cell = int64_t(by) * width + bx;
            if (cell < 0 || cell >= cells)
                break;
            lists[size_t(cell)].push_back(i);
            if (bx == ex && by == ey)
                break;
            // A negative err means the x border comes first. From (0,0) to (300,100), err starts
            // at 100 * 127 - 300 * 127 = -25400; two x steps add 12800 each, giving -12600 and
            // then 200, and the walk ends in cell 2 of the first row.
            if (err < 0) {
                bx += sx;
                err += ady * 128;
            } else {
                by += sy;
                err -= adx * 128;
            }
        }
    }

    std::vector<int32_t> words;
    words.reserve(size_t(4 + cells + 2));
    words.push_back(minx);
    words.push_back(miny);
    words.push_back(width);
    words.push_back(height);
    words.resize(size_t(4 + cells));
    // All empty cells share this one list, which holds just the leading 0 and the end mark. It
    // sits directly behind the offset table.
    int32_t empty = int32_t(words.size());
    words.push_back(0);
    words.push_back(-1);
    for (int64_t c = 0; c < cells; c++) {
        const std::vector<int32_t> &list = lists[size_t(c)];
        if (list.empty()) {
            words[size_t(4 + c)] = empty;
            continue;
        }
        // Offsets count from word 0 of the whole array, not from the end of the table.
        words[size_t(4 + c)] = int32_t(words.size());
        // Every list opens with a 0 word ahead of its line numbers.
        words.push_back(0);
        // Written from the back, so a cell lists its highest line number first.
        for (size_t k = list.size(); k-- > 0;)
            words.push_back(list[k]);
        words.push_back(-1);
    }
    return words;
}

// Takes a checked or freshly built word array and sets every blockmap global from it, so none of
// them can disagree about the grid's size.
static void P_SetBlockmap(const std::vector<int32_t> &words)
{
    blockmap_words = int32_t(words.size());
    map_blockmap = P_LevelArray<int32_t>(words.size());
    std::memcpy(map_blockmap, words.data(), words.size() * sizeof(int32_t));
    blockmap_offsets = map_blockmap + 4;
    // The header gives the origin in whole units, the global holds it in 16.16.
    bmaporgx = fixed_t(uint32_t(words[0]) << 16);
    bmaporgy = fixed_t(uint32_t(words[1]) << 16);
    bmapwidth = words[2];
    bmapheight = words[3];
    // One chain head per cell; zeroed memory means each cell starts with no objects.
    blocklinks = P_LevelArray<mobj_t *>(size_t(int64_t(bmapwidth) * bmapheight));
}

// The numeric code of a sidedef name "#nnn": up to three digits, plus 1.
static int32_t P_NumberCode(const char *name)
{
    // The added 1 keeps 0 free for "no number": "#042" gives 43, and a lone "#" gives 1. The
    // caller has already checked for the "#", which is skipped unread.
    int32_t value = 0;
    for (int i = 1; i <= 3 && std::isdigit(static_cast<unsigned char>(name[i])); i++)
        value = value * 10 + (name[i] - '0');
    return value + 1;
}

static bool P_InSet(int value, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

// The special of the side's line decides what its three names mean, so this must follow
// P_ReadLineLump. Sides without a special, such as back sides no line uses as its front, take the
// plain texture branch at the end.
static void P_ReadSideLump(std::span<const uint8_t> data)
{
    // Running without a renderer counts as software, so colormap names are still resolved there.
    bool software = render_system == RENDER_SOFTWARE || render_system == RENDER_NONE;
    for (int32_t i = 0; i < num_sidedefs; i++) {
        const uint8_t *p = data.data() + size_t(i) * 30;
        sidedef_t *sd = &map_sidedefs[i];
        sd->textureoffset = fixed_t(uint32_t(int32_t(READ_LES16(p))) << 16);
        sd->rowoffset = fixed_t(uint32_t(int32_t(READ_LES16(p + 2))) << 16);
        int sec = READ_LES16(p + 28);
        if (sec < 0 || sec >= num_sectors)
            P_MapCorruptError(M_FormatTemp("P_ReadSideLump: sidedef %d refers to sector %d of %d",
                                           i, sec, num_sectors));
        sd->sector = &map_sectors[sec];
        char upper[9], lower[9], middle[9];
        P_CopyName(upper, p + 4);
        P_CopyName(lower, p + 12);
        P_CopyName(middle, p + 20);
        // With "-nocolormaps" the two colormap groups fail their tests and fall through to the
        // plain texture branch.
        int s = sd->special;
        if (P_InSet(s, {44,  45,  52,  74,  77,  81,  82,  83,  84,  86,
                        300, 301, 308, 330, 333, 337, 338, 339, 340, 342})) {
            // For these specials the texture slots carry a number instead: "#120" puts 121 in both
            // top and bottom, and an upper name without "#" puts 0. The middle name stays a
            // texture.
            int32_t code = upper[0] == '#' ? P_NumberCode(upper) : 0;
            sd->toptexture = sd->bottomtexture = code;
            sd->midtexture = R_TextureNumForName(middle);
        } else if (P_InSet(s, {14, 242, 270}) && !no_colormaps) {
            // The three arrays run in step: the upper name feeds topmap, the middle one midmap and
            // the lower one bottommap.
            int32_t *slots[3] = {&sd->toptexture, &sd->midtexture, &sd->bottomtexture};
            int32_t *maps[3] = {&sd->sector->topmap, &sd->sector->midmap, &sd->sector->bottommap};
            const char *names[3] = {upper, middle, lower};
            for (int k = 0; k < 3; k++) {
                // A name that is no texture is a colormap lump, so no
                // fallback texture may stand in for it.
                int32_t tex = R_CheckTextureNumForName(names[k]);
                // Only the software path looks up the colormap; with another renderer the unknown
                // name just leaves the slot at 0.
                if (tex == -1 && software) {
                    *maps[k] = R_ColormapNumForName(names[k]);
                    tex = 0;
                }
                *slots[k] = tex == -1 ? 0 : tex;
            }
        } else if (P_InSet(s, {16, 272}) && !no_colormaps) {
            // In software a "#" in either the upper or the lower name marks a colour code;
            // otherwise only the upper name counts.
            bool coded = software ? (upper[0] == '#' || lower[0] == '#') : upper[0] == '#';
            if (coded) {
                // The three names together describe one colormap for the side's sector. Top and
                // bottom are cleared because their names were not textures.
                sd->sector->midmap = R_CreateColormap(upper, middle, lower);
                sd->toptexture = sd->bottomtexture = 0;
            } else {
                int32_t t = R_LookupTextureNum(upper), b = R_LookupTextureNum(lower);
                sd->toptexture = t == -1 ? 0 : t;
                sd->bottomtexture = b == -1 ? 0 : b;
            }
            // Looked up in both cases, since the middle name may be a texture even when the names
            // form a colour code.
            int32_t m = R_LookupTextureNum(middle);
            sd->midtexture = m == -1 ? 0 : m;
        } else if (s == 289) {
            // Here an unknown name becomes texture 1, not 0 as in the colormap branches.
            int32_t t = R_LookupTextureNum(upper), b = R_LookupTextureNum(lower),
                    m = R_LookupTextureNum(middle);
            sd->toptexture = t == -1 ? 1 : t;
            sd->bottomtexture = b == -1 ? 1 : b;
            sd->midtexture = m == -1 ? 1 : m;
        } else {
            sd->toptexture = R_TextureNumForName(upper);
            sd->bottomtexture = R_TextureNumForName(lower);
            sd->midtexture = R_TextureNumForName(middle);
        }
    }
}

// Stores the seg ranges unchecked, because the segs are not loaded yet; P_GroupLines checks them.
static void P_ReadSubsectorLump(std::span<const uint8_t> data)
{
    num_subsectors = int32_t(data.size() / 4);
    if (num_subsectors == 0)
        I_FatalError("Level has no subsectors (did you forget to run it through a nodesbuilder?)");
    map_subsectors = P_LevelArray<subsector_t>(size_t(num_subsectors));
    for (int32_t i = 0; i < num_subsectors; i++) {
        const uint8_t *p = data.data() + size_t(i) * 4;
        map_subsectors[i].numlines = READ_LE16(p);
        map_subsectors[i].firstline = READ_LE16(p + 2);
    }
}

static void P_ReadNodeLump(std::span<const uint8_t> data)
{
    num_nodes = int32_t(data.size() / 28);
    if (num_nodes == 0)
        I_FatalError("Level has no nodes");
    // A child names a node below 32768, and the root is the last node: a
    // longer lump would have its root taken for a subsector number.
    if (num_nodes > NF_SUBSECTOR)
        P_MapCorruptError(
            M_FormatTemp("P_ReadNodeLump: %d nodes of at most %d", num_nodes, int(NF_SUBSECTOR)));
    map_nodes = P_LevelArray<node_t>(size_t(num_nodes));
    for (int32_t i = 0; i < num_nodes; i++) {
        const uint8_t *p = data.data() + size_t(i) * 28;
        node_t *no = &map_nodes[i];
        fixed_t *coords[4] = {&no->x, &no->y, &no->dx, &no->dy};
        for (int k = 0; k < 4; k++)
            *coords[k] = fixed_t(uint32_t(int32_t(READ_LES16(p + 2 * k))) << 16);
        // Two boxes of four values follow the partition line at byte 8, one per child: value 2 of
        // the second box is at 8 + 8 + 4 = byte 20. The child numbers start at byte 24.
        for (int b = 0; b < 2; b++)
            for (int k = 0; k < 4; k++)
                no->bbox[b][k] =
                    fixed_t(uint32_t(int32_t(READ_LES16(p + 8 + 8 * b + 2 * k))) << 16);
        for (int c = 0; c < 2; c++) {
            // The high bit tells the two kinds apart: 0x8005 is subsector 5, while plain 5 is node
            // 5 and is accepted only in node 6 or later.
            uint16_t child = READ_LE16(p + 24 + 2 * c);
            // A child is a lower node or a subsector, so every descent from
            // the root ends.
            bool ok = (child & NF_SUBSECTOR) ? (child & ~NF_SUBSECTOR) < num_subsectors : child < i;
            if (!ok)
                P_MapCorruptError(
                    M_FormatTemp("P_ReadNodeLump: node %d has child %u (%d nodes, %d subsectors)",
                                 i, unsigned(child), num_nodes, num_subsectors));
            no->children[c] = child;
        }
    }
}

// Needs vertices, lines and filled sides. Front and back are seen from the seg: on side 1 its
// front sector is the line's back sector.
static void P_ReadSegLump(std::span<const uint8_t> data)
{
    num_segs = int32_t(data.size() / 12);
    if (num_segs == 0)
        I_FatalError("Level has no segs");
    map_segs = P_LevelArray<seg_t>(size_t(num_segs));
    bool opengl = render_system != RENDER_SOFTWARE && render_system != RENDER_NONE;
    for (int32_t i = 0; i < num_segs; i++) {
        const uint8_t *p = data.data() + size_t(i) * 12;
        seg_t *seg = &map_segs[i];
        int v1 = READ_LE16(p), v2 = READ_LE16(p + 2);
        int line = READ_LE16(p + 6);
        int side = READ_LES16(p + 8);
        if (v1 >= num_vertexes || v2 >= num_vertexes)
            P_MapCorruptError(M_FormatTemp("P_ReadSegLump: seg %d refers to vertex %d of %d", i,
                                           v1 >= num_vertexes ? v1 : v2, num_vertexes));
        if (line >= num_linedefs)
            P_MapCorruptError(M_FormatTemp("P_ReadSegLump: seg %d refers to line %d of %d", i, line,
                                           num_linedefs));
        if (side != 0 && side != 1)
            P_MapCorruptError(M_FormatTemp("P_ReadSegLump: seg %d has side %d", i, side));
        seg->v1 = &map_vertexes[v1];
        seg->v2 = &map_vertexes[v2];
        // The 16-bit angle becomes the upper half of a 32-bit one, where the full range is one
        // turn: 0x4000 turns into 0x40000000, a quarter turn.
        seg->angle = angle_t(READ_LE16(p + 4)) << 16;
        seg->offset = fixed_t(uint32_t(int32_t(READ_LES16(p + 10))) << 16);
        linedef_t *ld = &map_linedefs[line];
        seg->linedef = ld;
        seg->side = side;
        // A seg on the missing back of a one-sided line gets a null sidedef. That is accepted
        // here, but P_GroupLines refuses the map if a subsector uses the seg.
        int sidenum = ld->sidenum[side];
        seg->sidedef = sidenum == -1 ? nullptr : &map_sidedefs[sidenum];
        seg->frontsector = seg->sidedef ? seg->sidedef->sector : nullptr;
        // Both the flag and a real other side are required, so a line only flagged as two-sided
        // still has no back sector.
        if ((ld->flags & ML_TWOSIDED) && ld->sidenum[side ^ 1] != -1)
            seg->backsector = map_sidedefs[ld->sidenum[side ^ 1]].sector;
        else
            seg->backsector = nullptr;
        // Only the hardware renderers get a length; otherwise it stays 0.
        if (opengl)
            seg->length = P_SegLengthFloat(seg);
    }
}

// The reject table padded with zeros to one bit per ordered sector pair, so
// that sight tests never read past it.
static void P_ReadRejectLump(std::span<const uint8_t> data)
{
    // Rounded up to whole bytes: 3 sectors make 9 bits and need 2 bytes. The product is taken in
    // 64 bits because it grows with the square of the sectors.
    int64_t bits = int64_t(num_sectors) * num_sectors;
    size_t need = size_t((bits + 7) / 8);
    map_reject = P_LevelArray<uint8_t>(need);
    // A longer lump is cut to the needed size. In the padding, a zero bit means the pair is not
    // rejected, so sight is worked out in full there.
    size_t have = data.size() < need ? data.size() : need;
    if (have)
        std::memcpy(map_reject, data.data(), have);
}

// Gives each subsector its sector, then each sector its lines and sound origin. The lines'
// frontsector and backsector must be set beforehand; the counting pass follows them without a null
// check on the front.
static void P_GroupLines()
{
    for (int32_t i = 0; i < num_subsectors; i++) {
        subsector_t *ss = &map_subsectors[i];
        int first = ss->firstline;
        if (first >= num_segs)
            P_MapCorruptError(M_FormatTemp(
                "P_GroupLines: ss->firstline invalid (subsector %d, firstline refers to %d of %d)",
                i, first, num_segs));
        // The first seg alone decides which sector the subsector belongs to.
        const seg_t *seg = &map_segs[first];
        if (!seg->sidedef)
            P_MapCorruptError(M_FormatTemp(
                "P_GroupLines: seg->sidedef is NULL (subsector %d, firstline is %d)", i, first));
        int sidenum = int(seg->sidedef - map_sidedefs);
        if (sidenum < 0 || sidenum >= num_sidedefs)
            P_MapCorruptError(M_FormatTemp("P_GroupLines: seg->sidedef refers to sidedef %d of %d "
                                           "(subsector %d, firstline is %d)",
                                           sidenum, num_sidedefs, i, first));
        if (!seg->sidedef->sector)
            P_MapCorruptError(M_FormatTemp("P_GroupLines: seg->sidedef->sector is NULL (subsector "
                                           "%d, firstline is %d, sidedef is %d)",
                                           i, first, sidenum));
        ss->sector = seg->sidedef->sector;
        // The renderers walk all of a subsector's segs: each must exist and
        // have its side.
        if (int64_t(first) + ss->numlines > num_segs)
            P_MapCorruptError(M_FormatTemp("P_GroupLines: subsector %d has segs %d to %d of %d", i,
                                           first, first + ss->numlines - 1, num_segs));
        for (int k = first; k < first + ss->numlines; k++)
            if (!map_segs[k].sidedef)
                P_MapCorruptError(
                    M_FormatTemp("P_GroupLines: seg %d of subsector %d has no sidedef", k, i));
    }

    int64_t total = 0;
    for (int32_t i = 0; i < num_linedefs; i++) {
        linedef_t *ld = &map_linedefs[i];
        ld->frontsector->linecount++;
        total++;
        // A line with the same sector on both sides is counted once, so it does not appear twice
        // in that sector's list.
        if (ld->backsector && ld->backsector != ld->frontsector) {
            ld->backsector->linecount++;
            total++;
        }
    }
    line_buffer = P_LevelArray<linedef_t *>(size_t(total));
    // Each sector's run gets its lines in line order, as a scan of all lines
    // per sector would give, in one pass over the lines.
    std::vector<int32_t> filled(size_t(num_sectors), 0);
    std::vector<fixed_t> boxes(size_t(num_sectors) * 4);
    // The runs lie end to end: sectors with 4 and 3 lines start at entries 0 and 4.
    linedef_t **next = line_buffer;
    for (int32_t s = 0; s < num_sectors; s++) {
        map_sectors[s].lines = next;
        next += map_sectors[s].linecount;
        M_BoxReset(&boxes[size_t(s) * 4]);
    }
    for (int32_t i = 0; i < num_linedefs; i++) {
        linedef_t *ld = &map_linedefs[i];
        // The same rule as in the counting pass. The two must stay in step, or a run would
        // overflow into the next sector's and end in the miscount error.
        sector_t *back = ld->backsector != ld->frontsector ? ld->backsector : nullptr;
        for (sector_t *sector : {ld->frontsector, back}) {
            if (!sector)
                continue;
            size_t s = size_t(sector - map_sectors);
            if (filled[s] >= sector->linecount)
                P_MapCorruptError("P_GroupLines: miscounted");
            sector->lines[filled[s]++] = ld;
            M_BoxExtend(&boxes[s * 4], ld->v1->x, ld->v1->y);
            M_BoxExtend(&boxes[s * 4], ld->v2->x, ld->v2->y);
        }
    }
    for (int32_t s = 0; s < num_sectors; s++) {
        sector_t *sector = &map_sectors[s];
        if (filled[size_t(s)] != sector->linecount)
            P_MapCorruptError("P_GroupLines: miscounted");
        const fixed_t *box = &boxes[size_t(s) * 4];
        // The sum is taken in 64 bits: edges at 20000 and 30000 units add up to 50000, beyond the
        // 16.16 range, before the halving brings them back.
        sector->soundorg.x = fixed_t((int64_t(box[BOXLEFT]) + box[BOXRIGHT]) / 2);
        sector->soundorg.y = fixed_t((int64_t(box[BOXTOP]) + box[BOXBOTTOM]) / 2);
    }
}

static bool P_IsFirstPassThing(int type)
{
    return type == THING_AXIS2 || type == THING_AXIS1 || type == THING_AXIS3;
}

static bool P_IsPatternThing(int type)
{
    return P_InSet(type, {37, 44, 47, 57, 76, 77, 84, 2007, 2010, 2014, 2046, 2047, 2048, 10005});
}

// Gives the floor in whole map units. It descends the nodes, so it works only after P_GroupLines
// has given the subsectors their sectors.
static int16_t P_FloorUnderThing(const mapthing_t *mt)
{
    const subsector_t *ss = R_LocateSubsector(fixed_t(uint32_t(int32_t(mt->x)) << 16),
                                              fixed_t(uint32_t(int32_t(mt->y)) << 16));
    return int16_t(ss->sector->floorheight >> FRACBITS);
}

// The loaded level's THINGS lump, kept for a restart of the level without a load.
static std::vector<uint8_t> level_thing_bytes;
// The side records as the map holds them: custom 3D floors read texture
// names that no texture lookup keeps.
static std::vector<uint8_t> level_side_bytes;

// A view of the stored copy, not a copy of its own: it holds until the next load replaces the
// bytes.
std::span<const uint8_t> P_RawSideLump()
{
    return level_side_bytes;
}

// Spawns in passes: axis things first, then all others, then the hunt objects and the patterns.
// Both the load and P_RespawnMapThings come through here, so per-level totals are reset inside. An
// empty lump is accepted.
static void P_ReadThingLump(std::span<const uint8_t> data)
{
    num_things = int32_t(data.size() / 10);
    map_things = P_LevelArray<mapthing_t>(size_t(num_things));
    for (int32_t i = 0; i < num_things; i++) {
        const uint8_t *p = data.data() + size_t(i) * 10;
        mapthing_t *mt = &map_things[i];
        mt->x = READ_LES16(p);
        mt->y = READ_LES16(p + 2);
        mt->angle = READ_LES16(p + 4);
        mt->type = READ_LES16(p + 6);
        mt->options = READ_LES16(p + 8);
    }
    token_count = 0;
    red_score = blue_score = 0;
    for (int32_t i = 0; i < num_things; i++)
        if (P_IsFirstPassThing(map_things[i].type))
            P_SpawnMapThing(&map_things[i]);
    // Counted while the second pass spawns its things and read right after it.
    hunt_spot_count[0] = hunt_spot_count[1] = hunt_spot_count[2] = 0;
    for (int32_t i = 0; i < num_things; i++) {
        mapthing_t *mt = &map_things[i];
        bool kept = (mt->type >= THING_PLAYER5 && mt->type <= THING_PLAYER32) ||
                    mt->type == THING_MATCHSTART;
        // Only the starts of players 5 to 32 and the match starts keep their type here; all others
        // store 0.
        mt->savedtype = int16_t(kept ? mt->type : 0);
        mt->z = P_FloorUnderThing(mt);
        if (!P_IsFirstPassThing(mt->type))
            P_SpawnMapThing(mt);
    }
    if (hunt_spot_count[0] && hunt_spot_count[1] && hunt_spot_count[2])
        for (int k = 0; k < 3; k++) {
            // One spot is drawn from each of the three groups, giving object types 99, 100 and
            // 101. If any group is empty nothing is placed, which also keeps the remainder from
            // dividing by 0.
            const mapthing_t *spot = hunt_spots[k][M_GameRandom() % hunt_spot_count[k]];
            fixed_t hx = fixed_t(uint32_t(int32_t(spot->x)) << 16);
            fixed_t hy = fixed_t(uint32_t(int32_t(spot->y)) << 16);
            P_NewObject(hx, hy, R_LocateSubsector(hx, hy)->sector->floorheight, 99 + k);
        }
    for (int32_t i = 0; i < num_things; i++) {
        mapthing_t *mt = &map_things[i];
        // These things already went through P_SpawnMapThing in the second pass; this pass runs
        // their pattern spawn on top.
        if (P_IsPatternThing(mt->type)) {
            mt->z = P_FloorUnderThing(mt);
            P_SpawnPatternThing(mt);
        }
    }
}

// The order of the calls is the contract: each reader depends on what stands above it. The spans
// are read only during this call, and the bytes needed later are copied.
void P_LoadMapLumps(const maplumps_t &m)
{
    // Step 11: a loaded blockmap is kept aside until the lines are known.
    no_colormaps = M_FindArgument("-nocolormaps") != 0;
    std::vector<int32_t> loaded;
    std::span<const uint8_t> bm = m.lump[ML_BLOCKMAP];
    // At 0x20000 bytes, which is 65536 words, or more the lump is ignored and the blockmap is
    // built from the lines.
    if (m.blockmap_usable && bm.size() > 0 && bm.size() < 0x20000)
        loaded = P_BlockmapWords(bm);

    P_ReadVertexLump(m.lump[ML_VERTEXES]);
    P_ReadSectorLump(m.lump[ML_SECTORS]);

    // The sides are allocated here but filled after the lines. Lines check their side numbers
    // against this count and leave their specials in the array, and the side reader needs those
    // specials to interpret its names.
    num_sidedefs = int32_t(m.lump[ML_SIDEDEFS].size() / 30);
    if (num_sidedefs == 0)
        I_FatalError("Level has no sidedefs");
    map_sidedefs = P_LevelArray<sidedef_t>(size_t(num_sidedefs));
    P_ReadLineLump(m.lump[ML_LINEDEFS]);

    if (!loaded.empty() && P_BlockmapIsValid(loaded))
        P_SetBlockmap(loaded);
    else
        P_SetBlockmap(P_BuildBlockmap());

    P_ReadSideLump(m.lump[ML_SIDEDEFS]);
    // The lump's bytes belong to the caller and are gone after the load, hence the copy.
    level_side_bytes.assign(m.lump[ML_SIDEDEFS].begin(), m.lump[ML_SIDEDEFS].end());
    R_BuildLevelColormaps();
    // Possible only now that the sides know their sectors, and required before P_GroupLines.
    for (int32_t i = 0; i < num_linedefs; i++) {
        linedef_t *ld = &map_linedefs[i];
        ld->frontsector = map_sidedefs[ld->sidenum[0]].sector;
        ld->backsector = ld->sidenum[1] == -1 ? nullptr : map_sidedefs[ld->sidenum[1]].sector;
    }

    P_ReadSubsectorLump(m.lump[ML_SSECTORS]);
    P_ReadNodeLump(m.lump[ML_NODES]);
    P_ReadSegLump(m.lump[ML_SEGS]);
    P_ReadRejectLump(m.lump[ML_REJECT]);
    P_GroupLines();
    // The root is the last node.
    if (level_polygon_builder && render_system != RENDER_SOFTWARE && render_system != RENDER_NONE)
        level_polygon_builder(num_nodes - 1);

    // Cleared before any thing is spawned, so no start of an earlier pass is left in a slot.
    for (mapthing_t *&start : player_starts)
        start = nullptr;
    num_redteam_starts = num_blueteam_starts = num_deathmatch_starts = 0;
    level_thing_bytes.assign(m.lump[ML_THINGS].begin(), m.lump[ML_THINGS].end());
    P_ReadThingLump(level_thing_bytes);
}

// Spawns everything again from the kept bytes into a new map_things array. Objects already in the
// level are not removed here, and the earlier array stays allocated until the level memory is
// released.
void P_RespawnMapThings()
{
    for (mapthing_t *&start : player_starts)
        start = nullptr;
    num_redteam_starts = num_blueteam_starts = num_deathmatch_starts = 0;
    P_ReadThingLump(level_thing_bytes);
}

// Returns -1 without a BKLUMP or when it is too short to hold byte 7898. Otherwise the number is
// that byte less 36, so a byte of 40 means map 4.
int P_BklumpMapNumber()
{
    if (!bklump || bklump_size <= 7898)
        return -1;
    return int(bklump[7898]) - 36;
}

void P_ResetPlayersForLevel()
{
    // Read before the level tags are freed, so this is the previous level's
    // BKLUMP.
    int bkmap = P_BklumpMapNumber();
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_t *p = &player_slots[i];
        // Only players who are out of lives in a net or multiplayer game are refilled, 5 on skill
        // 1 and 1 on skills 2 to 5.
        if ((netgame || multiplayer) && p->lives <= 0) {
            if (game_skill == 1)
                p->lives = 5;
            else if (game_skill >= 2 && game_skill <= 5)
                p->lives = 1;
            else
                CON_Output("ERROR: GAME SKILL UNDETERMINED!\n");
        }
        // Comes after the refill, so a race player just given 5 lives keeps them, while one with 2
        // or fewer starts with 1.
        if (current_gametype == GT_RACE && p->lives <= 2)
            p->lives = 1;
        if (!modifiedgame && p->bklumpcount != 0 && (current_map == 1 || current_map == bkmap))
            p->bklumpcount = 0;
        p->exitcountdown = 0;
        p->mo = nullptr;
        // The movement values and the state durations come from the skin.
        if (skin_count > 0)
            R_SetPlayerSkinNum(p, p->skin);
        // Must follow the skin change above, which supplies the durations copied here.
        P_CopyPlayerStateTics(i);
        P_ResetPlayerAbilities(p);
        p->rings = 1;
        p->laps = 0;
        p->realtime = 0;
        p->viewobject = nullptr; // the last level's objects are gone
        p->totalrings = 0;
        p->mare = 0;
        p->flightmode = 0;
        p->flighttime = 0;
        p->flyangle = p->oldflyangle = 0;
        p->transferline = 0;
        p->dashspeed = 0;
        P_ResetTouchCounters(p);
    }
    leveltime = 0;
    level_card_tics = 0;
    exit_countdown = 0;
    exit_countdown2 = 0;
    exit_skip_flag = 0;
    exit_next_map = 0;
    sstage_rings_needed = 0;
    const levelheader_t *h = P_MapHeader(current_map);
    // The header counts seconds and the game 35 tics a second: 120 becomes 4200.
    if (h && h->countdown != 0)
        countdown_time = int32_t(h->countdown) * 35;
    countdown_time_up = 0;
    // The queued items name map things of the last level, freed with it.
    item_respawn_read = item_respawn_write = 0;
    BOT_ClearRacers();
}

// Queues "exec" of a level's script file. The name comes from level data: the
// line is queued as untrusted text, the name quoted, and a name that could
// break out of its quotes is refused.
static void P_QueueLevelScript(const char *name)
{
    // The cast matters where char is signed: bytes above 0x7F would be negative and be refused as
    // control characters.
    for (const char *c = name; *c; c++)
        if (*c == '"' || static_cast<unsigned char>(*c) < 0x20) {
            CON_Output("ZEF Error: script name %s not valid.\n", name);
            return;
        }
    // The header names the file; what it holds came with the level's data,
    // so its lines run as untrusted text.
    CMD_QueueUntrustedFile(name);
    // Run at once, so the script's commands take effect before the load goes on.
    CMD_RunQueue();
}

// A name starting with "#" means the header has no such script. The first kind runs regardless of
// cv_runscripts; the second, a file or a lump of console commands, needs it on.
static void P_RunLevelScripts(const levelheader_t *h)
{
    if (h->runzef[0] != '#') {
        char name[65];
        // The precision stops the read after 64 characters, even if the header field has no
        // terminator.
        std::snprintf(name, sizeof name, "%.64s", h->runzef);
        P_LoadZefFileOrLump(name);
    }
    if (!cv_runscripts.value || h->scriptname[0] == '#')
        return;
    char name[193];
    std::snprintf(name, sizeof name, "%.192s", h->scriptname);
    if (!h->scriptislump) {
        P_QueueLevelScript(name);
        return;
    }
    // Lump names have at most eight characters, so the rest is cut off before the lookup.
    name[8] = 0;
    int lump = W_FindLumpByName(name);
    if (lump == -1 || W_LumpSize(lump) == 0) {
        CON_Output("ZEF Error: script lump %s not found/not valid.\n", name);
        return;
    }
    size_t size = W_LumpSize(lump);
    // The lump's text has no terminator; the extra zero byte ends it.
    std::vector<char> text(size + 1, 0);
    W_ReadLumpData(lump, text.data());
    CMD_RunNowUntrusted(text.data());
    CMD_RunQueue();
}

// Reads the ten lumps after the marker; all of them must lie in the marker's
// archive, so a map never borrows lumps from the next archive.
static void P_LoadMapFromArchive(int marker)
{
    // The spans in m point into these buffers, so they must live until P_LoadMapLumps returns.
    std::vector<uint8_t> bytes[ML_COUNT];
    maplumps_t m{};
    for (int d = 1; d < ML_COUNT; d++) {
        int lump = marker + d;
        const lumprec_t *rec = W_LumpRecord(lump);
        // The archive number sits above bit 15: a marker at 0x20005 takes 0x20006 onwards, and a
        // lump number with other upper bits or without a record ends the load.
        if ((lump >> 16) != (marker >> 16) || !rec)
            P_MapCorruptError(
                M_FormatTemp("map lump %d of %s is missing from its archive", d, maplumpname));
        bytes[d].resize(W_LumpSize(lump));
        if (!bytes[d].empty())
            W_ReadLumpData(lump, bytes[d].data());
        m.lump[d] = bytes[d];
        // The lump is taken by position, so its name is checked too; under any other name
        // P_LoadMapLumps builds the blockmap itself.
        if (d == ML_BLOCKMAP)
            m.blockmap_usable = std::memcmp(rec->name, "BLOCKMAP", 8) == 0;
    }
    P_LoadMapLumps(m);
}

// Sets a console variable of another subsystem, when it is registered; with
// respect_mark a value the user chose (stepped in a menu) is kept.
static void P_SetLevelVar(const char *name, const char *text, bool respect_mark)
{
    cvar_t *var = CVAR_Lookup(name);
    if (!var || (respect_mark && var->user_set))
        return;
    CVAR_Set(var, text);
}

// Reads 0 when the variable is not registered, so an absent subsystem looks switched off.
static int32_t P_VarValue(const char *name)
{
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : 0;
}

// Step 5: the chase cameras' defaults for the level's game type.
static void P_SetChaseCameras()
{
    bool on =
        (current_gametype >= GT_MATCH && current_gametype <= GT_CTF) || (level_type & TOL_FLAT);
    P_SetLevelVar("chasecam", on ? "1" : "0", true);
    // The second camera follows the value the first one really has, which differs from "on" when
    // the user chose it.
    if (const cvar_t *chase = CVAR_Lookup("chasecam"))
        P_SetLevelVar("chasecam2", chase->value ? "1" : "0", true);
}

// Step 25: camera and control variables back to their level defaults.
static void P_ResetCameraVars()
{
    P_ClearCameraZoneSaves(); // what a zone of the last level saved is not this level's
    for (const char *name :
         {"cam_height", "cam_dist", "cam_rotate", "cam2_height", "cam2_dist", "cam2_rotate"})
        if (const cvar_t *var = CVAR_Lookup(name))
            P_SetLevelVar(name, var->defaultvalue, true);
    bool adventure = (level_type & TOL_ADVENTURE) != 0;
    bool split = P_VarValue("splitscreen") != 0;
    if (!P_VarValue("useranalog")) {
        P_SetLevelVar("analog", adventure ? "1" : "0", true);
        P_SetLevelVar("analog2", adventure ? "1" : "0", true);
    }
    if (render_system != RENDER_SOFTWARE && render_system != RENDER_NONE)
        if (const cvar_t *fov = CVAR_Lookup("gr_fov"))
            P_SetLevelVar("gr_fov", fov->defaultvalue, false);
    // A network client skips these two and leaves them to the server.
    if (is_server || !netgame) {
        P_SetLevelVar("homing", "0", false);
        P_SetLevelVar("lightdash", "0", false);
    }
    // These values replace even what the user chose, as the mark is not respected here.
    if (adventure) {
        P_SetLevelVar("cam_height", "64", false);
        P_SetLevelVar("cam_dist", "192", false);
        if (is_server || !netgame) {
            P_SetLevelVar("homing", "1", false);
            P_SetLevelVar("lightdash", "1", false);
        }
        if (!netgame) {
            P_SetLevelVar("analog", "1", false);
            if (split)
                P_SetLevelVar("analog2", "1", false);
        }
    }
    // After the adventure block, so a user who asked for analog control gets it on other level
    // types too.
    if (P_VarValue("useranalog"))
        P_SetLevelVar("analog", "1", false);
    if (split && P_VarValue("useranalog2"))
        P_SetLevelVar("analog2", "1", false);
    // Last, so analog control ends up off in flat mode whatever was set above.
    if (flat_level_mode) {
        P_SetLevelVar("cam_dist", "420", false);
        P_SetLevelVar("cam_speed", "0", false);
        P_SetLevelVar("analog2", "0", false);
        P_SetLevelVar("analog", "0", false);
    }
}

// Loads the map and spawns the players. It returns 0, with the previous level untouched, when the
// add-on cannot be added or brings no map, and 1 otherwise. A source whose first byte is 2 is no
// path but marks a restore.
int P_BuildLevel(int map, int skill, const char *source)
{
    (void)skill;
    levelheader_t *h = P_MapHeader(current_map);
    levelheader_t fallback{};
    if (!h)
        h = &fallback;

    // An add-on archive is added before anything is freed, so a failure
    // leaves the previous level whole.
    bool restoring = source && source[0] == 2;
    if (source && !restoring) {
        int first_map = 0;
        if (!P_AddWadFile(source, &first_map) || first_map == 0)
            return 0;
        map = first_map;
    }

    // Set before the chase cameras and the mode flags, which are worked out from it.
    level_type = h->typeoflevel;
    level_loading = 1;
    if (level_load_screen)
        level_load_screen();
    P_ResetTouchNodePools();
    if (netgame || multiplayer)
        devmode = 0;
    mapmusic = h->musicslot;

    P_RunLevelScripts(h);
    // A level that names a character gives it to every player; the reset
    // below then takes its movement values and state durations.
    if (h->forcecharacter != 255 && h->forcecharacter < skin_count)
        for (int i = 0; i < MAXPLAYERS; i++)
            if (player_in_game[i])
                player_slots[i].skin = h->forcecharacter;
    P_ResetPlayersForLevel();
    if (!dedicated)
        P_SetChaseCameras();

    kovar_mode = (level_type & TOL_KOVAR) != 0;
    flat_level_mode = (level_type & TOL_FLAT) != 0;
    xmas_mode = (level_type & TOL_XMAS) != 0 || seasonal_flag;
    plorns_mode = (level_type & TOL_PLORNS) != 0;
    kart_mode = (level_type & TOL_KART) != 0;

    // Stopped before the release, since a playing sound may have a sector or object of the old
    // level as its origin.
    S_SilenceAll();
    // The sectors' target arrays live on the heap, outside the level tags.
    for (int32_t i = 0; i < num_sectors; i++)
        std::free(map_sectors[i].attached_targets);
    // The order is fixed: the target arrays are freed through the sectors, then the sectors'
    // memory goes, then the pointers to it are cleared.
    Z_ReleaseTagRange(ZT_LEVEL, ZT_PURGELEVEL - 1);
    P_ClearLevelGlobals();
    // Thinkers and deferred actions of the old level refer to objects that no longer exist, so
    // both lists are emptied before anything new is added.
    P_ClearThinkerList();
    P_ClearDeferredActions();

    std::snprintf(maplumpname, sizeof maplumpname, "%s", G_MapLumpName(map));
    maplumpnum = W_GetNumForName(maplumpname);

    // The old colormaps go before the sides are read, because reading the sides registers new
    // ones.
    R_ClearColormaps();
    S_PlayLevelMusic();
    P_InitPicAnims();
    P_SetLevelSky(h->skynum);
    levelskynum = h->skynum;

    // Only the base archive's BKLUMP, and only once its digest matched: the
    // hidden sequence turns its bytes into sector, type and console numbers.
    bklump =
        P_TrustedBklump(wad_file_count > 0 ? W_FindLumpInFile("BKLUMP", 0, 0) : -1, &bklump_size);

    P_LoadMapFromArchive(maplumpnum);

    P_SpawnLevelEmblems(restoring ? 0 : 1);
    // Counts the unbroken run of starts from slot 0.
    numplayerstarts = 0;
    while (numplayerstarts < MAXSTARTS && player_starts[numplayerstarts])
        numplayerstarts++;
    // The start-up picks the level's weather; its objects come afterwards.
    P_StartMapSpecials();
    if (!restoring)
        P_SpawnWeather();

    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        player_t *p = &player_slots[i];
        p->flightmode = 0;
        // The old object was freed with the level; the spawn below gives the player a new one.
        p->mo = nullptr;
        if (current_gametype == GT_MATCH) {
            G_RespawnPlayer(i);
        } else {
            G_SpawnAtTeamStart(i, p->respawn_at_checkpoint ? 1 : 0);
            P_PassCheckpointsUpTo(p, p->starpostnum);
        }
    }
    if (!dedicated)
        P_ResetCameraVars();

    I_PlayCD(unsigned(map + 1), 0);
    R_ResetWallSplats();
    if (level_precache || dedicated)
        R_PreloadLevelGraphics();
    // Recorded only in single player, and only with unmodified data or a mod that keeps the game
    // data. Map numbers start at 1, the array at 0.
    if (!netgame && !multiplayer && (!modifiedgame || mod_keeps_data) && map >= 1 && map <= NUMMAPS)
        map_visited[map - 1] = 1;

    // Cleared first, so the deferred actions run with the level already marked as loaded.
    level_loading = 0;
    P_RunDeferredActions();
    CON_Output("Level loaded\n");
    return 1;
}
