/*
 * Keeps one header record per map number and hands it out through a range check; both resets use
 * that lookup, so a number outside 1..NUMMAPS changes nothing.
 */
#include "play/p_header.h"

#include <cstdio>

levelheader_t level_headers[NUMMAPS];

void P_ResetMapHeader(int map)
{
    levelheader_t *h = P_MapHeader(map);
    if (!h)
        return;
    h->levelname[0] = 0;
    h->act = 0;
    h->typeoflevel = 0;
    // Map 5 leads to map 6; the last map gets 1036, for which P_MapHeader returns null.
    h->nextlevel = int16_t(map + 1);
    h->musicslot = int16_t(map);
    h->forcecharacter = 255;
    h->weather = 0;
    h->skynum = int16_t(map);
    h->interscreen[0] = '#';
    h->scriptname[0] = '#';
    h->scriptislump = 0;
    h->precutscenenum = 0;
    h->cutscenenum = 0;
    h->countdown = 0;
    h->nozone = 0;
    h->hidden = 0;
    h->nossmusic = 0;
    h->noreload = 0;
    h->timeattack = 0;
    h->levelselect = 0;
    h->runzef[0] = '#';
    h->mapcredits[0] = 0;
    h->automap = 0;
}

void P_ResetAllMapHeaders()
{
    for (int map = 1; map <= NUMMAPS; map++)
        P_ResetMapHeader(map);
}

levelheader_t *P_MapHeader(int map)
{
    if (map < 1 || map > NUMMAPS)
        return nullptr;
    return &level_headers[map - 1];
}
