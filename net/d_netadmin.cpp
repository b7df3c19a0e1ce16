// Server administration: kicks, bans, the administrator's login, the message
// of the day, team moves and clearing the scores.
#include "net/d_netadmin.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "game/d_main.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "play/b_bot.h"
#include "play/p_game.h"
#include "play/p_user.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Lets the server's operator or one logged-in administrator run the game, by turning console
// commands into text commands and checking logins. The kick, ban, team and score commands check
// the caller's rights, then queue a few bytes; the effect comes when the handler of that id runs.
// A client's login travels apart from these, in login_request. On the server D_CheckLogin compares
// it and queues `verify`, whose text command sets admin_player. Wrong tries raise login_failures
// until the player is kicked.
uint8_t login_failures[32];
uint8_t login_request[11];

// The score every player starts from after `clearscores`: the first gauge
// level of the racing mode.
constexpr int32_t CLEARED_SCORE = 23;

static bool ValidSlot(int player)
{
    return player >= 0 && player < 32;
}

static bool FromServerOrAdmin(int player)
{
    // Judges the sender of a text command, not this machine's own player. The >= 0 test keeps the
    // -1 of a game without an administrator from matching.
    return player == serverplayer || (admin_player >= 0 && player == admin_player);
}

// This machine may act for the server: it is the server, or its player is
// the administrator.
static bool HasRights()
{
    return is_server || (admin_player >= 0 && consoleplayer == admin_player);
}

static void KickWithReason(int player, int reason)
{
    // This only queues: the player stays in the game until D_HandleKickRequest runs the command.
    uint8_t kick[2] = {uint8_t(player), uint8_t(reason)};
    D_QueueTextCmd(TC_KICK, kick, 2);
}

// The player number of a racer's owner; -1 when the player is no racer.
static int RacerOwner(int player)
{
    // botrow counts from 1 and 0 means no racer, so row 3 reads bot_slots[2]. The caller must pass
    // a valid slot, as the number is used as an index unchecked.
    int row = player_slots[player].botrow;
    return row >= 1 && row <= 32 ? bot_slots[row - 1].owner : -1;
}

static void Command_Kick()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("kick <playername> or <playernum> or ALLBOTS: kick a player or bot\n");
        return;
    }
    bool all_bots = !strcasecmp(CMD_Arg(1), "allbots");
    if (all_bots) {
        if (!netgame)
            return;
        // A caller without rights may use this form too, but it then removes only that caller's
        // own racers.
        for (int i = 0; i < 32; i++)
            if (player_in_game[i] && RacerOwner(i) >= 0 &&
                (HasRights() || RacerOwner(i) == consoleplayer))
                KickWithReason(i, KR_KICKED);
        return;
    }
    int target = D_PlayerNumFromText(CMD_Arg(1));
    // ValidSlot comes first because the tests after it index arrays with the number.
    bool own_racer =
        ValidSlot(target) && player_in_game[target] && RacerOwner(target) == consoleplayer;
    // An own racer needs no rights here, and D_HandleKick accepts it again when racer and sender
    // share a node.
    if (!netgame || !(HasRights() || own_racer)) {
        CON_Output("You are not the server (or admin)\n");
        return;
    }
    if (ValidSlot(target))
        KickWithReason(target, KR_KICKED);
}

// Only the server keeps the ban list: an administrator's ban reaches it as a
// kick with the banned reason, which the server checks before it bans.
static void Command_Ban()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("ban <playername> or <playernum>: ban and kick a player\n");
        return;
    }
    if (!HasRights()) {
        CON_Output("You are not the server (or admin)\n");
        return;
    }
    int target = D_PlayerNumFromText(CMD_Arg(1));
    if (!ValidSlot(target))
        return;
    int reason = KR_BANNED;
    // The server bans the address at once, before the kick is queued. A missing hook or a refused
    // ban turns the command into a plain kick.
    if (is_server && (!netdrv_ban || !netdrv_ban(player_node[target]))) {
        CON_Output("Too many bans! Geez, that's a lot of people you're excluding...\n");
        reason = KR_KICKED;
    }
    KickWithReason(target, reason);
}

static void Command_ClearBans()
{
    if (netdrv_clear_bans)
        netdrv_clear_bans();
}

static void Command_GetPlayerNum()
{
    for (int i = 0; i < 32; i++)
        if (player_in_game[i])
            CON_Output("%snum:%2d  node:%2d  %s\n", i == serverplayer ? "\x02" : "", i,
                       player_node[i], player_names[i]);
}

