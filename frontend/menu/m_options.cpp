// The options pages' routines: control rebinding, joystick choice, the
// video-mode page with its test, the OpenGL pages with the fog colour editor
// and the sound toggles.
#include <cstdio>
#include <cstring>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/menu/m_menu.h"
#include "frontend/menu/m_pages.h"
#include "platform/i_joystick.h"
#include "platform/i_video.h"
#include "render/v_text.h"
#include "render/v_video.h"
#include "sound/i_music.h"
#include "sound/i_sound.h"
#include "sound/s_sound.h"

// Runs the options pages that need more than the standard menu handling. Rebinding goes from
// EnterControls, which picks a player's key table, through M_RebindControlKey and its event box to
// M_ApplyRebind, which writes the table. The video page rebuilds its list at each drawing; a mode
// change is left as a request in pending_video_mode, and a tic countdown asks for the old mode
// when a test ends. The fog handler edits a copy of the variable's text. The controls and joystick
// pages share second_player, so it is set before either is entered.
static void Sound(int id)
{
    S_PlaySfx(nullptr, id);
}

// The control being rebound, the table it is in and whose it is.
static int rebind_control;
// Two key codes per control, 0 for a free slot. The table belongs to whoever installed the hook;
// null means that no table was given, and then no key is drawn or bound.
static int (*edited_controls)[2];
static int second_player;

static int (*ControlTable(int second))[2]
{
    return menu_hooks.control_table ? menu_hooks.control_table(second) : nullptr;
}

// The cursor line is recorded while current_page is still the page being left. The table has to be
// chosen before the controls page opens, as both its drawing and the rebinding read
// edited_controls.
static void EnterControls(int second)
{
    current_page->last_entry = entry_on;
    second_player = second;
    edited_controls = ControlTable(second);
    M_EnterPage(&page_controls_1);
}

void M_SetupPlayer1Controls(int)
{
    EnterControls(0);
}

void M_SetupPlayer2Controls(int)
{
    EnterControls(1);
}

void M_NextControlsPage(int)
{
    M_EnterPage(&page_controls_2);
}

// Mouse and joystick buttons of both players: a second press of the bound
// button becomes its double-click code.
static bool IsButton(int key)
{
    // The ranges are half open, each ending where the next kind of code begins. Hats are left out
    // for both players, so pressing a bound hat again changes nothing.
    return (key >= KEY_MOUSE1 && key < KEY_JOY1) || (key >= KEY_JOY1 && key < KEY_HAT1) ||
           (key >= KEY_SEC_MOUSE && key < KEY_SEC_JOY) || (key >= KEY_SEC_JOY && key < KEY_SEC_HAT);
}

// The distance from a button to its double-click code.
constexpr int DOUBLE_CLICK_OFFSET = KEY_DBLMOUSE1 - KEY_MOUSE1;

// Puts a key into one of the control's two slots. If the hook leaves the pair alone, key 97 turns
// {0, 0} into {97, 0}, then 98 gives {97, 98}, and 99 replaces the first to give {99, 98}.
void M_ApplyRebind(int (*controls)[2], int control, int key)
{
    int *slot = controls[control];
    if (slot[0] == key || slot[1] == key) {
        // One offset serves all four button ranges, so the key codes must keep the same distance
        // in each. Any other key pressed again leaves the pair as it is and does not reach the
        // one-key hook.
        if (IsButton(key))
            slot[slot[0] == key ? 0 : 1] = key + DOUBLE_CLICK_OFFSET;
        return;
    }
    if (menu_hooks.enforce_one_key)
        menu_hooks.enforce_one_key(key);
    int empty = (slot[0] == 0) + (slot[1] == 0);
    if (empty == 2) {
        slot[0] = key;
        slot[1] = 0;
    } else if (empty == 1) {
        slot[1] = key;
    } else {
        slot[0] = key;
    }
}

// The pause key's code, which a rebinding leaves alone like ESCAPE.
constexpr int PAUSE_KEY = 255;

// Answers the event box. Events other than a key press leave the box open. A key press closes it,
// and ESCAPE, the pause key or a missing table do so without binding anything.
static void RebindResponse(const event_t *ev)
{
    if (ev->kind != EV_KEYDOWN)
        return;
    int key = ev->data1;
    if (key != KEY_ESCAPE && key != PAUSE_KEY && edited_controls) {
        Sound(21);
        M_ApplyRebind(edited_controls, rebind_control, key);
    }
    M_ReturnFromMessage();
}

