// The multiplayer pages' routines: player setup, hosting and two-player
// starts, the level change of a running game, joining by address and the
// server list. The menu talks to the net game only through queued console
// lines and the menu hooks.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/menu/m_menu.h"
#include "frontend/menu/m_pages.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "render/v_text.h"
#include "render/v_video.h"
#include "sound/s_sound.h"

// Runs the multiplayer pages, from player setup through hosting and level changes to joining a
// server. Page routines edit menu variables or small static buffers, then hand the result on as a
// queued console line or through a hook. Hosting and two-player starts share one page, told apart
// by menu_two_player, and joining first passes RefuseJoin. The server list is filled elsewhere;
// its drawer also decides which rows can be selected, so drawing and key handling depend on each
// other through the entries' status.
menuserver_t menu_servers[MENU_MAXSERVERS];
int menu_server_count;

static void Sound(int id)
{
    S_PlaySfx(nullptr, id);
}

static bool SessionActive()
{
    // A missing hook counts as no session, so the callers carry on without a question.
    return menu_hooks.session_active && menu_hooks.session_active();
}

// A page without a previous one closes the menu; either way the page's leave routine may still
// refuse.
static void LeavePage()
{
    if (current_page->previous)
        M_EnterPage(current_page->previous);
    else
        M_CloseMenus(true);
}

// Index of the multiplayer page's "SETUP PLAYER 2" entry.
constexpr int MULTI_SETUP2 = 6;

void M_SyncSecondPlayerEntry()
{
    cvar_t *split = CVAR_Lookup("splitscreen");
    bool on = split && split->value;
    page_multiplayer.entries[MULTI_SETUP2].status = on ? MS_TEXT : MS_DISABLED;
    // A disabled entry must not become current, so a cursor remembered on entry 6 moves to entry
    // 5.
    if (!on && page_multiplayer.last_entry == MULTI_SETUP2)
        page_multiplayer.last_entry = MULTI_SETUP2 - 1;
}

// The player setup being edited.
constexpr int SETUP_NAME_MAX = 20;
// A working copy: typing changes only this buffer, and M_PlayerSetupLeave sends it to the
// variable. The skin differs, being queued as soon as it is changed.
static char setup_name[SETUP_NAME_MAX + 1];
static cvar_t *setup_name_var, *setup_skin_var;
static int setup_skin;
// The preview's animation: a state of the object state table and the tics
// left in it.
static int setup_state, setup_state_tics;

// A state's tics as the preview counts them: one that lasts forever shows for 15.
static int PreviewTics(int state)
{
    int tics = state_table[state].tics;
    return tics == -1 ? 15 : tics;
}

static int SkinCount()
{
    return menu_hooks.skin_count ? menu_hooks.skin_count() : 0;
}

// The skin number named by the variable; a missing variable, missing hook or unknown name gives
// skin 0, so the result is never negative.
static int SkinOfVariable()
{
    if (!setup_skin_var || !setup_skin_var->text || !menu_hooks.skin_number)
        return 0;
    int n = menu_hooks.skin_number(setup_skin_var->text);
    return n < 0 ? 0 : n;
}

// Fills the shared setup page for either player: the variables are looked up again on each entry,
// so the same key handler and drawer serve both. Everything is set before M_EnterPage makes the
// page current.
static void SetupPlayer(bool second)
{
    if (gamestate != GS_LEVEL && gamestate != GS_INTERMISSION) {
        M_ShowMessageBox("You have to be in a game\nto do this.\n\nPress a key\n", nullptr,
                         MB_NOTICE);
        return;
    }
    setup_name_var = CVAR_Lookup(second ? "name2" : "name");
    setup_skin_var = CVAR_Lookup(second ? "skin2" : "skin");
    std::snprintf(setup_name, sizeof setup_name, "%s",
                  setup_name_var && setup_name_var->text ? setup_name_var->text : "");
    setup_skin = SkinOfVariable();
    setup_state = mobjtype_table[MT_PLAYER].seestate;
    // The state indexes state_table in the next step, so a number outside the table falls back to
    // state 0.
    if (setup_state < 0 || setup_state >= NUMSTATES)
        setup_state = 0;
    setup_state_tics = PreviewTics(setup_state);
    // Both players use one entry array; the second player's page shows two more of its entries.
    page_player_setup.count = static_cast<int16_t>(second ? 5 : 3);
    page_player_setup.entries[1].var_name = second ? "color2" : "color";
    page_player_setup.entries[1].action.var = CVAR_Lookup(second ? "color2" : "color");
    M_EnterPage(&page_player_setup);
}

