#include "tests/support/capture.h"

#include "core/con_console.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Moves whatever the pipe holds now into the text; the caller holds the lock.
static void ReadAvailable(capturedfd_t &c)
{
    char buffer[4096];
    ssize_t n;
    while ((n = read(c.pipe_in, buffer, sizeof buffer)) > 0)
        c.text.append(buffer, size_t(n));
}

static void StartFd(capturedfd_t &c, int fd, FILE *stream)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::fflush(stream);
    c.fd = fd;
    c.saved = dup(fd);
    c.pipe_in = fds[0];
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(c.saved, F_SETFD, FD_CLOEXEC);
    dup2(fds[1], fd);
    close(fds[1]);
    c.drain = std::thread([&c] {
        // A program started meanwhile may hold the pipe open past the
        // capture, so the thread stops when told rather than at the end of
        // the pipe.
        while (!c.stop) {
            pollfd p = {c.pipe_in, POLLIN, 0};
            poll(&p, 1, 20);
            std::lock_guard<std::mutex> hold(c.lock);
            ReadAvailable(c);
        }
    });
}

static std::string TextOf(capturedfd_t &c, FILE *stream)
{
    if (c.fd < 0)
        return "";
    std::fflush(stream);
    std::lock_guard<std::mutex> hold(c.lock);
    ReadAvailable(c);
    return c.text;
}

static void StopFd(capturedfd_t &c, FILE *stream)
{
    if (c.fd < 0)
        return;
    std::fflush(stream);
    // Putting the descriptor back closes the pipe's last writer as a rule,
    // which wakes the thread at once.
    c.stop = true;
    dup2(c.saved, c.fd);
    close(c.saved);
    c.drain.join();
    ReadAvailable(c);
    close(c.pipe_in);
    c.fd = -1;
}

T_Capture::T_Capture(int streams)
{
    if (streams & T_STDOUT)
        StartFd(out, 1, stdout);
    if (streams & T_STDERR)
        StartFd(err, 2, stderr);
    if (streams & T_DEBUGLOG) {
        log = open_memstream(&log_text, &log_size);
        log_before = debug_log;
        debug_log = log;
    }
}

T_Capture::~T_Capture()
{
    StopFd(out, stdout);
    StopFd(err, stderr);
    if (log) {
        debug_log = log_before;
        std::fclose(log);
        std::free(log_text);
    }
}

std::string T_Capture::Out()
{
    return TextOf(out, stdout);
}

std::string T_Capture::Err()
{
    return TextOf(err, stderr);
}

std::string T_Capture::Log()
{
    if (!log)
        return "";
    std::fflush(log);
    return std::string(log_text, log_size);
}

static T_Capture *started_capture;

void T_StartCapture(int streams)
{
    delete started_capture;
    started_capture = new T_Capture(streams);
}

std::string T_StopCapture()
{
    if (!started_capture)
        return "";
    std::string text = started_capture->Out() + started_capture->Err() + started_capture->Log();
    delete started_capture;
    started_capture = nullptr;
    return text;
}
