/*
 * Tests the game's tic runner, its event responder and the rules for leaving a level, starting a
 * map and placing players. All of it works on globals, so a typical test resets them, sets the few
 * that matter, calls one function and reads the globals or the captured stderr back. Commands take
 * the path from the row of tic_commands picked by gametic into the player's cmd. Fatal errors end
 * the program, so those cases run in a child process and are judged by exit code and message.
 * Tests that change globals outside the common reset put them back themselves.
 */
#include "core/m_flags.h"
#include "game/g_game.h"

#include "core/cvar_vars.h"
#include "frontend/menu/m_menu.h"
#include "frontend/st_stuff.h"
#include "game/d_event.h"
#include "game/g_input.h"
#include "game/g_spawn.h"
#include "net/d_clisrv.h"
#include "play/p_header.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Leaves is_server, singledemo, menu_open, devmode and the views alone, so a test that changes one
// of those has to restore it. With gametic at 0 the next tic reads row 0 of the commands.
void ResetGame()
{
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_slots[i] = player_t{};
        player_in_game[i] = false;
    }
    gamestate = GS_NONE;
    gameaction = GA_NOTHING;
    current_gametype = 0;
    kart_mode = 0;
    gametic = 0;
    std::memset(tic_commands, 0, sizeof tic_commands);
}

bool SameCommand(const ticcmd_t &a, const ticcmd_t &b)
{
    return a.forwardmove == b.forwardmove && a.sidemove == b.sidemove && a.angle == b.angle &&
           a.aiming == b.aiming && a.buttons == b.buttons && a.pad == b.pad;
}

// Makes a command that can be told apart by its number: 9 gives forward -41, side 41, aiming -27
// and angle 2313, which is 0x0909, the number in both bytes. The taunt bit is masked out because
// the tic runner never passes it on, and the comparison would then fail.
ticcmd_t Command(int n)
{
    ticcmd_t c{};
    c.forwardmove = int8_t(n % 101 - 50);
    c.sidemove = int8_t(50 - n % 101);
    c.angle = int16_t(n * 257);
    c.aiming = int16_t(-n * 3);
    c.buttons = uint8_t(n & ~BT_TAUNT);
    return c;
}

// Takes a plain function pointer, so a lambda passed here cannot capture locals. The flush comes
// before the capture ends, so text still buffered in stderr is part of the result.
std::string Captured(void (*run)())
{
    T_StartCapture(T_STDERR);
    run();
    std::fflush(stderr);
    return T_StopCapture();
}

TEST(TicRunner, HarnessCommandsReachThePlayerInTheirTic)
{
    ResetGame();
    player_in_game[3] = true;
    std::vector<ticcmd_t> cmds;
    for (int n = 0; n < 40; n++) // more than the 32 rows, so rows are reused
        cmds.push_back(Command(n));
    std::vector<ticcmd_t> seen = T_RunTics(cmds, 3);
    ASSERT_EQ(seen.size(), cmds.size());
    for (size_t i = 0; i < cmds.size(); i++) {
        EXPECT_TRUE(SameCommand(seen[i], cmds[i])) << "tic " << i;
    }
    EXPECT_EQ(gametic, 40u);
}

TEST(TicRunner, EachTicReadsTheRowOfItsOwnNumber)
{
    ResetGame();
    player_in_game[1] = true;
    // 70 % 32 is 6, so the 32 tics run through rows 6 to 31 and, from tic 96 on, rows 0 to 5. Each
    // row is read once.
    gametic = 70; // row 6
    for (int row = 0; row < BACKUPTICS; row++)
        tic_commands[row][1] = Command(row);
    for (int t = 0; t < BACKUPTICS; t++) {
        G_RunTic();
        EXPECT_TRUE(SameCommand(player_slots[1].cmd, Command(int(gametic % BACKUPTICS))))
            << "tic " << gametic;
        // The test moves the tic number on itself; without this every pass would read row 6 again.
        gametic++;
    }
}