void M_SetupPlayer1(int)
{
    SetupPlayer(false);
}

void M_SetupPlayer2(int)
{
    SetupPlayer(true);
}

// A console line setting a variable to a text that stays one word.
static void QueueSetLine(const cvar_t *var, const char *text, char *line, size_t size)
{
    char word[80];
    CMD_QuoteWord(text, word, sizeof word);
    std::snprintf(line, size, "%s %s\n", var->name, word);
    CMD_QueueText(line);
}

// Handles every key of the setup page. The switch only edits local state; the code after it wraps
// the skin number and queues a changed skin, whichever key was pressed.
void M_HandlePlayerSetupKeys(int key)
{
    int n = page_player_setup.count;
    switch (key) {
    case KEY_UPARROW:
    case KEY_DOWNARROW:
        Sound(1);
        // Adding n - 1 moves up one without a negative remainder: with three entries, up from 0
        // gives (0 + 2) % 3 = 2.
        entry_on = static_cast<int16_t>((entry_on + (key == KEY_DOWNARROW ? 1 : n - 1)) % n);
        break;
    case KEY_LEFTARROW:
    case KEY_RIGHTARROW:
        if (entry_on == 2) {
            Sound(1);
            // May step to -1 or one past the last skin; the wrap after the switch brings it back
            // into range.
            setup_skin += key == KEY_RIGHTARROW ? 1 : -1;
        }
        break;
    case KEY_BACKSPACE:
        // The check for an empty name keeps the index below from running in front of the buffer.
        if (entry_on == 0 && setup_name[0]) {
            Sound(1);
            setup_name[std::strlen(setup_name) - 1] = '\0';
        }
        break;
    case KEY_ENTER:
    case KEY_ESCAPE:
        Sound(key == KEY_ENTER ? 1740 : 21);
        LeavePage();
        break;
    default:
        if (entry_on == 0 && key >= 32 && key <= 127 && std::strlen(setup_name) < SETUP_NAME_MAX) {
            Sound(1);
            size_t len = std::strlen(setup_name);
            // A quote would end the name's word in the console line.
            setup_name[len] = key == '"' ? '\'' : static_cast<char>(key);
            setup_name[len + 1] = '\0';
        }
        break;
    }
    int skins = SkinCount();
    // With no skins there is no range to wrap into, and the name lookup is skipped.
    if (skins <= 0)
        return;
    if (setup_skin < 0)
        setup_skin = skins - 1;
    if (setup_skin >= skins)
        setup_skin = 0;
    // Queues only when the choice differs from the variable. The variable keeps its old text until
    // the queued line runs, so another key before that may queue the same line again.
    if (setup_skin_var && setup_skin != SkinOfVariable() && menu_hooks.skin_name) {
        char line[128];
        QueueSetLine(setup_skin_var, menu_hooks.skin_name(setup_skin), line, sizeof line);
    }
}

// Sends an edited name on the way out. It returns true on both paths, so it never holds the page.
bool M_PlayerSetupLeave()
{
    if (!setup_name_var || !setup_name_var->text || !std::strcmp(setup_name, setup_name_var->text))
        return true;
    char name[SETUP_NAME_MAX + 1];
    std::snprintf(name, sizeof name, "%s", setup_name);
    // Trailing spaces are cut, so "Ann  " is sent as "Ann"; a name of spaces alone ends up empty.
    for (size_t len = std::strlen(name); len && name[len - 1] == ' ';)
        name[--len] = '\0';
    char line[128];
    QueueSetLine(setup_name_var, name, line, sizeof line);
    return true;
}

// The preview's current frame through the chosen colour, then one tic of its
// animation.
static void DrawPreviewFrame(int x, int y)
{
    const cvar_t *colour = page_player_setup.entries[1].action.var;
    const uint8_t *remap = nullptr;
    // The mask strips the flag bits that share the field with the frame number.
    int frame = state_table[setup_state].frame & FF_FRAMEMASK;
    int lump = menu_hooks.skin_frame
                   ? menu_hooks.skin_frame(setup_skin, frame, colour ? colour->value : 0, &remap)
                   : -1;
    // The lump is -1 without the hook or a matching frame; the animation below still advances.
    if (lump >= 0 && wad_load_picture) {
        auto picture = static_cast<const patch_t *>(wad_load_picture(lump, ZT_CACHE));
        if (remap)
            V_DrawPatchThroughMap(x, y, 0, picture, remap);
        else
            V_DrawPatchWithFlags(x, y, 0, picture);
    }
    // Counted once per call, so the preview's speed follows how often the page is drawn.
    if (--setup_state_tics > 0)
        return;
    int next = state_table[setup_state].nextstate;
    // State 0 or a number outside the table is not followed; the current state then repeats with
    // fresh tics.
    if (next > 0 && next < NUMSTATES)
        setup_state = next;
    setup_state_tics = PreviewTics(setup_state);
}

