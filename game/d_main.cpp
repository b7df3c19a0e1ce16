/*
 * Brings the program up, then runs it: D_StartUp carries out the start-up steps in a fixed order,
 * and D_RunMainLoop turns the clock into game tics, frames and sound updates without ever
 * returning. Early steps read switches and collect archive names in startup_files; StartUpArchives
 * loads that list and empties it, and later steps build the console, renderer, sound and net game
 * before a demo, saved game, level or intro is chosen. A small startup_t carries the choices of
 * the argument steps to the last ones. D_DrawFrame draws by gamestate and compares it with
 * drawn_gamestate and last_frame_gamestate to decide on wipes and full repaints. The remaining
 * routines handle the administrator password, the title screens and the tiled background.
 */
#include "game/d_main.h"
#include "core/m_flags.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/f_finale.h"
#include "frontend/hu_stuff.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "frontend/st_stuff.h"
#include "game/d_digests.h"
#include "game/d_hooks.h"
#include "game/g_cheat.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "game/g_gamedata.h"
#include "game/g_save.h"
#include "game/g_sound.h"
#include "game/g_spawn.h"
#include "net/d_clisrv.h"
#include "net/d_master.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/b_bot.h"
#include "play/p_addons.h"
#include "play/p_camera.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "render/con_draw.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_view.h"
#include "render/r_draw.h"
#include "render/r_main.h"
#include "render/r_things.h"
#include "render/scr_screen.h"
#include "render/v_video.h"
#include "render/wipe_screen.h"
#include "sound/hw3_sound.h"
#include "sound/i_cdmus.h"
#include "sound/i_music.h"
#include "sound/i_sound.h"
#include "sound/s_sound.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <sys/random.h>
#include <unistd.h>

// Owned heap copies, filled from the front without gaps. The order matters, because
// StartUpArchiveDigests addresses the files by their position in this list.
char *startup_files[48];
char download_folder[256];
char savegame_name[272];

// Eight significant bytes and a terminator. While no password is set the bytes are random and may
// include zero, so compare by length rather than as a string.
char admin_password[9];
bool admin_password_set;

int wizard_archive_on;
int zyrelr_music_on;

// Ends at the null name. The 43 of "Race" is no gametype number: D_ApplyGametypeSwitch turns it
// into gametype 2 with cv_racetype set to 1.
cvchoice_t gametype_choices[] = {{43, "Race"}, {1, "Match"}, {3, "Tag"}, {4, "CTF"}, {0, nullptr}};

// The state last drawn; a difference from gamestate starts a wipe. D_StartUp's steps set it equal
// to gamestate where the first frame should come up without one.
int drawn_gamestate = GS_ATTRACT;
// Also the last state drawn, but a view resize overwrites it with GS_FORCEWIPE to get the back
// screen repainted. Keeping it apart from drawn_gamestate lets that happen without a wipe.
int last_frame_gamestate = GS_FORCEWIPE;
uint32_t last_drawn_tic;
int single_tics;
// Counts down by one on each main loop pass in which the clock has not moved, and stops at zero.
int idle_load_counter;
// Holds its value until the next frame's D_WipeOutLastFrame, so D_PrepareScreen still sees whether
// the previous frame wiped.
int frame_wipe;
int border_draw_count;
int menu_was_open;
int no_draw;
int title_page_tics;
int attract_advance;

// Gives the folder under which the user folder is made, or null to keep the files in the current
// folder. "-home" wins; otherwise a writable plorns.cfg in the current folder clears use_home;
// otherwise HOME is used, which may itself be unset and give null.
const char *D_FindHomeFolder()
{
    const char *home = nullptr;
    // M_FindArgument sets the place from which M_HasNextArgument and M_TakeNextArgument go on, so
    // no other lookup may come between them.
    if (M_FindArgument("-home") && M_HasNextArgument())
        home = M_TakeNextArgument();
    else if (M_PathReadWritable("plorns.cfg"))
        use_home = 0;
    else
        home = I_GetEnvVar("HOME");
    // use_home has the last word, even over a folder given with "-home".
    return use_home ? home : nullptr;
}

// Appends a copy of the name, so callers may pass a local array or the shared formatting buffer. A
// full list or a failed allocation is fatal.
void D_AddStartupFile(const char *name)
{
    // The last slot stays empty: it ends the list.
    for (int i = 0; i < 47; i++)
        if (!startup_files[i]) {
            startup_files[i] = strdup(name);
            if (!startup_files[i])
                I_FatalError("No more free memory to AddFile %s", name);
            return;
        }
    I_FatalError("Too many files, cannot add %s", name);
}

// Stores exactly eight bytes: "abc" becomes "abcaaaaa", and a longer text keeps its first eight. A
// null text means that no password was given, which leaves logins switched off.
void D_SetAdminPassword(const char *text)
{
    if (text) {
        size_t n = std::strlen(text);
        for (size_t i = 0; i < 8; i++)
            admin_password[i] = i < n ? text[i] : 'a';
        admin_password_set = true;
        if (n < 8)
            CON_Output("Warning: a password shorter than 8 characters is easy to guess\n");
    } else {
        // Unpredictable bytes, so nobody can guess a password that was never
        // set; logins are refused anyway while admin_password_set is false.
        uint8_t bytes[8] = {};
        size_t got = 0;
        while (got < sizeof bytes) {
            // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the
            // loop asks for the rest until eight are there.
            ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // On any other failure the remaining bytes keep their zeros; the cleared
            // admin_password_set below refuses logins in either case.
            if (n <= 0)
                break;
            got += size_t(n);
        }
        for (size_t i = 0; i < 8; i++)
            admin_password[i] = char(bytes[i] & 0x7f);
        admin_password_set = false;
    }
    admin_password[8] = '\0';
}

