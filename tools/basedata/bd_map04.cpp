// MAP04: the arena for Match, Tag and CTF. West to east: the red base R
// (floor 0, base special 988), the middle (floors 16, 32 and 16, the north
// half of its raised centre a no-tag zone 987) and the blue base B (floor 0,
// 989), 768 units from south to north under an open sky. North of each base a
// team door (closed, ceiling at its floor) joins the base to a corridor from
// the middle. A player of the base's team standing in the corridor, or in the
// base's corner by the door, opens it. A pad in the south of the centre
// teleports to the west middle.
#include "tools/basedata/bd_mapkit.h"

namespace
{

// Things the arena places by their type's map-thing number (1500 + type).
constexpr int THING_OF_TYPE = 1500;

// Tags: the two doors, the four team trigger zones, the pad and the
// teleport destination's sector.
enum {
    TAG_REDDOOR = 20,
    TAG_REDCORRIDOR,
    TAG_BLUEDOOR,
    TAG_BLUECORRIDOR,
    TAG_REDCORNER,
    TAG_BLUECORNER,
    TAG_PAD = 30,
    TAG_DESTINATION,
};

constexpr int SKY = 384;

// A closed control sector far east of the arena whose four lines carry a
// trigger (west side) and an executor (north side).
void AddControl(mapsource_t &m, int x, int trigger, int trigger_tag, int executor, int executor_tag)
{
    MW_AddSector(m, BD_Box(x, 0, x + 64, 64), BD_Sector(0, 128, "METALF", "METALF", 160), "METAL");
    mapline_t &t = BD_Line(m, "MAP04", {int16_t(x), 0}, {int16_t(x), 64});
    t.special = int16_t(trigger);
    t.tag = int16_t(trigger_tag);
    mapline_t &e = BD_Line(m, "MAP04", {int16_t(x), 64}, {int16_t(x + 64), 64});
    e.special = int16_t(executor);
    e.tag = int16_t(executor_tag);
}

} // namespace

