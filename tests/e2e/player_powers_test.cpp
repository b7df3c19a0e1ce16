// The power rules of the player think on a long fixture hall: the tag
// hand-over, the bomb-shield burst and what it hits, the charged shot, the
// weapon rings and their table, and the alternative mode's single shot.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/m_flags.h"
#include "net/d_netcmd.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_powers.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The number is also spelled out in the "MAP17", "MAP17D" and "LEVEL 17" strings of HallArchive,
// so all of them must change together.
constexpr int HALL_MAP = 17;

// A hall 8192 units long, so that shots fly free; the player starts at its
// west end facing east.
const std::string &HallArchive()
{
    // The archive is built on the first call and its path kept for the rest of the process; later
    // calls return at once with the same file.
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/powers.wad";
    mapsource_t m;
    // Both outlines include the edge at x = 4096 from y = 0 to y = 1024, so the two rooms meet
    // without a gap and span x = 0 to 8192.
    MW_AddSector(m, {{0, 0}, {0, 1024}, {4096, 1024}, {4096, 0}},
                 {0, 2048, "METALF", "METALF", 192, 0, 0}, "BRICK");
    // A second room: a single convex sector has no nodes.
    MW_AddSector(m, {{4096, 0}, {4096, 1024}, {8192, 1024}, {8192, 0}},
                 {0, 2048, "METALF", "METALF", 192, 0, 0}, "BRICK");
    // The start lies 64 units from the west end and midway across the width of 1024, which leaves
    // more than 8000 units to the east for shots and extra bodies.
    m.things.push_back({64, 512, 0, 1, 7});
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP17D", "LEVEL 17\nNEXTLEVEL = 17\nSKYNUM = 1\n\n");
    EXPECT_TRUE(MW_AddMap(wad, m, "MAP17"));
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

// Brings up the program on map 5 with the hall archive loaded, then changes to the hall in the
// wanted game type. It does not wait out the body's reaction time: most tests call the rule
// functions directly, and a test that runs real tics must do that waiting itself.
player_t *StartHall(int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", HallArchive()}));
    D_AskMapChange(HALL_MAP, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, HALL_MAP);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    // Angle 0 faces east along +x. Facing and momentum are fixed here because tests measure shots
    // and place objects by x offsets from a body at rest.
    p->mo->angle = 0;
    p->mo->momx = p->mo->momy = p->mo->momz = 0;
    return p;
}

// Counts the live objects of a type by walking the circular thinker list until it is back at the
// anchor. Tests compare a count from before with one from after, so objects already in the level
// do not matter.
int CountObjects(int type)
{
    int n = 0;
    // The function is compared before the cast because the list can hold thinkers that are not
    // objects; only those run by P_ObjectTic may be read as mobj_t.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

// Returns the match furthest along the thinker list, or null if there is none. Tests use it to get
// the object just made, which relies on new thinkers being linked in at the end of the list.
mobj_t *LastObject(int type)
{
    mobj_t *found = nullptr;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
            found = reinterpret_cast<mobj_t *>(t);
    return found;
}

// Keeps the rule that a player's health is his rings plus one: 5 rings give 6 health, the least
// that lets a shot charge.
void GiveRings(player_t *p, int rings)
{
    p->rings = rings;
    p->mo->health = rings + 1;
}

void ClearWeapons(player_t *p)
{
    // Powers 21 to 28 take in the four that choose the shot (22, 23, 25, 26), the free rings (24),
    // the alternative mode's power (21) and the flight lock-on (28).
    for (int i = 21; i <= 28; i++)
        p->powers[i] = 0;
    // With attackdown cleared, the next press of fire counts as a new one; with weapondelay
    // cleared, it is not held back by an earlier shot.
    p->weapondelay = p->attackdown = p->firecharge = 0;
    p->cmd = ticcmd_t{};
}

// Extra players in slots 1..3 for a test, given bodies at the offsets (units east
// of player 0); removed again by the destructor.
struct ExtraPlayers {
    // Runs parallel to kept: kept[i] is the earlier state of slot slots[i], which the destructor
    // relies on.
    std::vector<int> slots;
    std::vector<player_t> kept;
    ExtraPlayers(std::initializer_list<std::pair<int, int>> at)
    {
        // Offsets are taken from player 0's body, so this must be constructed after StartHall has
        // given him one.
        const mobj_t *home = player_slots[0].mo;
        for (auto [slot, east] : at) {
            player_t &o = player_slots[slot];
            kept.push_back(o);
            o = player_t{};
            o.mo = P_NewObject(home->x + east * FRACUNIT, home->y, home->z, home->type);
            // The link back from the body to its player lets code that meets only the body find
            // whose it is.
            o.mo->player = &o;
            player_in_game[slot] = true;
            slots.push_back(slot);
        }
    }
    ~ExtraPlayers()
    {
        for (size_t i = 0; i < slots.size(); i++) {
            player_t &o = player_slots[slots[i]];
            // The body may already be gone by the end of the test, so it is removed only if still
            // present. This has to come before the slot is restored, since that overwrites o.mo.
            if (P_ObjectPresent(o.mo))
                P_RemoveWithoutRespawn(o.mo);
            o = kept[i];
            player_in_game[slots[i]] = false;
        }
    }
};

// Sets the timers of three slots, runs the hand-over and then player 0's own tag tic, and checks
// timers and message. A timer of 1 counts as run out. The new holder gets 10501; if that is player
// 0, his own tic takes one off at once, hence 10500 in the last case and 10501 for the others.
TEST(PlayerPowers, TagPassesToTheNextSlotInSlotOrder)
{
    player_t *p = StartHall(GT_TAG);
    strcpy(player_names[0], "Zero");
    strcpy(player_names[2], "Two");
    strcpy(player_names[5], "Five");
    struct {
        int timers[3]; // slots 0, 2 and 5; slot 0 thinks
        int want[3];
        const char *said; // null: no hand-over
    } cases[] = {
        // His time runs out: the next in-game slot is it.
        {{1, 0, 0}, {0, 10501, 0}, "Two is it!\n"},
        // Another's runs out: the one after him; the thinker's own timer goes too.
        {{300, 1, 0}, {0, 1, 10501}, "Five is it!\n"},
        // The last slot's runs out: no wrap, nobody is given the tag.
        {{0, 0, 1}, {0, 0, 1}, nullptr},
        // Nobody has a timer: the first in-game slot, then his own count.
        {{0, 0, 0}, {10500, 0, 0}, "Zero is it!\n"},
    };
    const int slots[3] = {0, 2, 5};
    const player_t kept2 = player_slots[2], kept5 = player_slots[5];
    for (const auto &c : cases) {
        for (int s : {2, 5}) {
            // Each case starts from blank players so that nothing carries over from the one
            // before. They have no bodies: names, timers and in-game marks are all they bring to
            // the hand-over.
            player_slots[s] = player_t{};
            player_in_game[s] = true;
        }
        // The timers go in after the slots are blanked, or the reset would wipe those of slots 2
        // and 5.
        for (int i = 0; i < 3; i++)
            player_slots[slots[i]].tagtimer = c.timers[i];
        T_StartCapture(T_DEBUGLOG);
        P_TagHandOver(p);
        P_PlayerTagTic(p);
        std::string log = T_StopCapture();
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(player_slots[slots[i]].tagtimer, c.want[i]) << "slot " << slots[i];
        }
        if (c.said) {
            EXPECT_EQ(T_CountLines(log, c.said), 1) << log;
        } else {
            // Searches for the bare phrase rather than a full line, so a message naming any player
            // would be caught.
            EXPECT_EQ(log.find("is it!"), std::string::npos) << log;
        }
    }
    player_slots[2] = kept2;
    player_slots[5] = kept5;
    player_in_game[2] = player_in_game[5] = false;
    p->tagtimer = 0;
}

// Runs the whole program as a separate process and reads its output, so the start of the level is
// covered along with the rule itself.
TEST(PlayerPowers, TagGameOfTheProgramNamesTheFirstItOnce)
{
    // The arena map in a tag game: the first player is it from the start
    // and nobody else is named in the first few tics.
    programrun_t run =
        T_RunVelk({"-server", "-gametype", "tag", "-warp", "4", "+wait", "10", "+quit"});
    std::string all = run.out + run.err;
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << all;
    size_t loaded = all.find("Level loaded\n");
    ASSERT_NE(loaded, std::string::npos) << all;
    size_t it = all.find(" is it!\n");
    EXPECT_NE(it, std::string::npos) << all;
    EXPECT_GT(it, loaded) << all;
    // The search resumes one character past the first message, so it can only find a second one.
    EXPECT_EQ(all.find(" is it!\n", it + 1), std::string::npos) << all;
}

// The extra players stand at 1000, 1536 and 2000 units. Those at 1000 and 1536 are flashed like
// the owner, the one at 2000 is not.
TEST(PlayerPowers, BombBurstFlashesEveryPlayerInRangeItsOwnerToo)
{
    player_t *p = StartHall(GT_COOP);
    ExtraPlayers others({{1, 1000}, {2, 1536}, {3, 2000}});
    for (int s = 0; s < 4; s++)
        player_slots[s].flashcount = 0;
    int rings_before = CountObjects(54);
    p->powers[10] = 1;
    // The burst is asked for as in play: the player is in a jump, and use is pressed now but was
    // not down before.
    p->jumped = 1;
    p->usedown = 0;
    p->cmd = ticcmd_t{};
    p->cmd.buttons = BT_USE;
    P_ShieldAirActions(p);
    EXPECT_EQ(p->powers[10], 0);
    // The burst is carried out within the same call, so the request is already back to zero when
    // it returns.
    EXPECT_EQ(p->shieldburst, 0);
    EXPECT_EQ(p->flashcount, 10);
    EXPECT_EQ(player_slots[1].flashcount, 10);
    EXPECT_EQ(player_slots[2].flashcount, 10);
    EXPECT_EQ(player_slots[3].flashcount, 0);
    EXPECT_EQ(CountObjects(54) - rings_before, 16);
    // Without the shield the same press does nothing.
    P_ShieldAirActions(p);
    EXPECT_EQ(p->flashcount, 10);
    p->jumped = 0;
    p->cmd = ticcmd_t{};
    p->flashcount = 0;
}

// Calls the hit rule on one object at a time. Sideways range is measured to the object's edge:
// with radius 16, an object at 1552 has its edge at 1536 and is hit, one at 1553 is not. Height is
// measured to its middle: with height 32, a bottom at 1008 puts the middle at 1024 and is hit,
// 1009 is not.
TEST(PlayerPowers, AreaBurstHitsOnlyWhatItMayHurt)
{
    player_t *p = StartHall(GT_COOP);
    mobj_t *mo = p->mo;
    struct {
        const char *what;
        uint32_t flags;
        int east, up;   // units from the burster, to the object's bottom
        bool is_player; // the object has a player
        bool racing;    // the kart mode is on
        bool want;
    } cases[] = {
        {"damageable nearby", OF_DAMAGEABLE, 100, 0, false, false, true},
        {"not damageable", OF_TOUCHABLE, 100, 0, false, false, false},
        {"item box", OF_DAMAGEABLE | OF_ITEMBOX, 100, 0, false, false, false},
        {"edge at the range", OF_DAMAGEABLE, 1536 + 16, 0, false, false, true},
        {"too far", OF_DAMAGEABLE, 1536 + 16 + 1, 0, false, false, false},
        {"middle at 1024 up", OF_DAMAGEABLE, 100, 1024 - 16, false, false, true},
        {"too high", OF_DAMAGEABLE, 100, 1024 - 16 + 1, false, false, false},
        {"a player", OF_DAMAGEABLE, 100, 0, true, false, true},
        {"a player, racing", OF_DAMAGEABLE, 100, 0, true, true, false},
    };
    for (const auto &c : cases) {
        mobj_t *o = P_NewObject(mo->x + c.east * FRACUNIT, mo->y, mo->z + c.up * FRACUNIT, 1);
        // Flags, radius and height are set by hand so that the result does not depend on what the
        // object table says for type 1.
        o->flags = c.flags;
        o->radius = 16 * FRACUNIT;
        o->height = 32 * FRACUNIT;
        o->player = c.is_player ? &player_slots[7] : nullptr;
        kart_mode = c.racing;
        EXPECT_EQ(P_AreaBurstHit(mo, o), c.want) << c.what;
        // The mode is global, so it is switched off at once; the player link is cleared too, so
        // the object is removed as one without a player.
        kart_mode = 0;
        o->player = nullptr;
        P_RemoveWithoutRespawn(o);
    }
    uint32_t flags = mo->flags;
    // He is made damageable so that a refusal cannot be put down to a missing flag; it has to come
    // from his being the burster.
    mo->flags |= OF_DAMAGEABLE;
    EXPECT_FALSE(P_AreaBurstHit(mo, mo)) << "himself";
    mo->flags = flags;
}

// Holding fire adds one to the charge each tic. Release after 71 tics shoots and after 70 does
// not, and the shot costs 5 rings. With 4 rings the health is 5, so the charge is dropped and
// regrown to 1 each tic and never builds up.
TEST(PlayerPowers, ChargedShotNeedsHoldingAndFiveRings)
{
    player_t *p = StartHall(GT_COOP);
    struct {
        int held;  // tics fire is held before the release
        int rings; // rings when fire is released
        bool shot;
    } cases[] = {
        {71, 5, true},
        {70, 5, false},
        {71, 4, false},
        {200, 12, true},
    };
    for (const auto &c : cases) {
        ClearWeapons(p);
        p->firechargeok = 1;
        GiveRings(p, c.rings);
        int before = CountObjects(102);
        p->cmd.buttons = BT_FIRE;
        for (int i = 0; i < c.held; i++)
            P_WeaponTic(p);
        // Below 6 health the charge is dropped each tic before it grows by one.
        EXPECT_EQ(p->firecharge, c.rings >= 5 ? c.held : 1);
        // The release is a tic of its own: the shot is decided when the button is up and a charge
        // is there, and the charge goes back to zero either way.
        p->cmd.buttons = 0;
        P_WeaponTic(p);
        EXPECT_EQ(CountObjects(102) - before, c.shot ? 1 : 0) << c.held << " tics, " << c.rings;
        EXPECT_EQ(p->rings, c.shot ? c.rings - 5 : c.rings);
        EXPECT_EQ(p->mo->health, p->rings + 1);
        EXPECT_EQ(p->firecharge, 0);
        EXPECT_EQ(p->attackdown, 0);
    }
    // Without leave to charge, holding builds nothing.
    ClearWeapons(p);
    p->firechargeok = 0;
    GiveRings(p, 10);
    p->cmd.buttons = BT_FIRE;
    for (int i = 0; i < 80; i++)
        P_WeaponTic(p);
    // The charge is 1 and not 0 for the same reason as with too few rings: it is dropped first and
    // then grows by one within each tic.
    EXPECT_EQ(p->firecharge, 1);
    p->cmd.buttons = 0;
    int before = CountObjects(102);
    P_WeaponTic(p);
    EXPECT_EQ(CountObjects(102), before);
    ClearWeapons(p);
}

struct WeaponRow {
    std::vector<int> powers;
    int type;
    int delay;
};

// The shot thrown by plain fire for each set of weapon powers, worked out from
// the rule's table.
const WeaponRow weapon_rows[] = {
    {{}, 74, 8},          {{26}, 126, 35},          {{25}, 125, 2},         {{25, 26}, 121, 7},
    {{22}, 124, 8},       {{22, 26}, 123, 35},      {{22, 25}, 122, 2},     {{22, 25, 26}, 120, 7},
    {{23}, 74, 52},       {{23, 26}, 126, 52},      {{23, 25}, 125, 4},     {{23, 25, 26}, 121, 7},
    {{22, 23}, 124, 105}, {{22, 23, 26}, 123, 105}, {{22, 23, 25}, 122, 5},
};

// The shot types as plain flying missiles for the length of a test.
struct FlyingShots {
    // These are the eight types named in weapon_rows. A type added there needs an entry here, and
    // the array size and both loop bounds must follow.
    static constexpr int types[] = {74, 120, 121, 122, 123, 124, 125, 126};
    mobjtype_t kept[8];
    FlyingShots()
    {
        for (int i = 0; i < 8; i++) {
            mobjtype_t &t = mobjtype_table[types[i]];
            kept[i] = t;
            // One common speed, size and set of flags makes every shot behave alike, whatever the
            // table held; being weightless, they fly level down the hall.
            t.speed = 20 * FRACUNIT;
            t.radius = 8 * FRACUNIT;
            t.height = 16 * FRACUNIT;
            t.flags = OF_PROJECTILE | OF_WEIGHTLESS;
        }
    }
    // The type table is global, so it is put back even when an ASSERT leaves the test early.
    ~FlyingShots()
    {
        for (int i = 0; i < 8; i++)
            mobjtype_table[types[i]] = kept[i];
    }
};

bool Holds(const WeaponRow &row, int power)
{
    for (int w : row.powers)
        if (w == power)
            return true;
    return false;
}

TEST(PlayerPowers, WeaponPowersChooseTheShotAndTheDelay)
{
    for (const WeaponRow &row : weapon_rows) {
        // Packs the row into the bit set P_WeaponShotFor takes: power 22 is 1, 23 is 2, 25 is 4
        // and 26 is 8. The row {22, 25, 26} gives 1 + 4 + 8 = 13, which must yield type 120 with
        // delay 7.
        int set = (Holds(row, 22) ? 1 : 0) | (Holds(row, 23) ? 2 : 0) | (Holds(row, 25) ? 4 : 0) |
                  (Holds(row, 26) ? 8 : 0);
        if (!set)
            continue;
        weaponshot_t shot = P_WeaponShotFor(set);
        EXPECT_EQ(shot.type, row.type) << "set " << set;
        EXPECT_EQ(shot.delay, row.delay) << "set " << set;
    }
    // All four powers together choose no shot; that set hurts the other players instead and has
    // its own test below.
    EXPECT_EQ(P_WeaponShotFor(15).type, 0);
}

// Fires each row twice, first paying a ring (20 to 19), then with power 24, which makes the shot
// free (20 stays 20).
TEST(PlayerPowers, PlainFireThrowsTheRowsShot)
{
    player_t *p = StartHall(GT_MATCH);
    FlyingShots flying;
    for (const WeaponRow &row : weapon_rows) {
        for (bool free_rings : {false, true}) {
            ClearWeapons(p);
            GiveRings(p, 20);
            for (int w : row.powers)
                p->powers[w] = 100;
            if (free_rings)
                p->powers[24] = 100;
            // Counted anew on each pass, because the second shot of an automatic row is left in
            // the hall.
            int before = CountObjects(row.type);
            int trails_before = CountObjects(33);
            p->cmd.buttons = BT_FIRE;
            P_WeaponTic(p);
            std::string what = "row " + std::to_string(row.type) + "/" + std::to_string(row.delay);
            EXPECT_EQ(p->weapondelay, row.delay) << what;
            EXPECT_EQ(p->attackdown, 1) << what;
            EXPECT_EQ(p->rings, free_rings ? 20 : 19) << what;
            mobj_t *shot = LastObject(row.type);
            // An ASSERT, since shot may be null if nothing was thrown and the lines below read
            // through it.
            ASSERT_EQ(CountObjects(row.type) - before, 1) << what;
            // The flags the row's powers must put on the shot. Only these bits are compared, so
            // the shot may carry others as well.
            uint32_t want2 = (Holds(row, 22) ? 0x40000u : 0) |
                             (Holds(row, 23) ? 0x20000u | OF2_HIDDEN : 0) |
                             (Holds(row, 25) ? 0x10000u : 0) | (Holds(row, 26) ? 0x80000u : 0);
            EXPECT_EQ(shot->flags2 & want2, want2) << what;
            bool rail = Holds(row, 23);
            // A rail shot has flown on at once, out of the blockmap, leaving a trail.
            EXPECT_EQ((shot->flags & OF_NOBLOCKLINK) != 0, rail) << what;
            EXPECT_EQ(CountObjects(33) > trails_before, rail) << what;
            if (rail) {
                // At 20 units a tic an ordinary shot could not be this far off after one call, so
                // the distance shows that the rail shot was moved along within the call that threw
                // it.
                EXPECT_GT(shot->x - p->mo->x, 256 * FRACUNIT) << what;
            }
            P_RemoveWithoutRespawn(shot);
            // Held without automatic fire: no second shot once the delay is over.
            p->weapondelay = 0;
            // The first shot is removed but the earlier count still stands, so the difference now
            // shows only a second shot: one with power 25, otherwise none because attackdown is
            // still set.
            P_WeaponTic(p);
            EXPECT_EQ(CountObjects(row.type) - before, Holds(row, 25) ? 1 : 0) << what;
        }
    }
    ClearWeapons(p);
}

TEST(PlayerPowers, AllFourWeaponPowersHurtEveryOtherPlayer)
{
    player_t *p = StartHall(GT_MATCH);
    strcpy(player_names[0], "Tester");
    // One player stands far beyond the bomb shield's range of 1536 and one close by, to show that
    // distance does not matter here.
    ExtraPlayers others({{1, 3000}, {2, 200}});
    for (int s : {1, 2})
        GiveRings(&player_slots[s], 10);
    ClearWeapons(p);
    GiveRings(p, 20);
    for (int w : {22, 23, 25, 26})
        p->powers[w] = 100;
    p->cmd.buttons = BT_FIRE;
    T_StartCapture(T_DEBUGLOG);
    P_WeaponTic(p);
    std::string log = T_StopCapture();
    EXPECT_EQ(T_CountLines(log, "Tester caused a world of pain.\n"), 1) << log;
    // Unlike after the bomb shield, the burst is still pending when the call returns, so the test
    // clears it at the end.
    EXPECT_EQ(p->shieldburst, 1);
    for (int w : {22, 23, 25, 26}) {
        EXPECT_EQ(p->powers[w], 0);
    }
    EXPECT_EQ(p->weapondelay, 0);
    // Each other player was hit once, however far: he lost his rings.
    for (int s : {1, 2}) {
        // Ten rings gave 11 health, so anything below 11 means the hit landed.
        EXPECT_LT(player_slots[s].mo->health, 11) << "slot " << s;
    }
    p->shieldburst = 0;
    ClearWeapons(p);
}

// Powers 22 and 25 would normally throw type 122 again and again. In this mode they throw nothing;
// only power 21 fires, and then just once in five held tics, with no ring spent and no delay set.
TEST(PlayerPowers, AlternativeModeFiresOnlyItsOwnShot)
{
    player_t *p = StartHall(GT_MATCH);
    kovar_mode = 1;
    struct {
        bool power21;
        int want152;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto &c : cases) {
        ClearWeapons(p);
        GiveRings(p, 20);
        p->powers[21] = c.power21 ? 100 : 0;
        p->powers[22] = p->powers[25] = 100;
        int rings74 = CountObjects(74), shots = CountObjects(152), homing = CountObjects(122);
        p->cmd.buttons = BT_FIRE;
        for (int i = 0; i < 5; i++)
            P_WeaponTic(p);
        EXPECT_EQ(CountObjects(152) - shots, c.want152);
        EXPECT_EQ(CountObjects(74), rings74);
        EXPECT_EQ(CountObjects(122), homing);
        EXPECT_EQ(p->rings, 20);
        EXPECT_EQ(p->weapondelay, 0);
    }
    kovar_mode = 0;
    ClearWeapons(p);
}

TEST(PlayerPowers, CountdownNumbersShowAtTheLastSeconds)
{
    player_t *p = StartHall(GT_COOP);
    mobj_t *mo = p->mo;
    // Air left and the number shown: 5 at 11 seconds before drowning, then every
    // two seconds one less; other values show nothing.
    struct {
        int air;
        // Types 40 to 45 stand for the numbers 0 to 5. At 35 tics a second, 386 is 11 * 35 + 1 and
        // shows 5, 316 is 9 * 35 + 1 and shows 4, and so on down to 36, which shows 0. One tic
        // either side shows nothing.
        int type; // 0: none
    } cases[] = {{386, 45}, {316, 44}, {246, 43}, {176, 42}, {106, 41},
                 {36, 40},  {385, 0},  {387, 0},  {37, 0},   {700, 0}};
    for (int space : {0, 1}) {
        for (const auto &c : cases) {
            int counts[6];
            for (int t = 0; t < 6; t++)
                counts[t] = CountObjects(40 + t);
            p->powers[PW_UNDERWATER] = space ? 0 : c.air;
            p->powers[PW_SPACETIME] = space ? c.air : 0;
            mo->statusflags |= OS_UNDERWATER;
            // Sector special 6 makes the air rule read the space timer in place of the water one.
            // It is reset right after the call so the next case starts from a plain sector.
            if (space)
                mo->subsector->sector->special = 6;
            P_PlayerAirTic(p);
            mo->subsector->sector->special = 0;
            for (int t = 0; t < 6; t++)
                EXPECT_EQ(CountObjects(40 + t) - counts[t], 40 + t == c.type ? 1 : 0)
                    << c.air << (space ? " in space" : " under water");
            if (c.type) {
                mobj_t *number = LastObject(c.type);
                EXPECT_EQ(number->z, mo->z + mo->height + 8 * FRACUNIT);
                EXPECT_EQ(number->target, mo);
                EXPECT_EQ(number->threshold, 40);
            }
        }
    }
    mo->statusflags &= ~uint32_t(OS_UNDERWATER);
    p->powers[PW_UNDERWATER] = p->powers[PW_SPACETIME] = 0;
}

TEST(PlayerPowers, InvincibilitySparklesAtTheBodyAndEndsInTheShield)
{
    player_t *p = StartHall(GT_COOP);
    mobj_t *mo = p->mo;
    p->powers[PW_INVULNERABILITY] = 600;
    int sparkles = 0, shown = CountObjects(34);
    for (int i = 0; i < 20; i++) {
        // The rule is called directly, so the level time has to be moved on by hand. Sparkles come
        // when it is a multiple of 5, which gives four in any 20 tics in a row.
        leveltime++;
        P_InvincibilityTic(p);
        if (leveltime % 5 == 0)
            sparkles++;
        EXPECT_EQ(CountObjects(34) - shown, sparkles) << "tic " << leveltime;
    }
    mobj_t *sparkle = LastObject(34);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->x, mo->x);
    EXPECT_EQ(sparkle->y, mo->y);
    EXPECT_EQ(sparkle->z, mo->z);
    // At its last tic he gets the orb of the shield he holds.
    p->powers[PW_INVULNERABILITY] = 1;
    p->powers[PW_FIRESHIELD] = 1;
    int orbs = CountObjects(28);
    P_InvincibilityTic(p);
    EXPECT_EQ(CountObjects(28) - orbs, 1);
    p->powers[PW_FIRESHIELD] = p->powers[PW_INVULNERABILITY] = 0;
}

