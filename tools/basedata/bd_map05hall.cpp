// MAP05's east hall, beyond the two pools: a bank (floor -16) along the
// pools, then a grid of 128-unit cells, nine columns by four rows, each cell
// showing one sector special, mover, light, scroller or block; north of it a
// two-dimensional strip. The lines that start them sit on closed control
// sectors south of the map, one special line on each control sector's west
// side (executors on its other sides).
#include "tools/basedata/bd_mapkit.h"

#include <vector>

namespace
{

constexpr int HALL_X = 1408; // west edge of the first cell column
constexpr int CELL = 128;
constexpr int COLUMNS = 9, ROWS = 4;
constexpr int HALL_CEILING = 192;

// Map-thing numbers of types the static rows number (1500 + type).
constexpr int THING_OF_TYPE = 1500;

// One cell: special, tag, floor, ceiling, light (0: the hall's 192).
struct cell_t {
    int special, tag, floor, ceiling, light;
};

// Tags of the cells and of the pool that the control sectors reach.
enum {
    TAG_POOL2 = 7, // the tinted pool of the west part
    TAG_GLOW = 40,
    TAG_FLICKER,
    TAG_FLOORSCROLL,
    TAG_CONVEYOR,
    TAG_ICE,
    TAG_PUSHER,
    TAG_LIFT,
    TAG_CRUSHER,
    TAG_DOORTRIGGER = 50,
    TAG_DOOR,
    TAG_PLANETRIGGER,
    TAG_SKYTRIGGER,
    TAG_PLANES,
    TAG_EXIT,
    TAG_STRIP,
    TAG_TRANSLUCENT = 60,
    TAG_BREAKABLE,
    TAG_CRUMBLING,
    TAG_PLATFORM,
    TAG_ITEMBLOCK,
    TAG_FOG,
};

// Cells by column (west to east), then row (south to north).
constexpr cell_t cells[COLUMNS][ROWS] = {
    // Pit (floor -64); strobe; adjustable flicker; crusher.
    {{5, 0, -64, HALL_CEILING, 0},
     {2, 0, 0, HALL_CEILING, 0},
     {0, TAG_FLICKER, 0, HALL_CEILING, 0},
     {0, TAG_CRUSHER, 0, HALL_CEILING, 0}},
    // Goop; strobe; floor scroller; the door's trigger.
    {{7, 0, 0, HALL_CEILING, 0},
     {3, 0, 0, HALL_CEILING, 0},
     {0, TAG_FLOORSCROLL, 0, HALL_CEILING, 0},
     {974, TAG_DOORTRIGGER, 0, HALL_CEILING, 0}},
    // Damage; glow; conveyor; the door.
    {{11, 0, 0, HALL_CEILING, 0},
     {8, 0, 0, HALL_CEILING, 0},
     {0, TAG_CONVEYOR, 0, HALL_CEILING, 0},
     {0, TAG_DOOR, 0, 0, 0}},
    // Damage without a ring shield; strobe; ice; the planes' trigger.
    {{18, 0, 0, HALL_CEILING, 0},
     {12, 0, 0, HALL_CEILING, 0},
     {0, TAG_ICE, 0, HALL_CEILING, 0},
     {974, TAG_PLANETRIGGER, 0, HALL_CEILING, 0}},
    // Under-water hazard; strobe; pusher; the sky trigger (on landing).
    {{983, 0, 0, HALL_CEILING, 0},
     {13, 0, 0, HALL_CEILING, 0},
     {0, TAG_PUSHER, 0, HALL_CEILING, 0},
     {975, TAG_SKYTRIGGER, 0, HALL_CEILING, 0}},
    // Ring drain; flicker light; launcher; the planes the executors move.
    {{978, 0, 0, HALL_CEILING, 0},
     {17, 0, 0, HALL_CEILING, 0},
     {21, 0, 0, HALL_CEILING, 0},
     {0, TAG_PLANES, 0, HALL_CEILING, 0}},
    // Spin pad; adjustable glow; lift (raised, lowers to the hall); exit.
    {{979, 0, 0, HALL_CEILING, 0},
     {0, TAG_GLOW, 0, HALL_CEILING, 0},
     {0, TAG_LIFT, 64, HALL_CEILING + 64, 0},
     {0, TAG_EXIT, 0, HALL_CEILING, 0}},
    // Blocks: translucent, breakable, crumbling, platform.
    {{0, TAG_TRANSLUCENT, 0, HALL_CEILING, 0},
     {0, TAG_BREAKABLE, 0, HALL_CEILING, 0},
     {0, TAG_CRUMBLING, 0, HALL_CEILING, 0},
     {0, TAG_PLATFORM, 0, HALL_CEILING, 0}},
    // Item block, fog; two plain cells for the placed objects.
    {{0, TAG_ITEMBLOCK, 0, HALL_CEILING, 0},
     {0, TAG_FOG, 0, HALL_CEILING, 0},
     {0, 0, 0, HALL_CEILING, 0},
     {0, 0, 0, HALL_CEILING, 0}},
};

struct controlline_t {
    int special, tag;
    uint16_t flags;
};

// A closed rectangular control sector at (x, y), w wide and h high, whose
// west, north, east and south lines carry the given specials.
void AddControl(mapsource_t &m, int x, int y, int w, int h, const mapsector_t &sector,
                const std::vector<controlline_t> &sides, const char *wall = "METAL")
{
    MW_AddSector(m, BD_Box(x, y, x + w, y + h), sector, wall);
    const mapvertex_t sw{int16_t(x), int16_t(y)}, nw{int16_t(x), int16_t(y + h)},
        ne{int16_t(x + w), int16_t(y + h)}, se{int16_t(x + w), int16_t(y)};
    const mapvertex_t ends[4][2] = {{sw, nw}, {nw, ne}, {ne, se}, {se, sw}};
    for (size_t i = 0; i < sides.size() && i < 4; i++) {
        mapline_t &l = BD_Line(m, "MAP05", ends[i][0], ends[i][1]);
        l.special = int16_t(sides[i].special);
        l.tag = int16_t(sides[i].tag);
        l.flags = uint16_t(l.flags | sides[i].flags);
    }
}

mapsector_t Control(int floor, int ceiling, int light = 160, int special = 0)
{
    return BD_Sector(floor, ceiling, "METALF", "METALF", light, special);
}

} // namespace

