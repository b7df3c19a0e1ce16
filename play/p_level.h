// The level's geometry records, shared by play, rendering and saving. Fields
// follow the order of the loader's description; pointers point into the
// level arrays of play/p_setup.h.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"
#include "play/p_tick.h"

#include <cstdint>

struct mobj_t;
struct fof_t;
struct touchnode_t;
struct precip_t;
struct linedef_t;
struct wallsplat_t;
struct sectorlight_t;

struct vertex_t {
    fixed_t x, y;
    int32_t extra; // not set by the loader
};

// Where a sector's sounds come from; x and y are the middle of its lines' box.
struct soundorigin_t {
    thinker_t thinker;
    fixed_t x, y, z;
};

struct sector_t {
    fixed_t floorheight;
    fixed_t ceilingheight;
    int32_t floorpic; // index into level_flats
    int32_t ceilingpic;
    int16_t lightlevel;
    int16_t special;
    int16_t tag;
    int32_t firsttag, nexttag; // tag-hash links
    soundorigin_t soundorg;
    mobj_t *thinglist;
    thinker_t *floordata, *ceilingdata, *lightingdata; // mover slots
    fixed_t floor_xoffs, floor_yoffs, ceiling_xoffs, ceiling_yoffs;
    int32_t heightsec; // height-control sector, -1 none
    int32_t colormap_mode;
    int32_t floorlight_sector, ceilinglight_sector; // -1 none
    int32_t collapse_state;
    int32_t bottommap, midmap, topmap; // colormap numbers, -1 none
    touchnode_t *touching_thinglist;
    int32_t linecount;
    linedef_t **lines; // this sector's run of the shared line-pointer array
    fof_t *ffloors;
    int32_t *attached_targets; // heap array, control sectors only
    int32_t num_attached;
    int32_t moved;
    void *extra_colormap;
    double lineout_length; // -1.0 at load
    fixed_t fof_motion[4]; // 3D-floor motion and plane speeds, 0 at load
    precip_t *preciplist;
    touchnode_t *touching_preciplist;
    // The light list of its 3D floors, highest first (renderer; level tag),
    // rebuilt while `moved` is set.
    sectorlight_t *lightlist;
    int32_t numlights;
    sector_t *gravity_sector; // whose gravity applies here (set at level start), null: its own
    // Heights the OpenGL renderer draws instead of the sector's own, set by
    // its level trick correction at load; 0 at load. stack_override makes
    // both apply.
    int32_t stack_override;
    int32_t floor_override;
    fixed_t floor_override_height;
    int32_t ceiling_override;
    fixed_t ceiling_override_height;
};

struct sidedef_t {
    fixed_t textureoffset;
    fixed_t rowoffset;
    int32_t toptexture, bottomtexture, midtexture;
    sector_t *sector;
    int32_t special; // special of the line whose front side this is, else 0
};

enum { ST_HORIZONTAL, ST_VERTICAL, ST_POSITIVE, ST_NEGATIVE };

constexpr uint16_t ML_TWOSIDED = 0x4;

struct linedef_t {
    vertex_t *v1, *v2;
    fixed_t dx, dy;
    uint16_t flags;
    int16_t special;
    int16_t tag;
    int16_t sidenum[2]; // -1 none
    fixed_t bbox[4];
    int32_t slopetype;
    sector_t *frontsector, *backsector;
    int32_t validcount;
    int32_t firsttag, nexttag;
    wallsplat_t *splats; // head of its wall-splat list, written by the renderer
};

struct subsector_t {
    sector_t *sector;
    uint16_t numlines;
    uint16_t firstline;
    int32_t render_words[2];
};

constexpr uint16_t NF_SUBSECTOR = 0x8000;

struct node_t {
    fixed_t x, y, dx, dy;
    fixed_t bbox[2][4];   // right child's box first
    uint16_t children[2]; // right, left; NF_SUBSECTOR marks a subsector
};

struct seg_t {
    vertex_t *v1, *v2;
    int32_t side;
    fixed_t offset;
    angle_t angle;
    sidedef_t *sidedef;
    linedef_t *linedef;
    sector_t *frontsector;
    sector_t *backsector; // null unless the line is two-sided
    float length;         // 16.16 units, only under OpenGL
    int32_t gl_words[3];
};

struct mapthing_t {
    int16_t x, y, angle, type, options;
    int16_t z;         // floor height under the spot, in map units
    int16_t savedtype; // the type when a player start 5..32 or a match start, else 0
    mobj_t *mobj;
};

// Map-thing numbers the spawner gives a meaning of its own.
constexpr int THING_NONE = 0;
constexpr int THING_PLAYER1 = 1; // player starts 1..4
constexpr int THING_PLAYER4 = 4;
constexpr int THING_PLAYER5 = 4001; // player starts 5..32
constexpr int THING_PLAYER32 = 4028;
constexpr int THING_MATCHSTART = 11;
constexpr int THING_TEAMSTART1 = 87; // team starts
constexpr int THING_TEAMSTART2 = 89;
constexpr int THING_FIRSTMARKER = 1200, THING_LASTMARKER = 1299; // place nothing
// The axis things, spawned before all others and on every skill.
constexpr int THING_AXIS1 = 61, THING_AXIS2 = 46, THING_AXIS3 = 72;
// Spawned on every skill as well.
constexpr int THING_ANYSKILL1 = 82, THING_ANYSKILL2 = 3006;

struct levelflat_t {
    char name[8];
    int32_t lumpnum;
    int32_t baselumpnum;
    int32_t animseq;
    int32_t numpics;
    int32_t speed;
};
