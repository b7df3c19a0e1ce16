// The software mixer: the volume rows a voice gets, its 16.16 step, voice and
// handle choice, the mixed stream and the loading of sound lumps.
#include "sound/i_sound.h"

#include "core/m_bytes.h"
#include "core/w_wad.h"
#include "sound/s_sound.h"
#include "tests/support/fresh_state.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

constexpr int TEST_SOUND = 100;

// A sound lump: header with the rate at bytes 2..3, then the samples.
std::vector<uint8_t> SoundLump(uint16_t rate, const std::vector<uint8_t> &samples)
{
    // The rate goes in low byte first: 11025 is 0x2B11 and becomes 0x11, 0x2B. The samples start
    // at offset 8.
    std::vector<uint8_t> lump = {3, 0, uint8_t(rate), uint8_t(rate >> 8), 0, 0, 0, 0};
    lump.insert(lump.end(), samples.begin(), samples.end());
    return lump;
}

// Stands in for the game clock. I_MixStartSfx dates a voice by it, so a test sets it to decide
// which voice counts as the oldest.
uint32_t tic_now;
uint32_t TicNow()
{
    return tic_now;
}

// Sets up the mixer's global state by hand and calls the audio callback itself, so the mixing runs
// inside the test and its output can be compared sample by sample.
struct Mixer : testing::Test {
    sfxrecord_t saved;
    std::vector<uint8_t> block;
    void SetUp() override
    {
        saved = sfx_table[TEST_SOUND];
        std::memset(mix_voices, 0, sizeof mix_voices);
        // Zero is a handle that can be given out, so a cleared voice needs -1 to belong to no
        // sound.
        for (mixvoice_t &v : mix_voices)
            v.handle = -1;
        I_MixBuildTables();
        sound_spec.freq = 44100;
        sound_started = true;
        nosound = false;
        // With this setting a centred sound at volume 255 lands on row 46: 255 * 31 >> 7 = 61,
        // less 15 on each side.
        cv_soundvolume.value = 31;
        tic_now = 0;
        sound_hooks.game_tic = TicNow;
    }
    void TearDown() override
    {
        // The table is global and its record points into `block`, which dies with the fixture. The
        // voices are cleared for the same reason: their cursors may point there too.
        sfx_table[TEST_SOUND] = saved;
        std::memset(mix_voices, 0, sizeof mix_voices);
        sound_started = false;
        sound_hooks.game_tic = nullptr;
    }
    // Gives the test sound a loaded block without going through the archives.
    void Load(uint16_t rate, const std::vector<uint8_t> &samples)
    {
        // The assignment may move or overwrite the bytes that playing voices still read, so a test
        // that loads twice halts its voices in between. The length set below counts samples only,
        // without the eight header bytes.
        block = SoundLump(rate, samples);
        sfx_table[TEST_SOUND].data = block.data();
        sfx_table[TEST_SOUND].length = int32_t(samples.size());
    }
    std::vector<int16_t> Mix(int frames, int16_t start = 0)
    {
        // A frame is two 16-bit values, left then right, while the callback takes its length in
        // bytes: 80 frames are 160 values and 320 bytes.
        std::vector<int16_t> stream(size_t(frames) * 2, start);
        I_MixAudioCallback(mix_voices, reinterpret_cast<Uint8 *>(stream.data()),
                           int(stream.size() * 2));
        return stream;
    }
};

TEST_F(Mixer, VolumeRowsFollowVolumeEffectsVolumeAndSeparation)
{
    // v = volume * soundvolume >> 7; each side loses (distance to its end)^2 * v >> 16.
    struct {
        // The far side keeps 1 rather than 0 because 255^2 is just under 65536: 65025 * 61 >> 16
        // gives 60, not 61.
        int volume, soundvolume, separation, left, right;
    } cases[] = {
        {255, 31, 128, 46, 46}, // 61 - 15 on both sides
        {255, 31, 0, 61, 1},    // fully left: 61 - (255^2 * 61 >> 16) = 1 on the right
        {255, 31, 255, 1, 61},  {255, 0, 128, 0, 0}, {128, 15, 128, 12, 12}, // v = 15: 15 - 3
    };
    for (const auto &c : cases) {
        cv_soundvolume.value = c.soundvolume;
        mixvoice_t v{};
        v.rate = 11025;
        I_MixSetVoiceParams(&v, c.volume, c.separation, NORMAL_PITCH);
        // A voice holds pointers into the volume table, so comparing addresses tells which row was
        // chosen, even if two rows held equal values.
        EXPECT_EQ(v.leftrow, mix_volume_table[c.left]) << c.volume << " " << c.separation;
        EXPECT_EQ(v.rightrow, mix_volume_table[c.right]) << c.volume << " " << c.separation;
    }
}