TEST(TicRunner, SlotZeroAlwaysGetsItsCommandOthersOnlyInTheGame)
{
    ResetGame(); // nobody in the game, as on a dedicated server
    tic_commands[0][0] = Command(9);
    // Slot 5 has a command waiting but is not in the game, so its player record must stay zeroed.
    tic_commands[0][5] = Command(11);
    G_RunTic();
    EXPECT_TRUE(SameCommand(player_slots[0].cmd, Command(9)));
    EXPECT_TRUE(SameCommand(player_slots[5].cmd, ticcmd_t{}));
}

TEST(TicRunner, KartModeRemapsButtonsAndTauntNeverArrives)
{
    // In kart mode jump and use become full drive, 50 forward or 50 back, and cancel out to 0 when
    // both are held. The stick's own forward value no longer drives: -50 with only fire held gives
    // 0. Its sign still sets itemdirection in both modes, taken from the value before the remap,
    // so 20 with both buttons gives 1. A taunt arrives as a jump in kart mode and is dropped
    // otherwise.
    const struct {
        int kart;
        int forward;
        uint8_t buttons;
        int want_forward;
        uint8_t want_buttons;
        int want_itemdirection;
    } cases[] = {
        {0, 30, BT_TAUNT | BT_FIRE, 30, BT_FIRE, 1},
        {0, -5, BT_JUMP | BT_USE, -5, BT_JUMP | BT_USE, -1},
        {1, 30, BT_JUMP, 50, 0, 1},
        {1, 0, BT_USE, -50, 0, 0},
        {1, 20, BT_JUMP | BT_USE, 0, 0, 1},
        {1, 0, BT_TAUNT, 0, BT_JUMP, 0},
        {1, -50, BT_FIRE, 0, BT_FIRE, -1},
    };
    for (const auto &c : cases) {
        ResetGame();
        kart_mode = c.kart;
        tic_commands[0][0].forwardmove = int8_t(c.forward);
        tic_commands[0][0].buttons = c.buttons;
        G_RunTic();
        EXPECT_EQ(player_slots[0].cmd.forwardmove, c.want_forward) << int(c.buttons);
        EXPECT_EQ(player_slots[0].cmd.buttons, c.want_buttons) << int(c.buttons);
        EXPECT_EQ(player_slots[0].itemdirection, c.want_itemdirection) << int(c.buttons);
    }
    kart_mode = 0;
}

TEST(TicRunner, UnknownGameActionIsFatal)
{
    // The threadsafe style runs the test binary again for the child, which then reaches this
    // statement from a fresh start. The bad action is set inside the block, so the parent's
    // gameaction is untouched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gameaction = gameaction_t(7);
            G_RunTic();
        },
        testing::ExitedWithCode(255), "gameaction = 7");
}

TEST(TicRunner, GameStateAboveSixteenRunsNoTicker)
{
    ResetGame();
    gamestate = gamestate_t(17);
    std::string out = Captured([] { G_RunTic(); });
    EXPECT_NE(out.find("The problem's in the gamemode \n"), std::string::npos) << out;
    gamestate = GS_NONE;
}

TEST(TicRunner, NextMapOnAClientOnlyClearsTheAction)
{
    ResetGame();
    is_server = false;
    gameaction = GA_NEXTMAP;
    // A server would go on to load this map; the unchanged gamestate below shows that the client
    // did not.
    nextmap = 4;
    G_RunTic();
    EXPECT_EQ(gameaction, GA_NOTHING);
    EXPECT_EQ(gamestate, GS_NONE);
    // ResetGame does not touch this flag, and later tests expect to run as the server.
    is_server = true;
}

