// The hooks of the lower layers: each points at the upper layer's routine,
// or at a few lines of game rules here.
#include "game/d_hooks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/f_finale.h"
#include "frontend/hu_stuff.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "frontend/st_stuff.h"
#include "game/d_main.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "game/g_gamedata.h"
#include "game/g_input.h"
#include "game/g_save.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "net/d_netfile.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "play/b_bot.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/zef_script.h"
#include "render/am_map.h"
#include "render/opengl/hwr_bsp.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_draw.h"
#include "render/r_main.h"
#include "render/r_patch.h"
#include "render/r_sky.h"
#include "render/r_things.h"
#include "render/scr_screen.h"
#include "render/wipe_screen.h"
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

static void MenuNewGame(int skill, const char *mapname, int skin, int splitscreen, int levelselect)
{
    G_NewGameFromMenu(skill, mapname, skin, splitscreen, levelselect);
}

static void MenuLoadGame(int slot)
{
    G_QueueLoadGame(static_cast<unsigned>(slot));
}

// A computer racer's slot counts as its own node: the player's node is the
// slot and the slot count covers it. The node tables of the tic exchange stay
// as they are, so the server never waits for tics from a racer.
static void SeatBotNode(int slot)
{
    player_node[slot] = uint8_t(slot);
    if (kaulcom && kaulcom->numslots < slot + 1)
        kaulcom->numslots = int16_t(slot + 1);
}

static bool BotNodeInGame(int node)
{
    return node >= 0 && node < 32 && node_in_game[node];
}

static int MenuSkinNumber(const char *name)
{
    for (int i = 0; i < skin_count; i++)
        if (!strcasecmp(skins[i].name, name))
            return i;
    return -1;
}

static int MenuSkinCount()
{
    return skin_count;
}

static const char *MenuSkinName(int n)
{
    return n >= 0 && n < skin_count ? skins[n].name : nullptr;
}

static int MenuSkinFrame(int skin, int frame, int colour, const uint8_t **remap)
{
    *remap = nullptr;
    if (skin < 0 || skin >= skin_count)
        return -1;
    const sprite_t &def = skins[skin].spritedef;
    if (!def.frames || frame < 0 || frame >= def.numframes || def.frames[frame].rotate < 0)
        return -1;
    // Colour c uses row c - 1 of the skin's 15 rows.
    if (colour >= 1 && colour <= 15 && skin < MAXSKINS && player_translations[skin])
        *remap = player_translations[skin] + (colour - 1) * 256;
    return def.frames[frame].lump[0];
}

static bool MenuSkinTraits(int skin, int *vantor, int *ability)
{
    if (skin < 0 || skin >= skin_count)
        return false;
    *vantor = std::atoi(skins[skin].vantor);
    *ability = std::atoi(skins[skin].ability);
    return true;
}

static bool MenuApril()
{
    return april_mode != 0;
}

static void MenuOpenDemo(const char *path)
{
    G_QueuePlayDemo(path);
}

// A time-attack run records into the user folder, beside the replay folder of
// the mod that the intermission keeps a best run in.
static void MenuPrepareDemo(const char *name)
{
    char path[256], folder[256];
    int n = std::snprintf(path, sizeof path, "%s/%s", user_folder, name);
    // Room for the ".lmp" that recording adds.
    if (n <= 0 || n + 4 >= int(sizeof path))
        return;
    n = std::snprintf(folder, sizeof folder, "%s/replay", user_folder);
    if (n > 0 && n < int(sizeof folder)) {
        I_MakeDirectory(folder, 0755);
        n = std::snprintf(folder, sizeof folder, "%s/replay/%s", user_folder, mod_folder_name);
        if (n > 0 && n < int(sizeof folder))
            I_MakeDirectory(folder, 0755);
    }
    G_PrepareDemoRecording(path);
    G_WriteDemoHeader();
}

static int (*MenuControlTable(int second))[2]
{
    return second ? game_controls2 : game_controls;
}

static void MenuAskMapChange(int map, int gametype, int skill)
{
    D_AskMapChange(map, gametype, skill, 1, 1, 0, 0);
}

static void MenuSetTimeAttack(bool on)
{
    time_attack_mode = on;
}

static int32_t NextMap()
{
    return nextmap;
}

