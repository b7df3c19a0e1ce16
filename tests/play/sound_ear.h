// Test support for the play and sound tests: sound on, with the listener at an
// object (for play, the one that makes the sound), so a routine's sound can be
// seen in the channels.
#pragma once

#include "sound/i_sound.h"
#include "sound/s_sound.h"

#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

struct T_SoundEar {
    std::vector<sfxrecord_t> saved;
    std::vector<uint8_t> block = std::vector<uint8_t>(8 + 4000, 200);
    static inline const mobj_t *ear;

    // Sound on, heard at `at`; ids get a loaded block of their own.
    void Start(const mobj_t *at, std::initializer_list<int> ids)
    {
        StartWith(at, std::span<const int>(ids.begin(), ids.size()));
    }
    void StartWith(const mobj_t *at, std::span<const int> ids)
    {
        saved.assign(sfx_table.begin(), sfx_table.end());
        block[2] = 0x11; // 11025 Hz
        block[3] = 0x2B;
        for (int id : ids) {
            sfx_table[id].data = block.data();
            sfx_table[id].length = 4000;
            sfx_table[id].flags = 0;
            sfx_table[id].singular = 0;
            sfx_table[id].priority = 64;
        }
        std::memset(mix_voices, 0, sizeof mix_voices);
        for (mixvoice_t &v : mix_voices)
            v.handle = -1;
        I_MixBuildTables();
        sound_spec.freq = 11025;
        sound_started = true;
        nosound = sfx_muted = false;
        cv_soundvolume.value = 31;
        ear = at;
        sound_hooks.listeners = [](soundlistener_t out[2]) {
            out[0] =
                soundlistener_t{const_cast<mobj_t *>(ear), ear->x, ear->y, ear->z, ear->angle, 0};
            return 1;
        };
        cv_snd_channels.value = 8;
        S_ResizeChannels();
    }
    void Stop()
    {
        S_SilenceAll();
        std::copy(saved.begin(), saved.end(), sfx_table.begin());
        sound_hooks = soundhooks_t{};
        sound_started = false;
    }
};
