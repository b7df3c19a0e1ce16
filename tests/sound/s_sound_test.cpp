// Game-side sound: distance and panning against the listener, the channel
// rules, mode substitutions, the channel count and the run-time slots.
#include "sound/s_sound.h"

#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "render/r_main.h"
#include "sound/i_sound.h"
#include "tests/core/con_test_support.h"
#include "tests/play/sound_ear.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

mobj_t listener_mo;
// Serves as the listeners hook. It reads listener_mo anew on each call, so a test that moves the
// object moves the ear, and it reports one listener, leaving the second entry untouched.
int Listener(soundlistener_t out[2])
{
    out[0] = soundlistener_t{&listener_mo,  listener_mo.x,     listener_mo.y,
                             listener_mo.z, listener_mo.angle, 0};
    return 1;
}

// Takes whole map units and stores them as 16.16 fixed point. The angle stays 0, which faces along
// positive x, so positive y is to the left.
mobj_t At(int x, int y, int z = 0)
{
    mobj_t m{};
    m.x = x * FRACUNIT;
    m.y = y * FRACUNIT;
    m.z = z * FRACUNIT;
    return m;
}

// Gives tests that call the distance functions directly the same ear that S_PlaySfx gets through
// the hook. It is a copy, so it must be taken after listener_mo is moved.
soundlistener_t Ear()
{
    soundlistener_t l[2];
    Listener(l);
    return l[0];
}

// The sounds the tests play, each with a loaded block of its own.
constexpr int SOUNDS[] = {22, 40, 41, 42, 122, 1754};

// Plays sounds through the real channel code into the mixer's voices, so the tests can check what
// would be heard as well as what the channels record.
struct Sound : testing::Test {
    T_SoundEar sound;
    void SetUp() override
    {
        cv_stereoreverse.value = 0;
        listener_mo = At(0, 0);
        sound.StartWith(&listener_mo, SOUNDS);
        sound_hooks.listeners = Listener;
        sound_hooks.angle_between = R_AngleBetween;
    }
    void TearDown() override
    {
        sound.Stop();
        // Both modes are globals that change which sound is played, so they are cleared for the
        // next test.
        kart_mode = plorns_mode = 0;
    }
    int Playing(int id)
    {
        int n = 0;
        // Only a voice with a non-null end is playing; the id alone may be left over from an
        // earlier sound.
        for (const mixvoice_t &v : mix_voices)
            n += v.end && v.sfxid == id;
        return n;
    }
    const mixvoice_t *VoiceOf(int id)
    {
        for (const mixvoice_t &v : mix_voices)
            if (v.end && v.sfxid == id)
                return &v;
        return nullptr;
    }
};

TEST_F(Sound, DistanceTable)
{
    // Below 160 units the volume is full; from there on it is (1200 - distance) * 15 / 65, so it
    // drops from 255 to 240 in one step. At 1199 units 15 / 65 rounds to 0, and the sound counts
    // as not heard.
    struct {
        int units;
        int32_t flags;
        bool heard;
        int volume;
    } cases[] = {
        {159, 0, true, 255}, {160, 0, true, 240},          // (1200 - 160) * 15 / 65
        {680, 0, true, 120}, {1199, 0, false, 0},          // in range, but the volume rounds to 0
        {1201, 0, false, 0}, {4000, SF_RANGEX4, true, 46}, // heard at 1000 units: 200 * 15 / 65
    };
    soundlistener_t ear = Ear();
    for (const auto &c : cases) {
        mobj_t origin = At(c.units, 0);
        sfxrecord_t sfx{};
        sfx.flags = c.flags;
        int volume = -1, separation, pitch;
        bool heard = S_ComputeSpatialParams(&ear, &origin, &volume, &separation, &pitch, &sfx);
        EXPECT_EQ(heard, c.heard) << c.units;
        // No volume is expected of a sound that is not heard, so the 0 in those rows is only a
        // filler.
        if (c.heard) {
            EXPECT_EQ(volume, c.volume) << c.units;
        }
    }
}

