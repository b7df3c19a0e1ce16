// The client/server layer and the lock-step tic exchange: which nodes take
// part, which player slots they own, joining and leaving, the dispatch of
// every received packet, and the numbered tics every machine runs.
#pragma once

#include "core/m_bytes.h"
#include "game/d_ticcmd.h"
#include "play/p_game.h" // is_server, netgame, multiplayer, consoleplayer

#include <cstdint>

struct cvar_t;

// The protocol's version, compared on every join and server query.
constexpr int NETVERSION = 146;
constexpr int NETSUBVERSION = 4;
constexpr int MAXNETPLAYERS = 32;

// Nodes (node 0 is this machine); reset by D_ResetNodeSlot.
extern bool node_in_game[32];
extern uint8_t node_players[32];       // players seated on the node, 0..2
extern int8_t node_player[32];         // its first player, -1 none
extern int8_t node_player2[32];        // its second player, -1 none
extern uint8_t node_waiting[32];       // players of the node still to be seated
extern uint32_t node_nettics[32];      // the tic from which the node still needs tics
extern uint32_t node_supposedtics[32]; // the tic up to which tics were sent to it
// Players; player_node is 255 for a free slot (a client stores 0 for its own).
extern uint8_t player_node[32];
extern uint8_t player_autoaim[32]; // each player's auto-aim preference (text command 2)

extern bool
    server_running; // this machine hosts the game; set by each launch, cleared by each reset
extern int my_node; // the node number the server gave this client; set by each join
// The client's join stage, set as the join goes on and reset by each reset:
// 0 searching, 1 downloading, 2 files ready, 3 waiting for SERVERCFG,
// 4 waiting for the save game, 5 connected.
extern int client_state;
extern char motd_text[256]; // the server's message of the day; set by each launch

// Tics: the next to run, the next the server makes, the end of the runnable ones;
// reset by each server state clear, advanced as the game runs.
extern uint32_t gametic;
extern uint32_t maketic;
extern uint32_t neededtic;
extern uint32_t firstticstosend;     // the oldest tic some node in game still lacks
extern uint32_t tic_to_clear;        // the next tic row to clear before reuse
extern int16_t consistency_ring[32]; // the consistency value of tic t in row t % 32
extern bool packet_missed;           // a packet was missed; cleared by each server state clear
// The local players' commands of the tic being made; rebuilt every tic.
extern ticcmd_t local_ticcmd, local_ticcmd2;

// The join rules; set by the console, kept for the whole run.
extern cvar_t cv_allowjoin, cv_disallowjoin, cv_maxplayers;
extern int server_list_count; // entries of the server list; reset by each list clear

// Receives and dispatches every pending packet.
void GetPacket();
// End of the network start: commands, handlers, resets.
void D_InitSession();
void D_LaunchServer();
void D_JoinServerLoop();
void D_ConnectCommand();
void D_QueryNode(int node);
bool D_AskToJoin();
void D_DenyNode(int node, const char *reason);
bool D_SeatWaitingPlayers();
void D_ResetNodeSlot(int node);
void D_ClearServerState();
void D_ResetClientState();
void D_ResetSinglePlayer();
void D_ClientFallBack();
// Tells the other machines that this one leaves and closes the connection.
void D_LeaveNetGame();
bool D_SessionActive();
int D_CountPlayersInGame();
// A player number from a number or a name; 255 when neither.
int D_PlayerNumFromText(const char *text);
int D_FindServerEntry(int node);
void D_ClearServerList(int keep_node);
// The connect menu's search: asks the local network, and with `also_master`
// the servers the master lists, for their information.
void D_RefreshServerList(int also_master);

// Runs the tics that are due; realtics is the clock's advance since the last pass.
void D_RunGameTics(uint32_t realtics);
// The per-tic network update (input, events, tic commands, packets).
void D_UpdateSession();
void D_SendLocalCommands();
// The consistency value of the current world.
int16_t D_SyncChecksum();
void D_ForceCommandAngle(int player, uint32_t angle);
void D_ClearTicBuffers(uint32_t tic);
// A tic's low byte widened against maketic.
uint32_t D_WidenTicNumber(uint8_t low, uint32_t against);

// The fixed fields at the head of a SERVERCFG payload, in their order; the
// server's variables follow them.
struct serverconfig_t {
    int version;
    uint32_t subversion;
    int server_player, slots;
    uint32_t tic;
    int client_node, state;
    uint32_t mask; // bit i: player i is in the game
    int gametype, modified, admin;
};
// Reads the fixed fields, leaving the reader at the variables; false when the
// payload is too short for them.
bool D_ReadServerConfig(bytereader_t &r, serverconfig_t *config);
