// Start-up, the main loop and the frame display routine, with the folders
// and switches decided at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/m_misc.h"       // the data and user folders
#include "core/m_screenshot.h" // movie_mode

struct cvchoice_t;


extern char *startup_files[48];   // null-terminated list of archives to open
extern char download_folder[256]; // "%s/DOWNLOAD" under the user folder
extern char savegame_name[272];   // "velkrsav%u.vsg", after the user folder

// The administrator password: 8 characters and a NUL. admin_password_set is
// false when none was given; logins are then refused.
extern char admin_password[9];
extern bool admin_password_set;

extern int wizard_archive_on;
extern int zyrelr_music_on;
extern int april_mode;

// The game-type names of "-gametype" and the menus.
extern cvchoice_t gametype_choices[];

extern int drawn_gamestate;      // state the wipe compares with; GS_FORCEWIPE forces a wipe
extern int last_frame_gamestate; // state drawn by the last frame
extern uint32_t last_drawn_tic;
extern int single_tics; // one tic per pass
extern int idle_load_counter;
extern int frame_wipe;
extern int border_draw_count;
extern int menu_was_open;
extern int no_draw;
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
// The attract page: tiles the screen with the background flat.
void D_CopyTitlePage(const char *unused);