TEST_F(Mixer, StepStretchesSoundToDeviceRate)
{
    struct {
        // The step is how far the cursor moves per output frame, as a 16.16 fraction: 11025 *
        // 65536 / 44100 = 16384, and 44100 on a 22050 device gives 131072, two samples per frame.
        uint32_t rate;
        int device;
        uint32_t step;
    } cases[] = {
        {11025, 44100, 16384}, // a quarter sample per output frame
        {22050, 44100, 32768},
        {22050, 22050, 65536},
        {44100, 22050, 131072},
    };
    for (const auto &c : cases) {
        sound_spec.freq = c.device;
        mixvoice_t v{};
        // The rate must be in the voice before the call, since the step is worked out from it.
        v.rate = c.rate;
        I_MixSetVoiceParams(&v, 255, 128, NORMAL_PITCH);
        EXPECT_EQ(v.step, c.step) << c.rate << " on " << c.device;
    }
    // Pitch 128 leaves the speed as it is, and 64 units either way are one octave: 192 doubles the
    // step, 64 halves it.
    EXPECT_EQ(mix_step_table[128], 65536u);
    EXPECT_EQ(mix_step_table[192], 131072u);
    EXPECT_EQ(mix_step_table[64], 32768u);
}

TEST_F(Mixer, SquareWaveIsStretchedFourTimesAtRowFortySix)
{
    // Two cycles of an 11025 Hz square wave: four samples high, four low.
    std::vector<uint8_t> samples;
    // Samples are unsigned with silence at 128, so 255 is +127 and 0 is -128. That is why the two
    // expected levels differ slightly in size.
    for (int cycle = 0; cycle < 2; cycle++) {
        samples.insert(samples.end(), 4, 255);
        samples.insert(samples.end(), 4, 0);
    }
    Load(11025, samples);
    ASSERT_GE(I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64), 0);
    std::vector<int16_t> out = Mix(80);
    // Row 46: 46 * 256 * 127 / 191 = 7830 high, 46 * 256 * -128 / 191 = -7891 low.
    const int16_t high = 7830, low = -7891;
    // The table is checked before the stream, so a wrong entry shows up here and not as 64 failing
    // frames.
    ASSERT_EQ(mix_volume_table[46][255], high);
    ASSERT_EQ(mix_volume_table[46][0], low);
    for (int f = 0; f < 64; f++) {
        // Frame 20, for example, is in block 20 / 16 = 1, which is odd and therefore low.
        int16_t want = (f / 16) % 2 == 0 ? high : low; // 4 samples x 4 frames each
        EXPECT_EQ(out[2 * f], want) << "frame " << f;
        EXPECT_EQ(out[2 * f + 1], want) << "frame " << f;
    }
    // The sound ended with its last sample; the rest is the stream as it was.
    for (int f = 64; f < 80; f++) {
        EXPECT_EQ(out[2 * f], 0);
    }
    EXPECT_FALSE(I_SfxIsActive(mix_voices[0].handle));
}

TEST_F(Mixer, TwoFullScaleVoicesClampAtTheLimits)
{
    // At the device rate one frame uses one sample, so these eight samples outlast the four frames
    // mixed and both voices are still sounding throughout.
    Load(44100, std::vector<uint8_t>(8, 255));
    int a = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    int b = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Two voices on their normal row 46 would only add up to 15660. Row 127 brings the sum to
    // about 43000, past 32767, so that the clamp has to act.
    for (mixvoice_t &v : mix_voices)
        if (v.end)
            v.leftrow = v.rightrow = mix_volume_table[127]; // 21618 each
    std::vector<int16_t> out = Mix(4);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);

    // The first pair must stop before the next Load replaces the bytes it reads; left running, it
    // would also add to the negative sum.
    for (mixvoice_t &v : mix_voices)
        I_HaltSfx(v.handle);
    Load(44100, std::vector<uint8_t>(8, 0));
    I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    for (mixvoice_t &v : mix_voices)
        if (v.end)
            v.leftrow = v.rightrow = mix_volume_table[127];
    out = Mix(4);
    EXPECT_EQ(out[0], -32768);
}