// While the aura has health, the call returns 1, moves the player onto it, stops him and hides
// him. Once its health is 0, the call returns 0, shows him again, drops the link and throws 8
// sparks.
TEST(PlayerPowers, SuperAuraHoldsHimUntilItFades)
{
    player_t *p = StartHall(GT_COOP);
    mobj_t *mo = p->mo;
    uint16_t emeralds_kept = emeralds;
    emeralds = 0xFF;
    p->superready = 1;
    mobj_t *aura = P_NewObject(mo->x + 32 * FRACUNIT, mo->y, mo->z, 208);
    aura->health = 1;
    mo->tracer = aura;
    mo->momx = 5 * FRACUNIT;
    EXPECT_EQ(P_SuperAuraAndLockOnTic(p), 1);
    EXPECT_EQ(mo->x, aura->x);
    EXPECT_EQ(mo->momx, 0);
    EXPECT_TRUE(mo->flags2 & OF2_HIDDEN);
    int sparks = CountObjects(230);
    aura->health = 0;
    EXPECT_EQ(P_SuperAuraAndLockOnTic(p), 0);
    EXPECT_FALSE(mo->flags2 & OF2_HIDDEN);
    EXPECT_EQ(mo->tracer, nullptr);
    EXPECT_EQ(CountObjects(230) - sparks, 8);
    // The fading only unlinks the aura from the player; the object itself is still there for the
    // test to remove.
    P_RemoveWithoutRespawn(aura);
    emeralds = emeralds_kept;
    p->superready = 0;
}

