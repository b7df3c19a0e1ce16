// Player settings over the net: names, colours, skins, auto-aim and CTF teams.
#include "net/d_netplayer.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "platform/i_system.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_mobj.h"
#include "play/p_sectorfx.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "render/r_things.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The numbers run from 0 to 15, so a colour fits the four bits that the rest of the code keeps
// with `& 15`; the entry with a null name ends the list.
static const cvchoice_t color_choices[] = {
    {0, "None"},   {1, "Grey"},   {2, "Peach"},     {3, "Dark_Red"}, {4, "Silver"}, {5, "Orange"},
    {6, "Red"},    {7, "Blue"},   {8, "Dark_Blue"}, {9, "Pink"},     {10, "Beige"}, {11, "Purple"},
    {12, "Green"}, {13, "White"}, {14, "Gold"},     {15, "Yellow"},  {0, nullptr}};

// Declared ahead because the variables below name these callbacks in their initialisers.
static void ColourChanged();
static void Colour2Changed();
static void SkinChanged();
static void Skin2Changed();
static void ForceSkinChanged();

// The default of `name` is set at registration from the user's name.
cvar_t cv_playername = {"name", "Player", CVF_ACTION | CVF_QUIETREGISTER, nullptr, D_NameChanged};
cvar_t cv_playername2 = {"name2", "Fenko", CVF_ACTION | CVF_QUIETREGISTER, nullptr, D_Name2Changed};
cvar_t cv_playercolor = {"color", "Blue", CVF_ACTION | CVF_QUIETREGISTER, color_choices,
                         ColourChanged};
cvar_t cv_playercolor2 = {"color2", "Orange", CVF_ACTION | CVF_QUIETREGISTER, color_choices,
                          Colour2Changed};
cvar_t cv_skin = {"skin", "zyrel", CVF_ACTION | CVF_QUIETREGISTER, nullptr, SkinChanged};
cvar_t cv_skin2 = {"skin2", "Fenko", CVF_ACTION | CVF_QUIETREGISTER, nullptr, Skin2Changed};
cvar_t cv_autoaim = {"autoaim", "On", CVF_ACTION | CVF_QUIETREGISTER, cv_onoff, D_SendAutoAim};
cvar_t cv_autoaim2 = {"autoaim2", "On", CVF_ACTION | CVF_QUIETREGISTER, cv_onoff, D_SendAutoAim};
cvar_t cv_forceskin = {"forceskin", "No", CVF_ACTION | CVF_NETVAR, cv_yesno, ForceSkinChanged};

// Skin number worn under `forceskin`. It is set from the server player's own info in
// Got_PlayerInfo or by the `setforcedskin` command.
int forced_skin;
// Player infos queued by LocalSettingsChanged and not yet received back, one count for each local
// player; Got_PlayerInfo lowers it and stops at 0.
int pending_player_info[2];

// CTF teams and the colours that stand for them.
enum { TEAM_RED = 1, TEAM_BLUE = 2 };
// Each team colour is the team number plus 5 (red 1 gives 6, blue 2 gives 7). Got_TeamChange
// relies on that sum, so these values and the team numbers must move together.
constexpr int COLOUR_RED = 6, COLOUR_BLUE = 7, COLOUR_GREY = 1;

// The client items exist only where a screen shows a local player.
static bool LocalItemsExist()
{
    // The text stays null until registration. One variable answers for all eight, since
    // D_RegisterPlayerClientItems registers them together.
    return cv_playername.text != nullptr;
}

static bool InIntro()
{
    return gamestate == GS_INTRO || gamestate == GS_INTRO2;
}

static bool ValidSlot(int player)
{
    return player >= 0 && player < 32;
}

// Keeps the player's record and the colour bits in its map object's flags equal. The old bits are
// cleared before the new ones are put in, and a player without an object gets only the record.
static void SetPlayerColour(player_t *p, int colour)
{
    p->skincolor = colour & 15;
    if (p->mo)
        p->mo->flags =
            (p->mo->flags & ~uint32_t(OF_COLORMASK)) | (uint32_t(p->skincolor) << OF_COLORSHIFT);
}

