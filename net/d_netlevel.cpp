// Level and game commands of the net game and the game-rule callbacks.
#include "net/d_netlevel.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_findfile.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "game/d_main.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "net/d_netfile.h"
#include "net/d_netplayer.h"
#include "play/p_addons.h"
#include "play/p_fof.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "render/r_things.h"
#include "sound/s_music.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

int map_changes_in_flight;
// The longest file name an add-file or script command carries.
constexpr size_t NAMEDFILE_MAX = 240;
int32_t level_time_limit;

static const cvchoice_t any_count[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
static const cvchoice_t lap_range[] = {{3, "MIN"}, {99, "MAX"}, {0, nullptr}};
// Only 0: a net game does not choose its start values.
static const cvchoice_t start_range[] = {{0, "MIN"}, {0, "MAX"}, {0, nullptr}};
static const cvchoice_t teamplay_choices[] = {{0, "Off"}, {1, "Color"}, {2, "Skin"}, {0, nullptr}};
static const cvchoice_t pause_choices[] = {{0, "Server"}, {1, "All"}, {0, nullptr}};

static void TimelimitChanged();
static void PointlimitChanged();
static void NumlapsChanged();
static void StartcontinuesChanged();
static void StartlivesChanged();
static void StartringsChanged();
static void MuteChanged();
static void DummyconsvarChanged();

cvar_t cv_teamplay = {"teamplay", "Off", CVF_ACTION | CVF_NETVAR, teamplay_choices};
cvar_t cv_pointlimit = {"pointlimit", "0", CVF_ACTION | CVF_NETVAR | CVF_QUIETREGISTER, any_count,
                        PointlimitChanged};
cvar_t cv_numlaps = {"numlaps", "3", CVF_ACTION | CVF_NETVAR | CVF_NOHELP, lap_range,
                     NumlapsChanged};
cvar_t cv_timelimit = {"timelimit", "0", CVF_ACTION | CVF_NETVAR | CVF_QUIETREGISTER, any_count,
                       TimelimitChanged};
cvar_t cv_startrings = {"startrings", "0", CVF_ACTION | CVF_NETVAR | CVF_NOHELP, start_range,
                        StartringsChanged};
cvar_t cv_startlives = {"startlives", "0", CVF_ACTION | CVF_NETVAR | CVF_NOHELP, start_range,
                        StartlivesChanged};
cvar_t cv_startcontinues = {"startcontinues", "0", CVF_ACTION | CVF_NETVAR | CVF_NOHELP,
                            start_range, StartcontinuesChanged};
cvar_t cv_pausepermission = {"pausepermission", "Server", CVF_NETVAR, pause_choices};
cvar_t cv_mute = {"mute", "Off", CVF_ACTION | CVF_NETVAR, cv_onoff, MuteChanged};
cvar_t cv_skipmapcheck = {"skipmapcheck", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_dummyconsvar = {"dummyconsvar", "Off", CVF_ACTION | CVF_NOHELP, cv_onoff,
                          DummyconsvarChanged};

// Puts a value back on this machine alone, without the callback: every
// machine runs the same callback on the same change and corrects it alike.
static void SetBack(cvar_t *var, int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(n));
    uint32_t action = var->flags & CVF_ACTION;
    var->flags &= ~uint32_t(CVF_ACTION);
    CVAR_ApplyValue(var, text);
    var->flags |= action;
}

static bool FromServerOrAdmin(int player)
{
    return player == serverplayer || (admin_player >= 0 && player == admin_player);
}

static bool ServerOrAdmin()
{
    return is_server || (admin_player >= 0 && consoleplayer == admin_player);
}

static const char *NameOf(int player)
{
    return player >= 0 && player < 32 ? player_names[player] : "?";
}

static bool SinglePlay()
{
    return !netgame && !multiplayer && !cv_splitscreen.value;
}

// Any play apart from one player alone: a net game, or several players here.
static bool SeveralPlayers()
{
    return netgame || multiplayer;
}

// The map lump name's number: "map01" or "MAP01" is 1; 0 when no map has it.
static int MapNumberOfWord(const char *word)
{
    for (int map = 1; map <= NUMMAPS; map++)
        if (!strcasecmp(G_MapLumpName(map), word))
            return map;
    return 0;
}

struct namednumber_t {
    const char *name;
    int number;
};
static const namednumber_t gametype_names[] = {
    {"Race", 43}, {"Match", GT_MATCH}, {"Tag", GT_TAG}, {"CTF", GT_CTF}};
static const namednumber_t skill_names[] = {
    {"Easy", 1}, {"Normal", 2}, {"Hard", 3}, {"Very Hard", 4}, {"Ultimate", 5}};

static const char *GametypeName(int type)
{
    switch (type) {
    case GT_COOP:
        return "Single Player";
    case GT_MATCH:
        return "Match";
    case GT_RACE:
    case GT_TIMERACE:
        return "Race";
    case GT_TAG:
        return "Tag";
    case GT_CTF:
        return "CTF";
    default:
        return "Unknown";
    }
}

// The level-type bit a level must carry for the game type; 0 none needed.
static uint16_t LevelTypeOf(int type)
{
    switch (type) {
    case GT_MATCH:
        return TOL_MATCH;
    case GT_RACE:
    case GT_TIMERACE:
        return TOL_RACE;
    case GT_TAG:
        return TOL_TAG;
    case GT_CTF:
        return TOL_CTF;
    default:
        return 0;
    }
}

// Skill 5 is offered once the second unlock stage is reached.
static bool UltimateAllowed()
{
    return (progress_flags & 7) >= 2;
}

// The word after the option, or null when the option is not given (or last).
static const char *OptionWord(const char *option)
{
    for (int i = 2; i + 1 < CMD_ArgCount(); i++)
        if (!strcasecmp(CMD_Arg(i), option))
            return CMD_Arg(i + 1);
    return nullptr;
}

static bool HasOption(const char *option)
{
    for (int i = 2; i < CMD_ArgCount(); i++)
        if (!strcasecmp(CMD_Arg(i), option))
            return true;
    return false;
}

static void Command_Map()
{
    if (CMD_ArgCount() < 2 || CMD_ArgCount() > 8) {
        CON_Output("map <mapname> [-gametype <type>]: warp to map\n");
        return;
    }
    if (!ServerOrAdmin()) {
        CON_Output("Only the server can change the map\n");
        return;
    }
    const char *word = CMD_Arg(1);
    if (W_FindLumpByName(word) == -1) {
        CON_Output("Invalid map name %s\n", word);
        return;
    }
    // Not done: single play still warps in an unmodified game (the menus use it).
    int reset = 1;
    if (HasOption("-noresetplayers")) {
        if (devmode)
            reset = 0;
        else
            CON_Output("Devmode must be enabled for this option.\n");
    }
    int map = std::strlen(word) == 5 && !std::strncmp(word, "map", 3) ? MapNumberOfWord(word) : 0;
    if (map == 0) {
        CON_Output("Invalid map name %s\n", word);
        return;
    }
    int skill = game_skill ? game_skill : 2;
    if (const char *s = OptionWord("-skillisforsuckers")) {
        int top = UltimateAllowed() ? 5 : 4;
        for (const namednumber_t &n : skill_names)
            if (!strcasecmp(s, n.name) && n.number <= top)
                skill = n.number;
        int number = std::atoi(s);
        if (number >= 1 && number <= top)
            skill = number;
    }
    int type = current_gametype;
    if (const char *t = OptionWord("-gametype")) {
        if (SinglePlay()) {
            CON_Output("You can't switch gametypes in single player!\n");
            return;
        }
        bool found = false;
        for (const namednumber_t &n : gametype_names)
            if (!strcasecmp(t, n.name)) {
                type = n.number;
                found = true;
            }
        if (found && type == 43) {
            CVAR_SetInt(&cv_racetype, 1);
            type = GT_RACE;
        } else if (!found) {
            char *after = nullptr;
            long number = std::strtol(t, &after, 10);
            if (after == t || *after) {
                CON_Output("map <mapname> [-gametype <type>]: warp to map\n");
                return;
            }
            type = int(number);
        }
    }
    if (!devmode && !HasOption("-forceisforsuckers") && !cv_skipmapcheck.value) {
        uint16_t bits = level_headers[map - 1].typeoflevel;
        if (SeveralPlayers()) {
            uint16_t need = LevelTypeOf(type == 42 ? GT_MATCH : type);
            if (need && !(bits & need)) {
                CON_Output("That level doesn't support %s mode!\n(Use -force to override)\n",
                           GametypeName(type == 42 ? GT_MATCH : type));
                return;
            }
        } else if (!(bits & 0x1000)) {
            CON_Output("That level doesn't support Single Player mode!\n");
            return;
        }
    }
    D_AskMapChange(map, type, skill, reset, 0, 0, 0);
}

// With other machines in the game the request travels as text commands 17
// (the random index) and 6, so every machine loads the map at the same tic
// from the same random state; a machine alone keeps it and carries it out
// after the next tic, where the text command would run. A dedicated server's start-up
// only chooses the level it loads itself.
static struct {
    bool pending;
    int map, gametype, skill, resetplayers, skip;
    uint8_t random; // the random index when the change was asked for
} map_request;

// The request last asked for; with delay 1 it waits (pending) until the tic
// runner issues it. Its extra value gives 7 emeralds at a reset when set.
static struct {
    bool pending;
    int map, gametype, skill, resetplayers, skip, value;
} asked;

void D_AskMapChange(int map, int gametype, int skill, int resetplayers, int delay, int skip,
                    int value)
{
    if (verbose)
        CON_Output("Map change: mapnum=%d gametype=%d skill=%d resetplayers=%d delay=%d "
                   "skipprecutscene=%d\n",
                   map, gametype, skill, resetplayers, delay, skip);
    if (delay != 2) {
        if (map < 1 || map > NUMMAPS)
            return;
        asked = {delay == 1, map, gametype, skill, resetplayers, skip, value};
        if (delay == 1)
            return;
    } else if (!asked.pending) {
        return;
    }
    asked.pending = false;
    map = asked.map;
    gametype = asked.gametype;
    skill = asked.skill;
    resetplayers = asked.resetplayers;
    skip = asked.skip;
    value = asked.value;
    if (dedicated && gamestate != GS_LEVEL) {
        current_map = int16_t(map);
        current_gametype = gametype;
        game_skill = skill;
        return;
    }
    if (is_server)
        D_LaunchServer();
    bool peers = false;
    for (int node = 1; node < 32; node++)
        peers = peers || node_in_game[node];
    uint8_t change[5 + 9] = {uint8_t(skill), uint8_t(resetplayers ? 0 : 2), uint8_t(gametype),
                             uint8_t(skip), uint8_t(value)};
    std::snprintf(reinterpret_cast<char *>(change + 5), 9, "%s", G_MapLumpName(map));
    int length = 5 + int(std::strlen(reinterpret_cast<char *>(change + 5))) + 1;
    if (netgame && (peers || !is_server)) {
        map_changes_in_flight++;
        uint8_t rnd = uint8_t(M_GetRandomIndex());
        D_QueueTextCmd(TC_RANDOMINDEX, &rnd, 1);
        D_QueueTextCmd(TC_MAPCHANGE, change, length);
        return;
    }
    // A demo replays the change as the text commands it stands for: the
    // random index of the request, then the change, which thus loads the
    // map from the same random state when played back.
    // A lone game being recorded starts its new game from index 0; the demo
    // says so, so that a playback on a server (where the new game keeps the
    // index) starts from it too.
    uint8_t rnd = uint8_t(!netgame && demo_recording ? 0 : M_GetRandomIndex());
    G_NoteDemoTextCmd(TC_RANDOMINDEX, &rnd, 1);
    G_NoteDemoTextCmd(TC_MAPCHANGE, change, length);
    map_request = {true, map, gametype, skill, resetplayers, skip, rnd};
}

void D_IssuePendingMapChange()
{
    if (asked.pending)
        D_AskMapChange(0, 0, 0, 0, 2, 0, 0);
}

// A request's type byte: 42 and 43 stand for Match with team play and Race
// against the clock alone.
int D_TakeRequestedGametype(int type)
{
    if (type == 42) {
        if (is_server)
            CVAR_SetInt(&cv_teamplay, 1);
        return GT_MATCH;
    }
    if (type == 43) {
        if (is_server)
            CVAR_SetInt(&cv_racetype, 1);
        return GT_RACE;
    }
    return type;
}

static bool ValidRequestType(int type)
{
    return (type >= GT_COOP && type <= GT_CTF) || type == 42 || type == 43;
}

// Starts the requested game on this machine.
static void StartRequestedGame(int skill, const char *name, int reset, int skip, int value)
{
    if (!skip) {
        if (verbose)
            CON_Output("Warping to %s [skill=%d resetplayer=%d lastgametype=%d gametype=%d "
                       "cpnd=%d]\n",
                       name, skill, reset, next_gametype, current_gametype, map_changes_in_flight);
        CON_Output("Speeding off to %s...\n", verbose ? name : "level");
    }
    if (reset)
        emeralds = SinglePlay() && value && (progress_flags & 8) ? 127 : 0;
    G_SetUpNewGame(skill, name, reset, skip);
    // A time-attack run plays the character its menu chose (`chooseskin`
    // counts the skins from 1), in that character's own colour.
    if (time_attack_mode) {
        const cvar_t *choose = CVAR_Lookup("chooseskin");
        int skin = choose ? choose->value - 1 : -1;
        if (skin >= 0 && skin < skin_count)
            R_SetPlayerSkinAndColor(&player_slots[0], skin, std::atoi(skins[skin].prefcolor));
    }
}

// A map change of the net game: every machine loads the map at the same tic.
static void Got_MapChange(const uint8_t **cursor, const uint8_t *end, int player)
{
    if (end - *cursor < 5) {
        D_CutShort(cursor, end, player);
        return;
    }
    const uint8_t *b = *cursor;
    *cursor += 5;
    char name[9];
    if (!D_TakeText(cursor, end, name, sizeof name, player))
        return;
    if (!FromServerOrAdmin(player)) {
        CON_Output("Illegal map change received from %s\n", NameOf(player));
        D_KickOffender(player);
        return;
    }
    // A request that names no skill, type or map of this game changes nothing.
    if (b[0] < 1 || b[0] > 5 || !ValidRequestType(b[2]) || W_FindLumpByName(name) == -1) {
        CON_Output("Bad map change received from %s\n", NameOf(player));
        return;
    }
    if (map_changes_in_flight > 0)
        map_changes_in_flight--;
    int previous = current_gametype;
    current_gametype = D_TakeRequestedGametype(b[2]);
    if (current_gametype != previous)
        D_ApplyGametypeDefaults(previous);
    NET_DebugLine("map change to %s, game type %d\n", name, current_gametype);
    StartRequestedGame(b[0], name, (b[1] & 2) ? 0 : 1, b[3], b[4]);
}

void D_RunPendingMapChange()
{
    if (!map_request.pending)
        return;
    map_request.pending = false;
    if (!dedicated)
        player_in_game[consoleplayer] = true;
    int previous = current_gametype;
    current_gametype = map_request.gametype;
    if (current_gametype != previous)
        D_ApplyGametypeDefaults(previous);
    M_SetRandomIndex(map_request.random);
    G_SetUpNewGame(map_request.skill, G_MapLumpName(map_request.map), map_request.resetplayers,
                   map_request.skip);
}

static bool Stepped(const cvar_t &var)
{
    return var.user_set != 0;
}

void D_ApplyGametypeDefaults(int previous)
{
    int type = current_gametype;
    if (is_server && SeveralPlayers()) {
        CVAR_SetInt(&cv_respawnitem, type >= GT_MATCH && type <= GT_CTF ? 1 : 0);
        if (type == GT_MATCH) {
            if (!Stepped(cv_timelimit) && !Stepped(cv_pointlimit)) {
                CVAR_SetInt(&cv_pointlimit, 0);
                CVAR_SetInt(&cv_timelimit, 5);
            }
        } else if (type == GT_TAG) {
            CVAR_SetInt(&cv_timelimit, 0);
            CVAR_SetInt(&cv_pointlimit, 10);
        } else if (type == GT_CTF) {
            CVAR_SetInt(&cv_timelimit, 0);
            CVAR_SetInt(&cv_pointlimit, 5);
            // The local players without a team send their info again.
            if (!player_slots[consoleplayer].ctfteam)
                D_NameChanged();
            if (!player_slots[netgame ? secondarydisplayplayer : 1].ctfteam)
                D_Name2Changed();
        }
        if ((type == GT_MATCH || type == GT_TAG || type == GT_CTF) && !Stepped(cv_respawnitemtime))
            CVAR_Set(&cv_respawnitemtime, cv_respawnitemtime.defaultvalue);
    }
    if (is_server && (type == GT_COOP || type == GT_RACE)) {
        if (cv_timelimit.value)
            CVAR_SetInt(&cv_timelimit, 0);
        if (cv_pointlimit.value)
            CVAR_SetInt(&cv_pointlimit, 0);
    }
    // A user's point limit keeps its weight: a match counts 500 a kill.
    if ((Stepped(cv_timelimit) || Stepped(cv_pointlimit)) && cv_pointlimit.value) {
        bool from_match = previous == GT_MATCH, to_match = type == GT_MATCH;
        bool from_flags = previous == GT_TAG || previous == GT_CTF;
        bool to_flags = type == GT_TAG || type == GT_CTF;
        if (from_match && to_flags)
            CVAR_SetInt(&cv_pointlimit, cv_pointlimit.value / 500);
        else if (from_flags && to_match)
            CVAR_SetInt(&cv_pointlimit, cv_pointlimit.value * 500);
    }
    if (previous == GT_CTF && type != GT_CTF)
        for (player_t &p : player_slots)
            p.ctfteam = 0;
}

void D_ExitGame()
{
    D_LeaveNetGame();
    if (kaulcom)
        D_ClientFallBack();
    CVAR_ClearStepMarks();
    if (current_gametype == GT_CTF)
        for (player_t &p : player_slots)
            p.ctfteam = 0;
    // The split-screen callback drops the second local player.
    if (cv_splitscreen.value)
        CVAR_SetInt(&cv_splitscreen, 0);
    devmode = false;
    // A time-attack run goes back to its own menu page.
    if (!time_attack_mode)
        D_OpenMenuTitle();
}

static void Command_ExitLevel()
{
    if (!SeveralPlayers() && !devmode && !(multiplayer && current_gametype != GT_COOP)) {
        CON_Output("You can't use this in single player!\n");
        return;
    }
    if (!ServerOrAdmin()) {
        CON_Output("Only the server can exit the level\n");
        return;
    }
    if (gamestate != GS_LEVEL || demo_playback) {
        CON_Output("You should be in a level to exit it!\n");
        return;
    }
    D_QueueTextCmd(TC_EXITLEVEL, nullptr, 0);
}

// The level's end that the server's player code asked for.
static void Got_ExitLevel(const uint8_t **, const uint8_t *, int player)
{
    if (!FromServerOrAdmin(player)) {
        CON_Output("Illegal exitlevel command received from %s\n", NameOf(player));
        D_KickOffender(player);
        return;
    }
    G_RequestLevelComplete();
}

static void QueueExitLevel()
{
    D_QueueTextCmd(TC_EXITLEVEL, nullptr, 0);
}

bool D_DigestOfFile(const char *path, uint8_t digest[16])
{
    return W_ComputeFileDigest(path, digest) == 0;
}

// The part of a path after its last separator.
static const char *BareName(const char *path)
{
    const char *bare = path;
    for (const char *c = path; *c; c++)
        if (*c == '/' || *c == '\\' || *c == ':')
            bare = c + 1;
    return bare;
}

// A bare name another machine may look for: not empty, no "..".
static bool SafeFileName(const char *name)
{
    return name[0] && !std::strstr(name, "..");
}

// The path this machine last named in an add-file or script command: where
// it finds the file itself when the command comes back. Local, kept for the run.
static char sent_path[FINDFILE_PATH_SIZE];

// Finds the bare name with the digest (all zero: any digest); the buffer of
// FINDFILE_PATH_SIZE bytes then holds the path. 1 found, 5 found with
// another digest, 0 not found.
static int FindFileWithDigest(char *name, const uint8_t digest[16], bool check)
{
    if (sent_path[0] && !strcasecmp(BareName(sent_path), name)) {
        uint8_t mine[16];
        if (D_DigestOfFile(sent_path, mine)) {
            std::snprintf(name, FINDFILE_PATH_SIZE, "%s", sent_path);
            return !check || !std::memcmp(mine, digest, 16) ? 1 : 5;
        }
    }
    char found[FINDFILE_PATH_SIZE];
    std::snprintf(found, sizeof found, "%s", name);
    // The user, data and current folders, as for a file the server lists.
    int result = D_FindNeededFile(found, check ? digest : nullptr, check);
    if (result == 0)
        return 0;
    std::snprintf(name, FINDFILE_PATH_SIZE, "%s", found);
    return result;
}

static void MarkModified(bool keeps_data_matters)
{
    if (modifiedgame && !(keeps_data_matters && mod_keeps_data))
        return;
    modifiedgame = true;
    if (SinglePlay())
        CON_Output("WARNING: Game must be restarted to record statistics.\n");
}

static bool MayAddToGame()
{
    if (!netgame || ServerOrAdmin())
        return true;
    CON_Output("Sorry, only the server can do this.\n");
    return false;
}

// Queues the add-file or script command: the bare name with its NUL, a
// reserved byte and the file's digest.
static void QueueNamedFile(int id, const char *path, const uint8_t digest[16])
{
    std::snprintf(sent_path, sizeof sent_path, "%s", path);
    const char *bare = BareName(path);
    uint8_t b[NAMEDFILE_MAX + 1 + 1 + 16];
    size_t n = std::min(std::strlen(bare), NAMEDFILE_MAX);
    std::memcpy(b, bare, n);
    b[n++] = 0;
    b[n++] = 0;
    std::memcpy(b + n, digest, 16);
    D_QueueTextCmd(id, b, int(n + 16));
}

// Reads the name, the reserved byte and the digest; false when cut short.
static bool TakeNamedFile(const uint8_t **cursor, const uint8_t *end, char *name, uint8_t *digest,
                          int player)
{
    if (!D_TakeText(cursor, end, name, NAMEDFILE_MAX + 1, player))
        return false;
    if (end - *cursor < 17)
        return D_CutShort(cursor, end, player);
    std::memcpy(digest, *cursor + 1, 16);
    *cursor += 17;
    return true;
}

// Only the bare name is looked for, never a path of the sender's choice;
// false (with the line) for a name that cannot be a file of ours.
static bool TakeBareName(char *name, const char *what)
{
    const char *bare = BareName(name);
    if (!SafeFileName(bare) || std::strstr(name, "..")) {
        CON_Output("Unknown error finding %s file (%s) the server added.\n", what, name);
        return false;
    }
    std::memmove(name, bare, std::strlen(bare) + 1);
    return true;
}

static void ReportMissingFile(int found, const char *name, const char *what)
{
    D_ExitGame();
    if (found == 5)
        CON_Output("Checksum mismatch while loading %s.\nMake sure you have the copy of\nthis "
                   "file that the server has.\n",
                   name);
    else if (found == 0)
        CON_Output("The server tried to add %s,\nbut you don't have this file.\nYou need to find "
                   "it in order\nto play on this server.",
                   name);
    else
        CON_Output("Unknown error finding %s file (%s) the server added.\n", what, name);
}

static void Command_AddFile()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("addfile <wadfile.wad>: load wad file\n");
        return;
    }
    if (!MayAddToGame())
        return;
    const char *path = CMD_Arg(1);
    if (!modifiedgame && !W_IsMusicOnlyFile(path))
        MarkModified(false);
    if (!netgame) {
        P_AddWadFile(path, nullptr);
        return;
    }
    uint8_t digest[16];
    if (!D_DigestOfFile(path, digest)) {
        CON_Output("File doesn't exist.\n");
        return;
    }
    QueueNamedFile(TC_ADDFILE, path, digest);
}

