/*
 * Adds computer-run racers to the player table and steers them, each racer belonging to an owning
 * player. An add starts in the addbot command, which checks and packs the request and hands it to
 * the text command queue; BOT_ReceiveJoin checks it again and fills a free player slot through
 * BOT_AddBotPlayer. Once the racer has a map object, BOT_PlaceBesideOwner resets its row and ties
 * it to the owner, and BOT_DriveRacer then writes its tic command. Racer state lives in bot_slots,
 * and a racer uses the row with the same index as its player slot. One add is outstanding at a
 * time, so further addbot lines wait in bot_queued_adds until the console player's own join has
 * been handled.
 */
#include "play/b_bot.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/z_zone.h"
#include "play/p_ability.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_powers.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "render/r_things.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

botslot_t bot_slots[32];
int bot_requests[BOT_MAXREQUESTS];
// Index of the next free entry in bot_requests, so also the number waiting. The array works as a
// stack: the request made last is taken first.
int bot_request_top;
bool bot_add_pending;
char bot_queued_adds[BOT_MAXQUEUEDADDS][BOT_ADDLINE];
int bot_queued_add_count;
static bool queued_add_trusted[BOT_MAXQUEUEDADDS]; // typed, not read from a script of a file
// Optional hooks, tested for null before each call. BOT_AddBotPlayer calls the first before it
// marks the slot as in game; the second can rule out a slot that player_in_game still shows as
// free.
void (*bot_seat_node)(int slot);
bool (*bot_node_in_game)(int node);

static void BOT_MaxBotsChanged();
static void BOT_SwitchChanged();

static const cvchoice_t maxbots_range[] = {{0, "MIN"}, {31, "MAX"}, {0, nullptr}};
cvar_t cv_maxbots = {"maxbots", "MAX", CVF_AUTOSAVE | CVF_ANNOUNCE | CVF_ACTION, maxbots_range,
                     BOT_MaxBotsChanged};
cvar_t cv_botcanflyme = {"botcanflyme", "Off", CVF_NETVAR | CVF_ACTION, cv_onoff,
                         BOT_SwitchChanged};
cvar_t cv_botcoopai = {"botcoopai", "Off", CVF_NETVAR | CVF_ACTION, cv_onoff, BOT_SwitchChanged};

// The 16 player colours by number; 0 is none.
static const char *const colour_names[16] = {
    "None",      "Grey", "Peach", "Dark_Red", "Silver", "Orange", "Red",  "Blue",
    "Dark_Blue", "Pink", "Beige", "Purple",   "Green",  "White",  "Gold", "Yellow"};

constexpr int STATE_PLAYER_STAND = 2120, STATE_PLAYER_JUMP = 2135, STATE_PLAYER_FLY = 2139;
constexpr int TRAIL_TICS = 175;  // a trail node lives five seconds
constexpr int TRAIL_EVERY = 104; // tics between trail nodes
constexpr int MAXNAME = 21;

static void BOT_MaxBotsChanged()
{
    // The limit checks compare the numeric value, so on a server the word MAX is turned into 31,
    // the top of the range.
    if (is_server && cv_maxbots.text && !strcasecmp(cv_maxbots.text, "MAX"))
        CVAR_SetIntSilently(&cv_maxbots, 31);
}

static void BOT_SwitchChanged()
{
    // Both switches hold only in a multiplayer or net game; elsewhere a nonzero value is put
    // straight back to 0.
    if (multiplayer || netgame)
        return;
    if (cv_botcanflyme.value)
        CVAR_SetIntSilently(&cv_botcanflyme, 0);
    if (cv_botcoopai.value)
        CVAR_SetIntSilently(&cv_botcoopai, 0);
}

static int PlayersInGame()
{
    int n = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        n += player_in_game[i];
    return n;
}

static int SkinPrefColour(int skin)
{
    return skin >= 0 && skin < skin_count ? std::atoi(skins[skin].prefcolor) : 0;
}

