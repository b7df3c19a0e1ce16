// The client/server layer: node and player tables, launching and joining,
// and the dispatch of every received packet by type and sender. Every field
// of a packet is read through the bounds-checked reader over the length that
// arrived; a peer can make its own packet be dropped, never the program stop.
#include "net/d_clisrv.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "frontend/menu/m_menu.h"
#include "game/d_event.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "game/g_input.h"
#include "game/g_ticcmd.h"
#include "net/d_master.h"
#include "net/d_net.h"
#include "net/d_netadmin.h"
#include "net/d_netcmd.h"
#include "net/d_netfile.h"
#include "platform/i_system.h"
#include "play/p_digest.h"
#include "play/p_mobj.h"
#include "play/p_snapshot.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <thread>

// The node tables are indexed by transport node, where 0 is this machine. A node counts as in game
// once its join is accepted, which can be before its player has entered the game.
bool node_in_game[32];
uint8_t node_players[32];
// The player a node controls, and below it the second one of a split screen; -1 means none. A seat
// is entered here before the queued command that adds the player has run.
int8_t node_player[32];
int8_t node_player2[32];
// Seats granted to a node but not yet handed out by D_SeatWaitingPlayers.
uint8_t node_waiting[32];
// The first tic the node still needs, by its own report. The lowest of these decides how far the
// server may run ahead.
uint32_t node_nettics[32];
// The tic the next packet to the node starts from, on the assumption that earlier ones arrived. It
// may run ahead of node_nettics, and a report of a missed packet sets it back.
uint32_t node_supposedtics[32];
// The node behind each player; 255 means none.
uint8_t player_node[32];
uint8_t player_autoaim[32];

bool server_running;
int my_node;
// The steps of joining: 0 looks for the server, 1 downloads files, 2 loads them and asks to join,
// 3 waits for the answer, 4 waits for the level snapshot, and 5 is in the game.
int client_state;
char motd_text[256];

cvar_t cv_allowjoin = {"allowjoin", "On", 0, cv_onoff};
// Unlike cv_allowjoin, this refuses nobody: TakeClientJoin merely tells the newcomer that the
// server is waiting instead of in a level.
cvar_t cv_disallowjoin = {"disallowjoin", "Off", 0, cv_onoff};
static const cvchoice_t maxplayers_range[] = {{1, "MIN"}, {32, "MAX"}, {0, nullptr}};
cvar_t cv_maxplayers = {"maxplayers", "8", CVF_AUTOSAVE, maxplayers_range};

// Reads the fixed head of 27 bytes in the order SendServerConfig writes it, so the two must change
// together. The reader is taken by reference and is left at the variable block that follows. A
// short packet shows in the result, not at each field.
bool D_ReadServerConfig(bytereader_t &r, serverconfig_t *c)
{
    c->version = BR_U8(r);
    BR_Skip(r, 3);
    c->subversion = BR_BE32(r);
    c->server_player = BR_U8(r);
    c->slots = BR_U8(r);
    BR_Skip(r, 2);
    c->tic = BR_BE32(r);
    c->client_node = BR_U8(r);
    c->state = BR_U8(r);
    BR_Skip(r, 2);
    c->mask = BR_BE32(r);
    c->gametype = BR_U8(r);
    c->modified = BR_U8(r);
    c->admin = BR_U8(r);
    return !r.failed;
}

