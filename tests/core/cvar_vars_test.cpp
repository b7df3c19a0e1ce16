/*
 * Drives console variables through registration, setting, stepping, config output and the network
 * format, and checks the resulting values, texts and printed messages. The file-level variables
 * are registered once per test by RegisterAll, which a test calls before it uses them; the nextmap
 * and chooseskin tests step local variables that are never registered. Messages are read back
 * through a capture, either in Captured or in a block of the test's own. Tests that change
 * is_server or netgame set them back before they end, because these globals outlive the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "frontend/menu/m_menu.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "play/p_header.h"
#include "tests/core/con_test_support.h"

namespace
{

// The MIN and MAX entries make this table a range: 42 is accepted although no entry has it, and
// 200 clamps to 99, not to the middle entry's 50. The entry with a null name ends the table.
const cvchoice_t range3to99[] = {{3, "MIN"}, {50, "MAXCURSOR"}, {99, "MAX"}, {0, nullptr}};
const cvchoice_t range0to3[] = {{0, "MIN"}, {3, "MAX"}, {0, nullptr}};
const cvchoice_t colours[] = {{0, "White"}, {1, "Orange"}, {2, "Blue"}, {0, nullptr}};

// Shared by t_action and t_quiet, so a test has to compare it with an earlier reading to tell
// which change ran the callback.
int callback_runs;
void CountCallback()
{
    callback_runs++;
}

// Fills the five leading members; the rest, such as the current value and text, start out empty
// until the variable is registered or set.
cvar_t MakeVar(const char *name, const char *def, uint32_t flags, const cvchoice_t *choices,
               void (*cb)() = nullptr)
{
    return cvar_t{name, def, flags, choices, cb};
}

// Registration keeps the variable's address, as a lookup returns this very object, so these have
// to live as long as the program and not in a test's scope.
cvar_t t_range = MakeVar("t_range", "10", CVF_AUTOSAVE, range3to99);
cvar_t t_wrap = MakeVar("t_wrap", "0", 0, range0to3);
cvar_t t_onoff = MakeVar("t_onoff", "Off", 0, cv_onoff);
cvar_t t_noyes = MakeVar("t_noyes", "No", 0, cv_yesno);
cvar_t t_colour = MakeVar("t_colour", "Orange", CVF_AUTOSAVE, colours);
cvar_t t_free = MakeVar("t_free", "hello", CVF_AUTOSAVE, nullptr);
cvar_t t_float = MakeVar("t_float", "0.5", CVF_FLOAT, nullptr);
cvar_t t_action = MakeVar("t_action", "1", CVF_ACTION, nullptr, CountCallback);
cvar_t t_quiet = MakeVar("t_quiet", "1", CVF_ACTION | CVF_QUIETREGISTER, nullptr, CountCallback);
cvar_t t_net = MakeVar("t_net", "7", CVF_NETVAR, nullptr);
cvar_t t_net2 = MakeVar("t_net2", "abc", CVF_NETVAR, nullptr);
cvar_t t_announce = MakeVar("t_announce", "1", CVF_ANNOUNCE, nullptr);
cvar_t t_hidden = MakeVar("t_hidden", "1", CVF_UNLINKED | CVF_AUTOSAVE, nullptr);

// The console has to be set up first, because that step resets the command system the variables
// are registered with. A second call within the same test does nothing, so variables are not
// reported as already defined.
void RegisterAll()
{
    T_SetupConsole();
    static int mark;
    if (!T_OncePerTest(mark))
        return;
    // Zeroed before the loop, since registering t_action already runs the callback once and a test
    // counts that run.
    callback_runs = 0;
    // The order matters: the newest variable stands first in the list, so t_net2 comes before
    // t_net in completion and in the written network block.
    for (cvar_t *v : {&t_range, &t_wrap, &t_onoff, &t_noyes, &t_colour, &t_free, &t_float,
                      &t_action, &t_quiet, &t_net, &t_net2, &t_announce, &t_hidden})
        CVAR_Register(v);
}

// Takes a plain function pointer, so a lambda passed here cannot capture locals; it can reach
// file-level and static variables.
std::string Captured(void (*fn)())
{
    T_Capture capture(T_DEBUGLOG);
    fn();
    return capture.Log();
}

// Writes to a temporary file, takes the position after the last write as the length, then rewinds
// and reads that many bytes back. The string is cut to what was really read, and the file vanishes
// when closed.
std::string ConfigLines()
{
    FILE *f = std::tmpfile();
    CVAR_WriteConfigLines(f);
    long n = std::ftell(f);
    std::string s(size_t(n), '\0');
    std::rewind(f);
    s.resize(std::fread(s.data(), 1, s.size(), f));
    std::fclose(f);
    return s;
}

} // namespace

TEST(ConsoleVariables, RangeClampsToMinAndMax)
{
    RegisterAll();
    CVAR_Set(&t_range, "1");
    EXPECT_EQ(t_range.value, 3);
    EXPECT_STREQ(t_range.text, "MIN");
    CVAR_Set(&t_range, "200");
    EXPECT_EQ(t_range.value, 99);
    EXPECT_STREQ(t_range.text, "MAX");
    // The config gets the number 99, although the variable's text at this point is the name MAX.
    EXPECT_NE(ConfigLines().find("t_range \"99\"\n"), std::string::npos);
    CVAR_Set(&t_range, "42");
    EXPECT_EQ(t_range.value, 42);
    EXPECT_STREQ(t_range.text, "42");
}

// A table's own two words match in any case, as oFF does for On/Off. The other pair's words are
// taken as yes, no, off and oN, while YES, No and OFF are refused. A refused text must leave the
// value alone and print the text just as it was given.
TEST(ConsoleVariables, BooleanTablesAcceptTheirWords)
{
    RegisterAll();
    struct {
        cvar_t *var;
        const char *text;
        int want; // -1: refused
    } cases[] = {
        {&t_onoff, "On", 1},   {&t_onoff, "oFF", 0}, {&t_onoff, "yes", 1}, {&t_onoff, "no", 0},
        {&t_onoff, "YES", -1}, {&t_onoff, "No", -1}, {&t_onoff, "1", 1},   {&t_onoff, "0", 0},
        {&t_noyes, "yEs", 1},  {&t_noyes, "NO", 0},  {&t_noyes, "oN", 1},  {&t_noyes, "off", 0},
        {&t_noyes, "OFF", -1}, {&t_noyes, "2", -1},
    };
    for (const auto &c : cases) {
        // Start from the other value so that every accepted text is a change.
        CVAR_ApplyValue(c.var, c.want == 1 ? "0" : "1");
        int before = c.var->value;
        T_Capture capture(T_DEBUGLOG);
        CVAR_Set(c.var, c.text);
        if (c.want < 0) {
            EXPECT_EQ(c.var->value, before) << c.text;
            EXPECT_EQ(capture.Log(), std::string("\"") + c.text +
                                         "\" is not a possible value for \"" + c.var->name +
                                         "\"\n");
        } else {
            EXPECT_EQ(c.var->value, c.want) << c.var->name << " " << c.text;
            // The wanted value doubles as the table index, so this expects the table's own
            // spelling: after setting "yes", t_onoff must read as its entry 1.
            EXPECT_STREQ(c.var->text, c.var->possible[c.want].name);
        }
    }
}

// The range 0 to 3 has four values, so results are taken modulo 4 and never negative: 0 - 10 gives
// 2, and 1 + 10 = 11 gives 3. The two extreme amounts check for overflow: 3 + 2147483647 does not
// fit in 32 bits, yet must come out as 2147483650 mod 4 = 2.
TEST(ConsoleVariables, RangeSteppingWrapsWithTrueModulo)
{
    RegisterAll();
    struct {
        int from, amount, want;
    } cases[] = {
        {3, 1, 0}, {0, -1, 3}, {0, -10, 2}, {1, 10, 3}, {3, 2147483647, 2}, {0, -2147483647 - 1, 0},
    };
    for (const auto &c : cases) {
        CVAR_ApplyValue(&t_wrap, std::to_string(c.from).c_str());
        CVAR_Step(&t_wrap, c.amount);
        EXPECT_EQ(t_wrap.value, c.want) << c.from << " " << c.amount;
    }
    // Stepping marks the variable as set by the user; the mark stays until it is cleared
    // explicitly.
    EXPECT_EQ(t_wrap.user_set, 1);
    CVAR_ClearStepMarks();
    EXPECT_EQ(t_wrap.user_set, 0);
}

// With three entries the index wraps modulo 3: Blue is 2, so one step on gives 0, White. Seven
// steps back from Blue is 2 - 7 = -5, which wraps to 1, Orange.
TEST(ConsoleVariables, NamedSteppingMovesThroughTheTable)
{
    RegisterAll();
    CVAR_Set(&t_colour, "Blue");
    CVAR_Step(&t_colour, 1);
    EXPECT_STREQ(t_colour.text, "White");
    CVAR_Step(&t_colour, -1);
    EXPECT_STREQ(t_colour.text, "Blue");
    CVAR_Step(&t_colour, -7);
    EXPECT_STREQ(t_colour.text, "Orange");
}

// One whole unit is 65536, so the default 0.5 is 32768 and 1.25 is 81920. Text that is no number
// counts as 0 and is not refused.
TEST(ConsoleVariables, FloatValuesAreFixedPoint)
{
    RegisterAll();
    EXPECT_EQ(t_float.value, 32768);
    struct {
        const char *text;
        int32_t want;
    } cases[] = {{"1.25", 81920}, {"-0.5", -32768}, {"3", 196608}, {"junk", 0}};
    for (const auto &c : cases) {
        CVAR_Set(&t_float, c.text);
        EXPECT_EQ(t_float.value, c.want) << c.text;
    }
}

TEST(ConsoleVariables, CallbackRunsOnChangesButNotForSameTextOrQuietDefault)
{
    RegisterAll();
    int after_register = callback_runs;
    // t_action ran its callback at registration, t_quiet did not.
    EXPECT_EQ(after_register, 1);
    CVAR_Set(&t_quiet, "2");
    EXPECT_EQ(callback_runs, after_register + 1);
    // Texts are compared without regard to case, so "Hello" is no change and the old spelling
    // stays.
    CVAR_Set(&t_free, "Hello");
    EXPECT_STREQ(t_free.text, "hello");
    CVAR_Set(&t_action, "1");
    EXPECT_EQ(callback_runs, after_register + 1);
    // The silent set holds back the callback but still stores the value and marks the variable
    // changed. The action flag must be there afterwards, or later normal sets would no longer run
    // the callback.
    CVAR_SetSilently(&t_action, "5");
    EXPECT_EQ(t_action.value, 5);
    EXPECT_EQ(callback_runs, after_register + 1);
    EXPECT_TRUE(t_action.flags & CVF_ACTION);
    EXPECT_TRUE(t_action.flags & CVF_CHANGED);
    EXPECT_FALSE(t_net.flags & CVF_CHANGED);
}

TEST(ConsoleVariables, AnnouncedChangesPrint)
{
    RegisterAll();
    EXPECT_EQ(Captured([] { CVAR_Set(&t_announce, "3"); }), "t_announce set to 3\n");
    EXPECT_EQ(Captured([] { CVAR_Set(&t_free, "x1"); }), "");
    // This flag is good for one announcement: x2 is printed, and the next change to x3 is silent
    // again.
    t_free.flags |= CVF_ANNOUNCEONCE;
    EXPECT_EQ(Captured([] { CVAR_Set(&t_free, "x2"); }), "t_free set to x2\n");
    EXPECT_EQ(Captured([] { CVAR_Set(&t_free, "x3"); }), "");
}

TEST(ConsoleVariables, NetworkVariableOnAClientIsRefused)
{
    RegisterAll();
    // Together these make the local player neither the server nor the admin, the case in which a
    // network variable may not be changed.
    is_server = false;
    consoleplayer = 1;
    admin_player = -1;
    EXPECT_EQ(Captured([] { CVAR_Set(&t_net, "9"); }),
              "Only the server can change this variable: t_net 7\n");
    EXPECT_EQ(t_net.value, 7);
    is_server = true;
    consoleplayer = 0;
}

// A change routine that puts the variable back (as one that keeps an option
// off in single play does) must not undo the server's value on a client.
void PutNetVarBack()
{
    CVAR_Set(&t_net, "7");
}

// Reading the block sets t_net to 5, which runs PutNetVarBack, which tries to set 7. That inner
// set must neither take effect nor print the refusal. The callback and its flag are taken off
// again because t_net is shared with the other tests.
TEST(ConsoleVariables, AClientReadingTheServersSetKeepsItsValuesDespiteChangeRoutines)
{
    RegisterAll();
    CVAR_ApplyValue(&t_net, "7");
    is_server = false;
    consoleplayer = 1;
    admin_player = -1;
    t_net.flags |= CVF_ACTION;
    t_net.callback = PutNetVarBack;
    std::string out = Captured([] {
        // A record is the 16-bit id, low byte first, followed by the value as zero-terminated
        // text. The id is filled in below because it is known only once the variable is
        // registered.
        uint8_t block[] = {0, 0, '5', 0};
        block[0] = uint8_t(t_net.net_id);
        block[1] = uint8_t(t_net.net_id >> 8);
        const uint8_t *cursor = block;
        CVAR_ReadNetVars(&cursor, block + sizeof block);
    });
    int32_t value = t_net.value;
    // Outside the read the client's own change is still refused.
    std::string refused = Captured([] { CVAR_Set(&t_net, "8"); });
    t_net.flags &= ~uint32_t(CVF_ACTION);
    t_net.callback = nullptr;
    is_server = true;
    consoleplayer = 0;
    EXPECT_EQ(value, 5);
    EXPECT_EQ(out.find("Only the server"), std::string::npos) << out;
    EXPECT_EQ(refused, "Only the server can change this variable: t_net 5\n");
}

// Each character is multiplied by a prime chosen by its position, and the primes start over after
// sixteen. The first sum is 488; the second is 122 * 839 = 102358, which leaves 36822 in 16 bits.
TEST(ConsoleVariables, NetIdIsThePrimeWeightedSum)
{
    // 'a' x 2 + 'b' x 3
    EXPECT_EQ(CVAR_NetId("ab"), 97 * 2 + 98 * 3);
    // 40 letters 'z': positions 0..15 twice (the 16 primes add to 381), then
    // positions 0..7 (2 + 3 + 5 + 7 + 11 + 13 + 17 + 19 = 77); wraps at 16 bits.
    EXPECT_EQ(CVAR_NetId(std::string(40, 'z').c_str()), (122 * (381 * 2 + 77)) % 65536);
}

TEST(ConsoleVariables, ReceivedNetVarSetsValueForTheServer)
{
    RegisterAll();
    // The 0xEE byte after the terminator belongs to whatever comes next, so the cursor must stop
    // in front of it, at offset 5.
    uint8_t rec[16] = {uint8_t(t_net.net_id), uint8_t(t_net.net_id >> 8), '4', '2', 0, 0xEE};
    const uint8_t *cursor = rec;
    serverplayer = 0;
    CVAR_ReceiveNetVar(&cursor, rec + 6, 0);
    EXPECT_EQ(cursor, rec + 5);
    EXPECT_EQ(t_net.value, 42);
}

// The value is refused, but the cursor still has to pass the record's four bytes, or the reader
// would take the rest of it for the next command.
TEST(ConsoleVariables, IllegalSenderIsRefusedAndItsRecordConsumed)
{
    RegisterAll();
    CVAR_ApplyValue(&t_net, "7");
    player_names[3][0] = 'Z';
    player_names[3][1] = 0;
    uint8_t rec[] = {uint8_t(t_net.net_id), uint8_t(t_net.net_id >> 8), '9', 0, 7};
    const uint8_t *cursor = rec;
    std::string out;
    {
        T_Capture capture(T_DEBUGLOG);
        CVAR_ReceiveNetVar(&cursor, rec + sizeof rec, 3);
        out = capture.Log();
    }
    EXPECT_EQ(out, "Illegal netvar command received from Z\n");
    EXPECT_EQ(cursor, rec + 4);
    EXPECT_EQ(t_net.value, 7);
}

TEST(ConsoleVariables, CutShortNetVarRecordsStopAtTheEnd)
{
    RegisterAll();
    CVAR_ApplyValue(&t_net, "7");
    uint8_t rec[] = {uint8_t(t_net.net_id), uint8_t(t_net.net_id >> 8), '9', '9'};
    // The lengths give no data, half an id, and a full id whose text lacks its terminator. In
    // these cases the cursor goes to the end of the data, not beyond, and t_net keeps 7.
    for (size_t len : {size_t(0), size_t(1), size_t(4)}) {
        const uint8_t *cursor = rec;
        CVAR_ReceiveNetVar(&cursor, rec + len, 0);
        EXPECT_EQ(cursor, rec + len);
    }
    EXPECT_EQ(t_net.value, 7);
    EXPECT_EQ(Captured([] {
                  uint8_t u[] = {0x01, 0x00, 'x', 0};
                  const uint8_t *c = u;
                  CVAR_ReceiveNetVar(&c, u + 4, 0);
              }),
              // The debug log (the capture) also gets the received line.
              "Netvar received: ? [netid=1] value x\n\2Netvar not found with netid 1\n");
}

TEST(ConsoleVariables, NetVarsRoundTripByNetId)
{
    RegisterAll();
    CVAR_ApplyValue(&t_net, "123");
    CVAR_ApplyValue(&t_net2, "xyz");
    uint8_t buf[256];
    uint8_t *w = buf;
    CVAR_WriteNetVars(&w);
    // t_net2 is newer: it comes first.
    ASSERT_EQ(w - buf, 2 + 4 + 2 + 4);
    EXPECT_EQ(buf[0] | (buf[1] << 8), t_net2.net_id);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf + 2)), "xyz");
    // Both values are overwritten first, so finding 123 and xyz afterwards proves that the read
    // restored them.
    CVAR_ApplyValue(&t_net, "0");
    CVAR_ApplyValue(&t_net2, "0");
    const uint8_t *r = buf;
    CVAR_ReadNetVars(&r, w);
    EXPECT_EQ(r, w);
    EXPECT_EQ(t_net.value, 123);
    EXPECT_STREQ(t_net2.text, "xyz");
    EXPECT_FALSE(reading_netvars);
}

// Quotes and line breaks are dropped from a saved value, since either would end the quoted text
// early when the config is run; the semicolon may stay. t_hidden is left out although it has the
// autosave flag, because it is unlinked, and t_onoff because it lacks that flag.
TEST(ConsoleVariables, ConfigValuesStayInsideTheirQuotes)
{
    RegisterAll();
    CVAR_ApplyValue(&t_free, "a\"b\nc;d");
    std::string lines = ConfigLines();
    EXPECT_NE(lines.find("t_free \"abc;d\"\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("t_colour \""), std::string::npos);
    EXPECT_EQ(lines.find("t_hidden"), std::string::npos);
    EXPECT_EQ(lines.find("t_onoff"), std::string::npos);
}

TEST(ConsoleVariables, DuplicatesAndCommandNamesAreNotRegistered)
{
    RegisterAll();
    // Static so that the lambdas below can name them without a capture. Names clash regardless of
    // case, so T_RANGE collides with t_range.
    static cvar_t again = MakeVar("T_RANGE", "5", 0, nullptr);
    static cvar_t clash = MakeVar("echo", "5", 0, nullptr);
    EXPECT_EQ(Captured([] { CVAR_Register(&again); }), "Variable T_RANGE is already defined\n");
    EXPECT_EQ(Captured([] { CVAR_Register(&clash); }), "echo is a command name\n");
    EXPECT_EQ(CVAR_Lookup("T_Range"), &t_range);
    EXPECT_EQ(CVAR_Lookup("t_hidden"), nullptr);
}

// The second argument picks the nth match, and running out of matches gives null. An empty prefix
// matches nothing, not everything.
TEST(ConsoleVariables, CompletionFindsVariablesInListOrder)
{
    RegisterAll();
    EXPECT_STREQ(CVAR_CompleteName("t_net", 0), "t_net2");
    EXPECT_STREQ(CVAR_CompleteName("t_net", 1), "t_net");
    EXPECT_EQ(CVAR_CompleteName("t_net", 2), nullptr);
    EXPECT_EQ(CVAR_CompleteName("", 0), nullptr);
}

TEST(ConsoleVariables, ConsoleLineSetsAndMarksTheVariable)
{
    RegisterAll();
    t_range.user_set = 0;
    T_Run("t_range 17");
    EXPECT_EQ(t_range.value, 17);
    EXPECT_EQ(t_range.user_set, 1);
}

TEST(ConsoleVariablesDeath, ImpossibleDefaultIsFatal)
{
    RegisterAll();
    static cvar_t bad = MakeVar("t_bad", "Purple", 0, colours);
    EXPECT_EXIT(CVAR_Register(&bad), testing::ExitedWithCode(255),
                "Variable t_bad default value \"Purple\" is not a possible value");
}

namespace
{

// Holds an unregistered nextmap variable with one table entry per map, and clears the shared map
// headers before and after use. The table points into names and var points into the table, so
// neither vector may change size once the constructor is done.
struct nextmapfixture_t {
    std::vector<std::string> names;
    std::vector<cvchoice_t> table;
    cvar_t var;
    nextmapfixture_t()
    {
        for (int m = 1; m <= NUMMAPS; m++)
            names.push_back("MAP" + std::to_string(m));
        // A separate loop, because growing names could move its strings and leave pointers taken
        // earlier dangling.
        for (int m = 1; m <= NUMMAPS; m++)
            table.push_back({m, names[size_t(m - 1)].c_str()});
        table.push_back({0, nullptr});
        var = cvar_t{"nextmap", "MAP3", 0, table.data()};
        cvar_list_step = M_StepListVariable;
        for (levelheader_t &h : level_headers)
            h.typeoflevel = 0, h.levelselect = 0, h.timeattack = 0;
    }
    ~nextmapfixture_t()
    {
        for (levelheader_t &h : level_headers)
            h.typeoflevel = 0, h.levelselect = 0, h.timeattack = 0;
        for (uint8_t &v : map_visited)
            v = 0;
        levellist_purpose = 0;
        cv_newgametype.value = 0;
    }
    // Writes the value directly, so the starting map needs no valid text and triggers nothing; the
    // step is then the sole change under test.
    int StepFrom(int map, int amount)
    {
        var.value = map;
        CVAR_Step(&var, amount);
        return var.value;
    }
};

} // namespace

// Maps count from 1 and their headers from 0, hence the - 1. For game type 2, stepping on from 3
// passes over 5, which is match only, and reaches 7, which has both bits; going on from 7 wraps
// round to 3.
TEST(ConsoleVariables, NextmapStepsToMapsOfTheChosenGameType)
{
    nextmapfixture_t f;
    cv_newgametype.value = 2;
    level_headers[3 - 1].typeoflevel = TOL_RACE;
    level_headers[7 - 1].typeoflevel = TOL_RACE | TOL_MATCH;
    level_headers[5 - 1].typeoflevel = TOL_MATCH;
    EXPECT_EQ(f.StepFrom(3, 1), 7);
    EXPECT_STREQ(f.var.text, "MAP7");
    EXPECT_EQ(f.StepFrom(7, 5), 3);
    EXPECT_EQ(f.StepFrom(3, -1), 7);
    // Game type 1 (match) looks for the match bit.
    cv_newgametype.value = 1;
    EXPECT_EQ(f.StepFrom(3, 1), 5);
    EXPECT_EQ(f.var.user_set, 0);
}

// No header carries a type here, so a full circle finds no match and the plain neighbour is taken:
// 4 after 3, and the last map, 1035, before 1.
TEST(ConsoleVariables, NextmapTakesAnyTypeAfterComingFullCircle)
{
    nextmapfixture_t f;
    cv_newgametype.value = 3;
    EXPECT_EQ(f.StepFrom(3, 1), 4);
    EXPECT_EQ(f.StepFrom(1, -1), 1035);
}

TEST(ConsoleVariables, NextmapInLevelSelectAndTimeAttackLists)
{
    nextmapfixture_t f;
    levellist_purpose = 1;
    level_headers[10 - 1].levelselect = 1;
    level_headers[12 - 1].levelselect = 1;
    EXPECT_EQ(f.StepFrom(3, 1), 10);
    // A null name in the middle of the table is skipped and does not end the search, so the step
    // goes on to 12.
    f.table[10 - 1].name = nullptr;
    EXPECT_EQ(f.StepFrom(3, 1), 12);
    levellist_purpose = 2;
    level_headers[5 - 1].timeattack = 1;
    level_headers[8 - 1].timeattack = 1;
    // Map 5 is also marked for time attack but has not been visited, so the step from 3 has to
    // pass it and stop at 8.
    map_visited[8 - 1] = 1;
    EXPECT_EQ(f.StepFrom(3, 1), 8);
}

TEST(ConsoleVariables, ChooseskinSkipsEmptySlots)
{
    cvchoice_t slots[33] = {};
    slots[0] = {0, "zyrel"};
    slots[1] = {1, "fenko"};
    slots[5] = {5, "trnk"};
    static int runs;
    runs = 0;
    cvar_t var{"chooseskin", "zyrel", CVF_ACTION, slots, [] { runs++; }};
    cvar_list_step = M_StepListVariable;
    struct {
        // The filled slots are 0, 1 and 5, so 5 steps on to 0 and 0 steps back to 5. Three filled
        // slots back from 5 would be 5 again; the expected 1 shows that the amount is not counted
        // in filled slots.
        int from, amount, want;
    } cases[] = {{1, 1, 5}, {5, 1, 0}, {0, -1, 5}, {5, -3, 1}};
    for (const auto &c : cases) {
        var.value = c.from;
        CVAR_Step(&var, c.amount);
        EXPECT_EQ(var.value, c.want) << c.from << " " << c.amount;
        EXPECT_STREQ(var.text, slots[c.want].name);
    }
    EXPECT_EQ(runs, 4);
}

TEST(ConsoleVariables, SkinStaysInSinglePlayAndLockedOnesInNetGames)
{
    RegisterAll();
    static cvar_t skin{"skin", "zyrel"};
    static cvar_t locked{"t_locked", "1", CVF_LOCKEDINNETGAME};
    if (!CVAR_Lookup("skin")) {
        CVAR_Register(&skin);
        CVAR_Register(&locked);
    }
    // In a level outside a netgame the skin stays as it is and the new text is ignored. Either
    // devmode or leaving the level lifts this, as the next steps show one at a time.
    gamestate = GS_LEVEL;
    CVAR_Set(&skin, "fenko");
    EXPECT_STREQ(skin.text, "zyrel");
    devmode = 1;
    CVAR_Set(&skin, "fenko");
    EXPECT_STREQ(skin.text, "fenko");
    devmode = 0;
    gamestate = GS_NONE;
    CVAR_Set(&skin, "trnk");
    EXPECT_STREQ(skin.text, "trnk");

    netgame = true;
    EXPECT_EQ(Captured([] { CVAR_Set(&locked, "2"); }),
              "This variable can't be changed while in netgame: t_locked 1\n");
    EXPECT_EQ(locked.value, 1);
    netgame = false;
    CVAR_Set(&locked, "2");
    EXPECT_EQ(locked.value, 2);
}
