// The shipped arena and test room, loaded from the generated main archive
// with its object script: what each map places for the game types and the
// map specials, and that the specials' pieces fit together.
#include "core/w_wad.h"
#include "play/p_addons.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "render/r_main.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Copies the lump with the map's name and the ten after it, which hold the map's data. An unknown
// name gives an empty list and a map cut off by the archive's end a shorter one; LoadBaseMap
// checks for 11.
std::vector<wadlump_t> BaseMap(const char *name)
{
    std::vector<wadlump_t> all, out;
    EXPECT_TRUE(MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", all));
    for (size_t i = 0; i < all.size(); i++)
        if (std::strncmp(all[i].name, name, 8) == 0)
            for (size_t k = i; k < i + 11 && k < all.size(); k++)
                out.push_back(all[k]);
    return out;
}

// Opens the main archive (its object script gives the placed objects their
// numbers) and loads one of its maps as a game of the given type; returns
// what the load printed.
std::string LoadBaseMap(const char *name, int gametype)
{
    // The heap outlives a single test, so only the first load in the process creates it.
    if (!zone_heap)
        Z_CreateHeap(32);
    T_CloseArchives();
    // The tables are made ready before the archive is opened, because the object script inside it
    // gives numbers to their rows.
    P_PrepareFreeTableSlots();
    P_AddModTableRows();
    T_StartCapture(T_STDOUT | T_STDERR);
    W_OpenArchive((std::string(VELK_DATA_DIR) + "/velk.wad").c_str());
    T_StopCapture();
    std::vector<wadlump_t> lumps = BaseMap(name);
    EXPECT_EQ(lumps.size(), 11u) << name;
    // The blockmap's offsets are 16-bit and count 16-bit words, so they reach 65536 words, which
    // is 0x20000 bytes. If the lump is missing, at() throws and the load is never tried.
    EXPECT_LT(lumps.at(ML_BLOCKMAP).data.size(), 0x20000u) << name;
    const int saved = current_gametype;
    // The game type is changed for the load alone, as it decides which objects are placed, and is
    // put back afterwards. Tests that look at the world later therefore see the old value in
    // current_gametype. game_skill is not restored.
    current_gametype = gametype;
    game_skill = 2;
    T_StartCapture(T_STDOUT | T_STDERR);
    T_LoadLumps(lumps);
    std::string printed = T_StopCapture();
    current_gametype = saved;
    return printed;
}

// Objects in the world by type.
std::map<int, int> ObjectCounts()
{
    // The thinkers form a ring that ends at its anchor. Comparing the function comes before the
    // cast, since a thinker with another function need not be an object. Looking up an absent type
    // with [] gives 0, which lets the tests expect zero flags.
    std::map<int, int> counts;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic)
            counts[reinterpret_cast<mobj_t *>(t)->type]++;
    return counts;
}

// Keyed by the whole special value; a special the map does not use reads as 0 through [].
std::map<int, int> SectorSpecials()
{
    std::map<int, int> counts;
    for (int i = 0; i < num_sectors; i++)
        counts[map_sectors[i].special]++;
    return counts;
}

std::map<int, int> LineSpecials()
{
    std::map<int, int> counts;
    for (int i = 0; i < num_linedefs; i++)
        counts[map_linedefs[i].special]++;
    return counts;
}

// Returns the lowest-numbered sector with the tag, or null. Other sectors with the same tag are
// not looked at, so checks made through this function cover only the first.
const sector_t *FirstSectorTagged(int tag)
{
    for (int i = 0; i < num_sectors; i++)
        if (map_sectors[i].tag == tag)
            return &map_sectors[i];
    return nullptr;
}

