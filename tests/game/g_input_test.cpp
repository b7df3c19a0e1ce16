/*
 * Exercises the path from input events and console lines to the control tables and back to
 * configuration text. Events go through one entry point that updates key, joystick, mouse and
 * double-tap globals, while setcontrol lines fill a binding table for each of two players. Key
 * names tie the two together, since bindings are written and read by name. All of this state is
 * global, so tests clear it first, and those that change a console variable set it back at the
 * end. The last test runs the whole program on a configuration file of its own.
 */
#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "game/d_event.h"
#include "game/g_input.h"

#include "tests/core/con_test_support.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

// Resets the tables and motion but no console variables, so a changed sensitivity or controlperkey
// outlasts this call.
void ClearInput()
{
    std::memset(game_controls, 0, sizeof game_controls);
    std::memset(game_controls2, 0, sizeof game_controls2);
    std::memset(key_down, 0, sizeof key_down);
    std::memset(double_tap_state, 0, sizeof double_tap_state);
    std::memset(joy_axes, 0, sizeof joy_axes);
    std::memset(joy2_axes, 0, sizeof joy2_axes);
    mouse_move = {};
    mouse2_move = {};
}

// The meaning of the data words depends on the kind: a key code comes in data1, a joystick event
// has the axis pair there and its coordinates in data2 and data3, and mouse motion uses data2 and
// data3 with data1 left at 0.
void Send(int kind, int data1, int data2 = 0, int data3 = 0)
{
    event_t ev = {kind, data1, data2, data3};
    G_EventToControls(&ev);
}

std::string WrittenControls()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    G_WriteControls(f);
    // The stream fills in text and size only when flushed or closed, so it has to be closed before
    // they are read. The buffer then belongs to the caller, hence the free below.
    std::fclose(f);
    std::string s(text, size);
    std::free(text);
    return s;
}

} // namespace