static void Got_AddFile(const uint8_t **cursor, const uint8_t *end, int player)
{
    char name[FINDFILE_PATH_SIZE];
    uint8_t digest[16];
    if (!TakeNamedFile(cursor, end, name, digest, player))
        return;
    if (!FromServerOrAdmin(player)) {
        CON_Output("Illegal addfile command received from %s\n", NameOf(player));
        D_KickOffender(player);
        return;
    }
    if (!TakeBareName(name, "wad"))
        return;
    char bare[FINDFILE_PATH_SIZE];
    std::snprintf(bare, sizeof bare, "%s", name);
    int found = FindFileWithDigest(name, digest, true);
    if (found != 1) {
        ReportMissingFile(found, bare, "wad");
        return;
    }
    // The server named it: its scripts' console text runs as data, and their
    // mistakes are not fatal here.
    wad_open_untrusted = true;
    bool added = P_AddWadFile(name, nullptr);
    wad_open_untrusted = false;
    if (!added) {
        ReportMissingFile(-1, bare, "wad");
        return;
    }
    modifiedgame = true;
}

static bool EndsWithZef(const char *name)
{
    size_t n = std::strlen(name);
    return n >= 4 && !strcasecmp(name + n - 4, ".zef");
}

static void Command_RunZef()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("runzef <zeffile.zef> or <lumpname>: run a zef\n");
        return;
    }
    if (!MayAddToGame())
        return;
    MarkModified(true);
    const char *name = CMD_Arg(1);
    if (!netgame) {
        P_LoadZefFileOrLump(name);
        return;
    }
    // A script file travels with its digest like an archive; a lump's
    // archive was checked when it was added, so its digest stays zero.
    uint8_t digest[16] = {};
    if (EndsWithZef(name) && !D_DigestOfFile(name, digest)) {
        CON_Output("File doesn't exist.\n");
        return;
    }
    QueueNamedFile(TC_RUNZEF, name, digest);
}