void M_DrawPlayerSetupPage()
{
    M_DrawStandardPage();
    int x = current_page->x, y = current_page->y;
    M_DrawFramedBox(x + 90, y - 8, 21, 1);
    V_DrawHudText(x + 98, y, 0, setup_name);
    // The cursor shows for three of the eight blink counts, and only while the name is the current
    // entry.
    if (entry_on == 0 && blink_counter <= 3)
        V_DrawHudText(x + 98 + V_HudTextWidth(setup_name), y, 0, "_");
    if (menu_hooks.skin_name && menu_hooks.skin_name(setup_skin))
        V_DrawHudText(x + 90, y + 96, 0, menu_hooks.skin_name(setup_skin));
    if (const cvar_t *colour = page_player_setup.entries[1].action.var)
        if (colour->text)
            V_DrawHudText(208, 72, 0, colour->text);
    V_DrawHudText(27, 104, 0, "Vantor Type");
    V_DrawHudText(27, 120, 0, "Your Ability");
    // Starting at -1 keeps both labels blank unless the hook fills them in; the range checks below
    // guard the tables.
    int vantor = -1, ability = -1;
    if (menu_hooks.skin_traits && menu_hooks.skin_traits(setup_skin, &vantor, &ability)) {
        static const char *const vantors[] = {"Speed", "Fly", "Power"};
        static const char *const abilities[] = {"Nothing",     "Flight", "Glide",
                                                "Double Jump", "Float",  "Slow descent",
                                                "Hover",       "Swim",   "Flight"};
        if (vantor >= 0 && vantor < 3)
            V_DrawHudText(208, 104, 0, vantors[vantor]);
        if (ability >= 0 && ability < 9)
            V_DrawHudText(208, 120, 0, abilities[ability]);
    }
    M_DrawFramedBox(x + 90, y + 8, 8, 9);
    DrawPreviewFrame(x + 130, y + 80);
}

// Returns true when a session is running and the question has been opened, so the caller must
// stop. The answer comes later through the box, and the refused action is not resumed: the player
// picks it again.
static bool AskEndGame()
{
    if (!SessionActive())
        return false;
    M_ShowMessageBox("You are already playing.\nDo you wish to end the\ncurrent game? (Y/N)\n",
                     M_EndCurrentGameResponse, MB_QUESTION);
    return true;
}

// Entries of the start-server page that only hosting shows.
constexpr int SERVER_ADVERTISE = 1, SERVER_NAME = 3;

static void EnterStartServer(bool two_player)
{
    if (AskEndGame())
        return;
    // Set before the list is built, as the list stepper walks the levels of this purpose.
    levellist_purpose = 0;
    M_BuildLevelList(0);
    menu_two_player = two_player;
    // 0x28 is MS_CVAR with MS_TEXT, and 0x228 below adds MS_STRING for the typed server name.
    // Two-player games hide both entries. They are written on every entry because the page is
    // shared.
    page_start_server.entries[SERVER_ADVERTISE].status = two_player ? MS_DISABLED : 0x28;
    page_start_server.entries[SERVER_NAME].status = two_player ? MS_DISABLED : 0x228;
    M_EnterPage(&page_start_server);
}

void M_HostGame(int)
{
    EnterStartServer(false);
}

void M_TwoPlayerGame(int)
{
    EnterStartServer(true);
}

// Maps a game type to the level flag it needs; 0 means no particular flag, and M_GameTypeChanged
// then leaves the map alone.
static int GametypeLevelBit(int gametype)
{
    switch (gametype) {
    case GT_TIMERACE:
        return TOL_RACE;
    case GT_MATCH:
    case 42: // a match with teams
        return TOL_MATCH;
    case GT_TAG:
        return TOL_TAG;
    case GT_CTF:
        return TOL_CTF;
    default:
        return 0;
    }
}