// A sector's boundary is closed when each of its vertices starts one of its
// lines and ends one, the walk the executors take.
bool Closed(const sector_t *s)
{
    // Each line adds 1 at its start and takes 1 at its end. Lines A-B, B-C, C-A leave every vertex
    // at 0. Without C-A, A is left at 1 and C at -1. A side turned round fails too: A-B, B-C, A-C
    // leaves A at 2 and C at -2.
    std::map<const vertex_t *, int> balance;
    for (int k = 0; k < s->linecount; k++) {
        balance[s->lines[k]->v1]++;
        balance[s->lines[k]->v2]--;
    }
    for (const auto &[v, n] : balance)
        if (n != 0)
            return false;
    // A sector without lines has nothing out of balance, so the minimum of three is what rejects
    // it.
    return s->linecount >= 3;
}

// Every trigger line of the map: its control sector is closed, some sector
// carries its tag and at least one executor line shares its sector.
void ExpectTriggersWired(const char *map)
{
    int triggers = 0;
    for (int i = 0; i < num_linedefs; i++) {
        const linedef_t &l = map_linedefs[i];
        const int s = l.special;
        // The trigger specials are 10 to 13 and 95 to 99; those above 99 count as executors below,
        // so a trigger never counts as its own executor.
        if (!((s >= 10 && s <= 13) || (s >= 95 && s <= 99)))
            continue;
        triggers++;
        // Needed before the front sector is read. A failed assertion leaves only this function,
        // and the calling test carries on.
        ASSERT_NE(l.frontsector, nullptr);
        EXPECT_TRUE(Closed(l.frontsector)) << map << " trigger line " << i;
        EXPECT_NE(FirstSectorTagged(l.tag), nullptr) << map << " trigger line " << i;
        int executors = 0;
        for (int k = 0; k < l.frontsector->linecount; k++)
            executors += l.frontsector->lines[k]->special > 99;
        EXPECT_GE(executors, 1) << map << " trigger line " << i;
    }
    // Without this, a map that lost its triggers would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(triggers, 0) << map;
}

TEST(ShippedArena, HoldsTheStartsFlagsAndBasesOfEachGameType)
{
    struct typecase_t {
        int gametype;
        int flags; // red and blue flag objects each
    };
    // The same map is loaded three times. Its starts must not change with the game type, while the
    // flag objects may appear in CTF alone.
    const typecase_t cases[] = {{GT_CTF, 1}, {GT_MATCH, 0}, {GT_TAG, 0}};
    for (const typecase_t &c : cases) {
        std::string printed = LoadBaseMap("MAP04", c.gametype);
        EXPECT_EQ(printed.find("Warning"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Unknown type"), std::string::npos) << printed;
        EXPECT_EQ(num_deathmatch_starts, 8);
        EXPECT_EQ(num_redteam_starts, 4);
        EXPECT_EQ(num_blueteam_starts, 4);
        for (int p = 0; p < 4; p++) {
            EXPECT_NE(player_starts[p], nullptr) << "start " << p + 1;
        }
        std::map<int, int> objects = ObjectCounts();
        EXPECT_EQ(objects[MT_REDFLAG], c.flags) << c.gametype;
        EXPECT_EQ(objects[MT_BLUEFLAG], c.flags) << c.gametype;
        for (int i = 0; i < num_things; i++) {
            EXPECT_EQ(map_things[i].options & 7, 7) << "thing " << i;
        }
    }
    // In CTF each flag stands in its own team's base, each team's starts too.
    LoadBaseMap("MAP04", GT_CTF);
    // The loop above ended with a tag game, which has no flags, so this walk depends on the CTF
    // load just made.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == MT_REDFLAG || mo->type == MT_BLUEFLAG) {
            // Special 988 marks the red base and 989 the blue one.
            EXPECT_EQ(R_LocateSubsector(mo->x, mo->y)->sector->special,
                      mo->type == MT_REDFLAG ? 988 : 989);
        }
    }
    struct teamcase_t {
        mapthing_t **starts;
        int count, base;
    };
    // Filled after the CTF load, so that the counts and start pointers are those of the map now in
    // memory.
    const teamcase_t teams[] = {{red_team_starts, num_redteam_starts, 988},
                                {blue_team_starts, num_blueteam_starts, 989}};
    for (const teamcase_t &team : teams)
        for (int i = 0; i < team.count; i++) {
            const mapthing_t *s = team.starts[i];
            // Map things store whole units while the lookup takes 16.16 fixed point: x = 64
            // becomes 4194304.
            EXPECT_EQ(R_LocateSubsector(s->x << 16, s->y << 16)->sector->special, team.base);
        }
}

