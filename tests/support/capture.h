// Test support: the one way tests collect what the code under test prints,
// to standard output, to standard error or to the console's debug log.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

enum {
    T_STDOUT = 0x1,   // file descriptor 1, stdout included
    T_STDERR = 0x2,   // file descriptor 2, stderr included
    T_DEBUGLOG = 0x4, // debug_log, which every CON_Output line reaches
};

// One captured file descriptor: a pipe that a thread drains, so that no
// amount of output blocks the writer and no file-size limit cuts it.
struct capturedfd_t {
    int fd = -1;    // the descriptor captured, -1 when not
    int saved = -1; // a copy of what it was before
    int pipe_in = -1;
    std::string text;
    std::mutex lock;
    std::thread drain;
    std::atomic<bool> stop{false};
};

// Collects the chosen streams from construction to destruction; the others
// pass through. One capture at a time.
struct T_Capture {
    explicit T_Capture(int streams);
    ~T_Capture();
    T_Capture(const T_Capture &) = delete;
    T_Capture &operator=(const T_Capture &) = delete;
    // Everything the stream received so far.
    std::string Out();
    std::string Err();
    std::string Log();

    capturedfd_t out, err;
    FILE *log = nullptr;
    FILE *log_before = nullptr;
    char *log_text = nullptr;
    size_t log_size = 0;
};

// The same as a pair of calls: starts collecting the chosen streams, and
// stops, returning what they received (standard output, standard error, then
// the debug log).
void T_StartCapture(int streams);
std::string T_StopCapture();

// How many times `line` (ending in its "\n") stands at the start of a line
// of the text.
inline int T_CountLines(const std::string &text, const std::string &line)
{
    int n = 0;
    for (size_t pos = text.find(line); pos != std::string::npos; pos = text.find(line, pos + 1))
        if (pos == 0 || text[pos - 1] == '\n')
            n++;
    return n;
}