void M_GameTypeChanged()
{
    if (!menu_open)
        return;
    int bit = GametypeLevelBit(cv_newgametype.value);
    int map = cv_nextmap.value;
    // The range test comes before the array access, since headers are indexed by map number minus
    // one.
    if (!bit || (map >= 1 && map <= NUMMAPS && (level_headers[map - 1].typeoflevel & bit)))
        return;
    // Map 1 may itself lack the needed flag, so it is only a starting point: one step down and one
    // up go through the list stepper to settle on a listed level.
    CVAR_SetInt(&cv_nextmap, 1);
    CVAR_Step(&cv_nextmap, -1);
    CVAR_Step(&cv_nextmap, 1);
}

// Looks the lump up before loading it, so a missing picture gives null and the caller can skip it
// or choose another.
static const patch_t *Picture(const char *name)
{
    if (W_FindLumpByName(name) < 0)
        return nullptr;
    return static_cast<const patch_t *>(W_LoadPatchByName(name, ZT_CACHE));
}

void M_DrawServerPage()
{
    M_DrawStandardPage();
    static const char *const lines[] = {
        "No Clans, advertising websites, Chat,", "Hangout, Hacked, or Role Playing",
        "Servers Allowed. This could lead to", "you getting banned from the master", "server."};
    for (int i = 0; i < 5; i++)
        V_DrawHudTextCentred(160, 4 + 8 * i, 0, lines[i]);
    int map = cv_nextmap.value;
    if (map < 1 || map > NUMMAPS)
        return;
    uint16_t type = level_headers[map - 1].typeoflevel;
    // A level with several flags shows the first match: TOL_PLORNS wins over TOL_KART, and
    // anything else gets the default picture.
    const char *mode = (type & TOL_PLORNS) ? "RIDE" : (type & TOL_KART) ? "KART" : "ZYRR";
    if (const patch_t *p = Picture(mode))
        V_DrawPatchHalfSize(160, 130, 0, p);
    char lump[10];
    if (map < 100) {
        std::snprintf(lump, sizeof lump, "MAP%02dP", map);
    } else {
        static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // From map 100 on, a letter and a base-36 digit replace the two decimals: 100 gives
        // MAPA0P, 135 MAPAZP and 136 MAPB0P.
        std::snprintf(lump, sizeof lump, "MAP%c%cP", 'A' + (map - 100) / 36,
                      digits[(map - 100) % 36]);
    }
    const patch_t *level = Picture(lump);
    if (!level)
        level = Picture("BLANKLVL");
    // Centres the halved picture on (240, 150). Half of the halved width is a quarter of the full
    // one: a picture 160 wide covers x from 200 to 280.
    if (level)
        V_DrawPatchHalfSize(240 - V_PatchWidth(level) / 4, 150 - V_PatchHeight(level) / 4, 0,
                            level);
}

static void QueueStopDemo()
{
    if (demo_playback)
        CMD_QueueText("stopdemo\n");
}

// Starts the game chosen on the start-server page, hosted or split screen by menu_two_player. The
// menu's game type is first turned into a real type plus the teamplay or racetype variable,
// because ask_map_change is handed the type's value afterwards.
void M_StartServer(int)
{
    cvar_t *teamplay = CVAR_Lookup("teamplay");
    cvar_t *racetype = CVAR_Lookup("racetype");
    cvar_t *split = CVAR_Lookup("splitscreen");
    if (!menu_two_player)
        netgame = true;
    multiplayer = true;
    switch (cv_newgametype.value) {
    case 42:
        // 42 exists only as a menu choice; the game gets GT_MATCH with teamplay on. Plain GT_MATCH
        // turns teamplay off, so an earlier team game doesn't carry over.
        CVAR_SetInt(&cv_newgametype, GT_MATCH);
        if (teamplay)
            CVAR_SetInt(teamplay, 1);
        break;
    case GT_TIMERACE:
        // Refused by the variable's list, which keeps Race.
        CVAR_SetInt(&cv_newgametype, GT_RACE);
        if (racetype)
            CVAR_SetInt(racetype, 1);
        break;
    case GT_MATCH:
        if (teamplay)
            CVAR_SetInt(teamplay, 0);
        break;
    case GT_RACE:
        if (racetype)
            CVAR_SetInt(racetype, 0);
        break;
    default:
        break;
    }
    if (!menu_two_player) {
        QueueStopDemo();
        if (menu_hooks.ask_map_change)
            menu_hooks.ask_map_change(cv_nextmap.value, cv_newgametype.value, menu_skill);
        CMD_QueueText("dummyconsvar 1\n");
    } else {
        paused = false;
        QueueStopDemo();
        if (menu_hooks.reset_single_player)
            menu_hooks.reset_single_player();
        // Split screen is switched on before the map change is asked for, and left alone if
        // already on.
        if (split && !split->value)
            CVAR_SetInt(split, 1);
        if (menu_hooks.ask_map_change)
            menu_hooks.ask_map_change(cv_nextmap.value, cv_newgametype.value, menu_skill);
    }
    M_CloseMenus(true);
}