static void Got_RunZef(const uint8_t **cursor, const uint8_t *end, int player)
{
    char name[FINDFILE_PATH_SIZE];
    uint8_t digest[16];
    if (!TakeNamedFile(cursor, end, name, digest, player))
        return;
    if (!FromServerOrAdmin(player)) {
        CON_Output("Illegal runzef command received from %s\n", NameOf(player));
        D_KickOffender(player);
        return;
    }
    if (!TakeBareName(name, "zef"))
        return;
    char bare[FINDFILE_PATH_SIZE];
    std::snprintf(bare, sizeof bare, "%s", name);
    if (EndsWithZef(name)) {
        int found = FindFileWithDigest(name, digest, true);
        if (found != 1) {
            ReportMissingFile(found, bare, "zef");
            return;
        }
    }
    // Its console text runs as data-supplied text, as an added archive's does.
    wad_open_untrusted = true;
    int ran = P_LoadZefFileOrLump(name);
    wad_open_untrusted = false;
    if (!ran)
        ReportMissingFile(-1, bare, "zef");
}

static void Command_Pause()
{
    bool pause = CMD_ArgCount() > 1 ? std::atoi(CMD_Arg(1)) != 0 : !paused;
    if (cv_pausepermission.value != 1 && !ServerOrAdmin()) {
        CON_Output("Only the server can pause the game.\n");
        return;
    }
    if (gamestate != GS_LEVEL && gamestate != GS_INTERMISSION) {
        CON_Output("You can only pause while in a level or intermission.\n");
        return;
    }
    uint8_t byte = pause ? 1 : 0;
    D_QueueTextCmd(TC_PAUSE, &byte, 1);
}

