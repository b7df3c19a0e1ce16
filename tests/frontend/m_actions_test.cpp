/*
 * Drives the menus as a player would, by queued key events, and also by calling page actions and
 * menu helpers directly, then checks the page, the message or the game state that results. The
 * fixture starts the game and puts menus, hooks and mode flags in a known state before each test.
 * Key events go through the game's own queue and dispatcher, so cursor movement and page changes
 * are tested along with the action. Tests that change other tables, such as the states or the best
 * times, put them back themselves, as the tear-down does not cover them.
 */
#include "frontend/menu/m_menu.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/m_misc.h"
#include "core/m_random.h"
#include "frontend/menu/m_pages.h"
#include "game/d_event.h"
#include "game/d_hooks.h"
#include "game/g_input.h"
#include "platform/i_video.h"
#include "play/b_bot.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "render/r_draw.h"
#include "render/r_things.h"
#include "sound/s_sound.h"
#include "tests/support/capture.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

// Gives each test a started game at the title screen, unmodified and not in a netgame, with the
// menus closed. The key sequences in the tests count cursor steps from the entries set here, so
// changing a starting entry breaks them.
struct MenuActions : ::testing::Test {
    menuhooks_t saved_hooks;
    void SetUp() override
    {
        ASSERT_TRUE(T_StartGame({}));
        // Copied after the start-up, so tear-down brings back the hooks of a running game and not
        // the replacements that a test puts in.
        saved_hooks = menu_hooks;
        gamestate = GS_TITLE;
        progress_flags = 0;
        menu_open = 0;
        character_pick_mode = 0;
        current_page = &page_main;
        modifiedgame = false;
        mod_keeps_data = false;
        netgame = multiplayer = false;
        // Equal indices make the event queue empty, so keys left by an earlier test are not
        // delivered here.
        event_read_index = event_write_index = 0;
        // Each page opens on its first entry, whatever an earlier test left.
        for (menupage_t *p : {&page_single_player, &page_options, &page_video_options,
                              &page_control_options, &page_controls_1, &page_multiplayer})
            p->last_entry = 0;
        page_main.last_entry = 2;
    }
    void TearDown() override
    {
        menu_hooks = saved_hooks;
        modifiedgame = false;
        netgame = multiplayer = false;
        M_CloseMenus(false);
        current_page = &page_main;
    }
};

// Queues a press and a release for each key and dispatches them all at the end, in order. A test
// that wants to check a page on the way has to split its keys into several calls.
void Keys(std::initializer_list<int> keys)
{
    for (int k : keys) {
        event_t down = {EV_KEYDOWN, k, 0, 0};
        event_t up = {EV_KEYUP, k, 0, 0};
        D_QueueEvent(&down);
        D_QueueEvent(&up);
    }
    D_DispatchEvents();
}

std::string MessageText()
{
    // A message without text gives an empty string, because a std::string must not be built from a
    // null pointer.
    const char *t = page_message.entries[0].text;
    return t ? t : "";
}

// Escape opens the main page on "single player" (entry 2).
TEST_F(MenuActions, GlOptionsRefusedInSoftwareMode)
{
    int saved = render_system;
    render_system = RENDER_SOFTWARE;
    // From entry 2 one step down is multiplayer and two are options.
    Keys({KEY_ESCAPE, KEY_DOWNARROW, KEY_DOWNARROW, KEY_ENTER}); // options
    ASSERT_EQ(current_page, &page_options);
    Keys({KEY_DOWNARROW, KEY_DOWNARROW, KEY_DOWNARROW, KEY_DOWNARROW, KEY_ENTER});
    ASSERT_EQ(current_page, &page_video_options);
    Keys({KEY_DOWNARROW, KEY_DOWNARROW, KEY_ENTER});
    EXPECT_EQ(current_page, &page_message);
    EXPECT_EQ(MessageText(), "You are in software mode\nYou can't change the options\n");
    // A key press closes the message and goes back to the page it was raised from, not to the main
    // page.
    Keys({' '});
    EXPECT_EQ(current_page, &page_video_options);
    render_system = saved;
}