// Opens the level-change page preset to the running game. It reverses the translation in
// M_StartServer: a match with teamplay becomes 42, and a race with racetype set becomes
// GT_TIMERACE.
void M_SwitchMap(int)
{
    if (!netgame && !multiplayer) {
        M_ShowMessageBox("You aren't in a game!\nPress a key.", nullptr, MB_NOTICE);
        return;
    }
    levellist_purpose = 0;
    M_BuildLevelList(0);
    cvar_t *teamplay = CVAR_Lookup("teamplay");
    cvar_t *racetype = CVAR_Lookup("racetype");
    int type = current_gametype;
    if (type == GT_MATCH && teamplay && teamplay->value)
        type = 42;
    else if (type == GT_RACE && racetype && racetype->value)
        type = GT_TIMERACE;
    // The type goes first: M_GameTypeChanged may move cv_nextmap to another level, and the second
    // call puts the current map back.
    CVAR_SetInt(&cv_newgametype, type);
    CVAR_SetInt(&cv_nextmap, current_map);
    M_EnterPage(&page_change_level);
}

// The console line that changes the level: the map's lump name (five
// characters, lower case) and the game type's name.
void M_ChangeLevelLine(int map, const char *gametype, char *out, size_t size)
{
    char name[9];
    if (map < 100) {
        // A negative map is written as 0, which keeps the name at five characters: map 5 gives
        // "map05", and 136 gives "mapb0" from the branch below.
        std::snprintf(name, sizeof name, "map%02d", map < 0 ? 0 : map);
    } else {
        static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        int n = map - 100;
        std::snprintf(name, sizeof name, "map%c%c", 'a' + n / 36, digits[n % 36]);
    }
    char word[40];
    CMD_QuoteWord(gametype ? gametype : "", word, sizeof word);
    std::snprintf(out, size, "map %.5s -gametype %s\n", name, word);
}

void M_ChangeLevelNow(int)
{
    char line[80];
    M_ChangeLevelLine(cv_nextmap.value, cv_newgametype.text, line, sizeof line);
    M_CloseMenus(true);
    CMD_QueueText(line);
}

// True means joining must stop and a box is already open saying why. A running session is asked
// about first; only without one are modified files checked.
static bool RefuseJoin()
{
    if (AskEndGame())
        return true;
    if (modifiedgame) {
        M_ShowMessageBox("You have wad files loaded and/or\nmodified the game in some "
                         "way.\nPlease restart VELK before\nconnecting.",
                         nullptr, MB_NOTICE);
        return true;
    }
    return false;
}

// The address being typed: digits and dots.
constexpr int ADDRESS_MAX = 15;
// Static, so an address typed earlier is still there when the page is opened again. Fifteen
// characters hold a full dotted address such as 255.255.255.255.
static char address[ADDRESS_MAX + 1];

void M_EnterConnectByAddress(int)
{
    if (!RefuseJoin())
        M_EnterPage(&page_connect_address);
}

// Draws straight to the screen after the menus close, as no page drawer is left to show it.
static void DrawConnecting()
{
    M_DrawFramedBox(56, 88, 24, 2);
    V_DrawHudTextCentred(160, 100, 0, "Connecting to server...");
}

void M_HandleAddressKeys(int key)
{
    size_t len = std::strlen(address);
    if (key == KEY_ENTER) {
        Sound(1740);
        // The menus close first, so whatever a leave routine does is done before the connect line
        // is queued.
        M_CloseMenus(true);
        char line[64];
        std::snprintf(line, sizeof line, "connect %s\n", address);
        CMD_QueueText(line);
        DrawConnecting();
    } else if (key == KEY_ESCAPE) {
        Sound(21);
        LeavePage();
    } else if (key == KEY_BACKSPACE) {
        if (len) {
            Sound(1);
            address[len - 1] = '\0';
        }
    } else if ((key == '.' || (key >= '0' && key <= '9')) && len < ADDRESS_MAX) {
        Sound(1);
        address[len] = static_cast<char>(key);
        address[len + 1] = '\0';
    }
}

