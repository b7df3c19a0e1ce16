// The player think through the real start-up on small maps of an added
// archive: pits, death and rebirth, the hidden sequence's lump rules, the
// forced character, analog thrust, the per-speed frames and the dash trails.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_camera.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_things.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Map 7: a start room (x 0..256, floor 0), a pit of special 5 (x 256..384,
// floor -128) and a far room (x 384..1024, floor 0). Map 8: the same rooms
// without the pit, the start room's floor having special 4295 (the hidden
// sequence's exit sector), and a header that forces character 1.
mapsource_t CourseSource(bool pit)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                 {0, 128, "METALF", "METALF", 192, int16_t(pit ? 0 : 4295), 0}, "BRICK");
    MW_AddSector(m, {{256, 0}, {256, 256}, {384, 256}, {384, 0}},
                 {int16_t(pit ? -128 : 0), 256, "METALF", "METALF", 192, int16_t(pit ? 5 : 0), 0},
                 "BRICK");
    MW_AddSector(m, {{384, 0}, {384, 256}, {1024, 256}, {1024, 0}},
                 {0, 256, "METALF", "METALF", 192, 0, 0}, "BRICK");
    m.things.push_back({64, 128, 0, 1, 7});
    return m;
}

const std::string &CourseArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/course.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP07D", "LEVEL 7\nNEXTLEVEL = 7\nSKYNUM = 1\n\n");
    WW_AddText(wad, "MAP08D", "LEVEL 8\nNEXTLEVEL = 8\nSKYNUM = 1\nFORCECHARACTER = 1\n\n");
    for (int map : {7, 8}) {
        EXPECT_TRUE(MW_AddMap(wad, CourseSource(map == 7), "MAP0" + std::to_string(map)));
    }
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int map, int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", CourseArchive()}));
    D_AskMapChange(map, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    while (p->mo && p->mo->reactiontime)
        T_RunTic(ticcmd_t{});
    return p;
}

ticcmd_t Command(int forward, int side = 0, uint8_t buttons = 0)
{
    ticcmd_t c{};
    c.forwardmove = int8_t(forward);
    c.sidemove = int8_t(side);
    c.buttons = buttons;
    return c;
}

std::vector<mobj_t *> ObjectsOfType(int type)
{
    std::vector<mobj_t *> found;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
            found.push_back(reinterpret_cast<mobj_t *>(t));
    return found;
}

TEST(PlayerThink, RunningIntoThePitKillsUnlessHeJumpsAcross)
{
    struct {
        bool jump_at_edge;
        int pit_lines;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto &c : cases) {
        // Match prints the obituaries.
        player_t *p = StartMap(7, GT_MATCH);
        std::snprintf(player_names[0], sizeof player_names[0], "Tester");
        T_StartCapture(T_DEBUGLOG);
        bool jumped = false;
        fixed_t last_x = p->mo->x;
        bool x_kept_rising = true;
        for (int tic = 0; tic < 150 && p->playerstate == PST_LIVE; tic++) {
            uint8_t buttons = 0;
            // The jump is pressed once, on the last tic before the pit.
            if (c.jump_at_edge && !jumped && p->mo->x + p->mo->momx >= 250 * FRACUNIT) {
                buttons = BT_JUMP;
                jumped = true;
            }
            T_RunTic(Command(50, 0, buttons));
            if (p->mo->x < 900 * FRACUNIT && p->mo->x <= last_x && tic > 0)
                x_kept_rising = false;
            last_x = p->mo->x;
        }
        std::string log = T_StopCapture();
        EXPECT_EQ(T_CountLines(log, "Tester fell into a bottomless pit.\n"), c.pit_lines) << log;
        EXPECT_EQ(p->playerstate == PST_LIVE, c.pit_lines == 0);
        if (c.jump_at_edge) {
            EXPECT_TRUE(jumped);
            EXPECT_TRUE(x_kept_rising);
            EXPECT_GT(p->mo->x, 384 * FRACUNIT);
        }
    }
}

