#include "game/g_game.h"

#include <cstdio>

// Stand-in until the module is built.
int16_t current_map = 1;
int32_t current_gametype;
bool paused;
bool demo_playback;
bool modifiedgame;

static void G_FormatMapName(char *out, int map)
{
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (map < 100) {
        std::snprintf(out, 9, "MAP%.2d", map < 0 ? 0 : map);
        return;
    }
    int n = map - 100;
    std::snprintf(out, 9, "MAP%c%c", n / 36 < 26 ? char('A' + n / 36) : '?', symbols[n % 36]);
}

const char *G_MapLumpName(int map)
{
    static char name[9];
    G_FormatMapName(name, map);
    return name;
}

const char *G_MapLumpName2(int map)
{
    static char name[9];
    G_FormatMapName(name, map);
    return name;
}