TEST_F(Sound, EightTimesRangeReachesTo9600)
{
    soundlistener_t ear = Ear();
    sfxrecord_t sfx{};
    sfx.flags = SF_RANGEX8;
    // The flag divides the distance by eight: 9600 counts as 1200 and 9608 as 1201.
    mobj_t edge = At(9600, 0), beyond = At(9608, 0), near = At(8000, 0);
    EXPECT_EQ(S_HearingDistance(&ear, &edge, &sfx), 1200 * FRACUNIT);   // at the cut-off
    EXPECT_GT(S_HearingDistance(&ear, &beyond, &sfx), 1200 * FRACUNIT); // past it
    int volume, separation, pitch;
    EXPECT_TRUE(S_ComputeSpatialParams(&ear, &near, &volume, &separation, &pitch, &sfx));
    EXPECT_EQ(volume, 46); // 8000 / 8 = 1000 units
    // Without the flag the same source is taken at its full 8000 units, far past the cut-off.
    sfx.flags = 0;
    EXPECT_FALSE(S_ComputeSpatialParams(&ear, &near, &volume, &separation, &pitch, &sfx));
}

TEST_F(Sound, FarApartPointsDoNotWrapTheDistance)
{
    // The points lie 65534 units apart, more than a 32-bit fixed-point number holds. A wrapped
    // difference would be -2 units, and the farthest source would sound as if it stood beside the
    // listener.
    listener_mo.x = -0x7FFF0000;
    soundlistener_t ear = Ear();
    mobj_t far = At(0, 0);
    far.x = 0x7FFF0000;
    sfxrecord_t sfx{};
    EXPECT_GT(S_HearingDistance(&ear, &far, &sfx), 1200 * FRACUNIT);
}

TEST_F(Sound, SeparationFollowsTheAngleToTheSource)
{
    // The separation swings 96 to either side of 128: 128 - 96 = 32 at the far left and 128 + 96 =
    // 224 at the far right.
    struct {
        int x, y, separation;
    } cases[] = {
        {500, 0, 128},  // straight ahead
        {0, 500, 32},   // 90 degrees to the left
        {0, -500, 224}, // 90 degrees to the right
    };
    soundlistener_t ear = Ear();
    for (const auto &c : cases) {
        mobj_t origin = At(c.x, c.y);
        int volume, separation = -1, pitch;
        S_ComputeSpatialParams(&ear, &origin, &volume, &separation, &pitch, &sfx_table[40]);
        EXPECT_EQ(separation, c.separation) << c.x << "," << c.y;
    }
}

TEST_F(Sound, StereoReverseMirrorsTheSeparation)
{
    mobj_t left = At(0, 500);
    cv_stereoreverse.value = 1;
    S_PlaySfx(&left, 40);
    ASSERT_NE(VoiceOf(40), nullptr);
    // Source at the left has separation 32, and the mirror image is 255 - 32 = 223.
    EXPECT_EQ(VoiceOf(40)->separation, 223);
}