// Types 5, 201 and 175 are drawn in up to and including 128 units; the same type 5 at 129 is left
// alone, and so is type 1 even at 50. The first call, without power 28, must mark none of them.
TEST(PlayerPowers, FlightLockOnPullsRingsWithin128Units)
{
    player_t *p = StartHall(GT_COOP);
    mobj_t *mo = p->mo;
    uint16_t type_kept = level_type;
    struct {
        int type, east;
        bool pulled;
    } cases[] = {
        {5, 100, true}, {201, 128, true}, {175, 60, true}, {5, 129, false}, {1, 50, false}};
    std::vector<mobj_t *> made;
    for (const auto &c : cases)
        made.push_back(P_NewObject(mo->x + c.east * FRACUNIT, mo->y, mo->z, c.type));
    // Only in mare flight with power 28 running.
    level_type |= 0x40;
    p->flightmode = 1;
    P_SuperAuraAndLockOnTic(p);
    for (mobj_t *o : made) {
        EXPECT_FALSE(o->flags2 & OF2_HOMING);
    }
    p->powers[28] = 100;
    P_SuperAuraAndLockOnTic(p);
    for (size_t i = 0; i < made.size(); i++) {
        EXPECT_EQ((made[i]->flags2 & OF2_HOMING) != 0, cases[i].pulled) << i;
        EXPECT_EQ(made[i]->tracer == mo, cases[i].pulled) << i;
        P_RemoveWithoutRespawn(made[i]);
    }
    p->powers[28] = 0;
    p->flightmode = 0;
    level_type = type_kept;
}