TEST(ShippedArena, PlacesItsObjectsByTheProgramsOwnRows)
{
    // The object script gives none of the arena's types a row of its own.
    std::vector<wadlump_t> all;
    // Reads the lumps straight from the file, so the script's text is at hand without opening the
    // archive in the program.
    ASSERT_TRUE(MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", all));
    std::string script;
    for (const wadlump_t &l : all)
        if (std::strncmp(l.name, "OBJCTCFG", 8) == 0)
            script.assign(l.data.begin(), l.data.end());
    ASSERT_FALSE(script.empty());
    std::set<int> scripted;
    // Only a THING at the start of a line opens a block; the word inside a longer one is passed
    // over. The test for position 0 comes first because there is no character before it. Six
    // characters on, "THING 25" yields 25.
    for (size_t at = script.find("THING "); at != std::string::npos;
         at = script.find("THING ", at + 1))
        if (at == 0 || script[at - 1] == '\n')
            scripted.insert(std::atoi(script.c_str() + at + 6));
    LoadBaseMap("MAP04", GT_CTF);
    std::map<int, int> objects = ObjectCounts();
    EXPECT_EQ(objects[MT_REDFLAG], 1);
    EXPECT_EQ(objects[MT_BLUEFLAG], 1);
    for (const auto &[type, count] : objects) {
        EXPECT_EQ(scripted.count(type), 0u) << "type " << type;
    }
    // Things numbered 1500 + type find that type's row.
    int numbered = 0;
    for (int i = 0; i < num_things; i++) {
        int n = map_things[i].type;
        // Keeps n - 1500 within the table. A thing numbered 1577 looks at row 77, whose own number
        // must be 1577 again.
        if (n < 1500 || n >= 1500 + NUMMOBJTYPES)
            continue;
        numbered++;
        EXPECT_EQ(mobjtype_table[n - 1500].doomednum, n) << "thing " << i;
    }
    // Guards the loop above: at least three things must have used this numbering for its checks to
    // mean anything.
    EXPECT_GT(numbered, 2);
    for (int type : {1, 25, 77, 78}) {
        EXPECT_EQ(mobjtype_table[type].doomednum, 1500 + type) << "type " << type;
    }
}

TEST(ShippedArena, TeleporterAndTeamDoorsAreWired)
{
    LoadBaseMap("MAP04", GT_CTF);
    // Counts are taken once after the load; the exact numbers below mean that another trigger or
    // door added to the arena has to be entered here as well.
    std::map<int, int> sectors = SectorSpecials(), lines = LineSpecials();
    EXPECT_EQ(sectors[974], 1);
    EXPECT_EQ(sectors[987], 1);
    for (int trigger : {10, 11, 12, 13}) {
        EXPECT_EQ(lines[trigger], 1) << trigger;
    }
    EXPECT_EQ(lines[96], 1);
    EXPECT_EQ(lines[104], 1);
    EXPECT_EQ(lines[107], 4);
    ExpectTriggersWired("MAP04");
    for (int i = 0; i < num_linedefs; i++) {
        const linedef_t &l = map_linedefs[i];
        if (l.special == 96) {
            // The pad's tag is the trigger's.
            const sector_t *pad = FirstSectorTagged(l.tag);
            ASSERT_NE(pad, nullptr);
            EXPECT_EQ(pad->special, 974);
        }
        if (l.special == 104) {
            // The first tagged sector holds the destination object.
            const sector_t *to = FirstSectorTagged(l.tag);
            ASSERT_NE(to, nullptr);
            // The list links the objects of this one sector through snext, so a destination
            // standing elsewhere is not found, and two in the sector fail as well.
            int found = 0;
            for (const mobj_t *mo = to->thinglist; mo; mo = mo->snext)
                found += mo->type == 226;
            EXPECT_EQ(found, 1);
        }
        if (l.special == 107) {
            // A closed door that opens to the control sector's ceiling.
            const sector_t *door = FirstSectorTagged(l.tag);
            ASSERT_NE(door, nullptr);
            // Equal heights mean closed. A door with floor and ceiling both at 0 needs a control
            // ceiling above 0, or triggering it would open nothing.
            EXPECT_EQ(door->ceilingheight, door->floorheight);
            EXPECT_GT(l.frontsector->ceilingheight, door->floorheight);
        }
    }
}

TEST(ShippedArena, HeaderListsItForTheThreeFightingGameTypes)
{
    LoadBaseMap("MAP04", GT_MATCH);
    // The load above has opened the archive, so its header lumps can be read. Clearing the headers
    // first means that the values below come from this run and not from an earlier test.
    P_ResetAllMapHeaders();
    T_StartCapture(T_STDOUT | T_STDERR);
    P_RunMapHeaderLumps();
    T_StopCapture();
    const levelheader_t *arena = P_MapHeader(4);
    // Listed (0x1000) for Match 0x4, Tag 0x8 and CTF 0x10; never a race.
    EXPECT_EQ(arena->typeoflevel, 0x1000 | 0x4 | 0x8 | 0x10);
    // The arena is map 4 and names itself as the next level.
    EXPECT_EQ(arena->nextlevel, 4);
    EXPECT_EQ(arena->skynum, 2);
    EXPECT_EQ(arena->musicslot, 4);
}

TEST(ShippedCircuit, EveryPadHasItsThrustLineAndEveryCheckpointItsStarpost)
{
    LoadBaseMap("MAP01", GT_RACE);
    int pads = 0;
    for (int i = 0; i < num_sectors; i++) {
        const sector_t &s = map_sectors[i];
        // Both pad specials, 20 and 976, go through the same check.
        if (s.special != 20 && s.special != 976)
            continue;
        pads++;
        // A pad and its thrust line are joined by tag alone, so every line is searched. Two pads
        // sharing a tag would also share their lines, and a second line with the tag fails.
        int thrust = 0;
        for (int k = 0; k < num_linedefs; k++)
            thrust += map_linedefs[k].special == 65 && map_linedefs[k].tag == s.tag;
        EXPECT_EQ(thrust, 1) << "pad sector " << i;
    }
    EXPECT_EQ(pads, 2);
    // Starposts are counted by the sector they stand in, found from their position. A checkpoint
    // without one reads as 0 below and fails, as does one with two.
    std::map<const sector_t *, int> posts;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == MT_STARPOST)
            posts[R_LocateSubsector(mo->x, mo->y)->sector]++;
    }
    int checkpoints = 0;
    for (int i = 0; i < num_sectors; i++)
        if (map_sectors[i].special == 993) {
            checkpoints++;
            EXPECT_EQ(posts[&map_sectors[i]], 1) << "checkpoint sector " << i;
        }
    // Keeps the loop from passing on a map that has lost its checkpoints.
    EXPECT_EQ(checkpoints, 3);
}

