/*
 * Advances the game by one tic and moves it between levels, intermission and the other states.
 * G_RunTic respawns players, carries out a pending gameaction, hands each slot its command and
 * then ticks the current state. A level ends through G_RequestLevelComplete, G_FinishLevel and
 * G_ContinueAfterTally, which leads to GA_NEXTMAP; a new one starts through G_SetUpNewGame and
 * G_EnterLevel. nextmap, last_map and sstage_return_map count maps from 0, while current_map,
 * next_map_override and the headers' nextlevel count from 1, so conversions by one run through the
 * code.
 */
#include "game/g_game.h"
#include "core/m_flags.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_misc.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "frontend/f_finale.h"
#include "frontend/hu_stuff.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "frontend/st_stuff.h"
#include "game/d_event.h"
#include "game/d_main.h"
#include "game/g_cheat.h"
#include "game/g_demo.h"
#include "game/g_input.h"
#include "game/g_spawn.h"
#include "game/g_ticcmd.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/b_bot.h"
#include "play/p_addons.h"
#include "play/p_camera.h"
#include "play/p_header.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_objplace.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdio>
#include <cstring>

int32_t nextmap;
int32_t sstage_return_map;
int32_t last_map;
int32_t level_exit_flag;
int32_t next_map_override;
int32_t reload_requested;
uint32_t level_start_tic;
bool singledemo;
bool round_over;

// A ring of tics: the row for a tic is its number modulo BACKUPTICS, so a command is overwritten
// BACKUPTICS tics later.
ticcmd_t tic_commands[BACKUPTICS][32];

static bool exit_game_requested;
static uint32_t load_time_start;

static int VarValue(const char *name, int fallback)
{
    // The fallback covers a console variable that is not registered.
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : fallback;
}

// Kart racing drives with the buttons: jump accelerates, use brakes, and
// the taunt button takes the jump button's place.
static void G_RemapKartCommand(ticcmd_t *cmd)
{
    // The command's own forward move is discarded. Jump alone gives 50, use alone -50, both
    // together 0.
    int forward = 0;
    if (cmd->buttons & BT_JUMP) {
        forward = MAXMOVE;
        cmd->buttons &= uint8_t(~BT_JUMP);
    }
    if (cmd->buttons & BT_USE) {
        cmd->buttons &= uint8_t(~BT_USE);
        forward -= MAXMOVE;
    }
    // Must follow the clearing of BT_JUMP above, or the accelerate button would make the kart jump
    // too. The taunt bit itself is removed by G_RunTic afterwards.
    if (cmd->buttons & BT_TAUNT)
        cmd->buttons |= BT_JUMP;
    cmd->forwardmove = int8_t(forward);
}

static void G_RunStateTicker()
{
    switch (gamestate) {
    case GS_LEVEL:
        P_WorldTic();
        ST_TickStub();
        ST_TickContinue();
        AM_Tick();
        HU_TickMessages();
        break;
    case GS_INTERMISSION:
        IN_Tick();
        HU_TickMessages();
        break;
    case GS_ACTTEXT:
        F_TickActText();
        break;
    case GS_ATTRACT:
        D_TitlePageTick();
        break;
    case GS_EVALUATION:
        F_TickEvaluation();
        break;
    case GS_INTRO:
    case GS_INTRO2:
        F_TickIntro();
        break;
    case GS_CUTSCENE:
        F_TickCutscene();
        HU_TickMessages();
        break;
    case GS_ENDING:
        F_TickEnding();
        break;
    case GS_TITLE:
    case GS_MENUART:
    case GS_OPTIONSART:
    case GS_WAITING:
        F_TickTitleScreens();
        break;
    case GS_CREDITS:
        F_TickCredits();
        HU_TickMessages();
        break;
    default:
        if (gamestate > GS_WAITING)
            CON_Output("The problem's in the gamemode \n");
        break;
    }
}

