// The real program's sound headless: SDL's disk audio driver writes the mixed
// output to a file the tests read, CD audio runs its no-drive path, and a
// stub 3D driver object logs what the 3D layer asks of it.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Each search starts where the last match ended, so other output may lie between the expected
// lines but their order must hold. The helper returns void because ASSERT_NE needs that, and a
// failure leaves only this helper: the calling test carries on with its next statement.
void ExpectInOrder(const std::string &text, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << line << "\"\n"
                                            << text;
        // Stepping past the whole match means one piece of output can't satisfy two entries, even
        // when one entry is contained in another.
        at = found + line.size();
    }
}

// Counts overlapping matches too, since the search moves on by one character. Three identical
// lines in a row therefore hold two copies of a doubled line.
int CountOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// The number of non-zero 16-bit samples in a capture.
size_t LoudSamples(const std::string &capture)
{
    size_t n = 0;
    // An odd byte at the end is skipped. Testing both bytes together makes the count independent
    // of byte order and sign: the bytes 00 01 are one loud sample either way round.
    for (size_t i = 0; i + 1 < capture.size(); i += 2)
        n += (uint8_t(capture[i]) | uint8_t(capture[i + 1])) != 0;
    return n;
}

// A run with the disk audio driver writing into its own capture file.
programopts_t DiskRun(const std::string &name, std::vector<std::string> args)
{
    programopts_t opts;
    opts.home = T_MakeFolder(name);
    opts.args = std::move(args);
    // The capture path is built from opts.home, so the folder has to be made first. A separate
    // name for each test keeps its capture apart from the others.
    opts.env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + opts.home + "/capture.raw"};
    return opts;
}

// The wait stands between the warp and the quit so that the level runs for a while; the loudness
// and frame count checks depend on that.
const std::vector<std::string> level_args = {"-server", "-warp", "1", "+wait", "70", "+quit"};

TEST(SoundProgram, StartupWithTheDiskDriverConfiguresTheDevice)
{
    programrun_t run = T_RunProgram(DiskRun("diskstart", {"+quit"}));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Asked of the library at run time, so the expected text follows the SDL_mixer linked into the
    // tests; the program has to use the same version.
    const SDL_version *linked = Mix_Linked_Version();
    char version[64];
    std::snprintf(version, sizeof version, "Linked with SDL_mixer version: %d.%d.%d\n",
                  linked->major, linked->minor, linked->patch);
    // The buffer times are whole milliseconds, rounded down: 2048 samples at 22050 Hz last 92.9 ms
    // and 4096 at 44100 Hz last the same, so both print 92. At the end, music shuts down before
    // sound.
    ExpectInOrder(run.err,
                  {
                      "S_Init: Setting up sound.\n",
                      "I_StartupSound:\n",
                      " Staring up with audio driver : disk\n",
                      " configured audio device with 2048 samples/slice at 22khz(92ms buffer)\n",
                      "I_InitSound: sound module ready\n",
                      "Compiled for SDL_mixer version: ",
                      version,
                      "I_InitMusic:",
                      " Staring up with audio driver : disk with SDL_Mixer\n",
                      " Reconfigured SDL Audio System with 4096 samples/slice at 44khz(92ms "
                      "buffer)\n",
                      "I_InitMusic: music initialized\n",
                      "I_ShutdownMusic: shut down\n",
                      "I_ShutdownSound: shut down\n",
                  });
}

TEST(SoundProgram, AskedFrequencyIsAnnouncedAndKept)
{
    programrun_t run = T_RunProgram(DiskRun("freq", {"-freq", "11025", "+quit"}));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // 2048 / 11025 s is 185.8 ms, printed as 185. The last entry is also the tail of the one
    // before it, but the search has already passed that text, so a second, later message must
    // report the same rate.
    ExpectInOrder(run.err, {" requested frequency of 11025 hz\n",
                            " configured audio device with 2048 samples/slice at 11khz(185ms "
                            "buffer)\n",
                            " with 2048 samples/slice at 11khz(185ms buffer)\n"});
}

