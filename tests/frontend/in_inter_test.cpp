// The intermission: bonuses and their count-up, the rankings and race
// columns, the end of the screen, best times and the kept replay.
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "platform/i_video.h"
#include "play/p_mobj.h"
#include "play/p_user.h"
#include "render/v_video.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{

// The start-up with an added archive in which MAP01 leads to the base data's
// other map, 5.
bool StartGame()
{
    // The path is static, so the archive is written on the first call only; later calls start the
    // game with the same file.
    static std::string path;
    if (path.empty()) {
        path = T_ScratchFolder() + "/tally.wad";
        wadwriter_t wad = WW_Begin("PWAD");
        WW_AddText(wad, "MAP01D", "LEVEL 1\nNEXTLEVEL = 5\n\n");
        if (!WW_WriteFile(wad, path))
            return false;
    }
    return T_StartGame({"-server", "-warp", "1", "-file", path});
}

// A game on MAP01 whose first player finishes the act with `rings` rings
// after `seconds` seconds; returns once the intermission has begun.
void FinishMapOne(int rings, int seconds)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller that
    // depends on the screen has to check intermission.kind itself.
    ASSERT_TRUE(StartGame());
    D_AskMapChange(1, GT_COOP, game_skill, 1, 0, 0, 0);
    // The map change is only asked for above. This tic and up to three more carry it out, and the
    // player's object must not be touched before GS_LEVEL is reached.
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    player_t *p = &player_slots[consoleplayer];
    ASSERT_NE(p->mo, nullptr);
    // Health holds the ring count plus one, so 24 rings are health 25 and no rings are health 1.
    p->mo->health = rings + 1;
    // The time is kept in tics, 35 to the second: 250 seconds are 8750 tics.
    p->realtime = seconds * 35;
    // Starting from zero lets a test read the bonuses straight from the score, such as 2400 + 500
    // = 2900.
    p->score = 0;
    // This only requests the end of the level; the tic after it makes the change to the
    // intermission.
    G_RequestLevelComplete();
    T_RunTic(ticcmd_t{});
    ASSERT_EQ(gamestate, GS_INTERMISSION);
}

// Puts the globals a test changes back as the other tests expect them, as
// they are once the game has started.
struct Restore {
    // Members are initialised in the order they are declared, so this must stay first: the game
    // has to be started before the members below copy its globals.
    bool started = StartGame();
    bool multi = multiplayer;
    bool modified = modifiedgame;
    int gametype = current_gametype;
    bool in_game[MAXPLAYERS];
    int render = render_system;
    vidstate_t vid = vidstate;
    Restore() { std::copy(std::begin(player_in_game), std::end(player_in_game), in_game); }
    // The destructor also runs when a failed ASSERT returns from the test early, so the globals
    // below are put back on that path too.
    ~Restore()
    {
        multiplayer = multi;
        modifiedgame = modified;
        current_gametype = gametype;
        std::copy(std::begin(in_game), std::end(in_game), player_in_game);
        render_system = render;
        vidstate = vid;
        // Cleared rather than restored: a later test must not have its run taken for a time
        // attack.
        time_attack_mode = false;
        // A finished time-attack run leaves the game for the menus, which
        // would hold the next test's single-player game still.
        menu_open = 0;
        // Also resets the kind and the end tic, so no half-finished screen is carried into the
        // next test.
        IN_ReleaseGraphics();
    }
};