void G_RunTic()
{
    // Respawns come before the pending action and before the world moves, so a reborn player takes
    // part in this same tic.
    if (gamestate == GS_LEVEL)
        for (int i = 0; i < MAXPLAYERS; i++)
            if (player_in_game[i] && player_slots[i].playerstate == PST_REBORN)
                G_RespawnPlayer(i);

    // A loop, because one action can set the next: G_FinishLevel without an intermission can leave
    // GA_NEXTMAP, which is then handled in the same tic.
    while (gameaction != GA_NOTHING) {
        switch (gameaction) {
        case GA_COMPLETED:
            G_FinishLevel();
            break;
        case GA_NEXTMAP:
            // Only the server asks for the change; others just clear the action. During playback
            // the server does not ask either, as the recorded text commands bring the map change.
            if (is_server && !demo_playback) {
                int type = next_gametype;
                if (type == GT_UNCHANGED || (netgame && multiplayer))
                    type = current_gametype;
                // Race to race keeps the players.
                int reset = !(current_gametype == GT_RACE && type == GT_RACE);
                // nextmap counts from 0 and the request from 1, so nextmap 4 asks for map 5.
                D_AskMapChange(nextmap + 1, type, game_skill, reset, 0, 0, 0);
            }
            gameaction = GA_NOTHING;
            break;
        default:
            I_FatalError("gameaction = %d\n", gameaction);
        }
    }

    const ticcmd_t *row = tic_commands[gametic % BACKUPTICS];
    for (int i = 0; i < MAXPLAYERS; i++) {
        // Slot 0 is served even when empty, because a demo holds a record for it in each tic.
        if (i != 0 && !player_in_game[i])
            continue;
        player_t *p = &player_slots[i];
        uint8_t *text = tic_textcmds[gametic % BACKUPTICS][i];
        // Playback fills both the command and this tic's text commands. When it returns false, the
        // command comes from the ring, also for the remaining slots of a tic in which a broken
        // demo ended.
        if (!G_ReadDemoCommand(i, &p->cmd, text))
            p->cmd = row[i];
        // Recorded before the kart and taunt changes below, so that playback can apply them again
        // to the same raw input.
        G_WriteDemoCommand(i, &p->cmd, text);
        // Uses the raw forward move; in kart mode the remapping would replace it with the pedals.
        p->itemdirection = p->cmd.forwardmove > 0 ? 1 : p->cmd.forwardmove < 0 ? -1 : 0;
        // The remapping needs the taunt bit, so it has to run before that bit is stripped.
        if (kart_mode)
            G_RemapKartCommand(&p->cmd);
        // The player never sees the taunt button, except the placement
        // cursor, which deletes with it.
        if (!P_ObjectPlaceOn())
            p->cmd.buttons &= uint8_t(~BT_TAUNT);
    }

    G_RunStateTicker();
}

static bool G_CycleShownPlayer(const event_t *ev)
{
    if (gamestate != GS_LEVEL || ev->kind != EV_KEYDOWN || ev->data1 != KEY_F12)
        return false;
    if (!devmode && current_gametype != GT_COOP && current_gametype != GT_RACE &&
        current_gametype != GT_CTF) {
        // In the other game types the key only returns the view to the own player, and the event
        // is passed on.
        shown_player = consoleplayer;
        return false;
    }
    int own_team = player_slots[consoleplayer].ctfteam;
    // The search wraps and stops at consoleplayer at the latest, so consoleplayer must be a slot
    // number below MAXPLAYERS. With players in slots 0 and 2 and the console at 0, the key shows
    // 2, then 0 again.
    do {
        shown_player = (shown_player + 1) % MAXPLAYERS;
        if (shown_player == consoleplayer)
            break;
        if (!player_in_game[shown_player])
            continue;
        if (cv_splitscreen.value && shown_player == secondarydisplayplayer)
            continue;
        // A player with team 0 may watch everyone; the others see just their own team.
        if (current_gametype == GT_CTF && own_team != 0 &&
            player_slots[shown_player].ctfteam != own_team)
            continue;
        break;
    } while (true);
    // A demo played alone shows whoever is viewed, so the overlay follows.
    if (singledemo)
        ST_BindViewPlayerEvent(ev);
    CON_Output("Viewpoint: %s\n", player_names[shown_player]);
    return true;
}

