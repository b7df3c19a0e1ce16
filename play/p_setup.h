// Level loading: the map lumps become the level arrays, then the level starts.
#pragma once

#include "play/p_level.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct mobj_t;

// Distances of the map lumps from the map marker.
enum {
    ML_THINGS = 1,
    ML_LINEDEFS,
    ML_SIDEDEFS,
    ML_VERTEXES,
    ML_SEGS,
    ML_SSECTORS,
    ML_NODES,
    ML_SECTORS,
    ML_REJECT,
    ML_BLOCKMAP,
    ML_COUNT
};

// The bytes of one map's lumps, indexed by distance from the marker (0 unused).
// blockmap_usable says the lump at ML_BLOCKMAP is in the marker's archive and
// named "BLOCKMAP"; its size is checked by the loader.
struct maplumps_t {
    std::span<const uint8_t> lump[ML_COUNT];
    bool blockmap_usable;
};

// The loaded level's map arrays and their counts: filled at every level load,
// cleared to empty before it.
extern vertex_t *map_vertexes;
extern int32_t num_vertexes;
extern sector_t *map_sectors;
extern int32_t num_sectors;
extern sidedef_t *map_sidedefs;
extern int32_t num_sidedefs;
extern linedef_t *map_linedefs;
extern int32_t num_linedefs;
extern subsector_t *map_subsectors;
extern int32_t num_subsectors;
extern node_t *map_nodes;
extern int32_t num_nodes;
extern seg_t *map_segs;
extern int32_t num_segs;
extern mapthing_t *map_things;
extern int32_t num_things;

// The level's flats and their count: rebuilt at every level load.
extern levelflat_t *level_flats;
extern int32_t num_level_flats;
extern int32_t sky_flat; // level-flat index of "F_SKY1"

// The blockmap as 32-bit words (lump layout), its offset table four words in,
// and one object-list head per cell: rebuilt at every level load.
extern int32_t *map_blockmap;
extern int32_t blockmap_words;
extern int32_t *blockmap_offsets;
extern mobj_t **blocklinks;
extern int32_t bmapwidth, bmapheight;
extern fixed_t bmaporgx, bmaporgy;

// One bit per ordered pair of sectors; always at least num_sectors^2 bits;
// rebuilt at every level load.
extern uint8_t *map_reject;

// The current level's map lump number and name, and its BKLUMP data and size
// (null when the level has none, or the lump is not the checked base
// archive's): set at every level load. Read only, never decoded in place.
extern int32_t maplumpnum;
extern char maplumpname[9];
extern const uint8_t *bklump;
extern size_t bklump_size;

constexpr int MAXSTARTS = 32;
// The player starts of each kind and their counts: cleared at every level load,
// filled as its things spawn.
extern mapthing_t *player_starts[MAXSTARTS];
extern int32_t numplayerstarts;
extern int32_t num_redteam_starts, num_blueteam_starts, num_deathmatch_starts;

// 1 while a level is loading, 0 once it is done.
extern int32_t level_loading;
// The level's type flags, music slot, weather and sky number: set at every
// level load (the weather also by the map's effects and the game).
extern uint16_t level_type;
extern int32_t mapmusic;
extern int32_t current_weather;
extern int32_t levelskynum;
// The level's play modes, each 1 when its type flag is on: set at every level load.
extern int32_t kovar_mode, flat_level_mode, xmas_mode, plorns_mode, kart_mode;
extern bool seasonal_flag; // start-up seasonal look, kept for the whole run
// Closes the chat and shows the console while a level loads; set by the game
// at start-up (null: nothing to close or show).
extern void (*level_load_screen)();
// Sets up the OpenGL renderer for a loaded level (its lights, its polygons from
// the root node); set by the OpenGL start-up (null: nothing to build).
extern void (*level_polygon_builder)(int root);

// Loads map number `map` and starts the level; source null (normal), a text
// whose first byte is 2 (restoring a saved game), or an archive to add first.
// 1 when loaded, 0 when the archive could not be added or held no map.
int P_BuildLevel(int map, int skill, const char *source);
// Steps of P_BuildLevel that turn the map lumps into the level arrays, from
// the blockmap to the map things; fatal on any inconsistency.
void P_LoadMapLumps(const maplumps_t &lumps);
// The loaded level's SIDEDEFS lump as read, 30 bytes a record.
std::span<const uint8_t> P_RawSideLump();
// Reads the loaded level's THINGS lump again and spawns its things (a level
// restart without a load); the start lists are filled anew.
void P_RespawnMapThings();
// Index of a flat in the level-flat work table, added when new.
int32_t P_AddLevelFlat(const char *name, levelflat_t *table);
int P_PrecacheLevelFlats();
float P_SegLengthFloat(const seg_t *seg);
// Per-level player reset: lives, rings, timers, level counters.
void P_ResetPlayersForLevel();
// The map number the byte 7898 of BKLUMP names, -1 when the lump is absent or short.
int P_BklumpMapNumber();
// "Map %hd is corrupt: <detail>" on standard error, then the fatal error.
[[noreturn]] void P_MapCorruptError(const char *detail);
