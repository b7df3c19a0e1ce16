// Net text commands, the net game's console items and map changes.
#include "net/d_netcmd.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/m_random.h"
#include "frontend/hu_stuff.h"
#include "game/d_main.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "game/g_input.h"
#include "game/g_ticcmd.h"
#include "net/d_clisrv.h"
#include "net/d_master.h"
#include "net/d_net.h"
#include "net/d_netadmin.h"
#include "net/d_netfile.h"
#include "net/d_netinfo.h"
#include "net/d_netplayer.h"
#include "platform/i_input.h"
#include "platform/i_joystick.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/b_bot.h"
#include "play/p_addons.h"
#include "play/p_boxes.h"
#include "play/p_contact.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_objplace.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "render/r_things.h"
#include "render/scr_screen.h"
#include "render/v_text.h"
#include "sound/i_cdmus.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Carries text commands, short messages of an id and its parameters, to the handlers that run
// them, and registers the net game's console items. D_QueueTextCmd packs commands into a local
// buffer; D_ExecuteTextCmds later walks the players' buffers of one tic in tic_textcmds, in player
// order, and hands a cursor to the handler stored for the id. Handlers read through
// D_TakeParameters and D_TakeText, which give up the buffer when bytes are missing. A handler must
// be installed before a tic uses its id, since an unknown id gets the sender kicked.
uint8_t local_textcmd[256], local_textcmd2[256];
// The 32 rows are a ring indexed by tic % 32: tic 70 uses row 6 and tic 102 uses it again. The
// first of a player's 256 bytes counts the used ones after it.
uint8_t tic_textcmds[32][32][256];

static textcmdhandler_t textcmd_handlers[MAXTEXTCMD + 1];

// Appends one command to a local buffer; false when it does not fit.
static bool AppendTextCmd(uint8_t *buffer, int id, const uint8_t *parameters, int count)
{
    // Missing parameters or a negative count give a command of its id byte alone.
    if (!parameters || count < 0)
        count = 0;
    // The used length lives in one byte, so it may not pass 255. With 250 bytes used, a command
    // with 4 parameters just fits (250 + 1 + 4 = 255), and one with 5 is refused whole.
    if (buffer[0] + 1 + count > 255)
        return false;
    buffer[1 + buffer[0]] = uint8_t(id);
    if (count)
        std::memcpy(buffer + 2 + buffer[0], parameters, size_t(count));
    // The old length is needed to place the id and parameters, so it is raised last. A kick put
    // into an empty buffer fills bytes 1 to 3 and sets byte 0 to 3.
    buffer[0] = uint8_t(buffer[0] + 1 + count);
    return true;
}

void D_QueueTextCmd(int id, const uint8_t *parameters, int count)
{
    // Nothing is queued while a demo plays, so helpers that rely on this, such as D_KickOffender,
    // have no effect then.
    if (demo_playback)
        return;
    if (!AppendTextCmd(local_textcmd, id, parameters, count) && devmode)
        CON_Output("No more place in the buffer for netcmd %d\nlocaltextcmd is %d\nnparam is %d",
                   id, local_textcmd[0], count);
}

void D_QueueTextCmd2(int id, const uint8_t *parameters, int count)
{
    if (demo_playback)
        return;
    if (!AppendTextCmd(local_textcmd2, id, parameters, count))
        CON_Output("No more place in the buffer for netcmd %d\n", id);
}

void D_SetTextCmdHandler(int id, textcmdhandler_t handler)
{
    // An id out of range is ignored. Setting an id again replaces its handler, so the last call
    // wins.
    if (id >= 0 && id <= MAXTEXTCMD)
        textcmd_handlers[id] = handler;
}

int D_TextCmdBytesOfTic(uint32_t tic)
{
    // Starts at 1 and adds, for a player with commands, the used length and 2 more. Players 0 and
    // 2 with 3 and 11 bytes give 1 + 5 + 13 = 19. Player 0 counts even when not in the game, just
    // as D_ExecuteTextCmds runs that buffer regardless.
    int total = 1;
    for (int p = 0; p < 32; p++) {
        if (p != 0 && !player_in_game[p])
            continue;
        int used = tic_textcmds[tic % 32][p][0];
        if (used)
            total += used + 2;
    }
    return total;
}

