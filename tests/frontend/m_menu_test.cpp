/*
 * Drives the menu with queued key events and direct calls, then checks the globals it leaves
 * behind: menu_open, current_page, entry_on and the fields of page_message. The first two tests
 * only read the page tables, checking links, variables, routines and status values. The others
 * open a page, send keys and follow the cursor, the message box, the configuration file or a text
 * field. The pages are shared by all tests, so the fixture puts the menu back to closed on the
 * main page around each one.
 */
#include "frontend/menu/m_menu.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_keys.h"
#include "core/m_misc.h"
#include "frontend/menu/m_pages.h"
#include "game/d_event.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{

// Starts the game once (every variable registered) and closes the menu.
struct Menu : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(T_StartGame({}));
        // The intro leaves every event to the game; the title screen does not.
        gamestate = GS_TITLE;
        progress_flags = 0;
        menu_open = 0;
        character_pick_mode = 0;
        current_page = &page_main;
        // Equal read and write indexes mean an empty queue, so no event left by an earlier test
        // reaches this one.
        event_read_index = event_write_index = 0;
    }
    void TearDown() override
    {
        menu_open = 0;
        current_page = &page_main;
    }
};

// Queues a press and a release for each key and dispatches once at the end, so state can only be
// checked after the whole list. It does not run queued commands; a test that needs those calls
// CMD_RunQueue itself.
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

// Compares addresses, so a page counts only if the table holds that very object. Null is never
// found, which is why callers that allow a null link test for it first.
bool Known(const menupage_t *page)
{
    for (int i = 0; i < menu_page_count; i++)
        if (menu_pages[i] == page)
            return true;
    return false;
}

std::string MessageText()
{
    // The text may be null, and building a std::string from a null pointer is undefined, so null
    // becomes an empty string.
    const char *t = page_message.entries[0].text;
    return t ? t : "";
}

TEST_F(Menu, EveryPageLinkAndVariableResolves)
{
    EXPECT_EQ(menu_page_count, 54);
    std::set<std::string> missing;
    for (int p = 0; p < menu_page_count; p++) {
        const menupage_t *page = menu_pages[p];
        SCOPED_TRACE(p);
        EXPECT_TRUE(!page->previous || Known(page->previous));
        EXPECT_GT(page->count, 0);
        for (int i = 0; i < page->count; i++) {
            const menuentry_t &e = page->entries[i];
            // The masked kind tells which member of action to check: a page, a variable or a
            // routine.
            int kind = e.status & MS_ACTIONMASK;
            if (page == &page_message)
                continue;
            switch (kind) {
            case MS_SUBPAGE:
                EXPECT_TRUE(Known(e.action.page)) << i;
                break;
            case MS_CVAR:
                // Names are collected instead of failing at once, so one failure lists them all,
                // without duplicates. An entry with no name adds "?", which is not in the exempt
                // list and so still fails.
                if (!e.action.var)
                    missing.insert(e.var_name ? e.var_name : "?");
                break;
            case MS_SPACE:
                // Headings and disabled entries; a disabled entry keeps its routine.
                break;
            default:
                EXPECT_NE(e.action.routine, nullptr) << i;
                break;
            }
            // Only console-variable entries name a variable; the extras page
            // disables its variable entries until progress unlocks them.
            EXPECT_TRUE(!e.var_name || kind == MS_CVAR || e.status == MS_DISABLED) << i;
        }
    }
    // Variables of the OpenGL renderer that no module registers yet, and
    // allowjoin, which a net session registers.
    const std::set<std::string> not_yet = {"allowjoin",     "gr_anisotropicmode",
                                           "gr_filtermode", "gr_fogdensity",
                                           "gr_fov",        "gr_transwall"};
    std::string names;
    for (const std::string &n : missing)
        if (!not_yet.count(n))
            names += n + " ";
    EXPECT_EQ(names, "");
}

TEST_F(Menu, StatusMatchesActionKind)
{
    // Slider, string field and no value are the console variable status 0x28 with 0x100, 0x200 or
    // 0x300 added, so the low byte stays the same for all four.
    struct {
        const menupage_t *page;
        int entry;
        uint16_t status;
    } cases[] = {
        {&page_main, 0, 0x20},                // call with text
        {&page_options, 0, 0x26},             // sub-page
        {&page_gl_options, 2, 0x28},          // console variable
        {&page_sound, 0, 0x128},              // slider
        {&page_server_options, 1, 0x228},     // string field
        {&page_player_setup, 1, 0x328},       // no value
        {&page_player_setup, 0, 0x24},        // key handler
        {&page_controls_1, 0, MS_CONTROLROW}, // control row
        {&page_joystick, 0, 0x3A},            // heading
        {&page_server_list, 3, 0x2A},         // empty server row
        {&page_video_mode, 0, 0x04},          // drawn by its page
        {&page_help, 0, 0x06},                // help sub-page
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.page->entries[c.entry].status, c.status) << c.page->title << " " << c.entry;
    }
    EXPECT_EQ(page_controls_1.entries[4].alpha_key, 22); // "A" is control 22
    EXPECT_EQ(page_help.entries[0].action.page, &page_main);
    EXPECT_EQ(page_joystick.last_entry, 1);
    EXPECT_EQ(page_difficulty.last_entry, 1);
}