TEST(Intermission, TimeBonusBands)
{
    // The times come in pairs, the first and last second of each band, so a limit that is off by
    // one fails: 29 seconds still give 50000 and 30 give 10000. From 300 seconds on there is no
    // bonus.
    struct {
        int seconds, bonus;
    } cases[] = {{0, 50000},  {29, 50000}, {30, 10000}, {44, 10000}, {45, 5000},  {59, 5000},
                 {60, 4000},  {89, 4000},  {90, 3000},  {119, 3000}, {120, 2000}, {179, 2000},
                 {180, 1000}, {239, 1000}, {240, 500},  {299, 500},  {300, 0},    {5000, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(IN_TimeBonus(c.seconds), c.bonus) << c.seconds << " seconds";
    }
}

TEST(Intermission, BonusesCountUpTogetherThenTheScreenWaits)
{
    Restore restore;
    // 25 rings give 2400 (health 25, one ring less than it); 250 seconds 500.
    FinishMapOne(24, 250);
    ASSERT_EQ(intermission.kind, IK_TALLY);
    EXPECT_EQ(intermission.ring_bonus, 2400);
    EXPECT_EQ(intermission.time_bonus, 500);
    // Two scores are at work: the player's own has the bonuses from the start, while the shown one
    // begins at 0 and climbs with the total.
    EXPECT_EQ(intermission.shown_score, 0);
    EXPECT_EQ(player_slots[consoleplayer].score, 2900) << "the bonuses are in the score at once";

    // Stops one tic short of clock 35, so the first tic run in the table loop below is step 1 of
    // the count.
    while (intermission.clock < 34)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(intermission.total, 0) << "nothing counts before clock 35";
    // Steps of 222 from each bonus while both last: 444 a tic.
    struct {
        // Step 3 takes 222 from the rings but only the 56 left of the time bonus, so the total
        // grows by 278 to 1166. From step 4 the rings count alone, 222 a tic; step 10 leaves 2400
        // - 2220 = 180, and step 11 adds just that to reach 2900.
        int step, ring, time, total;
    } want[] = {{1, 2178, 278, 444}, {2, 1956, 56, 888}, {3, 1734, 0, 1166},
                {4, 1512, 0, 1388},  {10, 180, 0, 2720}, {11, 0, 0, 2900}};
    int step = 0;
    for (const auto &w : want) {
        while (step < w.step) {
            T_RunTic(ticcmd_t{});
            step++;
        }
        EXPECT_EQ(intermission.ring_bonus, w.ring) << "step " << w.step;
        EXPECT_EQ(intermission.time_bonus, w.time) << "step " << w.step;
        EXPECT_EQ(intermission.total, w.total) << "step " << w.step;
        EXPECT_EQ(intermission.shown_score, w.total) << "step " << w.step;
        // Step 1 falls on clock 35, so step 11 is clock 45. Only when both bonuses are used up is
        // the end set, 105 tics later at 150; until then it stays -1.
        EXPECT_EQ(intermission_end_tic, w.step == 11 ? 45 + 105 : -1) << "step " << w.step;
    }
    // The state check keeps this loop from running forever if the screen should end too early, as
    // the clock might then never reach 149.
    while (intermission.clock < 149 && gamestate == GS_INTERMISSION)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(gamestate, GS_INTERMISSION);
    EXPECT_EQ(intermission.clock, 149);
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(intermission.kind, IK_NONE) << "the screen ends at clock 150";
    EXPECT_EQ(intermission_end_tic, -1);
}

TEST(Intermission, ZeroBonusesEndAtClock140)
{
    Restore restore;
    // No rings and 300 seconds, the first second without a time bonus, leave nothing to count. The
    // count is therefore over at its first step, clock 35, and the end is 35 + 105 = 140.
    FinishMapOne(0, 300);
    ASSERT_EQ(intermission.kind, IK_TALLY);
    EXPECT_EQ(intermission.ring_bonus, 0);
    EXPECT_EQ(intermission.time_bonus, 0);
    int last_clock = intermission.clock;
    // The clock is noted before each tic because the tic that ends the screen leaves no tally to
    // read it from. The last value noted is thus 139, one less than the clock of the ending tic.
    // The limit of 200 stops a screen that never ends.
    for (int i = 0; i < 200 && intermission.kind == IK_TALLY; i++) {
        last_clock = intermission.clock;
        T_RunTic(ticcmd_t{});
    }
    EXPECT_EQ(intermission.kind, IK_NONE);
    EXPECT_EQ(last_clock + 1, 140) << "the tic whose clock is 140 ends the screen";
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 5)) << "and the game goes on to the next map";
}