namespace
{

// A received SERVERINFO payload and the node that sent it.
struct foundserver_t {
    // Kept in wire layout: players at 8, maximum at 9, game type at 10, time at 16, map name at
    // 24, server name at 32, file list from 64. TakeServerInfo replaces the time with the reply
    // time in milliseconds.
    uint8_t info[4164];
    int length;
    int node;
};
// Sorted by reply time, the quickest first; the first server_list_count entries are in use.
foundserver_t server_list[32];

// Nodes this machine has heard from, and the last tic each asked for the
// server's information (answers are limited to one a second per address).
bool node_seen[32];
uint32_t node_last_seen[32];
uint32_t node_last_info[32];

// Ten seconds at 35 tics a second.
constexpr uint32_t IDLE_NODE_TICS = 35 * 10;

// Refuses both marks for "none" in use here, -1 and 255, before a number indexes a table.
bool ValidPlayer(int p)
{
    return p >= 0 && p < MAXNETPLAYERS;
}

int NodesInGame()
{
    int n = 0;
    for (bool b : node_in_game)
        n += b;
    return n;
}

// The message a refusal or a shutdown shows the player, on the console.
void ShowMessage(const char *text)
{
    CON_Output("%s\n", text);
}

// Leaving comes first because it still needs the server's node and the open connection to say
// goodbye; the fallback then closes and resets both.
void LeaveToTitle(const char *message)
{
    ShowMessage(message);
    D_LeaveNetGame();
    D_ClientFallBack();
    D_OpenMenuTitle();
}

// The SERVERINFO answer to an ASKINFO, built over the question.
void AnswerInfo(int node, uint32_t echoed_time_le)
{
    // The whole file list must reach the asker, so the answer may use the
    // largest datagram the sockets take in whatever the packet limit.
    uint8_t *payload = NET_Payload();
    bytewriter_t w = BW_Begin({payload, size_t(MAXPACKETLENGTH - PACKETHEADERSIZE)});
    BW_U8(w, NETVERSION);
    BW_Bytes(w, "\0\0\0", 3);
    BW_BE32(w, NETSUBVERSION);
    BW_U8(w, uint8_t(D_CountPlayersInGame()));
    BW_U8(w, uint8_t(cv_maxplayers.value));
    BW_U8(w, uint8_t(current_gametype));
    BW_U8(w, modifiedgame);
    BW_U8(w, uint8_t(admin_player));
    BW_Bytes(w, "\0\0\0", 3);
    // The asker's clock goes back byte for byte, so its byte order does not matter here. The
    // caller had to read it out first, since the answer overwrites the question in the shared
    // payload.
    BW_Bytes(w, &echoed_time_le, 4);
    BW_BE32(w, 0);
    char map[8] = {};
    std::strncpy(map, G_MapLumpName(current_map), 7);
    BW_Bytes(w, map, 8);
    char name[32] = {};
    // A name of 32 characters fills the field without a NUL; the receiving side ends it itself.
    std::strncpy(name, cv_servername.text ? cv_servername.text : "", 32);
    BW_Bytes(w, name, 32);
    D_WriteFileList(&w);
    if (w.failed)
        return;
    NET_SetPacketType(PT_SERVERINFO);
    HSendPacket(node, false, 0, int(w.pos));
}

// The connect menu's rows from the server list: name, reply time, players,
// maximum players, game type and node. A server already listed keeps its
// note that its unknown game type was reported.
void ShowServerList()
{
    // The old rows are copied aside because the list may have been re-sorted, so a server's
    // earlier row can stand at another place.
    menuserver_t old[MENU_MAXSERVERS];
    const int old_count = std::clamp(menu_server_count, 0, MENU_MAXSERVERS);
    std::copy(menu_servers, menu_servers + old_count, old);
    menu_server_count = std::min(server_list_count, MENU_MAXSERVERS);
    for (int i = 0; i < menu_server_count; i++) {
        const foundserver_t &f = server_list[i];
        menuserver_t &m = menu_servers[i];
        m = menuserver_t{};
        std::memcpy(m.name, f.info + 32, sizeof m.name); // NUL at its end by the taker
        m.ping = int(READ_LE32(f.info + 16));
        m.players = f.info[8];
        m.max_players = f.info[9];
        m.gametype = f.info[10];
        m.node = f.node;
        // The note carries over when node and game type both match; a server that has changed its
        // game type is reported afresh.
        for (int j = 0; j < old_count; j++)
            if (old[j].node == m.node && old[j].gametype == m.gametype)
                m.reported = old[j].reported;
    }
}

void TakeServerInfo(int node, bytereader_t r)
{
    size_t length = BR_Left(r);
    // The head takes 64 bytes and the file list at least one more. The upper bound protects the
    // fixed entry that the payload is copied into.
    if (length < 65 || length > sizeof server_list[0].info)
        return;
    uint8_t info[sizeof server_list[0].info];
    BR_Bytes(r, info, length);
    uint32_t echoed = READ_LE32(info + 16);
    // The echoed value is this machine's own clock at the time of asking. A reply after 7 tics
    // gives 7 * 1000 / 35 = 200 ms. The difference is widened before the multiplication, so a huge
    // one cannot overflow.
    uint32_t ms = uint32_t(uint64_t(I_TicCount() - echoed) * 1000 / 35);
    WRITE_LE32(info + 16, ms);
    info[31] = 0; // the map name
    info[63] = 0; // the server name
    // A server that answers again refreshes its entry instead of taking a second one.
    int at = D_FindServerEntry(node);
    if (at < 0) {
        // A new entry needs a free place and exactly this version and subversion; other servers
        // are not listed.
        if (server_list_count >= 32 || info[0] != NETVERSION ||
            READ_BE32(info + 4) != NETSUBVERSION)
            return;
        at = server_list_count++;
    }
    std::memcpy(server_list[at].info, info, length);
    server_list[at].length = int(length);
    server_list[at].node = node;
    auto time_of = [](int i) { return READ_LE32(server_list[i].info + 16); };
    // A single entry has changed in a list that was sorted, so swapping it with its neighbours, up
    // or down, restores the order. Entries with equal times stay as they are.
    while (at > 0 && time_of(at) < time_of(at - 1)) {
        std::swap(server_list[at], server_list[at - 1]);
        at--;
    }
    while (at + 1 < server_list_count && time_of(at) > time_of(at + 1)) {
        std::swap(server_list[at], server_list[at + 1]);
        at++;
    }
    ShowServerList();
}

bool SendServerConfig(int node)
{
    uint8_t *payload = NET_Payload();
    bytewriter_t w = BW_Begin({payload, size_t(MAXPACKETLENGTH - PACKETHEADERSIZE)});
    BW_U8(w, NETVERSION);
    BW_Bytes(w, "\0\0\0", 3);
    BW_BE32(w, NETSUBVERSION);
    BW_U8(w, uint8_t(serverplayer));
    BW_U8(w, uint8_t(kaulcom->numslots));
    BW_Bytes(w, "\0\0", 2);
    BW_BE32(w, gametic);
    BW_U8(w, uint8_t(node));
    BW_U8(w, uint8_t(gamestate));
    BW_Bytes(w, "\0\0", 2);
    // One bit for each player in game: players 0 and 2 give a mask of 5.
    uint32_t mask = 0;
    for (int i = 0; i < MAXNETPLAYERS; i++)
        if (player_in_game[i])
            mask |= 1u << i;
    BW_BE32(w, mask);
    BW_U8(w, uint8_t(current_gametype));
    BW_U8(w, modifiedgame);
    BW_U8(w, uint8_t(admin_player));
    // The variable block goes through a scratch buffer of its own, so an
    // overlong block is refused instead of overrunning the packet.
    static uint8_t block[8192];
    uint8_t *cursor = block;
    CVAR_WriteNetVars(&cursor);
    BW_Bytes(w, block, size_t(cursor - block));
    if (w.failed)
        return false;
    NET_SetPacketType(PT_SERVERCFG);
    // Sent reliably. False means the transport did not take the packet, and the caller then undoes
    // the join.
    return HSendPacket(node, true, 0, int(w.pos));
}

void TakeServerConfig(bytereader_t r)
{
    serverconfig_t c;
    // The reader now stands behind the fixed head, and the variable block is read from there
    // below.
    bool whole = D_ReadServerConfig(r, &c);
    const int version = c.version, server_player = c.server_player, slots = c.slots;
    const uint32_t subversion = c.subversion, tic = c.tic, mask = c.mask;
    const int client_node = c.client_node, state = c.state, gametype = c.gametype;
    const int modified = c.modified, admin = c.admin;
    // Everything is checked before any state changes, since these values index tables and set the
    // slot count. The server's node is checked too, because it is used as an index a few lines on.
    if (!whole || version != NETVERSION || subversion != NETSUBVERSION ||
        !ValidPlayer(server_player) || client_node >= MAXNETNODES || slots > MAXNETPLAYERS ||
        server_node < 0 || server_node >= MAXNETNODES)
        return;
    // A server also receives this packet, when it joins itself as node 0. It then keeps its own
    // game type and tic counters.
    if (!is_server) {
        current_gametype = gametype;
        modifiedgame = modified != 0;
        // 255, the wire's form of no administrator, becomes -1.
        admin_player = ValidPlayer(admin) ? admin : -1;
        gametic = tic;
        maketic = neededtic = tic;
    }
    node_in_game[server_node] = true;
    // At least one slot, so that the per-slot sizes of tic packets do not drop to nothing.
    kaulcom->numslots = int16_t(slots < 1 ? 1 : slots);
    player_node[server_player] = uint8_t(server_node);
    my_node = client_node;
    serverplayer = server_player;
    CON_Output("Join accepted, wait next map change...\n");
    NET_DebugLine("Server accept join gametic=%d mynode=%d\n", int(gametic), my_node);
    for (int i = 0; i < MAXNETPLAYERS; i++)
        player_in_game[i] = (mask >> i) & 1;
    // The variables follow the head directly; the end pointer bounds the reader to the bytes that
    // arrived.
    const uint8_t *cursor = r.data + r.pos;
    CVAR_ReadNetVars(&cursor, r.data + r.size);
    // A server in a level sends a snapshot, so the client waits for it in state 4. Otherwise there
    // is nothing to load and it is in the game at once.
    client_state = state == GS_LEVEL ? 4 : 5;
}

// The join checks, in their order; a refusal closes the node.
void TakeClientJoin(int node, bytereader_t r)
{
    int version = BR_U8(r);
    BR_Skip(r, 3);
    uint32_t subversion = BR_BE32(r);
    int count = BR_U8(r);
    // The ban table belongs to the network driver and may be absent. Node 0, the server itself, is
    // not subject to it.
    if (netdrv_banned && node > 0 && node < MAXNETNODES && netdrv_banned[node]) {
        D_DenyNode(node, "You have been banned from the server");
        return;
    }
    // A packet cut short is refused here together with a wrong version, before the player count is
    // used.
    if (r.failed || version != NETVERSION || subversion != NETSUBVERSION) {
        D_DenyNode(node, M_FormatTemp("Different VELK versions cannot play a netgame! (server "
                                      "version %d.%.2d.%d)",
                                      1, NETVERSION - 100, NETSUBVERSION));
        return;
    }
    if (!cv_allowjoin.value && node != 0) {
        D_DenyNode(node, "The server is not accepting joins for the moment");
        return;
    }
    if (count < 1 || count > 2) {
        D_DenyNode(node, "Bad player count");
        return;
    }
    // The server's own node may seat its split-screen pair; a remote node one player.
    if (netgame && count > 1 && node != 0) {
        D_DenyNode(node, "Too many players from\nthis node.");
        return;
    }
    // A node that already has seats is charged for the additional ones alone: one seat held and
    // two asked for gives 1, and a repeated request gives 0.
    int newcomers = count > node_players[node] ? count - node_players[node] : 0;
    if (D_CountPlayersInGame() + newcomers > cv_maxplayers.value) {
        D_DenyNode(node, M_FormatTemp("Maximum players reached (max:%d)", cv_maxplayers.value));
        return;
    }
    node_waiting[node] = uint8_t(newcomers);
    bool taken_in = false;
    if (!node_in_game[node]) {
        // The newcomer's tics start at the current one; older ones are already part of the state
        // it receives.
        node_nettics[node] = node_supposedtics[node] = gametic;
        // A playing server's own node is not marked yet: its configuration is still on its way
        // back to it, and InGamePacket would ignore that packet. TakeServerConfig marks the node
        // when it arrives.
        if (node != 0 || dedicated)
            node_in_game[node] = true;
        // SendServerConfig reads the global state, so it is changed for that one call and put back
        // at once. The newcomer is told GS_WAITING and goes straight to state 5.
        gamestate_t kept = gamestate;
        if (cv_disallowjoin.value && gameaction == GA_NOTHING)
            gamestate = GS_WAITING;
        bool sent = SendServerConfig(node);
        gamestate = kept;
        // The tables are reset before the refusal, so no half-joined node remains that MakeTics
        // would wait for.
        if (!sent) {
            D_ResetNodeSlot(node);
            D_DenyNode(node, "Server couldnt't send info, please try agian");
            return;
        }
        taken_in = true;
    }
    // A snapshot goes out when the node has just been taken in; a later request for a second seat
    // from the same node needs none.
    if (node_waiting[node]) {
        if (gamestate == GS_LEVEL && taken_in)
            D_SendSnapshot(node);
        D_SeatWaitingPlayers();
    }
}

void DropNode(int node)
{
    // Node 0 is this machine and is never closed.
    if (node > 0 && node < MAXNETNODES) {
        NET_CloseNode(node);
        node_seen[node] = false;
    }
}

// A node in game that quits or falls silent: its players are kicked.
void NodeLeaves(int node, int reason)
{
    node_waiting[node] = 0;
    // On a dedicated server node 0 speaks for player 0, although no seat is entered for it.
    int p = node == 0 && dedicated ? 0 : node_player[node];
    // The kick is queued as a text command, so every machine removes the player in the same tic. A
    // seat whose player has not entered yet needs no kick.
    if (ValidPlayer(p) && player_in_game[p]) {
        uint8_t kick[2] = {uint8_t(p), uint8_t(reason)};
        D_QueueTextCmd(TC_KICK, kick, 2);
    }
    node_player[node] = -1;
    int p2 = node_player2[node];
    if (ValidPlayer(p2) && player_in_game[p2]) {
        uint8_t kick[2] = {uint8_t(p2), uint8_t(reason)};
        D_QueueTextCmd(TC_KICK, kick, 2);
    }
    node_player2[node] = -1;
    NET_CloseNode(node);
    node_in_game[node] = false;
}

// Client commands on the server; the packet length must be exact for its type.
void TakeClientCommand(int node, int type, bytereader_t r)
{
    // Indexed by distance from PT_CLIENTCMD, so the six types must stay consecutive and in this
    // order. 12 bytes are two tic numbers, a 16-bit checksum and one 8-byte command; 20 carry a
    // second command; 2 are the tic numbers alone.
    static const int lengths[] = {12, 12, 20, 20, 2, 2};
    if (int(r.size) != lengths[type - PT_CLIENTCMD])
        return;
    // First comes the tic the client has run up to, then the first tic it still needs; both are
    // low bytes, widened against maketic.
    uint32_t end = D_WidenTicNumber(BR_U8(r), maketic);
    uint32_t start = D_WidenTicNumber(BR_U8(r), maketic);
    // A report of a missed packet may move the send position back, so the lost tics go out again.
    // An ordinary packet can only move it forward.
    if (type == PT_CLIENTMIS || type == PT_CLIENT2MIS || type == PT_NODEKEEPALIVEMIS ||
        node_supposedtics[node] < start)
        node_supposedtics[node] = start;
    // The needed tic never goes backwards for a node, so a smaller one belongs to a packet that
    // was overtaken on the way.
    if (node_nettics[node] > start) {
        NET_DebugLine("out of order ticcmd discarded nettics = %d\n", int(node_nettics[node]));
        return;
    }
    node_nettics[node] = start;
    int p = node == 0 && dedicated ? 0 : node_player[node];
    if (!ValidPlayer(p) || type == PT_NODEKEEPALIVE || type == PT_NODEKEEPALIVEMIS)
        return;
    int16_t consistency = int16_t(BR_BE16(r));
    // The ring holds 32 checksums, so a tic outside the last 31 has nothing valid to compare with.
    // Below tic 31 the unsigned subtraction wraps to a huge number and the check is skipped.
    if (end > gametic - 31 && end <= gametic && consistency != consistency_ring[end % 32]) {
        uint8_t kick[2] = {uint8_t(p), KR_CONSISTENCY};
        D_QueueTextCmd(TC_KICK, kick, 2);
        NET_DebugLine("player %d kicked (consistency failure) [%d] %d!=%d\n", p, int(end),
                      consistency, consistency_ring[end % 32]);
    }
    auto read_cmd = [&r](ticcmd_t *cmd) {
        cmd->forwardmove = int8_t(BR_U8(r));
        cmd->sidemove = int8_t(BR_U8(r));
        cmd->angle = int16_t(BR_BE16(r));
        cmd->aiming = int16_t(BR_BE16(r));
        cmd->buttons = BR_U8(r);
        cmd->pad = BR_U8(r);
    };
    // The command goes into the row of the tic to be made next. A second packet before MakeTics
    // replaces the first, so the newest input counts.
    read_cmd(&tic_commands[maketic % BACKUPTICS][p]);
    int p2 = node_player2[node];
    if (type == PT_CLIENT2CMD && ValidPlayer(p2))
        read_cmd(&tic_commands[maketic % BACKUPTICS][p2]);
}

// Server tics on a client; slot count and text entries are checked against
// the tables and the received length before anything is copied.
void TakeServerTics(bytereader_t r)
{
    uint32_t start = D_WidenTicNumber(BR_U8(r), maketic);
    int count = BR_U8(r);
    int slots = BR_U8(r);
    BR_Skip(r, 1);
    if (r.failed || slots > MAXNETPLAYERS)
        return;
    // A start beyond the next needed tic means a gap. The flag makes the next client packet a
    // "missed" type, and the server then goes back to the needed tic.
    packet_missed = start > neededtic;
    uint32_t end = start + uint32_t(count);
    // Tics further ahead than the ring is long would overwrite rows that have not been run yet.
    if (end > gametic + BACKUPTICS)
        end = gametic + BACKUPTICS;
    // Accepted packets start at or before the needed tic and reach past it. With 100 needed, tics
    // 98 to 102 are taken from 100 on; 101 to 104 are turned away for the gap.
    if (start > neededtic || end <= neededtic) {
        NET_DebugLine("frame not in bound: %u\n", unsigned(neededtic));
        return;
    }
    size_t commands_at = r.pos;
    if (!BR_Has(r, size_t(count) * size_t(slots) * 8))
        return;
    // The text entries are checked whole before any tic is written.
    bytereader_t check = r;
    BR_Skip(check, size_t(count) * size_t(slots) * 8);
    for (int t = 0; t < count; t++) {
        int entries = BR_U8(check);
        for (int e = 0; e < entries; e++) {
            int player = BR_U8(check);
            int length = BR_U8(check);
            // The player number becomes an array index in the second pass, so a bad one fails the
            // whole packet here.
            if (!ValidPlayer(player))
                check.failed = true;
            BR_Skip(check, size_t(length));
        }
    }
    if (check.failed)
        return;
    bytereader_t texts = r;
    BR_Skip(texts, size_t(count) * size_t(slots) * 8);
    for (uint32_t tic = start; tic < start + uint32_t(count); tic++) {
        // Tics already held are walked through as well, although not stored, because the text
        // entries have no fixed size and the reader must pass over them.
        bool keep = tic >= neededtic && tic < end;
        if (keep)
            D_ClearTicBuffers(tic);
        bytereader_t cmds = r;
        // Commands have a fixed size, so each tic's row is found by its place: with 4 slots, the
        // third tic starts 2 * 4 * 8 = 64 bytes in.
        cmds.pos = commands_at + size_t(tic - start) * size_t(slots) * 8;
        for (int p = 0; p < slots; p++) {
            ticcmd_t cmd;
            cmd.forwardmove = int8_t(BR_U8(cmds));
            cmd.sidemove = int8_t(BR_U8(cmds));
            cmd.angle = int16_t(BR_BE16(cmds));
            cmd.aiming = int16_t(BR_BE16(cmds));
            cmd.buttons = BR_U8(cmds);
            cmd.pad = BR_U8(cmds);
            if (keep)
                tic_commands[tic % BACKUPTICS][p] = cmd;
        }
        int entries = BR_U8(texts);
        for (int e = 0; e < entries; e++) {
            int player = BR_U8(texts);
            int length = BR_U8(texts);
            uint8_t *buffer = tic_textcmds[tic % BACKUPTICS][player];
            if (keep) {
                // The buffer keeps the length in its first byte and the text behind it, the form
                // D_ExecuteTextCmds finds for each tic.
                buffer[0] = uint8_t(length);
                BR_Bytes(texts, buffer + 1, size_t(length));
            } else {
                BR_Skip(texts, size_t(length));
            }
        }
    }
    // Moving this on is what lets D_RunGameTics run the new tics; it happens once all rows are
    // written.
    neededtic = end;
}

// Text commands of a node on the server, put into the first tic with room.
void TakeTextCommand(int node, bool second, bytereader_t r)
{
    int p = second ? node_player2[node] : (node == 0 && dedicated ? 0 : node_player[node]);
    int length = BR_U8(r);
    if (!ValidPlayer(p) || r.failed || int(BR_Left(r)) != length) {
        // For a node without a player the acknowledgement is taken back; a malformed packet stays
        // acknowledged and is dropped.
        if (!ValidPlayer(p))
            NET_TakeAckBack(node);
        return;
    }
    // A login is checked here and never filed: no other machine, log or demo sees it.
    if (D_TakeLoginAtIntake(p, r.data + r.pos, size_t(length)))
        return;
    // What a tic packet leaves for other text once the slots' commands and this text are counted.
    // A tic that already holds more is passed over.
    int room = packet_limit - 22 - length - kaulcom->numslots * 8;
    // The search runs from the tic to be made next to the end of the ring; tics before maketic may
    // already have been sent without this text.
    for (uint32_t tic = maketic; tic < firstticstosend + BACKUPTICS; tic++) {
        uint8_t *buffer = tic_textcmds[tic % BACKUPTICS][p];
        // The length is a single byte, so one player's text in one tic cannot pass 255.
        if (D_TextCmdBytesOfTic(tic) > room || buffer[0] + length > 255)
            continue;
        NET_DebugLine("textcmd put in tic %d at position %d (player %d) ftts %d mk %d\n", int(tic),
                      buffer[0] + 1, p, int(firstticstosend), int(maketic));
        // The text is appended, so several commands can share a tic: with 10 bytes there, 5 new
        // ones go to offset 11 and the length becomes 15.
        BR_Bytes(r, buffer + 1 + buffer[0], size_t(length));
        buffer[0] = uint8_t(buffer[0] + length);
        return;
    }
    NET_DebugLine("GetPacket: Textcmd too long (max %d, used %d, mak %d, tosend %d, node %d, "
                  "player %d)\n",
                  room, length, int(maketic), int(firstticstosend), node, p);
    // No tic had room, so the acknowledgement is taken back and the text is not counted as
    // received.
    NET_TakeAckBack(node);
}

void InGamePacket(int node, int type, bytereader_t r)
{
    switch (type) {
    // A configuration that comes once the node is in game is a repeat, and taking it again would
    // set the tic counters back.
    case PT_SERVERCFG:
        break;
    case PT_CLIENTCMD:
    case PT_CLIENTMIS:
    case PT_CLIENT2CMD:
    case PT_CLIENT2MIS:
    case PT_NODEKEEPALIVE:
    case PT_NODEKEEPALIVEMIS:
        if (is_server)
            TakeClientCommand(node, type, r);
        break;
    case PT_SERVERTICS:
        // Tics are taken from the server's node alone; any other node in the table could otherwise
        // feed this client a game of its own.
        if (!is_server && node == server_node)
            TakeServerTics(r);
        break;
    case PT_CLIENTQUIT:
    case PT_NODETIMEOUT:
        if (is_server)
            NodeLeaves(node, type == PT_NODETIMEOUT ? KR_TIMEOUT : KR_LEFT);
        break;
    case PT_FILEFRAGMENT:
        if (!is_server && node == server_node)
            D_TakeFileFragment(r);
        break;
    case PT_TEXTCMD:
    case PT_TEXTCMD2:
        if (is_server)
            TakeTextCommand(node, type == PT_TEXTCMD2, r);
        break;
    // A node in game keeps its connection after an unknown packet, while a stranger is dropped for
    // one.
    default:
        NET_DebugLine("unexpected packet (%d) from node %d\n", type, node);
        break;
    }
}

void StrangerPacket(int node, int type, bytereader_t r)
{
    if (node != server_node)
        NET_DebugLine("Received packet from unknown host %d\n", node);
    switch (type) {
    case PT_SERVERCFG:
        // Accepted solely while an answer to a join request is awaited, so that it cannot reset a
        // client in another step.
        if (client_state == 3 && node == server_node)
            TakeServerConfig(r);
        break;
    case PT_SERVERREFUSE:
        if (client_state == 3 && node == server_node) {
            char reason[256];
            // The reason is cut to 255 characters and ended here, since the sender may have left
            // out the NUL.
            size_t n = BR_Left(r) < sizeof reason - 1 ? BR_Left(r) : sizeof reason - 1;
            BR_Bytes(r, reason, n);
            reason[n] = '\0';
            LeaveToTitle(M_FormatTemp("Server refuses connection\n\nReason:\n%s", reason));
        }
        break;
    case PT_ASKINFO:
        if (is_server && server_running) {
            uint32_t now = I_TicCount();
            // The server's own question through node 0 is not limited; the connect loop depends on
            // that answer.
            if (node != 0 && node_last_info[node] && now - node_last_info[node] < 35)
                break;
            // Zero stands for "never asked", so a clock that reads 0 is stored as 1.
            node_last_info[node] = now ? now : 1;
            BR_Skip(r, 4);
            uint32_t time_le = 0;
            BR_Bytes(r, &time_le, 4);
            AnswerInfo(node, time_le);
        }
        break;
    case PT_REQUESTFILE:
        if (is_server)
            D_ServeFileRequest(node, r);
        break;
    // Files are fetched before joining, so the server's node is still outside the game when most
    // fragments of a download arrive.
    case PT_FILEFRAGMENT:
        if (!is_server && node == server_node)
            D_TakeFileFragment(r);
        break;
    // Packets like these can still be under way when a node has left or has not been admitted yet;
    // they are ignored without closing it.
    case PT_CLIENTCMD:
    case PT_CLIENTMIS:
    case PT_CLIENT2CMD:
    case PT_CLIENT2MIS:
    case PT_NODEKEEPALIVE:
    case PT_NODEKEEPALIVEMIS:
    case PT_SERVERTICS:
        break;
    case PT_CLIENTQUIT:
    case PT_NODETIMEOUT:
        if (is_server)
            DropNode(node);
        break;
    default:
        NET_DebugLine("unknown packet received (%d) from unknown host\n", type);
        DropNode(node);
        break;
    }
}

// Nodes outside the game that went quiet give their driver slot back.
void ExpireIdleNodes()
{
    uint32_t now = I_TicCount();
    for (int node = 1; node < MAXNETNODES; node++) {
        // The server's node is kept even when quiet: a client that is loading or downloading still
        // needs it.
        if (!node_seen[node] || node_in_game[node] || node == server_node)
            continue;
        // A node with unacknowledged packets stays open, so a reliable message is not cut off by
        // the clean-up.
        if (now - node_last_seen[node] > IDLE_NODE_TICS && NET_PendingAcks(node) == 0)
            DropNode(node);
    }
}

// Sleeps until the tic clock moves, a little at a time.
void WaitForTic(uint32_t last)
{
    while (I_TicCount() == last)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The connect loop reads the keys itself: Escape gives up; "s" on a server
// starts with the nodes in game now. Other events stay for the responders.
bool JoinAbortKeyPressed()
{
    I_PollInput();
    bool abort = false;
    // Events are looked at without being taken from the ring, and so remain for the usual
    // dispatch.
    for (int i = event_read_index; i != event_write_index; i = (i + 1) % EVENT_RING_SIZE) {
        const event_t &ev = event_ring[i];
        if (ev.kind != EV_KEYDOWN)
            continue;
        if (ev.data1 == KEY_ESCAPE)
            abort = true;
        else if (ev.data1 == 's' && is_server)
            kaulcom->numnodes = int16_t(NodesInGame());
    }
    // Emptying the ring keeps the same Escape from being found again by the next reader.
    if (abort)
        event_read_index = event_write_index;
    return abort;
}

} // namespace

int server_list_count;

// True for a running server or for a client that has finished joining; the steps in between do not
// count.
bool D_SessionActive()
{
    return (is_server && server_running) || client_state == 5;
}

int D_CountPlayersInGame()
{
    int n = 0;
    for (int i = 0; i < MAXNETPLAYERS; i++)
        n += player_in_game[i];
    return n;
}

// A whole number naming a player in game wins over names: "3" is slot 3 if it is taken, while "3x"
// is looked up as a name. Names compare without regard to case, and 255 means nobody was found.
int D_PlayerNumFromText(const char *text)
{
    char *end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && n >= 0 && n < MAXNETPLAYERS && player_in_game[n])
        return int(n);
    for (int i = 0; i < MAXNETPLAYERS; i++)
        if (player_in_game[i] && !strcasecmp(player_names[i], text))
            return i;
    CON_Output("there is no player named \"%s\"\n", text);
    return 255;
}

