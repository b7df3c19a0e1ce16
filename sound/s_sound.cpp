// Game-side sound effects: channel choice by the table's rules, attenuation
// and panning against one or two listeners, the per-frame refresh, the
// volumes and the run-time sound slots.
#include "sound/s_sound.h"

#include "core/con_console.h"
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "sound/hw3_sound.h"
#include "sound/i_music.h"
#include "sound/i_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

static const cvchoice_t volume_range[] = {{0, "MIN"}, {31, "MAX"}, {0, nullptr}};
static const cvchoice_t count_range[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};

cvar_t cv_soundvolume = {"soundvolume", "15", CVF_AUTOSAVE, volume_range};
cvar_t cv_midimusicvolume = {"midimusicvolume", "31", CVF_AUTOSAVE, volume_range};
cvar_t cv_digmusicvolume = {"digmusicvolume", "31", CVF_AUTOSAVE, volume_range};
// This variable's change action is S_ResizeChannels, which itself corrects the value. It therefore
// writes corrections back through the silent setters.
cvar_t cv_snd_channels = {"snd_channels", "32", CVF_AUTOSAVE | CVF_ACTION, count_range,
                          S_ResizeChannels};
cvar_t cv_stereoreverse = {"stereoreverse", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_precachesound = {"precachesound", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_surround = {"surround", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_samplerate = {"samplerate", "22050", 0, count_range};

bool nosound;
bool nomidimusic;
bool nodigimusic;
bool sfx_muted;
bool midi_muted;
bool digital_muted;

soundhooks_t sound_hooks;
sndchannel_t *sound_channels;
int sound_channel_count;

// The volumes last applied, so the refresh notices a change.
static int applied_sfx = -1, applied_midi = -1, applied_digital = -1;

constexpr int NUMEXTRASOUNDS = 10;
// Each entry holds a sound id from S_AllocSfxSlot. Since 0 is never a playable id, it marks an
// empty entry.
static int extra_sounds[NUMEXTRASOUNDS]; // run-time slots of sounds played by name

constexpr fixed_t UNIT = FRACUNIT;
// Both limits are 64-bit 16.16 values, so the comparisons and the sums built on them are done in
// 64 bits.
constexpr int64_t CUTOFF_DISTANCE = int64_t(1200) * UNIT; // beyond this: not heard
constexpr int64_t CLOSE_DISTANCE = int64_t(160) * UNIT;   // within this: full volume
constexpr int SKY_SEARCH = 1024; // units around the listener searched for a sky ceiling
constexpr int SKY_STEP = 64;

// Entry 0 is the "none" record and is refused, so callers can use 0 to mean no sound.
bool S_ValidSfxId(int id)
{
    return id >= 1 && id <= SFX_MAXID;
}

static int Listeners(soundlistener_t out[2])
{
    // Both records are cleared first, so one the hook doesn't fill has a null mo and fails the
    // listener tests further on.
    out[0] = out[1] = soundlistener_t{};
    if (!sound_hooks.listeners)
        return 0;
    return std::clamp(sound_hooks.listeners(out), 0, 2);
}

static bool IsListener(const mobj_t *origin, const soundlistener_t l[2], int count)
{
    // The check on l[i].mo keeps a null origin from matching an absent listener, whose mo is null
    // too.
    for (int i = 0; i < count; i++)
        if (l[i].mo && origin == l[i].mo)
            return true;
    return false;
}

static int64_t Abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

// The octagonal distance estimate, in 64 bits so far-apart points never wrap.
static int64_t Approx2D(int64_t adx, int64_t ady)
{
    // The longer side plus half the shorter one: 300 and 400 give 700 - 150 = 550, where the true
    // distance is 500. No square root is needed.
    return adx + ady - std::min(adx, ady) / 2;
}

static bool SkyAt(fixed_t x, fixed_t y)
{
    return sound_hooks.sky_ceiling_at && sound_hooks.sky_ceiling_at(x, y);
}

// Gives a 16.16 distance that is already scaled by the range flags and capped just past the
// cut-off. Sky sounds ignore the origin and measure to the nearest open sky instead, so only they
// may come with a null origin here.
fixed_t S_HearingDistance(const soundlistener_t *listener, const mobj_t *origin,
                          const sfxrecord_t *sfx)
{
    int64_t distance;
    if (sfx && (sfx->flags & SF_SKYSOUND)) {
        if (SkyAt(listener->x, listener->y)) {
            distance = 0;
        } else {
            // The search starts from 1024 units, which is also the answer when no sky is found.
            // Without a range flag that still leaves a volume of (1200 - 1024) * 15 / 65 = 40, so
            // rain stays faintly audible deep indoors.
            int64_t best = SKY_SEARCH;
            // Tries a square grid of 33 by 33 points around the listener. Corner points estimate
            // to more than 1024 and so can't improve the result. Each sky sound repeats the whole
            // search for each listener, at its start and at each refresh.
            for (int oy = -SKY_SEARCH; oy <= SKY_SEARCH; oy += SKY_STEP)
                for (int ox = -SKY_SEARCH; ox <= SKY_SEARCH; ox += SKY_STEP) {
                    fixed_t x = fixed_t(int64_t(listener->x) + int64_t(ox) * UNIT);
                    fixed_t y = fixed_t(int64_t(listener->y) + int64_t(oy) * UNIT);
                    if (SkyAt(x, y))
                        best = std::min(best, Approx2D(std::abs(ox), std::abs(oy)));
                }
            distance = best * UNIT;
        }
    } else {
        // Widening before the subtraction matters: two points at opposite ends of the map can
        // differ by more than 32 bits hold.
        int64_t adx = Abs64(int64_t(listener->x) - origin->x);
        int64_t ady = Abs64(int64_t(listener->y) - origin->y);
        int64_t adz = Abs64(int64_t(listener->z) - origin->z);
        // The flat distance is estimated first and then combined with the height. Sides of 300 and
        // 400 with a height of 100 give 550, then 550 + 100 - 50 = 600.
        distance = Approx2D(Approx2D(adx, ady), adz);
    }
    // Dividing the distance stretches the range: with the factor 8, a sound 2400 units away counts
    // as 300. A sound with both range flags is divided by 32.
    if (sfx && (sfx->flags & SF_RANGEX8))
        distance /= 8;
    if (sfx && (sfx->flags & SF_RANGEX4))
        distance /= 4;
    // Anything past the cut-off is simply out of range.
    return fixed_t(std::min<int64_t>(distance, CUTOFF_DISTANCE + 1));
}

int S_VolumeAtDistance(fixed_t distance)
{
    if (distance > CUTOFF_DISTANCE)
        return 0;
    if (distance < CLOSE_DISTANCE)
        return 255;
    // The volume falls in a straight line over whole units: 1040 * 15 / 65 = 240 at 160 units, 120
    // at 680 and 0 at 1200. It therefore steps from 255 to 240 where the close range ends.
    return int((CUTOFF_DISTANCE - distance) >> 16) * 15 / 65;
}

// When there is no listener or origin, or the distance is past the cut-off, the outputs stay
// untouched, so callers preset what they need. Near the cut-off the outputs are written but the
// result is still false, because 4 units left give 4 * 15 / 65 = 0.
bool S_ComputeSpatialParams(const soundlistener_t *listener, const mobj_t *origin, int *volume,
                            int *separation, int *pitch, const sfxrecord_t *sfx)
{
    if (!listener || !listener->mo || !origin)
        return false;
    fixed_t distance = S_HearingDistance(listener, origin, sfx);
    if (distance > CUTOFF_DISTANCE)
        return false;
    angle_t angle = sound_hooks.angle_between
                        ? sound_hooks.angle_between(listener->x, listener->y, origin->x, origin->y)
                        : listener->angle;
    // Turns the absolute direction into one relative to the listener's facing, using unsigned
    // wrap-around. The second branch comes out one below the exact difference, which hardly
    // matters once the shift drops the low bits. Without the angle hook, the result lands in the
    // last table step, practically straight ahead.
    if (angle > listener->angle)
        angle -= listener->angle;
    else
        angle = angle + (0xFFFFFFFFu - listener->angle);
    // The sine moves the sound up to 96 steps from the centre at 128. A quarter turn gives 128 -
    // 96 = 32 and three quarters give 224, so neither side ever goes fully silent. Front and back
    // sound alike.
    int64_t sine = fine_sine[angle >> ANGLETOFINESHIFT];
    *separation = 128 - int(96 * sine / FRACUNIT);
    *pitch = 128;
    *volume = S_VolumeAtDistance(distance);
    return *volume > 0;
}

// The louder of the listeners, as the start and the refresh both choose.
static bool HearBest(const mobj_t *origin, const sfxrecord_t *sfx, int given, int *volume,
                     int *separation)
{
    soundlistener_t l[2];
    int count = Listeners(l);
    int pitch;
    int v1 = 0, s1 = 128, v2 = given, s2 = 128;
    // The first listener is tried whatever the count is, because a cleared record has a null mo
    // and simply fails. The pitch is not passed on.
    bool hear1 = S_ComputeSpatialParams(&l[0], origin, &v1, &s1, &pitch, sfx);
    bool hear2 = count == 2 && S_ComputeSpatialParams(&l[1], origin, &v2, &s2, &pitch, sfx);
    if (!hear1 && !hear2)
        return false;
    // The second listener wins only when it is strictly louder, so equal volumes go to the first.
    // With 120 and 200, the second listener's volume and separation are used.
    if (hear2 && (!hear1 || v1 < v2)) {
        *volume = v2;
        *separation = origin->x == l[1].x && origin->y == l[1].y ? 128 : s2;
    } else {
        *volume = v1;
        *separation = s1;
    }
    // A source straight above or below the listener has no direction to pan to, so it is centred.
    if (origin->x == l[0].x && origin->y == l[0].y)
        *separation = 128;
    return true;
}

// Bad indexes and free channels are ignored, so callers can loop over all the channels without
// checking them. The handle keeps its old value and means something only while sfx is set.
void S_ReleaseChannel(int index)
{
    if (index < 0 || index >= sound_channel_count)
        return;
    sndchannel_t &c = sound_channels[index];
    if (!c.sfx)
        return;
    if (I_SfxIsActive(c.handle))
        I_HaltSfx(c.handle);
    c.sfx->usefulness--;
    c.sfx = nullptr;
    c.origin = nullptr;
}

// Swaps some ids according to the game mode, then hands the sound to the 3D layer or to the mixer
// path at full volume. Code that calls S_PlaySfxAtVolume directly bypasses these swaps.
void S_PlaySfx(const mobj_t *origin, int id)
{
    if (sfx_muted)
        return;
    if (plorns_mode) {
        if (id == 37)
            id = 1749;
        else if (id == 104)
            id = 1755;
        else if (id == 22)
            id = 1754;
    }
    // None of the ids set above appear among these cases. With both kinds of mode on, 37 becomes
    // 1749 and stays so.
    if (kovar_mode || kart_mode) {
        switch (id) {
        case 22:
            id = 122;
            break;
        case 23:
            id = 121;
            break;
        case 27:
            id = 124;
            break;
        case 31:
            id = 118;
            break;
        case 34:
            id = 120;
            break;
        case 37:
            id = 123;
            break;
        case 55:
            id = 126;
            break;
        case 76:
            id = 119;
            break;
        }
    }
    if (hw3s_mode)
        HW3S_PlaySfx(origin, id);
    else
        S_PlaySfxAtVolume(origin, id, 255);
}

void S_PlaySfxAtVolume(const mobj_t *origin, int id, int volume)
{
    if (sfx_muted || !sound_started || nosound)
        return;
    if (!S_ValidSfxId(id))
        return;
    soundlistener_t l[2];
    int count = Listeners(l);
    // A sound with a place needs someone to hear it. One without an origin, such as a menu sound,
    // plays even when there is no listener.
    if (origin && !l[0].mo)
        return;
    // Catches callers that come here directly, since S_PlaySfx has already taken this turn. The 3D
    // layer is not given the volume.
    if (hw3s_mode) {
        HW3S_PlaySfx(origin, id);
        return;
    }
    sfxrecord_t *sfx = &sfx_table[id];
    // The swap comes before the channel search, so the flags, priority and data used from here on
    // are those of the skin's own sound. An invalid id from the hook leaves the general sound in
    // place.
    if (sfx->skinsound != -1 && origin && origin->skin && sound_hooks.skin_sound) {
        int own = sound_hooks.skin_sound(origin, sfx->skinsound);
        if (S_ValidSfxId(own)) {
            id = own;
            sfx = &sfx_table[id];
        }
    }
    int separation = 128, pitch = 128;
    volume = std::clamp(volume, 0, 255);
    // Sounds from a listener itself or from nowhere keep the requested volume and play centred.
    // For the others, HearBest replaces the volume with the one for the distance, and out of
    // earshot no channel is taken.
    if (origin && !IsListener(origin, l, count)) {
        if (!HearBest(origin, sfx, volume, &volume, &separation))
            return;
    }

    int chosen = -1;
    // The search ends at the first channel, in index order, that is free or meets one of the rules
    // below. Those rules either drop the new sound or take over that channel.
    for (int i = 0; i < sound_channel_count; i++) {
        sndchannel_t &c = sound_channels[i];
        if (!c.sfx) {
            chosen = i;
            break;
        }
        if (c.sfx == sfx) {
            if (sfx->flags & SF_NORESTART)
                return;
            if (sfx->singular) {
                S_ReleaseChannel(i);
                chosen = i;
                break;
            }
        }
        // Two null origins count as equal, so a repeated menu sound restarts on its own channel
        // instead of piling up on several.
        if (c.origin == origin && c.sfx == sfx) {
            if (sfx->flags & SF_ONEPERORIGIN)
                return;
            S_ReleaseChannel(i);
            chosen = i;
            break;
        }
        // The flags must equal 1 exactly; this is not a bit test. A sound with flags 0x9 neither
        // replaces nor is replaced here. Two table entries that share a name leave each other
        // alone.
        if (c.origin == origin && c.sfx != sfx && c.sfx->flags == SF_REPLACEPAIR &&
            sfx->flags == SF_REPLACEPAIR && c.sfx->name && sfx->name &&
            std::strcmp(c.sfx->name, sfx->name) != 0) {
            S_ReleaseChannel(i);
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        // Reached only when no channel is free, so each sfx pointer is set. The first sound of
        // equal or lesser importance gives way: a new sound of priority 60 passes over a 50 and
        // takes a 64. If all are more important, the new one is dropped.
        for (int i = 0; i < sound_channel_count && chosen < 0; i++)
            if (sound_channels[i].sfx->priority >= sfx->priority) {
                S_ReleaseChannel(i);
                chosen = i;
            }
    }
    if (chosen < 0)
        return;

    sndchannel_t &c = sound_channels[chosen];
    // Data is loaded at first use. The chosen channel is already free at this point, so a failed
    // load leaves it free.
    if (!sfx->data && !I_LoadSfxData(sfx))
        return;
    c.sfx = sfx;
    c.origin = origin;
    if (sfx->usefulness >= 0)
        sfx->usefulness++;
    // Mirrors the panning, so 32 becomes 223. S_RefreshChannels has to do the same, or a moving
    // sound would jump sides at the next frame.
    if (cv_stereoreverse.value)
        separation = 255 - separation;
    c.handle = I_MixStartSfx(id, volume, separation, pitch, 64);
}

// The stand-in object a point sounds from. There are as many as channels, so
// a point always finds one: its own, or one that no channel plays from.
struct pointbody_t {
    const soundorigin_t *point;
    mobj_t body;
};
// Channels keep a pointer to the body as their origin, so these objects must outlive the call and
// stay at a fixed address.
static std::array<pointbody_t, SND_MAXCHANNELS> point_bodies;

void S_PlaySfxAtPoint(const soundorigin_t *point, int id)
{
    if (!point) {
        S_PlaySfx(nullptr, id);
        return;
    }
    pointbody_t *slot = nullptr;
    for (pointbody_t &p : point_bodies)
        if (p.point == point) {
            slot = &p;
            break;
        }
    // The id -1 makes the check look at the origin alone. A body that is still sounding must not
    // be reused, or its sound would jump to the new point.
    for (size_t i = 0; !slot && i < point_bodies.size(); i++)
        if (!S_OriginIsSounding(&point_bodies[i].body, -1)) {
            slot = &point_bodies[i];
            slot->point = point;
            // Clearing the body also leaves it without a skin, so no skin sound can replace the
            // one asked for.
            slot->body = mobj_t{};
        }
    if (!slot)
        return;
    // Copied at each start: the point moves with its sector's planes.
    slot->body.x = point->x;
    slot->body.y = point->y;
    slot->body.z = point->z;
    S_PlaySfx(&slot->body, id);
}

void S_PlaySfxByName(const mobj_t *origin, const char *name)
{
    if (!name)
        return;
    // Ignores case and also covers the run-time slots, so a short name loaded earlier is found
    // here and needs no new slot.
    for (int id = 1; id <= SFX_MAXID; id++)
        if (sfx_table[id].name && strcasecmp(sfx_table[id].name, name) == 0) {
            S_PlaySfx(origin, id);
            return;
        }
    int place = -1;
    for (int i = 0; i < NUMEXTRASOUNDS && place < 0; i++)
        if (extra_sounds[i] == 0)
            place = i;
    // With all ten entries in use, the first one whose sound no channel plays is given up. The
    // playing check protects data that the mixer is still reading.
    for (int i = 0; i < NUMEXTRASOUNDS && place < 0; i++)
        if (!S_OriginIsSounding(nullptr, extra_sounds[i])) {
            S_FreeSfxSlot(extra_sounds[i]);
            place = i;
        }
    if (place < 0) {
        CON_Output("Cannot load another extra sound!\n");
        return;
    }
    int id = S_AllocSfxSlot(name, 0, -1, 0);
    // A failed allocation stores 0, which leaves the entry empty for the next attempt.
    extra_sounds[place] = id;
    if (id)
        S_PlaySfx(origin, id);
}

void S_SilenceOrigin(const mobj_t *origin)
{
    // Sounds without an origin can't be stopped this way; a null here does not mean "all of them".
    if (!origin)
        return;
    if (hw3s_mode) {
        HW3S_SilenceOrigin(origin);
        return;
    }
    for (int i = 0; i < sound_channel_count; i++)
        if (sound_channels[i].sfx && sound_channels[i].origin == origin)
            S_ReleaseChannel(i);
}

void S_SilenceAll()
{
    if (hw3s_mode) {
        HW3S_SilenceAll();
        return;
    }
    for (int i = 0; i < sound_channel_count; i++)
        S_ReleaseChannel(i);
}

// Either match is enough: with both an origin and an id given, the origin playing some other sound
// also counts.
bool S_OriginIsSounding(const mobj_t *origin, int id)
{
    if (hw3s_mode)
        return HW3S_OriginIsSounding(origin, id);
    for (int i = 0; i < sound_channel_count; i++) {
        const sndchannel_t &c = sound_channels[i];
        if (!c.sfx)
            continue;
        if (origin && c.origin == origin)
            return true;
        if (id != -1 && c.sfx == &sfx_table[std::clamp(id, 0, NUMSFX - 1)])
            return true;
    }
    return false;
}

void S_RefreshChannels()
{
    // The volumes come before the level check below, so a slider moved in a menu or on the title
    // screen takes effect at once.
    if (cv_soundvolume.value != applied_sfx)
        S_ApplySfxVolume(cv_soundvolume.value);
    if (cv_digmusicvolume.value != applied_digital)
        S_ApplyDigitalVolume(cv_digmusicvolume.value);
    if (cv_midimusicvolume.value != applied_midi)
        S_ApplyMidiVolume(cv_midimusicvolume.value);
    if (gamestate != GS_LEVEL || dedicated || nosound)
        return;
    if (hw3s_mode) {
        HW3S_RefreshSources();
        return;
    }
    soundlistener_t l[2];
    int count = Listeners(l);
    for (int i = 0; i < sound_channel_count; i++) {
        sndchannel_t &c = sound_channels[i];
        if (!c.sfx)
            continue;
        // Channels whose sound has ended are freed only here. Until the next refresh they still
        // count as busy for the channel search.
        if (!I_SfxIsActive(c.handle)) {
            S_ReleaseChannel(i);
            continue;
        }
        if (!c.origin || IsListener(c.origin, l, count))
            continue;
        int volume, separation;
        // A sound that moves out of earshot is stopped for good; coming back into range does not
        // resume it.
        if (!HearBest(c.origin, c.sfx, 255, &volume, &separation)) {
            S_ReleaseChannel(i);
            continue;
        }
        if (cv_stereoreverse.value)
            separation = 255 - separation;
        I_AdjustSfx(c.handle, volume, separation);
    }
}

// A volume setting outside 0..31 is folded back into range.
static int FoldVolume(int v)
{
    // The remainder keeps the sign in C++, hence the added 32: 40 becomes 8, 32 becomes 0 and -1
    // becomes 31.
    return ((v % 32) + 32) % 32;
}

void S_ApplySfxVolume(int v)
{
    if (v >= 32)
        CON_Output("sfxvolume should be between 0-31\n");
    v = FoldVolume(v);
    // The folded value is written back and remembered. Otherwise the refresh would see a
    // difference and apply the volume again every frame.
    CVAR_SetInt(&cv_soundvolume, v);
    applied_sfx = v;
    if (hw3s_mode)
        HW3S_ApplySfxVolume(v);
    else
        I_MixRefreshVoices();
}

void S_ApplyMidiVolume(int v)
{
    if (v >= 32)
        CON_Output("musicvolume should be between 0-31\n");
    v = FoldVolume(v);
    CVAR_SetInt(&cv_midimusicvolume, v);
    applied_midi = v;
    I_ApplyMidiVolume(v);
}

void S_ApplyDigitalVolume(int v)
{
    if (v >= 32)
        CON_Output("musicvolume should be between 0-31\n");
    v = FoldVolume(v);
    CVAR_SetInt(&cv_digmusicvolume, v);
    // Remembered even when digital music is off, so the refresh doesn't retry every frame.
    applied_digital = v;
    if (!nodigimusic)
        I_ApplyDigitalVolume(v);
}

// Stops all the sounds and builds a fresh channel array. The release must come first, because it
// needs the old array to find the playing voices.
void S_ResizeChannels()
{
    for (int i = 0; i < sound_channel_count; i++)
        S_ReleaseChannel(i);
    Z_ReleaseBlock(sound_channels);
    // Pointer and count are emptied together, so each early return below leaves a valid state with
    // no channels, in which every start is simply dropped.
    sound_channels = nullptr;
    sound_channel_count = 0;
    // The top of the range stands for the default count here, not for as many channels as
    // possible.
    if (cv_snd_channels.value == 999999999)
        CVAR_SetSilently(&cv_snd_channels, cv_snd_channels.defaultvalue);
    // A huge saved value would make every later start fail for lack of
    // memory; the 3D layer needs six fixed sources and at least one more.
    int wanted = std::min(cv_snd_channels.value, SND_MAXCHANNELS);
    if (hw3s_mode)
        wanted = std::max(wanted, 7);
    if (wanted != cv_snd_channels.value)
        CVAR_SetIntSilently(&cv_snd_channels, wanted);
    if (hw3s_mode) {
        HW3S_SetSourcesNum();
        return;
    }
    if (wanted <= 0)
        return;
    void *block = Z_AllocBlock(sizeof(sndchannel_t) * size_t(wanted), ZT_STATIC, nullptr, 0);
    if (!block)
        return;
    sound_channels = static_cast<sndchannel_t *>(block);
    // The zone block is raw memory, and a null sfx is what marks a channel as free.
    for (int i = 0; i < wanted; i++)
        sound_channels[i] = sndchannel_t{nullptr, nullptr, -1};
    sound_channel_count = wanted;
}

// Tries "ds" plus six characters first, then the plain name up to eight characters, then a fixed
// fallback. The name "thok" is looked up as "dsthok". Lump 0 counts as not found.
int S_FindSfxLump(sfxrecord_t *sfx)
{
    char name[16];
    if (sfx->name) {
        std::snprintf(name, sizeof name, "ds%.6s", sfx->name);
        int lump = W_FindLumpByName(name);
        if (lump > 0)
            return lump;
        std::snprintf(name, sizeof name, "%.8s", sfx->name);
        lump = W_FindLumpByName(name);
        if (lump > 0)
            return lump;
    }
    return W_GetNumForName("dsthok");
}

void S_ReleaseAllSfxData()
{
    for (int id = 1; id < NUMSFX; id++)
        if (sfx_table[id].data)
            I_ReleaseSfxData(&sfx_table[id]);
}

void S_Init(int sfx_volume, int digital_music_volume, int midi_music_volume)
{
    if (dedicated)
        return;
    S_ApplySfxVolume(sfx_volume);
    S_ApplyDigitalVolume(digital_music_volume);
    S_ApplyMidiVolume(midi_music_volume);
    S_ResizeChannels();
    music_paused = false;
    // Forgets the lump numbers so that they are looked up again. Entry 0 is left alone.
    for (int id = 1; id < NUMSFX; id++) {
        sfx_table[id].usefulness = -1;
        sfx_table[id].lumpnum = -1;
    }
    if (nosound)
        return;
    if (M_FindArgument("-precachesound") || cv_precachesound.value) {
        CON_Output("Loading sounds... ");
        for (int id = 1; id < NUMSFX; id++)
            if (sfx_table[id].name)
                I_LoadSfxData(&sfx_table[id]);
        CON_Output(" pre-cached all sound data\n");
    }
}

void S_RegisterAudioCvars()
{
    if (dedicated) {
        nosound = true;
        return;
    }
    CVAR_Register(&cv_stereoreverse);
    CVAR_Register(&cv_precachesound);
    CVAR_Register(&cv_surround);
    CVAR_Register(&cv_samplerate);
}

void S_NameFreeSfxSlots()
{
    for (int id = SFX_FIRSTFREESLOT; id <= SFX_LASTFREESLOT; id++) {
        sfxrecord_t &s = sfx_table[id];
        // The data must go first, since clearing the record would lose the only pointer to it. The
        // cleared priority of 0 is what marks the slot as free.
        if (s.data)
            I_ReleaseSfxData(&s);
        s = sfxrecord_t{};
        s.name = S_FreeSlotName(id);
    }
}

int S_AllocSfxSlot(const char *name, int singular, int flags, int for_skin)
{
    // Skins start at 938, which leaves 138 to 937 to other sounds. Those can still run on into the
    // skins' part once the lower slots are full.
    int id = for_skin ? SFX_FIRSTSKINSLOT : SFX_FIRSTFREESLOT;
    while (id <= SFX_MAXID && sfx_table[id].priority != 0)
        id++;
    if (id > SFX_MAXID) {
        CON_Output("\x02No more free sound slots\n");
        return 0;
    }
    sfxrecord_t &s = sfx_table[id];
    // Six characters and the terminating null; a longer name is cut.
    s.namebuf = static_cast<char *>(Z_AllocBlock(7, ZT_STATIC, nullptr, 0));
    std::snprintf(s.namebuf, 7, "%.6s", name ? name : "");
    s.name = s.namebuf;
    s.data = nullptr;
    s.singular = singular;
    s.flags = flags;
    // Also marks the slot as taken, because the search above looks for priority 0.
    s.priority = 60;
    s.usefulness = s.reserved = s.lumpnum = s.skinsound = -1;
    return id;
}

void S_FreeSfxSlot(int id)
{
    // The name buffer shows that the slot came from S_AllocSfxSlot. Built-in sounds, placeholder
    // slots and a second call for the same id do nothing.
    if (id < SFX_FIRSTFREESLOT || id > SFX_LASTFREESLOT || !sfx_table[id].namebuf)
        return;
    sfxrecord_t &s = sfx_table[id];
    Z_ReleaseBlock(s.namebuf);
    s.lumpnum = -1;
    s.namebuf = nullptr;
    s.name = nullptr;
    I_ReleaseSfxData(&s);
}
