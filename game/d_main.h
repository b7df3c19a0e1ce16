// Start-up, the main loop and the frame display routine, with the folders
// and switches decided at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/m_misc.h"       // the data and user folders
#include "core/m_screenshot.h" // movie_mode

struct cvchoice_t;

// Names collected while the start-up reads its switches, freed once the
// archives are open: a null-terminated list of archives to open.
extern char *startup_files[48];
// Folders and names set at start-up, kept for the whole run.
extern char download_folder[256]; // "%s/DOWNLOAD" under the user folder
extern char savegame_name[272];   // "velkrsav%u.vsg", after the user folder

// The administrator password: 8 characters and a NUL. admin_password_set is
// false when none was given; logins are then refused. Set at start-up and by
// each D_SetAdminPassword.
extern char admin_password[9];
extern bool admin_password_set;

// Start-up choices, kept for the whole run: "-wizard" (with "-opengl") loads
// the optional wizard archive, "-zyrelr" the optional music archive. April
// mode (play/p_game.h) is set here from the date.
extern int wizard_archive_on;
extern int zyrelr_music_on;

// The game-type names of "-gametype" and the menus; fixed.
extern cvchoice_t gametype_choices[];

// The frame display's memory of the frames before, set by each drawn frame.
extern int drawn_gamestate;      // state the wipe compares with; GS_FORCEWIPE forces a wipe
extern int last_frame_gamestate; // state drawn by the last frame; GS_FORCEWIPE after a view change
extern uint32_t last_drawn_tic;  // game tic of the last drawn frame
extern int single_tics;          // one tic per pass; set by the movie mode switch
extern int idle_load_counter;    // counted down on idle passes; nothing sets it yet
extern int frame_wipe;           // this frame melts from the last; set at each frame's start
extern int border_draw_count;    // view-border repaints still due; 3 after a view change
extern int menu_was_open;        // the menu was open in the last frame
extern int no_draw;              // no frame is drawn; nothing sets it yet
// Tics the attract page still shows (counted down each tic, nothing sets it
// yet), and the request to go on to the next page (cleared on return to the
// title screens).
extern int title_page_tics;
extern int attract_advance;

// The home folder from "-home" or HOME, null when none or a local
// configuration file is used.
const char *D_FindHomeFolder();
// Appends a copy of the name to `startup_files`.
void D_AddStartupFile(const char *name);
// Sets the administrator password from text (cut or padded with 'a' to 8),
// or, with null, to unpredictable bytes that no login can match.
void D_SetAdminPassword(const char *text);
// True when the first 8 of length bytes equal the administrator password;
// always false while none was set.
bool D_AdminPasswordMatches(const char *text, size_t length);
// "-gametype": a name of the game-type choices ("Race" also sets `racetype`
// to Time_Only and selects race) or a number 1..4; anything else changes nothing.
void D_ApplyGametypeSwitch();
// The whole start-up sequence.
void D_StartUp();
// The main loop; never returns.
[[noreturn]] void D_RunMainLoop();
// Draws and presents one frame.
void D_DrawFrame();

void D_TitlePageTick();
void D_RequestAttractAdvance();
void D_OpenOptionsTitle();
void D_OpenMenuTitle();
void D_OpenBannerTitle();
// The in-place wipe of the screens outside levels: the frame melts into what
// draw_new paints for at most tics (software); OpenGL pauses 31 tics.
void D_RunScreenWipe(void (*draw_new)(), int tics);
// Polls input, draws the menu and presents frames for tics.
void D_HoldScreen(int tics);
// The attract page: tiles the screen with the background flat.
void D_CopyTitlePage(const char *unused);
