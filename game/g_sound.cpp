// Sound reads the world through these hooks and never changes it.
#include "game/g_sound.h"

#include "game/d_main.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "play/p_camera.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "render/r_things.h"
#include "sound/s_sound.h"

static uint32_t GameTic()
{
    return gametic;
}

// A player without a body, or a slot out of range, gives an all-zero listener whose mo is null.
// Otherwise the body's position is filled in first and a chase camera may replace it.
static soundlistener_t ListenerOf(int player)
{
    soundlistener_t l{};
    if (player < 0 || player >= MAXPLAYERS || !player_slots[player].mo)
        return l;
    const mobj_t *mo = player_slots[player].mo;
    l.mo = mo;
    l.x = mo->x;
    l.y = mo->y;
    l.z = mo->z;
    l.angle = mo->angle;
    l.aiming = player_slots[player].aiming;
    // The shown player hears from the first chase camera while chasecam is
    // on, the second local player from the second while chasecam2 is.
    const camera_t *camera = nullptr;
    if (player == shown_player && cv_chasecam.value)
        camera = &chase_cameras[0];
    else if (player == secondarydisplayplayer && cv_splitscreen.value && cv_chasecam2.value)
        camera = &chase_cameras[1];
    // A camera that is switched on but not yet chasing has no say, so the body's values stay. Only
    // position and angles are replaced: mo still names the player's body, so a sound's origin can
    // be compared with it.
    if (camera && camera->chase) {
        l.x = camera->x;
        l.y = camera->y;
        l.z = camera->z;
        l.angle = camera->angle;
        l.aiming = camera->aiming;
    }
    return l;
}

// Returns how many entries of out are filled: 0 outside a level, 1 normally, 2 in split screen.
// Entries beyond that count are left untouched.
static int Listeners(soundlistener_t out[2])
{
    if (gamestate != GS_LEVEL)
        return 0;
    out[0] = ListenerOf(shown_player);
    if (!cv_splitscreen.value)
        return 1;
    out[1] = ListenerOf(secondarydisplayplayer);
    return 2;
}

static bool SkyCeilingAt(fixed_t x, fixed_t y)
{
    // Without a loaded level there are no subsectors to search, so the answer is false before the
    // lookup.
    if (gamestate != GS_LEVEL || !map_subsectors)
        return false;
    const subsector_t *ss = R_LocateSubsector(x, y);
    return ss && ss->sector && ss->sector->ceilingpic == sky_flat;
}

// The sound a skin plays for a skin sound index, from its sound table.
static int SkinSound(const mobj_t *origin, int skinsound)
{
    if (!origin || !origin->skin || skinsound < 0 || skinsound >= NUMSKINSOUNDS)
        return -1;
    // Sound number 0 is treated as no sound, like numbers outside the table; all of them become
    // -1.
    int id = static_cast<const skin_t *>(origin->skin)->soundsid[skinsound];
    return id > 0 && id < NUMSFX ? id : -1;
}

// -1 stands for a record outside the sound table here, where SkinSoundName answers null.
static int SkinSoundIndex(int record)
{
    return record >= 0 && record < NUMSFX ? sfx_table[size_t(record)].skinsound : -1;
}

static const char *SkinSoundName(int record)
{
    return record >= 0 && record < NUMSFX ? sfx_table[size_t(record)].name : nullptr;
}

// The new slot takes the singular setting and flags of the table's record and differs from it in
// name. Unlike the two lookups above, record is not range-checked, so the caller must pass a valid
// one.
static int AllocSkinSound(int record, const char *name)
{
    const sfxrecord_t &s = sfx_table[size_t(record)];
    return S_AllocSfxSlot(name, s.singular, s.flags, 1);
}

// Being a function, the hook reads user_folder at each call, so a value set after binding is still
// seen.
static const char *UserFolder()
{
    return user_folder;
}

// These hooks are plain function pointers into this file, except the angle hook, which goes
// straight to the renderer's function.
void G_BindSoundHooks()
{
    sound_hooks.game_tic = GameTic;
    sound_hooks.listeners = Listeners;
    sound_hooks.sky_ceiling_at = SkyCeilingAt;
    sound_hooks.angle_between = R_AngleBetween;
    sound_hooks.skin_sound = SkinSound;
    sound_hooks.user_folder = UserFolder;
}

void G_BindSkinSoundHooks()
{
    skin_sound_hooks.skin_index = SkinSoundIndex;
    skin_sound_hooks.name = SkinSoundName;
    skin_sound_hooks.alloc = AllocSkinSound;
}