int D_FindServerEntry(int node)
{
    for (int i = 0; i < server_list_count; i++)
        if (server_list[i].node == node)
            return i;
    return -1;
}

// Closes the connection of each listed server except the kept node, then empties the list; -1
// keeps none. The menu is redrawn from the empty list.
void D_ClearServerList(int keep_node)
{
    for (int i = 0; i < server_list_count; i++)
        if (server_list[i].node != keep_node && server_list[i].node > 0)
            NET_CloseNode(server_list[i].node);
    server_list_count = 0;
    ShowServerList();
}

void D_DenyNode(int node, const char *reason)
{
    CON_Output("Refusing node %d: %s\n", node, reason);
    // The NUL is counted and sent. A longer reason is cut to 255 bytes, and the last of them is
    // overwritten with a NUL.
    size_t n = std::strlen(reason) + 1;
    if (n > 255)
        n = 255;
    std::memcpy(NET_Payload(), reason, n);
    NET_Payload()[n - 1] = '\0';
    NET_SetPacketType(PT_SERVERREFUSE);
    // Unreliably: a refused peer gets no claim on the ack slots.
    HSendPacket(node, false, 0, int(n));
    DropNode(node);
}

void D_QueryNode(int node)
{
    // BROADCASTADDR is allowed beside the ordinary nodes and asks the whole local network.
    if (node < 0 || node > BROADCASTADDR)
        return;
    uint8_t *p = NET_Payload();
    p[0] = NETVERSION;
    p[1] = p[2] = p[3] = 0;
    // The present clock travels with the question and comes back in the answer, so no table of
    // sent questions is needed to work out the reply time.
    WRITE_LE32(p + 4, I_TicCount());
    NET_SetPacketType(PT_ASKINFO);
    HSendPacket(node, false, 0, 8);
}

