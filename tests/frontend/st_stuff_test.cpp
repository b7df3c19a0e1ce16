// The status overlay drawn in-process into a software frame of the test's own:
// the number drawers, the race lights, the split-screen halves, the homing
// bands, the skin caches and the start-up's back-fill flat.
#include "frontend/st_stuff.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "net/d_netcmd.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/v_video.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A colour no overlay picture uses, so what was not drawn shows.
constexpr uint8_t UNDRAWN = 247;
// Fills of the generated race lights and the digits' face colour.
constexpr uint8_t RACE3_FILL = 177, RACE2_FILL = 179, RACE1_FILL = 181, RACEGO_FILL = 113;
constexpr uint8_t DIGIT_FACE = 112;

// Points the 2D drawers at a 640x400 software frame (scale 2) for the scope
// and puts back what the overlay reads.
struct Overlay : ::testing::Test {
    vidstate_t saved_state;
    uint8_t *saved_screens[NUMSCREENS];
    std::vector<uint8_t> screen;
    int saved_gametype, saved_leveltime, saved_card, saved_shown;
    uint16_t saved_level_type;
    player_t saved_players[2];

    void SetUp() override
    {
        ASSERT_TRUE(T_StartGame({"-nosound"}));
        if (render_system != RENDER_SOFTWARE || !st_digits[0])
            GTEST_SKIP() << "no software 2D drawing in this build";
        saved_state = vidstate;
        std::memcpy(saved_screens, screen_buffers, sizeof saved_screens);
        saved_gametype = current_gametype;
        saved_leveltime = leveltime;
        saved_card = level_card_tics;
        saved_shown = shown_player;
        saved_level_type = level_type;
        std::memcpy(static_cast<void *>(saved_players), player_slots, sizeof saved_players);
        vidstate.width = 640;
        vidstate.height = 400;
        vidstate.rowbytes = 640;
        vidstate.bpp = 1;
        vidstate.dupx = vidstate.dupy = 2;
        vidstate.fdupx = vidstate.fdupy = 2.0f;
        screen.assign(640 * 400, UNDRAWN);
        screen_buffers[0] = screen.data();
        current_gametype = GT_COOP;
        level_card_tics = 0;
        level_type = 0;
        shown_player = 0;
        for (player_t &p : player_slots)
            p.lives = 3;
        overlay_player = &player_slots[0];
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        vidstate = saved_state;
        std::memcpy(screen_buffers, saved_screens, sizeof saved_screens);
        current_gametype = saved_gametype;
        leveltime = saved_leveltime;
        level_card_tics = saved_card;
        shown_player = saved_shown;
        level_type = saved_level_type;
        std::memcpy(static_cast<void *>(player_slots), saved_players, sizeof saved_players);
        SetSplit(0);
        overlay_player = nullptr;
    }
    static void SetSplit(int on)
    {
        if (cvar_t *v = CVAR_Lookup("splitscreen"))
            CVAR_SetIntSilently(v, on);
    }
    void Clear() { screen.assign(screen.size(), UNDRAWN); }
    int Count(int x1, int y1, int x2, int y2, uint8_t colour) const
    {
        int n = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++)
                n += screen[size_t(y) * 640 + size_t(x)] == colour;
        return n;
    }
    int Drawn(int x1, int y1, int x2, int y2) const
    {
        return (x2 - x1) * (y2 - y1) - Count(x1, y1, x2, y2, UNDRAWN);
    }
};