// The text needs no terminator, but must hold at least eight bytes in the padded form that
// D_SetAdminPassword stores; bytes after the eighth are ignored.
bool D_AdminPasswordMatches(const char *text, size_t length)
{
    if (!admin_password_set || length < 8)
        return false;
    // All 8 bytes are compared whatever they hold: the time taken tells nothing.
    uint8_t diff = 0;
    for (size_t i = 0; i < 8; i++)
        diff |= uint8_t(text[i] ^ admin_password[i]);
    return diff == 0;
}

// Formats into a fixed buffer; a text that would not fit stops the program
// rather than naming a different (cut) path.
static void D_FormatFolder(char *out, size_t size, const char *format, const char *folder)
{
    int n = std::snprintf(out, size, format, folder);
    // snprintf returns the length the whole text needs, so a result equal to size already means a
    // cut. The limit reported leaves out the terminator and the fixed part of the format:
    // "%s/DOWNLOAD" in 256 bytes allows 256 - 1 - 9 = 246 characters.
    if (n < 0 || size_t(n) >= size)
        I_FatalError("The folder name %.64s... is too long (at most %zu characters)", folder,
                     size - 1 - (std::strlen(format) - 2));
}

// These 19 names take list positions 1 to 19, after the main data file at 0. Their order must
// match release_digests, and adding or removing one shifts the music and optional archives behind
// them.
static const char *const fixed_archives[] = {
    "velkplorns.plrn",  "zyrelplorn.plrn", "fenkoplorn.plrn",  "trnkplorn.plrn",
    "iluplorn.plrn",    "pelliplorn.plrn", "vunplorn.plrn",    "osnaplorn.plrn",
    "grivelplorn.plrn", "miscaplorn.plrn", "drovakplorn.plrn", "corvaplorn.plrn",
    "tamsekplorn.plrn", "auto.wpn",        "bomb.wpn",         "home.wpn",
    "rail.wpn",         "infn.wpn",        "drill.dta",
};

static void D_AddMusicArchive(const char *name)
{
    // A copy: the check may use the shared formatting buffer itself.
    char path[sizeof data_folder + 32];
    // The 32 extra bytes cover the slash, the name and the terminator; the longer of the two names
    // passed in has 16 characters.
    std::snprintf(path, sizeof path, "%s/%s", data_folder, name);
    if (!W_IsMusicOnlyFile(path))
        I_FatalError("File %s has been modified with non-music lumps", name);
    D_AddStartupFile(path);
}

static void D_PrintBanner()
{
    static const char title[] = "VELK OS4 Mod PLORNS By Ostrevo";
    char line[81];
    std::memset(line, ' ', 80);
    line[80] = '\0';
    // Centres the title: 30 characters in 80 columns start at column 25. The 11 characters of the
    // date end at column 11 and the time starts at 71, so the three do not overlap.
    std::memcpy(line + (80 - (sizeof title - 1)) / 2, title, sizeof title - 1);
    std::memcpy(line + 1, __DATE__, 11);
    std::memcpy(line + 71, __TIME__, 8);
    CON_Output("%s\n%s\n", line, title);
    if (verbose)
        CON_Output("Development mode ON.\n");
}

static void D_PrintClosingBanner()
{
    static const char rule[] =
        "===========================================================================";
    static_assert(sizeof rule - 1 == 75);
    CON_Output("%s\n", rule);
    CON_Output("%19s%s\n", "", "We hope you enjoy this game as");
    CON_Output("%21s%s\n", "", "much as we did making it!");
    CON_Output("%28s%s\n", "", "...wait. =P");
    CON_Output("%s\n", rule);
}

// Accepts a gametype name in any letter case or a number from 1 to 4; anything else leaves the
// game as it was. "race" gives 2 and sets cv_racetype, while "2" gives the same gametype and
// leaves cv_racetype alone.
void D_ApplyGametypeSwitch()
{
    if (!M_FindArgument("-gametype") || !M_HasNextArgument())
        return;
    const char *value = M_TakeNextArgument();
    int selected = -1;
    for (const cvchoice_t *c = gametype_choices; c->name; c++)
        if (strcasecmp(value, c->name) == 0) {
            if (c->value == 43) {
                CVAR_SetInt(&cv_racetype, 1);
                selected = 2;
            } else {
                selected = c->value;
            }
            break;
        }
    if (selected < 0) {
        char *end = nullptr;
        long n = std::strtol(value, &end, 10);
        // The number must fill the whole value: "3" is taken, "3x" stops at the x and is refused,
        // and "5" is out of range.
        if (end != value && *end == '\0' && n >= 1 && n <= 4)
            selected = int(n);
    }
    if (selected < 0)
        return;
    // The old gametype is kept for D_ApplyGametypeDefaults, which is called once current_gametype
    // already holds the new one.
    int previous = current_gametype;
    current_gametype = selected;
    D_ApplyGametypeDefaults(previous);
}

// What the argument steps decide for the last steps of start-up.
struct startup_t {
    int autostart; // a switch asked for a game at once rather than the intro
    // Starts as 1, the map a server asks for when "-warp" is not given or not accepted.
    int warp_map;
};

// Standard error is fully buffered; the response file and defaults.
static void StartUpDefaults()
{
    // Static because the stream goes on using this buffer after the function has returned.
    static char stderr_buffer[1000];
    if (std::setvbuf(stderr, stderr_buffer, _IOFBF, sizeof stderr_buffer) != 0)
        CON_Output("setvbuf didnt work\n");
    // Comes before the argument lookups of the later steps, so that they can find switches taken
    // from the response file.
    M_ExpandResponseFile();
    G_InitGameDefaults();
}

static void StartUpAprilRule()
{
    std::time_t now = std::time(nullptr);
    if (const std::tm *local = std::localtime(&now)) {
        // tm_mon counts from 0, so 3 is April. The whole month sets april_mode; the first day also
        // changes the intro.
        if (local->tm_mon == 3) {
            april_mode = 1;
            if (local->tm_mday == 1)
                intro_to_play = 127;
        }
    }
}