// The botrow test is needed because a cleared row has owner 0, which is also a valid player
// number. Without it, human players would count as racers of player 0.
int BOT_CountOwnedBy(int owner)
{
    int n = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && player_slots[i].botrow && bot_slots[i].owner == owner)
            n++;
    return n;
}

// botrow is the row index plus one, so 0 marks a player who is no racer and gives null here.
static botslot_t *RowOf(const player_t *p)
{
    int r = p->botrow - 1;
    return r >= 0 && r < MAXPLAYERS ? &bot_slots[r] : nullptr;
}

static void FreeTrail(botslot_t *row)
{
    for (bottrail_t *t = row->trail; t;) {
        // The link has to be read before the node is released.
        bottrail_t *next = t->next;
        Z_ReleaseBlock(t);
        t = next;
    }
    row->trail = nullptr;
}

void BOT_ClearRacers()
{
    // The trail nodes are level memory and went with the last level.
    std::memset(bot_slots, 0, sizeof bot_slots);
}

// A request that finds the stack full is dropped without a message.
void BOT_QueueRequest(int skin)
{
    if (bot_request_top < BOT_MAXREQUESTS)
        bot_requests[bot_request_top++] = skin;
}

// Returns 1 when a racer was seated and 0 when the request was refused or no slot was free. In CTF
// the colour argument is the team number, 1 or 2, not a player colour.
int BOT_AddBotPlayer(int skin, int owner, int colour, const char *name)
{
    if (owner < 0 || owner >= MAXPLAYERS || !player_in_game[owner] || colour < 0 || colour > 16 ||
        !name || !*name)
        return 0;
    if (current_gametype == GT_CTF && colour != 1 && colour != 2)
        return 0;
    int slot = -1;
    // The lowest slot wins that neither the player table nor the node hook reports as taken.
    for (int i = 0; i < MAXPLAYERS && slot < 0; i++)
        if (!player_in_game[i] && !(bot_node_in_game && bot_node_in_game(i)))
            slot = i;
    if (slot < 0)
        return 0;
    botslot_t *row = &bot_slots[slot];
    player_t *p = &player_slots[slot];
    // A trail left by an earlier racer of the slot is level memory and goes
    // with its level; it may be gone already, so it is not freed here.
    *row = botslot_t{};
    *p = player_t{};
    row->player = p;
    row->owner = uint8_t(owner);
    p->skin = skin;
    p->botrow = slot + 1;
    p->skincolor = colour;
    if (current_gametype == GT_CTF) {
        p->ctfteam = colour;
        // Team 1 gets colour 6 (Red) and team 2 colour 7 (Blue), as numbered in colour_names.
        p->skincolor = colour == 1 ? 6 : 7;
    }
    std::strncpy(player_names[slot], name, MAXNAME);
    // strncpy leaves no terminator when the name fills all 21 characters, so it is written by
    // hand.
    player_names[slot][MAXNAME] = '\0';
    if (bot_seat_node)
        bot_seat_node(slot);
    player_in_game[slot] = true;
    p->playerstate = PST_REBORN;
    return 1;
}

void BOT_ProcessRequests(int owner)
{
    // In a net game racers join through the queued text command instead, so local requests are
    // discarded.
    if (netgame)
        bot_request_top = 0;
    while (bot_request_top > 0) {
        int s = bot_requests[--bot_request_top];
        if (s < 0 || s >= skin_count)
            continue;
        BOT_AddBotPlayer(s, owner, SkinPrefColour(s), skins[s].name);
    }
}