TEST(GameResponder, F12CyclesTheViewOrGoesOnAsAKey)
{
    ResetGame();
    gamestate = GS_LEVEL;
    consoleplayer = 0;
    // Slot 1 is empty, so one step from slot 0 lands on slot 2, and the next passes the remaining
    // empty slots and wraps to 0.
    player_in_game[0] = player_in_game[2] = true;
    std::snprintf(player_names[2], sizeof player_names[2], "Player 3");
    std::memset(key_down, 0, sizeof key_down);
    event_t f12{EV_KEYDOWN, KEY_F12, 0, 0};

    shown_player = 0;
    current_gametype = 0;
    T_StartCapture(T_STDERR);
    EXPECT_TRUE(G_HandleGameEvent(&f12));
    std::string out = T_StopCapture();
    EXPECT_EQ(shown_player, 2);
    EXPECT_NE(out.find("Viewpoint: Player 3\n"), std::string::npos) << out;
    EXPECT_EQ(key_down[KEY_F12], 0) << "the view change used the key";
    EXPECT_TRUE(G_HandleGameEvent(&f12));
    EXPECT_EQ(shown_player, 0) << "past the empty slots back to the console player";

    // A demo played alone tells the overlay of the new view; otherwise the
    // overlay keeps its binding until the next spawn or level.
    struct {
        bool singledemo;
        int want_bound; // slot the overlay shows afterwards, -1 unchanged
    } demo_cases[] = {{false, -1}, {true, 2}};
    for (const auto &c : demo_cases) {
        singledemo = c.singledemo;
        shown_player = 0;
        overlay_player = nullptr;
        // 10 is a mark unlike the -1 that rebinding writes, so the check can tell a cache left
        // alone from one that was reset.
        flash_palette_cache = 10;
        T_StartCapture(T_STDERR);
        EXPECT_TRUE(G_HandleGameEvent(&f12));
        T_StopCapture();
        EXPECT_EQ(shown_player, 2);
        if (c.want_bound < 0) {
            EXPECT_EQ(overlay_player, nullptr);
            EXPECT_EQ(flash_palette_cache, 10);
        } else {
            EXPECT_EQ(overlay_player, &player_slots[c.want_bound]);
            EXPECT_EQ(flash_palette_cache, -1) << "rebinding forgets the flash palette";
        }
    }
    singledemo = false;
    overlay_player = nullptr;

    current_gametype = 1; // match: the view stays and the key is mapped
    // The view starts on slot 2 and ends on slot 0, the console player's own, while key_down
    // records F12 like an ordinary key.
    shown_player = 2;
    EXPECT_TRUE(G_HandleGameEvent(&f12));
    EXPECT_EQ(shown_player, 0);
    EXPECT_EQ(key_down[KEY_F12], 1);
    gamestate = GS_NONE;
    current_gametype = 0;
}

TEST(GameResponder, F12InAMatchCyclesTheViewInDeveloperModeOnly)
{
    // Only developer mode opens the view change in a game type that keeps it
    // closed; the debug messages' switch has no say in it.
    const struct {
        int verbose, devmode;
        int want_shown;
    } cases[] = {
        {1, 0, 0},
        {0, 1, 2},
        {1, 1, 2},
    };
    event_t f12{EV_KEYDOWN, KEY_F12, 0, 0};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "verbose " << c.verbose << " devmode " << c.devmode);
        // The reset empties the slots on each pass, so the two players are put back in the game
        // below. A refused key then leaves the view on slot 0 and an accepted one moves it to slot
        // 2.
        ResetGame();
        gamestate = GS_LEVEL;
        current_gametype = 1; // match
        consoleplayer = 0;
        shown_player = 0;
        player_in_game[0] = player_in_game[2] = true;
        verbose = c.verbose;
        devmode = c.devmode;
        std::memset(key_down, 0, sizeof key_down);
        T_StartCapture(T_STDERR);
        G_HandleGameEvent(&f12);
        T_StopCapture();
        EXPECT_EQ(shown_player, c.want_shown);
    }
    verbose = 0;
    devmode = 0;
    gamestate = GS_NONE;
    current_gametype = 0;
}