// Notes the choices that are used twice later: StartUpMusicArchives adds the files, and
// StartUpArchiveDigests checks them under the same flags.
static void StartUpOptionalArchives()
{
    if (M_FindArgument("-wizard") && M_FindArgument("-opengl") && !M_FindArgument("-connect"))
        wizard_archive_on = 1;
    if (M_FindArgument("-zyrelr"))
        zyrelr_music_on = 1;
}

static void StartUpDataFolder()
{
    // Falls back from the folder found to the current one, and to "." if even that cannot be read
    // or does not fit.
    if (const char *found = I_FindDataFolder())
        std::snprintf(data_folder, sizeof data_folder, "%s", found);
    else if (!getcwd(data_folder, sizeof data_folder))
        std::strcpy(data_folder, ".");
}

// The main data file goes first: the one "-iwad" names, else velk.wad, else velk.vlk.
static void StartUpMainDataFile()
{
    // Ten more bytes: a slash, the eight characters of either file name and the terminator.
    size_t len = std::strlen(data_folder) + 10;
    char *vlk_path = static_cast<char *>(std::malloc(len));
    char *wad_path = static_cast<char *>(std::malloc(len));
    // One failed allocation is tolerated, since each path is tested for null before use; start-up
    // stops here if both failed.
    if (!vlk_path && !wad_path)
        I_FatalError("No more free memory to look in %s", data_folder);
    if (vlk_path)
        std::snprintf(vlk_path, len, "%s/%s", data_folder, "velk.vlk");
    if (wad_path)
        std::snprintf(wad_path, len, "%s/%s", data_folder, "velk.wad");

    if (M_FindArgument("-iwad") && M_HasNextArgument()) {
        const char *value = M_TakeNextArgument();
        char iwad[144];
        int n;
        // A leading slash or backslash, or a colon as the second character as in "c:", marks a
        // full path; other values are looked up in the data folder. Testing value[0] first keeps
        // an empty value from being read past its end.
        if (value[0] == '/' || value[0] == '\\' || (value[0] && value[1] == ':'))
            n = std::snprintf(iwad, sizeof iwad, "%s", value);
        else
            n = std::snprintf(iwad, sizeof iwad, "%s/%s", data_folder, value);
        // A name cut to 143 characters would be another file.
        if (n < 0 || size_t(n) >= sizeof iwad || !M_PathReadable(iwad))
            I_FatalError("%s not found\n", iwad);
        D_AddStartupFile(iwad);
    } else if (wad_path && M_PathReadable(wad_path)) {
        D_AddStartupFile(wad_path);
    } else if (vlk_path && M_PathReadable(vlk_path)) {
        D_AddStartupFile(vlk_path);
    } else {
        I_FatalError("VELK.VLK/VELK.WAD not found! Expected in %s, ss files: %s and %s\n",
                     data_folder, vlk_path ? vlk_path : "velk.vlk",
                     wad_path ? wad_path : "velk.wad");
    }
    std::free(vlk_path);
    std::free(wad_path);
}

// Not tested for existence here.
static void StartUpFixedArchives()
{
    // M_FormatTemp's result need last just until D_AddStartupFile has copied it, so the next turn
    // may reuse the buffer.
    for (const char *name : fixed_archives)
        D_AddStartupFile(M_FormatTemp("%s/%s", data_folder, name));
}

// The music archives must hold music only.
static void StartUpMusicArchives()
{
    // These two take positions 20 and 21, right after the fixed archives. The optional ones follow
    // from 22, wizard before zyrelr, as StartUpArchiveDigests expects.
    D_AddMusicArchive("music.dta");
    D_AddMusicArchive("plornsmusic.plrn");
    if (wizard_archive_on)
        D_AddStartupFile(M_FormatTemp("%s/%s", data_folder, "wizardplorn.plrn"));
    if (zyrelr_music_on)
        D_AddStartupFile(M_FormatTemp("%s/%s", data_folder, "zyrelrmusic.plrn"));
}

// Standard output unbuffered; the debug and dedicated switches.
static void StartUpRunFlags()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    verbose = M_FindArgument("-debug");
    // Must be known before StartUpUserFolder chooses the configuration file and
    // StartUpServerSkillAndWarp decides whether this is a server.
    dedicated = M_FindArgument("-dedicated") != 0;
}

// The user folder and the file names in it.
static void StartUpUserFolder()
{
    // The doubled percent sign leaves "velkrsav%u.vsg", so the stored name is itself a format with
    // a place for a number.
    std::snprintf(savegame_name, sizeof savegame_name, "velkrsav%%u.vsg");
    if (const char *home = D_FindHomeFolder()) {
        // user_folder is built first because the names below start with it. Without a home folder
        // the configuration file and saved games get bare names instead.
        D_FormatFolder(user_folder, sizeof user_folder, "%s/velk", home);
        D_FormatFolder(download_folder, sizeof download_folder, "%s/DOWNLOAD", user_folder);
        D_FormatFolder(config_file_name, sizeof config_file_name,
                       dedicated ? "%s/dplorns.cfg" : "%s/plorns.cfg", user_folder);
        M_PrependPath(savegame_name, sizeof savegame_name, user_folder, '/');
        // Mode 0700 gives access to the owner alone.
        I_MakeDirectory(user_folder, 0700);
    } else {
        std::snprintf(config_file_name, sizeof config_file_name, "%s",
                      dedicated ? "dplorns.cfg" : "plorns.cfg");
    }
}

// Never shown.
static void StartUpAdminPassword()
{
    // Without a value the null text makes D_SetAdminPassword store random bytes and keep logins
    // refused.
    D_SetAdminPassword(M_FindArgument("-password") && M_HasNextArgument() ? M_TakeNextArgument()
                                                                          : nullptr);
}

// Adds nothing when "-connect" is given. A "-file" archive with more than music in it, or
// "-objcfg" itself, marks the game as modified, which StartUpServerSkillAndWarp reads next.
static void StartUpAddedArchives()
{
    if (M_FindArgument("-connect"))
        return;
    if (M_FindArgument("-file"))
        while (M_HasNextArgument()) {
            const char *name = M_TakeNextArgument();
            if (!W_IsMusicOnlyFile(name))
                modifiedgame = true;
            D_AddStartupFile(name);
        }
    if (M_FindArgument("-objcfg")) {
        modifiedgame = true;
        while (M_HasNextArgument())
            D_AddStartupFile(M_TakeNextArgument());
    }
}