TEST_F(MenuActions, SinglePlayerRefusals)
{
    struct {
        // Entry 1 is refused for two different reasons: no levels to list in an unmodified game,
        // and the modification itself in a modified one.
        bool modified;
        int entry; // of the single-player page
        const char *text;
    } cases[] = {
        {false, 1, "No time-attackable levels found.\n"},
        {true, 2, "Statistics not available\nin modified games."},
        {true, 1, "This cannot be done in a modified game.\n"},
        {true, 0,
         "Sorry, no external files of\nany kind allowed for this mod.\nTry hosting "
         "instead."},
    };
    // With no map visited there is nothing to time-attack, which the first case depends on.
    std::memset(map_visited, 0, sizeof map_visited);
    for (const auto &c : cases) {
        modifiedgame = c.modified;
        M_OpenMainPanel();
        M_EnterPage(&page_single_player);
        // The routine is called straight from the page's table, so the result does not depend on
        // where the cursor is or on which entries can be reached.
        page_single_player.entries[c.entry].action.routine(c.entry);
        EXPECT_EQ(MessageText(), c.text) << c.entry;
        M_CloseMenus(false);
    }
}

TEST_F(MenuActions, StartGameThenZyrelLoadsFirstMapWithRacers)
{
    char save[300];
    std::snprintf(save, sizeof save, "%s/velkrsav0.vsg", user_folder);
    // A save from an earlier run is removed, so that Start Game is tested without one.
    std::remove(save);
    // Static because the hook below captures nothing and can still reach it; it keeps its contents
    // between runs of the test, hence the clear.
    static std::vector<int> racers;
    racers.clear();
    // Every character's skin is known to this test, numbered by its order.
    menu_hooks.skin_number = [](const char *name) {
        static const char *const known[] = {"zyrel", "fenko",  "thornack", "ilu",
                                            "pelli", "vun",    "osna",     "grivel",
                                            "misca", "drovak", "corva",    "tamsek"};
        for (int i = 0; i < 12; i++)
            if (!strcasecmp(known[i], name))
                return i == 0 ? 0 : -1; // only zyrel is loaded
        return -1;
    };
    menu_hooks.queue_racer = [](int skin) { racers.push_back(skin); };
    Keys({KEY_ESCAPE, KEY_ENTER}); // single player
    ASSERT_EQ(current_page, &page_single_player);
    Keys({KEY_ENTER}); // Start Game
    ASSERT_EQ(current_page, &page_character);
    EXPECT_EQ(character_pick_mode, 1);
    // Looks ahead at the random number: the index is saved, one number drawn and the index put
    // back, so the Enter below draws the same number and the racers can be predicted.
    int index = M_GetRandomIndex();
    int r = M_GameRandom();
    M_SetRandomIndex(index);
    Keys({KEY_ENTER}); // ZYREL
    EXPECT_EQ(menu_open, 0);
    // Only a loaded skin races: zyrel is among the seven when the first racer
    // is within six characters before it.
    int first = M_FirstRacer(r);
    // The seven racers are neighbours in the list of twelve, which wraps round. The term is the
    // distance from the first racer to zyrel at 0: first 11 gives 1 and first 6 gives 6, both
    // within seven, while first 5 gives 7 and misses. A first of -1 means no racers at all.
    bool zyrel_races = first >= 0 && (12 - first) % 12 < 7;
    EXPECT_EQ(racers, zyrel_races ? std::vector<int>{0} : std::vector<int>{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 200));
    EXPECT_EQ(current_map, 1);
}

