// Player settings and server administration between real processes on the
// loop-back interface: names made unique, bad names and forged commands
// answered with kicks, the administrator's login that no log keeps, and a
// message of the day that never runs.
#include "tests/support/net_peer.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace tnet;

// A TEXTCMD payload: the length byte, then the commands' bytes.
std::vector<uint8_t> TextCmd(std::vector<uint8_t> bytes)
{
    bytes.insert(bytes.begin(), uint8_t(bytes.size()));
    return bytes;
}

// Text command 1: colour 7, the name and the skin "zyrel", each with its NUL.
std::vector<uint8_t> PlayerInfo(const std::string &name)
{
    std::vector<uint8_t> b = {1, 7};
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    for (char c : std::string("zyrel"))
        b.push_back(uint8_t(c));
    b.push_back(0);
    return TextCmd(b);
}

// Whether `line` holds `needle` outside a run of 8 or more hex digits (the
// state digests and addresses of a debug log, which may hold any letters a-f).
bool HoldsOutsideHex(const std::string &line, const std::string &needle)
{
    for (size_t at = line.find(needle); at != std::string::npos; at = line.find(needle, at + 1)) {
        size_t from = at, to = at + needle.size();
        while (from > 0 && std::isxdigit(uint8_t(line[from - 1])))
            from--;
        while (to < line.size() && std::isxdigit(uint8_t(line[to])))
            to++;
        bool inside_hex = to - from >= 8;
        for (size_t i = from; i < to && inside_hex; i++)
            inside_hex = std::isxdigit(uint8_t(line[i])) != 0;
        if (!inside_hex)
            return true;
    }
    return false;
}

// The lines of the files a program wrote under its folders (the linked base
// data left out) that hold the typed password or its padded form, each after
// its file's name.
std::vector<std::string> LinesWithPassword(const Velk &v, const std::string &typed,
                                           const std::string &padded)
{
    std::vector<std::string> found;
    for (const std::string &folder : {v.home, v.data}) {
        std::error_code ignored;
        for (const auto &e : std::filesystem::recursive_directory_iterator(folder, ignored))
            if (e.is_regular_file() && !e.is_symlink()) {
                std::istringstream in(T_ReadFile(e.path().string()));
                std::string line;
                while (std::getline(in, line))
                    if (HoldsOutsideHex(line, typed) || Has(line, padded))
                        found.push_back(e.path().string() + ": " + line);
            }
    }
    return found;
}

// Lines of getplayernum naming player `num` as `name`, whatever its node.
bool ListsPlayer(const std::string &text, int num, const std::string &name)
{
    std::istringstream in(text);
    std::string line, head = "num:" + std::string(num < 10 ? " " : "") + std::to_string(num);
    while (std::getline(in, line)) {
        size_t at = line.find(head + "  node:");
        if (at != std::string::npos && line.size() > name.size() + 2 &&
            line.compare(line.size() - name.size() - 2, std::string::npos, "  " + name) == 0)
            return true;
    }
    return false;
}