static void StartUpServerSkillAndWarp(startup_t *s)
{
    if (M_FindArgument("-server") || dedicated)
        netgame = is_server = true;
    // A skill or map switch counts just in a modified or net game, so the archives must have been
    // looked at and the server flag set before this.
    if (M_FindArgument("-skill") && M_HasNextArgument() && (modifiedgame || netgame)) {
        // Takes the first character alone: "3" gives 3 and "12" gives 1. StartUpGameData limits
        // the result later.
        game_skill = M_TakeNextArgument()[0] - '0';
        s->autostart = 1;
    }
    // A modified game that keeps its data cannot warp unless it is also a net game. An accepted
    // warp ends that keeping.
    if (M_FindArgument("-warp") && M_HasNextArgument() &&
        ((modifiedgame && !mod_keeps_data) || netgame)) {
        s->warp_map = std::atoi(M_TakeNextArgument());
        s->autostart = 1;
        mod_keeps_data = false;
    }
}

// The zone, then the object tables' rows and the computer racers.
static void StartUpZone()
{
    CON_Output("Z_Init: Init zone memory allocation daemon. \n");
    Z_Init();
    P_PrepareFreeTableSlots();
    P_AddModTableRows();
    BOT_Init();
}

static void StartUpTimer()
{
    CON_Output("I_StartupTimer...\n");
    I_StartupTimer();
}

static void StartUpArchives()
{
    CON_Output("W_Init: Init WADfiles.\n");
    StartUpTimer();
    // Runs after P_AddModTableRows and before the archives are loaded, so the backup has the added
    // rows but nothing from the archives.
    P_BackupObjectTables();
    if (!W_InitMultipleFiles(startup_files))
        CON_WaitEnter("A WAD file was not found or not valid\n");
    // A reference to the slot, so that the pointer itself is cleared. Unused slots are null, which
    // free accepts.
    for (char *&name : startup_files) {
        std::free(name);
        name = nullptr;
    }
}

static void StartUpArchiveDigests()
{
    // Positions 0 to 19 are the main data file and the 19 fixed archives. The two music archives
    // at 20 and 21 have no digest here; D_AddMusicArchive checked that they hold music only.
    for (int i = 0; i < 20; i++)
        W_VerifyFileDigest(i, release_digests[i]);
    // The optional archives close up: with both on, wizard is 22 and zyrelr 23, but zyrelr alone
    // is 22.
    int optional_index = 22;
    if (wizard_archive_on)
        W_VerifyFileDigest(optional_index++, wizard_digest);
    if (zyrelr_music_on)
        W_VerifyFileDigest(optional_index, zyrelr_music_digest);
}

static void StartUpGraphics()
{
    CON_Output("I_StartupGraphics...\n");
    I_StartupGraphics();
    SCR_Startup();
}

static void StartUpHud()
{
    CON_Output("HU_Init: Setting up heads up display.\n");
    HU_Init();
}

// The command system, the console items and the configuration file.
static void StartUpConsole()
{
    CMD_Setup();
    CON_Setup();
    D_AddServerConsoleItems();
    G_AddSaveCommands();
    D_AddClientConsoleItems();
    G_AddDemoCommands();
    R_RegisterVariables();
    D_AttachGravityCheck();
    S_RegisterAudioCvars();
    // Comes last so that the variables and commands added above exist when the configuration file
    // is read.
    M_LoadStartupConfig();
}

static void StartUpGameData()
{
    // After the configuration file, so the switch overrides the value stored there.
    if (M_FindArgument("-md2") && M_FindArgument("-opengl"))
        CVAR_SetInt(&cv_gr_md2, 1);
    if (!M_FindArgument("-resetdata"))
        G_ReadGameDataFile();
    // The cast turns a negative skill into a huge number, so one test catches both ends: -1 and 7
    // both become 4. Bit 0x80 of progress_flags lifts the limit.
    if (unsigned(game_skill) > 4 && !(progress_flags & 0x80))
        game_skill = 4;
}

// Screen mode, map headers, CD and a few switches.
static void StartUpScreenAndSwitches()
{
    I_PrepareFullscreenModes();
    SCR_ChooseDefaultMode();
    // Makes the two states equal, so a first frame in this state does not wipe.
    drawn_gamestate = gamestate;
    P_RunMapHeaderLumps();
    if (M_FindArgument("-usecd") && !dedicated)
        I_InitCD();
    if (M_FindArgument("-splitscreen"))
        CVAR_SetInt(&cv_splitscreen, 1);
    if (M_FindArgument("-nodownloading"))
        CMD_QueueText("nodownloading 1\n");
}

static void StartUpMenus()
{
    CON_Output("M_Init: Init miscellaneous info.\n");
    M_Init();
}

// The game side of the split-screen switch. A demo shows its second player;
// otherwise the second local player joins or leaves. A net game's join goes
// through the server, which is not asked here: refused.
static bool D_OnSplitscreenChanged(int on)
{
    if (demo_playback) {
        // Starts with no second view, since equal numbers mean that there is none, then takes the
        // lowest other player in the game. With console player 0 and players 0, 2 and 3 present,
        // player 2 is shown.
        secondarydisplayplayer = consoleplayer;
        for (int i = 0; on && i < MAXPLAYERS; i++)
            if (i != consoleplayer && player_in_game[i]) {
                secondarydisplayplayer = i;
                break;
            }
        return true;
    }
    if (!on) {
        G_DropSecondLocalPlayer();
        return true;
    }
    return !netgame && G_JoinSecondLocalPlayer();
}