bool G_HandleGameEvent(const event_t *ev)
{
    if (G_CycleShownPlayer(ev))
        return true;

    // On title pages and during demos a key press opens the menu and other events stop here
    // unused. A demo played alone is left out, so its keys reach the handlers below.
    if (gameaction == GA_NOTHING && !singledemo &&
        (demo_playback || gamestate == GS_ATTRACT || gamestate == GS_TITLE)) {
        if (ev->kind == EV_KEYDOWN && ev->data1 != 301) {
            // Finished while time_attack_mode is still set, which keeps G_FinishDemo from
            // advancing the attract pages.
            if (time_attack_mode && demo_playback)
                G_FinishDemo();
            M_OpenMainPanel();
            return true;
        }
        return false;
    }

    switch (gamestate) {
    case GS_LEVEL:
        // G_CheatResponder always returns false, so cheat keys also go on to the chat, the automap
        // and the controls.
        if (!multiplayer && G_CheatResponder(ev))
            return true;
        // Chat is asked before the automap, so a key that the chat uses does not move the map.
        if (HU_HandleChatEvent(ev) || AM_HandleEvent(ev))
            return true;
        break;
    case GS_ACTTEXT:
        if (F_ActTextKey(ev))
            return true;
        break;
    case GS_INTRO:
    case GS_INTRO2:
        // The key skips one page; the intro opens the title after its last.
        if (F_IntroSkipKey(ev))
            return true;
        break;
    case GS_CUTSCENE:
        if (HU_HandleChatEvent(ev))
            return true;
        if (F_CutsceneSkipKey(ev)) {
            D_OpenBannerTitle();
            return true;
        }
        break;
    case GS_CREDITS:
        if (HU_HandleChatEvent(ev))
            return true;
        if (F_CreditsSkipKey(ev)) {
            F_BeginEvaluation();
            return true;
        }
        break;
    case GS_INTERMISSION:
        if (HU_HandleChatEvent(ev))
            return true;
        break;
    case GS_EVALUATION:
    case GS_ENDING:
        // These two states swallow every event, so neither the controls nor the pause key get any.
        return true;
    default:
        break;
    }

    G_EventToControls(ev);

    if (ev->kind == EV_KEYDOWN && ev->data1 == 255) {
        // Pausing takes a pausepermission of 1, the server or the administrator. The test of
        // admin_player against 0 keeps a negative value from matching.
        if (VarValue("pausepermission", 0) == 1 || is_server ||
            (admin_player >= 0 && consoleplayer == admin_player)) {
            if (gamestate == GS_LEVEL || gamestate == GS_INTERMISSION) {
                // The byte carries the wanted state, not a toggle, so two requests sent before the
                // first takes effect ask for the same thing. `paused` itself is not changed here.
                uint8_t byte = paused ? 0 : 1;
                D_QueueTextCmd(11, &byte, 1);
            } else {
                CON_Output("You can only pause while in a level or intermission.\n");
            }
        } else {
            CON_Output("Only the server can pause the game.\n");
        }
    }

    // Presses and movements count as used; other kinds return false although G_EventToControls has
    // seen them.
    switch (ev->kind) {
    case EV_KEYDOWN:
    case EV_MOUSE:
    case EV_JOYSTICK:
    case EV_JOYSTICK2:
        return true;
    default:
        return false;
    }
}

void G_RequestLevelComplete()
{
    if (gamestate != GS_LEVEL)
        return;
    // Only a request: the next G_RunTic carries it out. round_over stays set until G_EnterLevel
    // clears it.
    gameaction = GA_COMPLETED;
    if (current_gametype == GT_MATCH || current_gametype == GT_TAG || current_gametype == GT_CTF)
        round_over = true;
}

void G_RequestNextMap()
{
    gameaction = GA_NEXTMAP;
}

void G_MarkPlayerReborn(int n)
{
    // The number is checked before it indexes the slots. The respawn itself waits for the next
    // G_RunTic during a level.
    if (n >= 0 && n < MAXPLAYERS)
        player_slots[n].playerstate = PST_REBORN;
}

void G_RequestExitGame()
{
    exit_game_requested = true;
}

void G_ClearExitGameRequest()
{
    exit_game_requested = false;
}

bool G_ExitGameRequested()
{
    return exit_game_requested;
}

// The level loader's screen step: the chat closes, and the console is shown
// while the level loads.
static void G_ShowLevelLoading()
{
    HU_BeginLevel();
    // The console is shown while the level loads.
    if (graphics_started && !dedicated)
        CON_DrawNow();
}

void G_InitGameDefaults()
{
    level_load_screen = G_ShowLevelLoading;
    player_spawn_notice = ST_BindViewPlayer;
    // Maps 50 to 56 are seven special stages, one for each emerald bit that G_FinishLevel tests;
    // changing one end means changing that loop.
    sstage_start = 50;
    sstage_end = 56;
    spstage_start = 1;
    racestage_start = 1;
}