TEST_F(Overlay, SignedNumberDrawsDigitsRightAlignedAndMinusLeftOfThem)
{
    patch_t *minus = static_cast<patch_t *>(W_LoadPatchByName("STTMINUS", 1));
    ASSERT_NE(minus, nullptr);
    // Each digit steps 8 virtual pixels (16 real) left from x; the minus sign
    // sits 8 scaled pixels left of the last digit drawn.
    struct piece_t {
        int offset; // real pixels left of x
        int digit;  // -1: the minus sign
    };
    struct {
        int32_t value;
        std::vector<piece_t> want;
    } cases[] = {
        {0, {{16, 0}}},
        {7, {{16, 7}}},
        {45, {{16, 5}, {32, 4}}},
        {-45, {{16, 5}, {32, 4}, {48, -1}}},
        {-7, {{16, 7}, {32, -1}}},
        {1002, {{16, 2}, {32, 0}, {48, 0}, {64, 1}}},
    };
    constexpr int x = 400, y = 100;
    for (const auto &c : cases) {
        Clear();
        ST_DrawSignedNumber(x, y, c.value, st_digits);
        std::vector<uint8_t> got = screen;
        Clear();
        for (const piece_t &p : c.want)
            V_DrawPatchWithFlags(x - p.offset, y, VF_REALPOS | VF_TRANS,
                                 p.digit < 0 ? minus : st_digits[p.digit]);
        EXPECT_TRUE(got == screen) << c.value;
        screen = got;
        EXPECT_EQ(Drawn(x, 0, 640, 400), 0) << c.value << ": nothing right of x";
    }
}

TEST_F(Overlay, RaceLightsShowInTurnAboveTheMiddle)
{
    current_gametype = GT_RACE;
    // (tic, the fill that shows; 0: no light)
    struct {
        int tic;
        uint8_t fill;
    } cases[] = {{35, 0},
                 {36, RACE3_FILL},
                 {40, RACE3_FILL},
                 {70, RACE3_FILL},
                 {71, RACE2_FILL},
                 {105, RACE2_FILL},
                 {106, RACE1_FILL},
                 {140, RACE1_FILL},
                 {141, RACEGO_FILL},
                 {150, RACEGO_FILL},
                 {175, RACEGO_FILL},
                 {176, 0}};
    const uint8_t fills[] = {RACE3_FILL, RACE2_FILL, RACE1_FILL, RACEGO_FILL};
    for (const auto &c : cases) {
        Clear();
        leveltime = c.tic;
        ST_PaintOverlay();
        for (uint8_t f : fills) {
            // Centred on x 160 from y 50 of the virtual screen: real (320, 100).
            int near = Count(320 - 40, 100, 320 + 40, 100 + 60, f);
            int all = Count(0, 0, 640, 400, f);
            if (f == c.fill) {
                EXPECT_GT(near, 100) << "tic " << c.tic;
                EXPECT_EQ(near, all) << "tic " << c.tic << ": only there";
                EXPECT_GT(Count(320 - 8, 100, 320 + 8, 100 + 40, f), 0) << c.tic;
            } else {
                EXPECT_EQ(all, 0) << "tic " << c.tic << " fill " << int(f);
            }
        }
    }
}

TEST_F(Overlay, SplitScreenPutsTheSecondViewsTimeInTheLowerHalf)
{
    SetSplit(1);
    // Five seconds: "0" and "5" end at items 11 and 12 (x 208, 216), the
    // minutes at item 13 (x 192), all at y 10: real x 384..432.
    for (player_t &p : player_slots)
        p.realtime = 5 * 35;
    struct {
        int slot;
        bool lower;
    } cases[] = {{0, false}, {1, true}};
    for (const auto &c : cases) {
        Clear();
        overlay_player = &player_slots[c.slot];
        ST_PaintOverlay();
        int upper = Count(384, 0, 432, 200, DIGIT_FACE);
        int lower = Count(384, 200, 432, 400, DIGIT_FACE);
        if (c.lower) {
            EXPECT_GT(lower, 0);
            EXPECT_EQ(upper, 0);
            // y 10 halved then moved down half the screen: the top at row 210.
            EXPECT_EQ(Count(384, 200, 432, 210, DIGIT_FACE), 0);
        } else {
            EXPECT_GT(upper, 0);
            EXPECT_EQ(lower, 0);
        }
    }
}

TEST_F(Overlay, MappingHelpersSqueezeEachViewIntoItsHalf)
{
    struct {
        int split, slot, y;
        int scaled, mapped;
    } cases[] = {
        {0, 0, 176, 352, 176},          {1, 0, 176, 176, 88},
        {1, 1, 176, 376, 188},          {1, 1, 0, 200, 100},
        {0, 0, 0x7FFFFFFF, 8192, 4096}, {1, 1, -0x7FFFFFFF - 1, -4096 + 200, -2048 + 100},
    };
    for (const auto &c : cases) {
        SetSplit(c.split);
        overlay_player = &player_slots[c.slot];
        EXPECT_EQ(ST_ScaleYForView(c.y), c.scaled) << c.split << " " << c.slot << " " << c.y;
        EXPECT_EQ(ST_MapYForView(c.y), c.mapped) << c.split << " " << c.slot << " " << c.y;
    }
}