static void StartUpRenderer()
{
    CON_Output("R_Init: Init VELK refresh daemon - ");
    G_BindSkinSoundHooks();
    // The overlay keeps each skin's lives face, name graphic and icon.
    r_cache_skin_pictures = [](const skin_t *skin, int number) {
        ST_CacheSkinLivesFace(skin->face, number);
        ST_CacheSkinNameGraphic(skin->facename, number);
        ST_CacheSkinIcon(skin->faceicon, number);
    };
    st_colour_table = [](int colour) -> const uint8_t * {
        // Each table has 256 bytes and the first belongs to colour 1: colour 1 gives offset 0 and
        // colour 3 gives 512. The mask keeps four bits of the colour, so 17 reads the same table
        // as 1.
        return translationtables ? translationtables + ((colour << 8) & 0xF00) - 256 : nullptr;
    };
    st_time_attack_flag = &time_attack_mode;
    st_flash_tint = HWR_SetFlashTint;
    hwr_flash_palette = [](player_t *player) {
        // ST_PickFlashPalette takes no argument, so the player is handed over in the shared
        // overlay_player first.
        overlay_player = player;
        ST_PickFlashPalette();
    };
    R_Init();
    r_update_session = D_UpdateSession;
    r_is_second_local = [](const player_t *p) {
        // Without the first test, a single local player would count as the second one too, because
        // both numbers are then equal.
        return secondarydisplayplayer != consoleplayer &&
               p == &player_slots[secondarydisplayplayer];
    };
    r_in_netgame = [] { return netgame; };
    r_splitscreen_changed = D_OnSplitscreenChanged;
    // "-splitscreen" turned the switch on before the hook was there; the
    // second player is seated with the first, as a server seats its own
    // node's players.
    if (cv_splitscreen.value && !G_JoinSecondLocalPlayer())
        CVAR_SetIntSilently(&cv_splitscreen, 0);
}

// The sound driver, music and sound effects, after their switches.
static void StartUpSound()
{
    CON_Output("S_Init: Setting up sound.\n");
    if (M_FindArgument("-nosound"))
        nosound = true;
    if (M_FindArgument("-nomusic")) {
        nomidimusic = true;
        nodigimusic = true;
    } else {
        if (M_FindArgument("-nomidimusic"))
            nomidimusic = true;
        if (M_FindArgument("-nodigmusic"))
            nodigimusic = true;
    }
    G_BindSoundHooks();
    I_StartupSound();
    I_InitMusic();
    // The volumes are those left by the configuration file, which StartUpConsole has read by now.
    S_Init(cv_soundvolume.value, cv_digmusicvolume.value, cv_midimusicvolume.value);
}

static void StartUpStatusBar()
{
    CON_Output("ST_Init: Init status bar.\n");
    ST_Init();
}

static void StartUpNetGame(startup_t *s)
{
    // Set before D_CheckNetGame so that the check runs with the new value.
    if (M_FindArgument("-internetserver"))
        CVAR_SetInt(&cv_internetserver, 1);
    CON_Output("D_CheckNetGame: Checking network game status.\n");
    if (D_CheckNetGame())
        s->autostart = 1;
}

// The '+' lines are queued here unless a game starts at once, which queues them itself.
static void StartUpRecordingAndPlusLines(startup_t *s)
{
    if (M_FindArgument("-record") && M_HasNextArgument()) {
        s->autostart = 1;
        G_PrepareDemoRecording(M_TakeNextArgument());
    }
    if (M_FindArgument("-timetic"))
        CVAR_Set(&cv_timetic, "On");
    if (!s->autostart)
        M_QueuePlusArguments();
}

// The first action, if it is a demo: true when one was queued or started.
static bool StartUpDemo()
{
    bool playdemo = M_FindArgument("-playdemo") && M_HasNextArgument();
    // Looked up only if "-playdemo" failed: another lookup would move the place from which the
    // name is taken below.
    bool timedemo = !playdemo && M_FindArgument("-timedemo") && M_HasNextArgument();
    if (!playdemo && !timedemo)
        return false;
    char name[128];
    std::snprintf(name, sizeof name, "%s", M_TakeNextArgument());
    // Joins the remaining words with spaces, so "my run" without quotes still names one file, "my
    // run.lmp". Once the buffer is full, snprintf has one byte left and writes just the
    // terminator.
    while (M_HasNextArgument()) {
        size_t used = std::strlen(name);
        std::snprintf(name + used, sizeof name - used, " %s", M_TakeNextArgument());
    }
    M_AddMissingExtension(name, sizeof name, ".lmp");
    CON_Output("Playing demo %s.\n", name);
    if (playdemo) {
        singledemo = true;
        G_QueuePlayDemo(name);
    } else {
        G_StartTimingDemo(name);
    }
    // Both states are set alike, so the wait for the demo to begin draws no wipe.
    gamestate = GS_NONE;
    drawn_gamestate = GS_NONE;
    return true;
}

// The first action, if it is a saved game: true when one was queued.
static bool StartUpSavedGame()
{
    if (!M_FindArgument("-loadgame") || !M_HasNextArgument())
        return false;
    // A value that is no number reads as 0.
    G_QueueLoadGame(unsigned(std::strtoul(M_TakeNextArgument(), nullptr, 10)));
    return true;
}

// Otherwise the first action is a game at once, or the intro.
static void StartUpGameOrIntro(const startup_t *s)
{
    // "-server" alone sets netgame but not autostart, so it is tested here as well.
    if (s->autostart || netgame || M_FindArgument("+connect") || M_FindArgument("-connect")) {
        gameaction = GA_NOTHING;
        CVAR_ClearStepMarks();
        // Without autostart the '+' lines were queued already; queueing them
        // twice would run every line twice.
        if (s->autostart)
            M_QueuePlusArguments();
        D_ApplyGametypeSwitch();
        // "+map" already names a level and a connecting game gets its level elsewhere, so neither
        // asks for the default map.
        if (is_server && !M_FindArgument("+map") && !M_FindArgument("+connect") &&
            !M_FindArgument("-connect"))
            D_AskMapChange(s->warp_map, current_gametype, game_skill, 1, 0, 0, 0);
    } else {
        F_BeginIntro();
    }
}

