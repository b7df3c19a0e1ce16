/*
 * Starts sector light effects and steps them from thinkers that rewrite the sector's light level
 * tic by tic. The start functions create their record through NewLight, which retires the previous
 * effect but leaves its last level in the sector, so bounds read afterwards start from that level.
 * The thinker ring then calls the matching tic function, which casts the thinker back to its
 * record; this works because the thinker is the record's first member. Strobes, glows and flickers
 * run until something stops or replaces them, while fades and lightning decays empty the slot
 * themselves on arrival.
 */
#include "play/p_lights.h"

#include "core/m_random.h"
#include "core/z_zone.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"

#include <algorithm>

namespace
{

// A zeroed record in the level-thinker tag, linked into the ring and put in
// the sector's slot in place of its old effect.
template <typename T> T *NewLight(sector_t *sector, thinkfunc_t function)
{
    // This must come before the slot is overwritten below, or the old thinker would stay in the
    // ring and both would write the same light level.
    P_StopSectorLight(sector);
    T *light = static_cast<T *>(Z_AllocBlock(sizeof(T), ZT_LEVELSPEC, nullptr, 0));
    *light = T{};
    light->thinker.function = function;
    light->sector = sector;
    P_AppendThinker(&light->thinker);
    sector->lightingdata = &light->thinker;
    return light;
}

// The level-start effects take over the special's lighting bits.
void ClearLightSpecial(sector_t *sector)
{
    // Only the low five bits go: a special of 37 (32 + 5) becomes 32, so the parts kept in higher
    // bits survive.
    sector->special = int16_t(sector->special & ~31);
}

} // namespace

void P_StopSectorLight(sector_t *sector)
{
    if (!sector || !sector->lightingdata)
        return;
    P_RetireThinker(sector->lightingdata);
    sector->lightingdata = nullptr;
}

void P_StartStrobe(sector_t *sector, int32_t darktime, bool in_step)
{
    if (!sector)
        return;
    lightstrobe_t *s = NewLight<lightstrobe_t>(sector, P_LightStrobeTic);
    s->maxlight = sector->lightlevel;
    s->minlight = P_LowestNeighbourLight(sector, sector->lightlevel);
    // Equal bounds would leave the strobe with nothing to alternate between.
    if (s->minlight == s->maxlight)
        s->minlight = 0; // nothing darker around: strobe down to black
    s->darktime = darktime;
    s->brighttime = 5;
    ClearLightSpecial(sector);
    // In step, the count of 1 makes the strobe switch on its first tic; otherwise it waits 1 to 8
    // tics, so neighbouring strobes drift apart.
    s->count = in_step ? 1 : (M_GameRandom() & 7) + 1;
}

void P_LightStrobeTic(thinker_t *thinker)
{
    lightstrobe_t *s = reinterpret_cast<lightstrobe_t *>(thinker);
    if (--s->count > 0)
        return;
    // A level other than minlight, even one written by something else, counts as bright and drops
    // to minlight next.
    if (s->sector->lightlevel == s->minlight) {
        s->sector->lightlevel = int16_t(s->maxlight);
        s->count = s->brighttime;
    } else {
        s->sector->lightlevel = int16_t(s->minlight);
        s->count = s->darktime;
    }
}

void P_StartGlow(sector_t *sector)
{
    if (!sector)
        return;
    lightglow_t *g = NewLight<lightglow_t>(sector, P_LightGlowTic);
    g->minlight = P_LowestNeighbourLight(sector, sector->lightlevel);
    g->maxlight = sector->lightlevel;
    // The sector starts at maxlight, so the first move has to be downwards.
    g->direction = -1;
    g->speed = 8;
    ClearLightSpecial(sector);
}

void P_StartAdjustableGlow(const sector_t *control, sector_t *sector, int32_t length)
{
    if (!control || !sector)
        return;
    lightglow_t *g = NewLight<lightglow_t>(sector, P_LightGlowTic);
    g->minlight = std::min(control->lightlevel, sector->lightlevel);
    g->maxlight = std::max(control->lightlevel, sector->lightlevel);
    // A quarter of the length, but at most half the range: levels 100 and 200 with length 64 give
    // min(16, 50) = 16.
    g->speed = std::min(length / 4, (g->maxlight - g->minlight) / 2);
    g->direction = 1;
    // Too narrow a range to move in: widen it until a step fits.
    while (g->speed <= 0) {
        if (g->minlight > 0)
            g->minlight--;
        if (g->maxlight <= 254)
            g->maxlight++;
        // With both levels at 128 the first pass gives 127..129 and speed 1. At 0 or 255 only one
        // bound can move, so two passes are needed.
        g->speed = (g->maxlight - g->minlight) / 2;
    }
}