void M_RebindControlKey(int entry)
{
    const menuentry_t &e = current_page->entries[entry];
    rebind_control = e.alpha_key;
    // The fixed words take 35 characters and the terminator one, which leaves 20 for the label.
    // The longest in the tables, "Ring Toss Normal", has 16; one over 20 would cut into the ESC
    // hint.
    char text[56];
    std::snprintf(text, sizeof text, "Hit the new key for\n%s\nESC for Cancel",
                  e.text ? e.text : "");
    M_ShowEventBox(text, RebindResponse);
}

static const char *KeyName(int key)
{
    return con_key_name ? con_key_name(key) : "?";
}

void M_DrawControlsPage()
{
    bool skip = second_player && current_page == &page_controls_2;
    // The second player has no talk, scores or console keys of their own.
    if (skip && entry_on < 3)
        entry_on = 3;
    int16_t y = current_page->y;
    // The page's y is moved for the one draw call and put back at once. Left changed, it would
    // grow by 23 at each drawing.
    if (skip)
        current_page->y = static_cast<int16_t>(y + 23);
    M_DrawStandardPage();
    current_page->y = y;
    V_DrawHudTextCentred(160, page_controls_1.y - 12, 0,
                         second_player ? "SET CONTROLS FOR SECONDARY PLAYER"
                                       : "PRESS ENTER TO CHANGE, BACKSPACE TO CLEAR");
    if (!edited_controls)
        return;
    for (int i = skip ? 3 : 0; i < current_page->count; i++) {
        const menuentry_t &e = current_page->entries[i];
        // The "next" rows keep a line offset, 144 or 140, in alpha_key, which must not be used as
        // an index into the key table.
        if (e.status != MS_CONTROLROW)
            continue;
        const int *k = edited_controls[e.alpha_key];
        char text[80];
        if (!k[0] && !k[1])
            std::snprintf(text, sizeof text, "---");
        else if (k[0] && k[1])
            std::snprintf(text, sizeof text, "%s or %s", KeyName(k[0]), KeyName(k[1]));
        else
            std::snprintf(text, sizeof text, "%s", KeyName(k[0] ? k[0] : k[1]));
        // For the second player's first row, i = 3, this gives 40 + 24 - 1 = 63, the same line as
        // the shifted page top, 40 + 23.
        V_DrawHudTextRight(320 - 24, 40 + 8 * i + (skip ? 23 - 24 : 0), 0x100000, text);
    }
}

static char joystick_names[7][25];

// Devices count from 1 and row 0 means none. The names are copied once on entry and the page draws
// the copies, so a change in the device list is not seen until the page is entered again.
void M_EnterSelectJoystick(int)
{
    std::snprintf(joystick_names[0], sizeof joystick_names[0], "None");
    for (int n = 1; n <= 6; n++) {
        const char *name = n <= I_JoystickDeviceCount() ? I_JoystickDeviceName(n) : nullptr;
        std::snprintf(joystick_names[n], sizeof joystick_names[n], "%s",
                      name ? name : "Unavailable");
    }
    M_EnterPage(&page_select_joystick);
}

void M_SelectJoystick1(int)
{
    second_player = 0;
    M_EnterSelectJoystick(0);
}

void M_SelectJoystick2(int)
{
    second_player = 1;
    M_EnterSelectJoystick(0);
}

// The row number itself is stored, 0 for none, so the page's entries must stay in device order.
void M_ChooseJoystick(int entry)
{
    CVAR_SetInt(second_player ? &cv_use_joystick2 : &cv_use_joystick, entry);
}

static void DrawNamedPicture(int x, int y, const char *name)
{
    if (W_FindLumpByName(name) >= 0)
        V_DrawPatchWithFlags(x, y, 0,
                             static_cast<const patch_t *>(W_LoadPatchByName(name, ZT_CACHE)));
}

void M_DrawSlotFrame(int x, int y)
{
    DrawNamedPicture(x - 8, y + 7, "M_LSLEFT");
    for (int i = 0; i < 24; i++)
        DrawNamedPicture(x + 8 * i, y + 7, "M_LSCNTR");
    DrawNamedPicture(x + 192, y + 7, "M_LSRGHT");
}

