// Game-side sound: the sound-effect table, the channels, attenuation against
// one or two listeners, the volumes and the run-time sound slots.
#pragma once

#include "core/cvar_vars.h"
#include "core/m_fixed.h"
#include "core/tables.h"
#include "sound/s_music.h" // music slots: callers of game-side sound see both

#include <array>
#include <cstdint>

struct mobj_t;
struct soundorigin_t;

// One sound effect. The first four fields are what scripts set.
struct sfxrecord_t {
    const char *name;     // lump name without "ds" (6 characters used)
    int32_t singular = 0; // only one instance plays at a time
    int32_t priority = 0; // lower is more important; 0 marks a free run-time slot
    int32_t flags = 0;    // SF_ values
    int32_t reserved = -1;
    void *data = nullptr;   // loaded lump (zone tag 2), header included, or null
    int32_t length = 0;     // samples after the header; with a 3D driver its sound id
    int32_t skinsound = -1; // index into the origin's skin sound list, or -1
    int32_t usefulness = -1;
    int32_t lumpnum = -1;    // -1 until looked up
    char *namebuf = nullptr; // name owned by a run-time slot, else null
};

constexpr int NUMSFX = 1760;
constexpr int SFX_FIRSTFREESLOT = 138; // run-time slots 138..1737
constexpr int SFX_LASTFREESLOT = 1737;
constexpr int SFX_FIRSTSKINSLOT = 938; // skins take run-time slots from here
constexpr int SFX_MAXID = 1759;        // highest sound a script may name

enum : int32_t {
    SF_REPLACEPAIR = 0x1,  // replaces another same-origin sound whose flags are exactly 1
    SF_NORESTART = 0x2,    // never restarted while it plays
    SF_SKYSOUND = 0x4,     // heard from the nearest sky-ceiling point (rain, thunder)
    SF_RANGEX4 = 0x8,      // heard four times as far
    SF_RANGEX8 = 0x10,     // heard eight times as far
    SF_ONEPERORIGIN = 0x20 // not restarted for the same origin
};

// A game-side channel: the sound it plays, its origin and the mixer's handle.
struct sndchannel_t {
    sfxrecord_t *sfx; // null when free
    const mobj_t *origin;
    int32_t handle;
};
constexpr int SND_MAXCHANNELS = 256; // a saved larger snd_channels is cut to this

// Where one listener hears from: its object and the position and facing of
// its view (the chase camera's when that is on).
struct soundlistener_t {
    const mobj_t *mo; // null: no listener
    fixed_t x, y, z;
    angle_t angle;
    angle_t aiming; // vertical aim, a binary angle (upward positive)
};

// What sound reads of the layers above it. The game flow fills these in at
// start-up; a null entry reads as nothing (no listener, tic 0, no sky).
struct soundhooks_t {
    uint32_t (*game_tic)();                       // the tic counter, for voice ages
    int (*listeners)(soundlistener_t out[2]);     // 0, 1 or 2 (split screen)
    bool (*sky_ceiling_at)(fixed_t x, fixed_t y); // the sector there shows sky above
    angle_t (*angle_between)(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2);
    int (*skin_sound)(const mobj_t *origin, int skinsound); // the skin's own id, or -1
    const char *(*user_folder)();                           // where songs are spooled
};

// Index 0 "none", 1..137 built in, 138..1737 run-time slots, 1738..1759 the
// play simulation's start-up additions. Program data, filled before start-up;
// scripts and the run-time slots change entries, kept for the whole run.
extern std::array<sfxrecord_t, NUMSFX> sfx_table;

// The channels, snd_channels entries (zone tag 1); made anew by each change
// of the channel count.
extern sndchannel_t *sound_channels;
extern int sound_channel_count;

// Set at start-up, kept for the whole run.
extern bool nosound;     // "-nosound" or a failed driver
extern bool nomidimusic; // "-nomusic", "-nomidimusic", or SDL_mixer failed
extern bool nodigimusic; // "-nomusic", "-nodigmusic", or SDL_mixer failed
// Switched off from the sound menu; nothing sets them yet.
extern bool sfx_muted;
extern bool midi_muted;
extern bool digital_muted;

// Registered at start-up (the volumes and the channel count with the client's
// console items, the rest by S_RegisterAudioCvars); all but samplerate saved.
extern cvar_t cv_soundvolume;     // effects volume 0..31
extern cvar_t cv_midimusicvolume; // 0..31
extern cvar_t cv_digmusicvolume;  // 0..31
extern cvar_t cv_snd_channels;    // game-side channel count
extern cvar_t cv_stereoreverse;
extern cvar_t cv_precachesound;
extern cvar_t cv_surround; // kept for configuration files; nothing reads it
extern cvar_t cv_samplerate;

// Filled by the game flow at start-up (G_BindSoundHooks).
extern soundhooks_t sound_hooks;

void S_PlaySfx(const mobj_t *origin, int id);
// The core start; volume 0..255 (the weather calls it directly).
void S_PlaySfxAtVolume(const mobj_t *origin, int id, int volume);
void S_PlaySfxByName(const mobj_t *origin, const char *name);
// A sound from a point such as a sector's sound origin: placed and panned like
// one from an object there; sounds of the same point share one origin.
void S_PlaySfxAtPoint(const soundorigin_t *point, int id);
void S_SilenceOrigin(const mobj_t *origin);
void S_SilenceAll();
// True when a channel plays for origin (when given) or plays id (when not -1).
bool S_OriginIsSounding(const mobj_t *origin, int id);
void S_ReleaseChannel(int index);
// Per frame: volumes and channel positions.
void S_RefreshChannels();
// Volume (0..255), separation (0..255, 128 centre) and pitch of a sound at
// origin as the listener hears it; false when out of range.
bool S_ComputeSpatialParams(const soundlistener_t *listener, const mobj_t *origin, int *volume,
                            int *separation, int *pitch, const sfxrecord_t *sfx);
// The distance (16.16) at which the listener hears the sound, ranges applied.
fixed_t S_HearingDistance(const soundlistener_t *listener, const mobj_t *origin,
                          const sfxrecord_t *sfx);
// Volume 0..255 at a hearing distance: 255 within 160 units, 0 from 1200.
int S_VolumeAtDistance(fixed_t distance);
void S_ApplySfxVolume(int v);
void S_ApplyMidiVolume(int v);
void S_ApplyDigitalVolume(int v);
void S_ResizeChannels();
int S_FindSfxLump(sfxrecord_t *sfx);
void S_ReleaseAllSfxData();
void S_Init(int sfx_volume, int digital_music_volume, int midi_music_volume);
void S_RegisterAudioCvars();
// True when id names a sound record a script may set (1..1759).
bool S_ValidSfxId(int id);

// Run-time slots.
// The placeholder name of a run-time slot (null outside 138..1737).
const char *S_FreeSlotName(int id);
void S_NameFreeSfxSlots();
int S_AllocSfxSlot(const char *name, int singular, int flags, int for_skin);
void S_FreeSfxSlot(int id);