TEST(GameResponder, KeyOverTitlePagesOpensTheMenu)
{
    ResetGame();
    gamestate = GS_ATTRACT;
    singledemo = false;
    menu_open = 0;
    // Neither a key release nor the key code 301 may open the menu; the press of 'a' is the one
    // that does.
    event_t up{EV_KEYUP, 'a', 0, 0}, key301{EV_KEYDOWN, 301, 0, 0}, key{EV_KEYDOWN, 'a', 0, 0};
    EXPECT_FALSE(G_HandleGameEvent(&up));
    EXPECT_FALSE(G_HandleGameEvent(&key301));
    EXPECT_EQ(menu_open, 0);
    EXPECT_TRUE(G_HandleGameEvent(&key));
    EXPECT_EQ(menu_open, 1);

    menu_open = 0;
    singledemo = true; // "-playdemo": keys do not open the menu
    G_HandleGameEvent(&key);
    EXPECT_EQ(menu_open, 0);
    singledemo = false;
    gamestate = GS_NONE;
}

TEST(GameActions, LevelCompleteOnlyInALevel)
{
    ResetGame();
    G_RequestLevelComplete();
    EXPECT_EQ(gameaction, GA_NOTHING);
    gamestate = GS_LEVEL;
    G_RequestLevelComplete();
    EXPECT_EQ(gameaction, GA_COMPLETED);
    // The new request replaces the level completion still pending, since gameaction holds a single
    // action.
    G_RequestNextMap();
    EXPECT_EQ(gameaction, GA_NEXTMAP);
    // Slot 7 is not in the game here; the mark is set all the same.
    G_MarkPlayerReborn(7);
    EXPECT_EQ(player_slots[7].playerstate, PST_REBORN);
    ResetGame();
}

TEST(GameResponder, ResultByEventKind)
{
    ResetGame();
    gamestate = GS_TIMEATTACK; // a screen without responders
    // The second devices differ: the second joystick's events count as used while the second
    // mouse's are passed on.
    const struct {
        int kind;
        bool used;
    } cases[] = {{EV_KEYDOWN, true},  {EV_KEYUP, false},  {EV_TEXT, false},    {EV_MOUSE, true},
                 {EV_JOYSTICK, true}, {EV_MOUSE2, false}, {EV_JOYSTICK2, true}};
    for (const auto &c : cases) {
        event_t ev{c.kind, 'a', 0, 0};
        EXPECT_EQ(G_HandleGameEvent(&ev), c.used) << "kind " << c.kind;
    }
    gamestate = GS_NONE;
}

TEST(GameResponder, PauseOutsideLevelsIsRefused)
{
    ResetGame();
    gamestate = GS_TIMEATTACK;
    is_server = true;
    T_StartCapture(T_STDERR);
    event_t pause{EV_KEYDOWN, 255, 0, 0};
    G_HandleGameEvent(&pause);
    std::string out = T_StopCapture();
    EXPECT_NE(out.find("You can only pause while in a level or intermission.\n"), std::string::npos)
        << out;
    gamestate = GS_NONE;
}

TEST(MapNames, NumbersBecomeMarkerNames)
{
    // Up to 99 the name holds two decimal digits. From 100 on, n - 100 is split by 36 into a
    // letter and a digit from 0-9 then A-Z: 136 gives 36, so 1 and 0, "B0", and 1035 gives 935 =
    // 25 * 36 + 35, "ZZ", the last name there is.
    const struct {
        int map;
        const char *name;
    } cases[] = {{1, "MAP01"},   {99, "MAP99"},  {100, "MAPA0"},
                 {135, "MAPAZ"}, {136, "MAPB0"}, {1035, "MAPZZ"}};
    for (const auto &c : cases) {
        EXPECT_STREQ(G_MapLumpName(c.map), c.name);
    }
    const char *first = G_MapLumpName2(5);
    // Each function returns its own buffer, which its next call overwrites. Two names needed
    // together must therefore come one from each.
    G_MapLumpName(7);
    EXPECT_STREQ(first, "MAP05") << "the second buffer keeps its name";
}

