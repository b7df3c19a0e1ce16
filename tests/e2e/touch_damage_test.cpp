// Touching and damage through the real start-up on a small map of an added
// archive: ring pickups, the starpost number check, enemy kills and the
// obituaries of a match, the boost ring, the floor switch, loops and hoops.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/m_flags.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Map 9: a room (x 0..512, floor 0) and beside it a pool of goop (special 7,
// x 512..768, floor 0), the player starting at (64, 128).
const std::string &TouchArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/touch.wad";
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {512, 256}, {512, 0}},
                 {0, 256, "METALF", "METALF", 192, 0, 0}, "BRICK");
    MW_AddSector(m, {{512, 0}, {512, 256}, {768, 256}, {768, 0}},
                 {0, 256, "METALF", "METALF", 192, 7, 0}, "BRICK");
    m.things.push_back({64, 128, 0, 1, 7});
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP09D", "LEVEL 9\nNEXTLEVEL = 9\nSKYNUM = 1\n\n");
    EXPECT_TRUE(MW_AddMap(wad, m, "MAP09"));
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartTouchMap(int gametype, int skill = 2)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", TouchArchive()}));
    D_AskMapChange(9, gametype, skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, 9);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    while (p->mo && p->mo->reactiontime)
        T_RunTic(ticcmd_t{});
    std::snprintf(player_names[0], sizeof player_names[0], "Tester");
    // The flashing of a fresh start would refuse the hits and pickups below.
    p->powers[PW_FLASHING] = 0;
    return p;
}

ticcmd_t Forward(int speed)
{
    ticcmd_t c{};
    c.forwardmove = int8_t(speed);
    return c;
}

// A second object a touch-type case sets up and checks.
mobj_t *touch_other;

mobj_t *Place(fixed_t x, fixed_t y, int type)
{
    return P_NewObject(x, y, ONFLOORZ, type);
}

TEST(TouchAndDamage, TouchedRingGivesOneRingAndVanishesUnlessJustHurt)
{
    // 20 tics into his flashing a hurt player cannot collect; after 28 he can.
    struct {
        int flashing;
        int gained;
    } cases[] = {{0, 1}, {FLASHINGTICS - 20, 0}, {FLASHINGTICS - 28, 1}};
    player_t *p = StartTouchMap(GT_COOP);
    for (const auto &c : cases) {
        int rings = p->rings;
        p->powers[PW_FLASHING] = c.flashing;
        mobj_t *ring = Place(p->mo->x, p->mo->y, 5);
        P_HandleTouch(ring, p->mo, 1);
        EXPECT_EQ(p->rings, rings + c.gained) << c.flashing;
        EXPECT_EQ(p->mo->health, p->rings + 1);
        EXPECT_EQ(ring->state == &state_table[314], c.gained == 1) << c.flashing;
        // A vanishing ring is not collected twice.
        P_HandleTouch(ring, p->mo, 1);
        EXPECT_EQ(p->rings, rings + c.gained);
    }
}

// Objects of the type on the map that are not vanishing.
int UntakenOfType(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *mo = reinterpret_cast<const mobj_t *>(t);
        if (mo->type == type && mo->state != &state_table[314] && !P_IsRetired(t))
            n++;
    }
    return n;
}

TEST(TouchAndDamage, RingsWalkedIntoAreCollectedThroughTheContactRules)
{
    // A ring and a coin ahead of the start: walking forward picks up each once.
    struct {
        int type;
        int ahead; // units in front of the player's middle
    } cases[] = {{5, 64}, {201, 96}, {5, 40}};
    for (const auto &c : cases) {
        player_t *p = StartTouchMap(GT_COOP);
        p->mo->angle = 0;
        int rings = p->rings;
        Place(p->mo->x + c.ahead * FRACUNIT, p->mo->y, c.type);
        ASSERT_EQ(UntakenOfType(c.type), 1);
        for (int tic = 0; tic < 70 && p->rings == rings; tic++)
            T_RunTic(Forward(25));
        EXPECT_EQ(p->rings, rings + 1) << c.type;
        EXPECT_EQ(p->totalrings, 1) << c.type;
        EXPECT_EQ(UntakenOfType(c.type), 0) << c.type;
        for (int tic = 0; tic < 5; tic++)
            T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->rings, rings + 1) << "collected once";
    }
}