// The fields stand where TakeClientJoin reads them: version at 0, subversion at 4, player count at
// 8. The result says whether the transport took the packet, and the connect loop stays in its
// state until it does.
bool D_AskToJoin()
{
    uint8_t *p = NET_Payload();
    std::memset(p, 0, 12);
    p[0] = NETVERSION;
    WRITE_BE32(p + 4, NETSUBVERSION);
    p[8] = cv_splitscreen.value ? 2 : 1;
    NET_SetPacketType(PT_CLIENTJOIN);
    return HSendPacket(server_node, true, 0, 12);
}

bool D_SeatWaitingPlayers()
{
    bool seated = false;
    // A dedicated server keeps slot 0 for itself.
    int next = dedicated ? 1 : 0;
    for (int node = 0; node < MAXNETNODES; node++) {
        while (node_waiting[node] > 0) {
            int p = next;
            for (; p < MAXNETPLAYERS; p++) {
                bool used = false;
                // Free slots are judged by the seat tables, not by player_in_game, because a
                // seated player enters the game later, when the queued command runs.
                for (int k = 0; k < MAXNETNODES && !used; k++)
                    used = node_player[k] == p || node_player2[k] == p;
                if (!used)
                    break;
            }
            // With no slot left, the remaining requests stay in node_waiting for the next call.
            if (p >= MAXNETPLAYERS)
                return seated;
            next = p + 1;
            player_node[p] = uint8_t(node);
            uint8_t sent = uint8_t(p);
            // A node's second seat is marked with the high bit: player 3 as a second player goes
            // out as 0x83, as a first one as 0x03.
            if (node_players[node] > 0 && node_player[node] >= 0) {
                node_player2[node] = int8_t(p);
                sent |= 0x80;
            } else {
                node_player[node] = int8_t(p);
            }
            node_players[node]++;
            uint8_t add[2] = {uint8_t(node), sent};
            // Seating is announced as a text command, so all machines add the player in the same
            // tic.
            D_QueueTextCmd(TC_ADDPLAYER, add, 2);
            NET_DebugLine("Server added player %d node %d\n", p, node);
            CON_Output("Server added player %d node %d\n", p, node);
            node_waiting[node]--;
            seated = true;
        }
    }
    return seated;
}