// With the game's own hooks and the base data, which has all twelve
// characters' skins, the seven racers reach the racers' request stack (none
// for the random values past the blocks).
TEST_F(MenuActions, StartGameRacersReachTheRequestStack)
{
    Keys({KEY_ESCAPE, KEY_ENTER, KEY_ENTER}); // single player, Start Game
    ASSERT_EQ(current_page, &page_character);
    // The same look-ahead as in the test before; the index must be put back before Enter is
    // pressed.
    int index = M_GetRandomIndex();
    int first = M_FirstRacer(M_GameRandom());
    M_SetRandomIndex(index);
    // Emptied first, so that the count below is of this start's racers alone, and again at the end
    // so that none wait for a later test.
    bot_request_top = 0;
    Keys({KEY_ENTER}); // ZYREL
    EXPECT_EQ(bot_request_top, first >= 0 ? 7 : 0);
    bot_request_top = 0;
}

TEST_F(MenuActions, FirstRacerBlocks)
{
    struct {
        // The first block has 22 values, 0 to 21, and the other eleven have 21 each: 22 + 11 * 21
        // = 253. The three values left over, 253 to 255, give -1. The cases sit on the edges of
        // the blocks.
        int r, first;
    } cases[] = {{0, 0},    {21, 0},   {22, 1},   {42, 1},   {43, 2},
                 {231, 10}, {232, 11}, {252, 11}, {253, -1}, {255, -1}};
    for (const auto &c : cases) {
        EXPECT_EQ(M_FirstRacer(c.r), c.first) << c.r;
    }
}

TEST_F(MenuActions, RebindForwardThenQWritesConfiguration)
{
    Keys({KEY_ESCAPE, KEY_DOWNARROW, KEY_DOWNARROW, KEY_ENTER}); // options
    Keys({KEY_ENTER});                                           // Setup Controls...
    ASSERT_EQ(current_page, &page_control_options);
    Keys({KEY_ENTER}); // Player 1 Controls...
    ASSERT_EQ(current_page, &page_controls_1);
    ASSERT_EQ(entry_on, 0);
    // With both slots empty the new key must land in the first one; a binding left there would
    // send it elsewhere.
    game_controls[GC_FORWARD][0] = game_controls[GC_FORWARD][1] = 0;
    Keys({KEY_ENTER});
    EXPECT_EQ(MessageText(), "Hit the new key for\nForward\nESC for Cancel");
    // While the message waits, the next key is taken as the new binding and not as a menu command.
    Keys({'q'});
    EXPECT_EQ(current_page, &page_controls_1);
    EXPECT_EQ(game_controls[GC_FORWARD][0], 'q');
    M_CloseMenus(false);
    // The file is written when the command queue runs, not when the menus close. Deleting it in
    // between proves that the text read below is new.
    std::remove(config_file_name);
    CMD_RunQueue();
    std::ifstream in(config_file_name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("setcontrol \"forward\" \"q\""), std::string::npos) << text.str();
}

TEST_F(MenuActions, RebindRules)
{
    struct {
        // With both slots taken the first is replaced and the second kept; with one taken the new
        // key goes into the second. Pressing a key that is already bound turns a mouse or joystick
        // button into its double-click, in the slot where it was, and changes nothing for other
        // keys.
        int before[2];
        int key;
        int after[2];
    } cases[] = {
        {{0, 0}, 'a', {'a', 0}},
        {{0, 'b'}, 'a', {0, 'a'}}, // the empty first slot stays empty
        {{'b', 0}, 'a', {'b', 'a'}},
        {{'b', 'c'}, 'a', {'a', 'c'}},
        {{KEY_MOUSE1, 0}, KEY_MOUSE1, {KEY_DBLMOUSE1, 0}},
        {{0, KEY_JOY1}, KEY_JOY1, {0, KEY_DBLJOY1}},
        {{KEY_HAT1, 0}, KEY_HAT1, {KEY_HAT1, 0}}, // hats have no double-click
        {{'a', 0}, 'a', {'a', 0}},
    };
    for (const auto &c : cases) {
        // A small table of its own keeps the game's real bindings out of the test; row 0 is the
        // control being bound.
        int table[2][2] = {{c.before[0], c.before[1]}, {0, 0}};
        M_ApplyRebind(table, 0, c.key);
        EXPECT_EQ(table[0][0], c.after[0]) << c.key;
        EXPECT_EQ(table[0][1], c.after[1]) << c.key;
    }
}