// A dedicated server starts its level at once.
static void StartUpDedicatedLevel()
{
    if (!dedicated || !is_server)
        return;
    level_start_tic = gametic;
    gamestate = GS_LEVEL;
    if (!P_BuildLevel(current_map, game_skill, nullptr))
        I_ExitGame();
}

// The order of the steps is the contract here. Names must be added before StartUpArchives, which
// loads and frees the list; "dedicated" is set before the user folder is named; and the console
// comes before the steps that set variables or queue commands.
void D_StartUp()
{
    startup_t s = {0, 1};
    D_InstallHooks();
    StartUpDefaults();
    StartUpAprilRule();
    StartUpOptionalArchives();
    StartUpDataFolder();
    StartUpMainDataFile();
    StartUpFixedArchives();
    StartUpMusicArchives();
    StartUpRunFlags();
    D_PrintBanner();
    F_ClearSceneTexts();
    P_ResetAllMapHeaders();
    StartUpUserFolder();
    StartUpAdminPassword();
    StartUpAddedArchives();
    StartUpServerSkillAndWarp(&s);
    StartUpZone();
    StartUpArchives();
    StartUpArchiveDigests();
    D_PrintClosingBanner();
    G_BuildCheatTable();
    StartUpGraphics();
    StartUpHud();
    StartUpConsole();
    StartUpGameData();
    StartUpScreenAndSwitches();
    StartUpMenus();
    StartUpRenderer();
    StartUpSound();
    StartUpStatusBar();
    StartUpNetGame(&s);
    StartUpRecordingAndPlusLines(&s);
    // A demo wins over a saved game, and either one ends start-up here, so no intro or dedicated
    // level is started on top of it.
    if (StartUpDemo() || StartUpSavedGame())
        return;
    StartUpGameOrIntro(&s);
    StartUpDedicatedLevel();
}

// The wipe code treats a renderer that is neither software nor RENDER_NONE as OpenGL.
static bool Software()
{
    return render_system == RENDER_SOFTWARE;
}

// Software wipe: steps the melt once per tic until done or the limit.
static void D_WipeLoop(uint32_t limit)
{
    uint32_t start = I_TicCount();
    // One tic behind, so the first pass does not wait and steps by at least 1. Unsigned arithmetic
    // keeps this right even when start is 0.
    uint32_t last = start - 1;
    uint32_t now;
    int done;
    do {
        while ((now = I_TicCount()) == last)
            I_YieldCpu();
        // Passes the tics that went by, so a slow machine takes bigger steps: after a delay of
        // three tics the melt moves on by three.
        done = WIPE_Step(0, 0, vidstate.width, vidstate.height, int(now - last));
        last = now;
        I_PollInput();
        I_FlushPendingUpdate();
        if (gamestate != GS_TIMEATTACK)
            M_DrawActivePage();
        I_PresentFrame();
    } while (!done && now < start + limit);
}

// OpenGL: the wipe is a fixed wait that keeps input and the menu alive.
static void D_WaitLoop(uint32_t limit)
{
    uint32_t start = I_TicCount();
    do {
        I_PollInput();
        I_FlushPendingUpdate();
        if (gamestate != GS_TIMEATTACK)
            M_DrawActivePage();
    } while (I_TicCount() < start + limit);
}

// The software renderer captures the old screen, draws the new one, captures that and melts
// between them for at most the given tics. On OpenGL neither draw_new nor tics is used; the wait
// is 31 tics.
void D_RunScreenWipe(void (*draw_new)(), int tics)
{
    if (Software()) {
        WIPE_CaptureStart();
        draw_new();
        WIPE_CaptureEnd(0, 0, vidstate.width, vidstate.height);
        D_WipeLoop(uint32_t(tics));
        wipe_running = 0;
    } else if (render_system != RENDER_NONE) {
        D_WaitLoop(31);
    }
}

// Keeps input and the menu going while the picture stands. The test is at the end, so 0 tics still
// shows one frame.
void D_HoldScreen(int tics)
{
    uint32_t start = I_TicCount();
    do {
        I_PollInput();
        I_FlushPendingUpdate();
        M_DrawActivePage();
        I_PresentFrame();
        I_YieldCpu();
    } while (I_TicCount() < start + uint32_t(tics));
}

static void D_DrawNetStatistics()
{
    NET_UpdateStatistics();
    char line[50];
    static const int rows[4] = {128, 138, 148, 158};
    for (int i = 0; i < 4; i++) {
        switch (i) {
        case 0:
            std::snprintf(line, sizeof line, "get %d b/s", netstat_get_bps);
            break;
        case 1:
            std::snprintf(line, sizeof line, "send %d b/s", netstat_send_bps);
            break;
        case 2:
            std::snprintf(line, sizeof line, "GameMiss %.2f%%", double(netstat_gamemiss));
            break;
        default:
            std::snprintf(line, sizeof line, "SysMiss %.2f%%", double(netstat_sysmiss));
            break;
        }
        V_DrawHudText(320 - V_HudTextWidth(line), rows[i], 0x100000, line);
    }
}

// Mode changes, the scale and the view size before anything is drawn; 1 when
// the whole screen must be drawn again.
static int D_PrepareScreen()
{
    // frame_wipe is still the previous frame's here, so a mode change waits until a frame without
    // a wipe has gone by.
    if (pending_video_mode && !frame_wipe)
        SCR_ApplyModeRequest();
    if (vidstate.recalc)
        SCR_RecalcScale();
    if (!view_resize_pending)
        return 0;
    R_RecomputeView();
    // Differs from GS_LEVEL, so D_DrawLevel repaints the back screen. drawn_gamestate stays as it
    // is, so the resize causes no wipe.
    last_frame_gamestate = GS_FORCEWIPE;
    border_draw_count = 3;
    return 1;
}

