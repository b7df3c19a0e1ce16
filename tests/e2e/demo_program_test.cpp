// Demos recorded and played by the real program: the file a "-record" run
// leaves, the timing mode's report, and a playback that gives the recorded
// state digest at every tic, with the screen and without one.
#include "tests/e2e/demo_runs.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

TEST(DemoProgram, RecordingLeavesAFileFromTheVersionToTheEndMarker)
{
    demorun_t rec = T_RecordDemo("rec", {});
    ASSERT_FALSE(rec.run.timed_out);
    ASSERT_EQ(rec.run.exit_code, 0) << rec.run.err;
    EXPECT_NE(rec.run.err.find("Demo d1.lmp recorded\n"), std::string::npos) << rec.run.err;
    const std::string &file = rec.demo;
    // The header, and at least one flag byte for every tic of the wait.
    ASSERT_GT(file.size(), 41u + 200u);
    EXPECT_EQ(uint8_t(file.front()), 0x92);
    EXPECT_EQ(uint8_t(file.back()), 0x80);
    EXPECT_EQ(uint8_t(file[6]), 0) << "the view player";
    EXPECT_EQ(uint8_t(file[9]), 1) << "slot 0 in the game";
}

TEST(DemoProgram, TimingTheSameDemoTwiceGivesTheSameGameTics)
{
    demorun_t rec = T_RecordDemo("timed", {});
    ASSERT_EQ(rec.run.exit_code, 0) << rec.run.err;
    std::string reports[2];
    for (std::string &report : reports) {
        // The timing demo ends on the title pages; the start-up script quits
        // once it had the time to end.
        programrun_t run = T_RunWithDemo(rec, {"-timedemo", "d1"}, "wait 400\nquit\n");
        ASSERT_FALSE(run.timed_out);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        size_t at = run.err.find("timed ");
        ASSERT_NE(at, std::string::npos) << run.err;
        report = run.err.substr(at, run.err.find(" gametics", at) - at);
    }
    EXPECT_EQ(reports[0], reports[1]);
    // The level ran from the first record to the marker: some 200 tics.
    int tics = std::stoi(reports[0].substr(6));
    EXPECT_GE(tics, 150);
    EXPECT_LE(tics, 260);
}

TEST(DemoProgram, PlaybackGivesTheRecordedDigestAtEveryTicWithAndWithoutAScreen)
{
    demorun_t rec = T_RecordDemo("digest", {});
    ASSERT_EQ(rec.run.exit_code, 0) << rec.run.err;
    std::vector<std::string> recorded = T_Digests(rec.log);
    ASSERT_GT(recorded.size(), 150u);
    EXPECT_NE(recorded.front(), recorded.back()) << "the level moved";
    // The dedicated run plays without a screen and without a socket: its
    // port is held here, so the server goes on alone whatever other tests
    // hold (the default port may be one of them).
    uint16_t port = T_FreeUdpPort();
    int held = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    const struct {
        const char *what;
        std::vector<std::string> args;
    } cases[] = {
        {"software", {"-playdemo", "d1", "-debugfile"}},
        {"dedicated",
         {"-dedicated", "-udpport", std::to_string(port), "-playdemo", "d1", "-debugfile"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string log;
        programrun_t run = T_RunWithDemo(rec, c.args, "", &log);
        ASSERT_FALSE(run.timed_out);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        T_ExpectSameDigests(recorded, T_Digests(log));
    }
    close(held);
}

} // namespace