const char *M_TypedAddress()
{
    return address;
}

void M_DrawAddressPage()
{
    M_DrawStandardPage();
    V_DrawHudText(128, 40, 0, address);
    if (blink_counter < 4)
        V_DrawHudText(128 + V_HudTextWidth(address), 40, 0, "_");
}

// Shuts the connection whenever the page is left and never refuses.
bool M_ConnectPageLeave()
{
    if (menu_hooks.shut_connection)
        menu_hooks.shut_connection();
    return true;
}

static void RefreshServers()
{
    if (menu_hooks.refresh_server_list)
        menu_hooks.refresh_server_list(cv_serversearch.value);
}

void M_SearchServers(int)
{
    if (RefuseJoin())
        return;
    M_DrawFramedBox(52, 90, 25, 3);
    V_DrawHudTextCentred(160, 100, 0, "Contacting list server...");
    V_DrawHudTextCentred(160, 112, 0, "Please wait.");
    // The page becomes current before the refresh, so its drawer shows servers as the list fills.
    M_EnterPage(&page_server_list);
    RefreshServers();
}

void M_RefreshServerList(int)
{
    RefreshServers();
}

// The first server row of the server-list page.
constexpr int SERVER_ROW0 = 3;
// Rows made selectable by the last draw; the next draw uses it to switch them off again.
static int rows_enabled;

static char GametypeLetter(int type)
{
    // 'U' doubles as the mark for an unknown type, which the drawer tests for before reporting.
    switch (type) {
    case GT_MATCH:
        return 'M';
    case GT_RACE:
        return 'R';
    case GT_TAG:
        return 'T';
    case GT_CTF:
        return 'F';
    default:
        return 'U';
    }
}

// Draws the server rows and keeps the page's entries in step with them: last frame's rows are
// disabled, then one entry is enabled for each server drawn. Without the first pass, rows of
// servers that have gone would stay selectable.
void M_DrawConnectMenu()
{
    // 0x2A is MS_SPACE with MS_TEXT, so the cursor skips the row.
    for (int i = 0; i < rows_enabled && SERVER_ROW0 + i < page_server_list.count; i++)
        page_server_list.entries[SERVER_ROW0 + i].status = 0x2A;
    int x = current_page->x, y = current_page->y;
    int shown = 0;
    if (!menu_server_count)
        V_DrawHudText(x, y + 30, 0, "No servers found");
    // Stops at the servers found, at 13 rows or at the end of the page's entries, whichever comes
    // first.
    for (int i = 0; i < menu_server_count && i < 13 && SERVER_ROW0 + i < page_server_list.count;
         i++) {
        menuserver_t &s = menu_servers[i];
        int row_y = y + 30 + 10 * i;
        char text[40];
        std::snprintf(text, sizeof text, "%.20s", s.name);
        V_DrawHudText(x, row_y, 0, text);
        std::snprintf(text, sizeof text, "%d", s.ping);
        V_DrawHudTextRight(x + 200, row_y, 0, text);
        char letter = GametypeLetter(s.gametype);
        // An unknown type is reported once per server entry, not every frame.
        if (letter == 'U' && !s.reported) {
            CON_Output("M_DrawConnectMenu: Unknown gametype %d\n", s.gametype);
            s.reported = true;
        }
        std::snprintf(text, sizeof text, "%d/%d  %c", s.players, s.max_players, letter);
        V_DrawHudTextRight(x + 250, row_y, 0, text);
        // MS_TEXT carries the MS_CALL action, so ENTER calls the row's routine with its entry
        // index.
        page_server_list.entries[SERVER_ROW0 + i].status = MS_TEXT;
        shown++;
    }
    rows_enabled = shown;
    // Drawn last, so the standard drawer works from this frame's status values.
    M_DrawStandardPage();
}

void M_ConnectToListedServer(int entry)
{
    // Undoes the row offset used in drawing: entry 5 is server 2. The check below covers a list
    // that shrank since it was drawn.
    int i = entry - SERVER_ROW0;
    if (i < 0 || i >= menu_server_count)
        return;
    // False, unlike the other closings here: the page's leave routine can't keep the menu open.
    M_CloseMenus(false);
    char line[40];
    std::snprintf(line, sizeof line, "connect node %d\n", menu_servers[i].node);
    CMD_QueueText(line);
    DrawConnecting();
}