// Runs forward into the pit until the player dies; the tics it took.
int RunIntoPit(player_t *p)
{
    for (int tic = 0; tic < 200; tic++) {
        T_RunTic(Command(50));
        if (p->playerstate != PST_LIVE)
            return tic;
    }
    ADD_FAILURE() << "the player never died";
    return -1;
}

TEST(PlayerThink, DeadPlayerIsRebornByTheRulesOfTheGameType)
{
    // Single play waits 140 tics after the death tic; match brings him back
    // in the tic jump is pressed.
    struct {
        int gametype;
        uint8_t buttons;
        int want_tics;
    } cases[] = {{GT_COOP, 0, 140}, {GT_MATCH, BT_JUMP, 1}};
    for (const auto &c : cases) {
        player_t *p = StartMap(7, c.gametype);
        p->continues = 0;
        p->lives = 3;
        ASSERT_GE(RunIntoPit(p), 0);
        ASSERT_EQ(p->playerstate, PST_DEAD);
        EXPECT_EQ(p->deadtimer, 2099) << "the death tic runs the dead think once";
        // He is the shown player: the view knows he is dead until he lives again.
        EXPECT_EQ(view_dead, 1);
        int tics = 0;
        while (p->playerstate == PST_DEAD && tics < 400) {
            T_RunTic(Command(0, 0, c.buttons));
            tics++;
        }
        EXPECT_EQ(tics, c.want_tics) << "game type " << c.gametype;
        ASSERT_EQ(p->playerstate, PST_REBORN);
        T_RunTic(ticcmd_t{});
        ASSERT_NE(p->mo, nullptr);
        EXPECT_EQ(p->playerstate, PST_LIVE);
        EXPECT_EQ(p->mo->x, 64 * FRACUNIT);
        EXPECT_EQ(p->mo->y, 128 * FRACUNIT);
        T_RunTic(ticcmd_t{});
        EXPECT_EQ(view_dead, 0);
    }
}

TEST(PlayerThink, DeadBodyFallsAtMostThirtyUnitsATic)
{
    player_t *p = StartMap(7, GT_COOP);
    ASSERT_GE(RunIntoPit(p), 0);
    for (int i = 0; i < 100 && p->playerstate == PST_DEAD; i++) {
        T_RunTic(ticcmd_t{});
        EXPECT_GE(p->mo->momz, -30 * FRACUNIT);
        EXPECT_GE(p->mo->z, -(128 + 320) * FRACUNIT) << "rests 320 units under its floor";
    }
}

TEST(PlayerThink, LevelHeaderForcesTheCharacter)
{
    player_t *p = StartMap(8, GT_COOP);
    ASSERT_GT(skin_count, 1);
    EXPECT_EQ(p->skin, 1);
    EXPECT_EQ(p->normalspeed, std::atoi(skins[1].normalspeed)) << "the skin's movement values";
    // The reset fills the state durations from the table for the forced skin too.
    EXPECT_EQ(player_state_tics[0][2120], state_table[2120].tics);
    EXPECT_EQ(p->rings, 1);
    EXPECT_EQ(p->laps, 0);
    EXPECT_EQ(p->realtime, 0);
    // Without the header line the player keeps his own skin.
    p->skin = 0;
    p = StartMap(7, GT_COOP);
    EXPECT_EQ(p->skin, 0);
}

// A BKLUMP image: the map byte names `map`, the exit-sector text is `text`.
std::vector<uint8_t> BklumpImage(int map, const std::string &text, size_t size = 20000)
{
    std::vector<uint8_t> lump(size, 0);
    if (size > 7898)
        lump[7898] = uint8_t(map + 36);
    for (size_t i = 0; i < text.size() && 17506 + i < size; i++)
        lump[17506 + i] = uint8_t(text[i] + 1);
    if (17506 + text.size() < size)
        lump[17506 + text.size()] = 1;
    return lump;
}

