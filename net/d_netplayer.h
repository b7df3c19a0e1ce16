// Player settings over the net: each local player's name, colour, skin and
// auto-aim preference travel as text commands 1 and 2 and take effect at the
// same tic on every machine; CTF teams change through text command 13; a
// server may force one skin on everybody.
#pragma once

#include "core/cvar_vars.h"

#include <cstddef>

// A player name is at most 21 characters, a skin name at most 15.
constexpr size_t MAXPLAYERNAME = 21, MAXSKINNAME = 15;

// The local players' settings (client items), kept for the whole run.
extern cvar_t cv_playername, cv_playername2, cv_playercolor, cv_playercolor2;
extern cvar_t cv_skin, cv_skin2, cv_autoaim, cv_autoaim2;
// "forceskin": every player takes the forced skin; a net variable of the server.
extern cvar_t cv_forceskin;
// The skin forced on the players: set by `setforcedskin` on a dedicated server,
// or taken from the server player's skin while `forceskin` is on.
extern int forced_skin;
// Player-info commands of each local player sent and not yet run; counted
// down as they run, never below 0.
extern int pending_player_info[2];

// Registers the client items: name, colour, skin and auto-aim of both local
// players, `changeteam` and `changeteam2`.
void D_RegisterPlayerClientItems();
// Installs the handlers of text commands 1, 2 and 13 and, on a dedicated
// server, registers `setforcedskin`.
void D_RegisterPlayerServerItems();

// Queues the local players' info (text command 1) and auto-aim (2).
void D_SendPlayerInfo();
// Sends the local players' info again through the name callbacks (the colour
// then follows a CTF team); used after a change of game type.
void D_ResendPlayerInfo();
// The change callbacks of `name` and `name2`, also run by the colour and skin ones.
void D_NameChanged();
void D_Name2Changed();
// The callback of `autoaim` and `autoaim2`: text command 2 for each local player.
void D_SendAutoAim();

// A name a player may take: 1 to 21 letters, digits, marks or blanks, no ';',
// no blank at either end, no digit first.
bool D_ValidPlayerName(const char *name);
// Checks the rule and makes the name (a buffer of at least 22 bytes) unique
// among the players in game: the later of two equal names loses its last
// character, and a single character becomes a digit from the player's number.
bool D_ValidatePlayerName(char *name, int player);
// Renames the player when the name is valid (made unique); otherwise the
// sender is reported and, on the server of a net game, kicked. False then.
bool D_ApplyPlayerRename(int player, const char *name);
// The local name the player may send: trimmed and cut, or the player's current
// one when the text is empty, begins with a digit or is taken. It becomes the
// value of `name` (console player) or `name2`, silently.
const char *D_CleanLocalName(int player, const char *text);