TEST_F(MenuActions, DefaultKeyOnVideoPageStoresWindowSize)
{
    cvar_t *w = CVAR_Lookup("scr_width"), *h = CVAR_Lookup("scr_height");
    ASSERT_TRUE(w && h);
    // Both sizes start at a value that no real window has, so the checks below fail if the key
    // does nothing.
    CVAR_SetInt(w, 1);
    CVAR_SetInt(h, 1);
    M_OpenMainPanel();
    M_EnterPage(&page_video_mode);
    Keys({'D'});
    EXPECT_EQ(w->value, vidstate.width);
    EXPECT_EQ(h->value, vidstate.height);
    EXPECT_NE(w->value, 1);
}

TEST_F(MenuActions, ToggleSfxDisablesThenEnables)
{
    bool saved = nosound;
    nosound = false;
    sfx_muted = false;
    M_OpenMainPanel();
    M_EnterPage(&page_sound);
    for (const char *expected : {"SFX Disabled", "SFX Enabled"}) {
        // The page is entered again with the toggle as its last entry, because entering is what
        // puts the cursor there.
        page_sound.last_entry = 3;
        M_EnterPage(&page_sound);
        Keys({KEY_ENTER});
        EXPECT_EQ(MessageText(), expected);
        // The message has to be closed before the page can be entered for the second round.
        Keys({' '});
    }
    // Two toggles cancel out, so the sound is left on for the tests that follow.
    EXPECT_FALSE(sfx_muted);
    nosound = saved;
}

TEST_F(MenuActions, SetupPlayerOutsideGame)
{
    Keys({KEY_ESCAPE, KEY_DOWNARROW, KEY_ENTER}); // multiplayer
    ASSERT_EQ(current_page, &page_multiplayer);
    // The game is at the title screen here, so the setup is refused with a message instead of
    // opening its page.
    page_multiplayer.entries[5].action.routine(5);
    EXPECT_EQ(MessageText(), "You have to be in a game\nto do this.\n\nPress a key\n");
}

// The preview walks the player's animation from its walking state, a state
// that lasts forever showing for 15 frames, and asks for the chosen colour.
std::vector<int> preview_frames, preview_colours;
// Takes the place of the game's skin hook: it notes what the preview asks for and returns -1, the
// same answer the real hook gives when it has no picture.
int PreviewFrame(int, int frame, int colour, const uint8_t **remap)
{
    preview_frames.push_back(frame);
    preview_colours.push_back(colour);
    *remap = nullptr;
    return -1;
}

TEST_F(MenuActions, SetupPlayerPreviewAnimates)
{
    // A two-state walk: frame 3 for 2 tics, then frame 5 forever, then back.
    constexpr int A = 1, B = 2;
    // The two states and the player's walking state are global tables used by the whole game, so
    // they are copied before being overwritten.
    state_t saved[3] = {state_table[0], state_table[A], state_table[B]};
    int saved_see = mobjtype_table[MT_PLAYER].seestate;
    state_table[A].frame = 3 | 0x8000; // the full-bright bit is not part of the frame
    state_table[A].tics = 2;
    state_table[A].nextstate = B;
    state_table[B].frame = 5;
    state_table[B].tics = -1;
    state_table[B].nextstate = A;
    mobjtype_table[MT_PLAYER].seestate = A;
    preview_frames.clear();
    preview_colours.clear();
    menu_hooks.skin_frame = PreviewFrame;
    cvar_t *colour = CVAR_Lookup("color");
    ASSERT_NE(colour, nullptr);
    // Set silently: in single play the colour's callback gives it back the
    // skin's own colour.
    CVAR_SetIntSilently(colour, 3);
    ASSERT_EQ(colour->value, 3);

    // The setup page opens only inside a game, so the title state from the fixture will not do.
    gamestate = GS_LEVEL;
    M_OpenMainPanel();
    M_SetupPlayer1(0);
    ASSERT_EQ(current_page, &page_player_setup);
    // Each draw advances the preview by one tic: two draws of frame 3, fifteen of frame 5 in place
    // of its endless -1, then one of frame 3 again. That makes 18 and shows that the walk starts
    // over.
    for (int i = 0; i < 18; i++)
        M_DrawPlayerSetupPage();
    std::vector<int> want = {3, 3};
    want.insert(want.end(), 15, 5);
    want.push_back(3);
    EXPECT_EQ(preview_frames, want);
    EXPECT_EQ(preview_colours, std::vector<int>(18, 3));

    M_CloseMenus(false);
    gamestate = GS_TITLE;
    state_table[0] = saved[0];
    state_table[A] = saved[1];
    state_table[B] = saved[2];
    mobjtype_table[MT_PLAYER].seestate = saved_see;
}