// The preferred colour is stored as text, so it is parsed on each call; text that is no number
// gives 0. A skin number out of range is read as skin 0.
static int SkinPreferredColour(int skin)
{
    if (skin < 0 || skin >= skin_count)
        skin = 0;
    return std::atoi(skins[skin].prefcolor) & 15;
}

static bool SkinExists(const char *name)
{
    for (int i = 0; i < skin_count; i++)
        if (!strcasecmp(skins[i].name, name))
            return true;
    return false;
}

// Accepts 1 to MAXPLAYERNAME printable characters, with no space at either end and no digit in
// front. It doesn't look at other players' names; that is NameTaken's part.
bool D_ValidPlayerName(const char *name)
{
    size_t n = std::strlen(name);
    if (n == 0 || n > MAXPLAYERNAME || name[0] == ' ' || name[n - 1] == ' ' ||
        (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (size_t i = 0; i < n; i++) {
        // The character tests are undefined for negative values, which a plain char above 127 may
        // have, hence the unsigned copy.
        unsigned char c = static_cast<unsigned char>(name[i]);
        // The semicolon needs its own test because ispunct would let it through.
        if (c == ';' || !(std::isalnum(c) || std::ispunct(c) || c == ' '))
            return false;
    }
    return true;
}

// Another player in game already has the name (any case).
static bool NameTaken(const char *name, int player)
{
    for (int i = 0; i < 32; i++)
        if (i != player && player_in_game[i] && !strcasecmp(player_names[i], name))
            return true;
    return false;
}

// Changes `name` in place until no other player has it, first dropping characters from the end and
// then trying digits. With "Bob", "Bo" and "B" all taken, player 3 tries "3", "4" and so on to
// "7", then "0", "1" and "2". Such a digit would fail D_ValidPlayerName, which is asked only once,
// before the loop.
bool D_ValidatePlayerName(char *name, int player)
{
    if (!D_ValidPlayerName(name))
        return false;
    // The digit comes from the player's number, which every machine agrees
    // on; the eight digits are tried in turn from it.
    int tries = 0;
    while (NameTaken(name, player)) {
        size_t n = std::strlen(name);
        if (n > 1) {
            name[n - 1] = '\0';
            continue;
        }
        // Bounds the loop: after eight digits the sequence would only repeat.
        if (tries == 8)
            break;
        name[0] = char('0' + (player + tries) % 8);
        tries++;
    }
    return true;
}

// Gives the player the name on this machine. A name that is merely taken gets altered, while a
// malformed one gets the sender reported and passed to D_KickOffender; false means the old name
// still stands.
bool D_ApplyPlayerRename(int player, const char *name)
{
    if (!ValidSlot(player))
        return false;
    char fixed[MAXPLAYERNAME + 2];
    std::snprintf(fixed, sizeof fixed, "%s", name);
    // The length is measured on the original text, because the copy in `fixed` may already have
    // been cut to the buffer.
    if (std::strlen(name) > MAXPLAYERNAME || !D_ValidatePlayerName(fixed, player)) {
        CON_Output("Player %d sent a bad name change\n", player + 1);
        D_KickOffender(player);
        return false;
    }
    if (!InIntro())
        CON_Output("%s renamed to %s\n", player_names[player], fixed);
    // A valid name has at most 21 characters: it fits the record with its NUL.
    std::memcpy(player_names[player], fixed, std::strlen(fixed) + 1);
    return true;
}

// Brings a local name variable into a form that can be sent, and returns the variable's text.
// Surrounding spaces are dropped and the length is limited. Text that is empty, starts with a
// digit or belongs to another player is replaced by the name the player has now.
const char *D_CleanLocalName(int player, const char *text)
{
    cvar_t *var = player == consoleplayer ? &cv_playername : &cv_playername2;
    char name[MAXPLAYERNAME + 1];
    while (*text == ' ')
        text++;
    const char *current = ValidSlot(player) ? player_names[player] : "";
    if (!*text || (*text >= '0' && *text <= '9')) {
        std::snprintf(name, sizeof name, "%s", current);
    } else {
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ')
            n--;
        n = std::min(n, MAXPLAYERNAME);
        // Callers pass the variable's own text, so the result is built in a separate buffer before
        // the variable is set.
        std::memcpy(name, text, n);
        name[n] = '\0';
        if (NameTaken(name, player))
            std::snprintf(name, sizeof name, "%s", current);
    }
    // Runs within the name variable's change callback, so it uses the silent setter, and only when
    // the text really differs.
    if (LocalItemsExist() && (!var->text || std::strcmp(var->text, name)))
        CVAR_SetSilently(var, name);
    return var->text ? var->text : "";
}

// Colour byte, name and skin name, each text with its NUL.
static void QueuePlayerInfo(void (*queue)(int, const uint8_t *, int), const char *name, int colour,
                            const char *skin)
{
    // Room for the longest message: the colour byte plus both texts at full length with their
    // NULs. The lengths are capped below to match.
    uint8_t b[1 + MAXPLAYERNAME + 1 + MAXSKINNAME + 1];
    size_t n = 0;
    b[n++] = uint8_t(colour & 15);
    size_t len = std::min(std::strlen(name), MAXPLAYERNAME);
    std::memcpy(b + n, name, len);
    n += len;
    b[n++] = 0;
    len = std::min(std::strlen(skin), MAXSKINNAME);
    std::memcpy(b + n, skin, len);
    n += len;
    b[n++] = 0;
    // Colour 6, name "Bob" and skin "zyrel" make 1 + 4 + 6 = 11 bytes.
    queue(TC_PLAYERINFO, b, int(n));
}

// Sends the variables as they stand, without the corrections of LocalSettingsChanged and without
// counting in pending_player_info. It doesn't wait for added_to_game; the auto-aim call at its end
// does.
void D_SendPlayerInfo()
{
    if (!LocalItemsExist())
        return;
    QueuePlayerInfo(D_QueueTextCmd, cv_playername.text, cv_playercolor.value, cv_skin.text);
    if (cv_splitscreen.value)
        QueuePlayerInfo(D_QueueTextCmd2, cv_playername2.text, cv_playercolor2.value, cv_skin2.text);
    D_SendAutoAim();
}

// Serves as the callback of both auto-aim variables, so a change to one sends the setting of each
// local player again.
void D_SendAutoAim()
{
    if (!LocalItemsExist() || (netgame && !added_to_game))
        return;
    uint8_t aim = uint8_t(cv_autoaim.value);
    D_QueueTextCmd(TC_AUTOAIM, &aim, 1);
    if (cv_splitscreen.value) {
        aim = uint8_t(cv_autoaim2.value);
        D_QueueTextCmd2(TC_AUTOAIM, &aim, 1);
    }
}

// One local player's name callback: the steps of D_NameChanged for the
// given slot, variables and text buffer.
struct localplayer_t {
    cvar_t *name, *colour, *skin;
    void (*queue)(int, const uint8_t *, int);
    int pending; // index into pending_player_info
};
// The order matches LocalIndex: entry 0 is the console player and entry 1 the split-screen one.
static const localplayer_t local_players[2] = {
    {&cv_playername, &cv_playercolor, &cv_skin, D_QueueTextCmd, 0},
    {&cv_playername2, &cv_playercolor2, &cv_skin2, D_QueueTextCmd2, 1},
};

// Handles a change of name, colour or skin alike. In a net game it only corrects the variables and
// queues them; the player's colour and name change when the message comes round to Got_PlayerInfo,
// so that the machines stay in step. Outside a net game it applies them here.
static void LocalSettingsChanged(const localplayer_t &lp, int slot)
{
    if (!LocalItemsExist() || !ValidSlot(slot))
        return;
    player_t *p = &player_slots[slot];
    // With a single player the colour follows the skin, so a colour picked by hand is set back.
    // This still uses the old skin; a new one is dealt with at the end.
    if (!netgame && !multiplayer && !InIntro() && lp.colour->value != SkinPreferredColour(p->skin))
        CVAR_SetIntSilently(lp.colour, SkinPreferredColour(p->skin));
    // In CTF the team decides the colour, with grey for no team. It must be settled before the
    // message is built, which carries the variable's value.
    if (current_gametype == GT_CTF) {
        int want = p->ctfteam == TEAM_RED    ? COLOUR_RED
                   : p->ctfteam == TEAM_BLUE ? COLOUR_BLUE
                                             : COLOUR_GREY;
        if (lp.colour->value != want)
            CVAR_SetIntSilently(lp.colour, want);
    }
    if (netgame) {
        pending_player_info[lp.pending]++;
        const char *name = D_CleanLocalName(slot, lp.name->text);
        // A skin this machine doesn't have is replaced before sending, in both the variable and
        // the player.
        if (!SkinExists(lp.skin->text)) {
            CVAR_SetSilently(lp.skin, "zyrel");
            R_SetPlayerSkinByName(p, "zyrel");
        }
        QueuePlayerInfo(lp.queue, name, lp.colour->value, lp.skin->text);
        return;
    }
    SetPlayerColour(p, lp.colour->value);
    const char *name = D_CleanLocalName(slot, lp.name->text);
    std::snprintf(player_names[slot], sizeof player_names[slot], "%s", name);
    // Remembered to notice whether the next call really changed the skin. If it did, the new
    // skin's preferred colour replaces the one set a few lines above, in local multiplayer too.
    int old_skin = p->skin;
    R_SetPlayerSkinByName(p, lp.skin->text);
    if (p->skin != old_skin) {
        CVAR_SetIntSilently(lp.colour, SkinPreferredColour(p->skin));
        SetPlayerColour(p, lp.colour->value);
    }
}

// The colour and skin callbacks end here as well, since one message carries all three settings. In
// a net game nothing happens until this machine has joined.
void D_NameChanged()
{
    if (netgame && !added_to_game)
        return;
    LocalSettingsChanged(local_players[0], consoleplayer);
}

// In a net game the second player has a slot of its own number; in a local game it is slot 1.
static int SecondLocalSlot()
{
    return netgame ? secondarydisplayplayer : 1;
}

void D_Name2Changed()
{
    if (!cv_splitscreen.value)
        return;
    // While both slots are the same the second player has none of its own, and its settings would
    // be applied to the first player.
    if (netgame && (!added_to_game || secondarydisplayplayer == consoleplayer))
        return;
    LocalSettingsChanged(local_players[1], SecondLocalSlot());
}

// Goes through the callbacks, so unlike D_SendPlayerInfo it corrects the variables first and
// counts the messages as pending.
void D_ResendPlayerInfo()
{
    D_NameChanged();
    D_Name2Changed();
}

// A colour or skin change while the player is moving is set back at once.
static void ColourChanged()
{
    const player_t *p = &player_slots[consoleplayer];
    // The old value comes from the player's record, which a refused change never reached. It is
    // put back silently, as this is the variable's own callback.
    if (P_IsPlayerMoving(consoleplayer))
        CVAR_SetIntSilently(&cv_playercolor, p->skincolor);
    else
        D_NameChanged();
}

static void Colour2Changed()
{
    int slot = SecondLocalSlot();
    if (P_IsPlayerMoving(slot))
        CVAR_SetIntSilently(&cv_playercolor2, player_slots[slot].skincolor);
    else
        D_Name2Changed();
}

static const char *SkinName(int skin)
{
    return skins[skin >= 0 && skin < skin_count ? skin : 0].name;
}

static void SkinChanged()
{
    if (P_IsPlayerMoving(consoleplayer))
        CVAR_SetSilently(&cv_skin, SkinName(player_slots[consoleplayer].skin));
    else
        D_NameChanged();
}

static void Skin2Changed()
{
    int slot = SecondLocalSlot();
    if (P_IsPlayerMoving(slot))
        CVAR_SetSilently(&cv_skin2, SkinName(player_slots[slot].skin));
    else
        D_Name2Changed();
}

// Switching the rule on sends the local player's info again, so that Got_PlayerInfo runs with it
// in force. Switching it off leaves the skins as they are.
static void ForceSkinChanged()
{
    if (cv_forceskin.value)
        D_NameChanged();
}

// Which local player a slot is: 0 the first, 1 the second, -1 none.
static int LocalIndex(int player)
{
    // A dedicated server has no local player, whatever number consoleplayer holds.
    if (dedicated)
        return -1;
    if (player == consoleplayer)
        return 0;
    if (cv_splitscreen.value && player == SecondLocalSlot())
        return 1;
    return -1;
}

// Every other player in game takes the forced skin.
static void ForceSkinOnOthers(int except)
{
    for (int i = 0; i < 32; i++)
        if (i != except && player_in_game[i]) {
            R_SetPlayerSkinNum(&player_slots[i], forced_skin);
            int local = LocalIndex(i);
            // The local variable follows, or the next info from this machine would ask for the old
            // skin again.
            if (local >= 0 && LocalItemsExist())
                CVAR_SetSilently(local_players[local].skin, SkinName(forced_skin));
        }
}

// Carries out a player info on the receiving machine. All three fields are read before the first
// test of the game's state, so the cursor stands behind the whole command even when the info is
// then ignored.
static void Got_PlayerInfo(const uint8_t **cursor, const uint8_t *end, int player)
{
    const uint8_t *colour = D_TakeParameters(cursor, end, 1, player);
    char name[MAXPLAYERNAME + 2], skin[MAXSKINNAME + 1];
    if (!colour || !D_TakeText(cursor, end, name, sizeof name, player) ||
        !D_TakeText(cursor, end, skin, sizeof skin, player))
        return;
    // A client not yet in the game has no player records to keep in step.
    if (netgame && !is_server && !added_to_game)
        return;
    int local = LocalIndex(player);
    const localplayer_t *lp = local >= 0 && LocalItemsExist() ? &local_players[local] : nullptr;
    if (lp) {
        int &pending = pending_player_info[lp->pending];
        if (pending > 0)
            pending--;
        // Nothing of this machine's own is still on its way, so the colour
        // should be the one it asked for; a difference is worth a line, not a stop.
        if (pending == 0 && (*colour & 15) != (lp->colour->value & 15))
            NET_DebugLine(local == 0 ? "consoleplayer color received as %d, cv_playercolor.value "
                                       "is %d\n"
                                     : "secondarydisplayplayer color received as %d, "
                                       "cv_playercolor2.value is %d\n",
                          *colour & 15, lp->colour->value);
    }
    // A name that differs only in case counts as unchanged and skips the rename. When a rename is
    // refused, the colour and skin sent with it are dropped too.
    if (strcasecmp(name, player_names[player]) && !D_ApplyPlayerRename(player, name))
        return;
    player_t *p = &player_slots[player];
    bool moving = P_IsPlayerMoving(player) != 0;
    // A moving player keeps his colour. If he is local, his variable is set back to the colour he
    // really has, so that the two agree.
    if (!moving || p->skincolor == (*colour & 15))
        SetPlayerColour(p, *colour);
    else if (lp)
        CVAR_SetIntSilently(lp->colour, p->skincolor);
    if (moving) {
        if (lp && strcasecmp(skin, SkinName(p->skin)))
            CVAR_SetSilently(lp->skin, SkinName(p->skin));
        return;
    }
    // Without the rule each player wears what he asked for. With it, the server's player in game
    // sets the skin for everyone: if he picks skin 3, forced_skin becomes 3 and the others change
    // at once, and a later request by an ordinary player for another skin also ends in 3.
    if (!cv_forceskin.value) {
        R_SetPlayerSkinByName(p, skin);
    } else if (player == serverplayer && player_in_game[serverplayer]) {
        R_SetPlayerSkinByName(p, skin);
        forced_skin = p->skin;
        ForceSkinOnOthers(player);
    } else if (!player_in_game[serverplayer] && admin_player >= 0 && player == admin_player) {
        R_SetPlayerSkinByName(p, skin);
        ForceSkinOnOthers(player);
    } else {
        R_SetPlayerSkinNum(p, forced_skin);
    }
    // The skin worn may not be the one asked for, so the local variable takes the name of the
    // actual one.
    if (lp && strcasecmp(lp->skin->text, SkinName(p->skin)))
        CVAR_SetSilently(lp->skin, SkinName(p->skin));
}

static void Got_AutoAim(const uint8_t **cursor, const uint8_t *end, int player)
{
    if (const uint8_t *p = D_TakeParameters(cursor, end, 1, player))
        player_autoaim[player] = p[0];
}

// The byte holds the team in bits 0-1, a by-server flag in bit 2 and the target slot in bits 3-7.
// For example 46 is 5 * 8 + 4 + 2: the server moves player 5 to blue. Without the flag the slot
// bits are ignored and the sender changes his own team.
static void Got_TeamChange(const uint8_t **cursor, const uint8_t *end, int player)
{
    const uint8_t *b = D_TakeParameters(cursor, end, 1, player);
    if (!b)
        return;
    if (current_gametype != GT_CTF) {
        CON_Output("Illegal team change received from player %s\n", player_names[player]);
        D_KickOffender(player);
        return;
    }
    int team = b[0] & 3;
    bool by_server = (b[0] & 4) != 0;
    // The flag is accepted from the server's player, or from the admin if the team is red or blue.
    // Another team number from the server's player goes on to the check further down.
    if (by_server && !(player == serverplayer || (admin_player >= 0 && player == admin_player &&
                                                  (team == TEAM_RED || team == TEAM_BLUE)))) {
        CON_Output("Illegal team change received from player %s\n", player_names[player]);
        D_KickOffender(player);
        return;
    }
    // Five bits give 0 to 31, so the target always lies within the 32 slots.
    int target = by_server ? b[0] >> 3 : player;
    if (!player_in_game[target])
        return;
    player_t *p = &player_slots[target];
    if (team == p->ctfteam)
        return;
    // Every machine refuses the same teams; only the server answers with a kick.
    if (team != TEAM_RED && team != TEAM_BLUE) {
        if (is_server) {
            CON_Output("Player %s sent illegal team change to team %d\n", player_names[player],
                       team);
            D_KickOffender(player);
        }
        return;
    }
    // A first choice of team kills nobody; it only turns this machine's view to its own player.
    // The kill below comes before ctfteam is changed, so the damage is dealt while the player
    // still counts for the old team.
    if (p->ctfteam == 0) {
        if (target == consoleplayer)
            shown_player = target;
    } else if (p->mo) {
        // Killed, so that it comes back on its new side.
        P_InflictDamage(p->mo, nullptr, nullptr, 10000);
    }
    p->ctfteam = team;
    CON_Output(team == TEAM_RED ? "%s switched to the red team\n"
                                : "%s switched to the blue team\n",
               player_names[target]);
    if (!dedicated && player_slots[consoleplayer].ctfteam)
        shown_player = consoleplayer;
    int local = LocalIndex(target);
    // Uses the ordinary setter, not the silent one, so that the colour's callback can pass the
    // team colour on.
    if (local >= 0 && LocalItemsExist())
        CVAR_SetInt(local_players[local].colour, team + 5);
}

// "red" 1, "blue" 2 (any case), 0 otherwise.
static int TeamOfWord(const char *word)
{
    if (!strcasecmp(word, "red"))
        return TEAM_RED;
    if (!strcasecmp(word, "blue"))
        return TEAM_BLUE;
    return 0;
}

// Only asks for the change: the checks here spare a useless message, and the team itself changes
// in Got_TeamChange. The argument count of 2 includes the command's own name.
static void ChangeTeam(bool second)
{
    int team = CMD_ArgCount() == 2 ? TeamOfWord(CMD_Arg(1)) : 0;
    if (!team) {
        CON_Output(second ? "changeteam2 <color>: switch to a new team (red or blue)\n"
                          : "changeteam <color>: switch to a new team (red or blue)\n");
        return;
    }
    if (current_gametype != GT_CTF) {
        CON_Output("This command is only for capture the flag games.\n");
        return;
    }
    int slot = second ? SecondLocalSlot() : consoleplayer;
    const player_t *p = &player_slots[ValidSlot(slot) ? slot : 0];
    if (p->ctfteam == team) {
        CON_Output("You're already on that team!\n");
        return;
    }
    // A player without a team may still pick one when changes are forbidden. If the variable isn't
    // registered, changes are allowed.
    const cvar_t *allow = CVAR_Lookup("allowteamchange");
    if (allow && !allow->value && p->ctfteam) {
        CON_Output("Server does not allow team change.\n");
        return;
    }
    uint8_t b = uint8_t(team);
    (second ? D_QueueTextCmd2 : D_QueueTextCmd)(TC_TEAMCHANGE, &b, 1);
}

static void Command_SetForcedSkin()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("setforcedskin <num>: set skin for clients to use\n");
        return;
    }
    // Text that is no number is read as skin 0. The command only stores the number; with
    // `forceskin` on, a player takes it when his next info arrives.
    int n = std::atoi(CMD_Arg(1));
    if (n < 0 || n >= skin_count) {
        CON_Output("valid skin numbers are 0 to %d\n", skin_count - 1);
        return;
    }
    forced_skin = n;
}