// The first point on the owner's facing line, from 256 units behind him
// forward, where the racer's whole box stays in the owner's sector.
static void PlaceBehind(mobj_t *mo, const mobj_t *owner)
{
    // The search runs from 256 units behind the owner to 1 unit behind, and the height shrinks
    // with the distance: a point 56 units back is tried 56 units above him. When no point fits,
    // the racer stays where it is.
    sector_t *sector = owner->subsector->sector;
    const unsigned fa = owner->angle >> ANGLETOFINESHIFT;
    const fixed_t cx = fine_cosine[fa], cy = fine_sine[fa];
    const fixed_t r = mobjtype_table[MT_PLAYER].radius;
    for (int step = 0; step < 256; step++) {
        // 64 bits are needed: 256 units are 2^24 in fixed point, and multiplying by a cosine near
        // 2^16 gives about 2^40 before the shift.
        int64_t d = int64_t(step - 256) * FRACUNIT;
        fixed_t x = fixed_t(owner->x + ((d * cx) >> FRACBITS));
        fixed_t y = fixed_t(owner->y + ((d * cy) >> FRACBITS));
        // Three points stand for the box: its centre and two opposite corners.
        if (R_LocateSubsector(x, y)->sector != sector ||
            R_LocateSubsector(x - r, y - r)->sector != sector ||
            R_LocateSubsector(x + r, y + r)->sector != sector)
            continue;
        int64_t z = int64_t(owner->z) + int64_t(256 - step) * FRACUNIT;
        if (z > sector->ceilingheight)
            z = int64_t(sector->ceilingheight) - mobjtype_table[MT_PLAYER].height;
        P_RelocateObject(mo, x, y, fixed_t(z));
        return;
    }
}

void BOT_PlaceBesideOwner(int slot)
{
    if (slot < 0 || slot >= MAXPLAYERS || !player_in_game[slot])
        return;
    player_t *p = &player_slots[slot];
    botslot_t *row = RowOf(p);
    if (!row || !p->mo)
        return;
    // The row is wiped below, so the owner is saved first, and the trail is released while the row
    // still points to it.
    uint8_t owner = row->owner;
    FreeTrail(row);
    *row = botslot_t{};
    row->owner = owner;
    row->player = p;
    mobj_t *mo = p->mo;
    if (skin_count > 0)
        R_SetPlayerSkinNum(p, p->skin);
    mo->flags =
        (mo->flags & ~OF_COLORMASK) | ((uint32_t(p->skincolor) << OF_COLORSHIFT) & OF_COLORMASK);
    player_t *op = owner < MAXPLAYERS && player_in_game[owner] ? &player_slots[owner] : nullptr;
    if (current_gametype == GT_COOP && op && op->mo)
        PlaceBehind(mo, op->mo);
    if (p->powers[PW_SUPER])
        P_EnterPlayerState(mo, STATE_PLAYER_STAND);
    else
        P_SpawnShieldOrb(p);
    if (op && op->mo) {
        // A racer with more than 2 health, or one whose owner has 2 or less, starts at 1;
        // otherwise it copies the owner. With the racer at 1 and the owner at 11 it gets 11 health
        // and so 10 rings, keeping rings one below health.
        int32_t health = (mo->health > 2 || op->mo->health <= 2) ? 1 : op->mo->health;
        mo->health = health;
        p->rings = health - 1;
        row->lastowner = op->mo;
        mo->angle = R_AngleBetween(mo->x, mo->y, op->mo->x, op->mo->y);
    }
    // Flying starts only when the racer is more than its own height above the floor and still in
    // the jump state. The sum is 64-bit so that a high floor cannot overflow it.
    if (int64_t(mo->floorz) + mo->height < mo->z && mo->state == &state_table[STATE_PLAYER_JUMP]) {
        P_EnterPlayerState(mo, STATE_PLAYER_FLY);
        p->powers[PW_FLYTIMER] = FENKOFLYTICS + 1;
    } else {
        P_EnterPlayerState(mo, STATE_PLAYER_STAND);
    }
}