TEST(PlayerPowers, JumpShieldJumpsAgainInTheAir)
{
    player_t *p = StartHall(GT_COOP);
    mobj_t *mo = p->mo;
    p->powers[3] = 1;
    p->jumped = 1;
    p->trick = 0;
    p->usedown = 0;
    p->cmd = ticcmd_t{};
    p->cmd.buttons = BT_USE;
    mo->momz = -3 * FRACUNIT;
    P_ShieldAirActions(p);
    EXPECT_GT(mo->momz, 0);
    EXPECT_EQ(p->jumped, 0);
    EXPECT_EQ(p->trick, 1);
    // A second press in the same jump does nothing: the trick is spent.
    fixed_t momz = mo->momz;
    // The first press cleared jumped, so it is set again; otherwise the lack of a jump alone could
    // explain why nothing happens.
    p->jumped = 1;
    P_ShieldAirActions(p);
    EXPECT_EQ(mo->momz, momz);
    p->powers[3] = p->jumped = p->trick = 0;
    p->cmd = ticcmd_t{};
}

TEST(PlayerPowers, FlagCarrierIsMarkedAboveHisHead)
{
    player_t *p = StartHall(GT_CTF);
    mobj_t *mo = p->mo;
    struct {
        int gotflag, type; // 0: no marker
    } cases[] = {{0, 0}, {1, 79}, {2, 80}};
    for (const auto &c : cases) {
        p->gotflag = c.gotflag;
        int red = CountObjects(79), blue = CountObjects(80);
        P_FlagCarrierTic(p);
        EXPECT_EQ(CountObjects(79) - red, c.type == 79 ? 1 : 0);
        EXPECT_EQ(CountObjects(80) - blue, c.type == 80 ? 1 : 0);
        if (c.type) {
            mobj_t *mark = LastObject(c.type);
            EXPECT_EQ(mark->z, mo->z + mo->height + 16 * FRACUNIT);
            EXPECT_EQ(mark->target, mo);
        }
    }
    p->gotflag = 0;
}

