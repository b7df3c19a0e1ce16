// Configuration files: the file executed as the start-up executes it
// ("exec" of the file, its lines trusted), then a few tics of the game.
//
// A configuration file may name any path (saveconfig, loadconfig, exec,
// screenshot): while an input runs, the engine's file calls (linked through
// the wrappers below) are held to the scratch folder. (The start-up has made
// the base data folder the current one, so relative paths are refused too.)
#include "tests/fuzz/fz_game.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>

static bool confined;
static std::string scratch; // the scratch folder, with a closing '/'

// A path the engine may use while an input runs: inside the scratch folder,
// without "..".
static bool Allowed(const char *path)
{
    if (!confined)
        return true;
    if (!path || std::strstr(path, ".."))
        return false;
    return std::strncmp(path, scratch.c_str(), scratch.size()) == 0;
}

extern "C" {
int __real_open(const char *path, int flags, ...);
FILE *__real_fopen(const char *path, const char *mode);
int __real_mkstemp(char *path);
int __real_rename(const char *from, const char *to);
int __real_unlink(const char *path);
int __real_remove(const char *path);

int __wrap_open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    int mode = (flags & O_CREAT) ? va_arg(ap, int) : 0;
    va_end(ap);
    if (!Allowed(path)) {
        errno = EACCES;
        return -1;
    }
    return __real_open(path, flags, mode);
}
FILE *__wrap_fopen(const char *path, const char *mode)
{
    if (!Allowed(path)) {
        errno = EACCES;
        return nullptr;
    }
    return __real_fopen(path, mode);
}
int __wrap_mkstemp(char *path)
{
    if (!Allowed(path)) {
        errno = EACCES;
        return -1;
    }
    return __real_mkstemp(path);
}
int __wrap_rename(const char *from, const char *to)
{
    if (!Allowed(from) || !Allowed(to)) {
        errno = EACCES;
        return -1;
    }
    return __real_rename(from, to);
}
int __wrap_unlink(const char *path)
{
    if (!Allowed(path)) {
        errno = EACCES;
        return -1;
    }
    return __real_unlink(path);
}
int __wrap_remove(const char *path)
{
    if (!Allowed(path)) {
        errno = EACCES;
        return -1;
    }
    return __real_remove(path);
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fzgame::Reset();
    std::string path = FZ_WriteInput("input.cfg", data, size);
    scratch = path.substr(0, path.rfind('/') + 1);
    std::string line = "exec \"" + path + "\"\n";
    confined = true;
    fzgame::Guarded([&] {
        // A `connect` finds no network driver rather than searching for a
        // server until a key is pressed.
        netdrv_open = nullptr;
        CMD_RunNow(line.c_str());
        for (int tic = 0; tic < 2; tic++) {
            CMD_RunQueue();
            fzgame::RunTics(1);
        }
        for (int pass = 0; pass < 8; pass++) {
            cmd_wait = 0;
            CMD_RunQueue();
        }
    });
    confined = false;
    return 0;
}