TEST_F(Overlay, HudItemsFarOffTheScreenDrawNothingAndStayInBounds)
{
    huditem_t saved[NUMHUDITEMS];
    std::memcpy(saved, hud_item_table, sizeof saved);
    const int32_t far[] = {0x7FFFFFFF, -0x7FFFFFFF - 1, 1 << 20};
    for (int32_t v : far) {
        for (huditem_t &h : hud_item_table)
            h = {v, v};
        Clear();
        player_slots[0].realtime = 35 * 61;
        ST_PaintOverlay();
        // Only the items at fixed places (the ring picture and ring frame) remain;
        // the time at items 15-19 is gone from its usual place.
        EXPECT_EQ(Count(280, 0, 380, 80, DIGIT_FACE), 0) << v;
    }
    std::memcpy(hud_item_table, saved, sizeof saved);
}

TEST_F(Overlay, CapsuleWithoutARingRequirementLeavesTheBarOut)
{
    level_type = TOL_MARE;
    mapthing_t spot{};
    mobj_t capsule{};
    capsule.spawnpoint = &spot;
    capsule.health = 5;
    player_slots[0].capsule = &capsule;
    // Ring requirement (the spot's angle, low 10 bits): 0 leaves the bar
    // out; 10 with 5 left shows (10 - 5) * 88 / 10 = 44 virtual pixels of
    // progress, 88 real wide and 6 real high.
    struct {
        int16_t angle;
        int progress;
    } cases[] = {{0, 0}, {1024, 0}, {10, 88 * 6}, {1024 + 10, 88 * 6}};
    for (const auto &c : cases) {
        spot.angle = c.angle;
        Clear();
        ST_PaintOverlay();
        EXPECT_EQ(Count(0, 0, 640, 400, 197), c.progress) << c.angle;
    }
    player_slots[0].capsule = nullptr;
}

// The placement mode's six lines run down from V(16, 98) (real x 32, rows
// 196..316): drawn only with objectplace on and a target to place.
TEST_F(Overlay, PlacementReadOutShowsOnlyWhilePlacingWithATarget)
{
    cvar_t *place = CVAR_Lookup("objectplace");
    ASSERT_NE(place, nullptr);
    int32_t kept = place->value;
    mobj_t body{}, target{};
    target.info = &mobjtype_table[1];
    mobj_t *kept_mo = player_slots[0].mo;
    player_slots[0].mo = &body;
    struct {
        int on;
        bool has_target, shown;
    } cases[] = {{1, true, true}, {1, false, false}, {0, true, false}};
    for (const auto &c : cases) {
        place->value = c.on;
        body.target = c.has_target ? &target : nullptr;
        Clear();
        ST_PaintOverlay();
        int drawn = Drawn(32, 196, 60, 316);
        if (c.shown) {
            EXPECT_GT(drawn, 0) << "objectplace " << c.on;
        } else {
            EXPECT_EQ(drawn, 0) << "objectplace " << c.on << " target " << c.has_target;
        }
    }
    place->value = kept;
    player_slots[0].mo = kept_mo;
}

// April in a lone unmodified game: "Eggs Found" at V(184, 168) (real rows
// 336..352 from x 368), and while the title card counter is at most 110 the
// eggs left centred on raw row 150 (real 300..316).
TEST_F(Overlay, AprilEggsShowFoundAndWhileTheCardIsUpThoseLeft)
{
    int kept_april = april_mode;
    bool kept_net = netgame, kept_multi = multiplayer, kept_mod = modifiedgame;
    netgame = multiplayer = modifiedgame = false;
    struct {
        int april;
        bool modified;
        int card;
        bool found_line, left_line;
    } cases[] = {
        {1, false, 0, true, true},  {1, false, 110, true, true}, {1, false, 111, true, false},
        {1, true, 0, false, false}, {0, false, 0, false, false},
    };
    for (const auto &c : cases) {
        april_mode = c.april;
        modifiedgame = c.modified;
        level_card_tics = c.card;
        Clear();
        ST_PaintOverlay();
        EXPECT_EQ(Drawn(368, 336, 640, 352) > 0, c.found_line)
            << "april " << c.april << " modified " << c.modified << " card " << c.card;
        EXPECT_EQ(Drawn(0, 300, 640, 316) > 0, c.left_line)
            << "april " << c.april << " modified " << c.modified << " card " << c.card;
    }
    april_mode = kept_april;
    netgame = kept_net;
    multiplayer = kept_multi;
    modifiedgame = kept_mod;
}

