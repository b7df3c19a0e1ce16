#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"

#include "play/p_lineexec.h"
#include "play/p_sectorutil.h"
#include "play/p_user.h"

#include <string>

namespace
{

constexpr fixed_t U = FRACUNIT;

// A room tagged 7 and, apart from it, a 64 x 128 control sector whose lines,
// drawn clockwise from its south-west corner, are west (64 long), north (128),
// east (64) and south (128).
struct execmap_t {
    std::vector<wadlump_t> lumps;
};

enum { WEST, NORTH, EAST, SOUTH };
const mapvertex_t control_edges[4][2] = {
    {{512, 0}, {512, 64}}, {{512, 64}, {640, 64}}, {{640, 64}, {640, 0}}, {{640, 0}, {512, 0}}};

struct lineset_t {
    int16_t special, tag;
    uint16_t flags;
};

std::vector<wadlump_t> ExecLumps(const lineset_t (&lines)[4])
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}}, {0, 128, "F", "C", 160, 0, 7}, "W");
    MW_AddSector(m, {{512, 0}, {512, 64}, {640, 64}, {640, 0}}, {42, 128, "F", "C", 200, 0, 0},
                 "W");
    for (int i = 0; i < 4; i++) {
        int n = MW_FindLine(m, control_edges[i][0], control_edges[i][1]);
        EXPECT_GE(n, 0);
        m.lines[size_t(n)].special = lines[i].special;
        m.lines[size_t(n)].tag = lines[i].tag;
        m.lines[size_t(n)].flags |= lines[i].flags;
    }
    m.things.push_back({64, 64, 90, 1, 7});
    return T_BuildLumps(m);
}

sector_t *ControlSector()
{
    return &map_sectors[1];
}

linedef_t *ControlLine(int edge)
{
    for (int32_t i = 0; i < num_linedefs; i++) {
        linedef_t *l = &map_linedefs[i];
        if (l->v1->x == control_edges[edge][0].x * U && l->v1->y == control_edges[edge][0].y * U &&
            l->v2->x == control_edges[edge][1].x * U && l->v2->y == control_edges[edge][1].y * U)
            return l;
    }
    ADD_FAILURE() << "no control line " << edge;
    return nullptr;
}

void Load(const std::vector<wadlump_t> &lumps)
{
    T_LoadLumps(lumps);
    ASSERT_EQ(num_sectors, 2);
    P_InitTagLists();
}

// The north line triggers tag 5; west retags the tag-7 room to 64 (its length),
// south retags tag-64 sectors to 128. Along the boundary from the north line
// south runs before west, so the room ends at 64; in list order (trigger flag
// 0x400) west runs first and south then takes the room on to 128.
TEST(LineExec, ExecutorLinesRunInBoundaryOrListOrder)
{
    struct orderrow_t {
        uint16_t trigger_flags;
        int16_t room_tag;
    };
    const orderrow_t rows[] = {{0, 64}, {0x400, 128}};
    for (const orderrow_t &row : rows) {
        lineset_t lines[4] = {{112, 7, 0}, {96, 5, row.trigger_flags}, {0, 0, 0}, {112, 64, 0}};
        Load(ExecLumps(lines));
        P_TriggerExecutorsByTag(5, nullptr, nullptr);
        EXPECT_EQ(map_sectors[0].tag, row.room_tag) << "trigger flags " << row.trigger_flags;
        // A repeatable trigger keeps its special.
        EXPECT_EQ(ControlLine(NORTH)->special, 96);
    }
}

// Once-only triggers clear their special (and that of the causing 974 sector);
// repeatable ones run again.
TEST(LineExec, OnceOnlyTriggersRunOnce)
{
    struct oncerow_t {
        int16_t trigger;
        int runs;
    };
    const oncerow_t rows[] = {{98, 1}, {96, 3}, {9, 1}};
    for (const oncerow_t &row : rows) {
        // The east line (64 long) retags the tag-7 room to 64; the room is
        // given tag 7 back before each call, so each run shows.
        lineset_t lines[4] = {{0, 0, 0}, {row.trigger, 5, 0}, {112, 7, 0}, {0, 0, 0}};
        Load(ExecLumps(lines));
        map_sectors[0].special = 974;
        int runs = 0;
        for (int i = 0; i < 3; i++) {
            P_RetagSector(0, 7);
            P_TriggerExecutorsByTag(5, nullptr, &map_sectors[0]);
            runs += map_sectors[0].tag == 64;
        }
        EXPECT_EQ(runs, row.runs) << "trigger " << row.trigger;
        bool once = row.runs == 1;
        EXPECT_EQ(ControlLine(NORTH)->special, once ? 0 : row.trigger);
        EXPECT_EQ(map_sectors[0].special, once ? 0 : 974);
    }
}

TEST(LineExec, AnOpenControlSectorWarnsAndStops)
{
    lineset_t lines[4] = {{112, 7, 0}, {96, 5, 0}, {0, 0, 0}, {0, 0, 0}};
    Load(ExecLumps(lines));
    // Take the south line out of the control sector's list: the walk from the
    // north line passes east and finds nothing going on from (640, 0).
    sector_t *control = ControlSector();
    linedef_t *south = ControlLine(SOUTH);
    int32_t kept = 0;
    for (int32_t i = 0; i < control->linecount; i++)
        if (control->lines[i] != south)
            control->lines[kept++] = control->lines[i];
    ASSERT_EQ(kept, 3);
    control->linecount = kept;
    int32_t corner = -1;
    for (int32_t v = 0; v < num_vertexes; v++)
        if (map_vertexes[v].x == 640 * U && map_vertexes[v].y == 0)
            corner = v;
    ASSERT_GE(corner, 0);
    T_StartCapture(T_DEBUGLOG);
    P_TriggerExecutorsByTag(5, nullptr, nullptr);
    std::string log = T_StopCapture();
    EXPECT_EQ(T_CountLines(log, "Warning: Sector 1 is not closed at vertex " +
                                    std::to_string(corner) + " (41943040, 0)\n"),
              1)
        << log;
    // The walk stopped before the west line.
    EXPECT_EQ(map_sectors[0].tag, 7);
}

