/*
 * Runs the menus: it turns input events into key codes, moves a cursor over the entries of the
 * current page, runs the action of the chosen entry and draws the result. Nearly all of it works
 * on one shared pair, current_page and entry_on, which have to change together because the second
 * is an index into the first. M_HandleMenuEvent is the way in for input; it hands keys to entry
 * routines, string fields or cursor movement, and these change the page or step a variable.
 * M_DrawActivePage then calls the draw routine of whatever page is current. M_Init has to run
 * first, since it fills the map table, registers the menu variables and binds the entries to them.
 * The steppers at the end decide which maps and skins a step may land on.
 */
#include "frontend/menu/m_menu.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/hu_stuff.h"
#include "frontend/menu/m_pages.h"
#include "platform/i_system.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "render/v_video.h"
#include "sound/s_sound.h"

// Menu sounds by number.
enum {
    SFX_MENU_MOVE = 1,     // "menu1": cursor moved or a value changed
    SFX_MENU_ENTER = 1740, // "menu2"
    SFX_MENU_BACK = 21,    // "swtchx": back or cancel
    SFX_MENU_HELP = 20,    // "swtchn": the help page opened
    SFX_MENU_UNBIND = 19,  // "stnmov": a control binding cleared
};

// Key codes of the function and button keys the responder remaps.
enum {
    KEY_F4 = KEY_F1 + 3,
    KEY_F5 = KEY_F1 + 4,
    KEY_F7 = KEY_F1 + 6,
    KEY_F8 = KEY_F1 + 7,
    KEY_MOUSE2 = KEY_MOUSE1 + 1,
    KEY_JOY2 = KEY_JOY1 + 1,
    KEY_JOY3 = KEY_JOY1 + 2,
    KEY_JOY4 = KEY_JOY1 + 3,
    KEY_HATUP = KEY_HAT1,
    KEY_HATDOWN = KEY_HAT1 + 1,
    KEY_HATLEFT = KEY_HAT1 + 2,
    KEY_HATRIGHT = KEY_HAT1 + 3,
};

// The cursor glyph drawn after the text of a string field.
constexpr uint32_t TEXT_CURSOR = 0xDF;
// Characters a string field holds at most.
constexpr int STRING_FIELD_MAX = 31;

menuhooks_t menu_hooks;

// entry_on can become -1 when GoBack returns to a page without entries, so read the selected entry
// through CurrentEntry, which checks the index.
menupage_t *current_page = &page_main;
int16_t entry_on = 1;
int menu_shift_down;
int16_t blink_counter = 10;
// 0 is the ordinary list. Any other value turns the up and down arrows into moves between rows of
// six, and 2 also makes backing out go to page_extras instead of the previous page.
int character_pick_mode;

// The tic before which the next joystick or mouse arrow may be made, and the
// mouse accumulators with the position of the last mouse arrow.
static uint32_t joy_wait_tic, mouse_wait_tic;
static int mouse_x, mouse_y, mouse_last_x, mouse_last_y;

// Chooses the filter StepNextMap applies: 1 takes maps with levelselect set, 2 takes visited maps
// with timeattack set, and other values go by the game type.
int levellist_purpose;

// The entry with a null name ends a choice table; its value is not a choice.
static const cvchoice_t skill_choices[] = {
    {1, "Easy"}, {2, "Normal"}, {3, "Hard"}, {4, "Very Hard"}, {0, nullptr}};
static const cvchoice_t gametype_choices[] = {
    {GT_TIMERACE, "Race"}, {GT_MATCH, "Match"}, {GT_TAG, "Tag"}, {GT_CTF, "CTF"}, {0, nullptr}};
static const cvchoice_t serversearch_choices[] = {{0, "Local Lan"}, {1, "Internet"}, {0, nullptr}};

// One entry per map number (index = number - 1), named by its map code until
// the level lists give them level names; the last one ends the table.
cvchoice_t nextmap_choices[NUMMAPS + 1];
// The choices keep pointers into this array, so it has to live as long as they do. Eight bytes
// hold the five characters of a code such as MAP01 and the terminator.
static char nextmap_names[NUMMAPS][8];
// One slot per skin; the skins fill them in at run time.
cvchoice_t chooseskin_choices[33] = {{1, "zyrel"}};

cvar_t cv_skill = {"skill", "Normal", CVF_UNLINKED, skill_choices};
cvar_t cv_nextmap = {"nextmap", "MAP01", CVF_UNLINKED | CVF_ACTION, nextmap_choices,
                     M_ReplayEntryRefresh};
cvar_t cv_newgametype = {"newgametype", "Race", CVF_UNLINKED | CVF_ACTION, gametype_choices,
                         M_GameTypeChanged};
cvar_t cv_chooseskin = {"chooseskin", "zyrel", CVF_UNLINKED | CVF_ACTION, chooseskin_choices,
                        M_ReplayEntryRefresh};
