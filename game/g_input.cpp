// Stand-in until the input bindings are built.
#include "game/g_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int game_controls[24][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                            {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                            {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {96, 0}};

int G_KeyNumFromName(const char *name)
{
    if (std::strlen(name) == 1 && name[0] >= 33 && name[0] <= 122)
        return name[0];
    if (std::strlen(name) >= 4)
        return std::atoi(name + 3);
    return 0;
}

const char *G_KeyNameFromNum(int code)
{
    static char buffer[16];
    std::snprintf(buffer, sizeof buffer, "KEY%d", code);
    return buffer;
}