static void Got_Pause(const uint8_t **cursor, const uint8_t *end, int player)
{
    if (*cursor >= end) {
        D_CutShort(cursor, end, player);
        return;
    }
    bool pause = *(*cursor)++ != 0;
    if (netgame && cv_pausepermission.value == 0 && !FromServerOrAdmin(player)) {
        CON_Output("Illegal pause command received from %s\n", NameOf(player));
        D_KickOffender(player);
        return;
    }
    paused = pause;
    if (!demo_playback && netgame)
        CON_Output(pause ? "Game paused by %s\n" : "Game unpaused by %s\n", NameOf(player));
    if (pause)
        S_PauseAudio();
    else if (netgame || !menu_open)
        S_ResumeAudio();
}

constexpr int MT_COMPANION0 = 423; // the three companion followers are 423..425

// Toggles the player's companion `which`: off removes the follower that
// follows him, on brings a new one out at his position.
static void ToggleCompanion(int player, int which)
{
    player_t *p = &player_slots[player];
    if (p->abilityobject[which]) {
        p->abilityobject[which] = 0;
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
            if (t->function != P_ObjectTic)
                continue;
            mobj_t *mo = reinterpret_cast<mobj_t *>(t);
            if (mo->type == MT_COMPANION0 + which && p->mo && mo->target == p->mo)
                P_EnterState(mo, S_VANISH);
        }
        return;
    }
    p->abilityobject[which] = 1;
    if (p->mo) {
        mobj_t *mo = P_NewObject(p->mo->x, p->mo->y, p->mo->z, MT_COMPANION0 + which);
        if (mo)
            mo->target = p->mo;
    }
}

