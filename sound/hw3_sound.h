// The optional 3D sound layer over a driver object loaded by name: every
// game sound becomes a driver source placed in 3D space.
#pragma once

#include <cstdint>

struct mobj_t;
struct sfxrecord_t;

// What Startup is told.
struct snddev_t {
    int32_t sample_rate;
    int32_t bits;      // 16
    int32_t numsounds; // 1760
};

// What AddSfx is given.
struct sfx3ddata_t {
    int32_t length; // lump bytes
    void *data;     // the whole lump, header included
    int32_t priority;
};

// A source's parameters, 40 bytes: distances and positions in map units,
// velocity in units per second.
struct source3dparams_t {
    float min_distance;    // 160
    float max_distance;    // 1200
    int32_t head_relative; // 1 for the fixed sources
    int32_t permanent;     // 1 for the fixed sources
    float x, y, z;
    float momx, momy, momz;
};
static_assert(sizeof(source3dparams_t) == 40);

// A listener: position (z at eye height), facing and aiming in degrees,
// velocity in units per second.
struct listener3d_t {
    double x, y, z;
    double angle, aiming;
    double momx, momy, momz;
};

typedef void (*hw3s_fatal_t)(const char *format, ...);

// The driver's 19 entry points, bound by name in this order.
struct hw3sfuncs_t {
    int (*Startup)(hw3s_fatal_t fatal, snddev_t *device);
    int (*AddSfx)(sfx3ddata_t *sfx);
    int (*AddSource)(source3dparams_t *params, int sfxid);
    void (*StartSource)(int handle);
    void (*StopSource)(int handle);
    int (*GetHW3DSVersion)();
    void (*BeginFrameUpdate)();
    void (*EndFrameUpdate)();
    int (*IsPlaying)(int handle);
    void (*UpdateListener)(listener3d_t *listener, int number);
    void (*UpdateSourceParms)(int handle, int volume, int separation);
    void (*SetGlobalSfxVolume)(int volume);
    void (*SetCone)(int handle, void *cone);
    void (*Update3DSource)(int handle, float *position_and_velocity);
    int (*ReloadSource)(int handle, int sfxid);
    void (*KillSource)(int handle);
    void (*KillSfx)(int sfxid);
    void (*Shutdown)();
    const char *(*GetHW3DSTitle)();
};
constexpr int HW3S_NUMENTRIES = 19;
static_assert(sizeof(hw3sfuncs_t) == HW3S_NUMENTRIES * sizeof(void *));

enum { HW3S_NONE = 0, HW3S_OWNDRIVER = 2, HW3S_FMOD = 3, HW3S_OPENAL = 4 };
constexpr int HW3S_NOSFX = 1760; // AddSource's sound id when none is loaded yet

// Placement of a source.
enum { HW3S_ATORIGIN, HW3S_ATFRONT, HW3S_ATHEAD, HW3S_AMBIENT };

struct hw3source_t {
    sfxrecord_t *sfx; // null when free
    const mobj_t *origin;
    int32_t handle; // -1 when none
    int32_t type;   // placement
};

// The names in hw3sfuncs_t order; fixed.
extern const char *const hw3s_entry_names[HW3S_NUMENTRIES];
// The driver in use, chosen by the sound start-up, back to 0 when it is unloaded.
extern int hw3s_mode;           // HW3S_ values; 0 while the mixer plays everything
extern hw3sfuncs_t hw3s_driver; // bound while hw3s_mode is not 0
// The sources, snd_channels - 6 of them (zone tag 1); made anew by each
// HW3S_SetSourcesNum (the channel count's change).
extern hw3source_t *hw3_sources;
extern int hw3_source_count;

// Loads the object, binds the entries and opens it; 1 when the driver is ready.
int HW3S_LoadDriver(const char *path, int rate);
// Shutdown and unload; hw3s_mode back to 0.
void HW3S_UnloadDriver();
int HW3S_OpenDriver(hw3s_fatal_t fatal, snddev_t *device);
void HW3S_SetSourcesNum();
void HW3S_PlaySfx(const mobj_t *origin, int id);
void HW3S_PlaySfxAtFront(const mobj_t *origin, int id);
void HW3S_PlaySfxAtHead(const mobj_t *origin, int id);
void HW3S_PlayAmbientSfx(int id, int volume);
int HW3S_PlaySfxOnSource(const mobj_t *origin, source3dparams_t *params, int type, int id,
                         int volume, int separation, int pitch);
void HW3S_ReleaseSource(int index);
void HW3S_SilenceOrigin(const mobj_t *origin);
void HW3S_SilenceAll();
bool HW3S_OriginIsSounding(const mobj_t *origin, int id);
void HW3S_RefreshSources();
// Bracket the tics and sound updates of one main-loop pass.
void HW3S_FrameBegin();
void HW3S_FrameEnd();
void HW3S_LoadSfx(sfxrecord_t *sfx);
void HW3S_ReleaseSfx(sfxrecord_t *sfx);
void HW3S_ApplySfxVolume(int v);
void HW3S_DriverShutdown();
void HW3S_FillSourceParams(const mobj_t *origin, source3dparams_t *out, int type);