// Looks at the two parameter bytes without moving the cursor, since D_HandleKick takes the same
// bytes again. A shorter command goes straight there and is cut short.
void D_HandleKickRequest(const uint8_t **cursor, const uint8_t *end, int player)
{
    if (end - *cursor >= 2) {
        int target = (*cursor)[0], reason = (*cursor)[1];
        // Only a remote administrator's ban counts as a request: the server's own `ban` has
        // already banned the address in Command_Ban, and a demo being played must not add to the
        // list.
        bool request = is_server && !demo_playback && reason == KR_BANNED && admin_player >= 0 &&
                       player == admin_player && player != serverplayer;
        // Node 0 is the server's own machine and 255 marks an emptied slot, so neither is passed
        // to netdrv_ban. The ban has to come before D_HandleKick, which sets player_node to 255.
        if (request && ValidSlot(target) && player_in_game[target] && target != serverplayer &&
            player_node[target] > 0 && player_node[target] < 32 && netdrv_ban &&
            !netdrv_ban(player_node[target]))
            CON_Output("Too many bans! Geez, that's a lot of people you're excluding...\n");
        if (ValidSlot(target))
            login_failures[target] = 0;
    }
    D_HandleKick(cursor, end, player);
}

// The password rule: the text cut to 8 characters or padded with 'a'.
static void PadPassword(const char *text, char out[8])
{
    size_t n = std::strlen(text);
    // `abc` becomes `abcaaaaa` and `abcdefghij` becomes `abcdefgh`. No NUL is written, so the
    // result is not a C string.
    for (size_t i = 0; i < 8; i++)
        out[i] = i < n ? text[i] : 'a';
}

static void Command_Password()
{
    if (!is_server) {
        CON_Output("You're not the server. You can't change this.\n");
        return;
    }
    if (CMD_ArgCount() != 2) {
        CON_Output("password <password>: change password\n");
        return;
    }
    D_SetAdminPassword(CMD_Arg(1));
}

static void Command_Login()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("login <password>: Administrator login\n");
        return;
    }
    uint8_t text[8];
    PadPassword(CMD_Arg(1), reinterpret_cast<char *>(text));
    CON_Output("Sending login...\n(a notice follows only if the password is correct)\n");
    // The server checks its own login at once; nothing of it enters a tic.
    if (is_server) {
        D_CheckLogin(consoleplayer, text, 8);
        return;
    }
    login_request[0] = 10;
    login_request[1] = TC_LOGIN;
    std::memcpy(login_request + 2, text, 8);
    login_request[10] = 0;
}

// The caller must already have padded the text, as Command_Login does. Success does not set
// admin_player here: for player 3 it queues `verify 3`, so that the right is granted by a text
// command and the other machines learn of it too.
void D_CheckLogin(int player, const uint8_t *text, size_t length)
{
    if (!is_server || !ValidSlot(player))
        return;
    // At most 8 characters are taken; a shorter text is filled with NULs and fails.
    char got[8] = {};
    for (size_t i = 0; i < 8 && i < length && text[i]; i++)
        got[i] = char(text[i]);
    if (D_AdminPasswordMatches(got, sizeof got)) {
        login_failures[player] = 0;
        CON_Output("%s passed authentication.\n", player_names[player]);
        char line[32];
        std::snprintf(line, sizeof line, "verify %d\n", player);
        CMD_QueueText(line);
        return;
    }
    CON_Output("Password from player %d failed.\n", player);
    // The count rises before the other tests, so it also grows outside a net game and for the
    // server's own player, neither of which leads to a kick. With LOGIN_TRIES at 3, the third
    // wrong text in a row brings the kick and the count starts again from 0.
    if (++login_failures[player] >= LOGIN_TRIES && netgame && player != serverplayer) {
        login_failures[player] = 0;
        KickWithReason(player, KR_KICKED);
    }
}

bool D_TakeLoginAtIntake(int player, const uint8_t *payload, size_t length)
{
    // The length is tested first, as an empty payload has no id byte to read. On false the payload
    // remains the caller's to handle.
    if (length == 0 || payload[0] != TC_LOGIN)
        return false;
    D_CheckLogin(player, payload + 1, length - 1);
    return true;
}

// A login reaches no tic (the server takes it out at intake); one found in a
// tic is only skipped.
static void Got_Login(const uint8_t **cursor, const uint8_t *end, int)
{
    // Steps over the text and its NUL so that the next command in the buffer is read from its id
    // byte; without a NUL the rest is given up.
    const uint8_t *nul =
        static_cast<const uint8_t *>(std::memchr(*cursor, 0, size_t(end - *cursor)));
    *cursor = nul ? nul + 1 : end;
}

static void Command_Verify()
{
    if (!is_server) {
        CON_Output("You're not the server... you can't give out admin privileges!\n");
        return;
    }
    char *rest = nullptr;
    // The argument count is tested before the argument is read. The number must be 0 to 31 with
    // nothing after it: `3x` leaves rest at `x` and gets the usage text.
    long n = CMD_ArgCount() == 2 ? std::strtol(CMD_Arg(1), &rest, 10) : -1;
    if (CMD_ArgCount() != 2 || !rest || *rest || n < 0 || n >= 32) {
        CON_Output("verify <node>: give admin privileges to a node\n");
        return;
    }
    uint8_t b = uint8_t(n);
    D_QueueTextCmd(TC_ADMINGRANTED, &b, 1);
}