TEST(Intermission, SkipAddsTheRestAtOnceAndTheScreenStillWaits)
{
    Restore restore;
    FinishMapOne(24, 250);
    // Clock 35 has already made one step of 444, leaving 2178 + 278 = 2456. The skip lands on
    // clock 36, adds that rest in one tic and sets the end to 36 + 105 = 141, so skipping shortens
    // the count but not the wait after it.
    while (intermission.clock < 35)
        T_RunTic(ticcmd_t{});
    ticcmd_t skip{};
    skip.buttons = 0x02;
    T_RunTic(skip);
    EXPECT_EQ(intermission.ring_bonus, 0);
    EXPECT_EQ(intermission.time_bonus, 0);
    EXPECT_EQ(intermission.total, 444 + 2456);
    EXPECT_EQ(intermission_end_tic, 36 + 105);
}

TEST(Intermission, MatchWithNoIntermissionTimeMovesOnAtTheFirstTic)
{
    Restore restore;
    FinishMapOne(0, 10);
    // The tally that the finished map began is dropped, so that IN_Begin can be called by hand for
    // each game type below.
    IN_ReleaseGraphics();
    cvar_t *inttime = CVAR_Lookup("inttime");
    ASSERT_NE(inttime, nullptr);
    int32_t old_inttime = inttime->value;
    inttime->value = 0;
    multiplayer = true;
    struct {
        // With inttime 0 the match types get a timer of 1, not 0, because 0 stands for no timer at
        // all. Co-op has that 0: its tally runs by its own clock and is still there after one tic.
        int gametype, timer, kind;
    } cases[] = {{GT_MATCH, 1, IK_MATCH},
                 {GT_TAG, 1, IK_MATCH},
                 {GT_CTF, 1, IK_CTF},
                 {GT_COOP, 0, IK_TALLY},
                 {GT_TIMERACE, 1, IK_MATCH}};
    for (const auto &c : cases) {
        current_gametype = c.gametype;
        IN_Begin();
        EXPECT_EQ(intermission.kind, c.kind) << c.gametype;
        EXPECT_EQ(intermission.timer, c.timer) << c.gametype;
        IN_Tick();
        EXPECT_EQ(intermission.kind, c.timer ? IK_NONE : c.kind)
            << "game type " << c.gametype << ": the timer ends the screen at its first tic";
        IN_ReleaseGraphics();
    }
    inttime->value = 2;
    current_gametype = GT_MATCH;
    IN_Begin();
    // The setting is in seconds and the timer in tics: 2 * 35 = 70.
    EXPECT_EQ(intermission.timer, 70);
    // Restore does not cover console variables, so the test puts this one back itself.
    inttime->value = old_inttime;
}

TEST(Intermission, RankingPutsTheHighestScoreFirstAndTiesToTheLaterSlot)
{
    Restore restore;
    FinishMapOne(0, 10);
    IN_ReleaseGraphics();
    // Restore brings back which slots are in the game but not their scores, which are therefore
    // saved here.
    int32_t scores[MAXPLAYERS];
    for (int i = 0; i < MAXPLAYERS; i++) {
        scores[i] = player_slots[i].score;
        player_in_game[i] = false;
    }
    struct {
        // Two ties are built in: slots 2 and 9 at 500, slots 0 and 3 at 300. In each the higher
        // slot must come first, giving 9, 2, 3, 0, 7. Empty slots get no row.
        int slot, score;
    } players[] = {{0, 300}, {2, 500}, {3, 300}, {7, 100}, {9, 500}};
    for (const auto &p : players) {
        player_in_game[p.slot] = true;
        player_slots[p.slot].score = p.score;
    }
    IN_RankPlayers();
    const int want[] = {9, 2, 3, 0, 7};
    ASSERT_EQ(intermission.row_count, 5);
    for (int r = 0; r < 5; r++) {
        EXPECT_EQ(intermission.rows[r].slot, want[r]) << "row " << r;
        EXPECT_EQ(intermission.rows[r].value, player_slots[want[r]].score);
        EXPECT_EQ(intermission.rows[r].name, player_names[want[r]]);
    }
    for (int i = 0; i < MAXPLAYERS; i++)
        player_slots[i].score = scores[i];
}