TEST(TouchAndDamage, RingMovingIntoAStandingPlayerIsCollected)
{
    // A ring given momentum toward a player who stands still (at x 64, y 128
    // in a room of 512 by 256): its own move runs into him and he collects it.
    struct {
        int dx, dy; // units from the player's middle
        int mx, my; // momentum in units per tic
    } cases[] = {{96, 0, -4, 0}, {0, -80, 0, 6}, {0, 90, 0, -12}, {160, 0, -20, 0}};
    for (const auto &c : cases) {
        player_t *p = StartTouchMap(GT_COOP);
        int rings = p->rings;
        mobj_t *ring = Place(p->mo->x + c.dx * FRACUNIT, p->mo->y + c.dy * FRACUNIT, 5);
        ring->momx = c.mx * FRACUNIT;
        ring->momy = c.my * FRACUNIT;
        for (int tic = 0; tic < 70 && p->rings == rings; tic++)
            T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->rings, rings + 1) << c.dx << "," << c.dy;
        EXPECT_EQ(UntakenOfType(5), 0) << c.dx << "," << c.dy;
        EXPECT_EQ(p->mo->momx | p->mo->momy, 0) << "he stood still";
    }
}

TEST(TouchAndDamage, FlashingPlayerCollectsOnlyAfterTheFirstQuarter)
{
    // FLASHINGTICS 105: a hurt player cannot collect for the first 27 tics.
    struct {
        int flashing;
        bool allowed;
    } cases[] = {{0, true}, {105, false}, {79, false}, {78, true}, {106, true}};
    player_t p{};
    for (const auto &c : cases) {
        p.powers[PW_FLASHING] = c.flashing;
        EXPECT_EQ(P_PickupAllowed(&p), c.allowed) << c.flashing;
    }
}

TEST(TouchAndDamage, StarpostNumbersAboveThirtyTwoAreRefused)
{
    player_t *p = StartTouchMap(GT_COOP);
    struct {
        int number;
        int lines;
        int32_t bits;
        int starpostnum;
    } cases[] = {{33, 1, 0, 0}, {3, 0, 0x5, 3}};
    for (const auto &c : cases) {
        p->starpostbits = 0;
        p->starpostnum = 0;
        mobj_t *post = Place(p->mo->x, p->mo->y, 113);
        post->health = c.number;
        // Post 1 elsewhere on the map is passed along with post 3 (bits 0 and 2).
        mobj_t *earlier = Place(400 * FRACUNIT, 64 * FRACUNIT, 113);
        earlier->health = 1;
        T_StartCapture(T_DEBUGLOG);
        P_HandleTouch(post, p->mo, 0);
        P_HandleTouch(post, p->mo, 0);
        std::string log = T_StopCapture();
        int count = 0;
        for (size_t at = log.find("Bad Starpost Number!\n"); at != std::string::npos;
             at = log.find("Bad Starpost Number!\n", at + 1))
            count++;
        EXPECT_EQ(count, 2 * c.lines) << "printed on every touch: " << log;
        EXPECT_EQ(p->starpostbits & c.bits, c.bits);
        EXPECT_EQ(p->starpostnum, c.starpostnum);
        if (c.number <= 32) {
            EXPECT_EQ(p->starpostx, p->mo->x >> FRACBITS);
            EXPECT_EQ(p->starposttime, leveltime);
        }
        P_DeleteObject(post);
        P_DeleteObject(earlier);
    }
}