void G_ReportLevelLoadTime()
{
    uint32_t now = I_TicCount();
    CON_Output("Loaded level in %f sec\n", double(now - load_time_start) / 35.0);
    load_time_start = now;
}

void G_SetMovieMode(int on)
{
    CON_Output(on ? "Movie mode enabled.\n" : "Movie mode disabled.\n");
    single_tics = on ? 1 : 0;
    movie_mode = on ? 1 : 0;
}

static void G_AnalogChangedFor(cvar_t *analog, const char *distname)
{
    cvar_t *dist = CVAR_Lookup(distname);
    if (!dist)
        return;
    // Puts the distance back to 128 first; outside net games, analog then raises it to 192. In a
    // net game analog is switched off instead.
    if (leveltime > 1)
        CVAR_Set(dist, "128");
    if (!netgame) {
        if (analog->value)
            CVAR_Set(dist, "192");
    } else {
        CVAR_SetIntSilently(analog, 0);
    }
}

void G_AnalogChanged()
{
    G_AnalogChangedFor(&cv_analog, "cam_dist");
    // Read after the helper, because in a net game that may just have set the variable to 0.
    player_analog[0] = cv_analog.value ? 1 : 0;
}

void G_Analog2Changed()
{
    G_AnalogChangedFor(&cv_analog2, "cam2_dist");
    player_analog[1] = cv_analog2.value ? 1 : 0;
}

void G_UserAnalogChanged()
{
    // Any nonzero preference becomes 1, and cv_useranalog itself keeps the player's choice.
    CVAR_SetInt(&cv_analog, cv_useranalog.value ? 1 : 0);
}

void G_UserAnalog2Changed()
{
    CVAR_SetInt(&cv_analog2, cv_useranalog2.value ? 1 : 0);
}

// The map number of a lump name "MAPxx", 0 when the name has no valid one.
// Names can come from the network, so the number is checked before it
// indexes the headers.
static int G_MapNumberOfName(const char *name)
{
    // strnlen stops at 8, so a full eight-byte name needs no terminator. Only characters 4 and 5
    // are looked at; the "MAP" before them is not compared.
    if (!name || strnlen(name, 8) < 5)
        return 0;
    int map = M_ParseMapCode(name[3], name[4]);
    return map >= 1 && map <= NUMMAPS ? map : 0;
}

void G_SetUpNewGame(int skill, const char *mapname, int resetplayers, int skipprecutscene)
{
    int map = G_MapNumberOfName(mapname);
    if (map == 0) {
        CON_Output("Invalid map name %.8s\n", mapname ? mapname : "");
        return;
    }

    if (paused) {
        paused = false;
        S_ResumeAudio();
    }
    if (skill < 1)
        skill = 1;
    if (skill > 5)
        skill = 5;
    // Skill 5 needs bit 0x80 of progress_flags, otherwise it becomes 4.
    if (skill == 5 && !(progress_flags & 0x80))
        skill = 4;

    // Recording and playback both start the random index at 0, so that a demo draws the same
    // numbers again. In a net game the index is left alone.
    if (!netgame)
        M_SetRandomIndex(demo_recording || demo_playback ? 0 : int(total_play_time & 0xff));

    if (resetplayers) {
        tokens_held = tokens_collected = 0;
        sstage_return_map = 0;
        sstage_timer = 0;
        // Covers empty slots as well, so old scores and lives cannot turn up in a slot filled
        // later.
        for (int i = 0; i < MAXPLAYERS; i++) {
            player_t *p = &player_slots[i];
            p->playerstate = PST_REBORN;
            G_ClearRespawnPoint(p);
            p->score = 0;
            p->ringmilestone = 0;
            if (skill == 1) {
                p->lives = 5;
                p->continues = 2;
            } else {
                p->lives = 1;
                p->continues = 0;
            }
        }
    }

    // The number has been found valid by now, so a missing lump stops the program, whereas a bad
    // name above merely prints a message.
    if (W_FindLumpByName(mapname) == -1)
        I_FatalError("Internal game map '%.8s' not found\n", mapname);
    current_map = int16_t(map);
    const levelheader_t *h = P_MapHeader(map);
    level_type = h->typeoflevel;
    current_weather = h->weather;
    automap_active = 0;
    game_skill = skill;

    // Cutscene numbers count from 1 in the header, 0 meaning none, hence the subtraction. With a
    // cutscene the level is not entered here, and resetplayers is handed on to it.
    if (!skipprecutscene && h->precutscenenum)
        F_BeginCutscene(h->precutscenenum - 1, 1, resetplayers);
    else
        G_EnterLevel(resetplayers);
}