TEST(Intermission, RaceByTimeValuesAsDrawn)
{
    inrow_t row{};
    row.slot = 0;
    struct {
        // 2100 tics are 60 seconds, hence "1:00.00". The two digits after the dot are left-over
        // tics, not hundredths, so 34 is the most they can show. TIME OVER and GAME OVER replace
        // the time only for a timed ranking in one column; with two columns the time stays, and a
        // match shows the plain number whatever the player's state.
        int32_t value;
        int kind;
        bool one_column;
        int outoftime, lives;
        const char *want;
    } cases[] = {
        {2100, IK_TIMED, true, 0, 3, "1:00.00"},
        {2100 * 12 + 35 * 7 + 34, IK_TIMED, false, 0, 3, "12:07.34"},
        {700, IK_TIMED, true, 1, 3, "TIME OVER"},
        {700, IK_TIMED, true, 0, 0, "GAME OVER"},
        {700, IK_TIMED, false, 1, 0, "0:20.00"},
        {123456, IK_MATCH, true, 1, 0, "123456"},
        // More minutes than the ten bytes hold are cut, not written past them.
        {2100 * 99999, IK_TIMED, true, 0, 3, "99999:00."},
    };
    // The formatter reads outoftime and lives from the slot that the row names, so the whole
    // player is kept and put back.
    player_t saved = player_slots[0];
    for (const auto &c : cases) {
        row.value = c.value;
        player_slots[0].outoftime = c.outoftime;
        player_slots[0].lives = c.lives;
        // Ten bytes hold nine characters and the terminator, so "99999:00.00" is cut to
        // "99999:00.".
        char text[10];
        IN_FormatRankValue(row, c.kind, c.one_column, text, sizeof text);
        EXPECT_STREQ(text, c.want);
    }
    player_slots[0] = saved;
}

TEST(Intermission, RaceCategoriesGiveTheFourthColumnToALaterWinner)
{
    Restore restore;
    FinishMapOne(0, 10);
    IN_ReleaseGraphics();
    // The test overwrites six whole players, which Restore does not cover.
    player_t saved[6];
    for (int i = 0; i < 6; i++)
        saved[i] = player_slots[i];
    for (int i = 0; i < MAXPLAYERS; i++)
        player_in_game[i] = false;
    multiplayer = true;
    current_gametype = GT_RACE;
    cvar_t *racetype = CVAR_Lookup("racetype");
    ASSERT_NE(racetype, nullptr);
    int32_t old_racetype = racetype->value;
    racetype->value = 0;
    // Slots 0..3 tie on everything; slot 5 has the most item boxes, slot 4
    // wins nothing.
    for (int i = 0; i < 6; i++) {
        player_in_game[i] = true;
        player_t &p = player_slots[i];
        p.score = 100;
        p.realtime = leveltime;
        p.totalrings = 5;
        p.boxesbroken = i == 5 ? 9 : 1;
    }
    IN_Begin();
    ASSERT_EQ(intermission.kind, IK_RACE);
    // The first four slots would fill the four columns, but slot 5 wins a category, so it takes
    // the last column from slot 3, which only ties.
    const int want[] = {0, 1, 2, 5};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(intermission.column_slot[k], want[k]) << "column " << k;
    }
    EXPECT_EQ(intermission.columns[3].boxes, 9);
    EXPECT_EQ(intermission.columns[3].wins, 1);
    // A tied category is labelled T and counts as a win for nobody, which is why slot 5 has
    // exactly one win. The label "4P" names the winner's column, the fourth, while race_winner
    // below holds the slot number 5.
    const char *labels[] = {"T", "T", "T", "T", "4P"};
    for (int c = 0; c < 5; c++) {
        EXPECT_STREQ(intermission.category_label[c], labels[c]) << "category " << c;
    }
    EXPECT_EQ(intermission.race_winner, 5);
    racetype->value = old_racetype;
    for (int i = 0; i < 6; i++)
        player_slots[i] = saved[i];
}