TEST_F(Menu, ClosedMenuLeavesUnlistedKeys)
{
    event_t a = {EV_KEYDOWN, 'a', 0, 0};
    // The result tells whether the menu took the event: a closed menu passes 'a' on, an open one
    // takes it.
    EXPECT_FALSE(M_HandleMenuEvent(&a));
    EXPECT_EQ(menu_open, 0);
    Keys({KEY_ESCAPE});
    EXPECT_EQ(menu_open, 1);
    EXPECT_TRUE(M_HandleMenuEvent(&a));
}

TEST_F(Menu, EscapeOpensOnSinglePlayerAndUpSkipsDisabled)
{
    Keys({KEY_ESCAPE});
    ASSERT_EQ(current_page, &page_main);
    EXPECT_EQ(entry_on, 2);
    Keys({KEY_UPARROW});
    EXPECT_EQ(entry_on, 0); // "extras" is disabled
    Keys({KEY_UPARROW});
    EXPECT_EQ(entry_on, 5); // wraps to "quit game"
    Keys({KEY_DOWNARROW});
    EXPECT_EQ(entry_on, 0);
}

TEST_F(Menu, SwitchMapOutsideGameShowsNotice)
{
    // Opening puts the cursor on entry 2, up skips disabled entry 1 to reach 0, and ENTER runs
    // that entry.
    Keys({KEY_ESCAPE, KEY_UPARROW, KEY_ENTER});
    EXPECT_EQ(current_page, &page_message);
    EXPECT_EQ(MessageText(), "You aren't in a game!\nPress a key.");
    Keys({'q'}); // not a closing key
    EXPECT_EQ(current_page, &page_message);
    Keys({' '});
    EXPECT_EQ(current_page, &page_main);
}

TEST_F(Menu, ClosingRewritesConfigurationWithoutMenuVariables)
{
    Keys({KEY_ESCAPE, KEY_ESCAPE});
    EXPECT_EQ(menu_open, 0);
    // Removing the file after the menu has closed but before the queue runs shows that closing
    // only queues the save: the file must come back from CMD_RunQueue.
    std::remove(config_file_name);
    CMD_RunQueue();
    std::ifstream in(config_file_name);
    ASSERT_TRUE(in.good()) << config_file_name;
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        lines++;
        // rfind with position 0 matches only at the start of the line, and the trailing space
        // keeps longer names that begin with "skill" from matching.
        EXPECT_NE(line.rfind("skill ", 0), 0u) << line;
        EXPECT_NE(line.rfind("nextmap ", 0), 0u) << line;
    }
    // Without this an empty file would pass, since the loop would check nothing.
    EXPECT_GT(lines, 0);
}

TEST_F(Menu, QuitQuestionAndNoKeepsRunning)
{
    Keys({KEY_F1 + 9}); // F10
    ASSERT_EQ(current_page, &page_message);
    std::string text = MessageText();
    const std::string tail = "\n\n(press 'y' to quit)";
    // Must hold before the substr below, where the unsigned subtraction would wrap for a shorter
    // text.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    bool one_of = false;
    for (const char *q : quit_texts)
        one_of |= text == std::string(q) + tail;
    EXPECT_TRUE(one_of);
    Keys({'n'});
    EXPECT_EQ(current_page, &page_main);
    EXPECT_EQ(menu_open, 1);
}

TEST_F(Menu, MessageBoxGeometry)
{
    // The expected values follow x = 152 - 4 * longest and y = 100 - 4 * lines. For "abc\nde fg"
    // that is 2 lines and longest 3, so x 140 and y 92, with last_entry packing them as 2 * 256 +
    // 3 = 515.
    struct {
        const char *text;
        int x, y, lines, longest;
    } cases[] = {
        // A last line without a line feed is counted but not measured.
        {"hello", 152, 96, 1, 0},
        {"abc\nde fg", 152 - 12, 92, 2, 3},
        {"abcdef\nab\n", 152 - 24, 88, 3, 6},
    };
    for (const auto &c : cases) {
        M_ShowMessageBox(c.text, nullptr, MB_NOTICE);
        EXPECT_EQ(page_message.x, c.x) << c.text;
        EXPECT_EQ(page_message.y, c.y) << c.text;
        EXPECT_EQ(page_message.last_entry >> 8, c.lines) << c.text;
        EXPECT_EQ(page_message.last_entry & 0xFF, c.longest) << c.text;
    }
}

