/*
 * Runs the built program as a child process with a controlled environment and captures its two
 * output streams through pipes. T_RunProgram prepares the environment and arguments, forks, then
 * reads until both streams end, the deadline passes or a wanted text appears, and finally reaps
 * the child. T_RunVelk is the same run with default options. The other functions prepare folders,
 * read files and digests and pick a port; the folders sit under T_ScratchFolder, so they follow
 * the running test.
 */
#include "tests/support/run_program.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Keeps the descriptor's other flags. The read loop tries both pipes after each poll, so a
// blocking read on the quiet one would hold up the other and the deadline.
static void SetFlagNonBlock(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

programrun_t T_RunProgram(const programopts_t &opts)
{
    // A run that never got its pipes returns as set here: exit_code -1 and no output.
    programrun_t run{-1, false, {}, {}};
    int outp[2], errp[2], inp[2];
    if (pipe(outp) || pipe(errp) || pipe(inp))
        return run;

    std::vector<std::string> env;
    for (char **e = environ; *e; e++) {
        std::string s = *e;
        // Inherited values are dropped, so the developer's settings cannot reach the child; with
        // an empty data_dir VELKWADDIR is really absent.
        if (s.rfind("HOME=", 0) == 0 || s.rfind("VELKWADDIR=", 0) == 0 ||
            s.rfind("SDL_VIDEODRIVER=", 0) == 0 || s.rfind("SDL_AUDIODRIVER=", 0) == 0)
            continue;
        env.push_back(s);
    }
    env.push_back("HOME=" + (opts.home.empty() ? T_ScratchFolder() : opts.home));
    if (!opts.data_dir.empty())
        env.push_back("VELKWADDIR=" + opts.data_dir);
    // An entry given by the test replaces the default of the same name.
    auto given = [&opts](const char *name) {
        for (const std::string &e : opts.env)
            if (e.rfind(name, 0) == 0)
                return true;
        return false;
    };
    if (!given("SDL_VIDEODRIVER="))
        env.push_back("SDL_VIDEODRIVER=dummy");
    if (!given("SDL_AUDIODRIVER="))
        env.push_back("SDL_AUDIODRIVER=dummy");
    for (const std::string &e : opts.env)
        env.push_back(e);

    std::vector<char *> argv{const_cast<char *>(VELK_PROGRAM)};
    for (const std::string &a : opts.args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    // These pointers refer to the strings in env, which must not grow or change from here until
    // execve.
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string cwd = opts.cwd.empty() ? T_ScratchFolder() : opts.cwd;

    pid_t pid = fork();
    if (pid == 0) {
        dup2(inp[0], 0);
        dup2(outp[1], 1);
        dup2(errp[1], 2);
        // The child must not keep inp[1]: while it held that write end, its own standard input
        // would never reach end of file.
        for (int fd : {outp[0], outp[1], errp[0], errp[1], inp[0], inp[1]})
            close(fd);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process.
        _exit(127);
    }
    // While the parent held these write ends, its reads would never report end of file.
    close(outp[1]);
    close(errp[1]);
    close(inp[0]);
    if (!opts.stdin_text.empty()) {
        ssize_t w = write(inp[1], opts.stdin_text.data(), opts.stdin_text.size());
        (void)w;
    }
    close(inp[1]);
    SetFlagNonBlock(outp[0]);
    SetFlagNonBlock(errp[0]);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(opts.timeout_seconds);
    bool out_open = true, err_open = true;
    char buf[4096];
    while (out_open || err_open) {
        pollfd fds[2] = {{outp[0], POLLIN, 0}, {errp[0], POLLIN, 0}};
        // Worked out anew each round, so steady output cannot stretch the time limit.
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now())
                           .count());
        if (left <= 0) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        poll(fds, 2, left);
        for (int i = 0; i < 2; i++) {
            bool &open = i == 0 ? out_open : err_open;
            if (!open)
                continue;
            // A quiet stream gives EAGAIN and stays open; 0 bytes means its writers are gone.
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0)
                (i == 0 ? run.out : run.err).append(buf, size_t(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                open = false;
        }
        // Searches all the text so far, so a marker split over two reads, "rea" then "dy", is
        // still found.
        if (!opts.kill_after.empty() && (run.out.find(opts.kill_after) != std::string::npos ||
                                         run.err.find(opts.kill_after) != std::string::npos)) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(outp[0]);
    close(errp[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        run.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.exit_code = -WTERMSIG(status);
    return run;
}

programrun_t T_RunVelk(const std::vector<std::string> &args)
{
    programopts_t opts;
    opts.args = args;
    return T_RunProgram(opts);
}

std::string T_ReadFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string T_MakeFolder(const std::string &name)
{
    std::string path = T_ScratchFolder() + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

std::string T_LinkedDataFolder(const std::string &name)
{
    std::string folder = T_MakeFolder(name);
    std::error_code ignored;
    // With the error code passed, a data folder that cannot be opened gives no entries instead of
    // an exception.
    for (const auto &entry : std::filesystem::directory_iterator(VELK_DATA_DIR, ignored)) {
        std::string n = entry.path().filename().string();
        if (n[0] == '.' || n.rfind("debug", 0) == 0)
            continue;
        // A second call for the same folder finds its links in place.
        std::filesystem::create_symlink(entry.path(), folder + "/" + n, ignored);
    }
    return folder;
}

std::string T_Md5sum(const std::string &path)
{
    std::string command = "md5sum '" + path + "'";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return "";
    char text[33] = {};
    // The digest is the first 32 characters of the line; the file name after it is left unread.
    size_t n = std::fread(text, 1, 32, p);
    pclose(p);
    return std::string(text, n);
}

uint16_t T_FreeUdpPort()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, which lets the kernel choose; getsockname then reads back its
    // choice.
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}