// A node is added when the count reaches 105, and the count then restarts. The new node is counted
// down in the same call, from 175 to 174, so it goes 174 calls later. Nodes added at calls 105 and
// 210 overlap, but the first is gone at 279, before the third comes at 315.
static void TrailTic(botslot_t *row)
{
    if (++row->tics > TRAIL_EVERY && row->lastowner) {
        row->tics = 0;
        auto *node =
            static_cast<bottrail_t *>(Z_AllocBlock(sizeof(bottrail_t), ZT_LEVEL, nullptr, 0));
        *node = bottrail_t{row->lastowner, TRAIL_TICS, nullptr, nullptr};
        if (!row->trail) {
            row->trail = node;
        } else {
            row->trail->last->next = node;
        }
        // Only the head node's last pointer is kept up to date; it lets a node be appended without
        // walking the list.
        row->trail->last = node;
    }
    bool freed = false;
    // The loop holds the address of the link rather than the node, so the head and later nodes are
    // unlinked the same way.
    for (bottrail_t **at = &row->trail; *at;) {
        bottrail_t *t = *at;
        if (t->countdown)
            t->countdown--;
        // One node at most is released per call. Another that has also reached 0 stays at 0 and
        // goes on a later call.
        if (!freed && !t->countdown) {
            freed = true;
            bottrail_t *next = t->next;
            // The tail is read from the head before the release, since the head may be the node
            // going away. If the tail itself is released, null makes the code below walk the list
            // for the new one.
            bottrail_t *last = row->trail->last == t ? nullptr : row->trail->last;
            Z_ReleaseBlock(t);
            *at = next;
            if (row->trail) {
                if (!last) {
                    last = row->trail;
                    while (last->next)
                        last = last->next;
                }
                row->trail->last = last;
            }
            continue;
        }
        at = &t->next;
    }
}

void BOT_DriveRacer(int slot)
{
    if (slot < 0 || slot >= MAXPLAYERS || !player_in_game[slot])
        return;
    player_t *p = &player_slots[slot];
    botslot_t *row = RowOf(p);
    if (!row || row->owner >= MAXPLAYERS || !player_in_game[row->owner])
        return;
    player_t *op = &player_slots[row->owner];
    mobj_t *mo = p->mo;
    ticcmd_t &cmd = p->cmd;
    // A dead racer presses jump only when it lies below the floor and, in co-op, its owner moves
    // at no more than half his normal speed or has no object.
    if (p->playerstate == PST_DEAD) {
        bool slow = current_gametype != GT_COOP || !op->mo ||
                    P_RoughDistance(op->mo->momx, op->mo->momy) <= op->normalspeed * FRACUNIT / 2;
        if (mo && mo->z < mo->floorz && slow) {
            cmd = ticcmd_t{};
            cmd.buttons = BT_JUMP;
            cmd.angle = 1;
        }
        return;
    }
    if (p->playerstate != PST_LIVE || !mo)
        return;
    // While objectplace is on, the racer's command is left untouched and its trail does not age.
    const cvar_t *place = CVAR_Lookup("objectplace");
    if (place && place->value)
        return;
    if (current_gametype != GT_COOP)
        TrailTic(row);
    bool onground = P_FloorHeightAt(mo->x, mo->y, mo->z, mo->height) >= mo->z ||
                    (p->cheatflags & 0x8) || (mo->flags & 0x800);
    cmd = ticcmd_t{};
    // The command takes the upper 16 bits of the angle: 0x40000000 becomes 0x4000, and setting the
    // low bit makes it 0x4001. That bit keeps the value from being 0, even while climbing.
    cmd.angle = p->climbing ? 0 : int16_t(mo->angle >> 16);
    cmd.angle |= 1;
    // The racer runs forward at 50 except while still rising from a spring; the mark set by
    // BOT_NoteSpring is dropped once it stops rising.
    cmd.forwardmove = (mo->momz > 0 && row->springed) ? 0 : 50;
    if (mo->momz <= 0)
        row->springed = 0;
    // The random draw comes last, so a number is used up only when every other condition holds.
    if (plorns_mode && onground && p->powers[PW_RIDING] == 1 && !p->powers[PW_BOOST] &&
        p->score > 14 && M_GameRandom() % 96 == 0)
        cmd.buttons |= BT_USE;
    // While the owner's object differs from the recorded one, the count restarts on each call,
    // which holds back new nodes until a placement records the new object.
    if (op->mo != row->lastowner)
        row->tics = 0;
}

// Does nothing for null or for a player who is no racer.
void BOT_NoteSpring(const player_t *player)
{
    if (botslot_t *row = player ? RowOf(player) : nullptr)
        row->springed = 1;
}