TEST(TouchAndDamage, EnemyWalkedIntoKillsARinglessPlayerWithItsObituary)
{
    // Enemies are named only in a net game.
    struct {
        bool net;
        const char *line;
    } cases[] = {{true, "Tester was killed by a blue crawla!\n"}, {false, "Tester died.\n"}};
    bool was_net = netgame;
    for (const auto &c : cases) {
        player_t *p = StartTouchMap(GT_MATCH);
        netgame = c.net;
        p->rings = 0;
        p->mo->health = 1;
        int before = p->score = 60;
        mobj_t *crawla = Place(p->mo->x + 96 * FRACUNIT, p->mo->y, 1);
        crawla->flags |= OF_FOE | OF_DAMAGEABLE | OF_TOUCHABLE;
        crawla->radius = 24 * FRACUNIT;
        crawla->height = 32 * FRACUNIT;
        crawla->health = 1;
        T_StartCapture(T_DEBUGLOG);
        for (int tic = 0; tic < 60 && p->playerstate == PST_LIVE; tic++)
            T_RunTic(Forward(25));
        std::string log = T_StopCapture();
        netgame = was_net;
        EXPECT_EQ(p->playerstate, PST_DEAD);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // Killed by something that is no player: a match costs 50 points.
        EXPECT_EQ(p->score, before - 50) << log;
    }
}

TEST(TouchAndDamage, HitWithRingsCostsTheRingsNotTheLife)
{
    // Skill 4 loses every ring without scattering them.
    struct {
        int skill;
        bool scattered;
    } cases[] = {{2, true}, {4, false}};
    for (const auto &c : cases) {
        player_t *p = StartTouchMap(GT_COOP, c.skill);
        p->rings = 5;
        p->mo->health = 6;
        mobj_t *enemy = Place(p->mo->x + 400 * FRACUNIT, p->mo->y, 1);
        EXPECT_EQ(P_InflictDamage(p->mo, enemy, enemy, 1), 1);
        EXPECT_EQ(p->playerstate, PST_LIVE);
        EXPECT_EQ(p->rings, 0);
        EXPECT_EQ(p->mo->health, 1);
        EXPECT_EQ(p->powers[PW_FLASHING], FLASHINGTICS);
        int dropped = 0;
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == 25 &&
                (reinterpret_cast<mobj_t *>(t)->flags2 & OF2_DROPPED))
                dropped++;
        EXPECT_EQ(dropped, c.scattered ? 5 : 0) << "skill " << c.skill;
        // A flashing player is not hurt again.
        EXPECT_EQ(P_InflictDamage(p->mo, enemy, enemy, 1), 0);
    }
}

TEST(TouchAndDamage, DeathInGoopAtSkillFourHasTheGoopObituary)
{
    player_t *p = StartTouchMap(GT_MATCH, 4);
    P_RelocateObject(p->mo, 640 * FRACUNIT, 128 * FRACUNIT, 0);
    ASSERT_EQ(p->mo->subsector->sector->special, 7);
    T_StartCapture(T_DEBUGLOG);
    EXPECT_EQ(P_InflictDamage(p->mo, nullptr, nullptr, 10000), 1)
        << std::hex << p->mo->flags << " health " << p->mo->health << " exit " << p->exitcountdown;
    std::string log = T_StopCapture();
    EXPECT_EQ(log, "Tester fell in some nasty goop!\n");
    EXPECT_EQ(p->playerstate, PST_DEAD);
}

} // namespace

