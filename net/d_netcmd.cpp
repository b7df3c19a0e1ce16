// Net text commands, the net game's console items and map changes.
#include "net/d_netcmd.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"

// STAND-IN(net/d_netcmd): until the net layer sends them, text commands of
// the local player take effect at once, as they would when the server
// echoes them back.
static textcmdhandler_t textcmd_handlers[256];

void D_QueueTextCmd(int id, const uint8_t *parameters, int count)
{
    if (id < 0 || id > 255 || !textcmd_handlers[id] || count < 0)
        return;
    const uint8_t *cursor = parameters;
    textcmd_handlers[id](&cursor, parameters + count, consoleplayer);
}

void D_SetTextCmdHandler(int id, textcmdhandler_t handler)
{
    if (id >= 0 && id <= 255)
        textcmd_handlers[id] = handler;
}
// STAND-IN(net/d_netcmd): the net game's console items: the variables the
// start-up and the main loop read, and the `quit` command.

#include "core/cmd_buffer.h"
#include "platform/i_input.h"
#include "platform/i_joystick.h"
#include "core/m_misc.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "game/g_input.h"
#include "game/g_ticcmd.h"
#include "net/d_clisrv.h"
#include "play/p_header.h"
#include "play/p_user.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "render/v_text.h"
#include "play/p_info.h"
#include "play/p_objtic.h"
#include "render/scr_screen.h"
#include "sound/i_cdmus.h"
#include "sound/s_sound.h"

cvar_t cv_timetic = {"timetic", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_netstat = {"netstat", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_renderview = {"renderview", "On", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
static const cvchoice_t racetype_choices[] = {{0, "Full"}, {1, "Time_Only"}, {0, nullptr}};
cvar_t cv_racetype = {"racetype", "Time_only", CVF_NETVAR, racetype_choices, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
static const cvchoice_t screenshot_choices[] = {{0, "Default"}, {1, "HOME"}, {2, "VELK"}, {3, "CUSTOM"}, {0, nullptr}};
cvar_t cv_screenshot_option = {"screenshot_option", "Default", CVF_AUTOSAVE, screenshot_choices};
cvar_t cv_screenshot_folder = {"screenshot_folder", "", CVF_AUTOSAVE};
cvar_t cv_internetserver = {"internetserver", "No", 0, cv_yesno, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};

void D_AddServerConsoleItems()
{
    CMD_Register("quit", I_ExitGame);
    M_RegisterConfigCommands();
    CVAR_Register(&cv_internetserver);
    CVAR_Register(&cv_timetic);
    CVAR_Register(&cv_racetype);
    CVAR_Register(&cv_cpusleep);
}

void D_AddClientConsoleItems()
{
    if (dedicated)
        return;
    CVAR_Register(&cv_netstat);
    CVAR_Register(&cv_soundvolume);
    CVAR_Register(&cv_digmusicvolume);
    CVAR_Register(&cv_midimusicvolume);
    CVAR_Register(&cv_snd_channels);
    CVAR_Register(&cv_cd_volume);
    CVAR_Register(&cv_cd_update);
    CVAR_Register(&cv_renderview);
    CVAR_Register(&cv_translucency);
    P_RegisterObjectCvars();
    // fullscreen, scr_depth; scr_width, scr_height; gamma; use_mouse,
    // use_mouse2; use_joystick, use_joystick2, joyscale, joyscale2.
    I_RegisterVideoVariables();
    SCR_RegisterModeVariables();
    V_RegisterGammaVariable();
    I_RegisterMouseVariables();
    I_RegisterJoystickVariables();
    M_RegisterScreenshotCommand();
    CVAR_Register(&cv_screenshot_option);
    CVAR_Register(&cv_screenshot_folder);
    // Bindings change what keys do, so data-supplied text may not run them.
    CMD_Register("setcontrol", G_SetControlCommand, CMDF_TRUSTED);
    CMD_Register("setcontrol2", G_SetControl2Command, CMDF_TRUSTED);
    CVAR_Register(&cv_mousesens);
    CVAR_Register(&cv_mlooksens);
    CVAR_Register(&cv_mousesens2);
    CVAR_Register(&cv_mlooksens2);
    CVAR_Register(&cv_controlperkey);
    G_RegisterTiccmdVariables();
}

// STAND-IN(net/d_netcmd): the request is kept and carried out
// after the next tic, where the server's map command would run; the local
// player takes his seat first, as the net layer's join would. A dedicated
// server's own commands need the loop-back node, so it keeps the level that
// its start-up loaded.
static struct {
    bool pending;
    int map, gametype, skill, resetplayers, skip;
} map_request;

void D_AskMapChange(int map, int gametype, int skill, int resetplayers, int, int skip, int)
{
    if (map < 1 || map > NUMMAPS)
        return;
    // A dedicated server loads its first level itself at the end of the
    // start-up: the request only chooses which.
    if (dedicated && gamestate != GS_LEVEL) {
        current_map = int16_t(map);
        current_gametype = gametype;
        game_skill = skill;
        return;
    }
    map_request = {true, map, gametype, skill, resetplayers, skip};
}

void D_RunPendingMapChange()
{
    if (!map_request.pending)
        return;
    map_request.pending = false;
    if (!dedicated)
        player_in_game[consoleplayer] = true;
    current_gametype = map_request.gametype;
    G_SetUpNewGame(map_request.skill, G_MapLumpName(map_request.map), map_request.resetplayers,
                   map_request.skip);
}
void D_ApplyGametypeDefaults(int) {}
void D_ExitGame() {}
