// A private X server for one test process, and what the tests read back from
// it: window lookup by caption and screenshots in the XWD format.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct xserver_t {
    int pid = -1;
    std::string display; // ":N"
};

struct xshot_t {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB per pixel, rows top to bottom
};

// Starts Xvfb on a free display (it picks one itself); extra arguments such
// as "-extension", "GLX" are passed on. False when it does not come up.
inline bool X_Start(xserver_t &server, const std::vector<std::string> &extra = {})
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                         "1024x768x24", "-nolisten",  "tcp", "-noreset"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int null = open("/dev/null", 1);
        dup2(null, 2);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return false;
    }
    server.pid = pid;
    server.display = ":" + number;
    return true;
}

inline void X_Stop(xserver_t &server)
{
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        waitpid(server.pid, nullptr, 0);
    }
    server.pid = -1;
}

// Stops the X server however the test ends.
struct xserverguard_t {
    xserver_t &server;
    ~xserverguard_t() { X_Stop(server); }
};

// Starts the built program (path `program`) in a window of the server: its
// output and errors go to `log`, it works in `folder` (also its HOME) and
// finds its data in `data`. The child's pid, or -1.
inline pid_t X_StartProgram(const xserver_t &server, const char *program,
                            const std::vector<std::string> &args, const std::string &log,
                            const std::string &folder, const std::string &data)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", server.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", folder.c_str(), 1);
        setenv("VELKWADDIR", data.c_str(), 1);
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<std::string> words = args;
        words.insert(words.begin(), program);
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    return pid;
}

// Kills a program started by X_StartProgram and waits for it; pid becomes -1.
inline void X_KillProgram(pid_t &pid)
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// Runs a command line with DISPLAY set to the server; its standard output.
inline std::string X_Run(const xserver_t &server, const std::string &command, int *status = nullptr)
{
    std::string line = "DISPLAY=" + server.display + " " + command;
    FILE *f = popen(line.c_str(), "r");
    std::string out;
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    int rc = pclose(f);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline uint32_t Be32(const std::string &b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

inline int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

// Parses an XWD image of a TrueColor screen.
inline bool X_ParseXwd(const std::string &b, xshot_t &shot)
{
    // The header is 25 big-endian words, then the window name, the colour
    // entries (12 bytes each) and the image rows.
    if (b.size() < 100)
        return false;
    uint32_t header_size = Be32(b, 0);
    uint32_t format = Be32(b, 8);
    uint32_t width = Be32(b, 16), height = Be32(b, 20);
    uint32_t byte_order = Be32(b, 28);
    uint32_t bpp = Be32(b, 44), bpl = Be32(b, 48);
    uint32_t rmask = Be32(b, 56), gmask = Be32(b, 60), bmask = Be32(b, 64);
    uint32_t ncolors = Be32(b, 76);
    if (format != 2 || (bpp != 32 && bpp != 24) || header_size < 100 || width > 8192 ||
        height > 8192)
        return false;
    size_t data = size_t(header_size) + size_t(ncolors) * 12;
    if (data + size_t(bpl) * height > b.size() || size_t(bpl) * 8 < size_t(width) * bpp)
        return false;
    shot.width = int(width);
    shot.height = int(height);
    shot.rgb.assign(size_t(width) * height, 0);
    int bytes = int(bpp / 8);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t *p =
                (const uint8_t *)b.data() + data + size_t(y) * bpl + size_t(x) * bytes;
            uint32_t v = 0;
            for (int i = 0; i < bytes; i++)
                v |= uint32_t(p[i]) << (byte_order == 0 ? 8 * i : 8 * (bytes - 1 - i));
            uint32_t r = (v & rmask) >> Shift(rmask), g = (v & gmask) >> Shift(gmask),
                     bl = (v & bmask) >> Shift(bmask);
            shot.rgb[size_t(y) * width + x] = r << 16 | g << 8 | bl;
        }
    return true;
}

// Screenshot of a window (or the root window when id is empty) by the
// X tools' own xwd, parsed here.
inline bool X_Screenshot(const xserver_t &server, const std::string &id, xshot_t &shot)
{
    std::string cmd = "xwd -silent " + (id.empty() ? std::string("-root") : "-id " + id);
    return X_ParseXwd(X_Run(server, cmd), shot);
}

// Whether the top third of the window is black: the intro's first page is,
// the open console's background is not.
inline bool X_TopIsBlack(const xserver_t &server, const std::string &id)
{
    xshot_t shot;
    if (!X_Screenshot(server, id, shot) || shot.width <= 0 || shot.height <= 0)
        return false;
    size_t dark = 0, n = size_t(shot.width) * size_t(shot.height / 3);
    for (size_t i = 0; i < n; i++)
        dark += (shot.rgb[i] & 0xF0F0F0) == 0;
    return dark * 100 >= n * 99;
}
