// Sector light effects: one light thinker per sector (strobe, glow, flicker,
// fade, lightning decay), held in the sector's lighting slot. Random choices
// draw from the game sequence so every machine of a net game lights alike.
#pragma once

#include "play/p_level.h"
#include "play/p_tick.h"

#include <cstdint>

struct lightstrobe_t {
    thinker_t thinker;
    sector_t *sector;
    int32_t count;
    int32_t minlight, maxlight;
    int32_t darktime, brighttime;
};

struct lightglow_t {
    thinker_t thinker;
    sector_t *sector;
    int32_t minlight, maxlight;
    int32_t direction; // -1 or 1
    int32_t speed;
};

struct lightflicker_t {
    thinker_t thinker;
    sector_t *sector;
    int32_t count, period;
    int32_t maxlight, minlight;
};

struct lightfade_t {
    thinker_t thinker;
    sector_t *sector;
    int32_t destlevel;
    int32_t speed;
};

struct lightning_t {
    thinker_t thinker;
    sector_t *sector;
    int32_t level;     // 255 at the flash
    int32_t baselevel; // level to return to
};

// Retires the sector's light thinker, when it has one, and empties the slot.
void P_StopSectorLight(sector_t *sector);

// Level-start effects of the sector specials.
void P_StartStrobe(sector_t *sector, int32_t darktime, bool in_step);
void P_StartGlow(sector_t *sector);
void P_StartFlicker(sector_t *sector);

// Glow or flicker between a sector's own level and a control sector's level.
void P_StartAdjustableGlow(const sector_t *control, sector_t *sector, int32_t length);
void P_StartAdjustableFlicker(const sector_t *control, sector_t *sector, int32_t length);

// A fade towards destination in every sector carrying the tag.
void P_StartLightFadeByTag(int16_t tag, int32_t destination, int32_t step);

// A flash to 255 followed by a decay back to the level before it.
void P_StartLightningFlash(sector_t *sector);

void P_LightStrobeTic(thinker_t *thinker);
void P_LightGlowTic(thinker_t *thinker);
void P_LightFlickerTic(thinker_t *thinker);
void P_LightFadeTic(thinker_t *thinker);
void P_LightningDecayTic(thinker_t *thinker);
