// Sprites of the OpenGL renderer: projection into view space, the checks on a
// sprite's frame, the remap, the pool and the far-to-near sort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_sprites.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_main.h"
#include "render/r_things.h"
#include "tests/support/capture.h"

namespace
{

// Sprite 3 with two frames of one picture (sprite lump 0): 32 wide, left
// offset 16 (centred), top offset 40; the view at the origin looking along +x.
struct spritefixture_t {
    // Replaces the global sprite tables for one test and restores them in the destructor. The four
    // size tables point at single values, so index 0 is the sole valid one, matching
    // sprite_lump_count = 1 and the zeros in spritelump.
    sprite_t *saved_sprites = sprites;
    fixed_t *saved[4] = {sprite_width, sprite_offset, sprite_top_offset, sprite_height};
    int32_t saved_count = sprite_lump_count;
    std::vector<sprite_t> defs = std::vector<sprite_t>(NUMSPRITES);
    spriterotations_t frames[2] = {};
    fixed_t width = 32 << 16, offset = 16 << 16, top = 40 << 16, height = 48 << 16;
    spritefixture_t()
    {
        for (spriterotations_t &f : frames) {
            f.rotate = 0;
            for (int r = 0; r < 8; r++) {
                // The picture's lump (77) differs from its index in the size tables (0), so a
                // mix-up of the two shows in the tests.
                f.lump[r] = 77;
                f.spritelump[r] = 0;
            }
        }
        defs[3] = {2, frames};
        sprites = defs.data();
        sprite_width = &width;
        sprite_offset = &offset;
        sprite_top_offset = &top;
        sprite_height = &height;
        sprite_lump_count = 1;
        HWR_SetViewValues(0, 0, 0, 0, 0);
        HWR_ResetSprites();
    }
    ~spritefixture_t()
    {
        sprites = saved_sprites;
        sprite_width = saved[0];
        sprite_offset = saved[1];
        sprite_top_offset = saved[2];
        sprite_height = saved[3];
        sprite_lump_count = saved_count;
        // Empties the pool again, so the next test does not meet records made from this fixture's
        // objects.
        HWR_ResetSprites();
    }
};

// Builds an object from positions in map units, turned into 16.16. The sprite must be 3, the one
// the fixture defines, and type 42 is what the warning about bad frames prints.
mobj_t Object(float x, float y, int frame = 0)
{
    mobj_t o{};
    o.x = fixed_t(x * 65536.0f);
    o.y = fixed_t(y * 65536.0f);
    o.sprite = 3;
    o.frame = frame;
    o.type = 42;
    return o;
}

// The limit is inclusive: a depth of exactly 4 is kept. The last row lies behind the viewer, where
// the depth is negative.
TEST(HwrSprites, ObjectsNearerThanFourUnitsAreNotProjected)
{
    spritefixture_t f;
    const struct {
        float x;
        int records;
    } cases[] = {{3.9f, 0}, {4.0f, 1}, {100.0f, 1}, {-50.0f, 0}};
    for (const auto &c : cases) {
        HWR_ResetSprites();
        mobj_t o = Object(c.x, 0);
        HWR_ProjectSprite(&o);
        EXPECT_EQ(hwr_sprite_cursor - hwr_sprites, c.records) << c.x;
    }
}

// A centred picture straight ahead lies across the view axis symmetrically:
// the middle of the screen; to the left it moves to negative x.
TEST(HwrSprites, AnObjectAheadIsCentredAcrossTheView)
{
    // Looking along +x, positive y is to the left. For y = 10 the centre moves to -10, the left
    // edge to -10 - 16 = -26, and the right edge follows 32 further on at 6. The top is z plus the
    // top offset, 8 + 40 = 48.
    spritefixture_t f;
    const struct {
        float y;
        float x1, x2;
    } cases[] = {{0, -16, 16}, {10, -26, 6}, {-10, -6, 26}};
    for (const auto &c : cases) {
        HWR_ResetSprites();
        mobj_t o = Object(64, c.y);
        o.z = 8 << 16;
        HWR_ProjectSprite(&o);
        ASSERT_EQ(hwr_sprite_cursor - hwr_sprites, 1);
        EXPECT_FLOAT_EQ(hwr_sprites[0].depth, 64.0f);
        EXPECT_FLOAT_EQ(hwr_sprites[0].x1, c.x1) << c.y;
        EXPECT_FLOAT_EQ(hwr_sprites[0].x2, c.x2) << c.y;
        EXPECT_FLOAT_EQ(hwr_sprites[0].top, 48.0f);
        EXPECT_EQ(hwr_sprites[0].lump, 77);
    }
}

// The sprite has two frames, so 2 is the first number out of range. The object is projected twice
// to show that the second attempt is silent, and that neither attempt resets its state, frame or
// sprite.
TEST(HwrSprites, AnInvalidFrameIsReportedOnceAndTheObjectIsLeftAlone)
{
    spritefixture_t f;
    mobj_t o = Object(64, 0, 2); // the sprite has frames 0 and 1
    state_t state{};
    o.state = &state;
    std::string log;
    {
        T_Capture capture(T_DEBUGLOG);
        HWR_ProjectSprite(&o);
        HWR_ProjectSprite(&o);
        log = capture.Log();
    }
    EXPECT_EQ(hwr_sprite_cursor - hwr_sprites, 0);
    const std::string warning = "Warning: Mobj of type 42 with invalid sprite data detected";
    size_t at = log.find(warning);
    EXPECT_NE(at, std::string::npos) << log;
    // Searches on from behind the first match. If there was none, at + 1 wraps to 0 and this check
    // passes, leaving the failure to the one above.
    EXPECT_EQ(log.find(warning, at + 1), std::string::npos) << log;
    EXPECT_EQ(o.state, &state);
    EXPECT_EQ(o.frame, 2);
    EXPECT_EQ(o.sprite, 3);
}

// The array has one record beyond HWR_MAXSPRITES. Once the pool is full the cursor stays on that
// record, and each further request gets it again, overwriting the previous one, so callers need no
// null check and cannot run past the array.
TEST(HwrSprites, APoolPastItsSizeReusesTheOverflowRecord)
{
    HWR_ResetSprites();
    hwrsprite_t *last = nullptr;
    for (int i = 0; i < HWR_MAXSPRITES + 3; i++)
        last = HWR_NewSprite();
    EXPECT_EQ(last, &hwr_sprites[HWR_MAXSPRITES]);
    EXPECT_EQ(hwr_sprite_cursor, &hwr_sprites[HWR_MAXSPRITES]);
    HWR_ResetSprites();
    EXPECT_EQ(HWR_NewSprite(), &hwr_sprites[0]);
    HWR_ResetSprites();
}

// Far to near, equal depths in the order found; every record appears once.
TEST(HwrSprites, TheSortRunsFarToNearOverEveryRecord)
{
    const struct {
        std::vector<float> depths;
        std::vector<int> order;
    } cases[] = {
        {{10, 30, 20, 30}, {1, 3, 2, 0}},
        {{5}, {0}},
        {{4, 4, 4}, {0, 1, 2}},
        {{7, 8, 9, 10, 11, 12, 13, 14, 15}, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const auto &c : cases) {
        HWR_ResetSprites();
        for (float d : c.depths)
            HWR_NewSprite()->depth = d;
        std::vector<int> got;
        // The size limit ends the loop if a faulty sort links the list into a ring, so the test
        // fails instead of hanging.
        for (hwrsprite_t *s = HWR_SortSprites(); s && got.size() < 100; s = s->next)
            got.push_back(int(s - hwr_sprites));
        EXPECT_EQ(got, c.order);
    }
    HWR_ResetSprites();
    // An empty pool gives a null list, so callers can start their loop without a separate test.
    EXPECT_EQ(HWR_SortSprites(), nullptr);
}

// The flash table needs a boss, the flashing flag, a colour and an odd tic together; each later
// row takes one of the first three conditions or the tic away. Colour 5 otherwise selects the
// table at 5 * 256 = 1280, and without a colour the plain colormaps are used. Addresses are
// compared, so the zeroed contents do not matter.
TEST(HwrSprites, AFlashingBossTakesTheFlashTableOnOddTicsOnly)
{
    spritefixture_t f;
    uint8_t *saved_tables = translationtables, *saved_flash = spritetranslation;
    std::vector<uint8_t> ramps(16 * 256), flash(256);
    translationtables = ramps.data();
    spritetranslation = flash.data();
    int32_t saved_time = leveltime;
    const struct {
        uint32_t flags, flags2;
        int32_t time;
        const uint8_t *remap;
    } cases[] = {
        {OF_BOSSTYPE | (5u << OF_COLORSHIFT), OF2_FLASHING, 1, flash.data()},
        {OF_BOSSTYPE | (5u << OF_COLORSHIFT), OF2_FLASHING, 2, ramps.data() + 5 * 256},
        {5u << OF_COLORSHIFT, OF2_FLASHING, 1, ramps.data() + 5 * 256},
        {OF_BOSSTYPE, OF2_FLASHING, 1, colormaps},
    };
    for (const auto &c : cases) {
        HWR_ResetSprites();
        leveltime = c.time;
        mobj_t o = Object(64, 0);
        o.flags = c.flags;
        o.flags2 = c.flags2;
        HWR_ProjectSprite(&o);
        ASSERT_EQ(hwr_sprite_cursor - hwr_sprites, 1);
        EXPECT_EQ(hwr_sprites[0].remap, c.remap) << c.flags << " " << c.time;
    }
    leveltime = saved_time;
    // The tables must be put back before the two vectors go out of scope, or the globals would
    // point at freed memory.
    translationtables = saved_tables;
    spritetranslation = saved_flash;
}

// The approximate distance |dx| + |dy| - min / 2 against precipdist, with
// settings whose 16.16 form does not fit 32 bits.
TEST(HwrSprites, DropsAreKeptWithinPrecipdistEvenForLargeSettings)
{
    int32_t saved = cv_precipdist.value;
    const struct {
        int32_t precipdist;
        float x, y;
        bool near;
    } cases[] = {
        {1024, 1000, 0, true},        {1024, 1024, 0, false},  {1024, 800, 400, true},
        {1024, 800, 500, false},      {40000, 30000, 0, true}, {40000, -30000, -10000, true},
        {40000, 32767, 32767, false}, {0, 1, 0, false},
    };
    for (const auto &c : cases) {
        cv_precipdist.value = c.precipdist;
        precip_t drop{};
        drop.x = fixed_t(c.x * 65536.0f);
        drop.y = fixed_t(c.y * 65536.0f);
        EXPECT_EQ(HWR_DropNearViewer(&drop, 0, 0), c.near) << c.precipdist << " " << c.x;
    }
    cv_precipdist.value = saved;
}

// Frame 1 is the last valid one and 2 the first invalid. Unlike an object, a drop with a bad frame
// is skipped without a warning, so the log must be empty in both rows.
TEST(HwrSprites, ADropIsProjectedUnrotatedAtFullLightAndABadOneSilently)
{
    spritefixture_t f;
    const struct {
        int frame;
        int records;
    } cases[] = {{1, 1}, {2, 0}};
    for (const auto &c : cases) {
        HWR_ResetSprites();
        precip_t drop{};
        drop.x = 64 << 16;
        drop.z = 8 << 16;
        drop.sprite = 3;
        drop.frame = c.frame;
        std::string log;
        {
            T_Capture capture(T_DEBUGLOG);
            HWR_ProjectWeatherSprite(&drop);
            log = capture.Log();
        }
        EXPECT_EQ(log, "");
        ASSERT_EQ(hwr_sprite_cursor - hwr_sprites, c.records);
        // With no record made there is nothing to inspect, and hwr_sprites[0] would hold values
        // from an earlier projection.
        if (!c.records)
            continue;
        EXPECT_EQ(hwr_sprites[0].precip, 1);
        EXPECT_EQ(hwr_sprites[0].light, 255);
        EXPECT_EQ(hwr_sprites[0].remap, colormaps);
        EXPECT_FLOAT_EQ(hwr_sprites[0].top, 48.0f);
        EXPECT_FLOAT_EQ(hwr_sprites[0].x1, -16.0f);
    }
}

} // namespace