TEST(PlayerThink, HiddenSequenceRunsOnlyOnAWholeLumpAndQueuesOnlyCecho)
{
    struct {
        const char *what;
        std::string text;
        size_t size;
        bool runs;  // the exit sector is made
        bool shows; // the cecho text reaches the screen text
    } cases[] = {
        {"whole lump", "cecho Hidden\n", 20000, true, true},
        {"flags and text", "cechoflags 0\ncecho Hidden\n", 20000, true, true},
        {"short lump", "cecho Hidden\n", 9000, false, false},
        {"text past the end", "cecho Hidden\n", 17510, true, false},
        {"another command", "echo Hidden\n", 20000, true, false},
        {"a command after a cecho", "cecho x\necho Hidden\n", 20000, true, false},
        {"a separator", "cecho x;echo Hidden\n", 20000, true, false},
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(8, GT_COOP);
        std::vector<uint8_t> lump = BklumpImage(8, c.text, c.size);
        const std::vector<uint8_t> before = lump;
        bklump = lump.data();
        bklump_size = lump.size();
        cecho_text[0] = '\0';
        T_StartCapture(T_DEBUGLOG);
        T_RunTic(ticcmd_t{});
        CMD_RunQueue();
        std::string log = T_StopCapture();
        const sector_t *sec = p->mo->subsector->sector;
        EXPECT_EQ(sec->special, c.runs ? 982 : 4295) << c.what;
        EXPECT_EQ(std::strstr(cecho_text, "Hidden") != nullptr, c.shows) << c.what;
        EXPECT_EQ(log.find("Hidden"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(lump, before) << c.what << ": decoded into a copy";
        bklump = nullptr;
        bklump_size = 0;
    }
}

TEST(PlayerThink, BklumpIsTakenOnlyFromTheCheckedBaseArchive)
{
    // An added archive's BKLUMP is never the sequence's data.
    std::string path = T_ScratchFolder() + "/bklump.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    std::vector<uint8_t> image = BklumpImage(8, "cecho Hidden\n");
    WW_AddLump(wad, "BKLUMP", image);
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", CourseArchive(), path}));
    player_t *p = StartMap(8, GT_COOP);
    int lump = W_FindLumpByName("BKLUMP");
    ASSERT_NE(lump, -1);
    EXPECT_NE(lump >> 16, 0);
    size_t size = 1;
    EXPECT_EQ(P_TrustedBklump(lump, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(P_TrustedBklump(-1, &size), nullptr);
    EXPECT_EQ(bklump, nullptr) << "the level load took the added lump";
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->mo->subsector->sector->special, 4295);
    // The base archive counts only with its digest checked.
    ASSERT_GT(wad_file_count, 0);
    EXPECT_TRUE(wad_files[0]->digest_verified);
}

TEST(PlayerThink, AnalogThrustIsTheSameOnEveryRun)
{
    // Analog controls are read outside net games only.
    auto trace = [] {
        player_t *p = StartMap(7, GT_COOP);
        bool was_netgame = netgame;
        netgame = false;
        chase_cameras[0].angle = ANG90 / 3;
        player_analog[0] = 1;
        std::vector<fixed_t> xy;
        for (int i = 0; i < 40; i++) {
            T_RunTic(Command(37, i < 20 ? -23 : 11));
            xy.push_back(p->mo->x);
            xy.push_back(p->mo->y);
        }
        player_analog[0] = 0;
        netgame = was_netgame;
        return xy;
    };
    std::vector<fixed_t> first = trace(), second = trace();
    EXPECT_EQ(first, second);
    EXPECT_NE(first.front(), 64 * FRACUNIT) << "the stick moved him";
}

TEST(PlayerThink, FramesShortenWithSpeed)
{
    // Walking frames: 4 tics below speed 7, 3 below 13, else 2; running
    // frames 2 below speed 53, else 1; spinning frames 2 below 17, else 1.
    // The speed is the one at the start of the tic, a whole unit inside its
    // band so friction cannot carry it across.
    struct {
        int state;
        int speed;
        int want;
    } cases[] = {{2121, 4, 4},  {2121, 10, 3}, {2121, 20, 2}, {2129, 30, 2},
                 {2129, 60, 1}, {2133, 10, 2}, {2133, 25, 1}};
    ASSERT_EQ(disablespeedadjust, 0);
    for (const auto &c : cases) {
        player_t *p = StartMap(7, GT_COOP);
        mobj_t *mo = p->mo;
        P_CopyPlayerStateTics(0);
        P_EnterPlayerState(mo, c.state);
        mo->momx = c.speed * FRACUNIT;
        const state_t *at = mo->state;
        T_RunTic(Command(0));
        EXPECT_EQ(player_state_tics[0][at->nextstate], c.want)
            << "state " << c.state << " speed " << c.speed;
    }
}

TEST(PlayerThink, SpinDashLeavesTrailsBehindHim)
{
    player_t *p = StartMap(7, GT_COOP);
    ASSERT_TRUE(p->charflags & 0x2);
    if (!p->skincolor)
        p->skincolor = 3;
    // The trails take the skin's spin item, here the board dust.
    p->spinitem = 21;
    const int dash_type = 21;
    size_t before = ObjectsOfType(dash_type).size();
    for (int i = 0; i < 30; i++)
        T_RunTic(Command(0, 0, BT_USE));
    EXPECT_TRUE(p->dashing);
    EXPECT_GT(ObjectsOfType(dash_type).size(), before) << "the charge leaves dash trails";

    const int spin_type = 21;
    std::vector<mobj_t *> old = ObjectsOfType(spin_type);
    T_RunTic(Command(0));
    ASSERT_FALSE(p->dashing);
    T_RunTic(Command(0));
    T_RunTic(Command(0));
    std::vector<mobj_t *> now = ObjectsOfType(spin_type);
    ASSERT_GT(now.size(), old.size()) << "the roll leaves a spin trail";
    const mobj_t *trail = now.back();
    EXPECT_LT(trail->x, p->mo->x) << "the trail stays behind him";
    EXPECT_EQ(trail->target, p->mo);
    EXPECT_EQ(trail->floorz, trail->z);
}

TEST(PlayerThink, TwoDimensionalBodyIsPushedAlongXAndRollsOnThePullBack)
{
    // Map 8 has no pit in the way.
    player_t *p = StartMap(8, GT_COOP);
    mobj_t *mo = p->mo;
    mo->flags2 |= 0x80; // a two-dimensional object
    fixed_t y = mo->y;
    for (int i = 0; i < 60 && p->speed < 6; i++) {
        fixed_t x = mo->x;
        T_RunTic(Command(0, 50));
        EXPECT_EQ(mo->angle, 0u) << "a positive side move faces 0 degrees";
        EXPECT_GT(mo->x, x);
        EXPECT_EQ(mo->y, y) << "the push runs along x only";
        EXPECT_LE(p->rmomx >> FRACBITS, p->normalspeed);
    }
    ASSERT_GE(p->speed, 6);
    // Pulling back (forward below -20) rolls.
    T_RunTic(Command(-30));
    EXPECT_TRUE(p->spinning);
    T_RunTic(Command(0, -50));
    EXPECT_EQ(mo->angle, ANG180) << "a negative side move faces 180 degrees";
}

TEST(PlayerThink, TwoDimensionalPullBackWithJumpChargesEveryThirdTic)
{
    player_t *p = StartMap(7, GT_COOP);
    p->mo->flags2 |= 0x80;
    const ticcmd_t charge = Command(-50, 0, BT_JUMP);
    T_RunTic(charge);
    ASSERT_TRUE(p->dashing) << "standing still, the pull back with jump charges";
    EXPECT_FALSE(p->jumped) << "the jump is held for the charge";
    EXPECT_EQ(p->dashspeed, FRACUNIT);
    for (int i = 0; i < 29; i++)
        T_RunTic(charge);
    // The next tic lifts the charge to mindash; then one unit every third
    // tic: 9 or 10 of the 29 tics, by where the count of three starts.
    ASSERT_LE(p->mindash + 10, p->maxdash);
    EXPECT_TRUE(p->dashing);
    EXPECT_GE(p->dashspeed, (p->mindash + 9) * FRACUNIT);
    EXPECT_LE(p->dashspeed, (p->mindash + 10) * FRACUNIT);
    fixed_t charged = p->dashspeed;
    // Letting go of the pull back releases him at the charge, facing 0.
    T_RunTic(Command(0));
    T_RunTic(Command(0));
    EXPECT_FALSE(p->dashing);
    EXPECT_EQ(p->dashspeed, 0);
    // The charge less one tic of ground friction (a factor of about 0.906).
    EXPECT_LE(p->mo->momx, charged);
    EXPECT_GE(int64_t(p->mo->momx) * 10, int64_t(charged) * 9);
}

TEST(PlayerThink, HiddenCounterEndsInADeathThatLeavesForMapFour)
{
    player_t *p = StartMap(8, GT_COOP);
    p->lives = 3;
    p->cheatflags = 0x2;
    p->bklumpcount = 6;
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->bklumpcount, 5);
    EXPECT_EQ(p->playerstate, PST_LIVE);
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->bklumpcount, 4);
    EXPECT_EQ(p->playerstate, PST_DEAD);
    EXPECT_EQ(p->cheatflags, 0);
    EXPECT_EQ(exit_skip_flag, 1);
    EXPECT_EQ(exit_next_map, 4);
    // The counter stays at 4 once the body is dead.
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->bklumpcount, 4);
}