// The tic counters are set to the present tic, not to 0; a stale low value would hold the whole
// server back once the node is in game again.
void D_ResetNodeSlot(int node)
{
    node_players[node] = 0;
    node_player2[node] = -1;
    node_supposedtics[node] = node_nettics[node] = gametic;
    node_in_game[node] = false;
    node_waiting[node] = 0;
    node_player[node] = -1;
}

void D_ClearServerState()
{
    // The next tic to make is one past the current one, and the cleaning mark moves with it.
    maketic = neededtic = tic_to_clear = gametic + 1;
    firstticstosend = gametic;
    for (int i = 0; i < MAXNETNODES; i++)
        D_ResetNodeSlot(i);
    for (int i = 0; i < MAXNETPLAYERS; i++) {
        player_in_game[i] = false;
        player_node[i] = 255;
    }
    packet_missed = false;
    my_node = 0;
    // A dedicated server's node is in game from the start, because it does not go through the join
    // loop that would mark it.
    if (dedicated) {
        serverplayer = 0;
        node_in_game[0] = true;
    } else {
        serverplayer = consoleplayer;
    }
    if (is_server)
        server_node = 0;
    kaulcom->numslots = 0;
    NET_DebugLine("\n-=-=-=-=-=-=-= Server Reset =-=-=-=-=-=-=-\n\n");
}

void D_ResetClientState()
{
    gamestate = GS_NONE;
    drawn_gamestate = GS_NONE;
    local_textcmd[0] = 0;
    local_textcmd2[0] = 0;
    // Every row of the ring is cleared, so no command or text of an earlier session can be run.
    for (uint32_t t = 0; t < BACKUPTICS; t++)
        D_ClearTicBuffers(t);
    server_running = false;
    client_state = 0;
    maketic = neededtic = gametic + 1;
    consoleplayer = 0;
}

void D_ResetSinglePlayer()
{
    current_gametype = GT_RACE;
    is_server = true;
    netgame = false;
    multiplayer = false;
    D_ResetClientState();
    // A split screen counts as multiplayer even without a network; this follows the reset so that
    // the final value stands.
    if (cv_splitscreen.value)
        multiplayer = true;
}

void D_ClientFallBack()
{
    NET_DebugLine("\n-=-=-=-=-=-=-= Client reset =-=-=-=-=-=-=-\n\n");
    // The server's node must be closed before the connection goes down and before server_node is
    // set to 0, which would lose its number.
    if (server_node > 0 && server_node < MAXNETNODES)
        NET_CloseNode(server_node | FORCECLOSE);
    NET_ShutConnection();
    server_node = 0;
    kaulcom->numslots = 1;
    kaulcom->numnodes = 1;
    multiplayer = false;
    is_server = true;
    // The machine becomes its own idle server: first the client's buffers and tic counters are
    // reset, then the node and player tables that build on them.
    D_ResetClientState();
    D_ClearServerState();
}

void D_LeaveNetGame()
{
    // Without a net game there is nobody to tell and no connection to shut.
    if (!netgame || !kaulcom)
        return;
    NET_DebugLine("===========================================================================\n"
                  "                  Quitting Game, closing connection\n"
                  "===========================================================================\n");
    // Transfers stop first, so that no file data competes with the farewell packets.
    D_AbortFileTransfers(-1);
    if (is_server) {
        // The farewells are reliable and go out before the connection is shut. Node 0 is skipped,
        // being this machine.
        for (int node = 1; node < MAXNETNODES; node++) {
            if (!node_in_game[node])
                continue;
            NET_SetPacketType(PT_SERVERSHUTDOWN);
            HSendPacket(node, true, 0, 0);
        }
        if (server_running && cv_internetserver.value)
            MSRV_Withdraw();
    } else if (server_node > 0 && server_node < MAXNETNODES && node_in_game[server_node]) {
        NET_SetPacketType(PT_CLIENTQUIT);
        HSendPacket(server_node, true, 0, 0);
    }
    NET_ShutConnection();
    admin_player = -1;
    NET_DebugLine("===========================================================================\n"
                  "                               Log finish\n"
                  "===========================================================================\n");
    // The pointer is cleared as well, because every log write tests it.
    if (debug_log) {
        std::fclose(debug_log);
        debug_log = nullptr;
    }
}

void D_LaunchServer()
{
    if (!server_running) {
        CON_Output("Starting Server....\n");
        // Set before the join loop: the server answers its own question and its own join request
        // only while this is true.
        server_running = true;
        D_ClearServerState();
        // Without its socket the server goes on alone.
        if (netgame && netdrv_open && !netdrv_open()) {
            netgame = false;
            multiplayer = false;
        } else if (netgame && cv_internetserver.value) {
            MSRV_Announce();
        }
        // A dedicated server has no player of its own to bring in; others go through the same join
        // steps as a remote client, by way of node 0.
        if (dedicated)
            kaulcom->numslots = 1;
        else
            D_JoinServerLoop();
        motd_text[0] = '\0';
    }
    D_SeatWaitingPlayers();
}

// The server's snapshot has arrived whole: the level continues from it.
static void LoadSnapshot()
{
    std::vector<uint8_t> snapshot = D_TakeSnapshot();
    NET_DebugLine("loading savegame length %d\n", int(snapshot.size()));
    paused = false;
    demo_playback = false;
    if (!snapshot.empty() && P_ReadNetSnapshot(snapshot))
        consistency_ring[gametic % 32] = D_SyncChecksum();
    else
        CON_Output("Can't load the level!\n");
    gamestate = GS_LEVEL;
    client_state = 5;
}