TEST_F(Menu, MessageBoxBoundsPeerText)
{
    std::string text;
    for (int i = 0; i < 60; i++)
        text += "a refusal line that is rather long for the box\x01\x1b\n";
    M_ShowMessageBox(text.c_str(), nullptr, MB_NOTICE);
    std::string kept = MessageText();
    EXPECT_LT(kept.size(), static_cast<size_t>(MB_TEXTSIZE));
    for (char c : kept) {
        // The cast keeps bytes above 127 from counting as negative where char is signed.
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\n');
    }
    EXPECT_GE(page_message.x, 0);
    EXPECT_GE(page_message.y, 0);
    int lines = page_message.last_entry >> 8;
    int width = page_message.last_entry & 0xFF;
    // The box is 8 * width + 16 pixels wide and must end within 320. With x = 152 - 4 * width that
    // allows 38 characters, so the 46-character lines above have to be cut.
    EXPECT_LE(8 + 8 * width + 8, 320 - page_message.x);
    EXPECT_LE(page_message.y - 8 + 16 + 8 * lines, 200 + 8);
}

TEST_F(Menu, StringFieldHoldsThirtyOneAndNoQuotes)
{
    // The server name field, over a variable of the test's own.
    static cvar_t field = {"menutestfield", "", CVF_UNLINKED};
    // The variable is static, so it stays registered if the test is repeated in one process; its
    // text is null only before the first registration.
    if (!field.text)
        CVAR_Register(&field);
    cvar_t *servername = &field;
    menuentry_t &entry = page_server_options.entries[2];
    cvar_t *saved = entry.action.var;
    entry.action.var = &field;
    CVAR_Set(servername, "");
    M_OpenMainPanel();
    // M_EnterPage takes the cursor from last_entry, so this has to be set first.
    page_server_options.last_entry = 2;
    M_EnterPage(&page_server_options);
    ASSERT_EQ(entry_on, 2);
    Keys({KEY_BACKSPACE}); // on an empty field: nothing
    EXPECT_STREQ(servername->text, "");
    EXPECT_EQ(current_page, &page_server_options);
    // A double quote is stored as an apostrophe, while the semicolon is kept.
    Keys({'a', '"', ';'});
    EXPECT_STREQ(servername->text, "a';");
    // Three characters are already there, so 28 of the 40 fit and the rest are dropped.
    for (int i = 0; i < 40; i++)
        Keys({'x'});
    EXPECT_EQ(std::strlen(servername->text), 31u);
    Keys({KEY_BACKSPACE});
    EXPECT_EQ(std::strlen(servername->text), 30u);
    // The page table is shared, so the entry must get its own variable back.
    entry.action.var = saved;
}

TEST_F(Menu, EnteringPageWithDisabledRememberedEntryLandsOnFirstEnabled)
{
    M_OpenMainPanel();
    page_main.last_entry = 1; // "extras", disabled
    M_EnterPage(&page_main);
    // The cursor goes to the first enabled entry of the page, 0, and not on to the next one, 2.
    EXPECT_EQ(entry_on, 0);
}

TEST_F(Menu, HelpPageEscapeClosesAndEnterOpensMain)
{
    Keys({KEY_F1});
    ASSERT_EQ(current_page, &page_help);
    Keys({KEY_ENTER});
    EXPECT_EQ(current_page, &page_main);
    // ESCAPE here closes only the box, so the menu is still open and M_CloseMenus has to shut it
    // before F1 is tried again.
    Keys({KEY_F1 + 9, KEY_ESCAPE}); // a box over the main page, closed
    M_CloseMenus(false);
    Keys({KEY_F1});
    Keys({KEY_ESCAPE});
    EXPECT_EQ(menu_open, 0);
}

TEST_F(Menu, ButtonsAndHatsBecomeKeys)
{
    Keys({KEY_ESCAPE});
    ASSERT_EQ(entry_on, 2);
    // The hat acts as the arrow keys, so it too skips disabled entry 1: 2 to 0, then back to 2.
    Keys({KEY_HAT1}); // hat up
    EXPECT_EQ(entry_on, 0);
    Keys({KEY_HAT1 + 1});
    EXPECT_EQ(entry_on, 2);
    Keys({KEY_MOUSE1}); // ENTER on "single player"
    EXPECT_EQ(current_page, &page_single_player);
    Keys({KEY_MOUSE1 + 1}); // BACKSPACE goes back
    EXPECT_EQ(current_page, &page_main);
}

} // namespace