// On a change of game state the last frame melts away first (software) or the
// screen waits (OpenGL); the software renderer then captures the screen that
// this frame's wipe starts from.
static void D_WipeOutLastFrame()
{
    frame_wipe = gamestate != drawn_gamestate;
    if (frame_wipe && Software())
        WIPE_CaptureStart();

    I_FlushPendingUpdate();

    if (Software()) {
        if (frame_wipe) {
            // An intermission without a picture of its own melts from the
            // level's last frame rather than from black.
            const levelheader_t *header = P_MapHeader(current_map);
            // The black fill is left out for an intermission whose header has an interscreen
            // starting with '#'. With no header the screen is filled.
            if (gamestate != GS_INTERMISSION || !header || header->interscreen[0] != '#')
                V_FillBox(0, 0, vidstate.width, vidstate.height, 0);
            WIPE_CaptureEnd(0, 0, vidstate.width, vidstate.height);
            D_WipeLoop(69);
            wipe_running = 0;
        }
        // Taken on frames without a change of state too: D_DrawGameState may still turn frame_wipe
        // on between the two intro states, and D_ShowFrame then needs this starting picture.
        WIPE_CaptureStart();
    } else if (render_system != RENDER_NONE && frame_wipe) {
        D_WaitLoop(31);
    }
}

// The picture of the screens outside the level, and the level's automap and
// border; sets *redraw_all when the level's whole screen must be drawn again.
static void D_DrawStatePicture(int *redraw_all)
{
    switch (gamestate) {
    case GS_LEVEL:
        // Before the first tic has run, nothing of the level is painted here.
        if (gametic) {
            HU_RestoreBorder();
            if (automap_active)
                AM_Draw();
            if (frame_wipe || menu_was_open ||
                (render_system != RENDER_SOFTWARE && render_system != RENDER_NONE) ||
                vidstate.recalc)
                *redraw_all = 1;
        }
        break;
    case GS_INTERMISSION:
        IN_Paint();
        HU_RestoreBorder();
        HU_PaintOverlay();
        break;
    case GS_ACTTEXT:
        F_PaintActText();
        break;
    case GS_ATTRACT:
        D_CopyTitlePage(nullptr);
        break;
    case GS_EVALUATION:
        F_PaintEvaluation();
        break;
    case GS_INTRO:
    case GS_INTRO2:
        F_PaintIntro();
        break;
    case GS_CUTSCENE:
        F_PaintCutscene();
        HU_RestoreBorder();
        HU_PaintOverlay();
        break;
    case GS_ENDING:
        F_PaintEnding();
        break;
    case GS_TITLE:
        F_PaintTitle();
        break;
    case GS_MENUART:
        F_DrawMenuArt();
        break;
    case GS_OPTIONSART:
        F_DrawOptionsArt();
        break;
    case GS_CREDITS:
        F_PaintCredits();
        HU_RestoreBorder();
        HU_PaintOverlay();
        break;
    default:
        break;
    }
}

// The level: the back screen, the view border, the players' views (the
// second one in the lower half on the software renderer), the status bar and
// the heads-up overlay.
static void D_DrawLevel(int redraw_all)
{
    if (last_frame_gamestate != GS_LEVEL)
        R_PaintBackScreen();
    // A view narrower than the screen leaves a border around it, which the automap would cover.
    if (!automap_active && view_width != vidstate.width) {
        border_draw_count = 3;
        R_RestoreViewBorder();
        border_draw_count--;
    }
    if (!automap_active && !dedicated && cv_renderview.value) {
        player_t *first = &player_slots[shown_player];
        // A player whose mo is null gets no view; the status bar and overlay are still painted.
        if (first->mo) {
            if (Software())
                R_DrawPlayerView(first);
            else
                HWR_DrawPlayerView(0, first);
        }
        player_t *second = &player_slots[secondarydisplayplayer];
        if (secondarydisplayplayer != consoleplayer && second->mo) {
            if (Software()) {
                // The second view borrows the window variables: at a height of 400 it starts at
                // row 200. They must be put back afterwards, because D_DrawOverlays places the
                // pause sign by view_window_y and the next frame's first view uses them.
                view_window_y = vidstate.height / 2;
                view_rows = view_rows_second;
                R_DrawPlayerView(second);
                view_window_y = 0;
                view_rows = view_rows_first;
            } else {
                HWR_DrawPlayerView(1, second);
            }
        }
    }
    ST_Paint(redraw_all);
    HU_PaintOverlay();
}

// Draws the current game state and notes it as drawn.
static void D_DrawGameState(int redraw_all)
{
    // May raise redraw_all, which D_DrawLevel then hands to the status bar.
    D_DrawStatePicture(&redraw_all);

    // Between the two intro states the screen melts as at a change of state.
    if ((gamestate == GS_INTRO && last_frame_gamestate == GS_INTRO2) ||
        (gamestate == GS_INTRO2 && last_frame_gamestate == GS_INTRO))
        frame_wipe = 1;

    if (gamestate == GS_LEVEL)
        D_DrawLevel(redraw_all);

    // Entering a screen outside the level goes back to palette 0, so a palette picked during the
    // level does not stay on.
    if (gamestate != last_frame_gamestate && gamestate != GS_LEVEL)
        V_SelectPalette(0);

    // Noted after the comparisons above, which need the previous frame's values. Clearing
    // vidstate.recalc also waits until here, since D_DrawStatePicture still reads it.
    last_frame_gamestate = gamestate;
    menu_was_open = menu_open;
    drawn_gamestate = gamestate;
    vidstate.recalc = 0;
}

// The pause sign, the console and the menu over the game state.
static void D_DrawOverlays()
{
    // An open menu hides the sign except in a net game.
    if (paused && (!menu_open || netgame)) {
        const patch_t *pause = static_cast<const patch_t *>(W_LoadPatchByName("M_PAUSE", ZT_CACHE));
        if (pause) {
            int y = automap_active ? 4 : view_window_y + 4;
            // Centred on the 320-unit width and moved with the view window: a picture 68 wide
            // starts at 126 when the window starts at 0.
            V_DrawPatchWithFlags((320 - V_PatchWidth(pause)) / 2 + view_window_x, y, 0, pause);
        }
    }

    if (gamestate != GS_TIMEATTACK)
        CON_Render();
    // Drawn last so that the menu lies over the console.
    M_DrawActivePage();
}