// Code 0 is the answer both for KEY0 and for a name that fits no key, so the code alone doesn't
// tell them apart. Named keys match in any letter case, but single characters don't: "a" is 97 and
// "A" is 65.
TEST(KeyNames, NameGivesCode)
{
    const struct {
        const char *name;
        int code;
    } cases[] = {
        {"a", 97},
        {"A", 65}, // any one character 33..122 is its own code
        {"/", 47},
        {"`", 96},
        {"~", 0}, // 126 is neither a character code nor named
        {" ", 0},
        {"ENTER", 13},
        {"enter", 13},
        {"Enter", 13},
        {"SPACE", 32},
        {"CAPS LOCK", 186},
        {"KEYPAD .", 211},
        {"F10", 196},
        {"F12", 216},
        {"mouse1", 256},
        {"JOY32", 295},
        {"HATLEFT3", 306},
        {"DBLMOUSE1", 312},
        {"DBLHATRIGHT4", 367},
        {"SEC_MOUSE2", 368},
        {"SEC_MOUSE1", 369},
        {"SEC_HATUP", 408},
        {"DBLSEC_MOUSE1", 425},
        {"DBLSEC_HATRIGHT4", 479},
        {"wheel 1 up", 480},
        {"Wheel 2 Down", 483},
        {"KEY65", 65},
        {"KEY300", 300},
        {"KEY483", 483},
        {"KEY0", 0},
        {"abc", 0},   // unnamed, too short for the number form
        {"bogus", 0}, // number form without digits
        // Number forms outside the key codes name no key.
        {"KEY484", 0},
        {"KEY9999", 0},
        {"KEY-5", 0},
        {"KEY99999999999999999999", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(G_KeyNumFromName(c.name), c.code) << c.name;
    }
}

// Character names cover 33 to 122 except 96, which is spelled KEY96 although "`" is read as 96
// too. A code with no name of its own, such as 232, falls back to the number form.
TEST(KeyNames, CodeGivesName)
{
    const struct {
        int code;
        const char *name;
    } cases[] = {
        {97, "a"},
        {65, "A"},
        {33, "!"},
        {122, "z"},
        {96, "KEY96"},
        {0, "KEY0"},
        {123, "KEY123"},
        {13, "ENTER"},
        {32, "SPACE"},
        {232, "KEY232"},
        {230, "UP ARROW"},
        {369, "SEC_MOUSE1"},
        {424, "DBLSEC_MOUSE2"},
        {483, "Wheel 2 Down"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(G_KeyNameFromNum(c.code), c.name) << c.code;
    }
}

TEST(KeyNames, EveryCodeSurvivesItsName)
{
    for (int code = 0; code < NUM_KEYCODES; code++) {
        // Copied into a string first, so the lookup does not depend on how long the returned text
        // stays valid. The round trip holds only from code to name and back, because several names
        // can lead to one code: "A" and "KEY65" both give 65.
        std::string name = G_KeyNameFromNum(code);
        EXPECT_EQ(G_KeyNumFromName(name.c_str()), code) << name;
    }
}

TEST(InputState, KeysGoDownAndUpWithinTheCodeSpace)
{
    ClearInput();
    Send(EV_KEYDOWN, 'x');
    Send(EV_KEYDOWN, KEY_WHEEL2DOWN);
    EXPECT_EQ(key_down['x'], 1);
    EXPECT_EQ(key_down[483], 1);
    Send(EV_KEYUP, 'x');
    EXPECT_EQ(key_down['x'], 0);
    EXPECT_EQ(key_down[483], 1);
    // Codes outside the table are ignored rather than written past it.
    Send(EV_KEYDOWN, NUM_KEYCODES);
    Send(EV_KEYDOWN, -1);
}

// Pairs 0 to 3 exist for each joystick. EV_AXIS_UNCHANGED works per coordinate, so the second
// event replaces -200 with 7 and keeps the 100.
TEST(InputState, JoystickAxesKeepUnchangedCoordinates)
{
    ClearInput();
    Send(EV_JOYSTICK, 2, 100, -200);
    Send(EV_JOYSTICK, 2, EV_AXIS_UNCHANGED, 7);
    Send(EV_JOYSTICK2, 3, -5, EV_AXIS_UNCHANGED);
    Send(EV_JOYSTICK, 4, 1, 1); // no fifth pair
    Send(EV_JOYSTICK, -1, 1, 1);
    EXPECT_EQ(joy_axes[2][0], 100);
    EXPECT_EQ(joy_axes[2][1], 7);
    EXPECT_EQ(joy2_axes[3][0], -5);
    EXPECT_EQ(joy2_axes[3][1], 0);
    EXPECT_EQ(joy2_axes[2][0], 0); // the second joystick's event went to its own table
}

// The test sets no sensitivity itself and relies on the variables standing at 10. Results are cut
// toward zero: 100 becomes 100.909 and is stored as 100, and -1000 gives -1009. A new event
// replaces the old motion, so y falls back to 0 on the second one.
TEST(InputState, MouseMotionIsScaledAndReplaced)
{
    ClearInput();
    // Sensitivity 10: 100 / 110 + 0.1 = 1.00909 for both factors.
    Send(EV_MOUSE, 0, 100, -7);
    EXPECT_EQ(mouse_move.x, 100);
    EXPECT_EQ(mouse_move.y, -7);
    EXPECT_EQ(mouse_move.look, -7);
    Send(EV_MOUSE, 0, 1000, 0);
    EXPECT_EQ(mouse_move.x, 1009);
    EXPECT_EQ(mouse_move.y, 0);
    Send(EV_MOUSE2, 0, -1000, 3);
    EXPECT_EQ(mouse2_move.x, -1009);
    EXPECT_EQ(mouse2_move.y, 3);
    EXPECT_EQ(mouse_move.x, 1009);
}

namespace
{

// Runs one event per entry, a MOUSE1 press or release where the state
// changes and a mouse motion otherwise, starting long after any earlier
// press; returns DBLMOUSE1's state after each.
std::vector<int> DoubleTaps(const std::vector<int> &states)
{
    ClearInput();
    // Slot 0 belongs to MOUSE1. A count of 30 lies beyond the twenty-event window, so the first
    // press in the list is not paired with an imagined earlier one.
    double_tap_state[0].counter = 30;
    std::vector<int> taps;
    int held = 0;
    for (int s : states) {
        // The double-tap clock advances per event, not per unit of time. An entry with no change
        // therefore still has to send something, and a motion of zero does that without touching
        // the button.
        if (s != held)
            Send(s ? EV_KEYDOWN : EV_KEYUP, KEY_MOUSE1);
        else
            Send(EV_MOUSE, 0, 0, 0);
        held = s;
        taps.push_back(key_down[KEY_DBLMOUSE1]);
    }
    return taps;
}

// The state comes first here, while the vector constructor takes the count first. The parentheses
// matter too: braces would build a two-element list of n and state.
std::vector<int> Repeat(int state, int n)
{
    return std::vector<int>(n, state);
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

// The double-tap key is down only for the event of the second press. At index 7 the button is
// still held, yet the state is already 0.
TEST(DoubleTap, TwoQuickPressesGiveOneEventOfDoubleTap)
{
    // Press, release two events later, press again two events after that.
    std::vector<int> want = {0, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(DoubleTaps({1, 1, 1, 0, 0, 0, 1, 1, 0}), want);
}

// Both lists begin with a press held for three events and then released; only the number of quiet
// events differs. The late list must be 0 throughout, including its final press.
TEST(DoubleTap, SecondPressMustComeWithinTwentyEvents)
{
    // After the release, 20 quiet events still allow the double tap...
    std::vector<int> in_time = DoubleTaps(Join({{1, 1, 1, 0}, Repeat(0, 20), {1}}));
    EXPECT_EQ(in_time.back(), 1);
    // ...21 clear the count, so the next press is a first one.
    std::vector<int> late = DoubleTaps(Join({{1, 1, 1, 0}, Repeat(0, 21), {1, 1, 0, 0, 0}}));
    EXPECT_EQ(late, Repeat(0, late.size()));
}

TEST(DoubleTap, SecondDevicesHaveTheirOwnCodes)
{
    ClearInput();
    // Each double-tap code lies 56 above its plain code, as with 256 and 312 or 369 and 425. The
    // first devices fill slots 0 to 55 of this table, which puts code 368 at slot 56.
    double_tap_state[56].counter = 30; // SEC_MOUSE2, code 368
    for (int s : {1, 1, 1, 0, 0, 0, 1})
        Send(s ? EV_KEYDOWN : EV_KEYUP, KEY_SEC_MOUSE);
    EXPECT_EQ(key_down[KEY_DBLSEC_MOUSE], 1);
    EXPECT_EQ(key_down[KEY_DBLMOUSE1], 0);
}

TEST(Controls, DefaultsAreWrittenAsSetcontrolLines)
{
    ClearInput();
    // Set before the defaults are applied, to show that G_DefaultControls leaves the second
    // player's table alone.
    game_controls2[GC_JUMP][0] = KEY_SPACE;
    G_DefaultControls();
    std::string want = "setcontrol \"forward\" \"UP ARROW\" \"MOUSE3\"\n"
                       "setcontrol \"backward\" \"DOWN ARROW\"\n"
                       "setcontrol \"strafe\" \"ALT\" \"MOUSE2\"\n"
                       "setcontrol \"straferight\" \"[\"\n"
                       "setcontrol \"strafeleft\" \"]\"\n"
                       "setcontrol \"turnleft\" \"LEFT ARROW\"\n"
                       "setcontrol \"turnright\" \"RIGHT ARROW\"\n"
                       "setcontrol \"fire\" \"CTRL\" \"MOUSE1\"\n"
                       "setcontrol \"firenormal\" \";\"\n"
                       "setcontrol \"lightdash\" \"'\"\n"
                       "setcontrol \"use\" \".\"\n"
                       "setcontrol \"taunt\" \",\"\n"
                       "setcontrol \"camleft\" \"o\"\n"
                       "setcontrol \"camright\" \"p\"\n"
                       "setcontrol \"camreset\" \"c\"\n"
                       "setcontrol \"lookup\" \"PGUP\"\n"
                       "setcontrol \"lookdown\" \"PGDN\"\n"
                       "setcontrol \"centerview\" \"END\"\n"
                       "setcontrol \"mouseaiming\" \"s\"\n"
                       "setcontrol \"talkkey\" \"t\"\n"
                       "setcontrol \"scores\" \"TAB\"\n"
                       "setcontrol \"jump\" \"/\"\n"
                       "setcontrol \"console\" \"KEY96\"\n";
    // Starts at 1 because control 0 is not written. An unbound first key still gets a line with
    // KEY0, while an unbound second key is left off the line.
    for (int c = 1; c < NUM_CONTROLS; c++) {
        // The second player keeps what it had; defaults are the first player's only.
        want += std::string("setcontrol2 \"") + control_names[c] + "\" \"" +
                (c == GC_JUMP ? "SPACE" : "KEY0") + "\"\n";
    }
    EXPECT_EQ(WrittenControls(), want);
}

// The default for jump names one key, so the second slot keeps its 'q'. Fire has two defaults, so
// its 'w' is overwritten.
TEST(Controls, DefaultsLeaveUnlistedSecondKeys)
{
    ClearInput();
    game_controls[GC_JUMP][1] = 'q';
    game_controls[GC_FIRE][1] = 'w';
    G_DefaultControls();
    EXPECT_EQ(game_controls[GC_JUMP][0], '/');
    EXPECT_EQ(game_controls[GC_JUMP][1], 'q');
    EXPECT_EQ(game_controls[GC_FIRE][1], KEY_MOUSE1);
}

// The search covers both key slots and both players. Because it clears the key wherever it finds
// it, a caller that wants to bind that key must store it after this call, not before.
TEST(Controls, OneKeyPerControlClearsTheKeyEverywhere)
{
    ClearInput();
    game_controls[GC_JUMP][0] = KEY_SPACE;
    game_controls[GC_USE][1] = KEY_SPACE;
    game_controls2[GC_FIRE][0] = KEY_SPACE;
    game_controls2[GC_FIRE][1] = 'x';
    G_EnforceOneKeyPerControl(KEY_SPACE);
    EXPECT_EQ(game_controls[GC_JUMP][0], 0);
    EXPECT_EQ(game_controls[GC_USE][1], 0);
    EXPECT_EQ(game_controls2[GC_FIRE][0], 0);
    EXPECT_EQ(game_controls2[GC_FIRE][1], 'x');
}

TEST(Controls, UnbindClearsBothKeys)
{
    ClearInput();
    G_DefaultControls();
    G_UnbindControl(game_controls, GC_FIRE);
    EXPECT_EQ(game_controls[GC_FIRE][0], 0);
    EXPECT_EQ(game_controls[GC_FIRE][1], 0);
    // MOUSE2, the second key of another control, shows that only the named control was cleared.
    EXPECT_EQ(game_controls[GC_STRAFE][1], KEY_MOUSE1 + 1);
}

namespace
{

// The console with this module's commands and variables, as the net game's
// client items register them, set up once per test.
void SetUpConsoleLines()
{
    T_SetupConsole();
    // Line comes through here for every console line, so registration must be skipped after the
    // first call within a test. The static mark carries that knowledge from one call to the next.
    static int mark;
    if (!T_OncePerTest(mark))
        return;
    CMD_Register("setcontrol", G_SetControlCommand, CMDF_TRUSTED);
    CMD_Register("setcontrol2", G_SetControl2Command, CMDF_TRUSTED);
    for (cvar_t *var :
         {&cv_mousesens, &cv_mlooksens, &cv_mousesens2, &cv_mlooksens2, &cv_controlperkey})
        CVAR_Register(var);
}

// Runs a console line and returns what it printed.
std::string Line(const std::string &line)
{
    SetUpConsoleLines();
    // Adds the newline that ends the command. Text with several lines works as well, as when
    // written controls are read back.
    return T_Run(line + "\n");
}

} // namespace

TEST(SetControl, BindingAKeyMovesItFromItsOldControl)
{
    ClearInput();
    Line("controlperkey One");
    // Stored directly in the table, so the first setcontrol line has a binding of the other player
    // to clear.
    game_controls2[GC_USE][1] = KEY_SPACE;
    Line("setcontrol jump SPACE");
    EXPECT_EQ(game_controls[GC_JUMP][0], KEY_SPACE);
    Line("setcontrol forward SPACE");
    EXPECT_EQ(game_controls[GC_FORWARD][0], KEY_SPACE);
    EXPECT_EQ(game_controls[GC_FORWARD][1], 0);
    EXPECT_EQ(game_controls[GC_JUMP][0], 0);
    EXPECT_EQ(game_controls2[GC_USE][1], 0); // the other player loses it too
}

TEST(SetControl, SeveralKeepsTheKeyOnEveryControl)
{
    ClearInput();
    Line("controlperkey Several");
    Line("setcontrol jump SPACE");
    Line("setcontrol2 forward SPACE");
    EXPECT_EQ(game_controls[GC_JUMP][0], KEY_SPACE);
    EXPECT_EQ(game_controls2[GC_FORWARD][0], KEY_SPACE);
    // ClearInput does not reset this variable, so the test puts it back by hand.
    Line("controlperkey One");
}

// In One mode only the first key on a line is taken away from other controls. SPACE is given here
// as the second key, so jump keeps it. The capitals in FORWARD show that control names match in
// any letter case.
TEST(SetControl, SecondKeyIsNotTakenFromOtherControls)
{
    ClearInput();
    Line("controlperkey One");
    Line("setcontrol jump SPACE");
    Line("setcontrol FORWARD \"UP ARROW\" SPACE");
    EXPECT_EQ(game_controls[GC_FORWARD][0], KEY_UPARROW);
    EXPECT_EQ(game_controls[GC_FORWARD][1], KEY_SPACE);
    EXPECT_EQ(game_controls[GC_JUMP][0], KEY_SPACE);
    // Three words clear a second key given before.
    Line("setcontrol forward a");
    EXPECT_EQ(game_controls[GC_FORWARD][1], 0);
}

// In the last case the first key name is good and only the second is bad. The binding must still
// stay '/', so both names have to be checked before either slot is changed.
TEST(SetControl, BadLinesAreReportedAndChangeNothing)
{
    const struct {
        const char *line;
        const char *printed;
    } cases[] = {
        {"setcontrol bogus x", "Control 'bogus' unknown\n"},
        {"setcontrol jump", "setcontrol <controlname> <keyname> [<2nd keyname>]\n"},
        {"setcontrol2 jump a b c", "setcontrol2 <controlname> <keyname> [<2nd keyname>]\n"},
        {"setcontrol jump KEY9999", "Invalid key name\n"},
        {"setcontrol jump KEY-5", "Invalid key name\n"},
        {"setcontrol2 jump a KEY484", "Invalid key name\n"},
    };
    for (const auto &c : cases) {
        ClearInput();
        game_controls[GC_JUMP][0] = '/';
        game_controls2[GC_JUMP][0] = '/';
        EXPECT_EQ(Line(c.line), c.printed) << c.line;
        EXPECT_EQ(game_controls[GC_JUMP][0], '/') << c.line;
        EXPECT_EQ(game_controls2[GC_JUMP][0], '/') << c.line;
        EXPECT_EQ(game_controls2[GC_JUMP][1], 0) << c.line;
    }
}

TEST(SetControl, WrittenLinesReadBackToTheSameBindings)
{
    ClearInput();
    // The bindings below share a key between players: "'" is lightdash for the first and use for
    // the second. In One mode, reading the second player's line back would take it from the first.
    Line("controlperkey Several");
    G_DefaultControls();
    game_controls2[GC_JUMP][0] = KEY_SEC_MOUSE;
    game_controls2[GC_FIRE][0] = KEY_CONSOLE;
    game_controls2[GC_FIRE][1] = KEY_WHEEL1UP;
    game_controls2[GC_USE][0] = '\'';
    int want[NUM_CONTROLS][2], want2[NUM_CONTROLS][2];
    std::memcpy(want, game_controls, sizeof want);
    std::memcpy(want2, game_controls2, sizeof want2);
    // Taken before ClearInput wipes the tables it is made from.
    std::string text = WrittenControls();

    ClearInput();
    game_controls[GC_NOTHING][0] = 'z'; // control 0 is not written
    want[GC_NOTHING][0] = 'z';
    Line(text);
    EXPECT_EQ(std::memcmp(want, game_controls, sizeof want), 0);
    EXPECT_EQ(std::memcmp(want2, game_controls2, sizeof want2), 0);
    Line("controlperkey One");
}

TEST(InputState, SensitivityScalesTheMotion)
{
    ClearInput();
    // 20: 400 / 110 + 0.1 = 3.73636; 1: 1 / 110 + 0.1 = 0.10909.
    Line("mousesens 20");
    Line("mlooksens 1");
    Send(EV_MOUSE, 0, 10, 100);
    EXPECT_EQ(mouse_move.x, 37);
    EXPECT_EQ(mouse_move.y, 373);
    EXPECT_EQ(mouse_move.look, 10);
    // The second mouse has its own pair: 40: 1600 / 110 + 0.1 = 14.6454.
    Line("mousesens2 40");
    Line("mlooksens2 40");
    Send(EV_MOUSE2, 0, -10, 1);
    EXPECT_EQ(mouse2_move.x, -146);
    EXPECT_EQ(mouse2_move.look, 14);
    Line("mousesens 10");
    Line("mlooksens 10");
    Line("mousesens2 10");
    Line("mlooksens2 10");
}

TEST(InputState, HugeSensitivitySaturatesInsteadOfOverflowing)
{
    ClearInput();
    // Squared, the largest value would overflow; it counts as 46340, whose
    // factor 2147395600 / 110 = 19521778 saturates any real motion.
    Line("mousesens 2147483647");
    // 46341 is the first value whose square no longer fits a signed 32-bit integer, since 46340
    // squared is 2147395600 and the limit is 2147483647.
    Line("mlooksens 46341");
    Send(EV_MOUSE, 0, 1000, -1000);
    EXPECT_EQ(mouse_move.x, INT_MAX);
    EXPECT_EQ(mouse_move.y, INT_MIN);
    EXPECT_EQ(mouse_move.look, INT_MIN);
    Send(EV_MOUSE, 0, 1, 0);
    // At this size neighbouring single-precision values are 2 apart, and the tolerance allows for
    // that.
    EXPECT_NEAR(mouse_move.x, 19521778, 2);
    Line("mousesens 10");
    Line("mlooksens 10");
}

namespace
{

// Runs the program with a home folder of its own whose configuration file
// holds the lines; returns the run and the configuration written at the end.
struct configrun_t {
    programrun_t run;
    std::string config;
};

configrun_t RunWithConfig(const std::string &folder, const std::string &lines,
                          std::vector<std::string> args, const char *config_name)
{
    programopts_t opts;
    opts.home = T_MakeFolder(folder);
    std::filesystem::create_directories(opts.home + "/velk");
    FILE *f = std::fopen((opts.home + "/velk/plorns.cfg").c_str(), "w");
    std::fputs(lines.c_str(), f);
    // Closing flushes the lines to disk, which must happen before the program starts and reads
    // them.
    std::fclose(f);
    opts.args = std::move(args);
    configrun_t r;
    r.run = T_RunProgram(opts);
    // Read only after the program has ended, because the configuration is written on the way out.
    // When config_name is the input file's own name, this returns the rewritten text.
    r.config = T_ReadFile(opts.home + "/velk/" + config_name);
    return r;
}

} // namespace

TEST(SetControlProgram, ConfigurationLinesMoveKeysAndReportBadNames)
{
    configrun_t r = RunWithConfig("moves",
                                  "setcontrol jump SPACE\n"
                                  "setcontrol forward SPACE\n"
                                  "setcontrol bogus x\n"
                                  "setcontrol jump KEY9999\n",
                                  {"+quit"}, "plorns.cfg");
    // Bad lines are reported but do not stop the program, so it still exits with 0.
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
    EXPECT_NE(r.run.err.find("Control 'bogus' unknown\n"), std::string::npos) << r.run.err;
    EXPECT_NE(r.run.err.find("Invalid key name\n"), std::string::npos) << r.run.err;
    // SPACE went from jump to forward; the refused line left jump unbound.
    EXPECT_NE(r.config.find("\nsetcontrol \"forward\" \"SPACE\"\n"), std::string::npos) << r.config;
    // The first line had already replaced the default '/' on jump, so losing SPACE leaves KEY0 and
    // the default does not come back. The newline at the front of the search text makes it match
    // only at the start of a line.
    EXPECT_NE(r.config.find("\nsetcontrol \"jump\" \"KEY0\"\n"), std::string::npos) << r.config;
    // The defaults not touched are still written.
    EXPECT_NE(r.config.find("\nsetcontrol \"fire\" \"CTRL\" \"MOUSE1\"\n"), std::string::npos)
        << r.config;
    EXPECT_NE(r.config.find("\nsetcontrol2 \"console\" \"KEY0\"\n"), std::string::npos) << r.config;
}