void G_EnterLevel(int resetplayers)
{
    level_start_tic = gametic;
    round_over = false;
    // From one level to another the state stays the same and the wipe would see no change, so it
    // is forced.
    if (drawn_gamestate == GS_LEVEL)
        drawn_gamestate = GS_FORCEWIPE;
    // The old state must be tested before GS_LEVEL replaces it, or the intermission graphics would
    // stay loaded.
    if (gamestate == GS_INTERMISSION)
        IN_ReleaseGraphics();
    gamestate = GS_LEVEL;

    for (int i = 0; i < MAXPLAYERS; i++)
        if (resetplayers || (player_in_game[i] && player_slots[i].playerstate == PST_DEAD))
            player_slots[i].playerstate = PST_REBORN;

    if (!P_BuildLevel(current_map, game_skill, nullptr)) {
        D_ExitGame();
        return;
    }

    shown_player = consoleplayer;
    ST_BindViewPlayer();
    // Set before the cameras are placed below, because the second one follows this slot.
    if (!cv_splitscreen.value)
        secondarydisplayplayer = consoleplayer;
    // Drops an action left over from before, so the new level is not ended by an old request.
    gameaction = GA_NOTHING;
    if (VarValue("chasecam", 0))
        P_SnapCameraToPlayer(&player_slots[consoleplayer], &chase_cameras[0]);
    if (VarValue("chasecam2", 0) && cv_splitscreen.value)
        P_SnapCameraToPlayer(&player_slots[secondarydisplayplayer], &chase_cameras[1]);

    // Keys and sticks held while the level loaded would otherwise still count as held.
    std::memset(key_down, 0, sizeof key_down);
    std::memset(joy_axes, 0, sizeof joy_axes);
    std::memset(joy2_axes, 0, sizeof joy2_axes);
    G_ClearLocalInputState();
    CON_ClearNotifyTimers();

    BOT_ProcessRequests(consoleplayer);
}

// The level-type bit a random next map must carry in the game type.
static uint16_t G_RandomMapBit()
{
    if (!multiplayer)
        return 0x1000;
    switch (current_gametype) {
    case GT_COOP:
    case GT_RACE:
        return TOL_RACE;
    case GT_MATCH:
        return TOL_MATCH;
    case GT_TAG:
        return TOL_TAG;
    case GT_CTF:
        return TOL_CTF;
    default:
        CON_Output("Error: Weird gametype! %d\n", current_gametype);
        // All fifteen bits have to be present at once, so normally no map matches and
        // G_PickRandomMap returns 0.
        return 0x7fff;
    }
}

static int32_t G_PickRandomMap()
{
    // Two passes: count the matching maps, then walk to the drawn one. The result counts from 0
    // and may be the map just played.
    uint16_t bit = G_RandomMapBit();
    int count = 0;
    for (int m = 0; m < NUMMAPS; m++)
        if ((level_headers[m].typeoflevel & bit) == bit)
            count++;
    if (count == 0)
        return 0;
    int r1 = M_CosmeticRandom();
    int r2 = M_CosmeticRandom();
    // Two draws are joined so that more than 256 maps can be reached. With draws 1 and 4 and three
    // matches, 260 % 3 = 2 picks the third.
    int pick = (r1 * 256 + r2) % count;
    for (int m = 0; m < NUMMAPS; m++)
        if ((level_headers[m].typeoflevel & bit) == bit && pick-- == 0)
            return m;
    return 0;
}

