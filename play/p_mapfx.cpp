#include "play/p_mapfx.h"
#include "core/m_flags.h"

#include "play/p_sectorutil.h"

#include "core/con_console.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/g_game.h" // G_RequestLevelComplete: the time limit ends the level
#include "platform/i_system.h"
#include "play/p_ability.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "render/r_data.h"

#include <cstdlib>
#include <cstring>

surfaceanim_t *surfaceanims;
int32_t timelimit_tics;

namespace
{

struct builtin_anim_t {
    int8_t kind;
    const char *last;
    const char *first;
    int32_t speed;
};

// Runs used when no archive carries an ANIMATED lump.
const builtin_anim_t builtin_anims[] = {
    {0, "NUKAGE3", "NUKAGE1", 4},   {0, "FWATER16", "FWATER1", 4},  {0, "BWATER16", "BWATER01", 4},
    {0, "LWATER16", "LWATER1", 4},  {0, "WATER7", "WATER0", 4},     {0, "SWATER4", "SWATER1", 8},
    {0, "LAVA4", "LAVA1", 8},       {0, "BLOOD3", "BLOOD1", 8},     {0, "RROCK08", "RROCK05", 8},
    {0, "QUIKSN16", "QUIKSN01", 4}, {0, "CHEMG16", "CHEMG01", 4},   {0, "GOOP16", "GOOP01", 4},
    {0, "SLIME08", "SLIME05", 4},   {0, "THZBOXF4", "THZBOXF1", 2}, {0, "ALTBOXF4", "ALTBOXF1", 2},
    {0, "BLUE3", "BLUE1", 4},       {0, "GREY3", "GREY1", 4},       {1, "GFALL4", "GFALL1", 2},
    {1, "CFALL4", "CFALL1", 2},     {1, "TFALL4", "TFALL1", 2},     {1, "AFALL4", "AFALL1", 2},
    {1, "THZBOX04", "THZBOX01", 2}, {1, "ALTBOX04", "ALTBOX01", 2}, {1, "SFALL4", "SFALL1", 4},
    {1, "BFALL4", "BFALL1", 2},     {1, "GREYW3", "GREYW1", 4},     {1, "BLUEW3", "BLUEW1", 4},
    {1, "COMP6", "COMP4", 4},       {1, "RED3", "RED1", 4},         {1, "YEL3", "YEL1", 4},
    {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8},
    {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8},
    {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8},
    {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8},
    {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8}, {0, "DUMYSLOT", "DUMYSLOT", 8},
    {0, "DUMYSLOT", "DUMYSLOT", 8},
};
constexpr size_t num_builtin_anims = sizeof(builtin_anims) / sizeof(builtin_anims[0]);
constexpr size_t anim_record_size = 23;

surfaceanim_t *AllocTable(size_t records)
{
    std::free(surfaceanims);
    surfaceanims = static_cast<surfaceanim_t *>(std::calloc(records + 1, sizeof(surfaceanim_t)));
    if (!surfaceanims)
        I_FatalError("No free memory for ANIMATED data");
    return surfaceanims;
}

// Adds one run at *out when its pictures exist; a run of one picture or
// fewer is fatal, a missing picture only skips the run.
void AddRun(surfaceanim_t *&out, int kind, const char *last, const char *first, int32_t speed)
{
    int32_t lastnum, firstnum;
    if (kind == 1) {
        firstnum = R_CheckTextureNumForName(first);
        if (firstnum < 0)
            return;
        lastnum = R_CheckTextureNumForName(last);
    } else {
        firstnum = W_FindLumpByName(first);
        if (firstnum < 0)
            return;
        lastnum = W_FindLumpByName(last);
    }
    // A last picture that is missing is skipped like a missing first one,
    // rather than producing a run that reaches into unrelated numbers.
    if (lastnum < 0)
        return;
    int32_t numpics = lastnum - firstnum + 1;
    if (numpics <= 1) {
        std::free(surfaceanims);
        surfaceanims = nullptr;
        I_FatalError("P_InitPicAnims: bad cycle from %s to %s", first, last);
    }
    // A texture run must stay inside the translation table it writes.
    if (kind == 1 && (firstnum >= numtextures || lastnum >= numtextures))
        return;
    // A run that never advances would divide by zero each tic.
    if (speed <= 0)
        return;
    *out++ = {kind == 1 ? 1 : 0, lastnum, firstnum, numpics, speed};
}

void CopyName(char dst[9], const uint8_t *src)
{
    std::memcpy(dst, src, 9);
    dst[8] = 0; // names are at most eight characters; a ninth byte is padding
}

} // namespace