static void Got_Companion0(const uint8_t **, const uint8_t *, int player)
{
    ToggleCompanion(player, 0);
}
static void Got_Companion1(const uint8_t **, const uint8_t *, int player)
{
    ToggleCompanion(player, 1);
}
static void Got_Companion2(const uint8_t **, const uint8_t *, int player)
{
    ToggleCompanion(player, 2);
}

struct companioncmd_t {
    const char *name;
    int id;
    bool second;
};
static const companioncmd_t companion_cmds[] = {
    {"togglecheese", 20, false}, {"togglecheese2", 20, true}, {"togglechip", 21, false},
    {"togglechip2", 21, true},   {"togglebirdie", 22, false}, {"togglebirdie2", 22, true},
};

static void Command_Companion()
{
    for (const companioncmd_t &c : companion_cmds) {
        if (strcasecmp(CMD_Arg(0), c.name))
            continue;
        if (!c.second)
            D_QueueTextCmd(c.id, nullptr, 0);
        else if (cv_splitscreen.value)
            D_QueueTextCmd2(c.id, nullptr, 0);
        return;
    }
}

static void TimelimitChanged()
{
    if (is_server && (current_gametype == GT_COOP || current_gametype == GT_RACE) &&
        cv_timelimit.value) {
        CVAR_SetIntSilently(&cv_timelimit, 0);
        return;
    }
    if (cv_timelimit.value) {
        CON_Output("Levels will end after %d minute%s.\n", cv_timelimit.value,
                   cv_timelimit.value == 1 ? "" : "s");
        level_time_limit = cv_timelimit.value * 2100;
    } else {
        level_time_limit = 0;
        if (SeveralPlayers())
            CON_Output("Time limit disabled\n");
    }
}