// The next `addbot` typed while one was pending, once this machine's add has
// been carried out.
static void RunQueuedAdd()
{
    if (bot_add_pending || bot_queued_add_count <= 0)
        return;
    // The line is copied and its entry removed before it runs, because the command it runs works
    // on the same queue and pending flag. The 8 extra bytes hold the word addbot and its space.
    char line[BOT_ADDLINE + 8];
    std::snprintf(line, sizeof line, "addbot %s", bot_queued_adds[0]);
    // The trust recorded when the line was typed travels with it, so waiting in the queue does not
    // change how it is run.
    bool trusted = queued_add_trusted[0];
    bot_queued_add_count--;
    std::memmove(bot_queued_adds[0], bot_queued_adds[1],
                 sizeof bot_queued_adds[0] * size_t(bot_queued_add_count));
    std::memmove(queued_add_trusted, queued_add_trusted + 1,
                 sizeof queued_add_trusted[0] * size_t(bot_queued_add_count));
    if (trusted)
        CMD_RunNow(line);
    else
        CMD_RunNowUntrusted(line);
}

bool BOT_ReceiveJoin(int player, int skin, int colour, const char *name)
{
    bot_add_pending = false;
    // The server's player and the admin may add racers in any game type; other players only in
    // co-op.
    bool allowed = player == serverplayer || (admin_player >= 0 && player == admin_player) ||
                   current_gametype == GT_COOP;
    // The limits are tested again here because the game may have changed since the command was
    // typed. The maxbots limit counts the sender's own racers, not those of the whole game.
    if (!allowed || player < 0 || player >= MAXPLAYERS || cv_maxbots.value == 0 ||
        BOT_CountOwnedBy(player) >= cv_maxbots.value || PlayersInGame() >= MAXPLAYERS || skin < 0 ||
        skin >= skin_count || colour < 0 || colour > 15 || !name || !*name ||
        std::strlen(name) > MAXNAME) {
        CON_Output("Illegal addbot command received from %s\n",
                   player >= 0 && player < MAXPLAYERS ? player_names[player] : "?");
        if (player == consoleplayer)
            RunQueuedAdd();
        return false;
    }
    BOT_AddBotPlayer(skin, player, colour, name);
    // The next waiting add counts this racer among the console player's.
    if (player == consoleplayer)
        RunQueuedAdd();
    return true;
}

static int FindSkin(const char *name)
{
    for (int i = 0; i < skin_count; i++)
        if (!strcasecmp(skins[i].name, name))
            return i;
    return -1;
}

