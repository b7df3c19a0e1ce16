// Stand-in until the net text commands are built.
#include "net/d_netcmd.h"

#include "core/m_misc.h"
#include "game/d_main.h"

void D_QueueTextCmd(int, const uint8_t *, int) {}
void D_SetTextCmdHandler(int, textcmdhandler_t) {}
// Stand-in until the net game's console items are built: the variables the
// start-up and the main loop read, and the `quit` command.

#include "core/cmd_buffer.h"
#include "game/d_main.h"
#include "platform/i_system.h"

static const cvchoice_t cpusleep_range[] = {{-1, "MIN"}, {28, "MAX"}, {0, nullptr}};
static const cvchoice_t volume_range[] = {{0, "MIN"}, {31, "MAX"}, {0, nullptr}};

cvar_t cv_cpusleep = {"cpusleep", "-1", CVF_AUTOSAVE, cpusleep_range, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_soundvolume = {"soundvolume", "15", CVF_AUTOSAVE, volume_range, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_digmusicvolume = {"digmusicvolume", "31", CVF_AUTOSAVE, volume_range, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_midimusicvolume = {"midimusicvolume", "31", CVF_AUTOSAVE, volume_range, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_timetic = {"timetic", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_netstat = {"netstat", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_renderview = {"renderview", "On", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
static const cvchoice_t racetype_choices[] = {{0, "Full"}, {1, "Time_Only"}, {0, nullptr}};
cvar_t cv_racetype = {"racetype", "Time_only", CVF_NETVAR, racetype_choices, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_internetserver = {"internetserver", "No", 0, cv_yesno, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};

void D_AddServerConsoleItems()
{
    CMD_Register("quit", I_ExitGame);
    M_RegisterFileCommands();
    CVAR_Register(&cv_internetserver);
    CVAR_Register(&cv_timetic);
    CVAR_Register(&cv_racetype);
    CVAR_Register(&cv_cpusleep);
}

void D_AddClientConsoleItems()
{
    if (dedicated)
        return;
    CVAR_Register(&cv_fullscreen);
    CVAR_Register(&cv_scr_width);
    CVAR_Register(&cv_scr_height);
    CVAR_Register(&cv_scr_depth);
    CVAR_Register(&cv_gamma);
    CVAR_Register(&cv_netstat);
    CVAR_Register(&cv_soundvolume);
    CVAR_Register(&cv_digmusicvolume);
    CVAR_Register(&cv_midimusicvolume);
    CVAR_Register(&cv_renderview);
}

void D_AskMapChange(int, int, int, int, int, int, int) {}
void D_ApplyGametypeDefaults(int) {}
void D_ExitGame() {}