// The server answers a sender that broke the rules with a kick.
void D_KickOffender(int player)
{
    // Handlers run on clients too, so without the is_server test each machine would ask for the
    // same kick. The kick is only queued: the offender's slot is still filled on return.
    if (is_server && netgame && player >= 0 && player < 32) {
        uint8_t kick[2] = {uint8_t(player), KR_CONSISTENCY};
        D_QueueTextCmd(TC_KICK, kick, 2);
    }
}

// Moving the cursor to the end makes the loop in D_ExecuteTextCmds drop the rest of this player's
// buffer. The result is always false, so that D_TakeText can return it as its own.
bool D_CutShort(const uint8_t **cursor, const uint8_t *end, int player)
{
    *cursor = end;
    CON_Output("Net command cut short from player %d\n", player);
    D_KickOffender(player);
    return false;
}

void D_ExecuteTextCmds(uint32_t tic)
{
    for (int p = 0; p < 32; p++) {
        if (p != 0 && !player_in_game[p])
            continue;
        // The used bytes start at index 1, so end lies one past the last of them. In an empty
        // buffer cursor and end are equal and the loop does not run.
        const uint8_t *buffer = tic_textcmds[tic % 32][p];
        const uint8_t *cursor = buffer + 1;
        const uint8_t *end = buffer + 1 + buffer[0];
        while (cursor < end) {
            int id = *cursor++;
            // A demo may not add files, save, load or run scripts; the rest
            // of the buffer cannot be told apart from their parameters.
            if (demo_playback &&
                (id == TC_ADDFILE || id == TC_LOADGAME || id == TC_SAVEGAME || id == TC_RUNZEF))
                break;
            // The length of an unknown command cannot be told, so nothing after it can be read.
            // Only this player's buffer is given up; the next player's still runs.
            if (id > MAXTEXTCMD || !textcmd_handlers[id]) {
                if (is_server) {
                    D_KickOffender(p);
                    NET_DebugLine("player %d kicked [gametic=%d] reason as follows:\n", p,
                                  int(tic));
                }
                CON_Output("Got unknown net command [%d]=%d (max %d)\n",
                           int(cursor - 1 - buffer - 1), id, int(buffer[0]));
                break;
            }
            NET_DebugLine("executing x_cmd %d ply %d ", id, p);
            // The handler has to leave the cursor just past its parameters. If it took too few,
            // the leftover bytes would be run as commands.
            textcmd_handlers[id](&cursor, end, p);
            NET_DebugLine("done\n");
        }
    }
}

// Returns a pointer into the buffer, not a copy. On null the cursor is already at the end and the
// sender has been dealt with, so the handler need only return.
const uint8_t *D_TakeParameters(const uint8_t **cursor, const uint8_t *end, int n, int player)
{
    if (end - *cursor < n) {
        D_CutShort(cursor, end, player);
        return nullptr;
    }
    const uint8_t *at = *cursor;
    *cursor += n;
    return at;
}

bool D_TakeText(const uint8_t **cursor, const uint8_t *end, char *out, size_t size, int player)
{
    // The search stops at end, so a text without its NUL is cut short and does not run on into
    // bytes left from an older tic.
    const uint8_t *nul =
        static_cast<const uint8_t *>(std::memchr(*cursor, 0, size_t(end - *cursor)));
    if (!nul)
        return D_CutShort(cursor, end, player);
    // A long text is cut to size - 1 characters, yet the cursor moves past the whole of it, so the
    // next command is still found. The size must be at least 1.
    size_t n = std::min(size_t(nul - *cursor), size - 1);
    std::memcpy(out, *cursor, n);
    out[n] = '\0';
    *cursor = nul + 1;
    return true;
}