TEST(NetAdmin, NamesAreMadeUniqueOnEveryMachineAndForgedCommandsKickTheirSender)
{
    uint16_t port = T_FreeUdpPort();
    // The message of the day holds a separator: a join must not run it.
    Velk server =
        StartVelk("names_server",
                  {"-dedicated", "-udpport", std::to_string(port), "-warp", "1", "-debugfile"},
                  "motd \"hi;quit\"\nalias poll \"wait 10; exec go.cfg -noerror; poll\"\n"
                  "poll\n",
                  "adedserv.cfg");
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    ASSERT_TRUE(WaitUntil([&] { return Has(server.ErrText(), "Message of the day set."); }));

    // A forged clear-scores command from a player who is not the server.
    {
        Peer p(port);
        p.Join();
        ASSERT_TRUE(p.PumpUntil([&] { return Has(server.ErrText(), "Player 2 is in the game"); }))
            << server.ErrText();
        p.SendReliable(TEXTCMD, TextCmd({14}));
        EXPECT_TRUE(p.PumpUntil([&] {
            return Has(server.ErrText(), "Illegal clear scores command received from Player 2");
        })) << server.ErrText();
        EXPECT_TRUE(p.PumpUntil([&] {
            return Has(server.ErrText(), "Player 2 has been kicked (Consistency failure)");
        })) << server.ErrText();
    }

    // The peer takes the freed number 1 ("Player 2"), the real client "Bob" number 2.
    Peer peer(port);
    peer.Join();
    ASSERT_TRUE(peer.PumpUntil([&] {
        return Count(server.ErrText(), "Player 2 is in the game") >= 2;
    })) << server.ErrText();
    Velk client = StartVelk("names_client",
                            {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                             std::to_string(T_FreeUdpPort()), "-nofiles", "-debugfile"},
                            "name Bob\nalias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n");
    ASSERT_TRUE(peer.PumpUntil([&] { return Has(server.ErrText(), "Player 3 renamed to Bob\n"); }))
        << server.ErrText() << client.ErrText();

    // "bob" is taken by "Bob" in any case: the later one gives way, on both machines.
    peer.SendReliable(TEXTCMD, PlayerInfo("bob"));
    ASSERT_TRUE(peer.PumpUntil([&] {
        return Has(server.ErrText(), "Player 2 renamed to bo\n") &&
               Has(client.ErrText(), "Player 2 renamed to bo\n");
    })) << server.ErrText()
        << client.ErrText();
    for (const Velk *v : {&server, &client})
        std::ofstream(v->data + "/go.cfg") << "alias poll \"\"\ngetplayernum\n";
    EXPECT_TRUE(peer.PumpUntil([&] {
        return ListsPlayer(server.ErrText(), 1, "bo") && ListsPlayer(client.ErrText(), 1, "bo");
    })) << server.ErrText()
        << client.ErrText();
    EXPECT_TRUE(ListsPlayer(server.ErrText(), 2, "Bob")) << server.ErrText();
    EXPECT_TRUE(ListsPlayer(client.ErrText(), 2, "Bob")) << client.ErrText();

    // 22 characters: refused everywhere, and the server kicks the sender.
    peer.SendReliable(TEXTCMD, PlayerInfo("abcdefghijklmnopqrstuv"));
    EXPECT_TRUE(peer.PumpUntil([&] {
        return Has(server.ErrText(), "Player 2 sent a bad name change\n") &&
               Has(client.ErrText(), "Player 2 sent a bad name change\n") &&
               Has(server.ErrText(), "bo has been kicked (Consistency failure)");
    })) << server.ErrText()
        << client.ErrText();

    // The server made tics all along and is still making them; the client joined
    // after the message of the day was set, and nobody quit.
    size_t tics = TicLines(server.Log(), "").size();
    EXPECT_TRUE(WaitUntil([&] { return TicLines(server.Log(), "").size() > tics + 35; }));
    EXPECT_TRUE(Alive(server));
    EXPECT_TRUE(Alive(client));
    // The client was shown the message as one line of text.
    EXPECT_TRUE(Has(client.ErrText(), "hi quit\n")) << client.ErrText();
    Stop(client);
    Stop(server);
    for (const Velk *v : {&server, &client}) {
        std::string err = v->ErrText();
        EXPECT_FALSE(Has(err, "runtime error")) << err;
        EXPECT_FALSE(Has(err, "AddressSanitizer")) << err;
    }
}

