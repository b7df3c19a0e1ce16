// The hooks of the lower layers: each points at the upper layer's routine,
// or at a few lines of game rules here.
#include "game/d_hooks.h"

#include <cstdint>
#include <cstring>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "game/d_main.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "game/g_input.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "net/d_netfile.h"
#include "platform/i_input.h"
#include "play/p_game.h"
#include "play/zef_script.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_patch.h"
#include "sound/i_music.h"
#include "sound/s_sound.h"

static void ConsoleSound(int sound)
{
    S_PlaySfx(nullptr, sound);
}

static bool IsConsoleKey(int key)
{
    return key == game_controls[GC_CONSOLE][0] || key == game_controls[GC_CONSOLE][1];
}

// Escape ends the demo of a time-attack run.
static void ConsoleEscape()
{
    if (time_attack_mode)
        G_FinishDemo();
}

// A lone player keeps the skin and colour during a level, unless developing.
static bool RefusesChange(const cvar_t *var)
{
    return (!std::strcmp(var->name, "skin") || !std::strcmp(var->name, "color")) && !multiplayer &&
           !netgame && gamestate >= GS_LEVEL && gamestate <= GS_ACTTEXT && !devmode && !verbose;
}

// A match's point limit steps by 50.
static int64_t ScaleStep(const cvar_t *var, int64_t step)
{
    if (!std::strcmp(var->name, "pointlimit") && current_gametype == GT_MATCH)
        return step * 50;
    return step;
}

static bool LevelOrAttract()
{
    return gamestate == GS_LEVEL || gamestate == GS_ATTRACT;
}

// A lone level pauses and the music holds while the window is away.
static void FocusLost()
{
    if (!netgame && gamestate == GS_LEVEL)
        paused = true;
    if (LevelOrAttract())
        I_HoldSong();
}

static void FocusGained()
{
    if (LevelOrAttract() && !paused)
        I_ContinueSong();
}

static bool ResizeAllowed()
{
    return LevelOrAttract() || gamestate == GS_EVALUATION || gamestate == GS_TITLE;
}

static uint32_t GameTic()
{
    return gametic;
}

// This machine runs a net game's server or is a connected client.
static bool SessionActive()
{
    return netgame;
}

static void MenuUnbindControl(int control)
{
    G_UnbindControl(game_controls, control);
}

// A time-attack run or replay ends when the menu opens over it.
static bool EndTimeAttack()
{
    if (!time_attack_mode)
        return false;
    G_FinishDemo();
    if (gamestate == GS_LEVEL || gamestate == GS_INTERMISSION)
        D_ExitGame();
    time_attack_mode = false;
    return true;
}

static void QuitRequested()
{
    M_QuitNow('y');
}

void D_InstallHooks()
{
    con_play_sound = ConsoleSound;
    con_is_console_key = IsConsoleKey;
    con_key_from_name = G_KeyNumFromName;
    con_key_name = G_KeyNameFromNum;
    con_escape_pressed = ConsoleEscape;
    cvar_refuses_change = RefusesChange;
    cvar_scale_step = ScaleStep;
    cvar_queue_text_cmd = D_QueueTextCmd;
    D_SetTextCmdHandler(4, CVAR_ReceiveNetVar);
    config_default_controls = G_DefaultControls;
    config_write_controls = G_WriteControls;
    wad_load_picture = W_LoadPatchTagged;
    wad_open_pictures = R_OpenPictureRecords;
    wad_read_script = ZEF_ReadLump;
    wad_find_needed_file = D_FindNeededFile;
    zone_texture_memory = HWR_TextureMemoryUsed;
    i_focus_lost = FocusLost;
    i_focus_gained = FocusGained;
    i_resize_allowed = ResizeAllowed;
    i_quit_requested = QuitRequested;
    in_tally_done = G_ContinueAfterTally;
    menu_hooks.game_tic = GameTic;
    menu_hooks.session_active = SessionActive;
    menu_hooks.request_exit_game = G_RequestExitGame;
    menu_hooks.unbind_control = MenuUnbindControl;
    menu_hooks.open_banner_title = D_OpenBannerTitle;
    menu_hooks.open_menu_title = D_OpenMenuTitle;
    menu_hooks.open_options_title = D_OpenOptionsTitle;
    menu_hooks.end_time_attack = EndTimeAttack;
}