static bool FromServerOrAdmin(int player)
{
    return player == serverplayer || (admin_player >= 0 && player == admin_player);
}

static void Got_RandomIndex(const uint8_t **cursor, const uint8_t *end, int player)
{
    // The byte is taken whoever sent it, to keep the cursor right; from a sender other than the
    // server it is then ignored, without a kick.
    const uint8_t *p = D_TakeParameters(cursor, end, 1, player);
    if (p && player == serverplayer)
        M_SetRandomIndex(p[0]);
}

// Set once a player of this machine's node has been given a slot.
bool added_to_game;

// The tic at which this machine last sent its players' info; none yet.
static uint32_t playerinfo_sent_tic = UINT32_MAX;

static void Got_AddPlayer(const uint8_t **cursor, const uint8_t *end, int player)
{
    const uint8_t *b = D_TakeParameters(cursor, end, 2, player);
    if (!b)
        return;
    // Seats are the server's to give.
    if (player != serverplayer) {
        CON_Output("Illegal add player command received from %s\n", player_names[player]);
        D_KickOffender(player);
        return;
    }
    int node = b[0];
    // The low seven bits are the slot and the top bit marks the node's second player: 0x83 is slot
    // 3, seated as a second player.
    int p = b[1] & 0x7f;
    bool second = (b[1] & 0x80) != 0;
    if (node >= 32 || p >= 32)
        return;
    player_in_game[p] = true;
    G_MarkPlayerReborn(p);
    // The count must reach one past the highest filled slot, so seating player 5 raises a smaller
    // count to 6. D_ShrinkSlotCount lowers it again.
    if (kaulcom && kaulcom->numslots < p + 1)
        kaulcom->numslots = int16_t(p + 1);
    CON_Output("Player %d is in the game (node %d)\n", p + 1, node);
    // A second player, or a player on another machine than the server's, makes
    // the game multiplayer on every machine: the client set it when it
    // connected, and the single-play rules (a reborn player reloads the level)
    // must not hold on the server alone.
    if (D_CountPlayersInGame() > 1 || node != 0)
        multiplayer = true;
    // A machine files its own players under node 0, whatever number the server gave its node.
    if (node == my_node) {
        player_node[p] = 0;
        if (!second) {
            // The first player takes all three views; if a second one follows, only the secondary
            // display moves to it.
            consoleplayer = shown_player = secondarydisplayplayer = p;
            NET_DebugLine("spawning me\n");
        } else {
            secondarydisplayplayer = p;
            NET_DebugLine("spawning my brother\n");
        }
        added_to_game = true;
        // Both players of a node are added at one tic; their info goes once.
        if (gametic != playerinfo_sent_tic) {
            D_SendPlayerInfo();
            playerinfo_sent_tic = gametic;
        }
    }
    // Only the server greets the newcomer, through a queued `sayto`. The copy stops at 298
    // characters, which leaves room for the newline and the NUL in the 300 bytes.
    if (is_server && motd_text[0]) {
        char line[300];
        int n = std::snprintf(line, sizeof line, "sayto %d ", p);
        // The message stays one command of one line, whatever it holds.
        for (const char *c = motd_text; *c && n < int(sizeof line) - 2; c++)
            line[n++] = (*c == '\n' || *c == '\r' || *c == ';') ? ' ' : *c;
        line[n++] = '\n';
        line[n] = '\0';
        CMD_QueueText(line);
    }
}

