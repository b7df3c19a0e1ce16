/*
 * Saving and loading pass through three stages: console text, a net text command, then file work.
 * The queue functions put a "save" or "load" line in the command buffer, the console commands
 * check it and send the slot as a net text command, and the handlers check sender and game mode
 * before touching a file. Building and loading work on plain byte buffers through the shared
 * save_cursor, so the file functions around them only deal with paths, memory and messages.
 * G_AddSaveCommands has to run first, since it connects these stages.
 */
#include "game/g_save.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/z_zone.h"
#include "frontend/hu_stuff.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "game/d_main.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "platform/i_system.h"
#include "play/p_game.h"
#include "play/p_saveg.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "render/r_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

void G_SaveGamePath(unsigned slot, char *out, size_t size)
{
    // savegame_name holds one %u for the slot.
    std::snprintf(out, size, savegame_name, slot);
}

static void VersionText(char *out)
{
    // All 16 bytes are written to the file and compared on loading, so the tail must be zeros and
    // not stack leftovers: "version 146" fills 11 bytes and leaves five zeros.
    std::memset(out, 0, SAVE_VERSION_SIZE);
    std::snprintf(out, SAVE_VERSION_SIZE, "version %d", SAVE_VERSION);
}

void G_QueueSaveGame(unsigned slot, const char *description)
{
    // Other machines drop the request here without a message.
    if (!is_server)
        return;
    char line[128];
    // The quotes keep a description with spaces together as one argument, because Command_Save
    // reads only argument 2. The newline ends the command in the buffer.
    std::snprintf(line, sizeof line, "save %u \"%s\"\n", slot, description ? description : "");
    CMD_QueueText(line);
}

void G_QueueLoadGame(unsigned slot)
{
    char line[32];
    std::snprintf(line, sizeof line, "load %u\n", slot);
    CMD_QueueText(line);
}

size_t G_BuildSaveFile(uint8_t *out, const char *description)
{
    // P_WriteSaveStream takes no arguments and continues at save_cursor, so the cursor must be
    // opened and both frame fields written before it runs.
    P_CursorOpen(&save_cursor, out, SAVE_BUFFER_SIZE);
    // The field is padded with zeros to 24 bytes. A description of 24 characters or more fills it
    // completely and has no terminator in the file.
    char text[SAVE_DESCRIPTION_SIZE] = {};
    if (description)
        std::strncpy(text, description, SAVE_DESCRIPTION_SIZE);
    P_WriteBytes(&save_cursor, text, SAVE_DESCRIPTION_SIZE);
    char version[SAVE_VERSION_SIZE];
    VersionText(version);
    P_WriteBytes(&save_cursor, version, SAVE_VERSION_SIZE);
    P_WriteSaveStream();
    // One check at the end covers the frame and the stream together, so a save that does not fit
    // is never handed back as a shorter file.
    if (save_cursor.failed)
        I_FatalError("Savegame buffer overrun");
    return save_cursor.pos;
}

void G_WriteSaveGame(unsigned slot, const char *description)
{
    gameaction = GA_NOTHING;
    char path[512];
    G_SaveGamePath(slot, path, sizeof path);
    uint8_t *buffer = static_cast<uint8_t *>(std::malloc(SAVE_BUFFER_SIZE));
    if (!buffer) {
        CON_Output("No more free memory for savegame\n");
        return;
    }
    size_t length = G_BuildSaveFile(buffer, description);
    bool ok = M_WriteWholeFile(path, buffer, length);
    std::free(buffer);
    gameaction = GA_NOTHING;
    // The clamp keeps the index inside hud_messages even if consoleplayer is outside the player
    // range.
    if (ok)
        hud_messages[std::clamp(consoleplayer, 0, MAXPLAYERS - 1)] = "Game Saved.";
    else
        CON_Output("Error while writing to %s for save slot %u, base: %s\n", path, slot,
                   savegame_name);
    hu_border_repaint = true;
}