namespace
{

// A second player's body for the hits between players: slot 1, "Other".
mobj_t *OtherPlayer(const player_t *near)
{
    std::snprintf(player_names[1], sizeof player_names[1], "Other");
    mobj_t *mo = Place(near->mo->x + 200 * FRACUNIT, near->mo->y, 0);
    mo->player = &player_slots[1];
    player_slots[1].ctfteam = 0;
    return mo;
}

TEST(TouchAndDamage, HitsAndKillsBetweenPlayersNameTheInflictor)
{
    struct {
        int type;
        uint32_t flags2;
        const char *hit, *kill;
    } cases[] = {
        {74, 0x20000, "Tester was hit by Other's rail ring.\n",
         "Tester was killed by Other's rail ring.\n"},
        {74, 0x40, "Tester was hit by Other's explosion ring shrapnel.\n",
         "Tester was killed by Other's explosion ring shrapnel.\n"},
        {124, 0, "Tester was hit by Other's homing ring.\n",
         "Tester was killed by Other's homing ring.\n"},
        {186, 0, "Tester was burnt by Other's fire trail.\n",
         "Tester was fried by Other's fire trail.\n"},
        {5, 0, "Tester was hit by Other\n", "Tester was killed by Other\n"},
    };
    for (const auto &c : cases) {
        player_t *p = StartTouchMap(GT_MATCH);
        mobj_t *other = OtherPlayer(p);
        mobj_t *missile = Place(p->mo->x, p->mo->y, 5);
        missile->type = c.type;
        missile->flags2 = c.flags2;
        T_StartCapture(T_DEBUGLOG);
        P_AnnounceHit(p->mo, missile, other);
        std::string hit = T_StopCapture();
        EXPECT_EQ(hit, c.hit);
        // Without rings the hit kills, with the kill line in place of the hit line.
        p->rings = 0;
        p->mo->health = 1;
        T_StartCapture(T_DEBUGLOG);
        EXPECT_EQ(P_InflictDamage(p->mo, missile, other, 1), 1);
        std::string kill = T_StopCapture();
        EXPECT_EQ(kill, c.kill);
        EXPECT_EQ(p->playerstate, PST_DEAD);
        P_DeleteObject(other);
    }
}

TEST(TouchAndDamage, PlayersDoNotHurtEachOtherInPlayTogetherOrRaces)
{
    struct {
        int gametype;
        int counted;
    } cases[] = {{GT_COOP, 0}, {GT_RACE, 0}, {GT_MATCH, 1}};
    for (const auto &c : cases) {
        player_t *p = StartTouchMap(c.gametype);
        mobj_t *other = OtherPlayer(p);
        p->rings = 3;
        p->mo->health = 4;
        EXPECT_EQ(P_InflictDamage(p->mo, other, other, 1), c.counted) << c.gametype;
        EXPECT_EQ(p->rings, c.counted ? 0 : 3);
        // Nobody hurts himself.
        EXPECT_EQ(P_InflictDamage(p->mo, p->mo, p->mo, 1), 0);
        P_DeleteObject(other);
    }
}

} // namespace

namespace
{

TEST(TouchAndDamage, TeamFlagsAreTakenByTheOtherTeamAndReturnedByTheirOwn)
{
    // The flag's home spot is (300, 128) on the floor (height field 0).
    struct {
        int type, team;
        int flag_x; // where the flag lies
        const char *line;
        bool vanished;
    } cases[] = {
        {78, 1, 300, "Tester picked up the blue flag!\n", true},
        {77, 1, 300, "", false},
        {77, 1, 340, "Tester returned the red flag to base.\n", false},
        {78, 0, 300, "", false}, // team-less players touch nothing in capture the flag
    };
    for (const auto &c : cases) {
        player_t *p = StartTouchMap(GT_CTF);
        p->ctfteam = c.team;
        static mapthing_t home;
        home = {};
        home.x = 300;
        home.y = 128;
        mobj_t *flag = Place(c.flag_x * FRACUNIT, 128 * FRACUNIT, c.type);
        flag->spawnpoint = &home;
        flag->health = 1;
        T_StartCapture(T_DEBUGLOG);
        P_HandleTouch(flag, p->mo, 0);
        std::string log = T_StopCapture();
        EXPECT_EQ(log, c.line) << c.type << " team " << c.team;
        EXPECT_EQ(flag->state == &state_table[314], c.vanished);
        EXPECT_EQ(flag->fuse == 1, c.flag_x != 300) << "a returned flag goes home next tic";
        if (c.vanished) {
            // The taken flag is thrown back into play.
            T_StartCapture(T_DEBUGLOG);
            P_ThrowCarriedFlag(p, 1);
            P_ThrowCarriedFlag(p, 1);
            EXPECT_EQ(T_StopCapture(), "Tester tossed the blue flag.\n");
        }
        p->ctfteam = 0;
    }
}

TEST(TouchAndDamage, RedPlayerWalkingIntoTheBlueFlagPicksItUp)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", TouchArchive()}));
    D_AskMapChange(9, GT_CTF, 2, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, 9);
    player_t *p = &player_slots[0];
    ASSERT_NE(p->mo, nullptr);
    std::snprintf(player_names[0], sizeof player_names[0], "Tester");
    p->ctfteam = 0;
    p->powers[PW_FLASHING] = 0;
    p->mo->angle = 0;
    // The blue flag at its home spot 96 units ahead of him.
    static mapthing_t home;
    home = {};
    home.x = int16_t((p->mo->x >> FRACBITS) + 96);
    home.y = int16_t(p->mo->y >> FRACBITS);
    mobj_t *flag = Place(home.x * FRACUNIT, home.y * FRACUNIT, 78);
    flag->spawnpoint = &home;
    T_StartCapture(T_DEBUGLOG);
    for (int tic = 0; tic < 100 && !p->gotflag; tic++) {
        // He joins the red team on the first tic; team-less he touches nothing.
        if (tic == 1)
            p->ctfteam = 1;
        T_RunTic(Forward(25));
    }
    std::string log = T_StopCapture();
    EXPECT_EQ(p->gotflag, 2);
    size_t at = log.find("Tester picked up the blue flag!\n");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("picked up", at + std::strlen("Tester picked up")), std::string::npos)
        << log;
    EXPECT_EQ(UntakenOfType(78), 0);
    p->ctfteam = 0;
    p->gotflag = 0;
}

} // namespace