void M_DrawSelectJoystickPage()
{
    M_DrawStandardPage();
    int x = current_page->x, y = current_page->y;
    int chosen = (second_player ? cv_use_joystick2 : cv_use_joystick).value;
    for (int i = 0; i < 7; i++) {
        M_DrawSlotFrame(x, y + 16 * i);
        V_DrawHudText(x, y + 16 * i + 7, i == chosen ? 0x100000 : 0, joystick_names[i]);
    }
}

// The video-mode list, rebuilt at each drawing.
struct modeline_t {
    int mode;
    // Borrowed from I_VideoModeName and not copied, so it has to stay valid until the next
    // rebuild.
    const char *name;
    bool current;
};
static modeline_t mode_lines[30];
static int mode_line_count, mode_selected, mode_rows_per_column = 1;
// Tics left of the mode test (0 none) and the mode to return to after it.
static int mode_test_tics, mode_test_old;

// Stored plus one, so that a request for mode 0 differs from 0, which means that none is waiting.
static void RequestMode(int mode)
{
    pending_video_mode = mode + 1;
}

// The check for > 0 comes first, so an idle counter stays at 0 and the old mode is asked for once,
// on the step from 1 to 0.
void M_TickVideoModeTest()
{
    if (mode_test_tics > 0 && --mode_test_tics == 0)
        RequestMode(mode_test_old);
}

bool M_VideoModeTestRunning()
{
    return mode_test_tics > 0;
}

// Modes with the same name share one line. If modes 2 and 5 have one name, the line ends up with
// number 5 and is current if either is running; a line holding mode 0 keeps that number. Modes
// without a name are passed over.
void M_RebuildVideoModes()
{
    mode_line_count = 0;
    for (int m = 0; m < I_VideoModeCount() && mode_line_count < 30; m++) {
        const char *name = I_VideoModeName(m);
        if (!name)
            continue;
        int found = -1;
        for (int i = 0; i < mode_line_count; i++)
            if (!std::strcmp(mode_lines[i].name, name))
                found = i;
        if (found < 0) {
            mode_lines[mode_line_count++] = {m, name, m == vidstate.modenum};
        } else if (mode_lines[found].mode) {
            mode_lines[found].mode = m;
            if (m == vidstate.modenum)
                mode_lines[found].current = true;
        }
    }
    // Rounds up to fill three columns: 10 lines give 4 rows. An empty list gives 0, which is
    // raised to 1 because the drawing divides by it.
    mode_rows_per_column = (mode_line_count + 2) / 3;
    if (mode_rows_per_column < 1)
        mode_rows_per_column = 1;
}

void M_DrawVideoModePage()
{
    M_DrawPageTitle();
    M_RebuildVideoModes();
    int y = current_page->y;
    for (int i = 0; i < mode_line_count; i++) {
        int col = i / mode_rows_per_column, row = i % mode_rows_per_column;
        V_DrawHudText(41 + 91 * col, y + 8 * row, mode_lines[i].current ? 0x100000 : 0,
                      mode_lines[i].name);
    }
    char text[96];
    if (!mode_test_tics) {
        const char *cur = I_VideoModeName(vidstate.modenum);
        M_DrawCentredText(y + 84, "Press ENTER to set mode");
        M_DrawCentredText(y + 94, "T to test mode for 5 seconds");
        std::snprintf(text, sizeof text, "D to make %s the default", cur ? cur : "");
        M_DrawCentredText(y + 104, text);
        std::snprintf(text, sizeof text, "Current default is %dx%d (%d bits)",
                      CVAR_Lookup("scr_width") ? CVAR_Lookup("scr_width")->value : 0,
                      CVAR_Lookup("scr_height") ? CVAR_Lookup("scr_height")->value : 0,
                      cv_scr_depth.value);
        M_DrawCentredText(y + 114, text);
        M_DrawCentredText(y + 124, "Press ESC to exit");
    } else if (mode_selected < mode_line_count) {
        std::snprintf(text, sizeof text, "TESTING MODE %s", mode_lines[mode_selected].name);
        M_DrawCentredText(y + 104, text);
        M_DrawCentredText(y + 114, "Please wait 5 seconds...");
    }
    if (blink_counter <= 3 && mode_line_count) {
        int col = mode_selected / mode_rows_per_column, row = mode_selected % mode_rows_per_column;
        V_DrawHudText(91 * col + 17, y + 8 * row, 0, "*");
    }
}