// A sector's sound is heard from its sound origin, and each point keeps one
// origin: the same point restarts its sound, two points sound together.
TEST_F(Sound, PointSoundsArePlacedAtThePoint)
{
    struct {
        int x, y, volume, separation;
    } cases[] = {
        {0, 500, 161, 32},   // left, 500 units: (1200 - 500) * 15 / 65
        {0, -500, 161, 224}, // right
        {100, 0, 255, 128},  // ahead, closer than 160 units: full volume
    };
    for (const auto &c : cases) {
        // The sound of the previous case must be gone, or VoiceOf could return its voice instead
        // of the new one.
        S_SilenceAll();
        soundorigin_t point{};
        point.x = c.x * FRACUNIT;
        point.y = c.y * FRACUNIT;
        S_PlaySfxAtPoint(&point, 40);
        const mixvoice_t *v = VoiceOf(40);
        ASSERT_NE(v, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(v->volume, c.volume) << c.x << "," << c.y;
        EXPECT_EQ(v->separation, c.separation) << c.x << "," << c.y;
    }
    S_SilenceAll();
    soundorigin_t a{}, b{};
    a.x = 100 * FRACUNIT;
    b.x = 200 * FRACUNIT;
    S_PlaySfxAtPoint(&a, 40);
    S_PlaySfxAtPoint(&a, 40);
    // The second call replaced the first, so one voice remains.
    EXPECT_EQ(Playing(40), 1);
    S_PlaySfxAtPoint(&b, 40);
    EXPECT_EQ(Playing(40), 2);
}

// The whole road from a source's place to the two speakers.
TEST_F(Sound, SourceOnTheLeftIsLouderInTheLeftSpeaker)
{
    mobj_t left = At(0, 200), right = At(0, -200);
    for (mobj_t *origin : {&left, &right}) {
        S_SilenceAll();
        S_PlaySfx(origin, 40);
        std::vector<int16_t> stream(200 * 2, 0);
        I_MixAudioCallback(mix_voices, reinterpret_cast<Uint8 *>(stream.data()),
                           int(stream.size() * 2));
        long l = 0, r = 0;
        for (size_t f = 0; f < 200; f++) {
            // Samples swing around zero and would cancel in a plain sum, so their sizes are added.
            l += std::abs(stream[2 * f]);
            r += std::abs(stream[2 * f + 1]);
        }
        if (origin == &left) {
            // At separation 32 the left side loses about 2 percent (32^2 / 65536) and the right
            // about 76 percent (223^2 / 65536), roughly 4 to 1, so a factor of 2 leaves room for
            // rounding.
            EXPECT_GT(l, 2 * r);
        } else {
            EXPECT_GT(r, 2 * l);
        }
    }
}

TEST_F(Sound, NoRestartSoundIsDroppedWhilePlaying)
{
    mobj_t a = At(10, 0), b = At(20, 0);
    sfx_table[40].flags = SF_NORESTART;
    S_PlaySfx(&a, 40);
    S_PlaySfx(&b, 40);
    // The rule goes by sound and not by source: b is another object, yet its sound is dropped.
    EXPECT_EQ(Playing(40), 1);
}

TEST_F(Sound, SingularSoundReplacesItsPlayingInstance)
{
    mobj_t a = At(10, 0), b = At(20, 0);
    sfx_table[40].singular = 1;
    S_PlaySfx(&a, 40);
    // The first sound sits in channel 0, so its handle is kept before the second call takes that
    // channel over.
    int first = sound_channels[0].handle;
    S_PlaySfx(&b, 40);
    EXPECT_EQ(Playing(40), 1);
    EXPECT_FALSE(I_SfxIsActive(first));
    EXPECT_EQ(sound_channels[0].origin, &b);
}

TEST_F(Sound, BusyChannelsOfMoreImportantSoundsDropTheNewOne)
{
    // The vector gets its full size at once, because the channels keep pointers to these objects
    // and growing it would move them.
    std::vector<mobj_t> origins(9);
    for (int i = 0; i < 9; i++)
        origins[size_t(i)] = At(10 + i, 0);
    sfx_table[41].priority = 10;
    for (int i = 0; i < 8; i++)
        S_PlaySfx(&origins[size_t(i)], 41);
    // A larger number means less important here: 20 cannot displace a sound of priority 10.
    sfx_table[42].priority = 20;
    S_PlaySfx(&origins[8], 42);
    EXPECT_EQ(Playing(42), 0);
    // An equally important sound takes the first channel.
    sfx_table[42].priority = 10;
    S_PlaySfx(&origins[8], 42);
    EXPECT_EQ(sound_channels[0].sfx, &sfx_table[42]);
}

TEST_F(Sound, SilenceOriginStopsEverySoundOfTheObject)
{
    mobj_t a = At(10, 0), b = At(30, 0);
    S_PlaySfx(&a, 40);
    S_PlaySfx(&a, 41);
    S_PlaySfx(&b, 42);
    S_SilenceOrigin(&a);
    // The object has two different sounds, and one call must end both.
    EXPECT_EQ(Playing(40) + Playing(41), 0);
    EXPECT_EQ(Playing(42), 1);
    // An id of -1 asks about any sound: b still answers true for its sound 42.
    EXPECT_FALSE(S_OriginIsSounding(&a, -1));
    EXPECT_TRUE(S_OriginIsSounding(&b, -1));
}

TEST_F(Sound, RacingModesSubstituteSounds)
{
    // Sound 22 becomes 122 or 1754 depending on the mode, and when both modes are on, plorns_mode
    // decides.
    struct {
        int32_t kart, plorns;
        int want;
    } cases[] = {{1, 0, 122}, {0, 1, 1754}, {1, 1, 1754}, {0, 0, 22}};
    for (const auto &c : cases) {
        kart_mode = c.kart;
        plorns_mode = c.plorns;
        S_SilenceAll();
        S_PlaySfx(nullptr, 22);
        EXPECT_EQ(Playing(c.want), 1) << c.kart << c.plorns;
    }
}

TEST_F(Sound, OutOfRangeIdsPlayNothing)
{
    // 0 stands for no sound, and 1760 is the first number past the last valid one, 1759.
    for (int id : {0, -1, 1760, 123456}) {
        S_PlaySfx(nullptr, id);
        S_PlaySfxAtVolume(nullptr, id, 255);
    }
    for (const mixvoice_t &v : mix_voices) {
        EXPECT_EQ(v.end, nullptr);
    }
    EXPECT_FALSE(S_ValidSfxId(0));
    EXPECT_TRUE(S_ValidSfxId(1759));
    EXPECT_FALSE(S_ValidSfxId(1760));
}

TEST_F(Sound, ChannelCountIsClamped)
{
    struct {
        int asked, want;
    } cases[] = {{999999999, 32}, {5000000, SND_MAXCHANNELS}, {12, 12}, {0, 0}};
    for (const auto &c : cases) {
        CVAR_SetInt(&cv_snd_channels, c.asked);
        S_ResizeChannels();
        // The clamped number is written back to the variable, so the setting and the real channel
        // count agree. Zero channels are allowed.
        EXPECT_EQ(cv_snd_channels.value, c.want) << c.asked;
        EXPECT_EQ(sound_channel_count, c.want) << c.asked;
    }
}

struct Slots : Sound {
    void SetUp() override
    {
        // The base set-up runs first; the placeholder names are then given anew for each test,
        // since freed slots have lost theirs.
        Sound::SetUp();
        S_NameFreeSfxSlots();
    }
};

TEST_F(Slots, PlaceholdersNameEveryRunTimeSlot)
{
    // Slot s is named by s - 137: 1136 gives 999. From 1000 on the number takes the place of the
    // "e", which keeps the name at six characters.
    EXPECT_STREQ(sfx_table[138].name, "fre001");
    EXPECT_STREQ(sfx_table[147].name, "fre010");
    EXPECT_STREQ(sfx_table[1136].name, "fre999");
    EXPECT_STREQ(sfx_table[1137].name, "fr1000");
    EXPECT_STREQ(sfx_table[1737].name, "fr1600");
}

TEST_F(Slots, SkinSoundsStartAt938OthersAt138)
{
    // The last argument picks the skin range, which begins 800 slots after the first run-time
    // slot.
    EXPECT_EQ(S_AllocSfxSlot("skinsnd", 0, 0, 1), 938);
    EXPECT_EQ(S_AllocSfxSlot("other", 1, 2, 0), 138);
    EXPECT_EQ(sfx_table[138].singular, 1);
    EXPECT_EQ(sfx_table[138].priority, 60);
    EXPECT_STREQ(sfx_table[938].name, "skinsn"); // eight characters kept as six
}

TEST_F(Slots, FreedSlotStaysTakenAndExhaustionIsReported)
{
    int id = S_AllocSfxSlot("gone", 0, 0, 0);
    S_FreeSfxSlot(id);
    EXPECT_EQ(sfx_table[id].name, nullptr);
    // Freeing leaves the name null and does not bring the placeholder back, so the next allocation
    // passes over the slot.
    EXPECT_NE(S_AllocSfxSlot("next", 0, 0, 0), id);
    // Slots up to 1759 are handed out; the additions 1738.. already hold sounds.
    while (S_AllocSfxSlot("more", 0, 0, 0) != 0) {
    }
    // The capture starts after the loop, whose last call already met the full table, so the
    // message found comes from the call below.
    T_Capture out(T_DEBUGLOG);
    EXPECT_EQ(S_AllocSfxSlot("last", 0, 0, 0), 0);
    EXPECT_NE(out.Log().find("No more free sound slots\n"), std::string::npos);
    for (int s = SFX_FIRSTFREESLOT; s <= SFX_LASTFREESLOT; s++)
        S_FreeSfxSlot(s);
}

} // namespace
