// A sound lump through the mixer's loader (the rate conversion to the
// device's rate included) and then played to its end through the mixer. The
// input is one byte choosing the device rate, the voice's volume and
// separation bytes, then the lump, which is read from an archive as DSPOP.
#include "tests/fuzz/fz_support.h"

#include "core/w_wad.h"
#include "sound/i_sound.h"
#include "sound/s_sound.h"
#include "tools/ww_wadwriter.h"

#include <span>
#include <string>
#include <vector>

// The sound played: "pop", which more than one voice may play at once.
constexpr int SOUND_ID = 22;
constexpr int DEVICE_RATES[] = {11025, 22050, 44100, 48000, 8000, 32000, 96000, 22050};
// One slice of the device; the sound plays for at most this many.
constexpr int SLICE_BYTES = 4 * 512;
constexpr int MAX_SLICES = 64;

static decltype(sfx_table) *saved_sfx;

struct playing_t {
    std::string path;
    int volume, separation;
};

static void LoadAndPlay(void *context)
{
    const playing_t &play = *static_cast<const playing_t *>(context);
    const std::string &path = play.path;
    int index = W_OpenArchive(path.c_str());
    if (index < 0)
        return;
    sfxrecord_t &sfx = sfx_table[SOUND_ID];
    sfx.lumpnum = W_FindLumpInFile("DSPOP", index, 0);
    if (!I_LoadSfxData(&sfx))
        return;
    int16_t stream[SLICE_BYTES / 2] = {};
    int handle = I_MixStartSfx(SOUND_ID, play.volume, play.separation, 128, 0);
    for (int slice = 0; handle >= 0 && I_SfxIsActive(handle) && slice < MAX_SLICES; slice++)
        I_MixAudioCallback(mix_voices, reinterpret_cast<Uint8 *>(stream), SLICE_BYTES);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool set_up;
    if (!set_up) {
        set_up = true;
        FZ_Setup();
        I_MixBuildTables();
        saved_sfx = new decltype(sfx_table)(sfx_table);
    }
    if (size < 3)
        return 0;
    FZ_ResetArchives(16);
    sfx_table = *saved_sfx;
    for (mixvoice_t &v : mix_voices) {
        v = mixvoice_t{};
        v.handle = -1;
    }
    sound_spec = SDL_AudioSpec{};
    sound_spec.freq = DEVICE_RATES[data[0] & 7];
    sound_spec.channels = 2;
    sound_started = true;
    nosound = false;
    wadwriter_t w = WW_Begin("PWAD");
    WW_AddLump(w, "DSPOP", std::span(data + 3, size - 3));
    std::vector<uint8_t> bytes = WW_Serialize(w);
    playing_t play{FZ_WriteInput("sound.wad", bytes.data(), bytes.size()), data[1], data[2]};
    FZ_Guarded(LoadAndPlay, &play);
    sound_started = false;
    return 0;
}