TEST(PlayerThink, TwoDimensionalGlideTurnsTheLocalViewWithTheBody)
{
    player_t *p = StartMap(8, GT_COOP);
    mobj_t *mo = p->mo;
    mo->flags2 |= 0x80;
    p->gliding = 1;
    mo->angle = ANG270;
    local_angle = ANG45;
    // A negative side move turns a glider in the lower half toward 180
    // degrees by 0x2800000 a tic, and the console player's view turns along.
    T_RunTic(Command(0, -50, BT_JUMP));
    EXPECT_EQ(mo->angle, ANG270 - 0x2800000);
    EXPECT_EQ(local_angle, ANG270 - 0x2800000);
}

TEST(PlayerThink, EyeStandsAtTheViewHeightVariable)
{
    player_t *p = StartMap(8, GT_COOP);
    mobj_t *mo = p->mo;
    ASSERT_EQ(mo->z, mo->floorz);
    CMD_RunNow("viewheight 20");
    // Standing still: no bob, and a higher eye comes down to the variable at once.
    p->viewheight = 41 * FRACUNIT;
    p->deltaviewheight = 0;
    P_UpdatePlayerViewZ(p);
    CMD_RunNow("viewheight 41");
    EXPECT_EQ(p->viewheight, 20 * FRACUNIT);
    EXPECT_EQ(p->viewz, mo->z + 20 * FRACUNIT);
}