void D_JoinServerLoop()
{
    if (server_node < 32)
        CON_Output("Press ESC to abort\nContacting the server...\n");
    else
        CON_Output("Searching the server...\n");
    NET_DebugLine("waiting %d nodes\n", kaulcom->numnodes);
    admin_player = -1;
    gamestate = GS_WAITING;
    drawn_gamestate = GS_WAITING;
    // The server's own node, when known, keeps its connection; the others on the old list are
    // closed.
    D_ClearServerList(server_node);

    uint32_t last = I_TicCount();
    uint32_t last_ask = 0;
    bool asked = false;
    for (;;) {
        switch (client_state) {
        case 0:
            if (server_list_count > 0) {
                int at = 0;
                // After a broadcast the target is still open. The list is sorted by reply time, so
                // its first entry is the quickest server.
                if (server_node < 0 || server_node > 31) {
                    server_node = int16_t(server_list[0].node);
                    CON_Output("Found, ");
                } else {
                    at = D_FindServerEntry(server_node);
                }
                if (at >= 0) {
                    const foundserver_t &found = server_list[at];
                    // The file list starts behind the 64-byte head.
                    size_t listed = found.length > 64 ? size_t(found.length - 64) : 0;
                    bool readable = D_ReadNeededFiles(BR_Begin({found.info + 64, listed}));
                    CON_Output("Checking files...\n");
                    // 1 means the files match, 2 that they cannot be made to, and otherwise some
                    // must be downloaded. A list that cannot be read counts as 2.
                    int files = readable ? D_CompareServerFiles() : 2;
                    if (!readable)
                        CON_Output("The server lists a file that cannot be taken\n");
                    if (files == 2) {
                        LeaveToTitle("You cannot connect to this server");
                        client_state = 0;
                        return;
                    }
                    if (files == 1)
                        client_state = 2;
                    else if (D_PrepareDownloads())
                        client_state = 1;
                }
            } else if (!asked || I_TicCount() - last_ask >= 35) {
                D_QueryNode(server_node);
                last_ask = I_TicCount();
                asked = true;
            }
            break;
        case 1:
            // While files are missing the loop goes on with GetPacket, which stores the fragments.
            // When the last is in, the next step follows in the same round.
            if (D_DownloadsPending())
                break;
            client_state = 2;
            [[fallthrough]];
        case 2:
            if (!D_LoadDownloadedFiles()) {
                LeaveToTitle("The files needed could not be had");
                client_state = 0;
                return;
            }
            // Prepared before the request is sent, as the server sends its snapshot right after
            // the configuration.
            D_ExpectSnapshot();
            if (D_AskToJoin())
                client_state = 3;
            break;
        // TakeServerConfig moved the state here; state 3 has no case of its own because packet
        // handlers are what end it.
        case 4:
            if (D_SnapshotReceived())
                LoadSnapshot();
            break;
        default:
            break;
        }
        // Runs after the state step in every round: the handlers it calls change client_state, and
        // the next round acts on that.
        GetPacket();
        if (!is_server && !netgame) {
            client_state = 0;
            return;
        }
        NET_ResendTicker();
        // Holds the loop to about one round a tic instead of spinning.
        if (I_TicCount() == last)
            WaitForTic(last);
        last = I_TicCount();
        if (JoinAbortKeyPressed()) {
            CON_Output("Network game synchronization aborted.\n");
            if (!is_server) {
                D_LeaveNetGame();
                D_ClientFallBack();
                D_OpenMenuTitle();
            }
            client_state = 0;
            return;
        }
        // A client is done as soon as it is in the game; a server also waits until the expected
        // number of nodes has joined.
        if (client_state == 5 && (!is_server || NodesInGame() >= kaulcom->numnodes))
            break;
    }
    NET_DebugLine("Synchronisation Finished\n");
    shown_player = consoleplayer;
}

void D_ConnectCommand()
{
    if (CMD_ArgCount() < 2) {
        CON_Output("connect <serveraddress>: connect to a server\nconnect ANY: connect to the "
                   "first lan server found\nconnect SELF: connect to self server\n");
        return;
    }
    bool outside_game = gamestate == GS_INTRO || gamestate == GS_INTRO2 || gamestate == GS_TITLE ||
                        gamestate == GS_MENUART || gamestate == GS_OPTIONSART;
    if (!outside_game && client_state != 0) {
        CON_Output("You cannot connect while in a game\nEnd this game first\n");
        return;
    }
    // A modified game would not match the server's, so connecting needs a fresh start of the
    // program.
    if (modifiedgame) {
        ShowMessage("You have wad files loaded and/or\nmodified the game in some way.\nPlease "
                    "restart VELK before\nconnecting.");
        return;
    }
    is_server = false;
    const char *word = CMD_Arg(1);
    if (!strcasecmp(word, "self")) {
        server_node = 0;
        is_server = true;
    } else if (!strcasecmp(word, "node") && netgame) {
        server_node = int16_t(std::atoi(CMD_Arg(2)));
        if (server_node < 0 || server_node >= MAXNETNODES)
            server_node = 0;
    } else if (netgame) {
        CON_Output("You cannot connect while in netgame\nLeave this game first\n");
        return;
    } else {
        if (!netdrv_open) {
            CON_Output("There is no network driver\n");
            return;
        }
        if (!netdrv_open())
            return;
        multiplayer = true;
        netgame = true;
        if (!strcasecmp(word, "any")) {
            server_node = BROADCASTADDR;
        } else if (netdrv_resolve_node) {
            // A name that cannot be resolved comes back negative and is caught below, where the
            // connection is closed again.
            server_node = int16_t(netdrv_resolve_node(word));
        } else {
            CON_Output("There is no server identification with this network driver\n");
            NET_ShutConnection();
            return;
        }
        if (server_node < 0) {
            NET_ShutConnection();
            return;
        }
    }
    // A server refuses two players from one remote node, so split screen is switched off before
    // asking.
    CVAR_SetInt(&cv_splitscreen, 0);
    D_JoinServerLoop();
}

void GetPacket()
{
    D_AllocKaulcom();
    // Takes every waiting packet. A handler may use NET_Payload for its answer, so each packet is
    // dealt with completely before the next is fetched.
    while (NET_GetPacket()) {
        int node = kaulcom->remotenode;
        int type = NET_PacketType();
        if (node < 0 || node >= MAXNETNODES)
            continue;
        bytereader_t r = BR_Begin({NET_Payload(), size_t(NET_PayloadLength())});
        // Packets that came through the loopback do not count as hearing from the node, and so do
        // not put off its expiry.
        if (node > 0 && !packet_from_loopback) {
            node_seen[node] = true;
            node_last_seen[node] = I_TicCount();
        }
        // A time-out notice is the transport's own; one off the wire is a forgery.
        if (type == PT_NODETIMEOUT && !packet_from_loopback)
            continue;
        // Joins are handled before the split by node_in_game, because a node already in game may
        // ask for another seat.
        if (type == PT_CLIENTJOIN && is_server) {
            if (server_running)
                TakeClientJoin(node, r);
            else
                DropNode(node);
            continue;
        }
        // Believed from the client's own server alone, and only while joining or playing; at state
        // 0 there is no session to end.
        if ((type == PT_SERVERSHUTDOWN || type == PT_NODETIMEOUT) && !is_server &&
            node == server_node && client_state != 0) {
            LeaveToTitle(type == PT_SERVERSHUTDOWN ? "Server has shutdown\n\nPress Esc"
                                                   : "Server Timeout\n\nPress Esc");
            continue;
        }
        if (type == PT_SERVERINFO) {
            TakeServerInfo(node, r);
            continue;
        }
        // The same packet types are treated differently for a node inside the game and for a
        // stranger, so this flag decides which handlers a peer can reach.
        if (node_in_game[node])
            InGamePacket(node, type, r);
        else
            StrangerPacket(node, type, r);
    }
    if (is_server && netgame)
        ExpireIdleNodes();
}

void D_InitSession()
{
    if (debug_log && netgame)
        NET_DebugLine("- - -== VELK v%d.%.2d.%d Plorns v1.46.4 OS4 debugfile ==- - -\n", 1, 46, 4);
    // Commands and variables are registered once for the run; the handlers, names and counters
    // below are set at each call.
    static bool registered;
    if (!registered) {
        registered = true;
        D_RegisterSessionAdminItems();
        CMD_Register("connect", D_ConnectCommand);
        CVAR_Register(&cv_allowjoin);
        CVAR_Register(&cv_disallowjoin);
    }
    D_InstallSessionHandlers();
    // Empty names alone are filled; numbering for display starts at 1, so slot 0 becomes "Player
    // 1".
    for (int i = 0; i < MAXNETPLAYERS; i++)
        if (!player_names[i][0])
            std::snprintf(player_names[i], sizeof player_names[i], "Player %d", i + 1);
    gametic = 0;
    D_ResetClientState();
    D_ClearServerState();
    if (dedicated)
        D_LaunchServer();
}

// The lock-step tics.

uint32_t gametic;
// The next tic to be made. A server fills its row with commands before MakeTics closes it; a
// client sets it equal to neededtic.
uint32_t maketic;
// Tics below this number are complete and may be run; gametic follows it up.
uint32_t neededtic;
// The oldest tic that the server or a node in game still needs. Its row and later ones may not be
// reused yet.
uint32_t firstticstosend;
uint32_t tic_to_clear;
// The checksum of the state before each tic, at tic % 32. Server and client compare the same tic's
// entry.
int16_t consistency_ring[32];
bool packet_missed;
ticcmd_t local_ticcmd, local_ticcmd2;