static bool TimeAttackOn()
{
    return time_attack_mode;
}

static void TallyAskMapChange(int map, int gametype, int skill)
{
    D_AskMapChange(map, gametype, skill, 1, 0, 0, 0);
}

// The map a pre-cutscene stood before, without delay and without it again.
static void CutsceneAskMapChange(int map, int gametype, int skill, int resetplayers)
{
    D_AskMapChange(map, gametype, skill, resetplayers, 0, 1, 0);
}

static void QuitRequested()
{
    M_QuitNow('y');
}

// A lone racer out of time runs the same map again.
static void AskRaceAgain()
{
    D_AskMapChange(current_map, GT_RACE, game_skill, 1, 0, 0, 0);
}

void D_InstallHooks()
{
    level_complete_request = G_RequestLevelComplete;
    race_retry_request = AskRaceAgain;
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
    hwr_framed_box = M_DrawFramedBox;
    i_focus_lost = FocusLost;
    i_focus_gained = FocusGained;
    i_resize_allowed = ResizeAllowed;
    i_quit_requested = QuitRequested;
    finale_hooks = {D_OpenBannerTitle, CutsceneAskMapChange, G_RequestNextMap, D_RunScreenWipe,
                    D_HoldScreen};
    in_hooks.continue_after_tally = G_ContinueAfterTally;
    in_hooks.next_map = NextMap;
    in_hooks.time_attack = TimeAttackOn;
    in_hooks.set_time_attack = MenuSetTimeAttack;
    in_hooks.write_game_data = G_WriteGameDataFile;
    in_hooks.finish_demo = G_FinishDemo;
    in_hooks.exit_game = D_ExitGame;
    in_hooks.open_banner_title = D_OpenBannerTitle;
    in_hooks.ask_map_change = TallyAskMapChange;
    in_hooks.count_players = D_CountPlayersInGame;
    in_hooks.map_lump_name = G_MapLumpName2;
    in_hooks.skin_name = MenuSkinName;
    f_wipe_hooks = {WIPE_CaptureStart, WIPE_CaptureEnd, WIPE_Step};
    menu_hooks.game_tic = GameTic;
    menu_hooks.session_active = SessionActive;
    menu_hooks.request_exit_game = G_RequestExitGame;
    menu_hooks.unbind_control = MenuUnbindControl;
    menu_hooks.open_banner_title = D_OpenBannerTitle;
    menu_hooks.open_menu_title = D_OpenMenuTitle;
    menu_hooks.open_options_title = D_OpenOptionsTitle;
    menu_hooks.end_time_attack = EndTimeAttack;
    menu_hooks.new_game = MenuNewGame;
    menu_hooks.queue_load_game = MenuLoadGame;
    menu_hooks.queue_racer = BOT_QueueRequest;
    bot_seat_node = SeatBotNode;
    bot_node_in_game = BotNodeInGame;
    menu_hooks.skin_number = MenuSkinNumber;
    menu_hooks.skin_count = MenuSkinCount;
    menu_hooks.skin_name = MenuSkinName;
    menu_hooks.skin_frame = MenuSkinFrame;
    menu_hooks.skin_traits = MenuSkinTraits;
    menu_hooks.open_demo = MenuOpenDemo;
    menu_hooks.prepare_demo = MenuPrepareDemo;
    menu_hooks.control_table = MenuControlTable;
    menu_hooks.enforce_one_key = G_EnforceOneKeyPerControl;
    menu_hooks.store_mode_variables = SCR_StoreModeVariables;
    menu_hooks.ask_map_change = MenuAskMapChange;
    menu_hooks.refresh_server_list = D_RefreshServerList;
    menu_hooks.set_time_attack = MenuSetTimeAttack;
    menu_hooks.april = MenuApril;
    hu_talk_keys = game_controls[GC_TALKKEY];
    hu_scores_keys = game_controls[GC_SCORES];
    hu_view_height = &viewwindowheight;
    hu_automap_shown = &automap_active;
    hu_repaint_top_border = R_RepaintTopBorderRows;
    am_player_messages = hud_messages;
    console_player_death = [] {
        if (automap_active)
            AM_Close();
    };
    hu_round_over = &round_over;
    st_fade_in = [] { frame_wipe = 1; };
    st_exit_to_title = D_ExitGame;
}