TEST(SoundProgram, LevelSongIsHeardAndItsSpoolFileGoesAtQuit)
{
    programopts_t opts = DiskRun("levelsong", level_args);
    fs::path folder = fs::path(opts.home) / "velk";
    // Watches the user folder for the spooled song while the program runs.
    std::atomic<bool> done = false, seen = false;
    std::thread watcher([&] {
        while (!done && !seen) {
            // With an error code, opening a folder that doesn't exist yet gives an empty listing
            // instead of an exception, which would end the whole test process if it escaped this
            // thread.
            std::error_code ec;
            for (const auto &e : fs::directory_iterator(folder, ec))
                if (e.path().filename().string().rfind("velkwav.", 0) == 0)
                    seen = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    programrun_t run = T_RunProgram(opts);
    // The watcher is stopped and joined before any ASSERT can return, because destroying a
    // joinable std::thread calls std::terminate. It also uses these locals by reference.
    done = true;
    watcher.join();
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(seen) << "no spooled song in " << folder;
    // The game-data file stays; the spooled song goes.
    for (const auto &e : fs::directory_iterator(folder)) {
        EXPECT_NE(e.path().filename().string().rfind("velkwav.", 0), 0u) << e.path();
    }
    EXPECT_NE(run.err.find("I_ShutdownMusic: shut down\n"), std::string::npos);
    EXPECT_GT(LoudSamples(T_ReadFile(opts.home + "/capture.raw")), 1000u);
}

TEST(SoundProgram, CdWithoutADriveTakesTheNoDrivePath)
{
    // The first cd has no argument and draws the usage line; the second asks for info and gets the
    // no-CD reply.
    programrun_t run = T_RunVelk({"-usecd", "+cd", "+cd", "info", "+quit"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ExpectInOrder(run.err, {
                               "I_InitCD: Init CD audio\n",
                               "Couldn't open default CD-ROM drive",
                               "CD audio Initialized\n",
                               "cd [on] [off] [remap] [reset] [select]\n",
                               "No CD in player.\n",
                               "I_ShutdownCD: shut down\n",
                           });
}

TEST(SoundProgram, ThreeDimensionalDriverGetsItsSourcesAndFrames)
{
    programopts_t opts = DiskRun("stub3d", level_args);
    // Put at the front so that the driver option comes before the + commands.
    opts.args.insert(opts.args.begin(), {"-sounddriver", VELK_STUB_SOUND3D});
    std::string log_path = opts.home + "/stub3d.log";
    opts.env.push_back("VELK_STUB3D_LOG=" + log_path);
    programrun_t run = T_RunProgram(opts);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find(" Using 3D sound driver\n"), std::string::npos) << run.err;
    // If no frame was logged, find gives npos and start becomes the whole log; the check on begins
    // then fails.
    std::string log = T_ReadFile(log_path);
    // The six fixed sources come first, before any frame.
    std::string start = log.substr(0, log.find("BeginFrameUpdate\n"));
    EXPECT_EQ(log.rfind("Startup\n", 0), 0u) << log;
    EXPECT_EQ(CountOf(start, "AddSource\n"), 6) << log;
    int begins = CountOf(log, "BeginFrameUpdate\n");
    EXPECT_GT(begins, 10);
    // Every pass is bracketed; `quit` ends the program inside its pass.
    int ends = CountOf(log, "EndFrameUpdate\n");
    // With 70 begins, either 70 or 69 ends pass.
    EXPECT_TRUE(ends == begins || ends == begins - 1) << begins << " " << ends;
    // Along with the next check, this makes sure that no two begins or two ends are adjacent,
    // which equal totals alone would not show.
    EXPECT_EQ(CountOf(log, "BeginFrameUpdate\nBeginFrameUpdate\n"), 0);
    EXPECT_EQ(CountOf(log, "EndFrameUpdate\nEndFrameUpdate\n"), 0);
    EXPECT_NE(log.find("Shutdown\n"), std::string::npos);
}

TEST(SoundProgram, FailingThreeDimensionalDriverLeavesTheMixerPlaying)
{
    programopts_t opts = DiskRun("stub3dfail", level_args);
    opts.args.insert(opts.args.begin(), {"-sounddriver", VELK_STUB_SOUND3D});
    opts.env.push_back("VELK_STUB3D_FAIL=1");
    programrun_t run = T_RunProgram(opts);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The order matters here: the 3D failure is reported first, and the disk driver starts after
    // it. The capture then shows that sound was really mixed.
    ExpectInOrder(run.err, {" Failed 3D sound Init\n", " Failed loading 3D sound driver\n",
                            " Staring up with audio driver : disk\n"});
    EXPECT_GT(LoudSamples(T_ReadFile(opts.home + "/capture.raw")), 1000u);
}

} // namespace
