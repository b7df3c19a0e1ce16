// The 3D sound layer: sources of an outside driver object placed at their
// objects every frame, one or two listeners, and six fixed sources for the
// sounds that belong to a listener itself.
#include "sound/hw3_sound.h"

#include "core/con_console.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_driver.h"
#include "platform/i_system.h"
#include "play/p_mobj.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cstring>

// Turns play requests from the game into sources of a driver whose functions are looked up by name
// into hw3s_driver. Opening the driver also creates the six fixed sources, while
// HW3S_SetSourcesNum builds the hw3_sources table that the remaining sounds share. The play calls
// meet in HW3S_PlaySfxOnSource, which loads the sample if needed and then uses a fixed source for
// a listener's own or ambient sound, or finds a slot in the table. HW3S_RefreshSources later moves
// or frees what those slots hold. Playing and refreshing do nothing in the driver while hw3s_mode
// is 0.
const char *const hw3s_entry_names[HW3S_NUMENTRIES] = {
    "Startup",    "AddSfx",          "AddSource",         "StartSource",
    "StopSource", "GetHW3DSVersion", "BeginFrameUpdate",  "EndFrameUpdate",
    "IsPlaying",  "UpdateListener",  "UpdateSourceParms", "SetGlobalSfxVolume",
    "SetCone",    "Update3DSource",  "ReloadSource",      "KillSource",
    "KillSfx",    "Shutdown",        "GetHW3DSTitle",
};

int hw3s_mode;
hw3sfuncs_t hw3s_driver;
hw3source_t *hw3_sources;
int hw3_source_count;

// Kept so that the object can be unloaded again; null while none is loaded.
static void *driver_object;

// The fixed sources: front and head of each listener, and the ambient pair.
struct fixedsource_t {
    // Null until the first sound, which makes PlayOnFixed load it into the source.
    sfxrecord_t *sfx;
    const mobj_t *origin;
    // Can change during play: ReloadSource returns the handle to use from then on.
    int32_t handle;
};
// Front and head alternate per listener, so adding 2 * listener to the first listener's entry
// gives the second's. The params array in HW3S_OpenDriver must keep this order.
enum { FX_FRONT1, FX_HEAD1, FX_FRONT2, FX_HEAD2, FX_AMBIENT1, FX_AMBIENT2, NUMFIXED };
static fixedsource_t fixed_sources[NUMFIXED];

constexpr float MIN_DISTANCE = 160.0f;
constexpr float MAX_DISTANCE = 1200.0f;
constexpr double TICRATE = 35.0;

// Both records are cleared before the hook runs, so one that it does not fill has a null mo. The
// result is held to 0..2 because callers use it as a loop bound over two records.
static int Listeners(soundlistener_t out[2])
{
    out[0] = out[1] = soundlistener_t{};
    if (!sound_hooks.listeners)
        return 0;
    return std::clamp(sound_hooks.listeners(out), 0, 2);
}

// Fills the function table as if it were an array of pointers, so hw3s_entry_names must follow the
// member order exactly. The size assertion in the header would not notice two swapped names. It
// stops at the first missing symbol and leaves the table partly filled, which the caller clears.
static bool BindEntries(void *object)
{
    void **slots = reinterpret_cast<void **>(&hw3s_driver);
    for (int i = 0; i < HW3S_NUMENTRIES; i++) {
        slots[i] = I_LookupDriverSymbol(hw3s_entry_names[i], object);
        if (!slots[i])
            return false;
    }
    return true;
}

// Success leaves hw3s_mode as it was, but failure sets it to HW3S_NONE.
int HW3S_LoadDriver(const char *path, int rate)
{
    driver_object = hwOpen(path);
    if (driver_object && BindEntries(driver_object)) {
        snddev_t device = {rate, 16, NUMSFX};
        if (HW3S_OpenDriver(reinterpret_cast<hw3s_fatal_t>(I_FatalError), &device))
            return 1;
        CON_Output(" Failed 3D sound Init\n");
        // Called directly rather than through HW3S_DriverShutdown, which would skip it while
        // hw3s_mode is 0. All entries are known to be bound here.
        hw3s_driver.Shutdown();
    }
    if (driver_object)
        I_UnloadDriverObject(driver_object);
    driver_object = nullptr;
    // The pointers lead into the object just unloaded, so none may stay behind.
    hw3s_driver = hw3sfuncs_t{};
    CON_Output(" Failed loading 3D sound driver\n");
    hw3s_mode = HW3S_NONE;
    return 0;
}