TEST(PlayerThink, ExitCountdownAsksForTheLevelEndOncePerTic)
{
    player_t *p = StartMap(8, GT_COOP);
    while (leveltime < 120) // leveltime steps back only from 98 on
        T_RunTic(ticcmd_t{});
    // A second body counting down in the same tic asks nothing more.
    player_t *other = &player_slots[1];
    *other = player_t{};
    other->mo = P_NewObject(p->mo->x + 64 * FRACUNIT, p->mo->y, ONFLOORZ, 0);
    other->mo->player = other;
    player_in_game[1] = true;
    p->exitcountdown = other->exitcountdown = 3;
    local_textcmd[0] = 0;
    int32_t before = leveltime;
    T_RunTic(ticcmd_t{});
    player_in_game[1] = false;
    other->mo->player = nullptr;
    *other = player_t{};
    EXPECT_EQ(p->exitcountdown, 2);
    ASSERT_EQ(local_textcmd[0], 1);
    EXPECT_EQ(local_textcmd[1], TC_EXITLEVEL);
    // Back by 98 once, forward by the tic's one.
    EXPECT_EQ(leveltime, before - 98 + 1);
    local_textcmd[0] = 0;
}

TEST(PlayerThink, RaceClockRunsFromTheStartSignalUntilHeFinishes)
{
    // The think of tic L sets the clock, then the level tic counter steps:
    // after the tic it reads leveltime - 1 - 140 in a race.
    struct {
        int gametype;
        bool counts;
    } cases[] = {{GT_RACE, true}, {GT_MATCH, false}};
    for (const auto &c : cases) {
        player_t *p = StartMap(7, c.gametype);
        while (leveltime < 100)
            T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->realtime, 0) << "nothing counts before the start signal";
        while (leveltime < 200)
            T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->realtime, c.counts ? 200 - 1 - 140 : 0) << "game type " << c.gametype;
        // A finished racer's clock stands.
        p->exitcountdown = 100;
        int32_t stood = p->realtime;
        for (int i = 0; i < 5; i++)
            T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->realtime, stood);
        p->exitcountdown = 0;
    }
}

