// Real program runs for net-game tests and a scripted machine that speaks
// the packet format: each program gets its own home and data folder (its
// debug log lands there), so these tests run in parallel with any others.
#pragma once

#include "tests/support/run_program.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tnet
{

using Clock = std::chrono::steady_clock;

// One running program with its folders.
struct Velk {
    pid_t pid = -1;
    std::string home, data;
    std::string ErrText() const { return T_ReadFile(home + "/err.txt"); }
    std::string Log() const { return T_ReadFile(data + "/debug0.txt"); }
};

// Starts the program in the background; `autoexec` becomes the user's
// start-up script, run when the main loop begins.
inline Velk StartVelk(const std::string &name, const std::vector<std::string> &args,
                      const std::string &autoexec = "", const char *script = "autoplornexec.cfg")
{
    Velk v;
    v.home = T_MakeFolder(name);
    v.data = T_LinkedDataFolder(name + "_data");
    if (!autoexec.empty()) {
        std::filesystem::create_directories(v.home + "/velk");
        std::ofstream(v.home + "/velk/" + script) << autoexec;
    }
    std::vector<std::string> env;
    for (char **e = environ; *e; e++) {
        std::string s = *e;
        if (s.rfind("HOME=", 0) && s.rfind("VELKWADDIR=", 0) && s.rfind("SDL_VIDEODRIVER=", 0) &&
            s.rfind("SDL_AUDIODRIVER=", 0))
            env.push_back(s);
    }
    env.push_back("HOME=" + v.home);
    env.push_back("VELKWADDIR=" + v.data);
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char *> argv{const_cast<char *>(VELK_PROGRAM)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string err = v.home + "/err.txt";
    v.pid = fork();
    if (v.pid == 0) {
        int out = open("/dev/null", O_WRONLY);
        int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(fd, 2);
        if (chdir(v.home.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return v;
}

inline bool Alive(const Velk &v)
{
    return v.pid > 0 && waitpid(v.pid, nullptr, WNOHANG) == 0;
}

inline void Stop(Velk &v)
{
    if (v.pid > 0) {
        kill(v.pid, SIGCONT);
        kill(v.pid, SIGKILL);
        waitpid(v.pid, nullptr, 0);
    }
    v.pid = -1;
}

// Polls until the test holds, at most `seconds`.
template <typename F> bool WaitUntil(F test, int seconds = 60)
{
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return test();
}

inline bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

inline size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The "TIC n ..." lines of a debug log by tic; only those with `needle`.
inline std::map<int, std::string> TicLines(const std::string &log, const std::string &needle)
{
    std::map<int, std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("TIC ", 0) == 0 && Has(line, needle))
            lines[std::stoi(line.substr(4))] = line;
    return lines;
}

// The state digests that a debug log holds, by tic.
inline std::map<int, std::string> DigestLines(const std::string &log)
{
    std::map<int, std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("DIGEST ", 0) == 0)
            lines[std::stoi(line.substr(7))] = line;
    return lines;
}

// The packet checksum: 0x1234567 plus each byte from the ack on times its
// position counted from 1.
inline uint32_t Sum(const std::vector<uint8_t> &d)
{
    uint32_t sum = 0x1234567;
    for (size_t i = 4; i < d.size(); i++)
        sum += uint32_t(d[i]) * uint32_t(i - 3);
    return sum;
}

inline std::vector<uint8_t> Packet(uint8_t ack, uint8_t ackreturn, uint8_t type,
                                   std::vector<uint8_t> payload)
{
    std::vector<uint8_t> d = {0, 0, 0, 0, ack, ackreturn, type, 0};
    d.insert(d.end(), payload.begin(), payload.end());
    uint32_t s = Sum(d);
    d[0] = uint8_t(s >> 24);
    d[1] = uint8_t(s >> 16);
    d[2] = uint8_t(s >> 8);
    d[3] = uint8_t(s);
    return d;
}

enum {
    NOTHING = 0,
    SERVERCFG = 1,
    NODEKEEPALIVE = 6,
    SERVERTICS = 8,
    SERVERREFUSE = 9,
    ASKINFO = 12,
    SERVERINFO = 13,
    TEXTCMD = 16,
    CLIENTJOIN = 18
};

// A scripted machine on its own port: it joins, keeps its node alive with
// the resend-from of the last server tics, and sends whatever a case needs.
struct Peer {
    int fd = -1;
    uint16_t server_port = 0;
    uint8_t next_ack = 1;
    uint8_t server_ack = 0; // newest reliable packet of the server received
    uint32_t needed = 0;    // the end of the tics received
    bool configured = false;
    std::vector<std::vector<uint8_t>> received;

    explicit Peer(uint16_t port) : server_port(port)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    ~Peer() { close(fd); }
    void SendRaw(const std::vector<uint8_t> &d) const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(server_port);
        sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
    }
    // A reliable packet takes the next ack number; returns it.
    uint8_t SendReliable(uint8_t type, const std::vector<uint8_t> &payload)
    {
        uint8_t ack = next_ack;
        next_ack = next_ack == 255 ? 1 : uint8_t(next_ack + 1);
        SendRaw(Packet(ack, server_ack, type, payload));
        return ack;
    }
    void Send(uint8_t type, const std::vector<uint8_t> &payload) const
    {
        SendRaw(Packet(0, server_ack, type, payload));
    }
    void Join() { SendReliable(CLIENTJOIN, {146, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0}); }
    // Reads what arrived and answers with a keep-alive.
    void Pump()
    {
        uint8_t buf[2048];
        for (;;) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            std::vector<uint8_t> d(buf, buf + n);
            received.push_back(d);
            if (n < 8)
                continue;
            if (d[4] && uint8_t(d[4]) == uint8_t(server_ack + 1 == 256 ? 1 : server_ack + 1))
                server_ack = d[4];
            if (d[6] == SERVERCFG && n >= 8 + 16) {
                configured = true;
                needed = (uint32_t(d[20]) << 24) | (uint32_t(d[21]) << 16) |
                         (uint32_t(d[22]) << 8) | d[23];
            }
            if (d[6] == SERVERTICS && n >= 12) {
                uint32_t first = (needed & ~0xffu) + d[8];
                if (first + 128 < needed)
                    first += 256;
                if (first <= needed && first + d[9] > needed)
                    needed = first + d[9];
            }
        }
        if (configured)
            Send(NODEKEEPALIVE, {uint8_t(needed), uint8_t(needed)});
    }
    bool Got(uint8_t type) const
    {
        for (const auto &d : received)
            if (d.size() >= 8 && d[6] == type)
                return true;
        return false;
    }
    // Pumps until the test holds.
    template <typename F> bool PumpUntil(F test, int seconds = 60)
    {
        return WaitUntil(
            [&] {
                Pump();
                return test();
            },
            seconds);
    }
};

// A dedicated server on a free port with a debug log.
inline Velk StartServer(const std::string &name, uint16_t port, std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"-dedicated", "-udpport", std::to_string(port),
                                     "-warp",      "1",        "-debugfile"};
    args.insert(args.end(), extra.begin(), extra.end());
    return StartVelk(name, args);
}

inline bool ServerUp(const Velk &v)
{
    return Has(v.Log(), "TIC 5 ");
}

} // namespace tnet