TEST(NewGame, MapNameWithoutAValidNumberChangesNothing)
{
    for (const char *name : {"MAP00", "MAP-1", "MAP1", "MAP", "MAP!!"}) {
        ResetGame();
        // The score and the map number are marks: a new game that got past the name check would
        // overwrite them.
        player_slots[0].score = 7;
        current_map = 3;
        T_StartCapture(T_STDERR);
        G_SetUpNewGame(2, name, 1, 1);
        std::string out = T_StopCapture();
        EXPECT_NE(out.find(std::string("Invalid map name ") + name), std::string::npos) << out;
        EXPECT_EQ(current_map, 3) << name;
        EXPECT_EQ(player_slots[0].score, 7) << name;
        EXPECT_EQ(gamestate, GS_NONE) << name;
    }
}

TEST(NewGame, MissingMapLumpIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // MAPZZ is a well-formed name for map 1035, so it passes the check that refuses the names
    // above and fails only when the lump is looked up.
    EXPECT_EXIT(G_SetUpNewGame(2, "MAPZZ", 1, 1), testing::ExitedWithCode(255),
                "Internal game map 'MAPZZ' not found");
}

// ---------------------------------------------------------------- level exit

struct finishcase_t {
    const char *what;
    int gametype;
    int current;
    // Map numbers in the header and in the override count from 1, while nextmap counts from 0: a
    // header value of 5 is expected as 4.
    int header_next;
    // 0 means no override; any other number wins over the header.
    int override_next;
    int tokens;
    uint16_t emeralds;
    int want_nextmap;
    int want_tokens;
};

// In the token row 0x05 has bits 0 and 2 set, so bit 1 is the first missing emerald. Its stage is
// 50 + 1 = 51, stored from 0 as 50, and one of the two tokens is spent. With 0x7f no emerald is
// missing, so the header's map is used and the token is kept. Values 1100 to 1104 are end routes:
// single play goes back to spstage_start, stored as 0, and the other game type keeps the route
// less one.
const finishcase_t finish_cases[] = {
    {"header's next map", 0, 1, 5, 0, 0, 0, 4, 0},
    {"override wins", 0, 1, 5, 9, 0, 0, 8, 0},
    {"token goes to the first missing emerald's stage", 0, 1, 5, 0, 2, 0x05, 50, 1},
    {"all emeralds: no special stage", 0, 1, 5, 0, 1, 0x7f, 4, 1},
    {"tokens count only in single play", 2, 1, 5, 0, 2, 0, 4, 2},
    {"end of the game returns to the first stage", 0, 1, 1100, 0, 0, 0, 0, 0},
    {"end route kept outside single play", 2, 1, 1101, 0, 0, 0, 1100, 0},
    {"highest route", 2, 1, 1104, 0, 0, 0, 1103, 0},
    {"special stage returns to the remembered map", 0, 52, 53, 0, 0, 0, 6, 0},
};

TEST(FinishLevel, NextMapRules)
{
    // Maps 50 to 56 are the special stages for this test, one for each of seven emeralds. Map 52
    // in the last row lies in that range, which is why its header's 53 is ignored.
    sstage_start = 50;
    sstage_end = 56;
    spstage_start = 1;
    for (const finishcase_t &c : finish_cases) {
        ResetGame();
        gamestate = GS_LEVEL;
        current_gametype = c.gametype;
        current_map = int16_t(c.current);
        // The reset has to come before nextlevel is written, or it would wipe the value this case
        // depends on.
        P_ResetAllMapHeaders();
        P_MapHeader(c.current)->nextlevel = int16_t(c.header_next);
        next_map_override = c.override_next;
        tokens_held = c.tokens;
        emeralds = c.emeralds;
        // Counted from 0 like nextmap, so the last row expects this 6 unchanged.
        sstage_return_map = 6;
        level_exit_flag = 0;
        G_FinishLevel();
        EXPECT_EQ(nextmap, c.want_nextmap) << c.what;
        EXPECT_EQ(tokens_held, c.want_tokens) << c.what;
        EXPECT_EQ(gamestate, GS_INTERMISSION) << c.what;
        EXPECT_EQ(last_map, c.current - 1) << c.what;
    }
    next_map_override = 0;
    tokens_held = 0;
    emeralds = 0;
    gamestate = GS_NONE;
}

