// Fuzzing support for the harnesses that drive the running game: the real
// start-up once, with the base data, then each input from the same lone
// game on the first level; the routine under test runs, then a few tics as
// the main loop would run them.
#pragma once

#include "tests/fuzz/fz_support.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "game/d_main.h"
#include "game/g_demo.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "net/d_netfile.h"
#include "platform/i_system.h"
#include "play/p_game.h"
#include "play/p_user.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fzgame
{

// The net variables as start-up left them, put back before each input.
inline uint8_t netvars[8192];
inline size_t netvars_size;

// The tic each input starts at.
constexpr uint32_t FIRSTTIC = 65;

// Runs body; false when the engine stopped with a message on the way.
inline bool Guarded(const std::function<void()> &body)
{
    return FZ_Guarded([](void *c) { (*static_cast<const std::function<void()> *>(c))(); },
                      const_cast<std::function<void()> *>(&body));
}

// Runs tics as the main loop does once the tic commands are in: the tic
// runner, the tic's text commands, a requested map change.
inline void RunTics(int count)
{
    for (int i = 0; i < count; i++) {
        G_RunTic();
        D_ExecuteTextCmds(gametic);
        D_RunPendingMapChange();
        D_ClearTicBuffers(gametic);
        gametic++;
        maketic = neededtic = gametic;
        firstticstosend = tic_to_clear = gametic;
    }
}

// Every text command of every tic row and both local players forgotten.
inline void ClearTextCmds()
{
    std::memset(tic_textcmds, 0, sizeof tic_textcmds);
    local_textcmd[0] = local_textcmd2[0] = 0;
}

// Back to the lone game on the first level, whatever the last input did: the
// server of its own game (as start-up leaves it), one player on node 0.
inline void Reset()
{
    bool ok = Guarded([] {
        if (demo_playback)
            G_FinishDemo();
        D_AbortFileTransfers(-1);
        NET_ResetAllAcks();
        netgame = false;
        while (NET_GetPacket())
            ;
        ClearTextCmds();
        // Every input starts at the same tic, so the tic numbers a packet
        // carries mean the same each time: after the reload the game is at
        // tic FIRSTTIC.
        gametic = FIRSTTIC - 1;
        const uint8_t *cursor = netvars;
        CVAR_ReadNetVars(&cursor, netvars + netvars_size);
        is_server = true;
        multiplayer = false;
        paused = false;
        admin_player = -1;
        consoleplayer = 0;
        server_node = 0;
        D_ClearServerState();
        server_running = true;
        client_state = 5;
        node_players[0] = 1;
        node_player[0] = 0;
        player_node[0] = 0;
        player_in_game[0] = true;
        gameaction = GA_NOTHING;
        D_AskMapChange(1, GT_COOP, 2, 1, 0, 0, 0);
        RunTics(1);
    });
    if (!ok || gamestate != GS_LEVEL) {
        std::fprintf(stderr, "the first level did not load again: %s\n", FZ_LastStop());
        std::abort();
    }
}

// The real start-up, once, headless with the base data: the lone game a
// player starts, on the first level.
inline void Start()
{
    static bool started;
    if (started)
        return;
    started = true;
    FZ_Setup();
    setenv("VELKWADDIR", VELK_DATA_DIR, 1);
    static char program[] = "velk", nosound[] = "-nosound";
    static char *words[] = {program, nosound, nullptr};
    arg_count = 2;
    arg_values = words;
    CMD_UnregisterAll();
    CVAR_UnregisterAll();
    bool ok = Guarded([] {
        D_FindHomeFolder();
        I_InitSdlCore();
        D_StartUp();
    });
    if (!ok) {
        std::fprintf(stderr, "the start-up stopped: %s\n", FZ_LastStop());
        std::abort();
    }
    Reset();
    uint8_t *cursor = netvars;
    CVAR_WriteNetVars(&cursor);
    netvars_size = size_t(cursor - netvars);
}

// A seed the running game writes itself (a save, a snapshot): put into the
// first corpus folder of the command line that is not a checked-in one,
// unless it holds a file of that name already. The seed generator has no
// game to write these with.
inline void WriteOwnSeed(int argc, char **argv, const char *name, const std::vector<uint8_t> &bytes)
{
    for (int i = 1; i < argc; i++) {
        std::string dir = argv[i];
        struct stat st;
        if (dir[0] == '-')
            continue;
        // The generated corpus folder of a harness without a seed writer is
        // made here; a checked-in folder that is missing stays missing.
        std::string tests_dir = std::string(VELK_SOURCE_DIR) + "/tests/";
        if (stat(dir.c_str(), &st) != 0 && dir.compare(0, tests_dir.size(), tests_dir) != 0)
            mkdir(dir.c_str(), 0755);
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        char *real = realpath(dir.c_str(), nullptr);
        char *source = realpath(VELK_SOURCE_DIR, nullptr);
        std::string tests = std::string(source ? source : "") + "/tests/";
        bool checked_in = !real || std::strncmp(real, tests.c_str(), tests.size()) == 0;
        std::free(real);
        std::free(source);
        if (checked_in)
            continue;
        std::string path = dir + "/" + name;
        if (stat(path.c_str(), &st) == 0)
            return;
        if (FILE *f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return;
    }
}

// Players 0 and `player` are in the game (the latter seated on node 1).
inline void SeatPlayers(int player)
{
    player_in_game[0] = true;
    if (player > 0 && player < MAXNETPLAYERS) {
        player_in_game[player] = true;
        player_node[player] = 1;
        std::snprintf(player_names[player], sizeof player_names[player], "Player %d", player + 1);
    }
}

} // namespace fzgame