// The overlay follows the shown player: a level start binds it to the console
// player, and so does his respawn, each time forgetting the flash palette.
TEST(OverlayBinding, LevelStartAndRespawnBindTheShownPlayer)
{
    ASSERT_TRUE(T_StartGame({"-nosound"}));
    D_AskMapChange(5, GT_MATCH, game_skill, 1, 0, 0, 0);
    overlay_player = nullptr;
    flash_palette_cache = 11;
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    player_t *p = &player_slots[consoleplayer];
    EXPECT_EQ(overlay_player, p);
    EXPECT_EQ(flash_palette_cache, -1);

    ASSERT_NE(p->mo, nullptr);
    P_ObjectDies(p->mo, nullptr, nullptr);
    T_RunTic(ticcmd_t{});
    ASSERT_EQ(p->playerstate, PST_DEAD);
    overlay_player = &player_slots[(consoleplayer + 1) % MAXPLAYERS];
    flash_palette_cache = 12;
    ticcmd_t jump{};
    jump.buttons = BT_JUMP; // a match brings him back when he jumps
    for (int i = 0; i < 40 && p->playerstate != PST_LIVE; i++)
        T_RunTic(jump);
    ASSERT_EQ(p->playerstate, PST_LIVE);
    EXPECT_EQ(overlay_player, p);
    EXPECT_EQ(flash_palette_cache, -1);
    overlay_player = nullptr;
}

// Fills of the generated continue pictures.
constexpr uint8_t CONT1_FILL = 240, CONT2_FILL = 242;

int fades, exits;

// A dead single player with no lives and one continue, the hooks counted;
// puts back what it changed.
struct ContinueScreen : Overlay {
    void (*saved_fade)(), (*saved_exit)();
    int saved_skill;
    bool saved_netgame, saved_multiplayer;
    player_t *p = &player_slots[0];
    int32_t saved_lives = 0, saved_continues = 0, saved_score = 0, saved_deadtimer = 0;
    int saved_state = PST_LIVE;
    int32_t c = gameovertics; // the continue time

    void SetUp() override
    {
        Overlay::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(consoleplayer, 0);
        saved_fade = st_fade_in;
        saved_exit = st_exit_to_title;
        saved_skill = game_skill;
        saved_netgame = netgame;
        saved_multiplayer = multiplayer;
        saved_lives = p->lives;
        saved_continues = p->continues;
        saved_score = p->score;
        saved_deadtimer = p->deadtimer;
        saved_state = p->playerstate;
        st_fade_in = [] { fades++; };
        st_exit_to_title = [] { exits++; };
        fades = exits = 0;
        netgame = multiplayer = false;
        game_skill = 2;
        st_continue_taken = false;
        p->playerstate = PST_DEAD;
        p->lives = 0;
        p->continues = 1;
        p->score = 1234;
        p->cmd = ticcmd_t{};
        p->deadtimer = c - 1;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            st_fade_in = saved_fade;
            st_exit_to_title = saved_exit;
            game_skill = saved_skill;
            netgame = saved_netgame;
            multiplayer = saved_multiplayer;
            st_continue_taken = false;
            p->lives = saved_lives;
            p->continues = saved_continues;
            p->score = saved_score;
            p->deadtimer = saved_deadtimer;
            p->playerstate = decltype(p->playerstate)(saved_state);
        }
        Overlay::TearDown();
    }
    // The continue picture's fill centred at virtual y 64 (real 128..192).
    int Picture(uint8_t fill) const { return Count(256, 128, 384, 192, fill); }
};

