// Demos recorded and played back in this process through the real start-up:
// the file format, the recording buffer's bounds, the reader's checks, and a
// played-back run that gives the recorded state at every tic.
#include "game/g_demo.h"

#include "core/m_argv.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/m_random.h"
#include "frontend/menu/m_menu.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "play/p_digest.h"
#include "play/p_game.h"
#include "play/p_user.h"
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Start-up works in the data folder; the demos go to the test's own.
std::string Scratch(const std::string &name)
{
    return T_ScratchFolder() + "/" + name;
}

std::vector<uint8_t> FileBytes(const std::string &path)
{
    std::string text = T_ReadFile(Scratch(path));
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(Scratch(path).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Prepares recording with this command line in place of the process's.
void PrepareWithArgs(const char *name, std::vector<std::string> args)
{
    args.insert(args.begin(), "velk");
    std::vector<char *> table;
    for (std::string &a : args)
        table.push_back(a.data());
    table.push_back(nullptr);
    int kept_count = arg_count;
    char **kept_values = arg_values;
    arg_count = int(args.size());
    arg_values = table.data();
    G_PrepareDemoRecording(Scratch(name).c_str());
    arg_count = kept_count;
    arg_values = kept_values;
}

// A started game with nobody seated, no demo and nothing pending.
void StartQuiet()
{
    ASSERT_TRUE(T_StartGame({"-server"}));
    G_FinishDemo();
    attract_advance = 0;
    singledemo = false;
    time_attack_mode = false;
    consoleplayer = 0;
    for (bool &in : player_in_game)
        in = false;
}

void AfterDemo()
{
    attract_advance = 0;
    gamestate = GS_NONE;
}

ticcmd_t Cmd(int forward, int side, int angle, int aiming, int buttons)
{
    ticcmd_t c{};
    c.forwardmove = int8_t(forward);
    c.sidemove = int8_t(side);
    c.angle = int16_t(angle);
    c.aiming = int16_t(aiming);
    c.buttons = uint8_t(buttons);
    return c;
}

// Two tics for slots 0 and 3, and the bytes the rule gives for them.
struct recorded_t {
    ticcmd_t cmd[2][2]; // [tic][0: slot 0, 1: slot 3]
    uint8_t text3[4];   // slot 3's text commands of the first tic, count first
    std::vector<uint8_t> records;
};

recorded_t TwoTics()
{
    recorded_t r{};
    r.cmd[0][0] = Cmd(10, 0, 0x1234, 0, 0);
    r.cmd[0][1] = Cmd(0, 0, 0, 0, 0);
    r.cmd[1][0] = r.cmd[0][0];
    r.cmd[1][1] = Cmd(-1, 0, 0, -2, 0x41);
    r.text3[0] = 2;
    r.text3[1] = 5;
    r.text3[2] = 'x';
    r.records = {
        0x05, 10,   0x34, 0x12,       // slot 0: forward and angle, low byte first
        0x40, 2,    5,    'x',        // slot 3: no field changed, two text bytes
        0x00,                         // slot 0: nothing changed
        0x19, 0xff, 0x41, 0xfe, 0xff, // slot 3: forward, buttons, aiming
        0x80,
    };
    return r;
}

TEST(Demo, RecordsTheHeaderAndOnlyChangedFields)
{
    StartQuiet();
    game_skill = 3;
    current_map = 5;
    current_gametype = 2;
    multiplayer = true;
    player_in_game[3] = true;
    recorded_t want = TwoTics();

    PrepareWithArgs("fmt", {});
    G_WriteDemoHeader();
    uint8_t none[256] = {0};
    for (int tic = 0; tic < 2; tic++) {
        G_WriteDemoCommand(0, &want.cmd[tic][0], none);
        G_WriteDemoCommand(3, &want.cmd[tic][1], tic == 0 ? want.text3 : none);
    }
    T_StartCapture(T_STDERR);
    EXPECT_TRUE(G_FinishDemo());
    std::string out = T_StopCapture();
    multiplayer = false;
    EXPECT_NE(out.find("fmt.lmp recorded\n"), std::string::npos) << out;
    EXPECT_FALSE(demo_recording);

    std::vector<uint8_t> file = FileBytes("fmt.lmp");
    ASSERT_EQ(file.size(), DEMOHEADERSIZE + want.records.size());
    EXPECT_EQ(file[0], 146);
    EXPECT_EQ(file[1], 3);
    EXPECT_EQ(file[2], 5);
    EXPECT_EQ(file[3], 2);
    EXPECT_EQ(file[6], 0);
    EXPECT_EQ(file[8], 1);
    for (int i = 0; i < 32; i++) {
        EXPECT_EQ(file[9 + i], i == 0 || i == 3 ? 1 : 0) << "slot " << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + DEMOHEADERSIZE, file.end()), want.records);
    AfterDemo();
}

TEST(Demo, PlaybackRestoresTheHeaderCommandsAndTextAndEndsAtTheMarker)
{
    StartQuiet();
    recorded_t want = TwoTics();
    std::vector<uint8_t> file(DEMOHEADERSIZE, 0);
    file[0] = 7; // another version still plays
    file[6] = 3;
    file[8] = 1;
    file[9 + 0] = file[9 + 3] = 1;
    file.insert(file.end(), want.records.begin(), want.records.end());

    ASSERT_TRUE(G_BeginDemoPlayback(file));
    EXPECT_TRUE(demo_playback);
    EXPECT_EQ(consoleplayer, 3);
    EXPECT_EQ(shown_player, 3);
    EXPECT_TRUE(multiplayer);
    EXPECT_TRUE(player_in_game[3]);
    EXPECT_FALSE(player_in_game[1]);
    EXPECT_EQ(gamestate, GS_WAITING);

    for (int tic = 0; tic < 2; tic++) {
        for (int s = 0; s < 2; s++) {
            ticcmd_t got{};
            uint8_t text[256];
            std::memset(text, 0xaa, sizeof text);
            ASSERT_TRUE(G_ReadDemoCommand(s == 0 ? 0 : 3, &got, text)) << tic << " " << s;
            const ticcmd_t &w = want.cmd[tic][s];
            EXPECT_EQ(got.forwardmove, w.forwardmove);
            EXPECT_EQ(got.sidemove, w.sidemove);
            EXPECT_EQ(got.angle, w.angle);
            EXPECT_EQ(got.aiming, w.aiming);
            EXPECT_EQ(got.buttons, w.buttons);
            if (tic == 0 && s == 1) {
                EXPECT_EQ(std::memcmp(text, want.text3, 3), 0);
            } else {
                EXPECT_EQ(text[0], 0) << "a record without text clears the buffer";
            }
        }
    }
    // The end marker followed the last record: the demo ended in that tic.
    EXPECT_FALSE(demo_playback);
    EXPECT_EQ(gamestate, GS_NONE);
    ticcmd_t got{};
    EXPECT_FALSE(G_ReadDemoCommand(0, &got, nullptr));
    consoleplayer = 0;
    AfterDemo();
}

TEST(Demo, HeaderChecks)
{
    StartQuiet();
    struct {
        size_t size;
        int view;
        bool accepted;
    } cases[] = {
        {40, 0, false}, // shorter than the header
        {41, 32, false}, {41, 255, false}, {41, 31, true}, {42, 0, true},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> file(c.size, 0);
        if (c.size > 6)
            file[6] = uint8_t(c.view);
        if (c.size > 41)
            file[41] = DEMOMARKER;
        consoleplayer = 0;
        EXPECT_EQ(G_BeginDemoPlayback(file), c.accepted) << c.size << " " << c.view;
        EXPECT_EQ(demo_playback, c.accepted);
        EXPECT_LT(consoleplayer, 32);
        G_FinishDemo();
    }
    consoleplayer = 0;
    AfterDemo();
}

// Records until the buffer ends the demo: either tics where nothing changes
// (a one-byte record for slot 0) or the longest records, every field and 255
// text bytes each tic.
struct bufcase_t {
    const char *maxdemo;
    bool longest;
    size_t want_size;
};

TEST(Demo, RecordingStopsBeforeTheBufferEnds)
{
    StartQuiet();
    bufcase_t cases[] = {
        // 1024 bytes: the first record beyond 864 (at 865) is the last.
        {"1", false, 867},
        // Records of 264 bytes at 41, 305, 569; the fourth, at 833, does not fit.
        {"1", true, 834},
        // "-maxdemo 0" still holds the header and one longest record (306 bytes).
        {"0", true, 306},
        {"0", false, 149},   // 306 - 160 = 146: the record at 147 is the last
        {"none", true, 306}, // not a number: no kilobytes
    };
    for (const bufcase_t &c : cases) {
        PrepareWithArgs("buf", {"-maxdemo", c.maxdemo});
        G_WriteDemoHeader();
        uint8_t text[256];
        text[0] = c.longest ? 255 : 0;
        std::memset(text + 1, TC_CHAT, 255);
        int tics = 0;
        T_StartCapture(T_STDERR);
        for (; demo_recording && tics < 5000; tics++) {
            ticcmd_t cmd =
                c.longest ? (tics % 2 ? Cmd(1, 2, 3, 4, 5) : Cmd(-1, -2, -3, -4, -6)) : ticcmd_t{};
            G_WriteDemoCommand(0, &cmd, text);
        }
        T_StopCapture();
        ASSERT_FALSE(demo_recording) << c.maxdemo << " " << c.longest;
        std::vector<uint8_t> file = FileBytes("buf.lmp");
        ASSERT_EQ(file.size(), c.want_size) << c.maxdemo << " " << c.longest;
        EXPECT_EQ(file.back(), DEMOMARKER);
        if (c.longest) {
            EXPECT_EQ(file[DEMOHEADERSIZE], 0x5f) << "every field and text";
            EXPECT_EQ(file[DEMOHEADERSIZE + 8], 255);
        }
    }
    AfterDemo();
}

TEST(Demo, OpensTheFileWithItsExtensionOrNamesTheMissingOne)
{
    StartQuiet();
    std::vector<uint8_t> file(DEMOHEADERSIZE, 0);
    file.push_back(0);
    file.push_back(DEMOMARKER);
    WriteBytes("plain.lmp", file);
    WriteBytes("odd.dem", file);
    struct {
        const char *name;
        bool opens;
        const char *message;
    } cases[] = {
        {"plain", true, ""},
        {"odd.dem", true, ""},
        {"plain.lmp", true, ""},
        {"odd", false, "odd.lmp'.\n"},
        {"missing", false, "missing.lmp'.\n"},
    };
    for (const auto &c : cases) {
        gameaction = GA_NOTHING;
        T_StartCapture(T_STDERR);
        bool opened = G_OpenDemoPlayback(Scratch(c.name).c_str());
        std::string out = T_StopCapture();
        EXPECT_EQ(opened, c.opens) << c.name;
        EXPECT_EQ(demo_playback, c.opens) << c.name;
        if (*c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        }
        G_FinishDemo();
    }
    AfterDemo();
}

TEST(Demo, PlaybackIgnoresFileSaveLoadAndScriptCommands)
{
    StartQuiet();
    std::vector<uint8_t> file(DEMOHEADERSIZE, 0);
    file.push_back(0);
    file.push_back(0);
    file.push_back(DEMOMARKER);
    struct {
        int id;
        bool ignored;
    } cases[] = {
        {TC_ADDFILE, true}, {TC_LOADGAME, true}, {TC_SAVEGAME, true},
        {TC_RUNZEF, true},  {22, false}, // no handler: reported as unknown
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(G_BeginDemoPlayback(file));
        uint8_t *buffer = tic_textcmds[40 % BACKUPTICS][0];
        buffer[0] = 3;
        buffer[1] = uint8_t(c.id);
        buffer[2] = 'a';
        buffer[3] = 0;
        T_StartCapture(T_STDERR);
        D_ExecuteTextCmds(40);
        std::string out = T_StopCapture();
        buffer[0] = 0;
        if (c.ignored) {
            EXPECT_EQ(out, "") << c.id;
        } else {
            EXPECT_NE(out.find("unknown net command"), std::string::npos) << out;
        }
        G_FinishDemo();
    }
    AfterDemo();
}

TEST(Demo, TimeAttackRecordsIntoTheUserFolderBesideTheModsReplayFolder)
{
    StartQuiet();
    std::string user = user_folder;
    std::filesystem::remove_all(user + "/replay");
    std::filesystem::remove(user + "/temp.lmp");
    std::filesystem::remove("temp.lmp");
    // The menu's time-attack start, then its run's end.
    time_attack_mode = true;
    ASSERT_NE(menu_hooks.prepare_demo, nullptr);
    menu_hooks.prepare_demo("temp");
    EXPECT_TRUE(demo_recording);
    EXPECT_TRUE(std::filesystem::is_directory(user + "/replay/" + mod_folder_name));
    T_StartCapture(T_STDERR);
    EXPECT_TRUE(G_FinishDemo());
    std::string out = T_StopCapture();
    EXPECT_EQ(out.find("recorded"), std::string::npos) << "a time-attack run says nothing";
    EXPECT_FALSE(time_attack_mode);

    std::string file = T_ReadFile(user + "/temp.lmp");
    ASSERT_EQ(file.size(), DEMOHEADERSIZE + 1);
    EXPECT_EQ(uint8_t(file.front()), DEMOVERSION);
    EXPECT_EQ(uint8_t(file.back()), DEMOMARKER);
    EXPECT_FALSE(std::filesystem::exists("temp.lmp")) << "not in the data folder";
    AfterDemo();
}

// One tic as the tic exchange runs it: fresh rows, the tic runner, the
// tic's text commands and a lone game's map change.
void RunTic(const ticcmd_t &cmd)
{
    D_ClearTicBuffers(gametic);
    tic_commands[gametic % BACKUPTICS][0] = cmd;
    G_RunTic();
    D_ExecuteTextCmds(gametic);
    D_RunPendingMapChange();
    gametic++;
}

ticcmd_t Steering(int i)
{
    return Cmd((i / 35) % 3 == 0 ? 50 : 10, (i / 50) % 2 ? 20 : 0, i * 64, 0,
               (i % 70) == 3 ? BT_JUMP : 0);
}

// A recorded run of MAP01 and the digests after each tic of it.
std::vector<uint64_t> RecordRun(const char *name, int tics)
{
    StartQuiet();
    PrepareWithArgs(name, {});
    G_WriteDemoHeader();
    D_AskMapChange(1, GT_COOP, 2, 1, 0, 0, 0);
    std::vector<uint64_t> digests;
    for (int i = 0; i < tics; i++) {
        RunTic(Steering(i));
        if (gamestate == GS_LEVEL)
            digests.push_back(P_StateDigest());
    }
    T_StartCapture(T_STDERR);
    G_FinishDemo();
    T_StopCapture();
    return digests;
}

TEST(Demo, PlaybackGivesTheRecordedDigestAtEveryTic)
{
    std::vector<uint64_t> recorded = RecordRun("run", 300);
    ASSERT_GT(recorded.size(), 250u);
    EXPECT_NE(recorded.front(), recorded.back());

    StartQuiet();
    // Another level runs when the demo starts; the demo brings its own.
    D_AskMapChange(5, GT_COOP, 2, 1, 0, 0, 0);
    RunTic(ticcmd_t{});
    M_SetRandomIndex(77);
    ASSERT_TRUE(G_OpenDemoPlayback(Scratch("run").c_str()));
    std::vector<uint64_t> played;
    for (int i = 0; i < 400 && demo_playback; i++) {
        // The live commands would steer otherwise; the demo's must win.
        RunTic(Cmd(-50, 50, 0, 0, BT_JUMP));
        if (demo_playback && gamestate == GS_LEVEL)
            played.push_back(P_StateDigest());
    }
    EXPECT_FALSE(demo_playback);
    ASSERT_EQ(played.size() + 1, recorded.size())
        << "the tic that meets the end marker runs no level";
    for (size_t i = 0; i < played.size(); i++) {
        ASSERT_EQ(played[i], recorded[i]) << "tic " << i;
    }
    AfterDemo();
}

TEST(Demo, TruncatedOrFlippedDemosAreRefusedOrPlayedToTheirEnd)
{
    RecordRun("sweep", 120);
    std::vector<uint8_t> clean = FileBytes("sweep.lmp");
    ASSERT_GT(clean.size(), DEMOHEADERSIZE + 120);
    std::vector<std::vector<uint8_t>> mutants;
    for (size_t n = 0; n < clean.size(); n++)
        mutants.emplace_back(clean.begin(), clean.begin() + std::ptrdiff_t(n));
    for (size_t i = 0; i < clean.size(); i++)
        for (int bit = 0; bit < 8; bit++) {
            mutants.push_back(clean);
            mutants.back()[i] ^= uint8_t(1 << bit);
        }
    int refused = 0, played = 0;
    for (const std::vector<uint8_t> &m : mutants) {
        if (!G_BeginDemoPlayback(m)) {
            refused++;
            continue;
        }
        played++;
        // Every record takes at least its flag byte, so the demo ends
        // within as many reads as it has bytes.
        size_t reads = 0;
        uint8_t text[256];
        while (demo_playback && reads <= m.size()) {
            for (int s = 0; s < MAXPLAYERS && demo_playback; s++) {
                if (s != 0 && !player_in_game[s])
                    continue;
                ticcmd_t cmd;
                G_ReadDemoCommand(s, &cmd, text);
                ASSERT_LE(text[0], 255);
                reads++;
            }
        }
        ASSERT_FALSE(demo_playback) << "a demo that does not end";
    }
    // The 41 short files, and view players 32, 64 and 128 from the three high bits.
    EXPECT_EQ(refused, int(DEMOHEADERSIZE) + 3);
    EXPECT_GT(played, 0);
    consoleplayer = 0;
    for (bool &in : player_in_game)
        in = false;
    AfterDemo();
}

} // namespace