void P_ReadAnimDefs(const uint8_t *data, size_t length)
{
    size_t records = 0;
    while ((records + 1) * anim_record_size <= length && data[records * anim_record_size] != 255)
        records++;
    surfaceanim_t *out = AllocTable(records);
    for (size_t i = 0; i < records; i++) {
        const uint8_t *r = data + i * anim_record_size;
        char last[9], first[9];
        CopyName(last, r + 1);
        CopyName(first, r + 10);
        int32_t speed = static_cast<int32_t>(uint32_t(r[19]) | uint32_t(r[20]) << 8 |
                                             uint32_t(r[21]) << 16 | uint32_t(r[22]) << 24);
        AddRun(out, r[0] == 1 ? 1 : 0, last, first, speed);
    }
    out->kind = -1;
}

void P_InitPicAnims()
{
    int lump = W_FindLumpByName("ANIMATED");
    if (lump >= 0) {
        size_t length = W_LumpSize(lump);
        const uint8_t *data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, 1));
        P_ReadAnimDefs(data, data ? length : 0);
        if (data)
            Z_RetagBlock(const_cast<uint8_t *>(data), 101);
        return;
    }
    surfaceanim_t *out = AllocTable(num_builtin_anims);
    for (const builtin_anim_t &b : builtin_anims)
        AddRun(out, b.kind, b.last, b.first, b.speed);
    out->kind = -1;
}

void P_SetupFlatAnimations()
{
    if (!surfaceanims)
        return;
    for (const surfaceanim_t *a = surfaceanims; a->kind != -1; a++) {
        if (a->kind != 0)
            continue;
        if ((a->first >> 16) != (a->last >> 16)) {
            const lumprec_t *f = W_LumpRecord(a->first), *l = W_LumpRecord(a->last);
            I_FatalError("AnimatedFlat start %.8s not in same wad as end %.8s\n", f ? f->name : "?",
                         l ? l->name : "?");
        }
        for (int32_t i = 0; i < num_level_flats; i++) {
            levelflat_t &lf = level_flats[i];
            if (lf.lumpnum < a->first || lf.lumpnum > a->last)
                continue;
            lf.baselumpnum = a->first;
            lf.animseq = lf.lumpnum - a->first;
            lf.numpics = a->numpics;
            lf.speed = a->speed;
            if (devmode)
                CON_Output("animflat: #%03d name:%.8s animseq:%d numpics:%d speed:%d\n", i, lf.name,
                           lf.animseq, lf.numpics, lf.speed);
        }
    }
}

// The picture (0..count-1) a surface shows `steps` animation steps after the
// one at offset. A level time from a joined game's state may be any 32-bit
// value, even negative: the sum is taken in 64 bits and the frame is never
// below the run's first picture.
static int32_t AnimationFrame(int64_t offset, int64_t steps, int32_t count)
{
    int64_t frame = (offset + steps) % count;
    return int32_t(frame < 0 ? frame + count : frame);
}

void P_AnimateSurfaces()
{
    if (timelimit_tics && leveltime == timelimit_tics)
        G_RequestLevelComplete();
    if (surfaceanims && texturetranslation) {
        for (const surfaceanim_t *a = surfaceanims; a->kind != -1; a++) {
            if (a->kind != 1)
                continue;
            for (int32_t i = a->first; i <= a->last; i++) {
                if (i < 0 || i >= numtextures)
                    continue;
                texturetranslation[i] =
                    a->first + AnimationFrame(i, leveltime / a->speed, a->numpics);
            }
        }
    }
    for (int32_t i = 0; i < num_level_flats; i++) {
        levelflat_t &lf = level_flats[i];
        if (lf.speed > 0 && lf.numpics > 0)
            lf.lumpnum =
                lf.baselumpnum + AnimationFrame(lf.animseq, leveltime / lf.speed, lf.numpics);
    }
}

// Precipitation objects are not kept by this build, so a change of weather
// only updates the kind and spawns fresh weather when it starts from clear.
void P_SetWeather(int kind)
{
    if (kind < 0 || kind > 5) {
        CON_Output("Unknown weather type %d.\n", kind);
        current_weather = 0;
        return;
    }
    int old = current_weather;
    if (kind == old || (kind == 1 && old == 3) || (kind == 3 && old == 1)) {
        current_weather = kind;
        return;
    }
    current_weather = kind;
    if (kind != 0 && (old == 0 || (kind >= 4 && old >= 4)))
        P_SpawnWeather();
}