void BD_AddMap05Hall(mapsource_t &m)
{
    // The bank along the pools' east walls, its east side split at the cells.
    std::vector<mapvertex_t> bank = {{1280, 0}, {1280, 256}, {1280, 512}};
    for (int y = ROWS * CELL; y >= 0; y -= CELL)
        bank.push_back({int16_t(HALL_X), int16_t(y)});
    MW_AddSector(m, BD_Clockwise(bank), BD_Sector(-16, HALL_CEILING, "METALF", "METALF", 192),
                 "BRICK");

    for (int c = 0; c < COLUMNS; c++)
        for (int r = 0; r < ROWS; r++) {
            const cell_t &k = cells[c][r];
            const int x = HALL_X + CELL * c, y = CELL * r;
            const char *flat = k.special == 5 || k.special == 7 ? "FWATER1" : "METALF";
            MW_AddSector(m, BD_Box(x, y, x + CELL, y + CELL),
                         BD_Sector(k.floor, k.ceiling, flat, "METALF", k.light ? k.light : 192,
                                   k.special, k.tag),
                         k.tag == TAG_DOOR ? "METAL" : "BRICK");
        }

    // The two-dimensional strip north of the cells: enter it in the west
    // part (432, locked to the y of line 22's length), leave in the east (433).
    const int strip_y = ROWS * CELL, strip_end = HALL_X + CELL * (COLUMNS - 1);
    std::vector<mapvertex_t> strip = {{int16_t(HALL_X), int16_t(strip_y)},
                                      {int16_t(HALL_X), int16_t(strip_y + CELL)},
                                      {int16_t(strip_end), int16_t(strip_y + CELL)}};
    for (int x = strip_end; x > HALL_X; x -= CELL)
        strip.push_back({int16_t(x), int16_t(strip_y)});
    MW_AddSector(m, strip, BD_Sector(0, HALL_CEILING, "METALF", "METALF", 192, 432, TAG_STRIP),
                 "BRICK");
    MW_AddSector(m, BD_Box(strip_end, strip_y, strip_end + CELL, strip_y + CELL),
                 BD_Sector(0, HALL_CEILING, "METALF", "METALF", 192, 433), "BRICK");

    // Wall scrollers on the hall's south wall under the block cells.
    mapline_t &left =
        BD_Line(m, "MAP05", {int16_t(HALL_X + CELL * 7), 0}, {int16_t(HALL_X + CELL * 8), 0});
    left.special = 85;
    mapline_t &right =
        BD_Line(m, "MAP05", {int16_t(HALL_X + CELL * 8), 0}, {int16_t(HALL_X + CELL * 9), 0});
    right.special = 100;

    // Control sectors, south of the map in a row at y = -2000.
    int x = 1000;
    auto next = [&x](int w) {
        int at = x;
        x += w + 64;
        return at;
    };
    const int Y = -2000;
    // The door: trigger 96 on the door trigger's tag; 107 raises the door's
    // ceiling to this sector's ceiling.
    AddControl(m, next(64), Y, 64, 64, Control(0, 128),
               {{96, TAG_DOORTRIGGER, 0}, {107, TAG_DOOR, 0}});
    // Planes, music: the tagged floor jumps to 16 and the ceiling to 160;
    // music slot 4 (the south line's length).
    AddControl(
        m, next(4), Y, 4, 64, Control(16, 160),
        {{96, TAG_PLANETRIGGER, 0}, {101, TAG_PLANES, 0}, {102, TAG_PLANES, 0}, {105, 0, 0}});
    // Landing in the sky trigger: sound 32 at the trigger sector, sky 2.
    AddControl(m, next(32), Y, 32, 64, Control(2, 128),
               {{97, TAG_SKYTRIGGER, 0}, {115, 0, 0x2}, {123, 0, 0}});
    // And weather 1 (the floor / 10).
    AddControl(m, next(64), Y, 64, 64, Control(10, 128), {{97, TAG_SKYTRIGGER, 0}, {124, 0, 0}});

    // Movers: the lift (line 232) and the crusher (line 43, speed from the
    // line's length).
    AddControl(m, next(64), Y, 64, 64, Control(0, 128), {{232, TAG_LIFT, 0}});
    AddControl(m, next(64), Y, 64, 64, Control(0, 128), {{43, TAG_CRUSHER, 0}});
    // Lights: an adjustable glow and flicker between 96 and the cell's 192.
    AddControl(m, next(64), Y, 64, 64, Control(0, 128, 96), {{60, TAG_GLOW, 0}});
    AddControl(m, next(64), Y, 64, 64, Control(0, 128, 96), {{61, TAG_FLICKER, 0}});
    // Floor scroller, conveyor (a 64-unit line: 2 units a tic), pusher.
    AddControl(m, next(64), Y, 64, 64, Control(0, 128), {{250, TAG_FLOORSCROLL, 0}});
    AddControl(m, next(64), Y, 64, 64, Control(0, 128), {{202, TAG_CONVEYOR, 0}});
    AddControl(m, next(64), Y, 64, 64, Control(0, 128), {{224, TAG_PUSHER, 0}});
    // Ice: friction from a 160-unit line, above the plain floor's.
    AddControl(m, next(64), Y, 64, 160, Control(0, 128), {{223, TAG_ICE, 0}});
    // The two-dimensional strip's y: line 22's length.
    AddControl(m, next(64), Y, 64, strip_y + CELL / 2, Control(0, 128), {{22, TAG_STRIP, 0}});

    // Blocks, from 32 to 64 above their cells' floors: translucent (alpha
    // from "#nnn"), breakable, crumbling, platform, item block, fog; and a
    // block floating on the tinted pool's water.
    struct block_t {
        int special, tag, bottom, top;
        const char *alpha;
    };
    const block_t blocks[] = {
        {44, TAG_TRANSLUCENT, 32, 64, "#160"}, {55, TAG_BREAKABLE, 32, 64, nullptr},
        {36, TAG_CRUMBLING, 32, 64, nullptr},  {59, TAG_PLATFORM, 32, 64, nullptr},
        {41, TAG_ITEMBLOCK, 32, 64, nullptr},  {46, TAG_FOG, 0, 128, nullptr},
        {34, TAG_POOL2, -16, -8, nullptr},
    };
    for (const block_t &b : blocks) {
        int at = next(64);
        AddControl(m, at, Y, 64, 64, Control(b.bottom, b.top), {{b.special, b.tag, 0}}, "BLOCKSD");
        if (b.alpha) {
            mapline_t &l =
                BD_Line(m, "MAP05", {int16_t(at), int16_t(Y)}, {int16_t(at), int16_t(Y + 64)});
            m.sides[size_t(l.front)].upper = b.alpha;
        }
    }
    // The exit: an invisible, intangible block filling its cell whose
    // control sector finishes the level.
    AddControl(m, next(64), Y, 64, 64, Control(0, HALL_CEILING, 160, 982), {{47, TAG_EXIT, 0}});

    // Objects: item boxes on the bank, the second enemy kind, the pushable ball,
    // a token, a hoop and ring patterns in the plain cells, and a bubble
    // source on the tinted pool's floor.
    const int boxes[] = {6, 14, 17, 132};
    for (int i = 0; i < 4; i++)
        BD_AddThing(m, 1344, 64 + 128 * i, 180, THING_OF_TYPE + boxes[i]);
    const int px = HALL_X + CELL * 8;
    // The first enemy kind stands in the pen south of the start room.
    BD_AddThing(m, 192, -128, 90, THING_OF_TYPE + 1);
    BD_AddThing(m, px + 96, 288, 180, THING_OF_TYPE + 2);
    BD_AddThing(m, px + 32, 352, 0, THING_OF_TYPE + 8);
    BD_AddThing(m, px + 64, 416, 0, THING_OF_TYPE + 149);
    BD_AddThing(m, px + 64, 480, 0, 57);
    BD_AddThing(m, px + 96, 352, 0, 47);
    BD_AddThing(m, HALL_X + CELL * 4, 576, 0, 84);
    BD_AddThing(m, 1200, 448, 0, THING_OF_TYPE + 36);

    // The boss arena, closed off in the north-east: the second boss kind
    // circles its axis; its death raises the sunken ledge on the east wall
    // (tag 680, to the arena's floor).
    MW_AddSector(
        m,
        BD_Clockwise(
            {{2000, 1600}, {2000, 2400}, {2800, 2400}, {2800, 2064}, {2800, 1936}, {2800, 1600}}),
        BD_Sector(0, 256, "METALF", "METALF", 192), "BRICK");
    MW_AddSector(m, BD_Clockwise({{2800, 1936}, {2800, 2064}, {2928, 2064}, {2928, 1936}}),
                 BD_Sector(-32, 256, "METALF", "METALF", 192, 0, 680), "BRICK");
    // The axis stands apart from the flight tests' mare 0: axis 7 of mare
    // 15, whose low bits are also the every-skill bits of a thing.
    BD_AddThing(m, 2400, 2000, 0, 72, (15 << 10) | 7);
    BD_AddThing(m, 2400, 2384, 180, THING_OF_TYPE + 177);
}