namespace
{

int CountType(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

// A touchable object of a type without a shipped row, made touchable here.
mobj_t *Touchable(const player_t *p, int type)
{
    mobj_t *mo = Place(p->mo->x, p->mo->y, type);
    mo->flags |= OF_TOUCHABLE;
    mo->health = 1;
    return mo;
}

TEST(TouchAndDamage, ThirdHuntObjectFoundEndsTheLevelForEveryone)
{
    player_t *p = StartTouchMap(GT_COOP);
    int types[] = {99, 100, 101};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(p->exitcountdown, 0) << i;
        mobj_t *piece = Touchable(p, types[i]);
        P_HandleTouch(piece, p->mo, 0);
        EXPECT_EQ(p->huntcount, i + 1);
        EXPECT_EQ(piece->state, &state_table[314]);
        EXPECT_EQ(piece->health, 0);
    }
    EXPECT_EQ(p->exitcountdown, 99);
    p->exitcountdown = 0;
}

TEST(TouchAndDamage, SpikesAndBubblesByTheirRules)
{
    // Spikes outside a special stage are a hit: the rings go, the life stays.
    player_t *p = StartTouchMap(GT_COOP);
    p->rings = 4;
    p->mo->health = 5;
    P_HandleTouch(Touchable(p, 114), p->mo, 0);
    EXPECT_EQ(p->rings, 0);
    EXPECT_EQ(p->powers[PW_FLASHING], FLASHINGTICS);
    EXPECT_EQ(p->playerstate, PST_LIVE);

    // A bubble gives full air only when breathed at the middle third of its height.
    struct {
        fixed_t below; // the bubble's bottom under his feet
        int shield;
        int air_after;
    } cases[] = {
        {12 * FRACUNIT, 0, 1051},
        {2 * FRACUNIT, 0, 200},
        {22 * FRACUNIT, 0, 200},
        {12 * FRACUNIT, 1, 200}, // a water shield breathes for him already
    };
    for (const auto &c : cases) {
        p->powers[PW_UNDERWATER] = 200;
        p->powers[PW_WATERSHIELD] = c.shield;
        mobj_t *bubble = Touchable(p, 39);
        bubble->height = 24 * FRACUNIT;
        bubble->z = p->mo->z - c.below;
        P_HandleTouch(bubble, p->mo, 0);
        EXPECT_EQ(p->powers[PW_UNDERWATER], c.air_after) << c.below / FRACUNIT;
        EXPECT_EQ(bubble->state == &state_table[314], c.air_after != 200);
        p->powers[PW_WATERSHIELD] = 0;
        p->powers[PW_UNDERWATER] = 0;
    }
}

TEST(TouchAndDamage, JumpingOnEnemiesScoresMoreForEachInAChain)
{
    // Each kill of one chain is worth more, up to 1000, with a score object
    // of types 50..53 showing it.
    struct {
        int points, score_type;
    } kills[] = {{100, 50}, {200, 51}, {500, 52}, {1000, 53}, {1000, 53}};
    player_t *p = StartTouchMap(GT_COOP);
    p->score = 0;
    for (const auto &k : kills) {
        mobj_t *crawla = Place(p->mo->x, p->mo->y, 1);
        crawla->flags |= OF_FOE | OF_DAMAGEABLE | OF_TOUCHABLE;
        crawla->health = 1;
        int score = p->score;
        int shown = CountType(k.score_type);
        p->jumped = 1;
        p->mo->momz = -4 * FRACUNIT;
        P_HandleTouch(crawla, p->mo, 0);
        EXPECT_EQ(p->score - score, k.points);
        EXPECT_EQ(CountType(k.score_type), shown + 1);
        EXPECT_EQ(p->mo->momz, 4 * FRACUNIT) << "the bounce turns the fall upward";
        EXPECT_FALSE(crawla->flags & OF_DAMAGEABLE);
        EXPECT_EQ(p->playerstate, PST_LIVE);
    }
}

TEST(TouchAndDamage, AlternativeFireBonusAndSecretTouchesByTheirRules)
{
    struct {
        int type, health;
        bool kovar;
        int bklump_before; // the secret-sequence field of the player
        bool vanishes;
        int fire_power, bklump_after;
        void (*arrange)(mobj_t *special, player_t *p);
        bool (*observed)(const mobj_t *special, const player_t *p);
    } cases[] = {
        {153, 1, true, 0, true, 1, 0, nullptr, nullptr},     // fire power in the alternative mode
        {153, 1, false, 0, false, 0, 0, nullptr, nullptr},   // nothing outside it
        {191, 0x10, false, 0, true, 0, 0, nullptr, nullptr}, // a bonus bit
        {231, 1, false, 3, false, 0, 280, nullptr, nullptr}, // the third step of the sequence
        {231, 1, false, 2, false, 0, 2, nullptr, nullptr},   // too early: nothing
        // The floor switch throws the first spring-block up by 5 units a tic.
        {150, 1, false, 0, true, 0, 0,
         [](mobj_t *, player_t *p) {
             touch_other = Place(p->mo->x + 128 * FRACUNIT, p->mo->y, 148);
         },
         [](const mobj_t *, const player_t *) { return touch_other->momz == 5 * FRACUNIT; }},
        // An old marker of his trail 64 units from the newest closes a loop of
        // radius 32: the other marker goes out next tic.
        {154, 1, false, 0, true, 0, 0,
         [](mobj_t *special, player_t *p) {
             p->mo->fuse = 100;
             special->target = p->mo;
             special->fuse = 10;
             touch_other = P_NewObject(special->x + 64 * FRACUNIT, special->y, special->z, 154);
             touch_other->target = p->mo;
             touch_other->fuse = 50;
             touch_other->flags |= OF_TOUCHABLE;
         },
         [](const mobj_t *, const player_t *) {
             return touch_other->tics == 1 && !(touch_other->flags & OF_TOUCHABLE);
         }},
        // The hoop centre: its segment gets fuse 11 and number 1, the centre
        // goes and the score chain starts.
        {172, 1, false, 0, false, 0, 0,
         [](mobj_t *special, player_t *p) {
             p->scorechain = 0;
             touch_other = P_NewObject(special->x, special->y, special->z, 171);
             special->hnext = touch_other;
             touch_other->hprev = special;
         },
         [](const mobj_t *special, const player_t *p) {
             return touch_other->fuse == 11 && touch_other->movedir == 1 && p->scorechain == 1 &&
                    P_IsRetired(&special->thinker);
         }},
        // A level boost ring on foot: 280 units a tic along its angle, over 10;
        // it lifts him to a quarter of its height, so it comes last.
        {55, 1, false, 0, false, 0, 0, [](mobj_t *, player_t *) {},
         [](const mobj_t *ring, const player_t *p) {
             return p->boostring == 17 && p->mo->momx == 28 * FRACUNIT && p->mo->momz == 0 &&
                    p->mo->z == ring->z + ring->height / 4;
         }},
    };
    player_t *p = StartTouchMap(GT_COOP);
    const bool kovar_kept = kovar_mode, modified_kept = modifiedgame;
    modifiedgame = false; // the secret runs only in the shipped game
    bonus_found = 0;
    for (const auto &c : cases) {
        kovar_mode = c.kovar;
        p->powers[21] = 0;
        p->bklumpcount = c.bklump_before;
        mobj_t *special = Place(p->mo->x, p->mo->y, c.type);
        special->health = c.health;
        if (c.arrange)
            c.arrange(special, p);
        P_HandleTouch(special, p->mo, 1);
        EXPECT_EQ(special->state == &state_table[314], c.vanishes) << c.type;
        if (c.observed) {
            EXPECT_TRUE(c.observed(special, p)) << c.type;
        }
        EXPECT_EQ(p->powers[21], c.fire_power) << c.type;
        EXPECT_EQ(p->bklumpcount, c.bklump_after) << c.type;
        if (c.fire_power) {
            EXPECT_EQ((p->mo->flags & OF_COLORMASK) >> OF_COLORSHIFT, 13u);
        }
    }
    EXPECT_EQ(bonus_found, 0x10u);
    kovar_mode = kovar_kept;
    modifiedgame = modified_kept;
    p->powers[21] = 0;
    p->bklumpcount = 0;
    p->boostring = 0;
    p->mo->momx = p->mo->momy = 0;
    bonus_found = 0;
}

TEST(TouchAndDamage, TagHitsPassItOnAndNobodyDies)
{
    // Slot 0 is hit by slot 1 in a tag game.
    struct {
        int tagger_timer; // the hitter's time as "it"
        int rings, flashing, notaglag;
        int result, target_timer, tagger_after, health_after;
    } cases[] = {
        {10429, 5, 0, 0, 1, 10501, 0, 1},   // "it" long enough: the tag passes
        {10430, 5, 0, 0, 1, 0, 10430, 1},   // in his first 72 tics: it stays
        {0, 0, 0, 0, 1, 0, 0, 1},           // no rings: he lives on with 1
        {10000, 5, 30, 0, 0, 0, 10000, 6},  // flashing: refused
        {10000, 5, 0, 100, 0, 0, 10000, 6}, // tag protection: refused
    };
    player_t *p = StartTouchMap(GT_TAG);
    player_t *q = &player_slots[1];
    const player_t kept = *q;
    player_in_game[1] = true;
    mobj_t *body = Place(p->mo->x + 100 * FRACUNIT, p->mo->y, MT_PLAYER);
    body->player = q;
    q->mo = body;
    for (const auto &c : cases) {
        int points = tag_points[1];
        p->tagtimer = 0;
        q->tagtimer = c.tagger_timer;
        p->rings = c.rings;
        p->mo->health = c.rings + 1;
        p->powers[PW_FLASHING] = c.flashing;
        p->notaglag = c.notaglag;
        p->playerstate = PST_LIVE;
        EXPECT_EQ(P_InflictDamage(p->mo, body, body, 1), c.result) << c.tagger_timer;
        EXPECT_EQ(p->tagtimer, c.target_timer) << c.tagger_timer;
        EXPECT_EQ(q->tagtimer, c.tagger_after) << c.tagger_timer;
        EXPECT_EQ(p->mo->health, c.health_after) << c.tagger_timer;
        EXPECT_EQ(p->rings, c.health_after - 1);
        EXPECT_EQ(p->playerstate, PST_LIVE);
        EXPECT_EQ(tag_points[1], points + c.result) << "every other player scores";
        if (c.result) {
            EXPECT_GT(p->powers[PW_FLASHING], FLASHINGTICS / 2) << "he flashes after it";
        }
    }
    p->powers[PW_FLASHING] = p->notaglag = p->tagtimer = 0;
    P_RemoveWithoutRespawn(body);
    *q = kept;
    player_in_game[1] = false;
}

} // namespace