TEST(PlayerPowers, BombBurstFromAJumpThroughTheThink)
{
    player_t *p = StartHall(GT_COOP);
    while (p->mo->reactiontime)
        T_RunTic(ticcmd_t{});
    // One more empty tic leaves both buttons up before the jump, so that the presses below count
    // as new.
    T_RunTic(ticcmd_t{});
    p->powers[10] = 1;
    p->flashcount = 0;
    ticcmd_t jump{};
    jump.buttons = BT_JUMP;
    T_RunTic(jump);
    ASSERT_TRUE(p->jumped);
    EXPECT_EQ(p->flashcount, 0);
    // Jump stays held while use is added, and this comes a tic after the jump, because the shield
    // answers only a player who has already jumped.
    ticcmd_t use = jump;
    use.buttons |= BT_USE;
    T_RunTic(use);
    EXPECT_EQ(p->powers[10], 0);
    EXPECT_EQ(p->shieldburst, 0);
    EXPECT_EQ(p->flashcount, 10);
    // A flash of 10 loses one each tic, so 12 tics are enough to bring it to zero.
    for (int i = 0; i < 12; i++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->flashcount, 0);
}

TEST(PlayerPowers, TauntOnlyInMultiplayerAndNotTooOften)
{
    player_t *p = StartHall(GT_COOP);
    struct {
        bool multi;
        // A taunt sets the delay to 105 tics, three seconds. A delay already running refuses the
        // taunt and is left as it was: 40 stays 40.
        int delay_before, delay_after;
    } cases[] = {{false, 0, 0}, {true, 0, 105}, {true, 40, 40}};
    const bool net_kept = netgame, multi_kept = multiplayer;
    // With netgame off, multiplayer alone decides whether the taunt is allowed.
    netgame = false;
    for (const auto &c : cases) {
        multiplayer = c.multi;
        p->tauntdelay = c.delay_before;
        p->cmd = ticcmd_t{};
        p->cmd.buttons = BT_TAUNT;
        P_TauntTic(p);
        EXPECT_EQ(p->tauntdelay, c.delay_after) << c.multi << " " << c.delay_before;
    }
    netgame = net_kept;
    multiplayer = multi_kept;
    p->tauntdelay = 0;
    p->cmd = ticcmd_t{};
}

TEST(PlayerPowers, SpecialStagesTakeTheRingShieldAtOnce)
{
    player_t *p = StartHall(GT_COOP);
    const int32_t start_kept = sstage_start, end_kept = sstage_end;
    struct {
        int start, end;
        // The stage range includes both ends: 17..17 and 14..17 cover the hall, 18..22 does not.
        bool hit;
    } cases[] = {{HALL_MAP, HALL_MAP, true},
                 {HALL_MAP + 1, HALL_MAP + 5, false},
                 {HALL_MAP - 3, HALL_MAP, true}};
    for (const auto &c : cases) {
        sstage_start = c.start;
        sstage_end = c.end;
        p->powers[PW_RINGSHIELD] = 1;
        // Cleared for each case so that flashing left by an earlier hit cannot affect the next
        // one.
        p->powers[PW_FLASHING] = 0;
        P_ColourAndSuperTic(p);
        // The hit takes the shield it finds.
        EXPECT_EQ(p->powers[PW_RINGSHIELD], c.hit ? 0 : 1) << c.start << ".." << c.end;
    }
    sstage_start = start_kept;
    sstage_end = end_kept;
    p->powers[PW_RINGSHIELD] = p->powers[PW_FLASHING] = 0;
}

} // namespace
