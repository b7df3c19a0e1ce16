// Map-object creation, removal and state entry on MAP01 of the generated
// base data: the per-object cost the world tic and the spawners pay; and the
// world tic itself with 32 players, and with a race of 31 computer racers.
#include "core/z_zone.h"
#include "play/b_bot.h"
#include "play/p_game.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "tools/ww_mapwriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

static void LoadMap01()
{
    std::vector<wadlump_t> all, lumps;
    MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", all);
    for (size_t i = 0; i < all.size(); i++)
        if (std::strncmp(all[i].name, "MAP01", 8) == 0)
            lumps.assign(all.begin() + long(i),
                         all.begin() + long(i + 11 <= all.size() ? i + 11 : all.size()));
    if (!zone_heap)
        Z_CreateHeap(48);
    Z_ReleaseTagRange(ZT_LEVEL, ZT_PURGELEVEL - 1);
    P_ClearThinkerList();
    maplumps_t m{};
    for (int d = 1; d < ML_COUNT && size_t(d) < lumps.size(); d++)
        m.lump[d] = lumps[size_t(d)].data;
    m.blockmap_usable = true;
    P_LoadMapLumps(m);
}

// Creates and removes 1000 rings among 1000 others; the world tic frees them.
static void BM_CreateAndRemove1000(benchmark::State &state)
{
    LoadMap01();
    for (int i = 0; i < 1000; i++)
        P_NewObject((256 + i % 512) << 16, 256 << 16, ONFLOORZ, 373);
    std::vector<mobj_t *> made(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++)
            made[size_t(i)] = P_NewObject((256 + i % 512) << 16, 320 << 16, ONFLOORZ, 5);
        for (mobj_t *mo : made)
            P_RemoveWithoutRespawn(mo);
        P_RunThinkers();
    }
}
BENCHMARK(BM_CreateAndRemove1000)->Unit(benchmark::kMillisecond);

// Enters the player's walking cycle: one state with its visit marks.
static void BM_EnterState(benchmark::State &state)
{
    LoadMap01();
    mobj_t *mo = P_NewObject(256 << 16, 256 << 16, ONFLOORZ, 373);
    int s = 2121;
    for (auto _ : state) {
        benchmark::DoNotOptimize(P_EnterState(mo, s));
        s = s == 2128 ? 2121 : s + 1;
    }
}
BENCHMARK(BM_EnterState);

// One world tic's thinker pass over MAP01 with every object thinking, plus
// 1000 extra rings, boxes and scenery objects spread over the map.
static void BM_ThinkersWith1000Extra(benchmark::State &state)
{
    LoadMap01();
    const int types[] = {5, 6, 12};
    for (int i = 0; i < int(state.range(0)); i++)
        P_NewObject((256 + (i % 32) * 16) << 16, (256 + (i / 32) * 16) << 16, ONFLOORZ,
                    types[i % 3]);
    for (auto _ : state) {
        P_RunThinkers();
        leveltime++;
    }
}
BENCHMARK(BM_ThinkersWith1000Extra)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole world tic of MAP01 with 32 players in the game, their bodies
// starting on a grid of 64-unit steps beside the extra objects, and 0 or 1000
// extra objects: the player tics, every object's tic, the surfaces and the
// weather.
static void BM_WorldTicWith32Players(benchmark::State &state)
{
    LoadMap01();
    static mapthing_t spots[MAXPLAYERS];
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_slots[i] = player_t{};
        player_in_game[i] = true;
        P_CopyPlayerStateTics(i); // a joining player's state durations
        spots[i] = mapthing_t{};
        spots[i].x = int16_t(256 + (i % 8) * 64);
        spots[i].y = int16_t(256 + (i / 8) * 64);
        spots[i].angle = int16_t(i * 45);
        spots[i].type = int16_t(i + 1);
        P_SpawnPlayerAtThing(&spots[i], i);
        // Movement values of an ordinary character, as a skin would give them.
        player_t &p = player_slots[i];
        p.normalspeed = 36;
        p.runspeed = 28;
        p.thrustfactor = 5;
        p.accelstart = 96;
        p.acceleration = 40;
        p.jumpfactor = 100;
    }
    const int types[] = {5, 6, 12};
    for (int i = 0; i < int(state.range(0)); i++)
        P_NewObject((256 + (i % 32) * 16) << 16, (512 + (i / 32) * 16) << 16, ONFLOORZ,
                    types[i % 3]);
    for (auto _ : state) {
        // Every player runs forward on a slowly turning heading, so bodies
        // meet walls, each other and the extra objects.
        for (int i = 0; i < MAXPLAYERS; i++) {
            ticcmd_t &cmd = player_slots[i].cmd;
            cmd.forwardmove = 50;
            cmd.angle = int16_t(uint16_t(i * 2048 + leveltime * 128) | 1);
        }
        P_WorldTic();
    }
    // How many bodies are running at the end, to show the tics did move them.
    int moving = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (const mobj_t *mo = player_slots[i].mo)
            moving += (mo->momx || mo->momy) ? 1 : 0;
    state.counters["moving"] = moving;
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_in_game[i] = false;
        player_slots[i] = player_t{};
    }
}
BENCHMARK(BM_WorldTicWith32Players)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole world tic of the MAP01 race in the Plorns rules with one human
// standing at the start and 31 computer racers driving the circuit by its
// waypoints from a grid behind the line, among 0 or 1000 extra objects.
static void BM_WorldTicRaceWith31Racers(benchmark::State &state)
{
    LoadMap01();
    BOT_ClearRacers(); // the last run's trails went with its level
    current_gametype = GT_RACE;
    plorns_mode = 1;
    leveltime = 140; // past the start freeze
    static mapthing_t spots[MAXPLAYERS];
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_slots[i] = player_t{};
        player_in_game[i] = false;
    }
    player_in_game[0] = true;
    for (int i = 1; i < MAXPLAYERS; i++)
        BOT_AddBotPlayer(0, 0, 7, "Racer");
    for (int i = 0; i < MAXPLAYERS; i++) {
        P_CopyPlayerStateTics(i);
        player_slots[i].playerstate = PST_LIVE;
        player_slots[i].boardclass = i % 3; // the three routes
        spots[i] = mapthing_t{};
        spots[i].x = int16_t(480 - (i / 4) * 40);
        spots[i].y = int16_t(-96 + (i % 4) * 64);
        spots[i].type = int16_t(i + 1);
        P_SpawnPlayerAtThing(&spots[i], i);
        player_t &p = player_slots[i];
        p.normalspeed = 36;
        p.runspeed = 28;
        p.thrustfactor = 5;
        p.accelstart = 96;
        p.acceleration = 40;
        p.jumpfactor = 100;
    }
    const int types[] = {5, 6, 12};
    for (int i = 0; i < int(state.range(0)); i++)
        P_NewObject((256 + (i % 32) * 16) << 16, (1152 + (i / 32) * 16) << 16, ONFLOORZ,
                    types[i % 3]);
    for (auto _ : state)
        P_WorldTic();
    int moving = 0;
    for (int i = 1; i < MAXPLAYERS; i++)
        if (const mobj_t *mo = player_slots[i].mo)
            moving += (mo->momx || mo->momy) ? 1 : 0;
    state.counters["moving"] = moving;
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_in_game[i] = false;
        player_slots[i] = player_t{};
    }
    plorns_mode = 0;
    current_gametype = GT_COOP;
}
BENCHMARK(BM_WorldTicRaceWith31Racers)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