// Settles first whether the sender may kick this player, then prints the reason. After that a
// client that is itself the target leaves the game; otherwise the slot is cleared and, on the
// server, the node behind it is updated.
void D_HandleKick(const uint8_t **cursor, const uint8_t *end, int player)
{
    const uint8_t *b = D_TakeParameters(cursor, end, 2, player);
    if (!b)
        return;
    int t = b[0];
    int reason = b[1];
    if (t >= 32)
        return;
    // An administrator's kick of the server's player asks the server to shut down, so it is caught
    // before the usual checks and no slot is touched. The server queues `quit`; the other machines
    // only print the notice.
    if (t == serverplayer && admin_player >= 0 && player == admin_player) {
        CON_Output("Server is remotely shutting down. Goodbye!\n");
        if (is_server)
            CMD_QueueText("quit\n");
        return;
    }
    int sender_node = player_node[player];
    // A racer counts as the sender's own when both have the same node.
    bool own_racer =
        player_in_game[t] && player_slots[t].botrow && player_node[t] == sender_node && t != player;
    // The test below 32 guards the node tables, because an emptied slot has node 255.
    bool own_second =
        sender_node < 32 && node_players[sender_node] == 2 && node_player2[sender_node] == t;
    if (!FromServerOrAdmin(player) && !own_racer && !own_second) {
        CON_Output("Illegal kick command received from %s for player %d\n", player_names[player],
                   t);
        // The kick turns on its sender: if player 4 tries to kick player 7 without the right,
        // player 4 is removed and player 7 stays.
        t = player;
        reason = KR_CONSISTENCY;
    }
    // A slot that is already empty is passed over, as when two kicks for one player are queued.
    // This machine's own player is let through, so a kick still reaches a client whose slot is not
    // marked as in the game.
    if (!player_in_game[t] && t != consoleplayer)
        return;
    CON_Output("%s ", player_names[t]);
    switch (reason) {
    case KR_KICKED:
        CON_Output(player_slots[t].botrow ? "says goodbye (Bot removed)\n"
                                          : "has been kicked (Go away)\n");
        break;
    case KR_CONSISTENCY:
        CON_Output("has been kicked (Consistency failure)\n");
        break;
    case KR_LEFT:
        CON_Output("left the game\n");
        break;
    case KR_TIMEOUT:
        CON_Output("left the game (Connection timeout)\n");
        break;
    case KR_BANNED:
        CON_Output("has been kicked (Banned)\n");
        break;
    default:
        CON_Output("has been kicked\n");
        break;
    }
    // A kicked client leaves the whole game, so it returns before the clearing of a single slot
    // below.
    if (t == consoleplayer && !is_server) {
        D_LeaveNetGame();
        D_ClientFallBack();
        D_OpenMenuTitle();
        CON_Output(reason == KR_CONSISTENCY
                       ? "You have been kicked\n(consistency failure)\nPress ESC\n"
                   : reason == KR_BANNED ? "You have been banned by the server\n\nPress ESC\n"
                                         : "You have been kicked by the server\n\nPress ESC\n");
        return;
    }
    // With two players on a node, the first kick lowers node_players to 1 and the node stays open;
    // the second brings it to 0 and closes it. Node 0 is the server's own machine and is never
    // closed here.
    if (is_server && !demo_playback && player_node[t] < 32) {
        int node = player_node[t];
        if (node_player[node] == t)
            node_player[node] = -1;
        if (node_player2[node] == t)
            node_player2[node] = -1;
        if (node_players[node] > 0)
            node_players[node]--;
        if (node_players[node] == 0 && node != 0) {
            node_in_game[node] = false;
            NET_CloseNode(node);
            D_ResetNodeSlot(node);
        }
    }
    player_t *pl = &player_slots[t];
    // The link back to the player is cut before the object is deleted, so the deletion does not
    // act on a player whose slot is being cleared.
    if (pl->mo) {
        pl->mo->player = nullptr;
        P_DeleteObject(pl->mo);
        pl->mo = nullptr;
    }
    // The slot must be marked empty before D_ShrinkSlotCount, which reads player_in_game to find
    // the highest slot left.
    player_in_game[t] = false;
    player_node[t] = 255;
    D_ShrinkSlotCount();
    *pl = player_t{};
    std::snprintf(player_names[t], sizeof player_names[t], "Player %d", t + 1);
    // The right goes with the player; left in place, it would pass to whoever is given this slot
    // next.
    if (admin_player == t)
        admin_player = -1;
    // The view may not stay on an emptied slot, so it returns to this machine's own player.
    if (shown_player == t)
        shown_player = consoleplayer;
}