void P_LightGlowTic(thinker_t *thinker)
{
    lightglow_t *g = reinterpret_cast<lightglow_t *>(thinker);
    int32_t level = g->sector->lightlevel;
    if (g->direction == -1) {
        // The turning tic leaves the level alone, so the bounds themselves are not reached: with
        // 128..160 and speed 8 the level falls from 160 to 136, turns, climbs to 152 and turns
        // again.
        if (level - g->speed <= g->minlight)
            g->direction = 1; // the step would touch the bound: turn instead
        else
            level -= g->speed;
    } else if (g->direction == 1) {
        if (level + g->speed >= g->maxlight)
            g->direction = -1;
        else
            level += g->speed;
    }
    g->sector->lightlevel = int16_t(level);
}

void P_StartFlicker(sector_t *sector)
{
    if (!sector)
        return;
    lightflicker_t *f = NewLight<lightflicker_t>(sector, P_LightFlickerTic);
    ClearLightSpecial(sector);
    f->maxlight = sector->lightlevel;
    f->minlight = P_LowestNeighbourLight(sector, sector->lightlevel) + 16;
    f->count = f->period = 4;
}

void P_StartAdjustableFlicker(const sector_t *control, sector_t *sector, int32_t length)
{
    if (!control || !sector)
        return;
    lightflicker_t *f = NewLight<lightflicker_t>(sector, P_LightFlickerTic);
    f->minlight = std::min(control->lightlevel, sector->lightlevel);
    f->maxlight = std::max(control->lightlevel, sector->lightlevel);
    f->count = f->period = length / 4;
    // Lengths under 4 would give a period of zero; one tic is the shortest.
    if (f->period == 0)
        f->period = 1;
    if (f->minlight == f->maxlight) {
        if (f->minlight > 0)
            f->minlight--;
        if (f->maxlight <= 254)
            f->maxlight++;
    }
}

void P_LightFlickerTic(thinker_t *thinker)
{
    lightflicker_t *f = reinterpret_cast<lightflicker_t *>(thinker);
    // At or below zero, not only at zero: a flicker started with a zero count
    // steps on its first tic instead of counting down forever.
    if (--f->count > 0)
        return;
    // The two low random bits choose a drop of 0, 16, 32 or 48.
    int32_t d = (M_GameRandom() << 4) & 0x30;
    // The test uses the present level but the new one is counted from maxlight. With bounds
    // 100..192, a drop of 48 takes 192 to 144, a second takes it to 100, and from there only a
    // drop of 0 leads back up, to 192.
    if (f->sector->lightlevel - d < f->minlight)
        f->sector->lightlevel = int16_t(f->minlight);
    else
        f->sector->lightlevel = int16_t(f->maxlight - d);
    f->count = f->period;
}

void P_StartLightFadeByTag(int16_t tag, int32_t destination, int32_t step)
{
    for (int32_t s = P_NextSectorWithTag(tag, -1); s >= 0 && s < num_sectors;
         s = P_NextSectorWithTag(tag, s)) {
        lightfade_t *f = NewLight<lightfade_t>(&map_sectors[s], P_LightFadeTic);
        f->destlevel = destination;
        f->speed = step;
    }
}

void P_LightFadeTic(thinker_t *thinker)
{
    lightfade_t *f = reinterpret_cast<lightfade_t *>(thinker);
    sector_t *sector = f->sector;
    int32_t level = sector->lightlevel;
    // A step of zero or less would never arrive (or would move away): such a
    // fade arrives at once.
    if (f->speed > 0) {
        // The comparison is strict, so a step that lands on the target also ends the fade: from
        // 100 to 120 by 8 goes 108, 116, then 120 and stop.
        if (level < f->destlevel && level + f->speed < f->destlevel) {
            sector->lightlevel = int16_t(level + f->speed);
            return;
        }
        if (level > f->destlevel && level - f->speed > f->destlevel) {
            sector->lightlevel = int16_t(level - f->speed);
            return;
        }
    }
    sector->lightlevel = int16_t(f->destlevel);
    P_StopSectorLight(sector);
}

void P_StartLightningFlash(sector_t *sector)
{
    if (!sector)
        return;
    // The base has to be read before NewLight retires the running decay that holds it.
    int32_t base = sector->lightlevel;
    // A flash over a decay returns to the level from before the first flash.
    if (sector->lightingdata && sector->lightingdata->function == P_LightningDecayTic)
        base = reinterpret_cast<lightning_t *>(sector->lightingdata)->baselevel;
    lightning_t *l = NewLight<lightning_t>(sector, P_LightningDecayTic);
    l->baselevel = base;
    l->level = 255;
    sector->lightlevel = 255;
}

void P_LightningDecayTic(thinker_t *thinker)
{
    lightning_t *l = reinterpret_cast<lightning_t *>(thinker);
    l->level -= 4;
    l->sector->lightlevel = int16_t(l->level);
    // From 255 to a base of 128, 31 tics reach 131; the 32nd gives 127, which is put back to 128
    // before the effect ends.
    if (l->baselevel >= l->level) {
        l->sector->lightlevel = int16_t(l->baselevel);
        P_StopSectorLight(l->sector);
    }
}
