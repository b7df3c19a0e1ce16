// Stand-in until the platform layer is built.
#include "platform/i_system.h"

#include <SDL.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void I_FatalError(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::fputs("Error: ", stderr);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    std::fflush(stderr);
    std::exit(-1);
}

uint32_t I_TicCount()
{
    static Uint32 base = SDL_GetTicks();
    return uint32_t((uint64_t(SDL_GetTicks() - base) * 35) / 1000);
}

const char *I_GetEnvVar(const char *name)
{
    return std::getenv(name);
}

int I_LastKeyPressed() { return 13; }

// Stand-in until the platform layer is built.
const char *I_UserName()
{
    return nullptr;
}

void I_StderrPrintf(const char *format, ...)
{
    char buffer[132];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    std::fputs(buffer, stderr);
    std::fflush(stderr);
}

// stand-in until the module is built
size_t I_MemoryAvailable(size_t *total_out)
{
    if (total_out)
        *total_out = size_t(128) << 20;
    return size_t(128) << 20;
}

// stand-in until the module is built
long long I_FileSize(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    long long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// Stand-in until the module is built.
void I_ExitGame()
{
    SDL_Quit();
    std::exit(0);
}