static void LeavePage()
{
    if (current_page->previous)
        M_EnterPage(current_page->previous);
    else
        M_CloseMenus(true);
}

// While a test runs, keys other than ESCAPE are dropped, so neither the selection nor the mode to
// return to can change under it.
void M_HandleVideoModeKeys(int key)
{
    if (mode_test_tics) {
        if (key == KEY_ESCAPE) {
            Sound(21);
            RequestMode(mode_test_old);
            mode_test_tics = 0;
        }
        return;
    }
    int rows = mode_line_count > 0 ? mode_line_count : 1;
    int per = mode_rows_per_column;
    switch (key) {
    case KEY_UPARROW:
        Sound(1);
        mode_selected = (mode_selected - 1 + rows) % rows;
        break;
    case KEY_DOWNARROW:
        Sound(1);
        mode_selected = (mode_selected + 1) % rows;
        break;
    case KEY_LEFTARROW:
        Sound(1);
        mode_selected -= per;
        if (mode_selected < 0)
            mode_selected += 3 * per;
        break;
    case KEY_RIGHTARROW:
        Sound(1);
        mode_selected += per;
        if (mode_selected >= 3 * per)
            mode_selected %= per;
        break;
    case KEY_ENTER:
        Sound(1740);
        if (!pending_video_mode && mode_selected < mode_line_count)
            RequestMode(mode_lines[mode_selected].mode);
        break;
    case 'T':
    case 't':
        if (!pending_video_mode && mode_selected < mode_line_count)
            RequestMode(mode_lines[mode_selected].mode);
        mode_test_tics = 175; // five seconds
        // The request above has only been noted, so modenum is still the running mode, the one to
        // go back to.
        mode_test_old = vidstate.modenum;
        break;
    case 'D':
    case 'd':
        if (menu_hooks.store_mode_variables)
            menu_hooks.store_mode_variables();
        break;
    case KEY_ESCAPE:
        Sound(21);
        LeavePage();
        break;
    default:
        break;
    }
    if (mode_selected >= mode_line_count)
        mode_selected = mode_line_count > 0 ? mode_line_count - 1 : 0;
}

void M_EnterGlOptions(int)
{
    if (render_system == RENDER_SOFTWARE) {
        M_ShowMessageBox("You are in software mode\nYou can't change the options\n", nullptr,
                         MB_NOTICE);
        return;
    }
    M_EnterPage(&page_gl_options);
}

// The line of the entry with this label on the current page.
static int EntryLine(const char *label)
{
    // Labels are compared exactly with the entry table. Renaming "Quality" or "Fog color" there
    // makes this return -1, and the value is then no longer drawn.
    int y = current_page->y;
    for (int i = 0; i < current_page->count; i++) {
        const menuentry_t &e = current_page->entries[i];
        if (e.text && !std::strcmp(e.text, label))
            return y + e.alpha_key;
    }
    return -1;
}

void M_DrawGlOptionsPage()
{
    M_DrawStandardPage();
    int y = EntryLine("Quality");
    if (y >= 0 && cv_scr_depth.text)
        V_DrawHudTextRight(320 - current_page->x, y, 0x100000, cv_scr_depth.text);
}

void M_DrawGammaPage()
{
    M_DrawStandardPage();
    int y = current_page->y + (current_page->count ? current_page->entries[0].alpha_key : 0);
    V_DrawHudText(current_page->x, y - 10, 0x100000, "Gamma correction");
}

static cvar_t *FogColour()
{
    return CVAR_Lookup("gr_fogcolor");
}

void M_DrawFogPage()
{
    M_DrawStandardPage();
    int y = EntryLine("Fog color");
    cvar_t *fog = FogColour();
    if (y < 0 || !fog || !fog->text)
        return;
    V_DrawHudTextRight(320 - current_page->x, y, 0x100000, fog->text);
    const menuentry_t &e = current_page->entries[entry_on];
    if (e.text && !std::strcmp(e.text, "Fog color") && blink_counter < 4)
        V_DrawHudText(320 - current_page->x, y, 0, "\xDF");
}

