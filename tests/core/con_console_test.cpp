/*
 * Drives the console through its public calls and globals, then checks what lands in the text
 * ring, the input line, standard error, the debug log or a software screen. Text goes in through
 * CON_AddText, CON_Output or typed commands, keys through CON_HandleEvent, and queued lines run
 * only once CMD_RunQueue is called. The ring, history, variables and key bindings are process-wide
 * and outlive a test, so tests begin with a set-up helper and put back values that later ones
 * expect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "game/d_event.h"
#include "game/g_game.h"
#include "game/g_input.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "render/con_draw.h"
#include "render/v_text.h"
#include "render/v_video.h"
#include "tests/core/con_test_support.h"
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

namespace
{

// Ring line n back from the current one (0 = current), trailing blanks cut.
std::string RingLine(int back)
{
    int64_t index = con_cur_line - back;
    // The remainder keeps the sign of index in C++, so the line count is added before the second
    // remainder. With 334 lines, index -1 gives -1, then 333, the last line, instead of reading
    // before the ring.
    int64_t line = ((index % con_line_count) + con_line_count) % con_line_count;
    std::string s(reinterpret_cast<const char *>(con_ring + line * con_width), size_t(con_width));
    // Unused cells can hold blanks or, after a cls, zero bytes, so both are cut. A leading colour
    // byte is kept and shows up in the expected strings.
    while (!s.empty() && (s.back() == ' ' || s.back() == 0))
        s.pop_back();
    return s;
}

// Kind 0 presses a key and kind 1 releases it. The result tells whether the console consumed the
// event.
bool Key(int kind, int code)
{
    event_t ev{kind, code, 0, 0};
    return CON_HandleEvent(&ev);
}

void Type(const char *text)
{
    // The cast keeps a byte above 127 from becoming a negative key code.
    for (const char *p = text; *p; p++)
        Key(0, uint8_t(*p));
}

// The result includes the '>' prompt in position 0, so an empty input line reads ">" with
// con_cursor at 1.
std::string Input()
{
    return con_input_history[con_input_index];
}

// Sets the open state directly, without a toggle request or the slide that CON_Tick performs.
// CloseConsole likewise skips the slide.
void OpenConsole()
{
    T_SetupConsole();
    con_is_open = true;
    con_target_lines = 100;
}

void CloseConsole()
{
    con_is_open = false;
    con_target_lines = 0;
}

// Needs an open console: a closed one does not pass backspace to the input line, the cursor would
// not move and the loop would not end.
void ClearInput()
{
    while (con_cursor > 1)
        Key(0, 8);
}

// A 320x200 software screen and heads-up glyphs 8 wide whose only pixel, at
// the top-left corner, has a chosen value.
struct T_Screen {
    std::vector<uint8_t> screen = std::vector<uint8_t>(320 * 200, 0);
    std::vector<std::vector<uint8_t>> glyphs;
    T_Screen()
    {
        T_SetupConsoleOnScreen(screen.data());
        // Characters without a Glyph call have a null entry and leave no pixel, so a test sees
        // only the marks it placed.
        std::memset(hud_font, 0, sizeof hud_font);
        graphics_started = true;
        con_startup_refresh = false;
    }
    ~T_Screen()
    {
        std::memset(hud_font, 0, sizeof hud_font);
        // The screen vector dies with this object, so the global pointer to it must go as well;
        // the same holds for hud_font and the glyph vectors.
        screen_buffers[0] = nullptr;
        graphics_started = false;
    }
    // Builds a picture in the patch format: an 8-byte header, eight 4-byte column offsets, then
    // the column data. Column 0 starts at byte 40 and takes 6 bytes (a 5-byte post and the 255 end
    // mark); the other columns are just an end mark, at 46, 47 and so on up to 52.
    void Glyph(int c, uint8_t mark)
    {
        std::vector<uint8_t> g(8 + 4 * 8);
        g[0] = 8;
        g[2] = 8;
        for (int col = 0; col < 8; col++) {
            // The offset is the size before this column's bytes are appended, which is where the
            // column will start.
            uint32_t at = uint32_t(g.size());
            std::memcpy(&g[8 + 4 * col], &at, 4);
            if (col == 0) {
                const uint8_t post[] = {0, 1, 0, mark, 0};
                g.insert(g.end(), post, post + 5);
            }
            g.push_back(255);
        }
        glyphs.push_back(g);
        // The pointer stays good when glyphs grows, because moving the inner vectors keeps their
        // heap buffers in place.
        hud_font[c - HU_FONTSTART] = reinterpret_cast<patch_t *>(glyphs.back().data());
    }
    uint8_t At(int x, int y) const { return screen[size_t(y) * 320 + size_t(x)]; }
};

} // namespace

TEST(Console, RingWidthFallsBackWithoutAScreen)
{
    T_SetupConsole();
    // 38 visible columns and 11 spare bytes per line.
    EXPECT_EQ(con_width, 49);
    EXPECT_EQ(con_line_count, 16384 / 49);
}

TEST(Console, LongMessagesWrapAtWordsAndLongWordsAreCut)
{
    T_SetupConsole();
    // Ends whatever line is current, so the message under test starts on a line of its own.
    CON_AddText("\n");
    // 30 + 1 + 10 visible characters: the second word does not fit in 38.
    CON_AddText((std::string(30, 'a') + " " + std::string(10, 'b') + "\n").c_str());
    EXPECT_EQ(RingLine(2), std::string("\x80").append(30, 'a'));
    EXPECT_EQ(RingLine(1), std::string(10, 'b'));
    // 80 characters split as 38 + 38 + 4. Only the first piece carries the colour byte, and the
    // newest piece is at 1 because the closing newline leaves an empty line at 0.
    CON_AddText((std::string(80, 'c') + "\n").c_str());
    EXPECT_EQ(RingLine(3), std::string("\x80").append(38, 'c'));
    EXPECT_EQ(RingLine(2), std::string(38, 'c'));
    EXPECT_EQ(RingLine(1), std::string(4, 'c'));
}

TEST(Console, ColourCodesAndAlertByte)
{
    T_SetupConsole();
    CON_AddText("\n");
    CON_AddText("\x04warning\n");
    // A leading byte 4 is replaced by colour byte 0x82, where a plain message would get 0x80.
    EXPECT_EQ(RingLine(1), "\x82warning");
    CON_AddText("\x83red \x80plain\n");
    EXPECT_EQ(RingLine(1), "\x83red \x80plain");
    // The tab after one character pads with three blanks, up to column 4, and bytes 0x01 and 0x1f
    // vanish. The literal is split so that the hex escape does not swallow the 'c'.
    CON_AddText("a\tb\x01\x1f"
                "c\n");
    EXPECT_EQ(RingLine(1), "\x80"
                           "a   bc");
}

TEST(Console, CarriageReturnRewritesTheCurrentLine)
{
    T_SetupConsole();
    CON_AddText("\nfirst\n");
    CON_AddText("progress 10%");
    CON_AddText("\rprogress 20%");
    // Only the start of a message gets the default colour byte.
    EXPECT_EQ(RingLine(0), "progress 20%");
    EXPECT_EQ(RingLine(1), "first");
    CON_AddText("\n");
}

TEST(Console, StandardErrorGetsTextWithoutControlBytes)
{
    T_SetupConsole();
    T_StartCapture(T_STDERR);
    CON_EchoStderr("\x02"
                   "a\tb\x01\x1b"
                   "c\r\n\x83"
                   "d\n");
    // The tab, carriage return and other low control bytes are dropped, while the newline and the
    // colour byte 0x83 pass through.
    EXPECT_EQ(T_StopCapture(), "abc\n\x83"
                               "d\n");
    std::string big(300, 'x');
    T_StartCapture(T_STDERR);
    CON_EchoStderr(big.c_str());
    EXPECT_EQ(T_StopCapture(), big);
}

TEST(Console, OutputReachesLogRingAndStandardError)
{
    T_SetupConsole();
    T_Capture capture(T_DEBUGLOG);
    T_StartCapture(T_STDERR);
    // The three outputs treat the leading byte 3 differently: the log keeps it, standard error
    // drops it, and the ring stores the default colour byte in its place.
    CON_Output("%s=%d\n", "\x03value", 5);
    EXPECT_EQ(T_StopCapture(), "value=5\n");
    EXPECT_EQ(capture.Log(), "\x03value=5\n");
    EXPECT_EQ(RingLine(1), "\x80value=5");
}

TEST(Console, ClsEmptiesTheRing)
{
    T_SetupConsole();
    CON_AddText("something\n");
    T_Run("cls");
    for (uint8_t b : con_ring) {
        ASSERT_EQ(b, 0);
    }
    EXPECT_EQ(con_cur_line % con_line_count, con_line_count - 1);
    CON_AddText("\n");
}

TEST(Console, TypedCapitalsAreStoredLowerCaseAndEnterQueuesTheLine)
{
    OpenConsole();
    ClearInput();
    Key(0, 182);
    Type("e");
    // The release matters because the held state of 182 is remembered between events; Tab, for
    // one, steps the other way while it is down.
    Key(1, 182);
    Type("CHO Hi");
    EXPECT_EQ(Input(), ">echo hi");
    T_Capture capture(T_DEBUGLOG);
    int before = con_input_index;
    EXPECT_TRUE(Key(0, 13));
    // Enter only queues the text and moves to a fresh history slot; the command's own output
    // appears once the queue runs. The slot index wraps at 32, so 31 is followed by 0.
    CMD_RunQueue();
    EXPECT_EQ(capture.Log(), ">echo hi\nhi \n");
    EXPECT_EQ(con_input_index, (before + 1) % 32);
    EXPECT_EQ(Input(), ">");
    EXPECT_EQ(con_cursor, 1);
    CloseConsole();
}

TEST(Console, BackspaceNeverRemovesThePromptAndKeypadTypes)
{
    OpenConsole();
    ClearInput();
    Key(0, 8);
    EXPECT_EQ(Input(), ">");
    Key(0, 199);
    Key(0, 211);
    Key(0, 228);
    EXPECT_EQ(Input(), ">7./");
    ClearInput();
    EXPECT_FALSE(Key(0, 300));
    CloseConsole();
}

TEST(Console, InputLineStopsAtItsBuffer)
{
    OpenConsole();
    ClearInput();
    for (int i = 0; i < 300; i++) {
        EXPECT_TRUE(Key(0, 'x'));
    }
    // The prompt plus 254 typed characters. The other 46 presses are still consumed but add
    // nothing.
    EXPECT_EQ(Input().size(), 255u);
    ClearInput();
    CloseConsole();
}

TEST(Console, HistoryBrowsesEarlierLines)
{
    OpenConsole();
    ClearInput();
    T_Capture capture(T_DEBUGLOG);
    Type("echo one");
    Key(0, 13);
    Type("echo two");
    Key(0, 13);
    CMD_RunQueue();
    // 230 steps back through the history and 238 steps forward, ending on the fresh empty line
    // that followed the last Enter.
    Key(0, 230);
    EXPECT_EQ(Input(), ">echo two");
    Key(0, 230);
    EXPECT_EQ(Input(), ">echo one");
    Key(0, 238);
    EXPECT_EQ(Input(), ">echo two");
    Key(0, 238);
    EXPECT_EQ(Input(), ">");
    EXPECT_EQ(con_cursor, 1);
    CloseConsole();
}

TEST(Console, TabCompletesCommandsThenVariables)
{
    OpenConsole();
    ClearInput();
    // Commands first (newest first): only "cls" begins with "cl"; no variable.
    Type("con_b");
    EXPECT_TRUE(Key(0, 9));
    EXPECT_EQ(Input(), ">con_backcolor ");
    // A repeated Tab goes on searching from the typed "con_b", not from the completed name, so it
    // reaches the next match. Holding 182 searches backwards.
    EXPECT_TRUE(Key(0, 9));
    EXPECT_EQ(Input(), ">con_backpic ");
    Key(0, 182);
    EXPECT_TRUE(Key(0, 9));
    Key(1, 182);
    EXPECT_EQ(Input(), ">con_backcolor ");
    ClearInput();
    Type("ech");
    EXPECT_TRUE(Key(0, 9));
    EXPECT_EQ(Input(), ">echo ");
    ClearInput();
    Type("zzz");
    EXPECT_FALSE(Key(0, 9));
    EXPECT_EQ(Input(), ">zzz");
    ClearInput();
    CloseConsole();
}

TEST(Console, BoundKeysRunOnlyWhileClosedAndConsoleKeyToggles)
{
    T_SetupConsole();
    CloseConsole();
    T_Run("bind q \"echo bound;echo twice\"");
    std::string table = T_Run("bind");
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(table.rfind("bind <keyname> [<command>]\n\2bind table :\n", 0), 0u) << table;
    EXPECT_NE(table.find(" : \"echo bound;echo twice\"\n"), std::string::npos) << table;
    T_Capture capture(T_DEBUGLOG);
    EXPECT_TRUE(Key(0, 'q'));
    CMD_RunQueue();
    EXPECT_EQ(capture.Log(), "bound \ntwice \n");
    // An unbound key is not consumed while the console is closed.
    EXPECT_FALSE(Key(0, 'w'));
    game_controls[GC_CONSOLE][0] = 96;
    EXPECT_TRUE(Key(0, 96));
    EXPECT_TRUE(con_toggle_request);
    // The key only raises a request, which CON_Tick would carry out. No tick runs here, so it is
    // cleared by hand to keep it from a later test.
    con_toggle_request = false;
    OpenConsole();
    ClearInput();
    EXPECT_TRUE(Key(0, 'q'));
    EXPECT_EQ(Input(), ">q");
    ClearInput();
    CloseConsole();
    T_Run("bind q");
    EXPECT_FALSE(Key(0, 'q'));
}

TEST(Console, BindRefusesKeyCodesOutOfRangeAndUntrustedText)
{
    T_SetupConsole();
    EXPECT_EQ(T_Run("bind KEY9999 \"echo x\""), "Invalid key name\n");
    EXPECT_EQ(T_Run("bind KEY-5 \"echo x\""), "Invalid key name\n");
    EXPECT_EQ(T_Run("bind KEY483 \"echo last\""), "");
    EXPECT_NE(key_bindings[483], nullptr);
    T_Run("bind KEY483");
    EXPECT_EQ(key_bindings[483], nullptr);
    T_Capture capture(T_DEBUGLOG);
    // The same command that works from T_Run is refused whole on this path, so the table entry
    // stays null.
    CMD_RunNowUntrusted("bind z quit");
    EXPECT_EQ(capture.Log(), "bind is not allowed from data-supplied text\n");
    EXPECT_EQ(key_bindings['z'], nullptr);
}

TEST(Console, ConsoleVariablesOfTheConsole)
{
    T_SetupConsole();
    EXPECT_EQ(T_Run("con_height"), "\"con_height\" is \"50\" default is \"50\"\n");
    T_Run("con_height -5");
    EXPECT_EQ(cv_con_height.value, 0);
    EXPECT_STREQ(cv_con_height.text, "MIN");
    T_Run("con_height 50");
    EXPECT_EQ(T_Run("con_backcolor Purple"),
              "\"Purple\" is not a possible value for \"con_backcolor\"\n");
    EXPECT_STREQ(cv_con_backcolor.text, "Green");
    // The refused "Purple" left Green in place, and toggle steps on from there: Gray, Red, White.
    // An argument of -1 steps back one, to Red.
    EXPECT_EQ(T_Run("toggle con_backcolor"), "con_backcolor set to Gray\n");
    EXPECT_EQ(T_Run("toggle con_backcolor"), "con_backcolor set to Red\n");
    EXPECT_EQ(T_Run("toggle con_backcolor"), "con_backcolor set to White\n");
    EXPECT_EQ(T_Run("toggle con_backcolor -1"), "con_backcolor set to Red\n");
    EXPECT_EQ(T_Run("toggle nothing"), "nothing is not a cvar\n");
    T_Run("con_speed 0");
    EXPECT_EQ(cv_con_speed.value, 1);
    T_Run("con_speed 8");
    // A value can also be given by number; 3 is Green, the tint that the drawing tests expect.
    T_Run("con_backcolor 3");
}

TEST(Console, WaitEnterDoesNotBlockWithoutADisplay)
{
    T_SetupConsole();
    // With graphics off the call must return after printing its prompt; waiting for a key would
    // hang the test run.
    graphics_started = false;
    T_Capture capture(T_DEBUGLOG);
    CON_WaitEnter("Something happened\n");
    EXPECT_EQ(capture.Log(), "\2Something happened\nPress ENTER to continue\n");
}

TEST(Console, TickOpensToTheSetHeightAndSlides)
{
    T_SetupConsole();
    vidstate.width = 320;
    vidstate.height = 200;
    struct {
        const char *percent;
        int want;
    } cases[] = {{"50", 100}, {"5", 20}, {"150", 200}, {"51", 100}, {"0", 20}};
    for (const auto &c : cases) {
        CloseConsole();
        con_cur_height = 0;
        T_Run(std::string("con_height ") + c.percent);
        con_toggle_request = true;
        CON_Tick();
        EXPECT_EQ(con_target_lines, c.want) << c.percent;
        EXPECT_TRUE(con_is_open);
        // The open flag and target change at once, but one tick slides the visible height by only
        // 8 rows.
        EXPECT_EQ(con_cur_height, 8);
    }
    T_Run("con_height 50");
    // Closing must wipe the overlay timers, or lines already read in the console would show again
    // over the game. With the console closed, a tick lowers a running timer by one.
    con_overlay_timers[0] = 3;
    con_toggle_request = true;
    CON_Tick();
    EXPECT_EQ(con_target_lines, 0);
    EXPECT_FALSE(con_is_open);
    EXPECT_EQ(con_overlay_timers[0], 0);
    EXPECT_EQ(con_cur_height, 0);
    con_overlay_timers[1] = 3;
    CON_Tick();
    EXPECT_EQ(con_overlay_timers[1], 2);
}

TEST(ConsoleDrawing, OverlayShowsRecentLinesInTheirColours)
{
    T_Screen t;
    t.Glyph('A', 82);
    CloseConsole();
    con_cur_height = 0;
    gamestate = GS_LEVEL;
    CON_AddText("\n");
    // Hides lines left by earlier output, so the next one added is drawn at the top row.
    CON_ClearNotifyTimers();
    // 0x81 selects the first text colour map, which turns 82 into 252.
    CON_AddText("\x81"
                "A\nA\n");
    CON_Render();
    EXPECT_EQ(t.At(0, 0), 252);
    // The colour holds on into the next line.
    EXPECT_EQ(t.At(0, 8), 252);
    CON_AddText("\x80"
                "A\n");
    CON_Render();
    EXPECT_EQ(t.At(0, 16), 82);
    gamestate = GS_NONE;
}

TEST(ConsoleDrawing, DroppedConsoleTintsAndShowsTextAndInput)
{
    T_Screen t;
    t.Glyph('B', 5);
    t.Glyph('_', 6);
    CON_AddText("\nB\n");
    // Height and target must be equal, since the input line is not drawn while the console slides.
    con_cur_height = con_target_lines = 100;
    con_is_open = true;
    ClearInput();
    Type("b");
    con_blink = 0;
    CON_Render();
    // Newest line in the lowest row above the bottom 20 pixels, from x 8.
    EXPECT_EQ(t.At(8, 72), 5);
    // The input line 12 pixels above the bottom: '>' has no glyph, then b.
    EXPECT_EQ(t.At(16, 88), 5);
    // The cursor follows the prompt at x 8 and the 'b' at x 16, and it shows because con_blink is
    // 0.
    EXPECT_EQ(t.At(24, 88), 6);
    // The Green tint (127 less a colour's brightness) under the text only.
    EXPECT_EQ(t.At(300, 50), 127);
    EXPECT_EQ(t.At(300, 150), 0);
    ClearInput();
    CloseConsole();
    con_cur_height = 0;
}

TEST(Console, ReformatKeepsFinishedLinesAtTheNewWidth)
{
    T_SetupConsole();
    vidstate.width = 320;
    CON_Reformat();
    T_Run("cls");
    CON_AddText("\x83"
                "kept line\nsecond\n");
    CON_AddText("unfinished");
    vidstate.width = 640;
    CON_Reformat();
    // 78 visible columns and 11 spare bytes make 89, which leaves 184 lines in the ring.
    EXPECT_EQ(con_width, 640 / 8 - 2 + 11);
    EXPECT_EQ(con_line_count, 16384 / con_width);
    // The unfinished line is not carried over; finished ones keep their order and colour bytes.
    EXPECT_EQ(RingLine(0), "");
    EXPECT_EQ(RingLine(1), "\x80second");
    EXPECT_EQ(RingLine(2), "\x83kept line");
    // A line of 70 characters now fits on one line.
    CON_AddText((std::string(70, 'w') + "\n").c_str());
    EXPECT_EQ(RingLine(1), "\x80" + std::string(70, 'w'));
    vidstate.width = 320;
    CON_Reformat();
}

TEST(Console, DebugFileSwitchOpensTheNumberedLog)
{
    T_SetupConsole();
    struct {
        std::vector<const char *> args;
        const char *file;
    } cases[] = {{{"velk", "-debugfile", "3"}, "debug3.txt"},
                 {{"velk", "-DEBUGFILE", "+quit"}, "debug0.txt"}};
    // A digit after the switch picks the file number, and anything else, such as "+quit", means 0.
    // The switch matches in either case.
    for (auto &c : cases) {
        ASSERT_EQ(debug_log, nullptr);
        arg_count = int(c.args.size());
        arg_values = const_cast<char **>(c.args.data());
        T_StartCapture(T_STDERR);
        CON_OpenDebugLog();
        CON_Output("into the log\n");
        std::string err = T_StopCapture();
        ASSERT_NE(debug_log, nullptr);
        // Closing flushes the buffered text to disk before the file is read back.
        std::fclose(debug_log);
        debug_log = nullptr;
        std::string announce = std::string("debug output to: ") + c.file + "\n";
        EXPECT_EQ(err, announce + "into the log\n");
        EXPECT_EQ(T_ReadFile(T_ScratchFolder() + "/" + c.file), announce + "into the log\n");
    }
    // The argument pointers refer to the local cases array, so they must not outlive this test.
    arg_count = 0;
    arg_values = nullptr;
}

// An add-on's CONSBACK whose only column starts just past the lump: the
// console must not hand it to the drawer while the start-up messages show.
TEST(ConsoleStartup, DamagedBackgroundPictureIsRefused)
{
    wadwriter_t wad = WW_Begin("PWAD");
    // An 8-byte header and one column offset make 12 bytes, and that offset is 12, so no column
    // data lies inside the lump.
    const uint8_t back[] = {1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 0};
    WW_AddLump(wad, "CONSBACK", back);
    std::string path = T_ScratchFolder() + "/badback.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    std::string config = T_ScratchFolder() + "/badback.cfg";
    ASSERT_TRUE(WW_WriteBytes(config, std::vector<uint8_t>{'c', 'o', 'n', '_', 'b', 'a', 'c', 'k',
                                                           'p', 'i', 'c', ' ', '1', '\n'}));
    programrun_t run = T_RunVelk({"-nosound", "-file", path, "-config", config, "+quit"});
    // A refused picture is reported but does not stop the program, which still starts and quits
    // normally.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("W_LoadPatchTagged: CONSBACK is not a valid picture"), std::string::npos)
        << run.err;
}
