#include "tests/play/map_fixture.h"

#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_sight.h"
#include "render/r_main.h"

#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

// An object standing at a map spot (whole units), placed by the tree.
mobj_t Put(int x, int y, int z, int height)
{
    mobj_t mo{};
    mo.x = x * U;
    mo.y = y * U;
    mo.z = z * U;
    mo.height = height * U;
    mo.subsector = R_LocateSubsector(mo.x, mo.y);
    return mo;
}

struct sightcase_t {
    int lx, ly, lz, lh; // looker
    int tx, ty, tz, th; // target
    int visible;
};

void ExpectCases(const std::vector<sightcase_t> &cases)
{
    for (const sightcase_t &c : cases) {
        mobj_t looker = Put(c.lx, c.ly, c.lz, c.lh), target = Put(c.tx, c.ty, c.tz, c.th);
        EXPECT_EQ(P_HasLineOfSight(&looker, &target), c.visible)
            << "(" << c.lx << "," << c.ly << "," << c.lz << ") to (" << c.tx << "," << c.ty << ","
            << c.tz << " height " << c.th << ")";
    }
}

TEST(Sight, PointSide)
{
    traceline_t up{0, 0, 0, 10 * U}, down{0, 0, 0, -10 * U}, east{0, 0, 10 * U, 0},
        west{0, 0, -10 * U, 0}, diag{0, 0, 10 * U, 10 * U};
    struct {
        const traceline_t *line;
        fixed_t x, y;
        int side;
    } cases[] = {
        {&up, 0, 7 * U, 2},
        {&up, 5 * U, 0, 0},
        {&up, -5 * U, 0, 1},
        {&down, 5 * U, 0, 1},
        {&down, -5 * U, 0, 0},
        {&east, 3 * U, 0, 2},
        {&east, 3 * U, -5 * U, 0},
        {&east, 3 * U, 5 * U, 1},
        {&west, 3 * U, -5 * U, 1},
        {&diag, 10 * U, 0, 0},
        {&diag, 0, 10 * U, 1},
        {&diag, 5 * U, 5 * U, 2},
        // Whole units only: half a unit off the diagonal still counts as on it.
        {&diag, 5 * U + U / 2, 5 * U, 2},
    };
    for (auto &c : cases) {
        EXPECT_EQ(P_SightPointSide(c.x, c.y, c.line), c.side) << c.x << "," << c.y;
    }
}

class SightRooms : public testing::Test
{
  protected:
    void SetUp() override { T_LoadLumps(T_FixtureLumps(), false); }
};

// Room A: x 0..128 floor 0; room B: x 128..256 floor 16; ceilings 128.
TEST_F(SightRooms, OpenRoomAndSameSpot)
{
    ExpectCases({
        {32, 32, 0, 16, 96, 224, 0, 16, 1},  // across room A
        {64, 64, 0, 16, 64, 64, 100, 16, 1}, // straight above, same subsector
        {32, 32, 0, 16, 32, 40, 0, 16, 1},
    });
}

TEST_F(SightRooms, WindowOfTheStep)
{
    // Eye at 12; the step's edge at 16 lies halfway, so the window's bottom
    // rises to (16 - 12) / 0.5 = 8 units at the target's distance, and a
    // target on the step shows only above 12 + 8 = 20.
    ExpectCases({
        {64, 128, 0, 16, 192, 128, 16, 16, 1},
        {64, 128, 0, 16, 192, 128, 16, 5, 1}, // top at 21
        {64, 128, 0, 16, 192, 128, 16, 4, 0}, // top at 20: window closed
        // From the step looking back down: eye at 28, nothing narrows enough.
        {192, 128, 16, 16, 64, 128, 0, 16, 1},
    });
}

TEST(SightLintel, LowCeilingHidesTheFarFloor)
{
    // Room B's ceiling at 40: looking down from an eye at 112 the lintel's
    // slope (40 - 112) / 0.5 = -144 falls below the target's feet at -96.
    mapsource_t m = T_FixtureSource();
    m.sectors[1].ceiling = 40;
    static std::vector<wadlump_t> lumps = T_BuildLumps(m);
    T_LoadLumps(lumps, false);
    ExpectCases({
        {64, 128, 100, 16, 192, 128, 16, 16, 0},
        {64, 128, 0, 16, 192, 128, 16, 16, 1}, // from the floor it stays open
    });
}

TEST(SightWall, OneSidedCornerBlocks)
{
    // An L-shaped room missing its top-right quarter.
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {128, 256}, {128, 128}, {256, 128}, {256, 0}},
                 {0, 128, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
    m.things.push_back({64, 64, 90, 1, 7});
    static std::vector<wadlump_t> lumps = T_BuildLumps(m);
    T_LoadLumps(lumps, false);
    ExpectCases({
        {64, 224, 0, 16, 224, 32, 0, 16, 0}, // through the corner
        {224, 32, 0, 16, 64, 224, 0, 16, 0},
        {64, 224, 0, 16, 64, 32, 0, 16, 1}, // down the upright arm
        {32, 32, 0, 16, 224, 64, 0, 16, 1}, // along the bottom arm
    });
}