// A delayed line waits its back sector's floor + ceiling in whole units, and
// forgets an actor removed meanwhile.
TEST(LineExec, DelayedExecutorWaitsAndForgetsARemovedActor)
{
    lineset_t lines[4] = {{112, 7, 0x8}, {96, 5, 0}, {0, 0, 0}, {0, 0, 0}};
    Load(ExecLumps(lines));
    linedef_t *west = ControlLine(WEST);
    // The delay reads a back sector: lend it the room, floor 10 and ceiling 25.
    west->backsector = &map_sectors[0];
    map_sectors[0].floorheight = 10 * U;
    map_sectors[0].ceilingheight = 25 * U;
    mobj_t *actor = P_NewObject(64 * U, 64 * U, 0, 1);
    P_TriggerExecutorsByTag(5, actor, nullptr);
    P_RemoveWithoutRespawn(actor);
    int fired_at = -1;
    for (int tic = 1; tic <= 40 && fired_at < 0; tic++) {
        P_RunThinkers();
        if (map_sectors[0].tag == 64)
            fired_at = tic;
        // The first pass freed the removed actor; the delay no longer names it.
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t->function == P_ExecutorDelayTic) {
                EXPECT_EQ(reinterpret_cast<execdelay_t *>(t)->actor, nullptr) << "tic " << tic;
            }
    }
    EXPECT_EQ(fired_at, 35);
    bool delays = false;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        delays |= t->function == P_ExecutorDelayTic;
    EXPECT_FALSE(delays);
}

// Ring test of triggers 95 and 99: the actor's rings (health - 1) against the
// line's length, 128 for the north line.
TEST(LineExec, RingTriggerComparesRingsWithTheLineLength)
{
    struct ringrow_t {
        int16_t trigger;
        uint16_t flags;
        int32_t rings;
        bool fires;
    };
    const ringrow_t rows[] = {
        {99, 0, 128, true},    {99, 0, 129, false},   {95, 0x2, 200, true},
        {95, 0x2, 100, false}, {95, 0x40, 100, true}, {95, 0x40, 129, false},
    };
    for (const ringrow_t &row : rows) {
        lineset_t lines[4] = {{112, 7, 0}, {row.trigger, 5, row.flags}, {0, 0, 0}, {0, 0, 0}};
        Load(ExecLumps(lines));
        mobj_t *actor = P_NewObject(64 * U, 64 * U, 0, 0);
        player_t p{};
        actor->player = &p;
        actor->health = row.rings + 1;
        P_TriggerExecutorsByTag(5, actor, &map_sectors[0]);
        EXPECT_EQ(map_sectors[0].tag == 64, row.fires)
            << row.trigger << " flags " << row.flags << " rings " << row.rings;
        actor->player = nullptr;
    }
}

// The view executor points the player's view at the first type-242 object of
// the tagged room: for the west line's 64 tics, or one tic with flag 0x200
// (which also asks that he has finished); flag 0x2 keeps the eyes over him,
// flag 0x40 takes the pitch in degrees from the front side's x offset.
TEST(LineExec, ViewExecutorShowsThePlayerFromTheRoomsViewObject)
{
    struct viewrow_t {
        uint16_t flags;
        int32_t exitcountdown;
        int32_t offset; // front x offset, whole units
        bool set;
        int32_t kind, tics;
        angle_t aiming;
    };
    const viewrow_t rows[] = {
        {0, 0, 0, true, 0, 64, 0},
        {0x2, 0, 0, true, 1, 64, 0},
        {0x40, 0, 90, true, 0, 64, ANG90},
        {0x40, 0, 450, true, 0, 64, ANG90},  // 450 wraps to 90 degrees
        {0x40, 0, -90, true, 0, 64, ANG270}, // -90 is 270 degrees
        {0x40, 0, 45, true, 0, 64, angle_t((45 * 4194304 / 90) * 256)},
        {0x200, 0, 0, false, 0, 0, 0},
        {0x200, 5, 0, true, 0, 1, 0},
    };
    for (const viewrow_t &row : rows) {
        lineset_t lines[4] = {{121, 7, row.flags}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        Load(ExecLumps(lines));
        linedef_t *line = ControlLine(WEST);
        ASSERT_GE(line->sidenum[0], 0);
        map_sidedefs[line->sidenum[0]].textureoffset = row.offset * U;
        mobj_t *dest = P_NewObject(128 * U, 128 * U, 0, 242);
        mobj_t *actor = P_NewObject(64 * U, 64 * U, 0, 0);
        player_t p{};
        p.exitcountdown = row.exitcountdown;
        actor->player = &p;
        P_RunExecutorAction(line, actor);
        EXPECT_EQ(p.viewobject, row.set ? dest : nullptr) << "flags " << row.flags;
        EXPECT_EQ(p.viewkind, row.kind) << "flags " << row.flags;
        EXPECT_EQ(p.viewtics, row.tics) << "flags " << row.flags;
        EXPECT_EQ(p.viewaiming, row.aiming) << "offset " << row.offset;
        actor->player = nullptr;
    }
}

} // namespace