TEST_F(Mixer, VoiceChoicePrefersFreeThenOldestThenVoiceZero)
{
    // Nothing is mixed in this test, so no voice moves on or ends, and the voices stay taken once
    // started.
    Load(11025, std::vector<uint8_t>(4000, 200));
    tic_now = 5;
    for (int i = 0; i < NUMVOICES; i++)
        I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    // Each start found a free voice. Had one replaced another, some voice would still have a null
    // end, which marks it as free.
    for (const mixvoice_t &v : mix_voices) {
        ASSERT_NE(v.end, nullptr);
    }
    // All started this tic: voice 0 is taken.
    int h = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    EXPECT_EQ(I_MixFindVoice(h), 0);
    // An older voice is taken before voice 0.
    mix_voices[7].starttic = 2;
    // Voices 7 and 9 are equally old, and the lower index wins the tie.
    mix_voices[9].starttic = 2;
    h = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    EXPECT_EQ(I_MixFindVoice(h), 7);
}

TEST_F(Mixer, HandleAfter65534IsZeroAndHandlesInUseAreSkipped)
{
    Load(11025, std::vector<uint8_t>(100, 200));
    int h = -1;
    // The search does not assume where the handle count stands when the test begins. Halting each
    // sound keeps its handle out of use, and the bound turns a handle that never comes into a
    // failed assertion instead of an endless loop.
    for (int n = 0; n < 65536 && h != 65534; n++) {
        h = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
        I_HaltSfx(h);
    }
    ASSERT_EQ(h, 65534);
    h = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    // 65535 is never given out: the count goes from 65534 straight to 0.
    EXPECT_EQ(h, 0);
    int next = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    EXPECT_EQ(next, 1);
    // Handle 2 still belongs to a voice: it is skipped.
    mix_voices[20].handle = 2;
    // A voice with a non-null end counts as in use, even though its cursor already stands at the
    // end and no sample is left to play.
    mix_voices[20].end = mix_voices[20].cursor = block.data() + 8;
    EXPECT_EQ(I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64), 3);
}

TEST_F(Mixer, PlayOnceSoundFreesItsEarlierVoice)
{
    // The fixture restores only TEST_SOUND, so the record of sound 63 is saved and put back here.
    sfxrecord_t saved63 = sfx_table[63];
    Load(11025, std::vector<uint8_t>(400, 200));
    sfx_table[63].data = block.data();
    sfx_table[63].length = 400;
    int first = I_MixStartSfx(63, 255, 128, 128, 64);
    int second = I_MixStartSfx(63, 255, 128, 128, 64);
    EXPECT_FALSE(I_SfxIsActive(first));
    EXPECT_TRUE(I_SfxIsActive(second));
    sfx_table[63] = saved63;
}

TEST_F(Mixer, SoundWithoutDataGivesMinusOne)
{
    sfx_table[TEST_SOUND].data = nullptr;
    EXPECT_EQ(I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64), -1);
    // The data is still null, yet the result changes from -1 to 0: with sound switched off the
    // call does not report the missing data.
    nosound = true;
    EXPECT_EQ(I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64), 0);
    nosound = false;
}

