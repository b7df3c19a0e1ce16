// Stand-in until the net game's console items are built: the variables the
// start-up and the main loop read, and the `quit` command.
#include "net/d_netcmd.h"

#include "core/cmd_buffer.h"
#include "game/d_main.h"
#include "platform/i_system.h"

static cvchoice_t cpusleep_range[] = {{-1, "MIN"}, {28, "MAX"}, {0, nullptr}};
static cvchoice_t volume_range[] = {{0, "MIN"}, {31, "MAX"}, {0, nullptr}};

cvar_t cpusleep = {"cpusleep", "-1", CVF_AUTOSAVE, cpusleep_range, nullptr, -1, "-1"};
cvar_t soundvolume = {"soundvolume", "15", CVF_AUTOSAVE, volume_range, nullptr, 15, "15"};
cvar_t digmusicvolume = {"digmusicvolume", "31", CVF_AUTOSAVE, volume_range, nullptr, 31, "31"};
cvar_t midimusicvolume = {"midimusicvolume", "31", CVF_AUTOSAVE, volume_range, nullptr, 31, "31"};
cvar_t timetic = {"timetic", "Off", 0, cv_onoff, nullptr, 0, "Off"};
cvar_t netstat = {"netstat", "Off", 0, cv_onoff, nullptr, 0, "Off"};
cvar_t renderview = {"renderview", "On", 0, cv_onoff, nullptr, 1, "On"};
static cvchoice_t racetype_choices[] = {{0, "Full"}, {1, "Time_Only"}, {0, nullptr}};
cvar_t racetype = {"racetype", "Time_only", CVF_NETVAR, racetype_choices, nullptr, 1, "Time_only"};
cvar_t internetserver = {"internetserver", "No", 0, cv_yesno, nullptr, 0, "No"};

void D_AddServerConsoleItems()
{
    CMD_Register("quit", I_ExitGame);
    CVAR_Register(&internetserver);
    CVAR_Register(&timetic);
    CVAR_Register(&racetype);
    CVAR_Register(&cpusleep);
}

void D_AddClientConsoleItems()
{
    if (dedicated)
        return;
    CVAR_Register(&netstat);
    CVAR_Register(&soundvolume);
    CVAR_Register(&digmusicvolume);
    CVAR_Register(&midimusicvolume);
    CVAR_Register(&renderview);
}

void D_AskMapChange(int, int, int, int, int, int, int) {}
void D_ApplyGametypeDefaults(int) {}
void D_ExitGame() {}
