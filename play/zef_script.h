// The ZEF script reader: definition scripts that change the object, state,
// sound and light tables and fill the level headers, cutscenes, unlockables,
// character slots, overlay positions, emblems and game-wide settings.
#pragma once

#include "core/cvar_vars.h"

#include <cstddef>
#include <cstdint>

// The script text of one run: a zone block of size + 1 bytes ending in zero.
struct zefbuffer_t {
    char *text;
    size_t cursor; // offset of the next character to read
    size_t size;
};

extern int zef_warnings; // warnings of the script being read, counted up for the whole run
extern bool zef_loaded;  // a script has been read; set once, kept for the whole run

// Reads the lump into a fresh buffer and runs its script.
void ZEF_ReadLump(int lump);
void ZEF_RunScript(zefbuffer_t *buffer);
// Prints the message with a line break and counts it.
void ZEF_Warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The decimal number after the first '=' (0 and a warning without one).
int32_t ZEF_ValueAfterEquals(const char *text);
void ZEF_UpperCase(char *text);
// Reads at most n - 1 characters up to and including a newline (carriage
// returns dropped); null at the end of the text.
char *ZEF_ReadLine(char *out, size_t n, zefbuffer_t *buffer);
// The same, but the read runs across lines up to and including a '#'.
char *ZEF_ReadToHash(char *out, size_t n, zefbuffer_t *buffer);

// Block readers; the numbers are inside their ranges.
void ZEF_ReadThingBlock(zefbuffer_t *buffer, int type);
void ZEF_ReadFrameBlock(zefbuffer_t *buffer, int state);
void ZEF_ReadSoundBlock(zefbuffer_t *buffer, int sound);
void ZEF_ReadSpriteBlock(zefbuffer_t *buffer, int sprite);
void ZEF_ReadLightBlock(zefbuffer_t *buffer, int light);
void ZEF_ReadLevelBlock(zefbuffer_t *buffer, int map);
void ZEF_ReadCutsceneBlock(zefbuffer_t *buffer, int index);
void ZEF_ReadUnlockableBlock(zefbuffer_t *buffer, int index);
void readPlayer(zefbuffer_t *buffer, int slot);
void ZEF_ReadHudItemBlock(zefbuffer_t *buffer, int item);
void ZEF_ReadEmblemBlock(zefbuffer_t *buffer, int emblem);
void ZEF_ReadMainCfgBlock(zefbuffer_t *buffer);
// The first slot at or after slot whose status is free; 0 when none. (Only
// slots 0..14 exist, so the search stops there.)
int ZEF_NextFreeCharacterSlot(int slot);

// `runscripts`, whether level scripts run; set by the console, kept for the whole run.
extern cvar_t cv_runscripts;

// Custom cutscenes.
constexpr int NUMCUTSCENES = 128;
constexpr int MAXSCENES = 128;
constexpr int MAXSCENEPICS = 8;
struct scene_t {
    uint8_t numpics;
    char picname[MAXSCENEPICS][8];
    int32_t pichires[MAXSCENEPICS];
    char *text; // zone text or null
    int16_t xcoord[MAXSCENEPICS];
    int16_t ycoord[MAXSCENEPICS];
    int16_t picduration[MAXSCENEPICS]; // tics
    int16_t musicslot;
    int16_t textxpos, textypos;
};
struct cutscene_t {
    scene_t scene[MAXSCENES];
    int32_t numscenes;
};
// The cutscenes the scripts define; filled as scripts are read, kept for the whole run.
extern cutscene_t cutscenes[NUMCUTSCENES];

// Rewards of add-ons.
constexpr int NUMUNLOCKABLES = 15;
struct unlockable_t {
    char name[34];
    char objective[34];
    int32_t neededgrade;
    int32_t neededemblems;
    int32_t neededtime;
    int32_t type;
    int32_t var;
};
// The unlockables the scripts define; filled as scripts are read, kept for the whole run.
extern unlockable_t unlockables[NUMUNLOCKABLES];

// Character-select slots of the menus and the menu's status of each.
constexpr int NUMCHARSLOTS = 15;
constexpr uint8_t CHARSLOT_FREE = 122;
constexpr uint8_t CHARSLOT_USED = 32;
struct charslot_t {
    char description[255];
    char picname[9];
    char playername[64];
    char skinname[16];
};
struct charslotstatus_t {
    uint8_t status;   // CHARSLOT_FREE or CHARSLOT_USED
    const char *name; // the slot's player name, or null
};
// The character slots and whether each is used; set as scripts are read, kept for the run.
extern charslot_t character_slots[NUMCHARSLOTS];
extern charslotstatus_t character_slot_status[NUMCHARSLOTS];

// Overlay positions.
constexpr int NUMHUDITEMS = 33;
struct huditem_t {
    int32_t x, y;
};
// Where each HUD item is drawn; set as scripts are read, kept for the whole run.
extern huditem_t hud_item_table[NUMHUDITEMS];

// Placed emblems.
constexpr int MAXEMBLEMS = 512;
struct emblem_t {
    int16_t x, y, z; // map units
    uint8_t player;  // skin number, 255 any
    int16_t mapnum;
    int32_t collected;
};
// The emblems the scripts define; set as scripts are read, kept for the whole run.
extern emblem_t emblem_table[MAXEMBLEMS];
extern int32_t numemblems; // entries in use plus 2; grows as scripts are read

// The credits page of a modification (MODBY lines).
constexpr size_t MODCREDITS_LINE = 256;
struct modcredits_t {
    char title[MODCREDITS_LINE];
    char line[2][MODCREDITS_LINE]; // both variants of the page's line
};
// The mod's credit lines, gathered as scripts are read and kept for the whole run.
extern modcredits_t mod_credits;
extern bool mod_credits_page; // the credits screen shows the page; set once a script credits
extern bool mod_credited;     // a script credited the mod; set once, kept for the whole run

// Game-wide settings of MAINCFG blocks (tic counts and screen settings); set as
// scripts are read, kept for the whole run.
extern int32_t invulntics, sneakertics, flashingtics, fenkoflytics, underwatertics;
extern int32_t spacetimetics, extralifetics, paralooptics, helpertics, gameovertics;
extern int32_t looptitle, titlescrollspeed;
extern uint8_t creditscutscene;
extern uint8_t disablespeedadjust;