// All checks on the frame come before the first change of game state, so a result of 1 leaves the
// running game alone. A result of 2 comes after demo, pause and game type have been changed, and
// the stream may be half read; the caller has to leave the game then, as G_ReadSaveGame does.
int G_LoadSaveFile(const uint8_t *data, size_t size)
{
    char version[SAVE_VERSION_SIZE];
    // The expected text is built by the same function that wrote it, so the comparison covers the
    // padding too. With a 40-byte frame, the smallest accepted size is 41.
    VersionText(version);
    // A file shorter than the frame and one stream byte cannot be this version's.
    if (!data || size < SAVE_HEADER_SIZE + 1 ||
        std::memcmp(data + SAVE_DESCRIPTION_SIZE, version, SAVE_VERSION_SIZE) != 0)
        return 1;
    if (demo_playback)
        G_FinishDemo();
    current_gametype = GT_RACE;
    automap_active = 0;
    paused = false;
    P_CursorOpen(&save_cursor, data + SAVE_HEADER_SIZE, size - SAVE_HEADER_SIZE);
    if (!P_ReadSaveStream())
        return 2;
    // Reached only after the whole stream was read; from here on the loaded level becomes the
    // current state.
    gamestate = GS_LEVEL;
    shown_player = consoleplayer;
    gameaction = GA_NOTHING;
    // Derived from the loaded players: slot 1 in use by someone who is not a bot means a game of
    // two people. Outside a net game the second one must be local, so split screen is turned on.
    multiplayer = player_in_game[1] && !player_slots[1].botrow;
    if (multiplayer && !netgame)
        CVAR_SetInt(&cv_splitscreen, 1);
    if (setsizeneeded)
        R_RecomputeView();
    hu_border_repaint = true;
    CON_CloseNow();
    return 0;
}

void G_ReadSaveGame(unsigned slot)
{
    char path[512];
    G_SaveGamePath(slot, path, sizeof path);
    uint8_t *data = nullptr;
    int length = M_ReadWholeFile(path, &data);
    // An empty file counts as unreadable, yet it may still have produced a block, which is
    // released before returning.
    if (length <= 0 || !data) {
        if (data)
            Z_ReleaseBlock(data);
        CON_Output("Couldn't read file %s\n", path);
        return;
    }
    int result = G_LoadSaveFile(data, size_t(length));
    // The loader is finished with the bytes here, so one release serves all three results.
    Z_ReleaseBlock(data);
    if (result == 1) {
        M_ShowMessageBox("Save game from different version\n\nPress ESC\n", nullptr, MB_NOTICE);
    } else if (result == 2) {
        M_ShowMessageBox("savegame file corrupted\n\nPress ESC\n", nullptr, MB_NOTICE);
        D_ExitGame();
    }
}

// "save <slot> <description>"
static void Command_Save()
{
    if (CMD_ArgCount() < 3) {
        CON_Output("save <slot> <desciption>: save game\n");
        return;
    }
    // The first matching reason wins, and nothing is sent if there is one. Running out of lives
    // blocks saving only outside multiplayer.
    const char *refusal = nullptr;
    if (current_map >= sstage_start && current_map <= sstage_end)
        refusal = "You can't save while in a special stage!\n";
    else if (netgame)
        refusal = "You can't save network games!\n";
    else if (!multiplayer && player_slots[consoleplayer].lives <= 0)
        refusal = "You can't save a game over!\n";
    else if (time_attack_mode)
        refusal = "You can't save while time attacking!\n";
    else if (game_skill == 5)
        refusal = "You can't save while on Ultimate skill!\n";
    if (refusal) {
        CON_Output("%s", refusal);
        return;
    }
    // The slot byte and the description with its terminator.
    uint8_t parameters[1 + SAVE_DESCRIPTION_SIZE + 1] = {};
    // The slot travels as a single byte, so the handler can only receive 0 to 255.
    parameters[0] = uint8_t(std::strtoul(CMD_Arg(1), nullptr, 10));
    // At most 24 characters are copied into a zeroed array with room for 25, so the terminator is
    // always there. For "abc" the count below is 1 + 3 + 1 = 5 bytes.
    std::strncpy(reinterpret_cast<char *>(parameters + 1), CMD_Arg(2), SAVE_DESCRIPTION_SIZE);
    int count = 1 + int(std::strlen(reinterpret_cast<char *>(parameters + 1))) + 1;
    D_QueueTextCmd(TC_SAVEGAME, parameters, count);
}

