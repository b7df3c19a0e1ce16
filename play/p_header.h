// Level headers: one record per map number 1..NUMMAPS, filled by LEVEL blocks.
#pragma once

#include <cstdint>

constexpr int NUMMAPS = 1035;

// Level-type bits (TYPEOFLEVEL) that the game reads.
enum : uint16_t {
    TOL_RACE = 0x2,
    TOL_MATCH = 0x4,
    TOL_TAG = 0x8,
    TOL_CTF = 0x10,
    TOL_MARE = 0x40,
    TOL_ADVENTURE = 0x80, // camera and control defaults at level load
    TOL_KOVAR = 0x100,    // the alternative sound set
    TOL_FLAT = 0x200,     // two-dimensional level
    TOL_XMAS = 0x400,     // seasonal look
    TOL_PLORNS = 0x2000,  // the Plorns racing rules
    TOL_KART = 0x4000,    // the kart racing rules
};

// Text fields hold upper-case text; "#" as first character means none.
struct levelheader_t {
    char levelname[33];
    uint8_t act;
    uint16_t typeoflevel;
    int16_t nextlevel;
    int16_t musicslot;
    uint8_t forcecharacter; // skin number, 255 none
    uint8_t weather;
    int16_t skynum;
    char interscreen[8];
    char scriptname[192];
    int32_t scriptislump;
    uint8_t precutscenenum;
    uint8_t cutscenenum;
    int16_t countdown; // seconds, 0 none
    int32_t nozone;
    int32_t hidden;
    int32_t nossmusic;
    int32_t noreload;
    int32_t timeattack;
    int32_t levelselect;
    char runzef[64];
    char mapcredits[33];
    int32_t automap;
};

extern levelheader_t level_headers[NUMMAPS]; // index: map number - 1

// Writes the defaults into one map's header (only the first character of each
// text field); map numbers outside 1..NUMMAPS are ignored.
void P_ResetMapHeader(int map);
void P_ResetAllMapHeaders();
// The header of a map number, or null outside 1..NUMMAPS.
levelheader_t *P_MapHeader(int map);
// The marker-lump name "MAPxx" of a map number, in one of two static buffers
// (the second keeps a name while the first is reused).
const char *P_MapLumpName(int map);
const char *P_MapLumpName2(int map);