cvar_t cv_serversearch = {"serversearch", "Internet", CVF_UNLINKED, serversearch_choices};

static void Sound(int id)
{
    S_PlaySfx(nullptr, id);
}

static uint32_t Tics()
{
    return I_TicCount();
}

// The map code of a map number: 01..99, then A0..ZZ from 100.
static void MapCodeName(int number, char *out, size_t size)
{
    if (number < 100) {
        std::snprintf(out, size, "MAP%02d", number % 100);
        return;
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Two base-36 digits, the first limited to letters: 100 gives n = 0 and MAPA0, 135 gives
    // MAPAZ, 136 gives MAPB0, and 1035 gives n = 935 = 25 * 36 + 35 and so MAPZZ.
    int n = number - 100;
    std::snprintf(out, size, "MAP%c%c", 'A' + n / 36, digits[n % 36]);
}

static void BuildMapChoices()
{
    for (int i = 0; i < NUMMAPS; i++) {
        MapCodeName(i + 1, nextmap_names[i], sizeof nextmap_names[i]);
        nextmap_choices[i] = {i + 1, nextmap_names[i]};
    }
    nextmap_choices[NUMMAPS] = {0, nullptr};
}

// The map table is built before cv_nextmap is registered, because the default of that variable is
// one of the names in it.
void M_Init()
{
    cvar_list_step = M_StepListVariable;
    BuildMapChoices();
    CVAR_Register(&cv_skill);
    CVAR_Register(&cv_nextmap);
    CVAR_Register(&cv_newgametype);
    CVAR_Register(&cv_chooseskin);
    // A dedicated server gets the four variables above but no bound page entries; the tick and the
    // responder return early there too.
    if (dedicated)
        return;
    CVAR_Register(&cv_serversearch);
    // ENTER on the help page opens the main page.
    page_help.entries[0].action.page = &page_main;
    // Comes last because it finds the variables by name, including those registered just above.
    M_ResolvePageVariables();
}

// -- Entering, opening and closing ----------------------------------------

static menuentry_t *CurrentEntry()
{
    if (!current_page || entry_on < 0 || entry_on >= current_page->count)
        return nullptr;
    return &current_page->entries[entry_on];
}

void M_EnterPage(menupage_t *page)
{
    // The page being left can refuse, in which case the page and cursor stay as they are. Callers
    // are not told about it.
    if (current_page && current_page->leave && !current_page->leave())
        return;
    // The remembered cursor may no longer fit the page: 7 on a page of 5 entries becomes 4, and on
    // an empty page -1 becomes 0.
    int16_t on = page->last_entry;
    if (on >= page->count)
        on = page->count - 1;
    if (on < 0)
        on = 0;
    current_page = page;
    entry_on = on;
    // Moves off a disabled entry to the first one that is not disabled. If all are disabled the
    // cursor stays where it was.
    if (page->count > 0 && page->entries[entry_on].status == MS_DISABLED) {
        for (int i = 0; i < page->count; i++) {
            if (page->entries[i].status != MS_DISABLED) {
                entry_on = static_cast<int16_t>(i);
                break;
            }
        }
    }
}

void M_OpenMainPanel()
{
    if (menu_open)
        return;
    character_pick_mode = 0;
    menu_open = 1;
    M_SetExtrasEntry(progress_flags > 0, mod_keeps_data);
    // Set directly rather than through M_EnterPage, so neither a leave routine nor the remembered
    // cursor of the main page plays a part.
    current_page = &page_main;
    entry_on = 2; // "single player"
    CON_CloseNow();
    if (menu_hooks.end_time_attack && menu_hooks.end_time_attack()) {
        current_page = &page_time_attack;
        entry_on = page_time_attack.last_entry;
        gamestate = GS_TIMEATTACK;
        S_SwitchMusic(1053, 1); // "opmenu"
        // Lands on a valid level of the new list.
        CVAR_Step(&cv_nextmap, 1);
        // StepNextMap stops at listed maps, so forward and back returns to the starting map if it
        // is on the list, and otherwise ends on the nearest listed map before it.
        CVAR_Step(&cv_nextmap, -1);
    }
}

// With ask_leave the current page can refuse and the menu stays open; without it the leave routine
// is not called. Saving the configuration is only queued here, as a console command.
void M_CloseMenus(bool ask_leave)
{
    if (!menu_open)
        return;
    if (ask_leave && current_page && current_page->leave && !current_page->leave())
        return;
    // The fixed text of the command takes 22 characters, so the 32 extra bytes hold it beside the
    // longest file name.
    char line[sizeof config_file_name + 32];
    // A name with a quote cannot be quoted safely; such a file is not rewritten.
    if (!std::strchr(config_file_name, '"')) {
        std::snprintf(line, sizeof line, "saveconfig \"%s\" -silent\n", config_file_name);
        CMD_QueueText(line);
    }
    menu_open = 0;
}

void M_StepCvarEntry(int direction)
{
    menuentry_t *entry = CurrentEntry();
    if (!entry || !entry->action.var)
        return;
    cvar_t *var = entry->action.var;
    // Zero steps down and anything else steps up, so a caller must pass 0 for left; -1 would count
    // as up.
    int step = direction ? 1 : -1;
    uint16_t display = entry->status & MS_CVARMASK;
    if (display == MS_SLIDER || display == MS_NUMBER) {
        CVAR_SetInt(var, var->value + step);
    } else if (var->flags & CVF_FLOAT) {
        char text[32];
        // The value is fixed point with 65536 for 1.0, and one step is a sixteenth: from 65536 a
        // step up writes "1.062500".
        std::snprintf(text, sizeof text, "%f", var->value / 65536.0 + step * 0.0625);
        CVAR_Set(var, text);
    } else {
        CVAR_Step(var, step);
    }
}

static void StepCvarRoutine(int direction)
{
    M_StepCvarEntry(direction);
}

void M_TickMenus()
{
    if (dedicated)
        return;
    // After the first countdown from 10 the counter runs 8 to 1 and starts over. The text cursor
    // shows while it is below 4, which is three ticks out of eight.
    if (--blink_counter < 1)
        blink_counter = 8;
    M_TickVideoModeTest();
}

// -- The responder ---------------------------------------------------------

// Turns a motion or axis event into an arrow key; 0 for none.
static int ArrowFromMotion(const event_t *ev)
{
    uint32_t now = Tics();
    if (ev->kind == EV_JOYSTICK && ev->data1 == 0) {
        if (now < joy_wait_tic)
            return 0;
        // The horizontal axis wins when both are pushed. It repeats after 2 tics and the vertical
        // one after 5, so values change faster than the cursor travels.
        if (ev->data2 != EV_AXIS_UNCHANGED && ev->data2 != 0) {
            joy_wait_tic = now + 2;
            return ev->data2 < 0 ? KEY_LEFTARROW : KEY_RIGHTARROW;
        }
        if (ev->data3 != EV_AXIS_UNCHANGED && ev->data3 != 0) {
            joy_wait_tic = now + 5;
            return ev->data3 < 0 ? KEY_UPARROW : KEY_DOWNARROW;
        }
        return 0;
    }
    if (ev->kind == EV_MOUSE) {
        // Motion during the wait is dropped before it reaches the accumulators, so it cannot set
        // off an arrow later.
        if (now < mouse_wait_tic)
            return 0;
        mouse_y += ev->data3;
        mouse_x += ev->data2;
        int key = 0;
        // An arrow needs more than 30 units of travel since the last one. From 0, a total of -35
        // gives a down arrow and is cut back to -30, so the next one needs less than -60.
        if (mouse_y < mouse_last_y - 30) {
            key = KEY_DOWNARROW;
            mouse_y = mouse_last_y - 30;
        } else if (mouse_y > mouse_last_y + 30) {
            key = KEY_UPARROW;
            mouse_y = mouse_last_y + 30;
        }
        // Tested after the vertical axis, so a sideways arrow replaces an up or down arrow found
        // in the same event.
        if (mouse_x < mouse_last_x - 30) {
            key = KEY_LEFTARROW;
            mouse_x = mouse_last_x - 30;
        } else if (mouse_x > mouse_last_x + 30) {
            key = KEY_RIGHTARROW;
            mouse_x = mouse_last_x + 30;
        }
        // Both reference positions move, which also discards the smaller drift on the other axis.
        if (key) {
            mouse_last_x = mouse_x;
            mouse_last_y = mouse_y;
            mouse_wait_tic = now + 5;
        }
        return key;
    }
    return 0;
}

static int RemapKey(int key)
{
    // Applied to each key press before anything else looks at it, so entry routines receive
    // KEY_ENTER for KEY_MOUSE1 and never see the button itself.
    switch (key) {
    case KEY_MOUSE1:
    case KEY_JOY1:
    case KEY_JOY3:
        return KEY_ENTER;
    case KEY_MOUSE2:
    case KEY_JOY2:
        return KEY_BACKSPACE;
    case KEY_JOY4:
        return 'n';
    case KEY_HATUP:
        return KEY_UPARROW;
    case KEY_HATDOWN:
        return KEY_DOWNARROW;
    case KEY_HATLEFT:
        return KEY_LEFTARROW;
    case KEY_HATRIGHT:
        return KEY_RIGHTARROW;
    default:
        return key;
    }
}

static int ShiftKey(int key)
{
    // The range check keeps the index inside the printable part of the table. A zero in the table
    // means no shifted form and leaves the key as it is; the cast keeps high characters from
    // turning negative.
    if (menu_shift_down && key >= 32 && key < 128)
        return static_cast<uint8_t>(key_shift_map[key]) ? static_cast<uint8_t>(key_shift_map[key])
                                                        : key;
    return key;
}

// The F-keys and ESCAPE while the menu is closed.
static bool ClosedMenuKey(int key)
{
    switch (key) {
    case KEY_F5:
        // The panel has to be opened first, since M_EnterPage changes the page but does not set
        // menu_open. The cases below follow the same order.
        M_OpenMainPanel();
        M_EnterPage(&page_video_mode);
        return true;
    case KEY_F7:
        M_OpenMainPanel();
        // Runs the routine of the fifth main page entry by its index, so reordering that page
        // changes what F7 does, and the entry there must have a routine.
        page_main.entries[4].action.routine(4);
        return true;
    case KEY_F4:
        M_OpenMainPanel();
        // M_EnterPage restores last_entry, so clearing it puts the cursor on the first entry.
        page_sound.last_entry = 0;
        M_EnterPage(&page_sound);
        return true;
    case KEY_F1:
        M_OpenMainPanel();
        page_help.last_entry = 0;
        M_EnterPage(&page_help);
        Sound(SFX_MENU_HELP);
        return true;
    case KEY_F8:
        if (cvar_t *v = CVAR_Lookup("showmessages"))
            CVAR_Step(v, 1);
        return true;
    case KEY_F11:
        if (cvar_t *v = CVAR_Lookup("gamma"))
            CVAR_Step(v, 1);
        return true;
    case KEY_F10:
        M_AskQuit();
        return true;
    case KEY_ESCAPE:
        // With the chat open, ESCAPE ends the chat and the menu stays closed.
        if (hu_chat_open)
            HU_FlushChat();
        else
            M_OpenMainPanel();
        return true;
    default:
        return false;
    }
}

static bool IsSpace(const menuentry_t &e)
{
    return (e.status & MS_ACTIONMASK) == MS_SPACE;
}

// Moves the cursor by delta entries (with wrap-around), repeating while it
// lands on a space entry; a page of space entries only keeps the cursor.
static void MoveCursor(int delta, bool grid)
{
    int count = current_page->count;
    if (count <= 0)
        return;
    int start = entry_on;
    int at = start;
    for (int tries = 0; tries < count; tries++) {
        // Up and down do the same here: below 6 the cursor goes a row down, otherwise a row up, so
        // 3 becomes 9 and 9 becomes 3 for either key.
        if (grid && (delta == 6 || delta == -6))
            at = at < 6 ? at + 6 : at - 6;
        else
            at = (at + delta + count) % count;
        // Folds a grid move back onto a short page: with 8 entries, 4 + 6 = 10 becomes 2.
        if (at < 0 || at >= count)
            at = (at % count + count) % count;
        if (!IsSpace(current_page->entries[at])) {
            entry_on = static_cast<int16_t>(at);
            break;
        }
    }
    Sound(SFX_MENU_MOVE);
}

static void GoBack(bool with_sound, bool time_attack_exit)
{
    current_page->last_entry = entry_on;
    if (with_sound)
        Sound(SFX_MENU_BACK);
    menupage_t *back = current_page->previous;
    // On a page with no previous one, ESCAPE (with_sound) closes the menu, while BACKSPACE does no
    // more than remember the cursor.
    if (!back) {
        if (with_sound)
            M_CloseMenus(true);
        return;
    }
    // ESCAPE on the time attack page leaves the menu altogether, without asking the page, and
    // hands over to the banner title if that hook is set.
    if (time_attack_exit && current_page == &page_time_attack) {
        M_CloseMenus(false);
        if (menu_hooks.open_banner_title)
            menu_hooks.open_banner_title();
        return;
    }
    current_page = back;
    entry_on = back->last_entry;
    // If the previous page has no entries this gives -1, which CurrentEntry reports as no entry.
    if (entry_on >= back->count)
        entry_on = back->count - 1;
}

// Returns true when the key belongs to the field, even if the text does not change. False lets
// ENTER, ESCAPE and the arrows go on to the ordinary menu handling.
static bool StringFieldKey(menuentry_t *entry, int key)
{
    cvar_t *var = entry->action.var;
    const char *text = var->text ? var->text : "";
    size_t len = std::strlen(text);
    char buffer[STRING_FIELD_MAX + 2];
    // Taken on an empty field too; otherwise deleting past the start would fall through to GoBack
    // and leave the page.
    if (key == KEY_BACKSPACE) {
        if (len) {
            std::snprintf(buffer, sizeof buffer, "%.*s", static_cast<int>(len - 1), text);
            CVAR_Set(var, buffer);
        }
        return true;
    }
    if (key >= 32 && key < 128) {
        // A full field swallows the key: at 30 characters one more fits, at 31 nothing is added.
        if (len < STRING_FIELD_MAX) {
            // A quote would end the value of the line the configuration
            // writes; it is typed as an apostrophe.
            char c = key == '"' ? '\'' : static_cast<char>(key);
            std::snprintf(buffer, sizeof buffer, "%s%c", text, c);
            CVAR_Set(var, buffer);
        }
        return true;
    }
    return false;
}

// Returns true when the menu has used the event. While the menu is open each key press is
// consumed, whether or not it does anything.
bool M_HandleMenuEvent(const event_t *ev)
{
    if (dedicated || gamestate == GS_INTRO || gamestate == GS_INTRO2 || gamestate == GS_CUTSCENE)
        return false;
    // Releasing SHIFT is noted even when the menu is closed, and passed on, so the flag cannot
    // stick after the menu goes away.
    if (ev->kind == EV_KEYUP && ev->data1 == KEY_SHIFT) {
        menu_shift_down = 0;
        return false;
    }
    int key = 0;
    if (ev->kind == EV_KEYDOWN) {
        key = RemapKey(ev->data1);
        if (key == KEY_SHIFT)
            menu_shift_down = 1;
    } else {
        if (!menu_open)
            return false;
        menuentry_t *entry = CurrentEntry();
        // Such a message takes the pointer and joystick events itself, so they produce no arrow
        // keys.
        if (entry && entry->status == MS_MESSAGE && entry->alpha_key == MB_EVENTS &&
            (ev->kind == EV_MOUSE || ev->kind == EV_JOYSTICK || ev->kind == EV_MOUSE2 ||
             ev->kind == EV_JOYSTICK2))
            return true;
        key = ArrowFromMotion(ev);
        if (!key)
            return false;
    }

    // Comes before the test of menu_open, so in verbose mode F1 takes a screenshot with the menu
    // open or closed and does not open the help page.
    if (verbose && key == KEY_F1) {
        CMD_QueueText("screenshot\n");
        return true;
    }
    if (!menu_open)
        return ClosedMenuKey(key);

    menuentry_t *entry = CurrentEntry();
    if (!entry)
        return true;
    uint16_t kind = entry->status & MS_ACTIONMASK;

    // The routine gets the key before any navigation, ESCAPE and the arrows included, so such an
    // entry has to provide its own way out.
    if (kind == MS_KEYS && entry->action.routine) {
        entry->action.routine(ShiftKey(key));
        return true;
    }
    if (entry->status == MS_MESSAGE)
        return M_HandleMessageKey(ev, key);
    void (*routine)(int) = nullptr;
    if (kind == MS_CVAR && entry->action.var) {
        // The field is offered the key first. What it declines is treated as for any other
        // variable entry.
        if ((entry->status & MS_CVARMASK) == MS_STRING && StringFieldKey(entry, ShiftKey(key)))
            return true;
        routine = StepCvarRoutine;
    } else if (kind == MS_CALL || kind == MS_ARROWS) {
        routine = entry->action.routine;
    }
    bool has_action = routine || (kind == MS_SUBPAGE && entry->action.page);

    // Here the arrows move over the grid and other keys are swallowed. ENTER alone leaves this
    // switch and is handled by the one below.
    if (character_pick_mode) {
        switch (key) {
        case KEY_UPARROW:
            MoveCursor(-6, true);
            return true;
        case KEY_DOWNARROW:
            MoveCursor(6, true);
            return true;
        case KEY_LEFTARROW:
            MoveCursor(-1, false);
            return true;
        case KEY_RIGHTARROW:
            MoveCursor(1, false);
            return true;
        case KEY_ESCAPE:
        case KEY_BACKSPACE: {
            current_page->last_entry = entry_on;
            Sound(SFX_MENU_BACK);
            menupage_t *back = character_pick_mode == 2 ? &page_extras : current_page->previous;
            character_pick_mode = 0;
            if (back) {
                current_page = back;
                entry_on = back->last_entry;
            } else {
                M_CloseMenus(true);
            }
            return true;
        }
        case KEY_ENTER:
            break;
        default:
            return true;
        }
    }

    switch (key) {
    case KEY_UPARROW:
        MoveCursor(-1, false);
        return true;
    case KEY_DOWNARROW:
        MoveCursor(1, false);
        return true;
    case KEY_LEFTARROW:
    case KEY_RIGHTARROW:
        if ((kind == MS_ARROWS || kind == MS_CVAR) && routine) {
            Sound(SFX_MENU_MOVE);
            // 1 is right and 0 is left, the convention M_StepCvarEntry expects.
            routine(key == KEY_RIGHTARROW ? 1 : 0);
        }
        return true;
    case KEY_ENTER:
        // Stored before the action runs, because the action may change the page; coming back then
        // finds the cursor on this entry.
        current_page->last_entry = entry_on;
        if (!has_action)
            return true;
        // The argument depends on the kind: a call entry gets its own index, an arrows or variable
        // entry gets 1 as if the right arrow had been pressed.
        if (kind == MS_CALL) {
            routine(entry_on);
        } else if (kind == MS_ARROWS || kind == MS_CVAR) {
            routine(1);
        } else if (kind == MS_SUBPAGE) {
            current_page->last_entry = entry_on;
            M_EnterPage(entry->action.page);
        } else {
            return true;
        }
        Sound(SFX_MENU_ENTER);
        return true;
    case KEY_ESCAPE:
        GoBack(true, true);
        return true;
    case KEY_BACKSPACE:
        // On a control row alpha_key is the control handed to the hook. Elsewhere the same field
        // is a message kind or, in M_DrawStandardPage, a vertical offset.
        if (entry->status == MS_CONTROLROW) {
            Sound(SFX_MENU_UNBIND);
            if (menu_hooks.unbind_control)
                menu_hooks.unbind_control(entry->alpha_key);
            return true;
        }
        GoBack(false, false);
        return true;
    default:
        return true;
    }
}

// -- Drawing ---------------------------------------------------------------

// A picture by name (a missing one is shown as BRDR_MM); null when the
// archives hold neither, as in a bare test archive.
static const patch_t *Picture(const char *name)
{
    if (W_FindLumpByName(name) < 0 && W_FindLumpByName("BRDR_MM") < 0)
        return nullptr;
    return static_cast<const patch_t *>(W_LoadPatchByName(name, ZT_CACHE));
}

static void DrawPicture(int x, int y, uint32_t flags, const char *name)
{
    if (const patch_t *p = Picture(name))
        V_DrawPatchWithFlags(x, y, flags, p);
}

void M_DrawActivePage()
{
    if (!menu_open)
        return;
    V_DarkenScreenMenu();
    // Darkens a second time over a running session, so the menu stands out from the moving
    // picture.
    if (menu_hooks.session_active && menu_hooks.session_active())
        V_DarkenScreenMenu();
    if (current_page && current_page->draw)
        current_page->draw();
}

void M_DrawPageTitle()
{
    if (!current_page->title_picture)
        return;
    const patch_t *p = Picture(current_page->title_picture);
    if (!p)
        return;
    int x = (320 - V_PatchWidth(p)) / 2;
    // Centres the title in the space above the entries. With the page at y 30 and a picture 40
    // high this is -5, which is drawn at 0.
    int y = (current_page->y - V_PatchHeight(p)) / 2;
    V_DrawPatchWithFlags(x < 0 ? 0 : x, y < 0 ? 0 : y, 0, p);
}

void M_DrawCentredText(int y, const char *text)
{
    V_DrawHudText((320 - V_HudTextWidth(text)) / 2, y, 0, text);
}

// The lowest and highest value of a range variable; false for another one.
static bool VariableRange(const cvar_t *var, int *low, int *high)
{
    if (!var->possible || !var->possible[0].name || std::strcmp(var->possible[0].name, "MIN"))
        return false;
    for (const cvchoice_t *c = var->possible + 1; c->name; c++) {
        if (!std::strcmp(c->name, "MAX")) {
            *low = var->possible[0].value;
            *high = c->value;
            // Equal bounds count as no range, because callers divide by high - low.
            return *high != *low;
        }
    }
    return false;
}

void M_DrawSlider(int x, int y, int percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    DrawPicture(x - 8, y, 0, "M_SLIDEL");
    for (int i = 0; i < 10; i++)
        DrawPicture(x + i * 8, y, 0, "M_SLIDEM");
    DrawPicture(x + 80, y, 0, "M_SLIDER");
    const patch_t *knob = Picture("M_SLIDEC");
    if (!knob)
        return;
    // The knob travels 72 of the bar's 80 pixels, so at 100 percent it sits on the last of the ten
    // 8-pixel pieces; 50 percent gives x + 36.
    int kx = x + percent * 72 / 100;
    if (text_remaps[1])
        V_DrawPatchThroughMap(kx, y, 0, knob, text_remaps[1]);
    else
        V_DrawPatchWithFlags(kx, y, 0, knob);
}

void M_DrawThermometer(int x, int y, const cvar_t *var)
{
    const patch_t *left = Picture("M_THERML");
    if (!left)
        return;
    V_DrawPatchWithFlags(x, y, 0, left);
    int first = x + V_PatchWidth(left) - V_PatchLeftOffset(left);
    for (int i = 0; i < 16; i++)
        DrawPicture(first + i * 8, y, VF_REPEATX, "M_THERMM");
    DrawPicture(first + 128, y, 0, "M_THERMR");
    int low = 0, high = 1;
    int value = 0;
    // Scales the value to 0..120 pixels: in a range of 0 to 31, 15 gives 58 and 31 gives 120.
    // Without a range the marker stays at the left end.
    if (VariableRange(var, &low, &high))
        value = (var->value - low) * 120 / (high - low);
    DrawPicture(x + value + 8, y, 0, "M_THERMO");
}

void M_DrawFramedBox(int x, int y, int width, int lines)
{
    // width and lines count 8-pixel cells inside the border, which adds 8 pixels on each side. A
    // box of 32 by 1 has its right edge at x + 264 and its bottom edge at y + 16.
    int right = x + 8 + 8 * width;
    int bottom = y + 8 + 8 * lines;
    DrawPicture(x, y, 0, "brdr_tl");
    DrawPicture(x, bottom, 0, "brdr_bl");
    DrawPicture(right, y, 0, "brdr_tr");
    DrawPicture(right, bottom, 0, "brdr_br");
    for (int i = 0; i < lines; i++) {
        DrawPicture(x, y + 8 + 8 * i, VF_REPEATY, "brdr_l");
        DrawPicture(right, y + 8 + 8 * i, VF_REPEATY, "brdr_r");
    }
    for (int i = 0; i < width; i++) {
        DrawPicture(x + 8 + 8 * i, y, VF_REPEATX, "brdr_t");
        DrawPicture(x + 8 + 8 * i, bottom, VF_REPEATX, "brdr_b");
    }
    // Falls back to a plain fill when the archives lack the flat, so text in the box still has a
    // background.
    int flat = W_FindLumpByName("FLOOR0_3");
    if (flat >= 0)
        V_TileFlat(x + 8, y + 8, width * 8, lines * 8, flat);
    else
        V_FillBox(x + 8, y + 8, width * 8, lines * 8, 31);
}

static void DrawCvarValue(const menuentry_t &e, int x, int y)
{
    const cvar_t *var = e.action.var;
    if (!var)
        return;
    const char *text = var->text ? var->text : "";
    switch (e.status & MS_CVARMASK) {
    case MS_STRING:
        M_DrawFramedBox(x, y + 4, 32, 1);
        V_DrawHudText(x + 8, y + 12, 0, text);
        // The selected entry is recognised by its address, so e must refer to the element in the
        // page's array and not to a copy.
        if (&e == &current_page->entries[entry_on] && blink_counter < 4)
            V_DrawHudChar(x + 8 + V_HudTextWidth(text), y + 12, TEXT_CURSOR);
        break;
    case MS_SLIDER: {
        int low = 0, high = 1;
        int percent = VariableRange(var, &low, &high) ? (var->value - low) * 100 / (high - low) : 0;
        // The page's x serves as the right margin as well: with x = 30 the bar starts at 204 and
        // its end piece is drawn at 284.
        M_DrawSlider(234 - x, y, percent);
        break;
    }
    case MS_NOVALUE:
        break;
    default:
        // Right-aligned to the same margin: with x = 30 a text 40 wide starts at 250 and ends at
        // 290.
        V_DrawHudText(320 - x - V_HudTextWidth(text), y, VF_REMAP, text);
        break;
    }
}

void M_DrawStandardPage()
{
    M_DrawPageTitle();
    int x = current_page->x;
    int y = current_page->y;
    int cursor_y = y;
    for (int i = 0; i < current_page->count; i++) {
        const menuentry_t &e = current_page->entries[i];
        int at = y;
        switch (e.status & MS_DISPLAYMASK) {
        case MS_NOTHING:
            y += 16;
            break;
        case MS_PICTURE:
            if (e.picture && e.picture[0]) {
                const patch_t *p = Picture(e.picture);
                if (!p)
                    break;
                int px = e.status & MS_CENTRED ? (320 - V_PatchWidth(p)) / 2 : x;
                V_DrawPatchWithFlags(px, y, 0, p);
            }
            y += 16;
            break;
        case MS_TEXT:
        case MS_HIGHLIGHT:
            // A nonzero alpha_key places the entry relative to the top of the page, and later
            // entries flow on from there: page y 40 and key 50 give 90, and the next entry falls
            // at 100.
            if (e.alpha_key)
                y = current_page->y + e.alpha_key;
            at = y;
            if (e.text) {
                uint32_t flags = (e.status & MS_DISPLAYMASK) == MS_HIGHLIGHT ? VF_REMAP : 0u;
                V_DrawHudText(x, y, flags, e.text);
            }
            if ((e.status & MS_ACTIONMASK) == MS_CVAR) {
                DrawCvarValue(e, x, y);
                // The framed box of a string field needs more room, so the entry takes 26 pixels
                // instead of 10.
                if ((e.status & MS_CVARMASK) == MS_STRING)
                    y += 16;
            }
            y += 10;
            break;
        case MS_BLANK16:
            y += 16;
            break;
        case MS_BLANK8:
            y += 8;
            break;
        case MS_LINE8:
            if (e.text)
                V_DrawHudText(x, y, 0, e.text);
            y += 8;
            break;
        case MS_GREYPIC:
            if (e.picture && e.picture[0] && text_remaps[5] && Picture(e.picture))
                V_DrawPatchThroughMap(x, y, 0, Picture(e.picture), text_remaps[5]);
            y += 16;
            break;
        case MS_THERMO:
            if ((e.status & MS_ACTIONMASK) == MS_CVAR && e.action.var)
                M_DrawThermometer(x, y, e.action.var);
            y += 16;
            break;
        default:
            break;
        }
        // Read after the switch, because a text entry with its own offset has changed its position
        // by then.
        if (i == entry_on)
            cursor_y = at;
    }
    const menuentry_t *cur = CurrentEntry();
    if (!cur)
        return;
    uint16_t display = cur->status & MS_DISPLAYMASK;
    if (display == MS_NOTHING || display == MS_PICTURE) {
        DrawPicture(x - 32, cursor_y - 5, 0, "M_CURSOR");
    } else {
        DrawPicture(x - 24, cursor_y, 0, "M_CURSOR");
        // Draws the selected text again over the plain one, this time remapped, as its highlight.
        if (cur->text)
            V_DrawHudText(x, cursor_y, VF_REMAP, cur->text);
    }
}

// -- The list steppers ---------------------------------------------------

// The TYPEOFLEVEL bit of a menu game type.
static int GametypeLevelBit(int gametype)
{
    switch (gametype) {
    case 0:
        return 0x1; // single play and cooperation
    case 1:
    case 42:
        return TOL_MATCH;
    case 2:
    case 43:
        return TOL_RACE;
    case 3:
        return TOL_TAG;
    case 4:
        return TOL_CTF;
    default:
        // No level matches a zero bit, so StepNextMap finds nothing by game type and falls back to
        // its second lap.
        return 0;
    }
}

// The nextmap table has one slot per map number (index = number - 1); the
// menus leave the slots of maps not on the list without a name.
static void StepNextMap(cvar_t *var, int32_t amount)
{
    int dir = amount > 0 ? 1 : -1;
    // A value outside the table starts from map 1. The direction above uses only the sign of
    // amount, and zero steps down.
    int start = var->value >= 1 && var->value <= NUMMAPS ? var->value : 1;
    int bit = GametypeLevelBit(cv_newgametype.value);
    bool circled = false;
    int map = start;
    // Two laps at most. The first takes maps that fit the game type; once it is back at the start,
    // circled lets the second take any named map. The other two purposes ignore circled, so with
    // no fitting map the variable keeps its value.
    for (int steps = 0; steps < 2 * NUMMAPS; steps++) {
        map += dir;
        if (map > NUMMAPS)
            map = 1;
        if (map < 1)
            map = NUMMAPS;
        const cvchoice_t *entry = &var->possible[map - 1];
        const levelheader_t &h = level_headers[map - 1];
        bool ok = false;
        if (entry->name) {
            if (levellist_purpose == 1)
                ok = h.levelselect != 0;
            else if (levellist_purpose == 2)
                ok = h.timeattack != 0 && map_visited[map - 1];
            else
                ok = circled || (h.typeoflevel & bit);
        }
        if (ok) {
            CVAR_TakeEntry(var, entry);
            return;
        }
        if (map == start)
            circled = true;
    }
}

// The chooseskin table has 32 slots, one per skin; unused ones have no name.
static void StepChooseSkin(cvar_t *var, int32_t amount)
{
    constexpr int SLOTS = 32;
    int dir = amount > 0 ? 1 : -1;
    int at = 0;
    // A value that matches no named slot leaves the search at slot 0.
    for (int i = 0; i < SLOTS; i++)
        if (var->possible[i].name && var->possible[i].value == var->value)
            at = i;
    for (int steps = 0; steps < SLOTS; steps++) {
        // Adding SLOTS keeps the remainder from going negative: from slot 0 a step down gives 31.
        // The last of the 32 steps is back at the starting slot, so a lone skin is simply taken
        // again.
        at = (at + dir + SLOTS) % SLOTS;
        if (var->possible[at].name) {
            CVAR_TakeEntry(var, &var->possible[at]);
            return;
        }
    }
}

// M_Init installs this as cvar_list_step. Variables are recognised by name, so the strings must
// match cv_nextmap and cv_chooseskin. True means the variable belongs here, even if no entry could
// be taken.
bool M_StepListVariable(cvar_t *var, int32_t amount)
{
    if (!std::strcmp(var->name, "nextmap")) {
        StepNextMap(var, amount);
        return true;
    }
    if (!std::strcmp(var->name, "chooseskin")) {
        StepChooseSkin(var, amount);
        return true;
    }
    return false;
}
