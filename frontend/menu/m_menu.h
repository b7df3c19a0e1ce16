// The menus: pages and entries as data, the responder that sees every event
// first, the page drawer, message boxes and the quit question.
#pragma once

#include <cstddef>
#include <cstdint>

#include "play/p_game.h" // menu_open

struct cvar_t;
struct event_t;
struct menupage_t;

// Status bits of an entry.
enum : uint16_t {
    MS_ACTIONMASK = 0x000E,
    MS_CALL = 0x0,    // ENTER calls the routine with the entry's index
    MS_ARROWS = 0x2,  // LEFT/RIGHT call it with 0/1, ENTER with 1
    MS_KEYS = 0x4,    // the routine receives every key while current
    MS_SUBPAGE = 0x6, // ENTER enters the page
    MS_CVAR = 0x8,    // LEFT/RIGHT/ENTER step the variable; strings are typed into
    MS_SPACE = 0xA,   // skipped by the cursor
    MS_MESSAGE = 0xC, // the message box entry

    MS_DISPLAYMASK = 0x00F0,
    MS_NOTHING = 0x00,   // 16 pixels down
    MS_PICTURE = 0x10,   // 16 pixels
    MS_TEXT = 0x20,      // 10 pixels
    MS_HIGHLIGHT = 0x30, // highlighted text
    MS_BLANK16 = 0x40,
    MS_BLANK8 = 0x50,
    MS_LINE8 = 0x60,   // text line of 8 pixels (control rows)
    MS_GREYPIC = 0x70, // picture through the grey remap
    MS_THERMO = 0x80,  // thermometer

    MS_CVARMASK = 0x0700,
    MS_VALUE = 0x000,   // value text right-aligned
    MS_SLIDER = 0x100,  // slider
    MS_STRING = 0x200,  // string field of at most 31 characters
    MS_NOVALUE = 0x300, // no value drawn
    MS_NUMBER = 0x400,  // value right-aligned, stepped by one like a slider

    MS_CENTRED = 0x800, // a picture entry is centred across the screen

    MS_DISABLED = 0x7A, // space action, grey picture display: skipped and invisible
    MS_CONTROLROW = 0x60,
};

// One selectable or decorative line of a page.
struct menuentry_t {
    uint16_t status;
    const char *picture; // lump name (picture displays)
    const char *text;    // label; the message text for the message box
    // By action kind: a routine, a page or a console variable.
    union {
        void (*routine)(int);
        menupage_t *page;
        cvar_t *var;
    } action;
    // Text entries: y offset below the page's y (0 flows on); control rows:
    // the control number; the message box: the message kind.
    uint8_t alpha_key;
    // Console-variable entries of other modules: the variable's name,
    // resolved into action.var by M_Init.
    const char *var_name;
};

struct menupage_t {
    const char *title_picture; // lump name, or null
    const char *title;         // the page's name, not drawn by the standard drawer
    int16_t count;             // entries
    menupage_t *previous;      // where ESCAPE and BACKSPACE go; null closes the menu
    menuentry_t *entries;
    void (*draw)();
    int16_t x, y;
    // The entry current when the page was left, restored on entering it; the
    // message page keeps its box size here (lines x 256 + longest line).
    int16_t last_entry;
    bool (*leave)(); // asked before the page is left; false keeps the page
};

// Calls up into the game flow, installed at start-up by D_InstallHooks; a
// null hook does nothing (and a null query answers false or 0).
struct menuhooks_t {
    uint32_t (*game_tic)();              // the tic counter of the game
    bool (*session_active)();            // a running server or a connected client
    void (*request_exit_game)();         // leave the game at the next frame
    void (*unbind_control)(int control); // clears both keys of a control
    void (*open_banner_title)();         // the title screen, after Time Attack
    void (*open_menu_title)();           // the title screen with the menu art
    void (*open_options_title)();        // the title screen with the options art
    // Finishes a time-attack run or replay in progress; true when there was one.
    bool (*end_time_attack)();
    // Starts a new game of the single-player flow (skill, map lump, skin,
    // split screen, started from level select).
    void (*new_game)(int skill, const char *mapname, int skin, int splitscreen, int levelselect);
    void (*queue_load_game)(int slot);
    void (*queue_racer)(int skin);        // one computer racer for the new game
    int (*skin_number)(const char *name); // -1 when no skin has the name
    int (*skin_count)();                  // skins loaded
    const char *(*skin_name)(int n);      // null outside the loaded skins
    // The picture lump of a frame of the skin's sprite, seen from the front,
    // or -1; *remap := the skin's row for the colour (null for colour 0).
    int (*skin_frame)(int skin, int frame, int colour, const uint8_t **remap);
    // The skin's vantor type and ability numbers; false outside the loaded skins.
    bool (*skin_traits)(int skin, int *vantor, int *ability);
    void (*open_demo)(const char *path);    // plays a replay back
    void (*prepare_demo)(const char *name); // records the next run, header written
    int (*(*control_table)(int second))[2]; // the first or second player's controls
    void (*enforce_one_key)(int key);       // drops the key from other controls
    void (*store_mode_variables)();         // the current mode becomes the default
    // The map change of a net or split-screen game.
    void (*ask_map_change)(int map, int gametype, int skill);
    void (*reset_single_player)();
    void (*refresh_server_list)(int internet);
    void (*shut_connection)();
    void (*set_time_attack)(bool on); // a time-attack run or replay begins
    bool (*april)();                  // the program runs in April mode
};
extern menuhooks_t menu_hooks;