static void Got_AdminGranted(const uint8_t **cursor, const uint8_t *end, int player)
{
    if (end - *cursor < 1) {
        *cursor = end;
        return;
    }
    // The byte is taken before the sender is checked, so a refused notice still leaves the cursor
    // at the next command.
    int n = *(*cursor)++;
    if (player != serverplayer) {
        CON_Output("ERROR: Got invalid verification notice from player %d (serverplayer is %d)\n",
                   player, serverplayer);
        return;
    }
    if (!ValidSlot(n))
        return;
    // There is one administrator at a time: a new grant replaces the earlier one.
    admin_player = n;
    if (!dedicated && consoleplayer == n)
        CON_Output("Password correct. You are now an administrator.\n");
}

static void Command_Motd()
{
    if (CMD_ArgCount() < 2) {
        CON_Output("motd <message>: Set a message that clients see upon join.\n");
        return;
    }
    if (!HasRights()) {
        CON_Output("You are not the server. You cannot set this.\n");
        return;
    }
    // Words joined by single blanks; the text is only ever said, never run.
    size_t n = 0;
    for (int i = 1; i < CMD_ArgCount(); i++) {
        // One byte is kept back for the NUL, so a text that is too long is cut.
        for (const char *c = CMD_Arg(i); *c && n < sizeof motd_text - 1; c++)
            motd_text[n++] = *c;
        if (i + 1 < CMD_ArgCount() && n < sizeof motd_text - 1)
            motd_text[n++] = ' ';
    }
    motd_text[n] = '\0';
    CON_Output("Message of the day set.\n");
}

static void Command_ServerChangeTeam()
{
    if (!HasRights()) {
        CON_Output("You're not the server. You can't change players' teams.\n");
        return;
    }
    int team = 0;
    if (CMD_ArgCount() == 3)
        team = !strcasecmp(CMD_Arg(2), "red") ? 1 : !strcasecmp(CMD_Arg(2), "blue") ? 2 : 0;
    char *rest = nullptr;
    long target = CMD_ArgCount() == 3 ? std::strtol(CMD_Arg(1), &rest, 10) : -1;
    if (!team || !rest || *rest || target < 0 || target >= 32) {
        CON_Output("serverteamchange <playernum> <color>: change a player's team (red or blue)\n");
        return;
    }
    if (current_gametype != GT_CTF) {
        CON_Output("This command is only for capture the flag games.\n");
        return;
    }
    if (player_slots[target].ctfteam == team) {
        CON_Output("The player is already on that team!\n");
        return;
    }
    // The low three bits hold the team with 4 set, and the bits above hold the player: moving
    // player 5 to blue gives 5 * 8 + (2 | 4) = 46. The largest value, 31 * 8 + 6 = 254, still fits
    // the byte.
    uint8_t b = uint8_t(target * 8 + (team | 4));
    D_QueueTextCmd(TC_TEAMCHANGE, &b, 1);
}

static void Command_ClearScores()
{
    if (HasRights())
        D_QueueTextCmd(TC_CLEARSCORES, nullptr, 0);
}

static void Got_ClearScores(const uint8_t **, const uint8_t *, int player)
{
    // The sender is judged again on the machine that runs the command, so the scores do not depend
    // on the sender's own check in Command_ClearScores.
    if (!FromServerOrAdmin(player)) {
        CON_Output("Illegal clear scores command received from %s\n", player_names[player]);
        D_KickOffender(player);
        return;
    }
    for (player_t &p : player_slots)
        p.score = CLEARED_SCORE;
    CON_Output("Scores have been reset by the server.\n");
}

void D_RegisterSessionAdminItems()
{
    CMD_Register("getplayernum", Command_GetPlayerNum);
    CMD_Register("kick", Command_Kick);
    CMD_Register("ban", Command_Ban);
    CMD_Register("clearbans", Command_ClearBans);
}

void D_RegisterAdminItems()
{
    // The kick's handler is not set here: D_InstallSessionHandlers points TC_KICK at
    // D_HandleKickRequest.
    D_SetTextCmdHandler(TC_CLEARSCORES, Got_ClearScores);
    D_SetTextCmdHandler(TC_LOGIN, Got_Login);
    D_SetTextCmdHandler(TC_ADMINGRANTED, Got_AdminGranted);
    // The password is the server's own business: data-supplied text may not set it.
    CMD_Register("password", Command_Password, CMDF_TRUSTED);
    CMD_Register("login", Command_Login);
    CMD_Register("verify", Command_Verify, CMDF_TRUSTED);
    CMD_Register("motd", Command_Motd, CMDF_TRUSTED);
    CMD_Register("serverchangeteam", Command_ServerChangeTeam);
    CMD_Register("clearscores", Command_ClearScores);
}