TEST(PlayerThink, StreakBoostAndLoopTimersCountDownToZero)
{
    player_t *p = StartMap(8, GT_COOP);
    p->ringstreak = 35;
    p->boostring = 17;
    p->looppower = 3;
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->ringstreak, 34);
    EXPECT_EQ(p->boostring, 16);
    EXPECT_EQ(p->looppower, 2);
    // Ten tics on, the boost state is 7 and a boost ring works again.
    for (int i = 0; i < 9; i++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->ringstreak, 25);
    EXPECT_EQ(p->boostring, 7);
    EXPECT_EQ(p->looppower, 0) << "a spent timer stays at 0";
}

TEST(PlayerThink, ResetMusicStopsTheSongWhenALonePlayerIsReborn)
{
    struct {
        const char *resetmusic;
        bool stopped;
    } cases[] = {{"resetmusic Yes", true}, {"resetmusic No", false}};
    for (const auto &c : cases) {
        player_t *p = StartMap(7, GT_COOP);
        // The harness may run a server game; the rule is for a lone one.
        bool was_netgame = netgame, was_multiplayer = multiplayer;
        netgame = multiplayer = false;
        p->lives = 3;
        CMD_RunNow(c.resetmusic);
        ASSERT_GE(RunIntoPit(p), 0);
        musicslot_t *song = &music_table[7];
        current_music = song;
        while (p->playerstate == PST_DEAD && current_music)
            T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->playerstate, PST_REBORN) << c.resetmusic;
        EXPECT_EQ(current_music, c.stopped ? nullptr : song) << c.resetmusic;
        current_music = nullptr;
        netgame = was_netgame;
        multiplayer = was_multiplayer;
    }
    CMD_RunNow("resetmusic No");
}

TEST(PlayerThink, DeadNetPlayerGetsTheLevelMusicAgainAtGameOverTics)
{
    // Match keeps a dead player with lives down until he presses jump.
    player_t *p = StartMap(7, GT_MATCH);
    bool was_netgame = netgame;
    netgame = true;
    p->lives = 3;
    ASSERT_GE(RunIntoPit(p), 0);
    while (p->playerstate == PST_DEAD && p->deadtimer > gameovertics + 1)
        T_RunTic(ticcmd_t{});
    ASSERT_EQ(p->playerstate, PST_DEAD);
    // The map has no song: asking for it names its lump.
    bool midi = nomidimusic, digital = nodigimusic;
    nomidimusic = nodigimusic = false;
    T_StartCapture(T_DEBUGLOG);
    T_RunTic(ticcmd_t{});
    std::string at = T_StopCapture();
    T_StartCapture(T_DEBUGLOG);
    T_RunTic(ticcmd_t{});
    std::string after = T_StopCapture();
    nomidimusic = midi;
    nodigimusic = digital;
    netgame = was_netgame;
    EXPECT_EQ(p->deadtimer, gameovertics - 1);
    EXPECT_EQ(T_CountLines(at, "ERROR: Music lump map07m not found!\n"), 1) << at;
    EXPECT_EQ(T_CountLines(after, "ERROR: Music lump map07m not found!\n"), 0) << after;
}