void G_FinishLevel()
{
    gameaction = GA_NOTHING;
    tokens_collected = 0;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        player_t *p = &player_slots[i];
        std::memset(p->powers, 0, sizeof p->powers);
        G_ClearRespawnPoint(p);
        p->flashcount = 0;
        if (p->mo)
            p->mo->flags2 &= ~uint32_t(0x400000);
    }
    if (automap_active)
        AM_Close();
    S_SilenceAll();

    const levelheader_t *h = P_MapHeader(current_map);
    // Both sources count from 1, and 0 means none; with neither set nextmap becomes -1 and the
    // check below stops the program.
    int next = next_map_override ? next_map_override : (h ? h->nextlevel : 0);
    nextmap = next - 1;
    bool in_special_stage = current_map >= sstage_start && current_map <= sstage_end;
    // A special stage leaves the stored map untouched, so several in a row still lead back to the
    // map after the regular level.
    if (!in_special_stage)
        sstage_return_map = nextmap;
    last_map = current_map - 1;

    // Accepts next from 1 to 1035 and from 1100 to 1104. It runs before the special-stage
    // replacement, so a special stage's own header needs a valid next map too.
    if (nextmap < 0 || (next >= 1036 && next <= 1099) || nextmap > 1103)
        I_FatalError("Followed map %d to invalid map %d\n", current_map, next);

    if (current_gametype == GT_COOP && nextmap >= 1099 && nextmap <= 1101)
        nextmap = spstage_start - 1;

    bool chosen = false;
    if (current_gametype == GT_COOP && tokens_held > 0) {
        // Takes the first missing emerald. With bits 0 and 1 held, k is 2 and nextmap 50 + 2 - 1 =
        // 51, which is map 52. With all seven held no token is spent.
        for (int k = 0; k < 7; k++)
            if (!(emeralds & (1u << k))) {
                nextmap = sstage_start + k - 1;
                chosen = true;
                break;
            }
        if (chosen)
            tokens_held--;
    }
    if (in_special_stage && !chosen)
        nextmap = sstage_return_map;

    automap_active = 0;

    if (current_gametype == GT_MATCH || current_gametype == GT_TAG || current_gametype == GT_CTF) {
        // Value 0 repeats the map, 2 draws one, and anything else keeps the choice made above.
        switch (VarValue("advancemap", 1)) {
        case 0:
            nextmap = current_map - 1;
            break;
        case 2:
            nextmap = G_PickRandomMap();
            break;
        default:
            break;
        }
    }

    // A set level_exit_flag skips the intermission and goes straight to what would follow it.
    if (!level_exit_flag) {
        gamestate = GS_INTERMISSION;
        IN_Begin();
    } else {
        G_ContinueAfterTally();
    }
}

void G_ContinueAfterTally()
{
    const levelheader_t *h = P_MapHeader(current_map);
    // The order decides: a cutscene goes before act text, and both are for lone games only. A
    // nextmap of 1099 or more is no playable map and goes to IN_FinishSpecialRoute.
    if (h && h->cutscenenum && !netgame && !multiplayer)
        F_BeginCutscene(h->cutscenenum - 1, 0, 0);
    else if (!netgame && !multiplayer && F_MapHasActText(current_map))
        F_BeginActText();
    else if (nextmap < 1099)
        gameaction = GA_NEXTMAP;
    else
        IN_FinishSpecialRoute();
}

void G_NewGameFromMenu(int skill, const char *mapname, int character, int splitscreen, int value)
{
    (void)character;
    paused = false;
    // Queued as console text, so the demo is still active while the rest of this function runs.
    if (demo_playback)
        CMD_QueueText("stopdemo\n");
    // Set only when it differs, so an unchanged choice does not touch the variable.
    if (cv_splitscreen.value != splitscreen)
        CVAR_SetInt(&cv_splitscreen, splitscreen);
    int map = G_MapNumberOfName(mapname);
    if (map)
        D_AskMapChange(map, current_gametype, skill, 1, 1, 0, value);
}

static void G_FormatMapName(char *out, int map)
{
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (map < 100) {
        // At least two digits: 7 gives MAP07, and a negative number gives MAP00.
        std::snprintf(out, 9, "MAP%.2d", map < 0 ? 0 : map);
        return;
    }
    // From 100 on, a letter and a base-36 digit: 100 is MAPA0, 135 MAPAZ, 136 MAPB0 and 1035
    // MAPZZ. Beyond that the letter becomes '?'.
    int n = map - 100;
    std::snprintf(out, 9, "MAP%c%c", n / 36 < 26 ? char('A' + n / 36) : '?', symbols[n % 36]);
}

const char *G_MapLumpName(int map)
{
    // One static buffer, so the next call overwrites the name; a caller that keeps it has to copy
    // it.
    static char name[9];
    G_FormatMapName(name, map);
    return name;
}

const char *G_MapLumpName2(int map)
{
    // A buffer of its own, so one name from each function can be used in the same expression.
    static char name[9];
    G_FormatMapName(name, map);
    return name;
}