// "load <slot>"
static void Command_Load()
{
    if (CMD_ArgCount() < 2) {
        CON_Output("load <slot>: load a saved game\n");
        return;
    }
    if (netgame) {
        CON_Output("You can't load in a netgame!\n");
        return;
    }
    // Playback has to end before the command is queued, because Got_LoadGame ignores a load during
    // a demo.
    if (demo_playback)
        G_FinishDemo();
    if (admin_player < 0 || consoleplayer != admin_player)
        D_LaunchServer();
    uint8_t slot = uint8_t(std::strtoul(CMD_Arg(1), nullptr, 10));
    D_QueueTextCmd(TC_LOADGAME, &slot, 1);
}

static bool FromServerOrAdmin(int player)
{
    // A negative admin_player means that nobody is admin.
    return player == serverplayer || (admin_player >= 0 && player == admin_player);
}

static void KickSender(int player)
{
    // The handlers run on every machine, but only the server queues the kick, so a bad command
    // leads to one kick and not one per machine.
    if (is_server && player >= 0 && player < MAXPLAYERS) {
        uint8_t kick[2] = {uint8_t(player), KR_CONSISTENCY};
        D_QueueTextCmd(TC_KICK, kick, 2);
    }
}

// Expects a slot byte, then a description ending in zero. The cursor is moved before the sender is
// judged, so the commands behind this one are still read from the right place after a refusal.
static void Got_SaveGame(const uint8_t **cursor, const uint8_t *end, int player)
{
    const uint8_t *at = *cursor;
    // The search starts after the slot byte and stops at end. A command with only the slot byte
    // searches zero bytes and counts as cut short.
    const uint8_t *nul =
        at < end ? static_cast<const uint8_t *>(std::memchr(at + 1, 0, size_t(end - at - 1)))
                 : nullptr;
    if (!nul) {
        *cursor = end;
        CON_Output("Net command cut short from player %d\n", player);
        KickSender(player);
        return;
    }
    *cursor = nul + 1;
    char description[SAVE_DESCRIPTION_SIZE + 1] = {};
    // The length comes from the sender, so it is capped at 24; the zeroed 25th byte ends the text.
    std::memcpy(description, at + 1, std::min<size_t>(size_t(nul - at - 1), SAVE_DESCRIPTION_SIZE));
    if (player < 0 || player >= MAXPLAYERS || !FromServerOrAdmin(player)) {
        CON_Output("Illegal save game command received from %s\n",
                   player >= 0 && player < MAXPLAYERS ? player_names[player] : "?");
        KickSender(player);
        return;
    }
    // A net game or a demo's playback is never saved, whoever asks.
    if (netgame || demo_playback)
        return;
    G_WriteSaveGame(at[0], description);
}

static void Got_LoadGame(const uint8_t **cursor, const uint8_t *end, int player)
{
    // A missing slot byte leaves the cursor where it is, already at the end.
    if (*cursor >= end) {
        CON_Output("Net command cut short from player %d\n", player);
        KickSender(player);
        return;
    }
    unsigned slot = **cursor;
    ++*cursor;
    // The sender is checked before the game mode, so a forbidden sender is kicked even where the
    // load would be ignored anyway.
    if (player < 0 || player >= MAXPLAYERS || !FromServerOrAdmin(player)) {
        CON_Output("Illegal load game command received from %s\n",
                   player >= 0 && player < MAXPLAYERS ? player_names[player] : "?");
        KickSender(player);
        return;
    }
    // Loading would replace the shared game of every machine, or the demo's.
    if (netgame || demo_playback)
        return;
    G_ReadSaveGame(slot);
}

// Installed as save_level_restart. It frees the intermission's graphics when leaving one, and
// starts the level clock at the current tic.
static void RestartLevelForLoad()
{
    if (gamestate == GS_INTERMISSION)
        IN_ReleaseGraphics();
    level_start_tic = gametic;
    // Loading from one level into another would leave the drawn state equal to the new GS_LEVEL; a
    // different value makes the change visible to the drawing code.
    if (drawn_gamestate == GS_LEVEL)
        drawn_gamestate = GS_FORCEWIPE;
}

void G_AddSaveCommands()
{
    save_level_restart = RestartLevelForLoad;
    // The tests let this function run again without registering a command twice.
    if (!CMD_IsCommand("save"))
        CMD_Register("save", Command_Save);
    if (!CMD_IsCommand("load"))
        CMD_Register("load", Command_Load);
    D_SetTextCmdHandler(TC_SAVEGAME, Got_SaveGame);
    D_SetTextCmdHandler(TC_LOADGAME, Got_LoadGame);
}