static void PointlimitChanged()
{
    if (is_server && (current_gametype == GT_COOP || current_gametype == GT_RACE)) {
        if (cv_pointlimit.value)
            CVAR_SetIntSilently(&cv_pointlimit, 0);
        return;
    }
    if (cv_pointlimit.value)
        CON_Output("Levels will end after %s scores %d point%s.\n",
                   cv_teamplay.value || current_gametype == GT_CTF ? "a team" : "someone",
                   cv_pointlimit.value, cv_pointlimit.value == 1 ? "" : "s");
    else if (SeveralPlayers())
        CON_Output("Point limit disabled\n");
}

static void NumlapsChanged()
{
    if ((netgame && (multiplayer || current_gametype == GT_RACE)) || devmode) {
        if (cv_numlaps.value > 2 && SeveralPlayers())
            CON_Output("Number of laps set to %d\n", cv_numlaps.value);
        return;
    }
    if (cv_numlaps.value != 3)
        SetBack(&cv_numlaps, 3);
}

// Outside a net game a start value needs its unlock; false (and the value
// put back) when it is not earned.
static bool Earned(cvar_t *var, bool unlocked)
{
    if (!var->value || netgame || unlocked)
        return true;
    CON_Output("You haven't earned this yet.\n");
    if (var->value)
        SetBack(var, 0);
    return false;
}