namespace
{

uint32_t last_update_tic;
bool update_started;

// Writes 8 bytes in the order in which both packet readers take them; the fixed size is what the
// length checks and row offsets build on.
void WriteCommand(bytewriter_t &w, const ticcmd_t &cmd)
{
    BW_U8(w, uint8_t(cmd.forwardmove));
    BW_U8(w, uint8_t(cmd.sidemove));
    BW_BE16(w, uint16_t(cmd.angle));
    BW_BE16(w, uint16_t(cmd.aiming));
    BW_U8(w, cmd.buttons);
    BW_U8(w, cmd.pad);
}

// Player 0 is counted even when not in game, since a dedicated server issues its commands under
// that number.
bool TicHasText(uint32_t tic, int p)
{
    return (p == 0 || player_in_game[p]) && tic_textcmds[tic % BACKUPTICS][p][0];
}

// A computer racer's node is its own owner's: it needs no tics of its own.
bool NodeCarriesRacer(int node)
{
    int p = node_player[node];
    return p == node && ValidPlayer(p) && player_in_game[p] && player_slots[p].botrow;
}

void SendTicsToNode(int node, uint32_t now)
{
    if (NodeCarriesRacer(node)) {
        // Both counters stay level with maketic, so this node never holds firstticstosend back.
        node_nettics[node] = node_supposedtics[node] = maketic;
        return;
    }
    uint32_t first = node_supposedtics[node];
    // All tics were sent, but the node may not have them. From its last report on they are
    // repeated every fourth tic, staggered by node number: node 1 at clock 3 and 7, node 2 at 2
    // and 6.
    if (first >= maketic) {
        NET_DebugLine("Nothing to send node %d mak=%u sup=%u net=%u \n", node, unsigned(maketic),
                      unsigned(node_supposedtics[node]), unsigned(node_nettics[node]));
        first = node_nettics[node];
        if (first >= maketic || (now + uint32_t(node)) % 4 != 0)
            return;
        NET_DebugLine("Sent %d anyway\n", int(maketic - first));
    }
    // Rows before this have been cleared and may hold newer tics, so they cannot be sent any more.
    if (first < firstticstosend)
        first = firstticstosend;
    int slots = kaulcom->numslots;
    int size = 12;
    uint32_t last = first;
    for (uint32_t tic = first; tic < maketic; tic++) {
        int add = slots * 8 + D_TextCmdBytesOfTic(tic);
        // Tics are added while the packet stays within the limit; the rest waits for the next
        // call.
        if (size + add > packet_limit) {
            NET_DebugLine("packet too large (%d) at tic %d (should be from %d to %d)\n", size + add,
                          int(tic), int(first), int(maketic - 1));
            // A first tic over the limit still goes, alone, or the node could never advance.
            // Beyond what a datagram can hold the program ends with a message.
            if (tic == first) {
                if (size + add > MAXPACKETLENGTH)
                    I_FatalError("Too many players: can't send %d data for %d players to node "
                                 "%d\nWell sorry nobody is perfect....\n",
                                 size + add, slots, node);
                NET_DebugLine("sending it anyway\n");
                last = tic + 1;
            }
            break;
        }
        size += add;
        last = tic + 1;
    }
    // The count travels in one byte.
    if (last - first > 255)
        last = first + 255;
    bytewriter_t w = BW_Begin({NET_Payload(), size_t(MAXPACKETLENGTH - PACKETHEADERSIZE)});
    BW_U8(w, uint8_t(first));
    BW_U8(w, uint8_t(last - first));
    BW_U8(w, uint8_t(slots));
    BW_U8(w, 0);
    for (uint32_t tic = first; tic < last; tic++)
        for (int p = 0; p < slots; p++)
            WriteCommand(w, tic_commands[tic % BACKUPTICS][p]);
    // All commands come first and all texts after them, because the reader finds commands by fixed
    // offsets and walks the texts in order.
    for (uint32_t tic = first; tic < last; tic++) {
        int entries = 0;
        for (int p = 0; p < MAXNETPLAYERS; p++)
            entries += TicHasText(tic, p);
        BW_U8(w, uint8_t(entries));
        for (int p = 0; p < MAXNETPLAYERS; p++) {
            if (!TicHasText(tic, p))
                continue;
            const uint8_t *text = tic_textcmds[tic % BACKUPTICS][p];
            BW_U8(w, uint8_t(p));
            // The length byte goes along with the text, hence one more than its length.
            BW_Bytes(w, text, size_t(text[0]) + 1);
        }
    }
    if (w.failed)
        return;
    NET_SetPacketType(PT_SERVERTICS);
    HSendPacket(node, false, 0, int(w.pos));
    // The last few tics are repeated in the next packet as cover against loss. With tics 100 to
    // 103 sent and extratics 1, the next packet starts at 103 again.
    uint32_t supposed = last;
    if (last - uint32_t(kaulcom->extratics) > first)
        supposed = last - uint32_t(kaulcom->extratics);
    // What the node has already confirmed is not sent again.
    if (supposed < node_nettics[node])
        supposed = node_nettics[node];
    node_supposedtics[node] = supposed;
}

void MakeTics(uint32_t realtics, uint32_t now)
{
    // The slowest node in game sets the mark, and the server's own position counts too.
    firstticstosend = gametic;
    for (int node = 0; node < MAXNETNODES; node++)
        if (node_in_game[node] && node_nettics[node] < firstticstosend)
            firstticstosend = node_nettics[node];
    uint32_t count = realtics;
    // The ring cannot hold more than BACKUPTICS unfinished tics. When a slow node keeps the mark
    // back, fewer tics are made, down to none, and the game waits for it.
    if (maketic + count >= firstticstosend + BACKUPTICS)
        count = firstticstosend + BACKUPTICS - 1 > maketic
                    ? firstticstosend + BACKUPTICS - 1 - maketic
                    : 0;
    for (uint32_t i = 0; i < count; i++) {
        ticcmd_t *row = tic_commands[maketic % BACKUPTICS];
        const ticcmd_t *previous = tic_commands[(maketic - 1) % BACKUPTICS];
        for (int node = 0; node < MAXNETNODES; node++) {
            if (!node_players[node] || node_player[node] < 0)
                continue;
            int p = node_player[node];
            // The lowest angle bit marks a command that arrived: senders set it, and clearing a
            // row removes it.
            if (row[p].angle & 1)
                continue;
            NET_DebugLine("MISS tic%4u for node %d\n", unsigned(maketic), node);
            // A missing command is replaced by the one of the tic before, so the player keeps
            // moving as he did. The bit is cleared to show that this is a repeat.
            row[p] = previous[p];
            row[p].angle = int16_t(row[p].angle & ~1);
            // Both players of a split screen share a packet, so the second one's command is
            // replaced together with the first's.
            int p2 = node_player2[node];
            if (ValidPlayer(p2)) {
                row[p2] = previous[p2];
                row[p2].angle = int16_t(row[p2].angle & ~1);
            }
        }
        maketic++;
    }
    // Rows that every node has behind it are emptied for reuse. Without this, an old command with
    // its bit set would pass for a new one.
    for (; tic_to_clear < firstticstosend; tic_to_clear++)
        D_ClearTicBuffers(tic_to_clear);
    // Node 0 gets no packet, as it reads the same tables; the lines after the loop mark it as up
    // to date.
    for (int node = 1; node < MAXNETNODES; node++)
        if (node_in_game[node])
            SendTicsToNode(node, now);
    neededtic = maketic;
    node_supposedtics[0] = maketic;
}

} // namespace

// Picks the 256-block that puts the low byte near the reference: against 510 (0x1FE) a 2 becomes
// 514, and against 513 a 255 becomes 511. A byte more than 64 above the reference's low byte is
// read as older, more than 64 below as newer.
uint32_t D_WidenTicNumber(uint8_t low, uint32_t against)
{
    int d = int(low) - int(against & 0xff);
    uint32_t wide = (against & ~0xffu) + low;
    if (d > 64)
        wide -= 256;
    else if (d < -64)
        wide += 256;
    return wide;
}

void D_ClearTicBuffers(uint32_t tic)
{
    for (int p = 0; p < MAXNETPLAYERS; p++) {
        tic_textcmds[tic % BACKUPTICS][p][0] = 0;
        // An angle of 0 has the arrival bit clear, which is all MakeTics needs to see the row as
        // empty.
        tic_commands[tic % BACKUPTICS][p].angle = 0;
    }
    NET_DebugLine("clear tic %5d (%2d)\n", int(tic), int(tic % BACKUPTICS));
}

void D_ForceCommandAngle(int player, uint32_t angle)
{
    if (!is_server || !ValidPlayer(player))
        return;
    // The set low bit marks the command as arrived, so MakeTics does not replace it with the
    // previous tic's.
    tic_commands[maketic % BACKUPTICS][player].angle = int16_t((angle >> 16) | 1);
}

