// Net text commands: queueing and the handler table.
#pragma once

#include "core/cvar_vars.h"
#include "net/d_netlevel.h"

#include <cstdint>

// A handler reads its parameters at *cursor (never at or past end), advances
// the cursor past them, and gets the number of the player that sent them.
typedef void (*textcmdhandler_t)(const uint8_t **cursor, const uint8_t *end, int player);

// The ids of the net text commands.
enum textcmdid_t {
    TC_PLAYERINFO = 1,
    TC_AUTOAIM = 2,
    TC_KICK = 3,
    TC_NETVAR = 4,
    TC_CHAT = 5,
    TC_MAPCHANGE = 6,
    TC_EXITLEVEL = 7,
    TC_ADDFILE = 8,
    TC_LOADGAME = 9,
    TC_SAVEGAME = 10,
    TC_PAUSE = 11,
    TC_ADDPLAYER = 12,
    TC_TEAMCHANGE = 13,
    TC_CLEARSCORES = 14,
    TC_LOGIN = 15,
    TC_ADMINGRANTED = 16,
    TC_RANDOMINDEX = 17,
    TC_RUNZEF = 19,
    TC_BOTJOINED = 23,
    MAXTEXTCMD = 23,
};
// Reasons of a kick (text command 3).
enum { KR_KICKED = 1, KR_CONSISTENCY = 2, KR_LEFT = 3, KR_TIMEOUT = 4, KR_BANNED = 5 };

// The local players' queued text commands and those of every tic row and
// player: byte 0 is the count of bytes used after it (at most 255); emptied as
// each tic's commands are sent or run.
extern uint8_t local_textcmd[256], local_textcmd2[256];
extern uint8_t tic_textcmds[32][32][256];

// Queues a net text command of the first (second) local player.
void D_QueueTextCmd(int id, const uint8_t *parameters, int count);
void D_QueueTextCmd2(int id, const uint8_t *parameters, int count);
void D_SetTextCmdHandler(int id, textcmdhandler_t handler);

// Reading a text command's parameters inside a handler. A sender that broke
// the rules is kicked by the server of a net game.
void D_KickOffender(int player);
// Ends the buffer at `end`, says so and kicks the sender; false.
bool D_CutShort(const uint8_t **cursor, const uint8_t *end, int player);
// Takes n parameter bytes; null (the command cut short) when fewer are left.
const uint8_t *D_TakeParameters(const uint8_t **cursor, const uint8_t *end, int n, int player);
// A NUL-ended text read within the buffer, cut to `size` - 1 bytes; false (the
// command cut short) when no NUL ends it before the buffer does.
bool D_TakeText(const uint8_t **cursor, const uint8_t *end, char *out, size_t size, int player);
// Bytes the tic's text commands take in a SERVERTICS packet.
int D_TextCmdBytesOfTic(uint32_t tic);
// Runs the text commands of the tic, player 0 first, in player order.
void D_ExecuteTextCmds(uint32_t tic);
// This machine's players have been added to the net game; cleared when the
// connection is shut.
extern bool added_to_game;
// Installs the handlers of kick (3) and add player (12).
void D_InstallSessionHandlers();
// The kick handler (text command 3): removes the target player on every machine.
void D_HandleKick(const uint8_t **cursor, const uint8_t *end, int player);
// Leaves every player record the kick handler clears: the slot count shrinks.
void D_ShrinkSlotCount();
// Console items of the net game: commands and the game flow's variables.
// The variables start-up and the main loop read; set by the console, kept for
// the whole run.
extern cvar_t cv_timetic;
extern cvar_t cv_netstat;
extern cvar_t cv_renderview;
extern cvar_t cv_racetype;
extern cvar_t cv_screenshot_option;
extern cvar_t cv_screenshot_folder;
extern cvar_t cv_maxsend;

void D_AddServerConsoleItems();
void D_AddClientConsoleItems();