static void StartValueApplied(cvar_t *var, void (*apply)(player_t *, int32_t))
{
    if (!var->value)
        return;
    for (int i = 0; i < 32; i++)
        if (player_in_game[i])
            apply(&player_slots[i], var->value);
    MarkModified(true);
}

static void StartcontinuesChanged()
{
    if (Earned(&cv_startcontinues, progress_flags & 16))
        StartValueApplied(&cv_startcontinues, [](player_t *p, int32_t v) { p->continues = v; });
}

static void StartlivesChanged()
{
    if (Earned(&cv_startlives, progress_flags & 16))
        StartValueApplied(&cv_startlives, [](player_t *p, int32_t v) { p->lives = v; });
}

static void StartringsChanged()
{
    if (Earned(&cv_startrings, (progress_flags & 7) > 4))
        StartValueApplied(&cv_startrings, [](player_t *p, int32_t v) {
            p->rings = v;
            if (p->mo)
                p->mo->health = v + 1;
        });
}

// Set once the level items are registered: the defaults' callbacks say nothing.
static bool level_items_ready;

static void MuteChanged()
{
    if (!level_items_ready || ServerOrAdmin())
        return;
    CON_Output(cv_mute.value ? "Chat has been muted.\n" : "Chat is no longer muted.\n");
}