// Adds the low 16 bits of each player's x position and the random index, wrapping at 16 bits.
// Machines that run the same tics get the same sum, so a difference shows that a game has drifted
// apart.
int16_t D_SyncChecksum()
{
    uint16_t sum = 0;
    FILE *log = netgame ? debug_log : nullptr;
    if (log)
        std::fprintf(log, "TIC %d ", int(gametic));
    for (int i = 0; i < MAXNETPLAYERS; i++) {
        // A player without a body adds nothing, for instance between a death and a new start.
        if (!player_in_game[i] || !player_slots[i].mo)
            continue;
        sum = uint16_t(sum + uint16_t(player_slots[i].mo->x));
        if (log)
            std::fprintf(log, "p[%d].x = %f ", i, player_slots[i].mo->x / 65536.0);
    }
    int rnd = M_GetRandomIndex();
    sum = uint16_t(sum + rnd);
    if (log) {
        std::fprintf(log, "pos = %d, rnd %d\n", int(int16_t(sum)), rnd);
        std::fflush(log);
    }
    return int16_t(sum);
}

void D_SendLocalCommands()
{
    if (gamestate == GS_NONE)
        return;
    // The packet type is built by adding: 0 or 1 for missed, 2 for a second command, 4 for a
    // keep-alive. PT_CLIENTMIS + 2 is PT_CLIENT2MIS, so the order of the types is part of the
    // protocol.
    int type = packet_missed ? PT_CLIENTMIS : PT_CLIENTCMD;
    bytewriter_t w = BW_Begin({NET_Payload(), size_t(MAXPACKETLENGTH - PACKETHEADERSIZE)});
    BW_U8(w, uint8_t(gametic));
    BW_U8(w, uint8_t(neededtic));
    // While waiting there is no state to compare and no command to send, so the packet is the two
    // tic numbers alone.
    if (gamestate == GS_WAITING) {
        type += 4;
    } else {
        BW_BE16(w, uint16_t(consistency_ring[gametic % 32]));
        WriteCommand(w, local_ticcmd);
        if (cv_splitscreen.value) {
            type += 2;
            WriteCommand(w, local_ticcmd2);
        }
    }
    NET_SetPacketType(type);
    // A server node not yet known falls back to node 0.
    HSendPacket(server_node < 0 ? 0 : server_node, false, 0, int(w.pos));

    if (client_state == 5 || dedicated) {
        // The text is cleared once the transport has taken it; otherwise it stays and is tried
        // again at the next call.
        if (local_textcmd[0]) {
            std::memcpy(NET_Payload(), local_textcmd, size_t(local_textcmd[0]) + 1);
            NET_SetPacketType(PT_TEXTCMD);
            if (HSendPacket(server_node < 0 ? 0 : server_node, true, 0, local_textcmd[0] + 1))
                local_textcmd[0] = 0;
        }
        // A login travels alone, so that the server can take it out whole.
        if (login_request[0]) {
            std::memcpy(NET_Payload(), login_request, sizeof login_request);
            NET_SetPacketType(PT_TEXTCMD);
            if (HSendPacket(server_node < 0 ? 0 : server_node, true, 0, int(sizeof login_request)))
                login_request[0] = 0;
        }
        if (local_textcmd2[0]) {
            std::memcpy(NET_Payload(), local_textcmd2, size_t(local_textcmd2[0]) + 1);
            NET_SetPacketType(PT_TEXTCMD2);
            if (HSendPacket(server_node < 0 ? 0 : server_node, true, 0, local_textcmd2[0] + 1))
                local_textcmd2[0] = 0;
        }
    }
}

void D_UpdateSession()
{
    D_AllocKaulcom();
    uint32_t now = I_TicCount();
    // Makes the first call count as one elapsed tic instead of the whole time since the clock
    // started.
    if (!update_started) {
        update_started = true;
        last_update_tic = now - 1;
    }
    int32_t realtics = int32_t(now - last_update_tic);
    if (realtics <= 0)
        return;
    // After a long stall a server does not try to catch up and makes one tic; a client counts five
    // at most.
    if (realtics > 5)
        realtics = is_server ? 1 : 5;
    last_update_tic = now;
    // A client makes no tics itself, but the short tic numbers in packets are widened against
    // maketic, so it must keep up.
    if (!is_server)
        maketic = neededtic;

    I_PollInput();
    D_DispatchEvents();
    if (!dedicated)
        last_drawn_tic = gametic;
    if (!dedicated) {
        G_SampleLocalCommand(&local_ticcmd, realtics);
        if (cv_splitscreen.value)
            G_SampleLocalCommand2(&local_ticcmd2, realtics);
    } else {
        local_ticcmd = ticcmd_t{};
    }
    // Sets the arrival bit that MakeTics looks for; it costs the angle its lowest bit.
    local_ticcmd.angle = int16_t(local_ticcmd.angle | 1);
    local_ticcmd2.angle = int16_t(local_ticcmd2.angle | 1);

    // A server sends before GetPacket, so that its own command can come back through node 0 in
    // time for MakeTics. A client sends after it, so that its report carries the newest needed
    // tic.
    if (is_server && !demo_playback)
        D_SendLocalCommands();
    GetPacket();
    if (!is_server)
        D_SendLocalCommands();

    // Tics are made after all client packets are in, so the latest commands are used. In a demo
    // playback D_RunGameTics moves the counters instead.
    if (is_server && !demo_playback) {
        if (cv_internetserver.value)
            MSRV_Poll();
        MakeTics(uint32_t(realtics), now);
    }

    NET_ResendTicker();
    NET_UpdateStatistics();
    D_RunFileTransmitter();
}

void D_RunGameTics(uint32_t realtics)
{
    if (realtics > 5)
        realtics = is_server ? 1 : 5;
    // Single-tic running ignores the clock and advances by exactly one tic a call.
    if (single_tics)
        realtics = 1;
    // Console commands run before the session update, so what they queue can leave in this same
    // call.
    if (realtics) {
        CMD_RunQueue();
        D_IssuePendingMapChange();
    }
    // The console moves once per tic.
    for (uint32_t i = 0; i < realtics; i++)
        CON_Tick();
    D_UpdateSession();
    // In a playback no tics are made or received, so the counters are advanced here by the elapsed
    // time.
    if (demo_playback) {
        neededtic = gametic + realtics;
        maketic = tic_to_clear = firstticstosend = maketic + realtics;
    }
    GetPacket();
    if (debug_log && (realtics || neededtic > gametic))
        NET_DebugLine("------------ Tryruntic: REAL:%ld NEED:%ld GAME:%ld LOAD: %d\n",
                      long(realtics), long(neededtic), long(gametic), 0);
    // Nothing new is complete yet, so the game stands still until the next call.
    if (neededtic <= gametic)
        return;
    // The title pages ask for the next page instead of a tic; a net game has
    // no title pages to leave for.
    if (attract_advance && !netgame) {
        D_OpenMenuTitle();
        return;
    }
    // Within a tic the order is fixed: the world moves, then that tic's text commands act, then a
    // map change they caused takes place. All machines must keep it to stay in step.
    while (gametic < neededtic) {
        NET_DebugLine("============ Running tic %u (local %d)\n", unsigned(gametic), 0);
        G_RunTic();
        D_ExecuteTextCmds(gametic);
        D_RunPendingMapChange();
        gametic++;
        // A paused playback extends the run by one tic and files no checksum for it.
        if (demo_playback && paused)
            neededtic++;
        else
            consistency_ring[gametic % 32] = D_SyncChecksum();
        // Every second (35 tics) of a net game's level the whole state's digest, for
        // comparing machines' logs; a demo being recorded or played gives one every
        // tic, in a lone game too, for comparing a playback with its recording.
        bool demo = demo_recording || demo_playback;
        if (debug_log && gamestate == GS_LEVEL && (demo || (netgame && gametic % 35 == 0))) {
            std::fprintf(debug_log, "DIGEST %u %016llx\n", unsigned(gametic),
                         static_cast<unsigned long long>(P_StateDigest()));
            // Flushed at each entry, so the log is complete up to the last digest even if the
            // program ends abruptly.
            std::fflush(debug_log);
        }
    }
}

void D_RefreshServerList(int also_master)
{
    D_ClearServerList(-1);
    // Asking needs an open socket, so the driver is opened here if no net game is on. Without one
    // the list is merely left empty.
    if (!netgame && netdrv_open && netdrv_open()) {
        multiplayer = true;
        netgame = true;
    }
    if (!netgame)
        return;
    // The answers come in later through GetPacket, which fills the list and the menu.
    D_QueryNode(BROADCASTADDR);
    if (also_master)
        MSRV_AskListedServers();
}