// The game's skin hook: the front picture of the frame, through the colour row.
TEST_F(MenuActions, SkinFrameHookGivesTheFrontPictureAndColourRow)
{
    ASSERT_GT(skin_count, 0);
    ASSERT_NE(menu_hooks.skin_frame, nullptr);
    const sprite_t &def = skins[0].spritedef;
    // A state's frame also carries flag bits, which must be masked off before it can index the
    // skin's frames.
    int frame = state_table[mobjtype_table[MT_PLAYER].seestate].frame & FF_FRAMEMASK;
    ASSERT_LT(frame, def.numframes);

    // Starts as a pointer that is not null, so the check below proves that the hook itself clears
    // it for colour 0.
    const uint8_t *remap = reinterpret_cast<const uint8_t *>(1);
    EXPECT_EQ(menu_hooks.skin_frame(0, frame, 0, &remap), def.frames[frame].lump[0]);
    EXPECT_GE(def.frames[frame].lump[0], 0);
    EXPECT_EQ(remap, nullptr);
    if (player_translations[0]) {
        menu_hooks.skin_frame(0, frame, 3, &remap);
        // Colour 0 needs no remapping and has no row, so colour n is row n - 1, and each row is
        // 256 bytes long.
        EXPECT_EQ(remap, player_translations[0] + 2 * 256); // colour 3 is row 2
    }

    struct {
        // The nearest values outside each range: one below and one past the last, for the skin and
        // for the frame. Each must give -1 rather than index past a table.
        int skin, frame;
    } outside[] = {{-1, frame}, {skin_count, frame}, {0, def.numframes}, {0, -1}};
    for (auto &c : outside)
        EXPECT_EQ(menu_hooks.skin_frame(c.skin, c.frame, 3, &remap), -1)
            << c.skin << " " << c.frame;
}

// The statistics page's best-time sum counts the time-attack levels only, and
// is shown only when each of them has a time.
TEST_F(MenuActions, TimeAttackTotalNeedsEveryTimeAttackLevel)
{
    std::vector<levelheader_t> saved(level_headers, level_headers + NUMMAPS);
    std::vector<uint32_t> saved_times(map_best_times, map_best_times + NUMMAPS);
    struct {
        // In the first case 2100 + 21000 = 23100; the 35 belongs to a level that is not for time
        // attack and is left out. A missing time makes the result false, but the times that exist
        // are still summed. With no such level at all the result is true and the sum 0.
        bool timeattack[3];
        uint32_t times[3];
        bool all;
        uint64_t sum;
    } cases[] = {
        {{true, true, false}, {2100, 21000, 35}, true, 23100},
        {{true, true, false}, {2100, 0, 35}, false, 2100},
        {{false, false, false}, {2100, 0, 35}, true, 0},
        {{false, false, true}, {0, 0, 70}, true, 70},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < NUMMAPS; i++) {
            // All maps past the first three are switched off, so the loaded data's own levels
            // cannot add to the sum.
            level_headers[i].timeattack = i < 3 && c.timeattack[i];
            map_best_times[i] = i < 3 ? c.times[i] : 0;
        }
        // Begins at 1, so a function that added to the caller's value instead of setting it would
        // be caught.
        uint64_t sum = 1;
        EXPECT_EQ(M_TimeAttackTotal(&sum), c.all) << c.times[1];
        EXPECT_EQ(sum, c.sum);
    }
    std::copy(saved.begin(), saved.end(), level_headers);
    std::copy(saved_times.begin(), saved_times.end(), map_best_times);
}

