// Sprites and skins: the sprite definitions read from every archive's sprite
// lumps, the character skins read from S_SKIN lumps and applied to players,
// and the software renderer's projected sprites and masked scene.
#pragma once

#include "core/cvar_vars.h"
#include "core/m_fixed.h"

#include <cstdint>

struct mobj_t;
struct player_t;
struct precip_t;
struct sector_t;

// One frame of a sprite: one picture for all angles or eight rotations.
struct spriterotations_t {
    int32_t rotate;        // -1 not seen, 0 one picture, 1 eight rotations
    int32_t lump[8];       // picture of rotation 1..8
    int32_t spritelump[8]; // index into the sprite lump tables, -1 unset
    uint8_t flip[8];       // 1: that rotation draws its picture mirrored
};

struct sprite_t {
    int32_t numframes;
    spriterotations_t *frames; // numframes entries, zone (static tag)
};

// Sprite definitions by sprite number, NUMSPRITES entries (zone, static tag),
// built at start-up and merged by each added file.
extern sprite_t *sprites;
extern int32_t numsprites; // the non-empty names of sprite_names

// Per sprite lump (8192 entries, 16.16): picture width, left offset, top
// offset and height; filled as sprites load, kept for the run. The count only grows.
constexpr int MAXSPRITELUMPS = 8192;
extern fixed_t *sprite_width, *sprite_offset, *sprite_top_offset, *sprite_height;
extern int32_t sprite_lump_count;

constexpr int MAXSKINS = 32;      // read from S_SKIN lumps, after the built-in one
constexpr int NUMSKINSOUNDS = 25; // skin sound indices 0..24

// A character skin. Every text field holds the S_SKIN value as written, cut
// to the field size (which counts the terminating zero).
struct skin_t {
    char name[17];
    sprite_t spritedef;
    char face[9], facename[9];
    char ability[2], spin[2], vantor[2];
    char faceicon[9];
    char nojumpspin[2], multiability[2], lightdash[2], homing[2], ringslinger[2];
    char slingitem[8], thokitem[8], spinitem[8];
    char waterskip[2];
    char actionspd[3], mindash[3], maxdash[3];
    char allowsuper[2], superanims[2], supercolor[3], superspin[2];
    char normalspeed[3], runspeed[3], accelstart[4], acceleration[3], thrustfactor[2];
    char jumpheight[4];
    char boxindex[3];
    char startcolor[4], endcolor[4], prefcolor[3];
    char highres[2];
    int32_t soundsid[NUMSKINSOUNDS]; // sound record per skin sound index
    char thokcolor[3], prefthokcolor[3], runframe[3];
};

// Record 0 is the built-in "zyrel"; the rest come from S_SKIN lumps. Kept for
// the whole run; added files append.
extern skin_t skins[MAXSKINS + 1];
extern int32_t skin_count;

// What skins need of the sound table, set by the game flow at start-up
// (null entries: no skin sounds).
struct skinsoundhooks_t {
    // The skin sound index (0..24) of a sound record below the skin slots, or -1.
    int (*skin_index)(int record);
    const char *(*name)(int record);
    // A new run-time slot named `name` with the record's singular flag and
    // flags; 0 when none is free.
    int (*alloc)(int record, const char *name);
};
extern skinsoundhooks_t skin_sound_hooks; // set by the game's sound set-up at start-up

// The overlay caches a skin's face, name and icon pictures through this as
// each skin is added; set by the game at start-up (null: none).
extern void (*r_cache_skin_pictures)(const skin_t *skin, int number);

void R_AddSpriteDefs();
void R_AddFileSpriteDefs(int file);
// Reads the frames of one sprite from lumps [first, end) of a file; 1 when
// any frame was found.
int R_AddSingleSpriteDef(const char *name, sprite_t *def, int file, int first, int end);
void R_InstallSpriteLump(int lump, int index, unsigned frame, unsigned rotation, int flipped);
void R_AddSkins(int file);
// Skin number of a name (any case), 0 when absent.
int R_SkinNumForName(const char *name);
void R_SetPlayerSkinNum(player_t *player, int skin);
void R_SetPlayerSkinByName(player_t *player, const char *name);
void R_SetPlayerSkinAndColor(player_t *player, int skin, int colour);
// Sets a variable's value by its own rules, with no net message or callback.
void R_SetVariableQuietly(cvar_t *var, const char *text, int size);
// Rebuilds the colour translation of every skin in use.
void R_RebuildSkinTranslations();
// The sprite definition an object shows (its skin's or its sprite's), or null.
const sprite_t *R_ObjectSpriteDef(const mobj_t *object);

// The software renderer's projected sprites: one record per object seen this
// frame, filled while the BSP walk visits sectors and drawn by the masked
// scene after the walls and planes.
struct colormap_t;
struct projsprite_t {
    projsprite_t *prev, *next; // the sort's list
    int x1, x2;                // screen columns
    fixed_t gx, gy;            // map position
    fixed_t gz, gzt;           // bottom and top world height of the picture
    fixed_t pz, pzt;           // bottom and top world height of the object
    fixed_t thingheight;
    fixed_t scale, xscale;      // vertical and horizontal scale
    fixed_t startfrac, xiscale; // first picture column and the step per screen column
    fixed_t texturemid;         // gzt - viewz
    int32_t patch;              // picture lump
    const uint8_t *colormap;    // light row; null with the darkening marker
    bool darken;                // drawn as a darkening of what is behind
    const uint8_t *transmap;    // translucency table, or null
    uint32_t mobjflags;
    const mobj_t *mobj; // null for precipitation
    int32_t heightsec;  // height-control sector, -1 none
    colormap_t *extra_colormap;
    sector_t *sector;
    int sz, szt; // screen rows of the picture's top and bottom
    int cut;     // 1 cut at the top, 2 cut at the bottom
    bool precip;
};

constexpr int MAXVISSPRITES = 2048;
// The pool of this frame; record MAXVISSPRITES is the overflow record that
// every sprite past the pool reuses. Rewound by R_ResetSprites.
extern projsprite_t projsprites[MAXVISSPRITES + 1];
extern int numprojsprites; // records in use, the overflow record counted once

// The second flag word's bit that draws an object through the third table.
constexpr uint32_t OF2_TRANSLUCENT = 0x400000;

// The bit of the level's type flags (`level_type`, set by the level loader)
// that limits the objects drawn to those near a viewer: mare levels.
constexpr uint32_t LF_NEARSPRITES = 0x40;
// How near (approximate distance, 16.16) an object must be with LF_NEARSPRITES.
constexpr fixed_t NEARSPRITE_DIST = 0x5FFFFFF;

void R_ResetSprites();
void R_ResetDrawNodes();
projsprite_t *R_NewSprite();
// Projects a sector's objects once per frame; `light` is the light level the
// walk found for it (used when it has a height-control sector).
void R_AddSectorSprites(sector_t *sector, int light);
void R_ProjectSprite(mobj_t *object);
// One rain drop or snow flake: no rotations, the base light, its frame's translucency.
void R_ProjectWeatherSprite(precip_t *precip);
// Orders the pool from the farthest sprite to the nearest; the head of the
// returned list is the farthest (null when none).
projsprite_t *R_SortSprites();
// Draws the sorted sprites, masked walls, 3D-floor sides and planes of the
// frame, back to front.
void R_DrawMaskedScene();