TEST(NetAdmin, InCaptureTheFlagChangeteamMovesThePlayerOnEveryMachine)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("ctf_server", port, {"-gametype", "CTF"});
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    Velk client = StartVelk("ctf_client",
                            {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                             std::to_string(T_FreeUdpPort()), "-nofiles", "-debugfile"},
                            "name Bob\nalias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n");
    ASSERT_TRUE(WaitUntil([&] { return Has(server.ErrText(), "Player 2 renamed to Bob\n"); }))
        << server.ErrText() << client.ErrText();
    std::ofstream(client.data + "/go.cfg") << "alias poll \"\"\nchangeteam blue\n";
    EXPECT_TRUE(WaitUntil([&] {
        return Has(server.ErrText(), "Bob switched to the blue team\n") &&
               Has(client.ErrText(), "Bob switched to the blue team\n");
    })) << server.ErrText()
        << client.ErrText();
    EXPECT_FALSE(Has(client.ErrText(), "This command is only for capture the flag games."));
    Stop(client);
    Stop(server);
}

TEST(NetAdmin, TheRightPasswordMakesAnAdministratorAndNoFileKeepsIt)
{
    uint16_t port = T_FreeUdpPort(), client_port = T_FreeUdpPort();
    // The client polls for a script that the test writes once it is in.
    Velk server = StartServer("login_server", port, {"-password", "abc"});
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    // The client records a demo of its game besides its debug log.
    Velk client =
        StartVelk("login_client",
                  {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                   std::to_string(client_port), "-nofiles", "-debugfile", "-record", "login"},
                  "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n");
    ASSERT_TRUE(WaitUntil([&] { return Has(server.ErrText(), "Player 2 is in the game"); }))
        << server.ErrText() << client.ErrText();
    std::ofstream(client.data + "/go.cfg")
        << "alias poll \"wait 10; exec go2.cfg -noerror; poll\"\nlogin abd\nchangeteam "
           "blue\nwait 35\nlogin abc\n";
    EXPECT_TRUE(WaitUntil([&] { return Has(server.ErrText(), "Password from player 1 failed"); }))
        << server.ErrText();
    EXPECT_TRUE(WaitUntil([&] {
        return Has(client.ErrText(), "Password correct. You are now an administrator.\n");
    })) << client.ErrText()
        << server.ErrText();
    EXPECT_TRUE(Has(server.ErrText(), " passed authentication"));
    EXPECT_EQ(Count(client.ErrText(), "Password correct"), 1u);
    EXPECT_TRUE(Has(client.ErrText(), "This command is only for capture the flag games.\n"));
    // The client quits on its own, so that its demo and configuration are
    // written whole.
    std::ofstream(client.data + "/go2.cfg") << "quit\n";
    EXPECT_TRUE(WaitUntil([&] { return !Alive(client); })) << client.ErrText();
    Stop(client);
    Stop(server);
    EXPECT_TRUE(std::filesystem::exists(client.data + "/login.lmp")) << client.ErrText();
    std::filesystem::remove(client.data + "/go.cfg");
    std::filesystem::remove(client.data + "/go2.cfg");
    // Neither machine's debug log (with its packet dump), demo, configuration
    // or other file holds the password.
    EXPECT_TRUE(Has(server.Log(), "type(16)")) << server.Log();
    EXPECT_EQ(LinesWithPassword(server, "abc", "abcaaaaa"), std::vector<std::string>{});
    EXPECT_EQ(LinesWithPassword(client, "abc", "abcaaaaa"), std::vector<std::string>{});
}

TEST(NetAdmin, WithoutAPasswordNoLoginSucceeds)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("nopass_server", port);
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    Peer p(port);
    p.Join();
    ASSERT_TRUE(p.PumpUntil([&] { return Has(server.ErrText(), "Player 2 is in the game"); }));
    // The default password's own padding: "aaaaaaaa".
    p.SendReliable(TEXTCMD, TextCmd({15, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 0}));
    EXPECT_TRUE(p.PumpUntil([&] { return Has(server.ErrText(), "Password from player 1 failed"); }))
        << server.ErrText();
    EXPECT_FALSE(Has(server.ErrText(), "passed authentication"));
    Stop(server);
}

} // namespace
