// CD audio over a fake drive: track checks, the volume switch, looping by
// the poll, and the `cd` command.
#include "sound/i_cdmus.h"

#include "tests/core/con_test_support.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Stands in for a CD drive, so the tests run the CD code with no hardware. The fake calls below
// share this one record: play, pause, resume and stop change the status that FakeStatus reports
// back, and they leave counts and track numbers for the tests to read. Each test calls Start
// first, then sends console commands or sets volume, status and clock by hand before I_CDPoll.
struct fakedrive_t {
    SDL_CD cd;
    bool present;            // a drive opens
    CDstatus status;         // what the drive reports
    std::vector<int> played; // SDL track numbers started
    int pauses, resumes, stops;
    uint32_t now;
} fake;

int FakeInit()
{
    return 0;
}
void FakeQuit() {}
const char *FakeName(int)
{
    return fake.present ? "fakecd" : nullptr;
}
SDL_CD *FakeOpen(int)
{
    return fake.present ? &fake.cd : nullptr;
}
CDstatus FakeStatus(SDL_CD *)
{
    return fake.status;
}
// Keeps the track but drops the other numbers. Playing never ends by itself: a test ends a track
// by setting the status to CD_STOPPED.
int FakePlay(SDL_CD *, int track, int, int, int)
{
    fake.played.push_back(track);
    fake.status = CD_PLAYING;
    return 0;
}
int FakePause(SDL_CD *)
{
    fake.pauses++;
    fake.status = CD_PAUSED;
    return 0;
}
int FakeResume(SDL_CD *)
{
    fake.resumes++;
    fake.status = CD_PLAYING;
    return 0;
}
int FakeStop(SDL_CD *)
{
    fake.stops++;
    fake.status = CD_STOPPED;
    return 0;
}
int FakeEject(SDL_CD *)
{
    return 0;
}
void FakeClose(SDL_CD *) {}
uint32_t FakeClock()
{
    return fake.now;
}

struct Cd : testing::Test {
    // Called by each test rather than from SetUp, because the test chooses whether a drive opens
    // and may want to capture the start-up log.
    void Start(bool present)
    {
        T_SetupConsole();
        // Clears what the previous test left. Zeroed track types mean audio in SDL, so tracks 1
        // and 3 can be played.
        fake = fakedrive_t{};
        fake.present = present;
        fake.cd.numtracks = 3;
        fake.cd.track[1].type = SDL_DATA_TRACK; // track 2 is data
        fake.status = CD_STOPPED;
        // Must be in place before I_InitCD, which would otherwise open a real drive. The entries
        // go by position, in the field order of cdcalls_t.
        cd_calls = cdcalls_t{FakeInit,  FakeQuit,   FakeName, FakeOpen,  FakeStatus, FakePlay,
                             FakePause, FakeResume, FakeStop, FakeEject, FakeClose,  FakeClock};
        cv_cd_volume.value = 31;
        I_InitCD();
    }
    void TearDown() override
    {
        // Shut down while the fakes are still installed, so that the real SDL calls never get the
        // fake drive.
        I_ShutdownCD();
        cd_calls = sdl_cd_calls;
    }
};

// Returns only what this one command logged, since the capture lives no longer than the call.
std::string Console(const char *command)
{
    T_Capture capture(T_DEBUGLOG);
    CMD_RunNow(command);
    return capture.Log();
}

TEST_F(Cd, TracksOutsideTheDiscAreRefused)
{
    Start(true);
    EXPECT_NE(Console("cd play 0").find("I_PlayCD: Bad track number 0.\n"), std::string::npos);
    EXPECT_NE(Console("cd play 4").find("I_PlayCD: Bad track number 4.\n"), std::string::npos);
    EXPECT_NE(Console("cd play 2").find("I_PlayCD: track 2 is not audio\n"), std::string::npos);
    EXPECT_TRUE(fake.played.empty());
    // A level number past the remap table is no track either.
    T_Capture capture(T_DEBUGLOG);
    I_PlayCD(300, 0);
    EXPECT_NE(capture.Log().find("Bad track number"), std::string::npos);
}