static void Command_AddBot()
{
    if (bot_add_pending) {
        // One add travels at a time; the others wait their turn.
        const char *args = CMD_ArgCount() > 1 ? CMD_ArgsAfterFirst() : "";
        // Arguments must leave room for the terminator; a longer line is refused rather than cut.
        if (bot_queued_add_count >= BOT_MAXQUEUEDADDS || std::strlen(args) >= BOT_ADDLINE) {
            CON_Output("Too many bots are waiting to be added.\n");
            return;
        }
        queued_add_trusted[bot_queued_add_count] = CMD_LineIsTrusted();
        std::snprintf(bot_queued_adds[bot_queued_add_count++], BOT_ADDLINE, "%s", args);
        return;
    }
    if (gamestate != GS_LEVEL) {
        CON_Output("You cannot add bots outside of a game...\n");
        return;
    }
    // A server sets both flags, split screen only the first.
    if (!multiplayer && !netgame) {
        CON_Output("I'm sorry, I thought you were playing Plorns? As in, NOT VELKQOR?\n");
        return;
    }
    bool admin = admin_player >= 0 && admin_player == consoleplayer;
    if (!is_server && !admin && current_gametype != GT_COOP) {
        CON_Output("You are not the server (or admin) or in co-op mode.\n");
        return;
    }
    if (cv_maxbots.value == 0) {
        CON_Output("Bots are not allowed on this server.\n");
        return;
    }
    int owned = BOT_CountOwnedBy(consoleplayer);
    if (owned >= cv_maxbots.value || PlayersInGame() > 31) {
        CON_Output("The maximum number of bots on this server has been reached.\n");
        return;
    }
    int argc = CMD_ArgCount();
    if (argc == 2 && (!strcasecmp(CMD_Arg(1), "help") || !strcasecmp(CMD_Arg(1), "info") ||
                      !strcasecmp(CMD_Arg(1), "use"))) {
        CON_Output("Usage: addbot [skin] [color/ctfteam] [altname]\n");
        return;
    }
    if (skin_count <= 0)
        return;
    const player_t &me = player_slots[consoleplayer];
    // Steps on from the player's own skin by one more for each racer he owns, wrapping at the end.
    // With 4 skins and own skin 2, the first racer gets skin 3 and the second skin 0.
    int fallback = (me.skin + 1 + owned) % skin_count;
    if (fallback < 0)
        fallback = 0;
    int skin = fallback;
    if (argc > 1) {
        skin = FindSkin(CMD_Arg(1));
        if (skin < 0) {
            CON_Output("Skin %s not found.\n", CMD_Arg(1));
            skin = fallback;
        }
    }
    bool ctf = current_gametype == GT_CTF;
    int colour = 0;
    if (argc > 2) {
        const char *c = CMD_Arg(2);
        if (ctf) {
            if (!strcasecmp(c, "red"))
                colour = 1;
            else if (!strcasecmp(c, "blue"))
                colour = 2;
            else {
                CON_Output("CTF team %s not valid.\n", c);
                colour = me.ctfteam;
            }
        } else if (!std::isalpha(static_cast<unsigned char>(c[0]))) {
            colour = std::atoi(c);
            // Only the 16 colours travel; every machine refuses any other.
            if (colour < 0 || colour > 15) {
                CON_Output("Color %s not found.\n", c);
                colour = 0;
            }
        } else {
            // A word is looked up by name without regard to case, and its index in colour_names is
            // the colour number.
            colour = -1;
            for (int i = 0; i < 16 && colour < 0; i++)
                if (!strcasecmp(colour_names[i], c))
                    colour = i;
            if (colour < 0) {
                CON_Output("Color %s not found.\n", c);
                colour = 0;
            }
        }
    } else if (ctf) {
        colour = me.ctfteam;
    }
    // Colour 0 stands for no choice, so outside CTF a missing, unknown or zero colour falls back
    // to the skin's preferred one.
    if (colour == 0 && !(ctf && argc <= 2))
        colour = SkinPrefColour(skin);
    char name[MAXNAME + 1];
    if (argc > 3)
        std::snprintf(name, sizeof name, "%s", CMD_Arg(3));
    else
        std::snprintf(name, sizeof name, "%sBot", skins[skin].name);
    // Holds the skin, the colour and the name with its terminator. A name of 6 characters makes 9
    // bytes; the longest, 21, fills all 24.
    uint8_t payload[MAXNAME + 3];
    payload[0] = uint8_t(skin);
    payload[1] = uint8_t(colour);
    size_t len = std::strlen(name);
    std::memcpy(payload + 2, name, len + 1);
    if (cvar_queue_text_cmd)
        cvar_queue_text_cmd(23, payload, int(len + 3));
    // Set only after every check has passed, so a refused command does not make later ones wait.
    // BOT_ReceiveJoin clears it.
    bot_add_pending = true;
    CON_Output("Added bot %s with the skin %s ", name, skins[skin].name);
    if (ctf)
        CON_Output("on the %s team.\n", colour == 1 ? "red" : "blue");
    else
        CON_Output("colored %s.\n", colour >= 0 && colour < 16 ? colour_names[colour] : "?");
}

void BOT_Init()
{
    CMD_Register("addbot", Command_AddBot);
    CVAR_Register(&cv_maxbots);
    CVAR_Register(&cv_botcanflyme);
    CVAR_Register(&cv_botcoopai);
    BOT_ClearRacers();
}