void HW3S_UnloadDriver()
{
    // Has to come first: it needs hw3s_mode still set and the driver's code still loaded.
    HW3S_DriverShutdown();
    if (driver_object)
        I_UnloadDriverObject(driver_object);
    driver_object = nullptr;
    hw3s_driver = hw3sfuncs_t{};
    hw3s_mode = HW3S_NONE;
}

// Positions here are relative to the listener's head, so HW3S_RefreshSources need not move these
// sources each frame.
static source3dparams_t FixedParams(float x, float y, float z)
{
    source3dparams_t p{};
    p.min_distance = MIN_DISTANCE;
    p.max_distance = MAX_DISTANCE;
    p.head_relative = 1;
    p.permanent = 1;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// Starts the driver, then creates the fixed sources. One failed source does not end the loop, so
// all six entries are reset, but the result is 1 only when each handle is 0 or more.
int HW3S_OpenDriver(hw3s_fatal_t fatal, snddev_t *device)
{
    if (!hw3s_driver.Startup || !hw3s_driver.Startup(fatal, device))
        return 0;
    // The player type's height decides where "in front" sits.
    float front_z = -float(mobjtype_table[0].height) / 65536.0f / 2.0f;
    // The ambient pair mirrors itself left and right: (v, v) and (-v, v).
    float v = 160.0f * float(fine_cosine[2730]) / 65536.0f;
    source3dparams_t params[NUMFIXED] = {
        FixedParams(0, 16, front_z), FixedParams(0, 0, 0), FixedParams(0, 16, front_z),
        FixedParams(0, 0, 0),        FixedParams(v, v, 0), FixedParams(-v, v, 0),
    };
    bool all = true;
    for (int i = 0; i < NUMFIXED; i++) {
        fixed_sources[i] = fixedsource_t{nullptr, nullptr, -1};
        fixed_sources[i].handle = hw3s_driver.AddSource(&params[i], HW3S_NOSFX);
        all = all && fixed_sources[i].handle >= 0;
    }
    return all ? 1 : 0;
}

void HW3S_SetSourcesNum()
{
    // Sounding sources are stopped in the driver before the table with their handles is freed.
    if (hw3_sources) {
        for (int i = 0; i < hw3_source_count; i++)
            HW3S_ReleaseSource(i);
        Z_ReleaseBlock(hw3_sources);
        hw3_sources = nullptr;
        hw3_source_count = 0;
    }
    if (cv_snd_channels.value <= NUMFIXED)
        I_FatalError("HW3S_SetSourcesNum: Number of sound sources cannot be less than %d\n",
                     NUMFIXED + 1);
    // The fixed sources come out of the channel count: 32 channels leave 26 slots, and the
    // smallest accepted count, 7, leaves one.
    int count = cv_snd_channels.value - NUMFIXED;
    hw3_sources = static_cast<hw3source_t *>(
        Z_AllocBlock(sizeof(hw3source_t) * size_t(count), ZT_STATIC, nullptr, 0));
    if (!hw3_sources)
        return;
    for (int i = 0; i < count; i++)
        hw3_sources[i] = hw3source_t{nullptr, nullptr, -1, HW3S_ATORIGIN};
    // Set last, so after a failed allocation the count is 0 and the loops over the table do
    // nothing.
    hw3_source_count = count;
}

// Converts an object's 16.16 fixed-point position to map units, so 196608 becomes 3.0. For a null
// origin or the first listener's own object *out is left untouched, so callers must initialise it.
void HW3S_FillSourceParams(const mobj_t *origin, source3dparams_t *out, int type)
{
    soundlistener_t l[2];
    Listeners(l);
    if (!origin || origin == l[0].mo)
        return;
    *out = source3dparams_t{};
    out->min_distance = MIN_DISTANCE;
    out->max_distance = MAX_DISTANCE;
    out->momx = float(origin->momx / 65536.0 / TICRATE);
    out->momy = float(origin->momy / 65536.0 / TICRATE);
    out->momz = float(origin->momz / 65536.0 / TICRATE);
    double x = origin->x / 65536.0, y = origin->y / 65536.0, z = origin->z / 65536.0;
    if (type == HW3S_ATFRONT) {
        int fine = int(origin->angle >> ANGLETOFINESHIFT);
        // Moves the source 16 units ahead in the facing direction and up to half the height: 28
        // units for an object 56 high.
        x += 16.0 * fine_cosine[fine] / 65536.0;
        y += 16.0 * fine_sine[fine] / 65536.0;
        z += origin->height / 65536.0 / 2.0;
    } else if (type == HW3S_ATHEAD) {
        // Five units below the top, the same offset ListenerRecord uses for the ears: 51 for a
        // height of 56.
        z += origin->height / 65536.0 - 5.0;
    }
    out->x = float(x);
    out->y = float(y);
    out->z = float(z);
}

static void RaiseUsefulness(sfxrecord_t *sfx)
{
    if (sfx->usefulness >= 0)
        sfx->usefulness++;
}

// In this layer sfx->length holds the driver's sound id from AddSfx, not a length. Nothing happens
// if the data is still in memory; otherwise the lump is read and handed to the driver.
void HW3S_LoadSfx(sfxrecord_t *sfx)
{
    if (sfx->data)
        return;
    if (sfx->lumpnum < 0)
        sfx->lumpnum = S_FindSfxLump(sfx);
    size_t size = W_LumpSize(sfx->lumpnum);
    // A lump this short is refused. The data stays null, and HW3S_PlaySfxOnSource then returns -1.
    if (size < 8)
        return;
    // The zone gets the address of sfx->data and fills it in; no line here assigns it.
    void *block = Z_AllocBlock(size, ZT_SOUND, &sfx->data, 0);
    W_ReadLumpData(sfx->lumpnum, block);
    sfx3ddata_t data = {int32_t(size), block, sfx->priority};
    // A sound dropped by the zone and loaded again gives up its old driver copy.
    if (sfx->length > 0)
        hw3s_driver.KillSfx(sfx->length);
    sfx->length = hw3s_driver.AddSfx(&data);
    // Only now may the zone drop the block; during the read and AddSfx it had to stay.
    Z_RetagBlock(block, ZT_CACHE);
}

// The driver's copy goes first, while its id is still in length. Resetting lumpnum to -1 makes the
// next load look the lump up again.
void HW3S_ReleaseSfx(sfxrecord_t *sfx)
{
    if (sfx->length > 0 && hw3s_driver.KillSfx)
        hw3s_driver.KillSfx(sfx->length);
    sfx->lumpnum = -1;
    sfx->length = 0;
    if (sfx->data)
        Z_ReleaseBlock(sfx->data);
    sfx->data = nullptr;
}

// Swaps in the skin's own version of a sound. *id changes only when the hook returns a valid id;
// otherwise the general sound plays.
static sfxrecord_t *SubstituteSkin(const mobj_t *origin, int *id)
{
    sfxrecord_t *sfx = &sfx_table[*id];
    if (sfx->skinsound != -1 && origin && origin->skin && sound_hooks.skin_sound) {
        int own = sound_hooks.skin_sound(origin, sfx->skinsound);
        if (S_ValidSfxId(own)) {
            *id = own;
            sfx = &sfx_table[own];
        }
    }
    return sfx;
}

// Puts a sound on a fixed source, reloading it when it held another.
static void PlayOnFixed(fixedsource_t &f, sfxrecord_t *sfx, const mobj_t *origin)
{
    // The same sound again needs no reload and is simply restarted by the caller.
    if (f.sfx != sfx) {
        hw3s_driver.StopSource(f.handle);
        f.handle = hw3s_driver.ReloadSource(f.handle, sfx->length);
    }
    f.sfx = sfx;
    f.origin = origin;
}

// Returns the slot index for a sound placed in hw3_sources, 0 for one on a listener's fixed
// source, and -1 for an ambient or unplayed sound. Volume is used only by the ambient pair.
int HW3S_PlaySfxOnSource(const mobj_t *origin, source3dparams_t *params, int type, int id,
                         int volume, int, int)
{
    if (nosound || !hw3s_mode || !S_ValidSfxId(id))
        return -1;
    sfxrecord_t *sfx = SubstituteSkin(origin, &id);
    if (!sfx->data)
        HW3S_LoadSfx(sfx);
    if (!sfx->data)
        return -1;
    soundlistener_t l[2];
    int count = Listeners(l);
    int listener = -1;
    for (int i = 0; i < count; i++)
        if (origin && origin == l[i].mo)
            listener = i;

    if (type != HW3S_ATORIGIN && listener >= 0) {
        // A head sound of the second listener gives 1 + 2 * 1 = 3, which is FX_HEAD2.
        int which = (type == HW3S_ATFRONT ? FX_FRONT1 : FX_HEAD1) + 2 * listener;
        fixedsource_t &f = fixed_sources[which];
        PlayOnFixed(f, sfx, origin);
        RaiseUsefulness(sfx);
        hw3s_driver.StartSource(f.handle);
        return 0;
    }
    if (type == HW3S_AMBIENT) {
        for (int i = FX_AMBIENT1; i <= FX_AMBIENT2; i++) {
            PlayOnFixed(fixed_sources[i], sfx, nullptr);
            hw3s_driver.UpdateSourceParms(fixed_sources[i].handle, volume, -1);
        }
        RaiseUsefulness(sfx);
        hw3s_driver.StartSource(fixed_sources[FX_AMBIENT1].handle);
        hw3s_driver.StartSource(fixed_sources[FX_AMBIENT2].handle);
        return -1;
    }

    int chosen = -1;
    // Takes the first slot that is free or already belongs to this origin, whichever comes first.
    // Releasing the origin's slot cuts off its earlier sound.
    for (int i = 0; i < hw3_source_count; i++) {
        if (!hw3_sources[i].sfx) {
            chosen = i;
            break;
        }
        if (origin && hw3_sources[i].origin == origin) {
            HW3S_ReleaseSource(i);
            chosen = i;
            break;
        }
    }
    // A sound from elsewhere must be audible to at least one listener. Sounds without an origin,
    // or from a listener itself, skip this test.
    if (origin && listener < 0) {
        int v, s, p;
        bool heard = S_ComputeSpatialParams(&l[0], origin, &v, &s, &p, sfx) ||
                     (count == 2 && S_ComputeSpatialParams(&l[1], origin, &v, &s, &p, sfx));
        if (!heard)
            return -1;
    }
    // Reached with no free slot, so each sfx pointer is set. The first sound whose priority number
    // is equal or higher gives way: a new sound of 64 can replace one of 64 or 100, not one of 63.
    if (chosen < 0) {
        for (int i = 0; i < hw3_source_count && chosen < 0; i++)
            if (hw3_sources[i].sfx->priority >= sfx->priority) {
                HW3S_ReleaseSource(i);
                chosen = i;
            }
    }
    if (chosen < 0)
        return -1;
    source3dparams_t filled{};
    source3dparams_t *use = nullptr;
    // A sound without an origin passes null parameters to AddSource.
    if (origin) {
        use = params;
        if (!use) {
            HW3S_FillSourceParams(origin, &filled, type);
            use = &filled;
        }
    }
    hw3source_t &src = hw3_sources[chosen];
    src.handle = hw3s_driver.AddSource(use, sfx->length);
    RaiseUsefulness(sfx);
    src.sfx = sfx;
    src.origin = origin;
    src.type = type;
    hw3s_driver.StartSource(src.handle);
    return chosen;
}

void HW3S_PlaySfx(const mobj_t *origin, int id)
{
    HW3S_PlaySfxOnSource(origin, nullptr, HW3S_ATORIGIN, id, 255, 128, 128);
}

void HW3S_PlaySfxAtFront(const mobj_t *origin, int id)
{
    // Without a 3D driver the request goes to the general sound code, which HW3S_PlaySfx does not
    // do.
    if (!hw3s_mode) {
        S_PlaySfx(origin, id);
        return;
    }
    HW3S_PlaySfxOnSource(origin, nullptr, HW3S_ATFRONT, id, 255, 128, 128);
}

void HW3S_PlaySfxAtHead(const mobj_t *origin, int id)
{
    if (!hw3s_mode) {
        S_PlaySfx(origin, id);
        return;
    }
    HW3S_PlaySfxOnSource(origin, nullptr, HW3S_ATHEAD, id, 255, 128, 128);
}

void HW3S_PlayAmbientSfx(int id, int volume)
{
    if (!hw3s_mode) {
        S_PlaySfxAtVolume(nullptr, id, volume);
        return;
    }
    // Ambient sounds are raised by 30 and capped: 100 becomes 130, 240 becomes 255.
    HW3S_PlaySfxOnSource(nullptr, nullptr, HW3S_AMBIENT, id, std::min(volume + 30, 255), 128, 128);
}

// Bad indexes and empty slots are ignored, so callers can release without checking. The usefulness
// count has to drop before the sfx pointer is cleared.
void HW3S_ReleaseSource(int index)
{
    if (index < 0 || index >= hw3_source_count)
        return;
    hw3source_t &s = hw3_sources[index];
    if (!s.sfx)
        return;
    hw3s_driver.StopSource(s.handle);
    hw3s_driver.KillSource(s.handle);
    s.handle = -1;
    s.sfx->usefulness--;
    s.sfx = nullptr;
    s.origin = nullptr;
}

// A null origin matches the sounds that were started without one. The fixed sources are not
// stopped.
void HW3S_SilenceOrigin(const mobj_t *origin)
{
    for (int i = 0; i < hw3_source_count; i++)
        if (hw3_sources[i].sfx && hw3_sources[i].origin == origin)
            HW3S_ReleaseSource(i);
}

void HW3S_SilenceAll()
{
    for (int i = 0; i < hw3_source_count; i++)
        HW3S_ReleaseSource(i);
    if (!hw3s_mode)
        return;
    for (fixedsource_t &f : fixed_sources)
        hw3s_driver.StopSource(f.handle);
}

// True if either test matches: any sound from this origin, or this sound from anywhere. An id of
// -1 turns the second test off, and the fixed sources are not looked at.
bool HW3S_OriginIsSounding(const mobj_t *origin, int id)
{
    for (int i = 0; i < hw3_source_count; i++) {
        const hw3source_t &s = hw3_sources[i];
        if (!s.sfx)
            continue;
        if (origin && s.origin == origin)
            return true;
        if (id != -1 && s.sfx == &sfx_table[std::clamp(id, 0, NUMSFX - 1)])
            return true;
    }
    return false;
}

// Reads through l.mo, so callers check it for null first.
static listener3d_t ListenerRecord(const soundlistener_t &l)
{
    listener3d_t r{};
    r.x = l.x / 65536.0;
    r.y = l.y / 65536.0;
    r.z = (l.z + l.mo->height) / 65536.0 - 5.0;
    // Divides by 2^32 / 360 to get degrees: 0x40000000 gives 90. Aiming is taken as signed so that
    // angles below zero stay negative.
    r.angle = l.angle / 11930464.7111;
    r.aiming = int32_t(l.aiming) / 11930464.7111;
    r.momx = l.mo->momx / 65536.0 / TICRATE;
    r.momy = l.mo->momy / 65536.0 / TICRATE;
    r.momz = l.mo->momz / 65536.0 / TICRATE;
    return r;
}

// Updates the listeners, then visits each slot. Releasing a slot only empties it, so the loop can
// go on by index.
void HW3S_RefreshSources()
{
    if (!hw3s_mode)
        return;
    soundlistener_t l[2];
    int count = Listeners(l);
    if (count == 2 && l[1].mo) {
        listener3d_t r = ListenerRecord(l[1]);
        hw3s_driver.UpdateListener(&r, 2);
    } else {
        // A null record tells the driver that there is no second listener.
        hw3s_driver.UpdateListener(nullptr, 2);
    }
    if (count >= 1 && l[0].mo) {
        listener3d_t r = ListenerRecord(l[0]);
        hw3s_driver.UpdateListener(&r, 1);
    }
    for (int i = 0; i < hw3_source_count; i++) {
        hw3source_t &s = hw3_sources[i];
        if (!s.sfx)
            continue;
        // Sounds that have ended are noticed here, which frees their slots for new ones.
        if (!hw3s_driver.IsPlaying(s.handle)) {
            HW3S_ReleaseSource(i);
            continue;
        }
        // Sources without an origin, or on a listener's own object, are not repositioned.
        if (!s.origin || s.origin == l[0].mo || (count == 2 && s.origin == l[1].mo))
            continue;
        int v, sep, p;
        bool heard = S_ComputeSpatialParams(&l[0], s.origin, &v, &sep, &p, s.sfx) ||
                     (count == 2 && S_ComputeSpatialParams(&l[1], s.origin, &v, &sep, &p, s.sfx));
        if (!heard) {
            HW3S_ReleaseSource(i);
            continue;
        }
        source3dparams_t params{};
        HW3S_FillSourceParams(s.origin, &params, s.type);
        // The driver reads position and velocity as six floats in a row, so x to momz must stay
        // adjacent in source3dparams_t.
        hw3s_driver.Update3DSource(s.handle, &params.x);
    }
}

void HW3S_FrameBegin()
{
    if (hw3s_mode)
        hw3s_driver.BeginFrameUpdate();
}

void HW3S_FrameEnd()
{
    if (hw3s_mode)
        hw3s_driver.EndFrameUpdate();
}

void HW3S_ApplySfxVolume(int v)
{
    if (hw3s_mode)
        hw3s_driver.SetGlobalSfxVolume(v);
}

void HW3S_DriverShutdown()
{
    if (hw3s_mode && hw3s_driver.Shutdown)
        hw3s_driver.Shutdown();
}