// Engine state, main thread only; reset only where noted.
extern menupage_t *current_page; // page shown and receiving keys; the main page at start
extern int16_t entry_on;         // index of the current entry
extern int menu_shift_down;      // SHIFT is held: typed characters are shifted
extern int16_t blink_counter;    // text cursor blink, 8 down to 1
// 0 normal; 1 a new game from "Start Game"; 2 a bonus level from the extras
// page. While not 0 the cursor moves on a grid of rows of six.
extern int character_pick_mode;

// The menu's own console variables, registered by M_Init (kept out of the list).
extern cvar_t cv_skill, cv_nextmap, cv_newgametype, cv_chooseskin, cv_serversearch;
// Their value lists: one entry per map number (index = number - 1), unnamed
// when not on the current level list; one per skin slot (32, then the end).
struct cvchoice_t;
extern cvchoice_t nextmap_choices[];
extern cvchoice_t chooseskin_choices[33];

// What the level list being built is for: 0 multiplayer, 1 level select, 2 time
// attack.
extern int levellist_purpose;

// The menu's responder, first to see every event; true when it used it.
bool M_HandleMenuEvent(const event_t *event);
// Registers the menu console variables and resolves the pages' variables.
void M_Init();
// Draws the open menu page, if any.
void M_DrawActivePage();
// Per-tic update: the cursor blink.
void M_TickMenus();
// Opens the menu on the main page (nothing when it is open already).
void M_OpenMainPanel();
// Closes the menu and writes the configuration; with ask_leave the current
// page's leave routine may refuse.
void M_CloseMenus(bool ask_leave);
// Makes a page current (unless the current page's leave routine refuses).
void M_EnterPage(menupage_t *page);
// Steps the current entry's variable; direction 0 down, 1 up.
void M_StepCvarEntry(int direction);

// Drawing used by the page drawers.
void M_DrawStandardPage();
void M_DrawPageTitle();
void M_DrawCentredText(int y, const char *text);
void M_DrawSlider(int x, int y, int percent);
void M_DrawThermometer(int x, int y, const cvar_t *var);
void M_DrawFramedBox(int x, int y, int width, int lines);

// Message boxes. Kinds: 0 notice, 1 question (the routine gets the closing
// key), 2 the event routine gets every key-down and leaves by entering a page.
enum { MB_NOTICE = 0, MB_QUESTION = 1, MB_EVENTS = 2 };
// Bytes of a message the box keeps, the terminator included.
constexpr int MB_TEXTSIZE = 1024;
void M_ShowMessageBox(const char *text, void (*routine)(int key), int kind);
// A kind-2 box: the routine receives every key-down event.
void M_ShowEventBox(const char *text, void (*routine)(const event_t *event));
void M_DrawMessageMenu();
void M_ReturnFromMessage();
// The quit question; its answer routine (the event pump calls it with 'y'
// when the window is closed).
void M_AskQuit(int entry = 0);
void M_QuitNow(int key);
void M_AskEndGame(int entry = 0);
void M_EndGameResponse(int key);
void M_EndCurrentGameResponse(int key);
// The fifteen quit texts, chosen by the game tic.
extern const char *const quit_texts[15];

// The menus' list stepper of cvar_list_step: `nextmap` through the level
// list of levellist_purpose, `chooseskin` through the skins' slots.
bool M_StepListVariable(cvar_t *var, int32_t amount);

// The single-player flow's set-up, kept between the pages: skill 1..5 (0
// until the difficulty page sets it), the start map, split screen, and whether
// the game started from level select.
extern int menu_skill, menu_start_map, menu_two_player, menu_level_select;
// The best times and the April eggs found are the game data's map_best_times
// and bonus_found (play/p_game.h).
// The sum of the best times of the time-attack levels; true when every one
// of them has a best time (the statistics page shows the sum only then).
bool M_TimeAttackTotal(uint64_t *sum);
// The eggs found, 0..12.
int M_EggsFound();

// Names the maps of the level list for the purpose (0 multiplayer, 1 level
// select, 2 time attack) on `nextmap`; true when any qualified.
bool M_BuildLevelList(int purpose);
struct levelheader_t;
// The text a level list shows for a level.
void M_LevelListName(const levelheader_t &h, char *out, size_t size);
// The first of the seven computer racers for a random value, -1 for none.
int M_FirstRacer(int r);
int M_EmblemsCollected(int player);
bool M_BestTimesWithin(int seconds);
// The replay file of the chosen level and skin (ext appended); false when the
// path does not fit the buffer.
bool M_ReplayPath(char *out, size_t size, const char *ext);
// Statistics times: minutes, seconds and tics, two digits each.
void M_FormatStatTime(uint32_t tics, char *out, size_t size);

// A new key for a control of a table (two keys per control): a bound button
// pressed again becomes its double-click; otherwise the key fills an empty
// slot or replaces the first.
void M_ApplyRebind(int (*controls)[2], int control, int key);
// The six fog-colour digits after a key (digit or BACKSPACE).
void M_EditFogColour(char digits[7], int key);
void M_EnterSelectJoystick(int entry);
void M_DrawSlotFrame(int x, int y);
// The mode test of the video-mode page is counting down.
bool M_VideoModeTestRunning();

// The servers found by the last search, filled by the net game.
constexpr int MENU_MAXSERVERS = 32;
struct menuserver_t {
    char name[32];
    int ping, players, max_players, gametype, node;
    bool reported; // its unknown game type was reported
};
extern menuserver_t menu_servers[MENU_MAXSERVERS];
extern int menu_server_count;
// The console line of "Change Level" for a map and game-type name.
void M_ChangeLevelLine(int map, const char *gametype, char *out, size_t size);
const char *M_TypedAddress();
// "SETUP PLAYER 2" follows the split screen switch.
void M_SyncSecondPlayerEntry();