static bool IsHexDigit(int key)
{
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'f') || (key >= 'A' && key <= 'F');
}

// The six digits of a fog colour after a key: a digit enters at the end, a
// BACKSPACE drops the last and puts a '0' in front.
void M_EditFogColour(char digits[7], int key)
{
    if (IsHexDigit(key)) {
        // memmove is needed because the ranges overlap. From "12ab34", 'f' gives "2ab34f" and a
        // BACKSPACE gives "012ab3".
        std::memmove(digits, digits + 1, 5);
        digits[5] = static_cast<char>(key);
    } else if (key == KEY_BACKSPACE) {
        std::memmove(digits + 1, digits, 5);
        digits[0] = '0';
    }
    digits[6] = '\0';
}

void M_HandleFogColourKeys(int key)
{
    cvar_t *fog = FogColour();
    switch (key) {
    case KEY_UPARROW:
    case KEY_DOWNARROW: {
        Sound(1);
        int n = current_page->count;
        // Going n - 1 steps forward equals one step back without a negative remainder: with 3
        // entries, up from 0 gives 2.
        entry_on = static_cast<int16_t>((entry_on + (key == KEY_DOWNARROW ? 1 : n - 1)) % n);
        return;
    }
    case KEY_ESCAPE:
        Sound(21);
        LeavePage();
        return;
    default:
        break;
    }
    if (!fog || (!IsHexDigit(key) && key != KEY_BACKSPACE))
        return;
    Sound(1);
    // The variable's text is its own; the edit goes through a copy.
    char digits[7] = "000000";
    // The copy ends up with six digits: longer text keeps its last six, shorter text is filled in
    // front, so "ff" becomes "0000ff".
    size_t len = fog->text ? std::strlen(fog->text) : 0;
    if (len >= 6)
        std::memcpy(digits, fog->text + len - 6, 6);
    else if (len)
        std::memcpy(digits + 6 - len, fog->text, len);
    M_EditFogColour(digits, key);
    CVAR_Set(fog, digits);
}

static void ToggleNotice(const char *text)
{
    M_ShowMessageBox(text, nullptr, MB_NOTICE);
}

static void RestartSound()
{
    S_Init(cv_soundvolume.value, cv_digmusicvolume.value, cv_midimusicvolume.value);
}

// nosound is cleared before the start, which can set it again; the second test is how a failure is
// noticed. With sound already running, the routine only flips the mute.
void M_ToggleSoundEffects(int)
{
    if (nosound) {
        nosound = false;
        I_StartupSound();
        if (nosound) {
            ToggleNotice("The sound could not be started.");
            return;
        }
        RestartSound();
        ToggleNotice("SFX Enabled");
        return;
    }
    sfx_muted = !sfx_muted;
    if (sfx_muted)
        S_SilenceAll();
    ToggleNotice(sfx_muted ? "SFX Disabled" : "SFX Enabled");
}

// Music number of the song the music toggles start.
constexpr int MENU_TOGGLE_SONG = 1038;

// The first start clears the flag, sets the sound up again with the stored volumes and halts the
// music before the song begins. Later presses flip the mute; turning it off starts no song here.
void M_ToggleDigitalMusic(int)
{
    if (nodigimusic) {
        nodigimusic = false;
        I_InitMusicIfMidiOff();
        if (nodigimusic) {
            ToggleNotice("The music could not be started.");
            return;
        }
        RestartSound();
        S_HaltMusic();
        S_SwitchMusic(MENU_TOGGLE_SONG, 0);
        ToggleNotice("Digital Music Enabled");
        return;
    }
    digital_muted = !digital_muted;
    if (digital_muted)
        S_HaltMusic();
    ToggleNotice(digital_muted ? "Digital Music Disabled" : "Digital Music Enabled");
}

void M_ToggleMidiMusic(int)
{
    if (nomidimusic) {
        nomidimusic = false;
        I_InitMusicIfDigitalOff();
        if (nomidimusic) {
            ToggleNotice("The music could not be started.");
            return;
        }
        RestartSound();
        S_SwitchMusic(MENU_TOGGLE_SONG, 0);
        ToggleNotice("MIDI Music Enabled");
        return;
    }
    midi_muted = !midi_muted;
    ToggleNotice(midi_muted ? "MIDI Music Disabled" : "MIDI Music Enabled");
}