// Sound lumps come from an archive built in the test.
struct SoundLumps : Mixer {
    void SetUp() override
    {
        Mixer::SetUp();
        // With no archive left open, the one written below becomes number 0, as the last assertion
        // here expects, and its lumps are the ones found.
        T_CloseArchives();
        wadwriter_t wad = WW_Begin("PWAD");
        WW_AddLump(wad, "DSTHOK", SoundLump(11025, std::vector<uint8_t>(40, 128)));
        // Seven bytes, one fewer than the header needs, although the rate of 11025 in it is
        // complete.
        WW_AddLump(wad, "DSSHORT", std::vector<uint8_t>{3, 0, 0x11, 0x2B, 0, 0, 0});
        WW_AddLump(wad, "DSZERO", SoundLump(0, std::vector<uint8_t>(20, 90)));
        WW_AddLump(wad, "DSODD", SoundLump(22000, std::vector<uint8_t>(2200, 128)));
        WW_AddLump(wad, "DSQUART", SoundLump(11025, std::vector<uint8_t>(1000, 128)));
        WW_AddLump(wad, "DSSLOW", SoundLump(2, std::vector<uint8_t>(3000, 128)));
        ASSERT_TRUE(WW_WriteFile(wad, "sounds.wad"));
        ASSERT_EQ(W_OpenArchive("sounds.wad"), 0);
    }
    void TearDown() override
    {
        // The release must come before Mixer::TearDown, which overwrites the record and with it
        // the only pointer here to the loaded data.
        I_ReleaseSfxData(&sfx_table[TEST_SOUND]);
        Mixer::TearDown();
    }
    void *LoadNamed(const char *name)
    {
        sfxrecord_t &s = sfx_table[TEST_SOUND];
        // The record starts empty, so the loader has just the name to go by: "short" finds
        // DSSHORT. Clearing also forgets data loaded earlier, so that must be released first.
        s = sfxrecord_t{};
        s.name = name;
        return I_LoadSfxData(&s);
    }
};

TEST_F(SoundLumps, LumpShorterThanItsHeaderIsRefused)
{
    EXPECT_EQ(LoadNamed("short"), nullptr);
    // A refused load leaves the record without data, so starting the sound fails like any other
    // sound with none.
    EXPECT_EQ(I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64), -1);
}

TEST_F(SoundLumps, RateZeroCountsAs11025)
{
    ASSERT_NE(LoadNamed("zero"), nullptr);
    EXPECT_EQ(sfx_table[TEST_SOUND].length, 20);
    int h = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    // A step taken from rate 0 would be 0 and the cursor would never move; 16384 is the step of
    // 11025 at 44100.
    EXPECT_EQ(mix_voices[I_MixFindVoice(h)].step, 16384u);
}

TEST_F(SoundLumps, OnlyRatesThatAreNotMultiplesOf11025AreConverted)
{
    const uint8_t *data = static_cast<const uint8_t *>(LoadNamed("quart"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sfx_table[TEST_SOUND].length, 1000);
    // The lump keeps its own rate and length, and the mixer stretches it while playing.
    EXPECT_EQ(READ_LE16(data + 2), 11025);
    I_ReleaseSfxData(&sfx_table[TEST_SOUND]);

    // 2200 samples at 22000 Hz last 0.1 s: 4410 samples at 44100 Hz.
    data = static_cast<const uint8_t *>(LoadNamed("odd"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sfx_table[TEST_SOUND].length, 4410);
    // The header is rewritten along with the samples. With the old 22000 left in it, the mixer
    // would stretch the converted sound a second time.
    EXPECT_EQ(READ_LE16(data + 2), 44100);
}

// 3000 samples at 2 Hz would be 3000 x 44100 / 2 = 66150000 at the device
// rate, more than the 4194304 a conversion may give: the lump is kept as it
// is and stepped through at its own rate, (2 << 16) / 44100 = 2.
TEST_F(SoundLumps, ConversionLongerThanTheLimitKeepsTheSoundAtItsOwnRate)
{
    const uint8_t *data = static_cast<const uint8_t *>(LoadNamed("slow"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sfx_table[TEST_SOUND].length, 3000);
    EXPECT_EQ(READ_LE16(data + 2), 2);
    int h = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    EXPECT_EQ(mix_voices[I_MixFindVoice(h)].step, 2u);
}

TEST_F(SoundLumps, ReleasedDataStopsItsVoices)
{
    ASSERT_NE(LoadNamed("quart"), nullptr);
    int h = I_MixStartSfx(TEST_SOUND, 255, 128, 128, 64);
    ASSERT_TRUE(I_SfxIsActive(h));
    I_ReleaseSfxData(&sfx_table[TEST_SOUND]);
    // The voice was reading the released samples, so it has to stop with them.
    EXPECT_FALSE(I_SfxIsActive(h));
    EXPECT_EQ(sfx_table[TEST_SOUND].data, nullptr);
    EXPECT_EQ(sfx_table[TEST_SOUND].lumpnum, -1);
}

} // namespace