TEST(FinishLevel, InvalidNextMapsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // These are the edges of the two valid ranges: 0 lies below 1 to 1035 and 1036 above it, 1099
    // lies below 1100 to 1104 and 1105 above it.
    for (int next : {0, 1036, 1099, 1105}) {
        EXPECT_EXIT(
            {
                current_map = 1;
                P_ResetAllMapHeaders();
                P_MapHeader(1)->nextlevel = int16_t(next);
                G_FinishLevel();
            },
            testing::ExitedWithCode(255),
            "Followed map 1 to invalid map " + std::to_string(next) + "\n")
            << next;
    }
}

TEST(FinishLevel, ExitWithoutTallyAsksForTheNextMapAtOnce)
{
    ResetGame();
    gamestate = GS_LEVEL;
    current_map = 1;
    P_ResetAllMapHeaders();
    // With the flag set the tally is skipped: the next map is requested directly and the state
    // stays GS_LEVEL. The cases above clear it and end in the intermission.
    level_exit_flag = 1;
    G_FinishLevel();
    EXPECT_EQ(gameaction, GA_NEXTMAP);
    EXPECT_EQ(gamestate, GS_LEVEL);
    level_exit_flag = 0;
    gameaction = GA_NOTHING;
    gamestate = GS_NONE;
}

// ---------------------------------------------------------------- start spots

mapthing_t Spot(int16_t x, int16_t y, int16_t type = 1)
{
    mapthing_t t{};
    t.x = x, t.y = y, t.type = type;
    return t;
}

// Bodies are real objects, so the spots lie in the fixture's two rooms
// (0..256 by 0..256).
void ClearStarts()
{
    T_LoadLumps(T_FixtureLumps());
    // The tables hold pointers, and the tests point them at their own local spots. That is why the
    // tests also call this at their end, before those spots go out of scope.
    std::memset(player_starts, 0, sizeof player_starts);
    std::memset(match_starts, 0, sizeof match_starts);
    numplayerstarts = num_deathmatch_starts = 0;
}

TEST(StartSpots, TeamStartFallsBackToPlayerZerosStart)
{
    ResetGame();
    ClearStarts();
    // The type of -1 is what makes the third spot unusable; its place at 5, 5 is never expected as
    // a result.
    mapthing_t own = Spot(100, 200), first = Spot(200, 32), broken = Spot(5, 5, -1);
    player_starts[0] = &first;
    player_in_game[3] = true;

    player_starts[3] = &own;
    G_SpawnAtTeamStart(3, 0);
    ASSERT_NE(player_slots[3].mo, nullptr);
    // Object positions are fixed point with 16 fraction bits, whereas map things store whole
    // units, so 100 becomes 100 << 16.
    EXPECT_EQ(player_slots[3].mo->x, 100 << 16);
    EXPECT_EQ(player_slots[3].mo->y, 200 << 16);

    player_starts[3] = &broken; // unusable: player 0's start instead
    G_SpawnAtTeamStart(3, 0);
    EXPECT_EQ(player_slots[3].mo->x, 200 << 16);
    EXPECT_EQ(player_slots[3].mo->y, 32 << 16);
    ClearStarts();
}

TEST(StartSpots, NoStartAtAllIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ClearStarts();
            G_SpawnAtTeamStart(2, 0);
        },
        testing::ExitedWithCode(255), "Not enough starts in this map!");
}