TEST(SightReject, BitRefusesOneDirection)
{
    // Bit (looker 0, target 1) = 1 + 0 * 2: byte 0, value 0x02.
    static std::vector<wadlump_t> lumps = [] {
        std::vector<wadlump_t> l = T_FixtureLumps();
        std::vector<uint8_t> &reject = l.at(ML_REJECT).data;
        if (reject.empty())
            reject.push_back(0);
        reject[0] = 0x02;
        return l;
    }();
    T_LoadLumps(lumps, false);
    ExpectCases({
        {64, 128, 0, 16, 192, 128, 16, 16, 0},
        {192, 128, 16, 16, 64, 128, 0, 16, 1},
        {32, 32, 0, 16, 96, 96, 0, 16, 1},
    });
}

TEST_F(SightRooms, BlocksInTheSharedSector)
{
    fixed_t top = 64 * U, bottom = 48 * U;
    fof_t fof{};
    fof.top_height = &top;
    fof.bottom_height = &bottom;
    struct {
        uint32_t flags;
        int lz, tz, th;
        int visible;
    } cases[] = {
        {FOF_EXISTS | FOF_SOLID | FOF_PLANES, 0, 64, 16, 0}, // standing on it, seen from below
        {FOF_EXISTS | FOF_SOLID | FOF_PLANES, 80, 0, 16, 0}, // under it, seen from above
        {FOF_EXISTS | FOF_SOLID | FOF_PLANES, 0, 0, 16, 1},  // both below
        {FOF_EXISTS | FOF_SOLID | FOF_PLANES | FOF_TRANSLUCENT, 0, 64, 16, 1},
        {FOF_EXISTS | FOF_SOLID, 0, 64, 16, 1}, // no planes
        {FOF_SOLID | FOF_PLANES, 0, 64, 16, 1}, // not there
        // Water-like: a target inside it is hidden from below by its bottom
        // plane, unless that plane is not drawn from outside.
        {FOF_EXISTS | FOF_PLANES, 0, 50, 8, 0},
        {FOF_EXISTS | FOF_PLANES | FOF_NOPLANESOUTSIDE, 0, 50, 8, 1},
        // From inside with planes drawn inside, a target above its top is hidden.
        {FOF_EXISTS | FOF_PLANES | FOF_PLANESINSIDE, 44, 70, 8, 0},
        {FOF_EXISTS | FOF_PLANES, 44, 70, 8, 1},
    };
    sector_t *room = R_LocateSubsector(32 * U, 32 * U)->sector;
    room->ffloors = &fof;
    for (auto &c : cases) {
        fof.flags = c.flags;
        mobj_t looker = Put(32, 32, c.lz, 16), target = Put(96, 96, c.tz, c.th);
        EXPECT_EQ(P_HasLineOfSight(&looker, &target), c.visible) << std::hex << c.flags;
    }
    room->ffloors = nullptr;
}

TEST_F(SightRooms, MissingObjectsSeeNothing)
{
    mobj_t a = Put(32, 32, 0, 16), b = Put(96, 96, 0, 16);
    EXPECT_EQ(P_HasLineOfSight(nullptr, &b), 0);
    EXPECT_EQ(P_HasLineOfSight(&a, nullptr), 0);
    b.subsector = nullptr;
    EXPECT_EQ(P_HasLineOfSight(&a, &b), 0);
}

TEST_F(SightRooms, EyeRightAtTheStep)
{
    // The crossing lies a hair from the looker, so the window's slopes pass
    // the fixed range: held at its ends rather than stopping the game.
    mobj_t below = Put(64, 128, 0, 16), above = Put(64, 128, 20, 16);
    below.x = above.x = 128 * U - 1;
    mobj_t target = Put(192, 128, 16, 16);
    EXPECT_EQ(P_HasLineOfSight(&below, &target), 0); // eye at 12 against the step's face
    EXPECT_EQ(P_HasLineOfSight(&above, &target), 1); // eye at 32 over it
}

TEST_F(SightRooms, BrokenTreeNumbersAreRefused)
{
    EXPECT_EQ(P_SightCrossSubsector(-2), 0);
    EXPECT_EQ(P_SightCrossSubsector(num_subsectors), 0);
    EXPECT_EQ(P_SightWalkNodes(num_nodes), 0);
    mobj_t a = Put(32, 32, 0, 16), b = Put(224, 224, 16, 16);
    ASSERT_GT(num_nodes, 0);
    node_t &root = map_nodes[num_nodes - 1];
    uint16_t saved[2] = {root.children[0], root.children[1]};
    root.children[0] = root.children[1] = uint16_t(NF_SUBSECTOR | 0x7000);
    EXPECT_EQ(P_HasLineOfSight(&a, &b), 0);
    root.children[0] = saved[0];
    root.children[1] = saved[1];
}

} // namespace