TEST_F(MenuActions, EggsFoundCountsTheTwelveEggBits)
{
    struct {
        // 0x805 has bits 0, 2 and 11 set, which makes three. The top four bits are not eggs:
        // 0xF000 counts none, and 0xFFFF no more than twelve.
        uint16_t set;
        int found;
    } cases[] = {{0, 0}, {0xFFF, 12}, {0x805, 3}, {0xF000, 0}, {0xFFFF, 12}};
    for (const auto &c : cases) {
        bonus_found = c.set;
        EXPECT_EQ(M_EggsFound(), c.found) << c.set;
    }
    // In April the page draws the count with the rest.
    menu_hooks.april = [] { return true; };
    // Nothing is compared here; the call only runs the drawing path that the hook opens.
    M_DrawStatistics();
    bonus_found = 0;
}

TEST_F(MenuActions, FogColourEdits)
{
    struct {
        // The field always has six digits. A typed digit pushes the rest left and drops the first,
        // a backspace pushes them right and fills with 0 from the front, and a key that is no
        // hexadecimal digit changes nothing.
        const char *before;
        int key;
        const char *after;
    } cases[] = {
        {"ABCDEF", KEY_BACKSPACE, "0ABCDE"}, {"ABCDEF", '1', "BCDEF1"}, {"ABCDEF", 'g', "ABCDEF"}};
    for (const auto &c : cases) {
        char digits[7];
        std::snprintf(digits, sizeof digits, "%s", c.before);
        M_EditFogColour(digits, c.key);
        EXPECT_STREQ(digits, c.after);
    }
}

TEST_F(MenuActions, LevelListNames)
{
    levelheader_t h = {};
    std::snprintf(h.levelname, sizeof h.levelname, "GREEN");
    struct {
        // A set nozone leaves out the word ZONE and an act of 0 leaves out the number, each
        // without regard to the other.
        int nozone, act;
        const char *name;
    } cases[] = {{1, 0, "GREEN"}, {0, 2, "GREEN ZONE 2"}, {1, 3, "GREEN 3"}, {0, 0, "GREEN ZONE"}};
    for (const auto &c : cases) {
        h.nozone = c.nozone;
        h.act = static_cast<uint8_t>(c.act);
        char out[64];
        M_LevelListName(h, out, sizeof out);
        EXPECT_STREQ(out, c.name);
    }
}

