// Server administration: the server's operator, and one remote player logged
// in as administrator, kick and ban players, set the message of the day, move
// players between CTF teams and clear the scores. Rights are checked by the
// console command that sends and again by the text command's handler.
#pragma once

#include <cstddef>
#include <cstdint>

// Logins each player got wrong since its last good one; the server kicks at
// LOGIN_TRIES. Reset when the player is kicked or leaves.
constexpr int LOGIN_TRIES = 3;
extern uint8_t login_failures[32];
// A login waiting to go to the server alone in one TEXTCMD packet, so that
// the server can take it out whole: byte 0 the length after it (10: id 15,
// 8 characters, NUL), 0 when none. Emptied once sent.
extern uint8_t login_request[11];

// Registers `kick`, `ban`, `clearbans` and `getplayernum` (the session's commands).
void D_RegisterSessionAdminItems();
// Registers `password`, `login`, `verify`, `motd`, `serverchangeteam`,
// `clearscores` and installs the handlers of text commands 14, 15 and 16.
void D_RegisterAdminItems();

// The handler of text command 3: on the server an administrator's ban
// request bans the target's address first; then the kick runs.
void D_HandleKickRequest(const uint8_t **cursor, const uint8_t *end, int player);
// The server's intake of a TEXTCMD payload: a login (id 15 first) is checked
// here and consumed, never filed into a tic. True when it was a login.
bool D_TakeLoginAtIntake(int player, const uint8_t *payload, size_t length);
// The server checks one login text of at most 8 characters from the player.
void D_CheckLogin(int player, const uint8_t *text, size_t length);