TEST_F(ContinueScreen, OpensWithOneFadeAndWaitsBeforeAPressCounts)
{
    ST_TickContinue();
    // The first shown tic takes one off the timer; the next frame fades in.
    EXPECT_EQ(p->deadtimer, c - 2);
    EXPECT_EQ(fades, 0);
    ST_PaintOverlay();
    EXPECT_EQ(fades, 1);
    EXPECT_EQ(Count(0, 0, 640, 120, 0), 640 * 120) << "the screen is black";
    EXPECT_GT(Picture(CONT1_FILL), 0);
    EXPECT_EQ(Picture(CONT2_FILL), 0);
    Clear();
    ST_TickContinue();
    ST_PaintOverlay();
    EXPECT_EQ(fades, 1) << "only once";
    EXPECT_EQ(p->deadtimer, c - 2) << "the dead think counts it down, not the screen";
    EXPECT_GT(Picture(CONT1_FILL), 0);

    // A press within the first second (timer at C - 35 or above) is not taken.
    p->cmd.buttons = BT_JUMP;
    p->deadtimer = c - 35;
    ST_TickContinue();
    EXPECT_EQ(p->lives, 0);
    EXPECT_EQ(p->continues, 1);
    EXPECT_FALSE(st_continue_taken);
    EXPECT_EQ(exits, 0);
}

TEST_F(ContinueScreen, JumpOrUseTakesAContinueAndShowsTheSecondPicture)
{
    struct {
        uint8_t buttons;
        int32_t continues, want_continues;
        bool taken;
    } cases[] = {
        {BT_JUMP, 1, 0, true}, {BT_USE, 2, 1, true},   {BT_JUMP | BT_USE, -1, -1, true},
        {0, 1, 1, false},      {BT_FIRE, 1, 1, false},
    };
    for (const auto &k : cases) {
        st_continue_taken = false;
        p->lives = 0;
        p->score = 1234;
        p->starpostnum = 3;
        p->starpostx = 99;
        p->respawn_at_checkpoint = 1;
        p->continues = k.continues;
        p->deadtimer = c - 36;
        p->cmd.buttons = k.buttons;
        ST_TickContinue();
        EXPECT_EQ(st_continue_taken, k.taken) << int(k.buttons);
        EXPECT_EQ(p->continues, k.want_continues) << int(k.buttons);
        EXPECT_EQ(p->lives, k.taken ? 1 : 0) << int(k.buttons);
        EXPECT_EQ(p->score, k.taken ? 0 : 1234) << int(k.buttons);
        EXPECT_EQ(p->starpostnum, k.taken ? 0 : 3) << int(k.buttons);
        EXPECT_EQ(p->starpostx, k.taken ? 0 : 99) << int(k.buttons);
        EXPECT_EQ(p->respawn_at_checkpoint, k.taken ? 0 : 1) << int(k.buttons);
        Clear();
        ST_PaintOverlay();
        EXPECT_EQ(Picture(CONT2_FILL) > 0, k.taken) << int(k.buttons);
        EXPECT_EQ(Picture(CONT1_FILL) > 0, !k.taken) << int(k.buttons);
    }
    EXPECT_EQ(exits, 0);
    // Once the continue's player is reborn the screen is gone.
    st_continue_taken = true;
    p->lives = 1;
    p->playerstate = PST_LIVE;
    ST_TickContinue();
    EXPECT_FALSE(st_continue_taken);
    Clear();
    ST_PaintOverlay();
    EXPECT_EQ(Picture(CONT2_FILL), 0);
    EXPECT_EQ(Picture(CONT1_FILL), 0);
}

