// Column and span drawers, their slots, translation and translucency tables.
// The drawers take their input from the dc_* and ds_* variables, which the
// wall, plane and sprite code fill before each call, and clip only as noted.
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

typedef void (*drawfunc_t)();

// Drawer slots, chosen per video mode by the screen set-up; kept until the next mode.
extern drawfunc_t colfunc, basecolfunc, wallcolfunc, basewallcolfunc, spanfunc, basespanfunc,
    transcolfunc, fuzzcolfunc, transtransfunc, darkencolfunc;

// One light piece of a wall column crossed by 3D-floor light boundaries.
struct r_lightpiece_t {
    fixed_t height, heightstep;       // top on screen (20.12) and its step
    fixed_t botheight, botheightstep; // bottom, for solid casters only
    int16_t lightlevel;
    void *extra_colormap; // colormap_t of the piece, or null
    uint8_t *rcolormap;   // the light row chosen for the current column
    uint32_t flags;       // of the casting 3D floor
    int32_t lightnum;
};

// Column drawer input; set before each column drawn.
extern int dc_x, dc_yl, dc_yh;
extern fixed_t dc_iscale, dc_texturemid;
extern const uint8_t *dc_source;
extern const uint8_t *dc_colormap;
extern const uint8_t *dc_translation;
extern const uint8_t *dc_transmap;
extern int dc_texheight; // 0: no wrapping
extern r_lightpiece_t *dc_lightlist;
extern int dc_numlights;
extern int dc_fromtop;
// The view's horizon row, moved by the pitch (set per view, R_PrepareViewFrame).
extern int centery;

// Span drawer input; set before each span drawn.
extern int ds_y, ds_x1, ds_x2;
extern fixed_t ds_xfrac, ds_yfrac, ds_xstep, ds_ystep;
extern const uint8_t *ds_colormap;
extern const uint8_t *ds_source;
extern const uint8_t *ds_transmap;
extern int ds_flatwidth, ds_flatbits, ds_flatmask;

// Frame-buffer addressing, set by each R_InitViewBuffer: the address of each view row
// (through ylookup, switched between the two split-screen tables) and the
// byte offset of each view column.
extern uint8_t **ylookup;
extern uint8_t *ylookup1[1200];
extern uint8_t *ylookup2[1200];
extern int columnofs[1920];
// The drawers' bounds and row step: the screen's width and height in pixels; set
// by each video mode set-up.
extern int r_screenwidth, r_screenheight;

void R_Column8();
void R_WallColumn8();
void R_BlendColumn8();
void R_BlendTranslatedColumn8();
void R_TranslatedColumn8();
void R_DarkenColumn8();
void R_FogColumn8();
void R_ColumnByLightList8();
void R_Span8();
void R_BlendSpan8();
void R_FogSpan8();
void R_Column16();
void R_WallColumn16();
void R_Span16();
void R_TranslatedColumn16();
void R_BlendColumn16();

// 5 x 65536 bytes: TRANSMED, TRANSMOR, TRANSHI, TRANSFIR, TRANSFX1; entry
// [a x 256 + b] is source colour a drawn over screen colour b. Null until loaded at start-up.
extern uint8_t *transtables;
enum { TR_MED, TR_MOR, TR_HI, TR_FIR, TR_FX1 };
// The table of a translucency kind (TR_*).
const uint8_t *R_TransTable(int kind);
// 16 x 256 bytes of global colour ramps; row t at t x 256; built at start-up.
extern uint8_t *translationtables;
// The 256-byte block the sprite code uses, left unfilled here.
extern uint8_t *spritetranslation;
// Per skin, 15 rows of 256: row c - 1 translates colour c; built as skins load.
extern uint8_t *player_translations[32];
// High-colour tables, built at start-up only with the platform's high-colour flag.
extern uint16_t *hicolortable; // 256 entries
extern uint16_t *hicolormap;   // 16384 entries

void R_AllocTranslationTables();
void R_InitTranslationTables();
void R_BuildPlayerTranslation(int table, int startcolour, int endcolour);
// The value of row `row` (0..14) of a colour ramp for ramp position b (0..15).
uint8_t R_RampValue(int row, int b, bool player);
