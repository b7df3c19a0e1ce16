// The status overlay: the panels drawn over each local view (rings, score,
// time, lives, race lights, the race map and the rest), its pictures and the
// helpers every overlay element shares.
#pragma once

#include <cstdint>

struct patch_t;
struct player_t;
struct mobj_t;
struct event_t;

// Skin picture caches: one entry for each skin slot, the built-in one
// included (skins 0..32).
constexpr int ST_SKINSLOTS = 33;
// The overlay positions (hud_item_table, HUD items 0..32, on the 320x200
// virtual screen) live with the scripts that move them: play/zef_script.h.

// The player whose overlay is being drawn; rebound at every spawn, level
// set-up, view change and by ST_Paint for each local view.
extern player_t *overlay_player;
// The palette number last chosen by the flash (0, 10, 11 or 12); -1 unknown.
extern int flash_palette_cache;

// The overlay's pictures, loaded once by ST_Init (null on a dedicated server).
extern patch_t *st_digits[10];        // "STTNUM0".."STTNUM9"
extern patch_t *st_flight_digits[10]; // "KLBNUM0".."KLBNUM9"
// The back-fill flat's lump number, -1 until ST_Init.
extern int st_back_flat;

// The skin pictures by skin number (null until cached) and whether each is
// still to load.
extern patch_t *st_skin_names[ST_SKINSLOTS];
extern patch_t *st_skin_icons[ST_SKINSLOTS];
extern patch_t *st_skin_faces[ST_SKINSLOTS];
extern bool st_skin_names_pending[ST_SKINSLOTS];
extern bool st_skin_icons_pending[ST_SKINSLOTS];
extern bool st_skin_faces_pending[ST_SKINSLOTS];

// The 256-byte colour translation of a player colour 1..15, null for none;
// set by the game at start-up (the tables belong to the renderer).
extern const uint8_t *(*st_colour_table)(int colour);

// The game's time-attack flag (a run is being timed); set by the game at
// start-up, null: never.
extern const bool *st_time_attack_flag;
// Sends a flash level to the OpenGL driver's tint state; set by the game at
// start-up (null: no OpenGL driver).
extern void (*st_flash_tint)(uint32_t tint);

// Once at start-up: marks every skin picture as to load, then (unless this is
// a dedicated server) looks up the back-fill flat "FLOOR0_3", fatal when
// absent, and loads every overlay picture.
void ST_Init();
// Binds the overlay to the shown player and forgets the flash palette.
void ST_BindViewPlayer();
void ST_BindViewPlayerEvent(const event_t *event);
// The status ticker of a running level: nothing to do.
void ST_TickStub();

// The continue screen of single play. Its choices are made once a tic from
// the tic command, so a replayed game takes them again; the drawer only draws.
// Set by the game at start-up (null: nothing happens): the fade-in of the next
// frame, and the way back to the title screen.
extern void (*st_fade_in)();
extern void (*st_exit_to_title)();
// The player took a continue and is still waiting to be reborn (CONT2 shows).
extern bool st_continue_taken;
// Once a level tic, after the world tic: the console player's continue timer.
void ST_TickContinue();

// The skin loader's calls for every skin: a picture name (at most its first
// 8 characters count; the caller's text is left alone) and the skin number;
// numbers outside 0..32 are refused.
void ST_CacheSkinNameGraphic(const char *name, int skin);
void ST_CacheSkinIcon(const char *name, int skin);
void ST_CacheSkinLivesFace(const char *name, int skin);

// Screen-pixel y of a 200-line y for the view being drawn: scaled, and in
// split screen squeezed into the upper half (first view) or lower half.
int ST_ScaleYForView(int y);
// The same on the virtual 320x200 screen.
int ST_MapYForView(int y);

// Right-aligned numbers ending at screen pixel x: digits from the table,
// colour 1..15 through that player colour's translation, 0 plain.
void ST_DrawColoredNumber(int x, int y, int32_t value, patch_t *const digits[10], int colour);
// The ordinary digits, with a minus sign 8 scaled pixels left of a negative
// value's last digit.
void ST_DrawSignedNumber(int x, int y, int32_t value, patch_t *const digits[10]);

// The homing band of a distance (16.16): its picture number 1..6 and the beep
// period in tics (0: silent).
struct homingband_t {
    int picture;
    int period;
};
homingband_t ST_HomingBand(int32_t distance);
// The indicator of one hunt object at HUD item `item`.
void ST_DrawHomingIndicator(const mobj_t *target, int item);

// The palette flash of the overlay player's flash counter.
void ST_PickFlashPalette();
// True when players a and b are on one team (team chat).
bool ST_PlayersAllied(int a, int b);

// Every overlay element for overlay_player.
void ST_PaintOverlay();
// The frame's status overlay after the player views: once per local view.
void ST_Paint(int redraw_all);