// Shows the frame with the net statistics over it; on a change of game state
// the frame melts in (software) or the screen waits (OpenGL) instead.
static void D_ShowFrame()
{
    if (!frame_wipe) {
        if (cv_netstat.value)
            D_DrawNetStatistics();
        I_PresentFrame();
    } else if (Software()) {
        // The finished frame becomes the end picture; the start picture is the one
        // D_WipeOutLastFrame captured before drawing.
        WIPE_CaptureEnd(0, 0, vidstate.width, vidstate.height);
        D_WipeLoop(69);
    } else if (render_system != RENDER_NONE) {
        D_WaitLoop(31);
    }
}

void D_DrawFrame()
{
    if (dedicated || no_draw)
        return;
    int redraw_all = D_PrepareScreen();
    D_WipeOutLastFrame();
    D_DrawGameState(redraw_all);
    D_DrawOverlays();
    D_UpdateSession();
    // The request is answered after drawing is complete, so the game state does not change halfway
    // through a frame.
    if (G_ExitGameRequested()) {
        D_ExitGame();
        G_ClearExitGameRequest();
    }
    D_ShowFrame();
}

void D_RunMainLoop()
{
    if (demo_recording)
        G_WriteDemoHeader();
    if (dedicated)
        CMD_QueueText(M_FormatTemp("exec \"%s/adedserv.cfg\"\n", user_folder));
    else
        CMD_QueueText(M_FormatTemp("exec \"%s/autoplornexec.cfg\" -noerror\n", user_folder));
    if (dedicated)
        is_server = true;
    if (M_FindArgument("-voodoo"))
        CMD_QueueText("gr_voodoocompatibility on\n");

    con_startup_refresh = false;
    CON_Output("I_StartupKeyboard...\n");
    I_StartupKeyboard();

    uint32_t previous = I_TicCount();
    SCR_ApplyModeRequest();
    SCR_RecalcScale();
    // The largest value keeps the stalled redraw below from running before a first frame has been
    // drawn.
    uint32_t redraw_after = UINT32_MAX;

    for (;;) {
        uint32_t now = I_TicCount();
        uint32_t elapsed = now - previous;
        previous = now;

        // The clock has not moved: give the processor away and look again. With single_tics set
        // the pass goes on regardless, running with 0 elapsed tics.
        if (elapsed == 0) {
            if (idle_load_counter)
                idle_load_counter--;
            if (!single_tics) {
                I_YieldCpu();
                continue;
            }
        }

        HW3S_FrameBegin();
        D_RunGameTics(elapsed);

        if (single_tics || gametic > last_drawn_tic) {
            last_drawn_tic = gametic;
            // Allows two quiet tics: after a frame at tic 100 the stalled redraw starts at 103.
            // That branch leaves the mark alone, so it then redraws on each pass until gametic
            // moves on.
            redraw_after = now + 2;
            D_DrawFrame();
            if (movie_mode)
                CMD_QueueText("screenshot\n");
        } else if (now > redraw_after) {
            // A stalled net game still shows a live picture: the chase
            // cameras move on from the input built ahead of the tic.
            if (gamestate == GS_LEVEL && netgame) {
                if (cv_splitscreen.value && chase_cameras[1].chase)
                    P_UpdateChaseCamera(&player_slots[secondarydisplayplayer], &chase_cameras[1],
                                        1);
                if (chase_cameras[0].chase)
                    P_UpdateChaseCamera(&player_slots[shown_player], &chase_cameras[0], 1);
            }
            D_DrawFrame();
        }

        S_RefreshChannels();
        I_CDPoll();
        HW3S_FrameEnd();
    }
}

void D_TitlePageTick()
{
    // Counts below zero before it fires: a value of 2 asks for the next attract page on the third
    // call.
    if (--title_page_tics < 0)
        attract_advance = 1;
}

void D_RequestAttractAdvance()
{
    attract_advance = 1;
}

// Puts the game back to a plain single-player state before a title screen. In a net game it
// changes nothing and returns false, and the three callers then leave the current screen alone.
static bool D_ResetForTitle()
{
    if (netgame)
        return false;
    current_gametype = GT_TIMERACE;
    attract_advance = 0;
    gameaction = GA_NOTHING;
    rankings_forced = 0;
    paused = false;
    consoleplayer = 0;
    shown_player = 0;
    return true;
}

void D_OpenOptionsTitle()
{
    if (!D_ResetForTitle())
        return;
    F_BeginOptionsArt();
    CON_CloseNow();
}

void D_OpenMenuTitle()
{
    if (!D_ResetForTitle())
        return;
    F_BeginMenuArt();
    CON_CloseNow();
}

void D_OpenBannerTitle()
{
    if (!D_ResetForTitle())
        return;
    F_BeginTitle();
    CON_CloseNow();
}

void D_CopyTitlePage(const char *)
{
    if (!Software() || !background_flat || !screen_buffers[0])
        return;
    // Screens of 320 by 200 or smaller are left untouched.
    if (vidstate.width <= 320 && vidstate.height <= 200)
        return;
    int width = vidstate.width;
    for (int y = 0; y < vidstate.height; y++) {
        uint8_t *row = screen_buffers[0] + size_t(y) * size_t(width);
        // The flat is 64 by 64 and repeats downwards, so screen row 70 uses its row 6.
        const uint8_t *src = background_flat + (y % 64) * 64;
        int x = 0;
        for (; x + 64 <= width; x += 64)
            std::memcpy(row + x, src, 64);
        // Fills what is left of the row: at width 400 six copies cover 384 pixels and this one
        // adds 16. At a multiple of 64 it copies nothing.
        std::memcpy(row + x, src, size_t(width - x));
    }
}