TEST_F(ContinueScreen, LeadsToTheTitleWhenUnansweredOrWithoutContinues)
{
    struct {
        int32_t timer_below_c, continues;
        bool multiplayer;
        int exits;
    } cases[] = {
        {351, 1, false, 1},                   // ten seconds unanswered
        {350, 1, false, 0}, {1, 0, false, 1}, // no continue left: at once
        {349, 0, false, 1}, {0, 0, false, 0}, // the screen is not up yet
        {351, 1, true, 0},                    // only in single play
        {1, 0, true, 0},
    };
    for (const auto &k : cases) {
        exits = 0;
        multiplayer = k.multiplayer;
        p->continues = k.continues;
        p->deadtimer = c - k.timer_below_c;
        ST_TickContinue();
        EXPECT_EQ(exits, k.exits) << k.timer_below_c << " " << k.continues << k.multiplayer;
        EXPECT_EQ(p->lives, 0);
    }
    // With lives left there is no continue screen at all.
    exits = 0;
    multiplayer = false;
    p->lives = 1;
    p->continues = 0;
    p->deadtimer = c - 1;
    ST_TickContinue();
    Clear();
    ST_PaintOverlay();
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(Picture(CONT1_FILL), 0);
}

TEST(OverlayHoming, BandsByDistanceWithExactly3072StillBeeping)
{
    struct {
        int32_t distance;
        int picture, period;
    } cases[] = {
        {0, 6, 5},          {0x7FFFFF, 6, 5},   {0x800000, 5, 10},  {0x1FFFFFF, 5, 10},
        {0x2000000, 4, 20}, {0x3FFFFFF, 4, 20}, {0x4000000, 3, 30}, {0x7FFFFFF, 3, 30},
        {0x8000000, 2, 35}, {0xBFFFFFF, 2, 35}, {0xC000000, 2, 35}, {0xC000001, 1, 0},
        {0x7FFFFFFF, 1, 0},
    };
    for (const auto &c : cases) {
        homingband_t b = ST_HomingBand(c.distance);
        EXPECT_EQ(b.picture, c.picture) << std::hex << c.distance;
        EXPECT_EQ(b.period, c.period) << std::hex << c.distance;
    }
}

TEST(OverlaySkins, CachesCutNamesAtEightWithoutWritingIntoTheCallersText)
{
    ASSERT_TRUE(T_StartGame({"-nosound"}));
    char name[] = "SBORINGSXYZ";
    const void *want = W_LoadPatchByName("SBORINGS", 1);
    ASSERT_NE(want, nullptr);
    struct {
        void (*cache)(const char *, int);
        patch_t **table;
        bool *pending;
    } caches[] = {{ST_CacheSkinNameGraphic, st_skin_names, st_skin_names_pending},
                  {ST_CacheSkinIcon, st_skin_icons, st_skin_icons_pending},
                  {ST_CacheSkinLivesFace, st_skin_faces, st_skin_faces_pending}};
    for (const auto &c : caches) {
        patch_t *kept = c.table[32];
        bool kept_pending = c.pending[32];
        c.pending[32] = true;
        // The last skin slot (skin 32) has an entry of its own.
        c.cache(name, 32);
        EXPECT_EQ(c.table[32], want);
        EXPECT_FALSE(c.pending[32]);
        EXPECT_STREQ(name, "SBORINGSXYZ");
        // Numbers outside the slots are refused.
        c.cache(name, 33);
        c.cache(name, -1);
        c.table[32] = kept;
        c.pending[32] = kept_pending;
    }
}

// Replaces the open archives with one that has no "FLOOR0_3".
void HideBackFlat()
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "NOTHING", "x");
    std::string path = T_ScratchFolder() + "/noflat.wad";
    if (!WW_WriteFile(wad, path))
        std::exit(2);
    std::string name = path;
    char *names[] = {name.data(), nullptr};
    W_InitMultipleFiles(names);
}

TEST(OverlayStartUpDeathTest, MissingBackFlatIsFatalExceptOnADedicatedServer)
{
    ASSERT_TRUE(T_StartGame({"-nosound"}));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HideBackFlat();
            dedicated = false;
            ST_Init();
            std::exit(0);
        },
        ::testing::ExitedWithCode(255), "Error: W_GetNumForName: FLOOR0_3 not found!");
    EXPECT_EXIT(
        {
            HideBackFlat();
            dedicated = true;
            ST_Init();
            // Every skin picture is still marked to load.
            for (int i = 0; i < ST_SKINSLOTS; i++)
                if (!st_skin_names_pending[i] || !st_skin_icons_pending[i] ||
                    !st_skin_faces_pending[i])
                    std::exit(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