void BD_BuildMap04()
{
    mapsource_t m;
    // Red base, less its north-east corner by the door.
    MW_AddSector(m, BD_Clockwise({{0, 0}, {0, 768}, {384, 768}, {384, 704}, {512, 704}, {512, 0}}),
                 BD_Sector(0, SKY, "METALF", "F_SKY1", 224, 988), "BRICK");
    MW_AddSector(m, BD_Box(384, 704, 512, 768),
                 BD_Sector(0, SKY, "METALF", "F_SKY1", 224, 975, TAG_REDCORNER), "BRICK");
    // The middle: west, raised centre (south part with the pad, north part
    // the no-tag zone), east. The west part is the teleport destination's.
    MW_AddSector(
        m,
        BD_Clockwise(
            {{512, 0}, {512, 704}, {512, 768}, {768, 768}, {1024, 768}, {1024, 384}, {1024, 0}}),
        BD_Sector(16, SKY, "GRASS", "F_SKY1", 255, 0, TAG_DESTINATION), "BRICK");
    MW_AddSector(m,
                 BD_Clockwise({{1024, 0},
                               {1024, 384},
                               {1536, 384},
                               {1536, 0},
                               {1344, 0},
                               {1344, 128},
                               {1216, 128},
                               {1216, 0}}),
                 BD_Sector(32, SKY, "TRACK", "F_SKY1", 255), "STEP");
    MW_AddSector(m, BD_Box(1216, 0, 1344, 128),
                 BD_Sector(32, SKY, "SPEEDPAD", "F_SKY1", 255, 974, TAG_PAD), "METAL");
    MW_AddSector(m, BD_Box(1024, 384, 1536, 768), BD_Sector(32, SKY, "TRACK", "F_SKY1", 255, 987),
                 "STEP");
    MW_AddSector(m,
                 BD_Clockwise({{1536, 0},
                               {1536, 384},
                               {1536, 768},
                               {1792, 768},
                               {2048, 768},
                               {2048, 704},
                               {2048, 0}}),
                 BD_Sector(16, SKY, "GRASS", "F_SKY1", 255), "BRICK");
    // Blue base, less its north-west corner by the door.
    MW_AddSector(
        m, BD_Clockwise({{2048, 0}, {2048, 704}, {2176, 704}, {2176, 768}, {2560, 768}, {2560, 0}}),
        BD_Sector(0, SKY, "METALF", "F_SKY1", 224, 989), "BRICK");
    MW_AddSector(m, BD_Box(2048, 704, 2176, 768),
                 BD_Sector(0, SKY, "METALF", "F_SKY1", 224, 975, TAG_BLUECORNER), "BRICK");
    // The team doors and the corridors behind them.
    MW_AddSector(m, BD_Box(384, 768, 512, 800),
                 BD_Sector(0, 0, "METALF", "METALF", 192, 0, TAG_REDDOOR), "METAL");
    MW_AddSector(
        m, BD_Clockwise({{384, 800}, {384, 1024}, {768, 1024}, {768, 768}, {512, 768}, {512, 800}}),
        BD_Sector(16, SKY, "METALF", "F_SKY1", 224, 975, TAG_REDCORRIDOR), "BRICK");
    MW_AddSector(m, BD_Box(2048, 768, 2176, 800),
                 BD_Sector(0, 0, "METALF", "METALF", 192, 0, TAG_BLUEDOOR), "METAL");
    MW_AddSector(
        m,
        BD_Clockwise(
            {{2176, 800}, {2176, 1024}, {1792, 1024}, {1792, 768}, {2048, 768}, {2048, 800}}),
        BD_Sector(16, SKY, "METALF", "F_SKY1", 224, 975, TAG_BLUECORRIDOR), "BRICK");

    // Control sectors: the pad's trigger with the teleport, and one per team
    // zone, each opening its team's door to the control sector's ceiling.
    // Lines 10/12 admit the red/blue team; 11/13 also need the player to
    // have just landed or stepped down.
    AddControl(m, 4000, 96, TAG_PAD, 104, TAG_DESTINATION);
    AddControl(m, 4100, 10, TAG_REDCORRIDOR, 107, TAG_REDDOOR);
    AddControl(m, 4200, 11, TAG_REDCORNER, 107, TAG_REDDOOR);
    AddControl(m, 4300, 12, TAG_BLUECORRIDOR, 107, TAG_BLUEDOOR);
    AddControl(m, 4400, 13, TAG_BLUECORNER, 107, TAG_BLUEDOOR);

    // Starts 1..4 on the raised centre facing out, eight match starts in the
    // middle, four team starts in each base facing the middle.
    BD_AddThing(m, 1120, 256, 180, 1);
    BD_AddThing(m, 1120, 512, 180, 2);
    BD_AddThing(m, 1440, 256, 0, 3);
    BD_AddThing(m, 1440, 512, 0, 4);
    for (int i = 0; i < 4; i++) {
        BD_AddThing(m, 640 + 128 * (i % 2), 192 + 384 * (i / 2), 0, 11);
        BD_AddThing(m, 1792 + 128 * (i % 2), 192 + 384 * (i / 2), 180, 11);
    }
    for (int i = 0; i < 4; i++) {
        BD_AddThing(m, 320, 128 + 160 * i, 0, 87);
        BD_AddThing(m, 2240, 128 + 160 * i, 180, 89);
    }
    // The flags at the back of each base.
    BD_AddThing(m, 96, 384, 0, THING_OF_TYPE + 77);
    BD_AddThing(m, 2464, 384, 180, THING_OF_TYPE + 78);

    // Weapon rings across the centre, item boxes along the middle's south
    // and north walls, rings and a ring pattern, springs at the base exits.
    for (int i = 0; i < 5; i++)
        BD_AddThing(m, 1088 + 96 * i, 320, 0, THING_OF_TYPE + 115 + i);
    const int boxes[] = {6, 7, 9, 10, 14, 15, 17, 47, 48, 49, 131, 132, 184};
    for (int i = 0; i < 13; i++) {
        int x = i < 7 ? 576 + 64 * i : 1600 + 64 * (i - 7);
        BD_AddThing(m, x, i % 2 ? 720 : 48, 0, THING_OF_TYPE + boxes[i]);
    }
    for (int x = 600; x <= 960; x += 60) {
        BD_AddThing(m, x, 384, 0, 2014);
        BD_AddThing(m, x + 1024, 384, 0, 2014);
    }
    BD_AddThing(m, 1280, 640, 0, 47);
    BD_AddThing(m, 448, 128, 0, 304);
    BD_AddThing(m, 2112, 128, 180, 304);

    // The pad's destination in the west middle, facing east.
    BD_AddThing(m, 704, 384, 0, THING_OF_TYPE + 226);
    BD_EmitMap(m, "MAP04");
}