static void DummyconsvarChanged()
{
    if (!cv_dummyconsvar.value)
        return;
    SetBack(&cv_dummyconsvar, 0);
    CVAR_ClearStepMarks();
}

// `ringslinger` is registered by the module that reads it.
static void RingslingerChanged()
{
    cvar_t *var = CVAR_Lookup("ringslinger");
    if (var && var->value && Earned(var, (progress_flags & 7) > 2))
        MarkModified(true);
}

void D_RegisterLevelItems()
{
    CMD_Register("map", Command_Map);
    CMD_Register("exitgame", D_ExitGame);
    CMD_Register("exitlevel", Command_ExitLevel);
    CMD_Register("addfile", Command_AddFile, CMDF_TRUSTED);
    CMD_Register("runzef", Command_RunZef, CMDF_TRUSTED);
    CMD_Register("pause", Command_Pause);
    for (const companioncmd_t &c : companion_cmds)
        CMD_Register(c.name, Command_Companion);
    D_SetTextCmdHandler(TC_MAPCHANGE, Got_MapChange);
    D_SetTextCmdHandler(TC_EXITLEVEL, Got_ExitLevel);
    D_SetTextCmdHandler(TC_ADDFILE, Got_AddFile);
    D_SetTextCmdHandler(TC_RUNZEF, Got_RunZef);
    D_SetTextCmdHandler(TC_PAUSE, Got_Pause);
    D_SetTextCmdHandler(20, Got_Companion0);
    D_SetTextCmdHandler(21, Got_Companion1);
    D_SetTextCmdHandler(22, Got_Companion2);
    player_exit_request = QueueExitLevel;
    level_items_ready = true;
    if (cvar_t *var = CVAR_Lookup("ringslinger"); var && !var->callback)
        var->callback = RingslingerChanged;
}

// Outside a net game a gravity other than the default needs the first
// unlock stage; it then becomes the world's gravity.
static void GravityChanged()
{
    cvar_t *var = CVAR_Lookup("gravity");
    if (!var)
        return;
    bool changed = var->text && var->defaultvalue && std::strcmp(var->text, var->defaultvalue);
    if (!netgame && changed && (progress_flags & 7) <= 1) {
        CON_Output("You haven't earned this yet.\n");
        uint32_t action = var->flags & CVF_ACTION;
        var->flags &= ~uint32_t(CVF_ACTION);
        CVAR_ApplyValue(var, var->defaultvalue);
        var->flags |= action;
        return;
    }
    gravity_value = var->value;
}

void D_AttachGravityCheck()
{
    if (cvar_t *var = CVAR_Lookup("gravity"); var && !var->callback)
        var->callback = GravityChanged;
}