void D_ShrinkSlotCount()
{
    if (!kaulcom)
        return;
    // With slots 0, 1 and 4 filled the count is 5; when slot 4 empties it falls to 2, past the
    // empty slots 3 and 2. Gaps below the highest player stay, and the count does not go under 1.
    while (kaulcom->numslots > 1 && !player_in_game[kaulcom->numslots - 1])
        kaulcom->numslots--;
}

static void Got_BotJoined(const uint8_t **cursor, const uint8_t *end, int player)
{
    const uint8_t *b = D_TakeParameters(cursor, end, 2, player);
    char name[22];
    // The name follows the two bytes, so it is read only after they were taken. A name longer than
    // 21 characters is cut.
    if (!b || !D_TakeText(cursor, end, name, sizeof name, player))
        return;
    // Every machine checks the request itself: a forged one is never seated.
    if (!BOT_ReceiveJoin(player, b[0], b[1], name))
        D_KickOffender(player);
}

void D_InstallSessionHandlers()
{
    // Kicks go through D_HandleKickRequest, not straight to D_HandleKick, so that the server can
    // ban an address while the player's node is still known.
    D_SetTextCmdHandler(TC_KICK, D_HandleKickRequest);
    D_SetTextCmdHandler(TC_ADDPLAYER, Got_AddPlayer);
}

static void InstallServerHandlers()
{
    D_RegisterPlayerServerItems();
    D_SetTextCmdHandler(TC_RANDOMINDEX, Got_RandomIndex);
    D_SetTextCmdHandler(TC_BOTJOINED, Got_BotJoined);
    D_SetTextCmdHandler(TC_CHAT, HU_ReceiveSay);
    // Gives the chat code the same name lookup that the kick and ban commands use.
    hu_find_player = D_PlayerNumFromText;
}

// The net game's console items. Those that another module reads live with
// it; those that nothing reads yet live here until their rules are built.

