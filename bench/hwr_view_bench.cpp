// Frames per second of the OpenGL view: MAP01 of the generated base data
// through the real start-up in OpenGL mode, on a private X server (Xvfb, so
// Mesa's software OpenGL) at 1280x800, from fixed viewpoints; each frame is
// drawn and the buffers swapped, as a frame is shown.
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "platform/i_driver.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/opengl/hwr_main.h"
#include "render/r_main.h"
#include "render/v_text.h"
#include "tests/support/xvfb.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

xserver_t server;

void StopServer()
{
    X_Stop(server);
}

// The start-up once per process: a server on MAP01 in a 1280x800 window.
bool StartLevel()
{
    static bool started, ok;
    if (started)
        return ok;
    started = true;
    if (!X_Start(server, {"-screen", "0", "1280x800x24"}))
        return false;
    std::atexit(StopServer);
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("VELKWADDIR", VELK_DATA_DIR, 1);
    // The configuration the start-up writes goes to a folder of its own.
    static char home[] = "/tmp/velk_hwr_bench_XXXXXX";
    if (!mkdtemp(home))
        return false;
    setenv("HOME", home, 1);
    static std::vector<std::string> words = {"velk",    "-win",  "-opengl", "-nosound",
                                             "-server", "-warp", "1"};
    static std::vector<char *> table;
    for (std::string &w : words)
        table.push_back(w.data());
    table.push_back(nullptr);
    arg_count = int(words.size());
    arg_values = table.data();
    D_FindHomeFolder();
    I_InitSdlCore();
    D_StartUp();
    for (int i = 0; i < 5 && gamestate != GS_LEVEL; i++) {
        std::memset(tic_commands[gametic % BACKUPTICS], 0, sizeof(ticcmd_t) * 32);
        G_RunTic();
        D_RunPendingMapChange();
        gametic++;
    }
    if (gamestate != GS_LEVEL || current_map != 1 || !player_slots[0].mo ||
        render_system != RENDER_OPENGL)
        return false;
    I_ApplyVideoMode(I_FindVideoMode(1280, 800));
    V_SelectPalette(0);
    R_RecomputeView();
    ok = vidstate.width == 1280 && vidstate.height == 800;
    return ok;
}

struct viewpoint_t {
    int x, y, degrees, viewheight;
};

void BM_OpenGlView(benchmark::State &state, viewpoint_t v)
{
    if (!StartLevel()) {
        state.SkipWithError("no OpenGL level view (Xvfb, GLX or the base data missing)");
        return;
    }
    player_t *player = &player_slots[0];
    mobj_t *mo = player->mo;
    if (v.x < 0) {
        v.x = player_starts[0]->x;
        v.y = player_starts[0]->y;
        v.degrees = player_starts[0]->angle;
    }
    mo->x = v.x * FRACUNIT;
    mo->y = v.y * FRACUNIT;
    mo->z = R_LocateSubsector(mo->x, mo->y)->sector->floorheight;
    mo->angle = angle_t(uint64_t(v.degrees) * 0x100000000ull / 360);
    cv_viewheight.value = v.viewheight;
    const float black[4] = {0, 0, 0, 1};
    for (auto _ : state) {
        render_driver.ClearBuffer(1, 1, black);
        HWR_DrawPlayerView(0, player);
        I_SwapGlBuffers(0);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The software view's golden viewpoints: the first start, up the right side
// and along the top toward the pad.
BENCHMARK_CAPTURE(BM_OpenGlView, map01_start, viewpoint_t{-1, 0, 0, 41})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenGlView, map01_right, viewpoint_t{1534, 560, 90, 56})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenGlView, map01_top, viewpoint_t{1100, 1270, 180, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