TEST(ShippedTestRoom, LoadsWithEveryMapSpecialItShows)
{
    std::string printed = LoadBaseMap("MAP05", GT_COOP);
    EXPECT_EQ(printed.find("Warning"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Unknown type"), std::string::npos) << printed;
    std::map<int, int> sectors = SectorSpecials(), lines = LineSpecials();
    // Each special appears exactly once, so a second copy placed in the room fails just as a
    // removed one does.
    for (int special : {2, 3, 5, 7, 8, 11, 12, 13, 17, 18, 21, 432, 433, 975, 978, 979, 982, 983}) {
        EXPECT_EQ(sectors[special], 1) << "sector special " << special;
    }
    EXPECT_EQ(sectors[974], 2) << "the door's and the planes' triggers";
    for (int special : {16, 22,  25,  34,  36,  41,  43,  44,  45,  46,  47,  55,  59,  60,  61,
                        85, 100, 101, 102, 105, 107, 115, 123, 124, 202, 223, 224, 232, 242, 250})
        EXPECT_EQ(lines[special], 1) << "line special " << special;
    EXPECT_EQ(lines[96], 2);
    EXPECT_EQ(lines[97], 2);
    ExpectTriggersWired("MAP05");
    for (int i = 0; i < num_things; i++) {
        EXPECT_EQ(map_things[i].options & 7, 7) << "thing " << i;
    }
    std::map<int, int> objects = ObjectCounts();
    // A type that was never placed reads as 0, so this also fails when a map thing did not turn
    // into its object.
    for (int type : {1, 2, 6, 8, 14, 17, 36, 132, MT_PUSHBALL}) {
        EXPECT_EQ(objects[type], 1) << "type " << type;
    }
}

TEST(ShippedTestRoom, BlocksExitAndStripFitTheirSectors)
{
    LoadBaseMap("MAP05", GT_COOP);
    // Line specials whose front sector gives the shape of a block and whose tag names where it
    // goes. 47 is among them, so the exit passes these general checks as well as its own.
    const int blocks[] = {25, 34, 36, 41, 44, 45, 46, 47, 55, 59};
    for (int i = 0; i < num_linedefs; i++) {
        const linedef_t &l = map_linedefs[i];
        if (std::find(std::begin(blocks), std::end(blocks), l.special) != std::end(blocks)) {
            // A block's top is at or above its bottom, and it has a target.
            EXPECT_GE(l.frontsector->ceilingheight, l.frontsector->floorheight) << "line " << i;
            EXPECT_NE(FirstSectorTagged(l.tag), nullptr) << "line " << i;
            EXPECT_TRUE(Closed(l.frontsector)) << "line " << i;
        }
        if (l.special == 47) {
            // The exit only acts from a block, filling its cell.
            EXPECT_EQ(l.frontsector->special, 982);
            const sector_t *cell = FirstSectorTagged(l.tag);
            ASSERT_NE(cell, nullptr);
            // The block has to span the whole cell: for a cell from 0 to 128 its bottom is at 0 or
            // lower and its top at 128 or higher.
            EXPECT_LE(l.frontsector->floorheight, cell->floorheight);
            EXPECT_GE(l.frontsector->ceilingheight, cell->ceilingheight);
        }
        if (l.special == 22) {
            // The strip holds players on the y of line 22's length.
            const sector_t *strip = FirstSectorTagged(l.tag);
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(strip->special, 432);
            // The line's deltas are 16.16 fixed point, so the shift gives whole units: 300 by 400
            // gives 500. Rounding keeps a result just under a whole number from losing a unit.
            const int length = int(std::lround(std::hypot(double(l.dx >> 16), double(l.dy >> 16))));
            // Probes one point, x = 2000 and y = the length just worked out, and expects to land
            // in the strip. Moving the strip in the map or changing the line's length means
            // checking this point again.
            const subsector_t *at = R_LocateSubsector(2000 << 16, length << 16);
            EXPECT_EQ(at->sector, strip);
        }
    }
    for (int i = 0; i < num_sectors; i++) {
        // Special 982 belongs to the exit's control sector, as checked above. A line without a
        // back sector has nothing on its other side, so when that holds for all its lines no room
        // borders the sector.
        if (map_sectors[i].special != 982)
            continue;
        for (int k = 0; k < map_sectors[i].linecount; k++)
            EXPECT_EQ(map_sectors[i].lines[k]->backsector, nullptr)
                << "the exit's control sector lies outside the rooms";
    }
}

} // namespace