// A value that arrives is corrected by a net variable change of its own,
// queued as the console player's text command for the next tic.
TEST(PlayerThink, AdventureLevelHoldsHomingAndLightDashOnOthersOff)
{
    struct {
        bool adventure, net;
        int dev;
        const char *arrived;
        const char *correction; // null: none
    } cases[] = {
        {true, false, 0, "Off", "1"}, // held on
        {true, false, 0, "On", nullptr},
        {false, false, 0, "On", "0"},     // a lone game elsewhere turns it back off
        {false, false, 1, "On", nullptr}, // developer mode may keep it
        {false, true, 0, "On", nullptr},  // so may a net game
        {false, false, 0, "Off", nullptr},
    };
    StartMap(8, GT_COOP);
    bool was_netgame = netgame;
    uint16_t kept_type = level_type;
    int kept_dev = devmode;
    for (const auto &c : cases)
        for (const char *name : {"homing", "lightdash"}) {
            cvar_t *var = CVAR_Lookup(name);
            ASSERT_NE(var, nullptr);
            level_type =
                uint16_t(c.adventure ? kept_type | TOL_ADVENTURE : kept_type & ~TOL_ADVENTURE);
            devmode = c.dev;
            netgame = c.net;
            local_textcmd[0] = 0;
            CVAR_ApplyValue(var, c.arrived);
            std::string queued(reinterpret_cast<const char *>(local_textcmd + 1), local_textcmd[0]);
            std::string want;
            if (c.correction) {
                want = {char(TC_NETVAR), char(var->net_id & 0xFF), char(var->net_id >> 8)};
                want += c.correction;
                want += '\0';
            }
            EXPECT_EQ(queued, want) << name << " adventure " << c.adventure << " net " << c.net
                                    << " devmode " << c.dev << " arrived " << c.arrived;
            // Back to off without the change routine.
            uint32_t action = var->flags & CVF_ACTION;
            var->flags &= ~action;
            CVAR_ApplyValue(var, "Off");
            var->flags |= action;
        }
    local_textcmd[0] = 0;
    level_type = kept_type;
    devmode = kept_dev;
    netgame = was_netgame;
}

TEST(PlayerThinkText, DecodedTextsAreCechoLinesInsideTheLump)
{
    auto encode = [](const std::string &text) {
        std::vector<uint8_t> out;
        for (char ch : text)
            out.push_back(uint8_t(ch + 1));
        out.push_back(1);
        return out;
    };
    struct {
        std::vector<uint8_t> lump;
        size_t offset;
        bool ok;
        const char *want;
    } cases[] = {
        {encode("cecho Hi\n"), 0, true, "cecho Hi\n"},
        {encode("cechoduration 5\ncecho Hi\n"), 0, true, "cechoduration 5\ncecho Hi\n"},
        {encode("xxcecho Hi\n"), 2, true, "cecho Hi\n"},
        {encode("cechoes Hi\n"), 0, false, ""},
        {encode("bind x quit\n"), 0, false, ""},
        {encode("cecho \"Hi\n"), 0, false, ""},
        {encode(""), 0, false, ""},
        {{uint8_t('c' + 1), uint8_t('e' + 1)}, 0, false, ""}, // no end inside the lump
        {encode("cecho Hi\n"), 50, false, ""},                // offset past the lump
    };
    for (const auto &c : cases) {
        char out[64];
        bool ok = P_DecodeBklumpText(c.lump.data(), c.lump.size(), c.offset, out, sizeof out);
        EXPECT_EQ(ok, c.ok) << c.want;
        if (ok) {
            EXPECT_STREQ(out, c.want);
        }
    }
    // A text longer than the copy is refused, not cut.
    std::vector<uint8_t> longer = encode("cecho " + std::string(100, 'a') + "\n");
    char small[16];
    EXPECT_FALSE(P_DecodeBklumpText(longer.data(), longer.size(), 0, small, sizeof small));
}

} // namespace