TEST_F(Cd, PlayOneStartsTheFirstTrack)
{
    Start(true);
    Console("cd play 1");
    ASSERT_EQ(fake.played.size(), 1u);
    EXPECT_EQ(fake.played[0], 0); // SDL counts tracks from 0
    EXPECT_NE(Console("cd info").find("Currently playing track 1\n"), std::string::npos);
    // The same track asked again plays on.
    Console("cd play 1");
    EXPECT_EQ(fake.played.size(), 1u);
}

TEST_F(Cd, VolumeSliderOneStepFromAnEndFlipsTheCd)
{
    Start(true);
    Console("cd play 1");
    // One below the top end, 31, so the poll snaps it to 0 and pauses. Later 1, one above 0, snaps
    // to 31 and resumes.
    cv_cd_volume.value = 30;
    I_CDPoll();
    EXPECT_EQ(cv_cd_volume.value, 0);
    EXPECT_EQ(fake.pauses, 1);
    cv_cd_volume.value = 1;
    I_CDPoll();
    EXPECT_EQ(cv_cd_volume.value, 31);
    EXPECT_EQ(fake.resumes, 1);
}

TEST_F(Cd, LoopingTrackStartsAgainAtThePoll)
{
    Start(true);
    Console("cd loop 3");
    ASSERT_EQ(fake.played.size(), 1u);
    fake.status = CD_STOPPED; // the track ended
    fake.now = 1000;
    I_CDPoll(); // first poll: restarted
    EXPECT_EQ(fake.played.size(), 2u);
    fake.status = CD_STOPPED;
    fake.now = 2500; // within two seconds of the last poll: not yet
    I_CDPoll();
    EXPECT_EQ(fake.played.size(), 2u);
    // 2100 after the restart at 1000, but only 600 after the poll at 2500: a poll that came too
    // early must not begin the wait anew.
    fake.now = 3100;
    I_CDPoll();
    ASSERT_EQ(fake.played.size(), 3u);
    EXPECT_EQ(fake.played[2], 2);
}

TEST_F(Cd, WordsCountByTheirFirstLetters)
{
    Start(true);
    Console("cd off");
    Console("cd play 1");
    EXPECT_TRUE(fake.played.empty());
    Console("cd onward");
    Console("cd play 1");
    EXPECT_EQ(fake.played.size(), 1u);
    EXPECT_NE(Console("cd frobnicate").find("Invalid command \"cd frobnicate\"\n"),
              std::string::npos);
}

TEST_F(Cd, RemapIsBoundedToTheTable)
{
    Start(true);
    // Fills entries 1 to 3 in order; -5 is held to 0 and 999 to 255.
    Console("cd remap 3 -5 999");
    std::string list = Console("cd remap");
    EXPECT_NE(list.find("  1 -> 3\n"), std::string::npos);
    EXPECT_NE(list.find("  2 -> 0\n"), std::string::npos);
    EXPECT_NE(list.find("  3 -> 255\n"), std::string::npos);
    Console("cd play 1");
    ASSERT_EQ(fake.played.size(), 1u);
    // Track 1 is remapped to 3, which SDL counts as 2.
    EXPECT_EQ(fake.played[0], 2);
}

TEST_F(Cd, WithoutADriveTheCommandsSayThereIsNoDisc)
{
    std::string start;
    {
        // The inner block ends this capture before Console opens its own.
        T_Capture capture(T_DEBUGLOG);
        Start(false);
        start = capture.Log();
    }
    EXPECT_NE(start.find("I_InitCD: Init CD audio\n"), std::string::npos);
    EXPECT_NE(start.find("Couldn't open default CD-ROM drive: "), std::string::npos);
    EXPECT_NE(Console("cd").find("cd [on] [off] [remap] [reset] [select]\n"), std::string::npos);
    EXPECT_NE(Console("cd info").find("No CD in player.\n"), std::string::npos);
}

} // namespace