// A local player without a team steps onto a base (1 red, 2 blue): he asks
// for that team through his team-change command.
static void BaseTeamChoice(int slot, int team)
{
    const char *colour = team == TEAM_RED ? "red" : "blue";
    char line[32];
    if (slot == consoleplayer)
        std::snprintf(line, sizeof line, "changeteam %s\n", colour);
    else if (cv_splitscreen.value && slot == SecondLocalSlot())
        std::snprintf(line, sizeof line, "changeteam2 %s\n", colour);
    else
        return;
    // Going through the command keeps ChangeTeam's checks in force, and running the queue at once
    // sends the request without waiting for the next turn.
    CMD_QueueText(line);
    CMD_RunQueue();
}

void D_RegisterPlayerClientItems()
{
    sector_team_choice = BaseTeamChoice;
    const char *user = I_UserName();
    // Must come before the registration below, which reads the default.
    cv_playername.defaultvalue = user && *user ? user : "Player";
    for (cvar_t *v : {&cv_playername, &cv_playername2, &cv_playercolor, &cv_playercolor2, &cv_skin,
                      &cv_skin2, &cv_autoaim, &cv_autoaim2})
        CVAR_Register(v);
    CMD_Register("changeteam", [] { ChangeTeam(false); });
    CMD_Register("changeteam2", [] { ChangeTeam(true); });
}

void D_RegisterPlayerServerItems()
{
    D_SetTextCmdHandler(TC_PLAYERINFO, Got_PlayerInfo);
    D_SetTextCmdHandler(TC_AUTOAIM, Got_AutoAim);
    D_SetTextCmdHandler(TC_TEAMCHANGE, Got_TeamChange);
    // A dedicated server has no player of its own whose info could set forced_skin, so the command
    // does it there. `dedicated` must be known by the time this runs.
    if (dedicated)
        CMD_Register("setforcedskin", Command_SetForcedSkin);
}