cvar_t cv_timetic = {"timetic", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_netstat = {"netstat", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_renderview = {"renderview", "On",    0, cv_onoff, nullptr, 0,
                        nullptr,      nullptr, 0, 0,        nullptr};
// A row pairs a value with its name, and the row with a null name ends the list; a new choice has
// to go in front of it.
static const cvchoice_t racetype_choices[] = {{0, "Full"}, {1, "Time_Only"}, {0, nullptr}};
cvar_t cv_racetype = {"racetype", "Time_only", CVF_NETVAR, racetype_choices, nullptr, 0, nullptr,
                      nullptr,    0,           0,          nullptr};
static const cvchoice_t screenshot_choices[] = {
    {0, "Default"}, {1, "HOME"}, {2, "VELK"}, {3, "CUSTOM"}, {0, nullptr}};
cvar_t cv_screenshot_option = {"screenshot_option", "Default", CVF_AUTOSAVE, screenshot_choices};
cvar_t cv_screenshot_folder = {"screenshot_folder", "", CVF_AUTOSAVE};

// These rows are the two ends of a range, not choices, so the default of 200 need not be listed.
static const cvchoice_t maxsend_range[] = {{0, "MIN"}, {51200, "MAX"}, {0, nullptr}};
cvar_t cv_maxsend = {"maxsend", "200", CVF_AUTOSAVE, maxsend_range};

// Shared by the three times below and by playdemospeed; the upper end still fits a 32-bit int.
static const cvchoice_t any_count[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
static const cvchoice_t advancemap_choices[] = {
    {0, "Off"}, {1, "Next"}, {2, "Random"}, {0, nullptr}};
static const cvchoice_t frequency_choices[] = {
    {0, "Off"}, {1, "Low"}, {2, "Medium"}, {3, "High"}, {0, nullptr}};
static const cvchoice_t scoring_choices[] = {{0, "Normal"}, {1, "Classic"}, {0, nullptr}};
static const cvchoice_t snapto_choices[] = {
    {0, "Off"}, {1, "Floor"}, {2, "Ceiling"}, {3, "Halfway"}, {0, nullptr}};

// Server items that no module reads yet.
static cvar_t cv_flagtime = {"flagtime", "30", CVF_NETVAR, any_count};
static cvar_t cv_suddendeath = {"suddendeath", "Off", CVF_NETVAR, cv_onoff};
static cvar_t cv_teamdamage = {"teamdamage", "Off", CVF_NETVAR, cv_onoff};
static cvar_t cv_inttime = {"inttime", "15", CVF_NETVAR, any_count};
static cvar_t cv_advancemap = {"advancemap", "Next", CVF_NETVAR, advancemap_choices};
static cvar_t cv_playdemospeed = {"playdemospeed", "0", 0, any_count};
static cvar_t cv_countdowntime = {"countdowntime", "60", CVF_NETVAR, any_count};
static cvar_t cv_match_scoring = {"match_scoring", "Normal", CVF_NETVAR, scoring_choices};
static cvar_t cv_friendlyfire = {"friendlyfire", "Yes", CVF_NETVAR, cv_yesno};
static cvar_t cv_allowexitlevel = {"allowexitlevel", "No", CVF_NETVAR, cv_yesno};
static cvar_t cv_allowteamchange = {"allowteamchange", "Yes", CVF_NETVAR, cv_yesno};
static cvar_t cv_killingdead = {"killingdead", "Off", CVF_NETVAR, cv_onoff};
static cvar_t cv_objectplace = {"objectplace", "Off", CVF_ACTION, cv_onoff, P_ObjectPlaceChanged};
static cvar_t cv_snapto = {"snapto", "Off", 0, snapto_choices};
static cvar_t cv_speed = {"speed", "1", 0};
static cvar_t cv_objflags = {"objflags", "7", 0};
static cvar_t cv_mapthingnum = {"mapthingnum", "0", 0};
static cvar_t cv_grid = {"grid", "0", 0};

static const cvchoice_t crosshair_choices[] = {
    {0, "Off"}, {1, "Cross"}, {2, "Angle"}, {3, "Point"}, {0, nullptr}};
static const cvchoice_t mouse2port_choices[] = {
    {1, "COM1"}, {2, "COM2"}, {3, "COM3"}, {4, "COM4"}, {0, nullptr}};

static cvar_t cv_realnames = {"realnames", "Off", CVF_NOHELP, cv_onoff};
static cvar_t cv_resetmusic = {"resetmusic", "No", CVF_AUTOSAVE, cv_yesno};
static cvar_t cv_crosshair = {"crosshair", "Cross", CVF_AUTOSAVE, crosshair_choices};
static cvar_t cv_crosshair2 = {"crosshair2", "Cross", CVF_AUTOSAVE, crosshair_choices};
static cvar_t cv_showmessages = {"showmessages", "On",
                                 CVF_AUTOSAVE | CVF_ACTION | CVF_QUIETREGISTER, cv_onoff};
static cvar_t cv_mouse2port = {"mouse2port", "COM2", CVF_AUTOSAVE, mouse2port_choices};

// "playerpos": the console player's position in whole units, for developers
// and the tests that drive the real program.
static void Command_PlayerPos()
{
    // The position comes from the player's object, which is null while there is none, as after
    // D_HandleKick has cleared the slot.
    const mobj_t *mo = player_slots[consoleplayer].mo;
    if (!mo) {
        CON_Output("No player position\n");
        return;
    }
    // The coordinates are fixed-point. The shift drops the fraction and rounds down, so half a
    // unit below zero prints as -1.
    CON_Output("Player position %d %d %d\n", mo->x >> FRACBITS, mo->y >> FRACBITS,
               mo->z >> FRACBITS);
}

void D_AddServerConsoleItems()
{
    // There is no test of dedicated here, unlike in D_AddClientConsoleItems, so a dedicated server
    // gets these handlers and items too.
    InstallServerHandlers();
    D_RegisterAdminItems();
    CMD_Register("playerpos", Command_PlayerPos);
    CMD_Register("ping", NET_PingCommand);
    CMD_Register("quit", I_ExitGame, CMDF_TRUSTED);
    D_RegisterInfoCommands();
    M_RegisterConfigCommands();
    MSRV_RegisterCommands();
    // In this order: the item frequencies keep it in the list.
    for (cvar_t *v : {&cv_respawnitemtime,
                      &cv_respawnitem,
                      &cv_flagtime,
                      &cv_suddendeath,
                      &cv_teamplay,
                      &cv_teamdamage,
                      &cv_pointlimit,
                      &cv_numlaps,
                      &cv_timetic,
                      &cv_solidspectator,
                      &cv_inttime,
                      &cv_advancemap,
                      &cv_timelimit,
                      &cv_playdemospeed,
                      &cv_forceskin,
                      &cv_nodownloading,
                      &cv_specialrings,
                      &cv_racetype,
                      &cv_race_itemboxes,
                      &cv_matchboxes,
                      &cv_teleporters,
                      &cv_superring,
                      &cv_silverring,
                      &cv_supersneakers,
                      &cv_airtank,
                      &cv_star,
                      &cv_mushroom,
                      &cv_shell,
                      &cv_redshell,
                      &cv_banana,
                      &cv_fakeitem,
                      &cv_bomb,
                      &cv_invincibility,
                      &cv_jumpshield,
                      &cv_watershield,
                      &cv_ringshield,
                      &cv_fireshield,
                      &cv_bombshield,
                      &cv_1up,
                      &cv_drovaktv,
                      &cv_randomtv,
                      &cv_itemtv,
                      &cv_capsuletv,
                      &cv_ringslinger,
                      &cv_startrings,
                      &cv_startlives,
                      &cv_startcontinues,
                      &cv_countdowntime,
                      &cv_runscripts,
                      &cv_match_scoring,
                      &cv_friendlyfire,
                      &cv_pausepermission,
                      &cv_mute,
                      &cv_allowexitlevel,
                      &cv_allowautoaim,
                      &cv_allowteamchange,
                      &cv_killingdead,
                      &cv_maxplayers,
                      &cv_maxsend,
                      &cv_nettimeout,
                      &cv_objectplace,
                      &cv_snapto,
                      &cv_speed,
                      &cv_objflags,
                      &cv_mapthingnum,
                      &cv_grid,
                      &cv_skipmapcheck,
                      &cv_cpusleep,
                      &cv_dummyconsvar})
        CVAR_Register(v);
    D_RegisterLevelItems();
}

void D_AddClientConsoleItems()
{
    // A dedicated server stops here, so this call registers none of the display, sound, mouse or
    // key items for it.
    if (dedicated)
        return;
    D_RegisterPlayerClientItems();
    CVAR_Register(&cv_realnames);
    CVAR_Register(&cv_netstat);
    CVAR_Register(&cv_resetmusic);
    for (cvar_t *v : {&cv_crosshair, &cv_crosshair2, &cv_showmessages, &cv_mouse2port})
        CVAR_Register(v);
    CVAR_Register(&cv_soundvolume);
    CVAR_Register(&cv_digmusicvolume);
    CVAR_Register(&cv_midimusicvolume);
    CVAR_Register(&cv_snd_channels);
    CVAR_Register(&cv_cd_volume);
    CVAR_Register(&cv_cd_update);
    CVAR_Register(&cv_renderview);
    CVAR_Register(&cv_translucency);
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
    // This command changes bindings just as setcontrol does, so both need the flag.
    CMD_Register("setcontrol2", G_SetControl2Command, CMDF_TRUSTED);
    CVAR_Register(&cv_mousesens);
    CVAR_Register(&cv_mlooksens);
    CVAR_Register(&cv_mousesens2);
    CVAR_Register(&cv_mlooksens2);
    CVAR_Register(&cv_controlperkey);
    G_RegisterTiccmdVariables();
}