TEST(StartSpots, MatchStartTakenByLowerSlotsShiftsToPlayerStarts)
{
    ResetGame();
    ClearStarts();
    current_gametype = 1;
    mapthing_t a = Spot(32, 32, 0), b = Spot(96, 32, 0), free_spot = Spot(160, 32, 0);
    mapthing_t p0 = Spot(32, 200), p1 = Spot(200, 200);
    match_starts[0] = &a;
    match_starts[1] = &b;
    num_deathmatch_starts = 2;
    player_starts[0] = &p0;
    player_starts[1] = &p1;
    numplayerstarts = 2;
    for (int i : {0, 1, 3})
        player_in_game[i] = true;
    // Two zeroed bodies with nothing but a position set, standing exactly on the two match starts
    // so that both count as taken for slot 3.
    mobj_t body0{}, body1{};
    body0.x = 32 << 16, body0.y = 32 << 16;
    body1.x = 96 << 16, body1.y = 32 << 16;
    player_slots[0].mo = &body0;
    player_slots[1].mo = &body1;

    EXPECT_FALSE(G_StartSpotFree(3, &a));
    EXPECT_FALSE(G_StartSpotFree(3, nullptr));
    // The body of slot 1 stands on this spot, but slot 0 looks only at the slots below it and
    // finds none.
    EXPECT_TRUE(G_StartSpotFree(0, &b)) << "only lower slots count";

    T_StartCapture(T_STDERR);
    G_SpawnAtMatchStart(3);
    std::string out = T_StopCapture();
    EXPECT_NE(out.find("No deathmatch start in this map - shifting to player starts to avoid "
                       "crash...\n"),
              std::string::npos)
        << out;
    ASSERT_NE(player_slots[3].mo, nullptr);
    // Slot 3 with two player starts takes number 3 % 2 = 1, which is p1 at x 200.
    EXPECT_EQ(player_slots[3].mo->x, 200 << 16) << "player start 3 % 2";

    match_starts[2] = &free_spot;
    num_deathmatch_starts = 3;
    // A fresh record drops the body from the first spawn, so the checks below can only be met by
    // the second one.
    player_slots[3] = player_t{};
    G_SpawnAtMatchStart(3);
    ASSERT_NE(player_slots[3].mo, nullptr);
    EXPECT_EQ(player_slots[3].mo->x, 160 << 16) << "the one free match start";
    ClearStarts();
    // The bodies are locals of this test, so the slots must not point at them after it returns.
    player_slots[0].mo = player_slots[1].mo = nullptr;
    current_gametype = 0;
}

TEST(Reborn, RecordIsClearedButForWhatCarriesOver)
{
    ResetGame();
    player_t *p = &player_slots[4];
    // These five fields are the ones expected to survive; the line below sets ones that must not.
    p->lives = 3, p->continues = 2, p->laps = 2, p->ctfteam = 1, p->starpostnum = 5;
    p->score = 900, p->rings = 40, p->flashcount = 3, p->powers[0] = 20;
    p->playerstate = PST_REBORN;
    G_PlayerReborn(4);
    EXPECT_EQ(p->lives, 3);
    EXPECT_EQ(p->continues, 2);
    EXPECT_EQ(p->laps, 2);
    EXPECT_EQ(p->ctfteam, 1);
    EXPECT_EQ(p->starpostnum, 5);
    // Score and rings are neither kept nor zeroed: 900 becomes 23 and 40 becomes 1, while the
    // flash count and the power go to 0.
    EXPECT_EQ(p->score, 23);
    EXPECT_EQ(p->rings, 1);
    EXPECT_EQ(p->flashcount, 0);
    EXPECT_EQ(p->powers[0], 0);
    EXPECT_EQ(p->playerstate, PST_LIVE);
    // Both button marks start at 1, unlike the rest of the cleared record.
    EXPECT_EQ(p->attackdown, 1);
    EXPECT_EQ(p->jumpdown, 1);
}

} // namespace
