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

bool graphics_started;
void I_PollInput() {}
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
