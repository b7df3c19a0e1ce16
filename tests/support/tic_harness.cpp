#include "tests/support/tic_harness.h"

#include "frontend/menu/m_menu.h"
#include "tests/support/run_program.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "platform/i_system.h"
#include "play/p_addons.h"
#include "play/p_game.h"
#include "play/p_user.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool T_StartGame(const std::vector<std::string> &args)
{
    static bool started;
    static std::vector<std::string> words;
    static std::vector<char *> table;
    static std::vector<std::string> files; // the archives of "-file" opened so far
    auto new_files = [&](bool add) {
        for (size_t i = 0; i < args.size(); i++) {
            if (args[i] != "-file")
                continue;
            for (i++; i < args.size() && args[i][0] != '-' && args[i][0] != '+'; i++) {
                if (std::find(files.begin(), files.end(), args[i]) != files.end())
                    continue;
                files.push_back(args[i]);
                // As start-up takes them: the archive's map headers replace
                // those read so far.
                if (add && P_AddWadFile(args[i].c_str(), nullptr))
                    modifiedgame = true;
            }
            i--;
        }
    };
    if (started) {
        // A test that starts later than another still gets its archives.
        new_files(true);
        // And the game a fresh start would give: cooperative play at the
        // second skill unless it asks for others, and nobody on a team.
        current_gametype = GT_COOP;
        game_skill = 2;
        for (size_t i = 0; i + 1 < args.size(); i++)
            if (args[i] == "-skill")
                game_skill = args[i + 1][0] - '0';
        if (std::find(args.begin(), args.end(), "-gametype") != args.end()) {
            std::vector<std::string> asked(1, "velk");
            asked.insert(asked.end(), args.begin(), args.end());
            std::vector<char *> asked_table;
            for (std::string &w : asked)
                asked_table.push_back(w.data());
            asked_table.push_back(nullptr);
            int kept_count = arg_count;
            char **kept_values = arg_values;
            arg_count = int(asked.size());
            arg_values = asked_table.data();
            D_ApplyGametypeSwitch();
            arg_count = kept_count;
            arg_values = kept_values;
        }
        for (player_t &p : player_slots) {
            p.ctfteam = 0;
            p.gotflag = 0;
        }
        // No menu is open at start-up; one left open would hold a game
        // outside a net game still.
        if (menu_open)
            M_CloseMenus(false);
        // What "-warp n" asks of a running server.
        for (size_t i = 0; i + 1 < args.size(); i++)
            if (args[i] == "-warp")
                D_AskMapChange(std::atoi(args[i + 1].c_str()), current_gametype, game_skill, 1, 0,
                               0, 0);
        // The request is carried out after a tic, as start-up's is.
        T_RunTic(ticcmd_t{});
        return true;
    }
    started = true;
    new_files(false);
    setenv("VELKWADDIR", VELK_DATA_DIR, 1);
    words.assign(1, "velk");
    words.insert(words.end(), args.begin(), args.end());
    // A server opens its socket: on a port of its own, so that whatever other
    // test programs hold the usual one, this one starts the same game.
    auto has = [&](const char *word) {
        return std::find(args.begin(), args.end(), word) != args.end();
    };
    if ((has("-server") || has("-dedicated")) && !has("-udpport")) {
        words.push_back("-udpport");
        words.push_back(std::to_string(T_FreeUdpPort()));
    }
    for (std::string &w : words)
        table.push_back(w.data());
    table.push_back(nullptr);
    arg_count = int(words.size());
    arg_values = table.data();
    // Start-up registers its own commands and variables; those that earlier
    // tests registered go first, so the lists start empty, as in a program
    // that just began. (The zone, with what earlier tests left in it, stays.)
    CMD_UnregisterAll();
    CVAR_UnregisterAll();
    D_FindHomeFolder();
    I_InitSdlCore();
    D_StartUp();
    return true;
}

void T_RunTic(const ticcmd_t &cmd, int slot)
{
    ticcmd_t *row = tic_commands[gametic % BACKUPTICS];
    std::memset(row, 0, sizeof(ticcmd_t) * 32);
    row[slot] = cmd;
    // The tic runner sends a request the menus stored before the tic runs.
    D_IssuePendingMapChange();
    G_RunTic();
    D_RunPendingMapChange();
    gametic++;
}

std::vector<ticcmd_t> T_RunTics(std::span<const ticcmd_t> cmds, int slot)
{
    std::vector<ticcmd_t> seen;
    for (const ticcmd_t &cmd : cmds) {
        T_RunTic(cmd, slot);
        seen.push_back(player_slots[slot].cmd);
    }
    return seen;
}

bool T_RunUntilState(int state, int limit)
{
    for (int i = 0; i < limit && gamestate != state; i++)
        T_RunTic(ticcmd_t{});
    return gamestate == state;
}