TEST_F(MenuActions, StatisticsTimes)
{
    struct {
        // The fields are minutes, seconds and left-over tics: 35 * 61 + 3 tics are one minute, one
        // second and 3 tics, while 21000 / 35 = 600 seconds are ten minutes.
        uint32_t tics;
        const char *text;
    } cases[] = {{21000, "10:00:00"}, {2100, "01:00:00"}, {35 * 61 + 3, "01:01:03"}};
    for (const auto &c : cases) {
        char out[32];
        M_FormatStatTime(c.tics, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST_F(MenuActions, ReplayPathTooLongIsRefused)
{
    char saved[sizeof user_folder];
    std::memcpy(saved, user_folder, sizeof saved);
    char small[16];
    // "/replay/plornsmod/MAP" alone has 21 characters, so 16 bytes cannot hold the path whatever
    // the user folder is.
    EXPECT_FALSE(M_ReplayPath(small, sizeof small, ".lmp"));
    char big[512];
    ASSERT_TRUE(M_ReplayPath(big, sizeof big, ".lmp"));
    EXPECT_EQ(std::string(big).rfind(std::string(user_folder) + "/replay/plornsmod/MAP", 0), 0u);
    std::memcpy(user_folder, saved, sizeof saved);
}

TEST_F(MenuActions, ChangeLevelLineKeepsQuotesOut)
{
    char line[80];
    // The map number is padded to two digits, so 5 becomes map05.
    M_ChangeLevelLine(5, "Race", line, sizeof line);
    EXPECT_STREQ(line, "map map05 -gametype \"Race\"\n");
    // A quote inside the type name would close the quoted argument early, and the text after the
    // semicolon would be read as a command of its own.
    M_ChangeLevelLine(101, "a\";quit;\"", line, sizeof line);
    EXPECT_EQ(std::string(line).find("\";"), std::string::npos) << line;
}

TEST_F(MenuActions, AddressTakesDigitsAndDotsUpToFifteen)
{
    M_OpenMainPanel();
    M_EnterPage(&page_connect_address);
    Keys({'a', 'x'});
    EXPECT_STREQ(M_TypedAddress(), "");
    // Four rounds type 16 characters, one more than the field takes, so the last dot is dropped.
    // Fifteen is the length of the longest dotted address.
    for (int i = 0; i < 4; i++)
        Keys({'1', '2', '3', '.'});
    EXPECT_STREQ(M_TypedAddress(), "123.123.123.123");
    for (int i = 0; i < 15; i++)
        Keys({KEY_BACKSPACE});
    EXPECT_STREQ(M_TypedAddress(), "");
}

TEST_F(MenuActions, ExtrasByProgress)
{
    struct {
        uint32_t flags;
        bool entered;
        // The entries opened by each bit add up: 0x2 opens 1 and 2, 0x4 adds 3 and 5 to 8, 0x1
        // adds 10, and 0x200 adds 4, 11 and 12. With no bit set the page is not entered at all.
        std::vector<int> enabled; // entries 1..12 of the extras page
    } cases[] = {
        {0, false, {}},
        {1, true, {10}},
        {2, true, {1, 2}},
        {6, true, {1, 2, 3, 5, 6, 7, 8}},
        {7, true, {1, 2, 3, 5, 6, 7, 8, 10}}, // bit 0x1 opens the bonus levels
        {0x201, true, {4, 10, 11, 12}},
    };
    for (const auto &c : cases) {
        progress_flags = c.flags;
        M_OpenMainPanel();
        M_EnterExtras(1);
        EXPECT_EQ(current_page == &page_extras, c.entered) << c.flags;
        std::vector<int> on;
        for (int i = 1; i <= 12; i++)
            if (page_extras.entries[i].status != MS_DISABLED)
                on.push_back(i);
        EXPECT_EQ(on, c.enabled) << c.flags;
        M_CloseMenus(false);
    }
}

TEST_F(MenuActions, ServerListShowsThirteenAndReportsUnknownTypeOnce)
{
    // One server more than the page shows, so the limit of thirteen is really reached.
    menu_server_count = 14;
    for (int i = 0; i < 14; i++) {
        menu_servers[i] = {};
        std::snprintf(menu_servers[i].name, sizeof menu_servers[i].name, "server %d", i);
        menu_servers[i].gametype = i == 0 ? 9 : GT_RACE;
    }
    M_OpenMainPanel();
    M_EnterPage(&page_server_list);
    std::string log;
    {
        // The capture lives only in this block, so its log has to be copied out before the block
        // ends.
        T_Capture capture(T_DEBUGLOG);
        M_DrawConnectMenu();
        // The second draw meets the same unknown type 9 again and must not report it a second
        // time.
        M_DrawConnectMenu();
        log = capture.Log();
    }
    const std::string line = "M_DrawConnectMenu: Unknown gametype 9\n";
    size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    int enabled = 0;
    // Server rows begin at entry 3. The number in use is thirteen, or fewer when the page has
    // fewer rows.
    for (int i = 3; i < page_server_list.count; i++)
        enabled += page_server_list.entries[i].status == MS_TEXT;
    EXPECT_EQ(enabled, std::min(13, page_server_list.count - 3));
    menu_server_count = 0;
    // With the list empty, the rows used a moment ago must all lose their text status again.
    M_DrawConnectMenu();
    for (int i = 3; i < page_server_list.count; i++) {
        EXPECT_EQ(page_server_list.entries[i].status, 0x2A) << i;
    }
}

} // namespace