TEST(Intermission, WideSoftwareScreenShowsTheWideBackground)
{
    Restore restore;
    FinishMapOne(0, 10);
    ASSERT_EQ(intermission.kind, IK_TALLY);
    ASSERT_NE(intermission.wide, nullptr);
    ASSERT_NE(intermission.full, nullptr);
    EXPECT_EQ(V_PatchWidth(intermission.wide), 400);
    struct {
        // The wide picture is 400 across, so at dupx 2 it fills 800 pixels; a 640 screen has room
        // for only 320 and gets the normal one. OpenGL gets the normal picture even at 800.
        int render, width, dupx;
        bool wide;
    } cases[] = {{RENDER_SOFTWARE, 800, 2, true},
                 {RENDER_SOFTWARE, 640, 2, false},
                 {RENDER_OPENGL, 800, 2, false}};
    for (const auto &c : cases) {
        render_system = c.render;
        vidstate.width = c.width;
        vidstate.dupx = c.dupx;
        EXPECT_EQ(IN_BackgroundPicture(), c.wide ? intermission.wide : intermission.full)
            << c.render << " " << c.width;
    }
}

std::string ReadAll(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string &path, const std::string &text)
{
    // The stream is a temporary that ends with this statement, so the text is written out and the
    // file closed before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Intermission, KeptReplayReplacesTheOldOneInOneMove)
{
    std::string dir = T_ScratchFolder();
    std::string temp = dir + "/keep_temp.lmp", target = dir + "/keep_target.lmp";
    WriteAll(target, "old");
    EXPECT_FALSE(IN_KeepReplay(temp.c_str(), target.c_str()));
    EXPECT_EQ(ReadAll(target), "old") << "no new replay leaves the old one";
    WriteAll(temp, "new");
    EXPECT_TRUE(IN_KeepReplay(temp.c_str(), target.c_str()));
    EXPECT_EQ(ReadAll(target), "new");
    struct stat st;
    // The recording must be moved, not copied: nothing may be left under the temporary name.
    EXPECT_NE(stat(temp.c_str(), &st), 0);
}

// A finished recording: the version byte first and the end marker last.
bool IsDemo(const std::string &bytes)
{
    // The size is tested first, so the empty string of a missing file never reaches bytes[0] or
    // back(). The casts matter because char may be signed, and 0x80 would then compare as -128.
    return bytes.size() > DEMOHEADERSIZE && uint8_t(bytes[0]) == DEMOVERSION &&
           uint8_t(bytes.back()) == 0x80;
}

bool Exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(Intermission, TimeAttackKeepsTheBestTimeAndItsReplay)
{
    Restore restore;
    FinishMapOne(0, 10); // the archives are in before the game counts as unmodified
    IN_ReleaseGraphics();
    // Zero stands for no time yet, so the first run sets the record whatever its length.
    map_best_times[0] = 0;
    std::string temp = std::string(user_folder) + "/temp.lmp";
    std::string replay = std::string(user_folder) + "/replay/plornsmod/MAP01-00.lmp";
    // Files left from an earlier run would make the checks below pass without a new recording.
    std::remove(replay.c_str());
    std::remove(temp.c_str());
    modifiedgame = false; // the test's added archive must not stop the best times
    // Each run is recorded as the time-attack menu records it; the end of the
    // run finishes the recording into temp.lmp.
    ASSERT_NE(menu_hooks.prepare_demo, nullptr);
    // The recording has to be prepared before the map starts, because FinishMapOne plays the whole
    // run.
    menu_hooks.prepare_demo("temp");
    time_attack_mode = true;
    FinishMapOne(0, 100);
    ASSERT_EQ(intermission.kind, IK_TALLY);
    // 100 seconds are 3500 tics. The 120 seconds of the second run, 4200 tics, do not beat that;
    // the 60 of the third, 2100 tics, do.
    EXPECT_EQ(map_best_times[0], 3500u);
    IN_ReleaseGraphics();
    IN_Finish();
    EXPECT_TRUE(IsDemo(ReadAll(replay))) << "the first run's recording is its replay";
    EXPECT_FALSE(Exists(temp));

    // A slower run keeps the best time and the old replay (marked here so
    // that it shows); its own recording stays behind in temp.lmp.
    WriteAll(replay, "old replay");
    menu_hooks.prepare_demo("temp");
    time_attack_mode = true;
    FinishMapOne(0, 120);
    EXPECT_EQ(map_best_times[0], 3500u);
    IN_ReleaseGraphics();
    IN_Finish();
    EXPECT_EQ(ReadAll(replay), "old replay");
    EXPECT_TRUE(IsDemo(ReadAll(temp)));

    // A faster one replaces both: its recording moves to the replay.
    std::remove(temp.c_str());
    menu_hooks.prepare_demo("temp");
    time_attack_mode = true;
    FinishMapOne(0, 60);
    EXPECT_EQ(map_best_times[0], 2100u);
    IN_ReleaseGraphics();
    IN_Finish();
    EXPECT_TRUE(IsDemo(ReadAll(replay)));
    EXPECT_FALSE(Exists(temp));
    map_best_times[0] = 0;
}

TEST(Intermission, ReplayPathThatDoesNotFitIsRefused)
{
    Restore restore;
    FinishMapOne(0, 10);
    IN_ReleaseGraphics();
    char saved_folder[sizeof user_folder];
    std::memcpy(saved_folder, user_folder, sizeof user_folder);
    // A user folder of 240 characters: its "temp.lmp" fits the 256 bytes of
    // a path, the replay's folder and name do not.
    std::string folder = T_ScratchFolder() + "/";
    // The length is made up of folder names of at most 60 characters, since file systems limit a
    // single name as well as the path. The loop may overshoot, so the result is cut to 239.
    while (folder.size() < 240)
        folder += std::string(std::min<size_t>(60, 240 - folder.size()), 'd') + "/";
    folder.resize(239);
    // Makes each parent folder in turn, from the shortest prefix to the whole path. Results are
    // ignored because the first ones already exist.
    for (size_t i = 1; i <= folder.size(); i++)
        if (i == folder.size() || folder[i] == '/')
            mkdir(folder.substr(0, i).c_str(), 0755);
    ASSERT_EQ(folder.size(), 239u);
    std::snprintf(user_folder, sizeof user_folder, "%s", folder.c_str());
    // 239 + 9 characters and the terminator make 249 bytes, which fit. The replay's
    // "/replay/plornsmod/MAP01-00.lmp" adds 30, and 269 characters do not.
    std::string temp = folder + "/temp.lmp";
    WriteAll(temp, "run");
    map_best_times[0] = 0;
    modifiedgame = false;
    time_attack_mode = true;
    IN_Begin();
    ASSERT_EQ(intermission.kind, IK_TALLY);
    IN_ReleaseGraphics();
    IN_Finish();
    std::memcpy(user_folder, saved_folder, sizeof user_folder);
    EXPECT_EQ(ReadAll(temp), "run") << "the replay is not moved to a cut name";
    struct stat st;
    // "/replay" alone would still fit, so this shows that the whole name is checked before any
    // folder is made.
    EXPECT_NE(stat((folder + "/replay").c_str(), &st), 0);
    map_best_times[0] = 0;
}

TEST(Intermission, ReleaseClearsTheKindAndTheEndTic)
{
    Restore restore;
    FinishMapOne(0, 300);
    // With nothing to count the end tic is set at clock 35; the bound of 40 only keeps a failure
    // from looping forever.
    while (intermission_end_tic == -1 && intermission.clock < 40)
        T_RunTic(ticcmd_t{});
    ASSERT_NE(intermission_end_tic, -1);
    IN_ReleaseGraphics();
    EXPECT_EQ(intermission.kind, IK_NONE);
    EXPECT_EQ(intermission_end_tic, -1);
    if (render_system == RENDER_SOFTWARE) {
        EXPECT_EQ(intermission.full, nullptr);
        EXPECT_EQ(intermission.total_label, nullptr);
    }
}

} // namespace
