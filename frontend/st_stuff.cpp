/*
 * Draws the heads-up overlay over the game view and runs the single player continue screen.
 * ST_Init loads the pictures and sets st_loaded; until then nothing of the overlay is drawn. For
 * each frame ST_Paint refreshes the flash palette in software mode, points overlay_player at the
 * viewed player and calls ST_PaintOverlay, a second time for the lower half in split screen. That
 * pass gathers the player and mode flags into an overlayview_t and hands it to the static Draw
 * functions, which place pictures through the scaling helpers. ST_TickContinue changes the
 * player's continue state, and DrawContinueScreen shows it on the next paint.
 */
#include "frontend/st_stuff.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "play/p_addons.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/v_video.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

// The player whose overlay is being drawn. FirstView compares this pointer to decide which half of
// a split screen receives the output, so it must be set before any of the scaling helpers are
// called.
player_t *overlay_player;
// The last palette number ST_PickFlashPalette applied. The value -1 matches no palette number, so
// storing it forces the next pick to apply its palette again.
int flash_palette_cache = -1;
// True until the first ST_BindViewPlayer call, which for that reason leaves the palette alone;
// later calls put palette 0 back.
static bool overlay_first_bind = true;

patch_t *st_digits[10];
patch_t *st_flight_digits[10];
int st_back_flat = -1;

patch_t *st_skin_names[ST_SKINSLOTS];
patch_t *st_skin_icons[ST_SKINSLOTS];
patch_t *st_skin_faces[ST_SKINSLOTS];
// A slot stays pending until CacheSkinPicture has loaded its picture, one flag array for each of
// the three picture tables. ST_Init sets them all.
bool st_skin_names_pending[ST_SKINSLOTS];
bool st_skin_icons_pending[ST_SKINSLOTS];
bool st_skin_faces_pending[ST_SKINSLOTS];

// Hook that turns a colour number into a translation table. ColourTable calls it with 1 to 15 only
// and treats an unset hook as "draw untranslated".
const uint8_t *(*st_colour_table)(int colour);
// Points at a flag owned elsewhere; TimeAttack reads it afresh on each call, and an unset pointer
// counts as off.
const bool *st_time_attack_flag;

static bool TimeAttack()
{
    return st_time_attack_flag && *st_time_attack_flag;
}

// Zone tags: static for the run, and the cached act pictures of the title card.
constexpr int TAG_STATIC = 1, TAG_CACHE = 101;
// The screen-pixel position bit with the translucent bit, as the status
// pictures are drawn.
constexpr uint32_t ST_SCREENFLAGS = VF_REALPOS | VF_TRANS;
// Doubles as the palette number for the normal view, so ST_PickFlashPalette can pass it straight
// to V_SelectPalette.
constexpr int FLASH_NONE = 0;
// Hunt objects beep this sound; the race lights and their start.
constexpr int SFX_HOMING_BEEP = 2, SFX_RACE_LIGHT = 1738, SFX_RACE_GO = 1739;
// Weapon powers: homing, rail, infinity, automatic and bomb shots.
constexpr int PW_HOMINGRING = 22, PW_RAILRING = 23, PW_INFINITYRING = 24, PW_AUTOMATICRING = 25,
              PW_EXPLOSIONRING = 26;
// HUD positions are clamped to this many virtual pixels either way, which
// keeps every scaled value far inside an int.
constexpr int32_t ST_COORDLIMIT = 4096;
// The air bar never stacks more pieces than the screen is tall.
constexpr int ST_AIRBARMAX = 200;

static bool st_loaded; // the pictures are there (never on a dedicated server)

static patch_t *p_sborings, *p_sboscore, *p_sboover, *p_timeover, *p_stlivex, *p_rrings;
static patch_t *p_sbotime, *p_sbocolon, *p_getall, *p_timeup, *p_homing[6], *p_race[4];
static patch_t *p_superico, *p_kolblink, *p_countdown[6], *p_weapons[5], *p_items[16];
static patch_t *p_counter, *p_needles[21], *p_rflagico, *p_wair, *p_rair, *p_thirty, *p_sixty;
static patch_t *p_boost, *p_tpscore, *p_bflagico, *p_gotrflag, *p_gotbflag, *p_nonicon;
static patch_t *p_stats[5], *p_nbracket, *p_nhud[22], *p_minus, *p_cont1, *p_cont2;

// Optional hooks: both are tested for null before use, so the continue logic runs without them and
// just skips the fade or the exit.
void (*st_fade_in)();
void (*st_exit_to_title)();
// Set once a continue has been accepted. It keeps the second continue picture on screen while the
// player is still PST_DEAD, and ST_TickContinue clears it after he has left that state.
bool st_continue_taken;
// The fade-in waits for the next frame drawn.
static bool continue_fade_pending;

static patch_t *Load(const char *name)
{
    return static_cast<patch_t *>(W_LoadPatchByName(name, TAG_STATIC));
}

static int VarValue(const char *name)
{
    // A name that isn't registered reads as 0, so callers treat an absent variable like one that
    // is switched off.
    const cvar_t *v = CVAR_Lookup(name);
    return v ? v->value : 0;
}

static bool SplitScreen()
{
    return VarValue("splitscreen") != 0;
}

static int32_t Clamp(int32_t v)
{
    // Clamping comes before any multiplication by the screen scale. A position of 100000 becomes
    // 4096, and at a scale of 4 that is 16384, well inside an int.
    return std::clamp(v, -ST_COORDLIMIT, ST_COORDLIMIT);
}

void ST_Init()
{
    // The pending flags are set ahead of the dedicated check, so a server also starts with every
    // skin slot marked as not loaded.
    for (int i = 0; i < ST_SKINSLOTS; i++)
        st_skin_names_pending[i] = st_skin_icons_pending[i] = st_skin_faces_pending[i] = true;
    if (dedicated)
        return;
    // The flat's lump number is kept in st_back_flat for others to use; the load on the next line
    // tags it static, like the pictures.
    st_back_flat = W_GetNumForName("FLOOR0_3");
    W_LoadLumpTagged(st_back_flat, TAG_STATIC);
    char name[24];
    for (int i = 0; i < 10; i++) {
        std::snprintf(name, sizeof name, "STTNUM%d", i);
        st_digits[i] = Load(name);
    }
    for (int i = 0; i < 10; i++) {
        std::snprintf(name, sizeof name, "KLBNUM%d", i);
        st_flight_digits[i] = Load(name);
    }
    p_sborings = Load("SBORINGS");
    p_sboscore = Load("SBOSCORE");
    p_sboover = Load("SBOOVER");
    p_timeover = Load("TIMEOVER");
    p_stlivex = Load("STLIVEX");
    p_rrings = Load("RRINGS");
    p_sbotime = Load("SBOTIME");
    p_sbocolon = Load("SBOCOLON");
    p_getall = Load("GETALL");
    p_timeup = Load("TIMEUP");
    for (int i = 0; i < 6; i++) {
        std::snprintf(name, sizeof name, "HOMING%d", i + 1);
        p_homing[i] = Load(name);
    }
    static const char *const race[4] = {"RACE1", "RACE2", "RACE3", "RACEGO"};
    for (int i = 0; i < 4; i++)
        p_race[i] = Load(race[i]);
    p_superico = Load("SUPERICO");
    p_kolblink = Load("KOLBLINK");
    p_cont1 = Load("CONT1");
    p_cont2 = Load("CONT2");
    // Index n is the countdown digit n: CNTAA0 shows 0, CNTFA0 shows 5.
    for (int i = 5; i >= 0; i--) {
        std::snprintf(name, sizeof name, "CNT%cA0", 'A' + i);
        p_countdown[i] = Load(name);
    }
    static const char *const weapons[5] = {"HOMNIND", "AUTOIND", "BOMBIND", "RAILIND", "INFNIND"};
    for (int i = 0; i < 5; i++)
        p_weapons[i] = Load(weapons[i]);
    static const char *const items[16] = {
        "WHTVB0", "RDTVB0", "YLTVB0", "BLTVB0", "BKTVB0", "PINVB0", "SHTVB0", "MSRMA0",
        "RINVB0", "YLBXB0", "MSTRA0", "SHELA0", "RSHLA0", "NANAA0", "FAKEA0", "BOOMA0"};
    for (int i = 0; i < 16; i++)
        p_items[i] = Load(items[i]);
    p_counter = Load("COUNTER");
    for (int i = 0; i < 21; i++) {
        std::snprintf(name, sizeof name, "NEEDLE%d", i + 1);
        p_needles[i] = Load(name);
    }
    p_rflagico = Load("RFLAGICO");
    p_wair = Load("WAIR");
    p_rair = Load("RAIR");
    p_thirty = Load("THIRTY");
    p_sixty = Load("SIXTY");
    p_boost = Load("BOOST");
    p_tpscore = Load("tpscore");
    p_bflagico = Load("BFLAGICO");
    p_gotrflag = Load("GOTRFLAG");
    p_gotbflag = Load("GOTBFLAG");
    p_nonicon = Load("NONICON");
    static const char *const stats[5] = {"BLUESTAT", "BYELSTAT", "ORNGSTAT", "REDSTAT", "YELSTAT"};
    for (int i = 0; i < 5; i++)
        p_stats[i] = Load(stats[i]);
    p_nbracket = Load("NBRACKET");
    // The spinning ring 0..11, the capsule 12 and the arrow frames 13..21.
    for (int i = 0; i < 12; i++) {
        std::snprintf(name, sizeof name, "NHUD%d", i + 1);
        p_nhud[i] = Load(name);
    }
    p_nhud[12] = Load("MINICAPS");
    for (int i = 0; i < 9; i++) {
        std::snprintf(name, sizeof name, "NARROW%d", i + 1);
        p_nhud[13 + i] = Load(name);
    }
    // Set last, after all the loads above. ST_Paint and ST_PaintOverlay test it, so they can't run
    // against a half-filled set of pictures.
    st_loaded = true;
}

void ST_BindViewPlayer()
{
    // Without a display there is no palette to put back.
    if (!overlay_first_bind && render_system != RENDER_NONE)
        V_SelectPalette(0);
    overlay_first_bind = false;
    // The index is clamped because shown_player is used directly to form the address of a slot; an
    // out-of-range number falls back to the first or last slot.
    overlay_player = &player_slots[std::clamp(shown_player, 0, MAXPLAYERS - 1)];
    // Forget the applied palette, since the new player may have a different flash state and
    // palette 0 may just have been selected behind the cache's back.
    flash_palette_cache = -1;
}

void ST_BindViewPlayerEvent(const event_t *)
{
    ST_BindViewPlayer();
}

void ST_TickStub() {}

// The continue screen's song.
constexpr int MUS_CONTINUE = 1045;
// Tics after the screen opens before a press counts, and before the game
// gives up on it.
constexpr int32_t CONTINUE_LOCKOUT = 35, CONTINUE_WAIT = 350;

static bool SinglePlay()
{
    return !netgame && !multiplayer;
}

// The continue timer runs between 1 and one below the continue time, with no
// lives left.
static bool ContinueScreenUp(const player_t *p)
{
    // With gameovertics at 400, for instance, the screen is up while deadtimer is 1 to 399. Both
    // ends matter: ST_TickContinue relies on the upper one to recognise the opening tic.
    return SinglePlay() && p->lives <= 0 && p->deadtimer >= 1 && p->deadtimer <= gameovertics - 1;
}

static bool HasContinues(const player_t *p)
{
    return p->continues > 0 || p->continues == -1; // -1: without end
}

static void ExitToTitle()
{
    // Both flags are dropped before the hook runs, so neither a waiting fade nor the "taken"
    // picture survives into the title screen.
    continue_fade_pending = false;
    st_continue_taken = false;
    if (st_exit_to_title)
        st_exit_to_title();
}

// Advances the continue screen by one step for the console player: drop a stale "taken" flag,
// leave if the screen isn't up or no continues remain, do the opening work once, then time out or
// accept a press. All tests compare deadtimer with gameovertics, so the time passed is the gap
// between the two.
void ST_TickContinue()
{
    player_t *p = &player_slots[std::clamp(consoleplayer, 0, MAXPLAYERS - 1)];
    if (st_continue_taken && p->playerstate != PST_DEAD)
        st_continue_taken = false;
    if (!ContinueScreenUp(p)) {
        continue_fade_pending = false;
        return;
    }
    if (!HasContinues(p)) {
        ExitToTitle();
        return;
    }
    const int32_t c = gameovertics;
    // Given the range checked by ContinueScreenUp, this is true only at one below the continue
    // time. Lowering the timer here moves it out of that range, so the music and the fade start
    // once and not on each call.
    if (p->deadtimer > c - 2) {
        p->deadtimer--;
        S_SwitchMusic(MUS_CONTINUE, 0);
        continue_fade_pending = true;
    }
    // More than 350 tics, ten seconds, have passed without an accepted press, so the game goes to
    // the title.
    if (p->deadtimer < c - CONTINUE_WAIT) {
        ExitToTitle();
        return;
    }
    // Presses count only once deadtimer is below c - 35, one second in. That keeps a jump button
    // still held from the moment of death from using up a continue at once.
    if (p->deadtimer >= c - CONTINUE_LOCKOUT || !(p->cmd.buttons & (BT_JUMP | BT_USE)))
        return;
    // The value -1 stands for endless continues and must not be counted down, or HasContinues
    // would see -2 and refuse the next one.
    if (p->continues != -1)
        p->continues--;
    // From here on the run starts over: the score and the whole checkpoint record are wiped, so
    // the player can't come back at a starpost reached before the game ended.
    p->score = 0;
    // Not done: a lone game's two per-game counters and their flag, named nowhere.
    if (game_skill >= 1 && game_skill <= 5)
        p->lives = 1;
    else
        CON_Output("ERROR: PLAYER SKILL UNDETERMINED!\n");
    p->starpostx = p->starposty = p->starpostz = 0;
    p->starpostnum = p->starpostbits = p->starposttime = p->starpostangle = 0;
    p->respawn_at_checkpoint = 0;
    // Giving back a life makes ContinueScreenUp false, so this flag is what holds the screen up
    // until the player is no longer dead.
    st_continue_taken = true;
}

// Black, the continue picture, the question and the seconds left.
static void DrawContinueScreen(const player_t *p)
{
    // The screen has two phases: "up" while the question is open, then "taken" while the player
    // still waits to come back. The first shows p_cont1, the second p_cont2.
    bool up = ContinueScreenUp(p) && HasContinues(p);
    if (!up && !(st_continue_taken && p->playerstate == PST_DEAD))
        return;
    if (continue_fade_pending) {
        // Cleared before the hook is called, so the fade starts on one drawn frame only, even when
        // several frames are drawn for one tic.
        continue_fade_pending = false;
        if (st_fade_in)
            st_fade_in();
    }
    V_FillBox(0, 0, vidstate.width, vidstate.height, 0);
    patch_t *picture = up ? p_cont1 : p_cont2;
    if (picture)
        V_DrawPatchWithFlags((320 - V_PatchWidth(picture)) / 2, 64, 0, picture);
    V_DrawHudText(128, 128, 0, "CONTINUE?");
    const int32_t c = gameovertics;
    char text[16];
    // Counts from 10 down to 1 over the waiting time. At deadtimer c - 2 it gives 383 / 35 = 10,
    // at c - 36 it gives 349 / 35 = 9, and at the limit c - 350 it gives 35 / 35 = 1.
    std::snprintf(text, sizeof text, "%d", (p->deadtimer - c + 385) / 35);
    // The number has two digits until deadtimer falls below c - 35, so it starts 8 pixels further
    // left for as long as it reads 10.
    V_DrawHudText(p->deadtimer < c - CONTINUE_LOCKOUT ? 160 : 152, 144, 0, text);
}

// Cuts the name at 8 characters into a text of the cache's own and loads it.
static void CacheSkinPicture(const char *name, int skin, patch_t **table, bool *pending)
{
    // A null name or a slot outside the tables is ignored and leaves the tables and pending flags
    // as they were.
    if (!name || skin < 0 || skin >= ST_SKINSLOTS)
        return;
    // Eight characters and the terminator: snprintf cuts longer names, so "ABCDEFGHIJ" is looked
    // up as "ABCDEFGH".
    char cut[9];
    std::snprintf(cut, sizeof cut, "%s", name);
    table[skin] = static_cast<patch_t *>(W_LoadPatchByName(cut, TAG_STATIC));
    pending[skin] = false;
}

void ST_CacheSkinNameGraphic(const char *name, int skin)
{
    CacheSkinPicture(name, skin, st_skin_names, st_skin_names_pending);
}

void ST_CacheSkinIcon(const char *name, int skin)
{
    CacheSkinPicture(name, skin, st_skin_icons, st_skin_icons_pending);
}

void ST_CacheSkinLivesFace(const char *name, int skin)
{
    CacheSkinPicture(name, skin, st_skin_faces, st_skin_faces_pending);
}

static bool FirstView()
{
    // Uses the same clamped index as ST_Paint does for its first pass, so the pointers match
    // during that pass.
    return overlay_player == &player_slots[std::clamp(shown_player, 0, MAXPLAYERS - 1)];
}

int ST_ScaleYForView(int y)
{
    // Turns a virtual y (0 to 199) into screen pixels for the current view. At a scale of 2 and a
    // height of 400, y 100 becomes 200 unsplit; in split screen it becomes 100 in the upper view
    // and 300 in the lower. Use the result with VF_REALPOS, or the drawing code would scale it
    // again.
    int v = int(float(Clamp(y)) * vidstate.fdupy);
    if (!SplitScreen())
        return v;
    return FirstView() ? v >> 1 : (v >> 1) + vidstate.height / 2;
}

int ST_MapYForView(int y)
{
    // The same split as ST_ScaleYForView but staying in virtual pixels, for drawing calls that
    // scale by themselves: y 100 becomes 50 in the upper view and 150 in the lower.
    y = Clamp(y);
    if (!SplitScreen())
        return y;
    return FirstView() ? y >> 1 : (y >> 1) + 100;
}

// Screen-pixel x of a virtual x.
static int ScaleX(int x)
{
    // No split screen case is needed, because the two views lie one above the other and each has
    // the full width.
    return int(float(Clamp(x)) * vidstate.fdupx);
}

// Draws a picture at S(x, y) or V(x, y) with the flags; a missing picture
// draws nothing.
static void DrawS(int x, int y, patch_t *picture, uint32_t flags = ST_SCREENFLAGS)
{
    // The position is already in screen pixels, so flags passed in place of the default must still
    // contain VF_REALPOS. DrawV is the counterpart for virtual positions and must be called
    // without that bit.
    if (picture)
        V_DrawPatchWithFlags(ScaleX(x), ST_ScaleYForView(y), flags, picture);
}

static void DrawV(int x, int y, patch_t *picture, uint32_t flags)
{
    if (picture)
        V_DrawPatchWithFlags(Clamp(x), ST_MapYForView(y), flags, picture);
}

static void DrawRemapped(int x, int y, uint32_t flags, patch_t *picture, const uint8_t *remap)
{
    // Takes x and y as they are, so the caller does the scaling that fits the flags. Without a
    // translation table it falls back to the plain drawing call.
    if (!picture)
        return;
    if (remap)
        V_DrawPatchThroughMap(x, y, flags, picture, remap);
    else
        V_DrawPatchWithFlags(x, y, flags, picture);
}

static const uint8_t *ColourTable(int colour)
{
    // Colour 0 and numbers outside 1 to 15 give null, which DrawRemapped reads as "leave the
    // picture's own colours".
    if (colour <= 0 || colour > 15 || !st_colour_table)
        return nullptr;
    return st_colour_table(colour);
}

// The digits of a magnitude, right-aligned ending at x.
static int DrawDigits(int x, int y, uint32_t magnitude, patch_t *const digits[10],
                      const uint8_t *remap)
{
    // An unloaded digit set draws nothing and hands x back unchanged.
    if (!digits[0])
        return x;
    // The width of digit 0 spaces all the digits, so a set has to be of equal width to line up.
    int step = V_PatchWidth(digits[0]) * vidstate.dupx;
    // Works from the last digit leftwards. With a step of 8 and x 100, the number 120 puts 0 at
    // 92, 2 at 84 and 1 at 76, then returns 76. The loop body runs before the test, so a value of
    // 0 still shows one digit.
    do {
        x -= step;
        DrawRemapped(x, y, ST_SCREENFLAGS, digits[magnitude % 10], remap);
        magnitude /= 10;
    } while (magnitude);
    return x;
}

void ST_DrawColoredNumber(int x, int y, int32_t value, patch_t *const digits[10], int colour)
{
    // There is no minus sign in this variant: a negative value is shown as 0. Use
    // ST_DrawSignedNumber where the sign matters.
    DrawDigits(x, y, value < 0 ? 0u : uint32_t(value), digits, ColourTable(colour));
}

void ST_DrawSignedNumber(int x, int y, int32_t value, patch_t *const digits[10])
{
    // The negation is done in unsigned arithmetic because the lowest int32_t has no positive
    // counterpart; this way -2147483648 yields the magnitude 2147483648 without overflow.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    x = DrawDigits(x, y, magnitude, digits, nullptr);
    if (value >= 0)
        return;
    // The minus picture isn't loaded by ST_Init but here, the first time a negative number is
    // drawn, and kept from then on.
    if (!p_minus)
        p_minus = Load("STTMINUS");
    // DrawDigits returned the left edge of the number, so the sign goes 8 virtual pixels before
    // it.
    if (p_minus)
        V_DrawPatchWithFlags(x - 8 * vidstate.dupx, y, ST_SCREENFLAGS, p_minus);
}

homingband_t ST_HomingBand(int32_t distance)
{
    // Bands in 16.16 units: under 128, 512, 1024 and 2048 units, then up to
    // 3072 units inclusive; a target exactly 3072 units away still beeps.
    struct band_t {
        // The highest distance that still belongs to the band, inclusive. The rows must stay in
        // rising order, since the first match wins.
        int32_t upto;
        homingband_t band;
    };
    static constexpr band_t bands[] = {
        {0x7FFFFF, {6, 5}},   {0x1FFFFFF, {5, 10}}, {0x3FFFFFF, {4, 20}},
        {0x7FFFFFF, {3, 30}}, {0xC000000, {2, 35}},
    };
    // A target 600 units away is 0x2580000: above 0x1FFFFFF and within 0x3FFFFFF, so it gets
    // picture 4 and a beep every 20 tics.
    for (const band_t &b : bands)
        if (distance <= b.upto)
            return b.band;
    // Beyond the last band the first picture is shown, and a period of 0 means silence.
    return {1, 0};
}

void ST_DrawHomingIndicator(const mobj_t *target, int item)
{
    if (!target || !overlay_player || !overlay_player->mo || item < 0 || item >= NUMHUDITEMS)
        return;
    const mobj_t *mo = overlay_player->mo;
    // The two-dimensional distance is used twice: first across x and y, then that result against
    // the height difference, which gives an approximate distance in three dimensions.
    fixed_t d =
        P_RoughDistance(P_RoughDistance(target->x - mo->x, target->y - mo->y), target->z - mo->z);
    homingband_t band = ST_HomingBand(d);
    // Band pictures are numbered from 1 to 6 while p_homing starts at 0.
    DrawV(hud_item_table[item].x, hud_item_table[item].y, p_homing[band.picture - 1], VF_TRANS);
    // The period is tested first, as a silent band's 0 would otherwise be a division by zero in
    // the modulo.
    if (band.period && leveltime % band.period == 0)
        S_PlaySfx(nullptr, SFX_HOMING_BEEP);
}

void (*st_flash_tint)(uint32_t tint);

void ST_PickFlashPalette()
{
    // Maps flashcount to a palette in steps of 8 tics: 1 to 8 gives 10, 9 to 16 gives 11, and 17
    // or more gives 12. As the count runs down the palette number falls with it until FLASH_NONE.
    int p = FLASH_NONE;
    if (overlay_player && overlay_player->flashcount > 0)
        p = 9 + std::min(3, (overlay_player->flashcount + 7) / 8);
    // Applying a palette lump is needed only on a change, so an unchanged number ends the work
    // here.
    if (p == flash_palette_cache)
        return;
    flash_palette_cache = p;
    // These renderers don't use the palette lumps below; they get their change through the
    // optional tint hook.
    if (render_system == 3 || render_system == RENDER_OPENGL) {
        if (st_flash_tint)
            st_flash_tint(0);
        return;
    }
    if (render_system == RENDER_NONE)
        return;
    V_ApplyPaletteLump(p == FLASH_NONE ? "PLAYPAL" : "FLASHPAL");
    if (!(SplitScreen() && p != FLASH_NONE))
        V_SelectPalette(p);
}

bool ST_PlayersAllied(int a, int b)
{
    // An index outside the player table is never allied, which also keeps the lookups below in
    // range.
    if (a < 0 || b < 0 || a >= MAXPLAYERS || b >= MAXPLAYERS)
        return false;
    int teamplay = VarValue("teamplay");
    // Capture the flag goes by skin colour whatever "teamplay" says. In other game types 1
    // compares colours and 2 compares skins; with any other setting nobody is allied, not even a
    // player with himself.
    if (current_gametype == GT_CTF || teamplay == 1)
        return player_slots[a].skincolor == player_slots[b].skincolor;
    if (teamplay == 2)
        return player_slots[a].skin == player_slots[b].skin;
    return false;
}

void ST_Paint(int)
{
    // A new mode (size, depth or renderer) may have reloaded the palette.
    static int last_width = -1, last_height = -1, last_bpp = -1, last_render = -1;
    // The remembered mode starts at -1, so the first paint counts as a change too. Resetting the
    // cache makes ST_PickFlashPalette reapply the palette even if its number is the same as
    // before.
    if (vidstate.width != last_width || vidstate.height != last_height ||
        vidstate.bpp != last_bpp || render_system != last_render) {
        last_width = vidstate.width;
        last_height = vidstate.height;
        last_bpp = vidstate.bpp;
        last_render = render_system;
        flash_palette_cache = -1;
    }
    if (render_system == RENDER_SOFTWARE)
        ST_PickFlashPalette();
    // The overlay belongs to the view size 11; at other sizes only the palette handling above
    // takes place.
    if (!st_loaded || VarValue("viewsize") != 11)
        return;
    overlay_player = &player_slots[std::clamp(shown_player, 0, MAXPLAYERS - 1)];
    ST_PaintOverlay();
    if (SplitScreen()) {
        // The second pass reuses all the drawing code. Only this pointer changes, and through
        // FirstView it moves the mapped positions into the lower half.
        overlay_player = &player_slots[std::clamp(secondarydisplayplayer, 0, MAXPLAYERS - 1)];
        ST_PaintOverlay();
    }
}

// The overlay's own view of the level and the player, worked out once a pass.
struct overlayview_t {
    // The pass's subject, copied from overlay_player. The flags beside it are read once per pass,
    // so all the Draw functions work from the same mode.
    player_t *p;
    bool split, kart, plorns, special, software;
    int rings;            // the ring number shown: health minus one, never below 0
    const uint8_t *remap; // the player's colour translation, null for colour 0
};

static int RingNumber(const player_t *p)
{
    // Health carries one point for being alive, so 51 health shows 50 rings and 1 health shows 0.
    // A player without a map object also shows 0.
    return p->mo && p->mo->health >= 1 ? p->mo->health - 1 : 0;
}

static int Seconds(int32_t tics)
{
    // The game runs 35 tics a second, and part seconds are dropped: 69 tics read as 1.
    return tics / 35;
}

// A number ending at S(x, y) in the ordinary digits.
static void NumberS(int x, int y, int32_t value)
{
    ST_DrawSignedNumber(ScaleX(x), ST_ScaleYForView(y), value, st_digits);
}

static void NumberItem(int item, int32_t value)
{
    NumberS(hud_item_table[item].x, hud_item_table[item].y, value);
}

static void DrawItem(int item, patch_t *picture, const uint8_t *remap = nullptr)
{
    DrawRemapped(ScaleX(hud_item_table[item].x), ST_ScaleYForView(hud_item_table[item].y),
                 ST_SCREENFLAGS, picture, remap);
}

static void TextV(int x, int y, uint32_t flags, const char *text)
{
    V_DrawHudText(Clamp(x), ST_MapYForView(y), flags, text);
}

static void CentredV(int x, int y, uint32_t flags, const char *text)
{
    V_DrawHudTextCentred(Clamp(x), ST_MapYForView(y), flags, text);
}

// The air bar of the Plorns mode: one piece a unit of air held in the score,
// stacked upwards from base_y, never more pieces than the screen is tall.
static void DrawAirBar(const overlayview_t &v, int software_y, int other_y)
{
    if (!v.plorns || render_system == RENDER_NONE)
        return;
    int x = v.software ? 310 : 307;
    int base = ST_MapYForView(v.software ? software_y : other_y);
    // In this mode score holds the air. Clamping turns a negative value into an empty bar and
    // bounds the loop.
    int n = std::clamp(v.p->score, 0, ST_AIRBARMAX);
    for (int i = 0; i < n; i++)
        if (patch_t *piece = v.p->score > 14 ? p_wair : p_rair)
            V_DrawPatchHalfSize(x, base - i, 0, piece);
}

// Minutes, seconds and the time picture, split screen (items 10-14) or full
// screen (items 15-19); the kart layout sits in the top right corner.
static void DrawTime(const overlayview_t &v, bool kart_items)
{
    int32_t t = v.p->realtime;
    // A minute is 60 * 35 = 2100 tics. For 4585 tics that makes 2 minutes, and 131 seconds modulo
    // 60 leaves 11.
    int minutes = t / 2100, seconds = Seconds(t) % 60;
    // With "timetic" on, the raw tic count takes the place of minutes and seconds, in the unsplit
    // view only.
    if (!v.split && VarValue("timetic")) {
        NumberItem(17, t);
    } else if (v.kart && !kart_items) {
        if (seconds < 10)
            NumberS(300, 10, 0);
        NumberS(308, 10, seconds);
        NumberS(284, 10, minutes);
        DrawS(284, 10, p_sbocolon);
    } else {
        // First item of a run of four in the table: the padding zero, the seconds, the minutes and
        // the colon, in that order. The zero is drawn only under 10 seconds, so 65 seconds read as
        // 1:05.
        int base = v.split ? 11 : 16;
        if (seconds < 10)
            NumberItem(base, 0);
        NumberItem(base + 1, seconds);
        NumberItem(base + 2, minutes);
        DrawItem(base + 3, p_sbocolon);
    }
    if (!v.kart)
        DrawItem(v.split ? 10 : 15, p_sbotime);
}

static void DrawOrdinaryLevel(const overlayview_t &v)
{
    player_t *p = v.p;
    if (v.split && !v.kart) {
        DrawRemapped(ScaleX(260), ST_ScaleYForView(19), ST_SCREENFLAGS, p_tpscore, v.remap);
        DrawAirBar(v, 199, 197);
        DrawRemapped(ScaleX(5), ST_ScaleYForView(4), ST_SCREENFLAGS, p_rrings, v.remap);
        NumberS(32, 10, v.rings);
    } else if (!v.split && !v.kart) {
        if (!v.special) {
            DrawItem(8, p_sboscore, v.remap);
            NumberItem(7, v.rings);
        } else {
            // The team's rings: every playing player's own ring number.
            int32_t total = 0;
            // Health 1 means no rings, so players at or below it add nothing to the sum.
            for (int i = 0; i < MAXPLAYERS; i++)
                if (player_in_game[i] && player_slots[i].mo && player_slots[i].mo->health > 1)
                    total += player_slots[i].mo->health - 1;
            NumberItem(7, total);
            NumberItem(7, total);
        }
        DrawAirBar(v, 155, 153);
        // The ring count has this display only up to 1000 rings, which is 1001 health.
        if (p->mo && p->mo->health <= 1001) {
            DrawItem(6, p_sborings, v.remap);
            // Each of the twelve ring frames stays for two tics, so a full turn takes 24 tics.
            DrawRemapped(ScaleX(11), ST_ScaleYForView(7) + 7 * int(vidstate.fdupy), ST_SCREENFLAGS,
                         p_nhud[(leveltime / 2) % 12], nullptr);
            NumberItem(7, v.rings);
        }
    }
    if (current_gametype == GT_RACE) {
        // The skin number indexes the face and name tables, so it is forced into their range
        // first.
        int skin = std::clamp(p->skin, 0, ST_SKINSLOTS - 1);
        patch_t *face = st_skin_faces[skin];
        // The table positions mark the lower edge: the name and icon are raised by the face's
        // height in screen pixels. Without a face the height is 0.
        int face_h = face ? V_PatchHeight(face) * vidstate.dupy : 0;
        if (patch_t *name = st_skin_names[skin])
            V_DrawPatchWithFlags(ScaleX(hud_item_table[0].x),
                                 ST_ScaleYForView(hud_item_table[0].y) - face_h, ST_SCREENFLAGS,
                                 name);
        // A super player with skin 0 has a picture of his own, drawn without translation. Other
        // skins keep their face and switch to supercolor if it is above 0, otherwise they stay in
        // skincolor.
        bool super = p->powers[PW_SUPER] != 0;
        patch_t *icon = super && skin == 0 ? p_superico : face;
        const uint8_t *remap =
            ColourTable(super && p->supercolor > 0 && skin != 0 ? p->supercolor : p->skincolor);
        DrawRemapped(ScaleX(hud_item_table[1].x), ST_ScaleYForView(hud_item_table[1].y) - face_h,
                     ST_SCREENFLAGS, icon, super && skin == 0 ? nullptr : remap);
        if (!v.kart) {
            int x = v.split ? 55 : hud_item_table[2].x, y = v.split ? 56 : hud_item_table[2].y;
            ST_DrawSignedNumber(ScaleX(x), ST_ScaleYForView(y) - 11 * vidstate.dupy, p->lives,
                                st_digits);
            int lx = v.split ? 42 : hud_item_table[3].x, ly = v.split ? 10 : hud_item_table[3].y;
            int lh = p_stlivex ? V_PatchHeight(p_stlivex) * vidstate.dupy : 0;
            if (p_stlivex)
                V_DrawPatchWithFlags(ScaleX(lx), ST_ScaleYForView(ly) - (v.split ? 0 : lh),
                                     ST_SCREENFLAGS, p_stlivex);
        }
    }
    DrawTime(v, false);
}

// The drill meter bar of the mare flight mode, its frame at (x - 2, y - 2).
static void DrawDrillBar(const player_t *p, int x, int y)
{
    // The colours go by whether the meter is odd or even, so the frame flickers while the meter
    // changes by odd amounts.
    bool odd = p->drillmeter & 1;
    int my = ST_MapYForView(y);
    V_FillBox(x - 2, my - 2, 100, 8, odd ? 144 : 64);
    V_FillBox(x, my, 96, 4, odd ? 88 : 0);
    // One pixel for 20 units, full at 1920: a meter of 1000 fills 50 of the 96 pixels.
    int w = std::clamp(p->drillmeter / 20, 0, 96);
    V_FillBox(x, my, w, 4, odd ? 116 : 112);
}

static void DrawCapsuleBar(const overlayview_t &v)
{
    // The caller has checked that there is a capsule; it is used here without another test.
    const mobj_t *capsule = v.p->capsule;
    DrawS(72, 8, p_nbracket);
    DrawRemapped(ScaleX(74), ST_ScaleYForView(8) + 4 * vidstate.dupy, ST_SCREENFLAGS, p_nhud[12],
                 nullptr);
    // A capsule that asks for no rings has no bar to fill: it is left out.
    int32_t need = capsule->spawnpoint ? capsule->spawnpoint->angle & 1023 : 0;
    // Both bar layouts divide by this number, so 0 has to leave before them.
    if (need <= 0)
        return;
    // The capsule's health counts down as rings go in: with 20 asked for and 5 health left, 15
    // have been delivered. The clamp covers health outside that range.
    int32_t got = std::clamp(need - capsule->health, 0, need);
    if (capsule->reactiontime) {
        // Background of the block layout: four groups of five cells, 7 pixels apart, starting at x
        // 76, 118, 160 and 202.
        for (int n = 230; n >= 202; n -= 7) {
            DrawS(n, 144, p_stats[3]);
            DrawS(n - 42, 144, p_stats[2]);
            DrawS(n - 84, 144, p_stats[4]);
            DrawS(n - 126, 144, p_stats[1]);
        }
        int k = got * 20 / need;
        if (k > 0)
            for (int j = k; j >= 0; j--) {
                // Skips the gap between groups, so the filled blocks land on the background cells:
                // j 4 goes to x 104, j 5 to 118, j 10 to 160 and j 15 to 202.
                int m = j > 14 ? j + 2 : j > 9 ? j + 1 : j;
                DrawS(83 + 7 * (m - (j < 5 ? 1 : 0)), 144, p_stats[0]);
            }
        return;
    }
    int y = ST_MapYForView(8);
    V_FillBox(15, y + 34, 90, 5, 4);
    // The start and colour of four stretches of 22 pixels, which together make up the 88 pixels
    // that the fill below is measured against.
    static const int quarters[4][2] = {{16, 231}, {38, 248}, {60, 215}, {82, 179}};
    for (const auto &q : quarters)
        V_FillBox(q[0], y + 35, 22, 3, uint32_t(q[1]));
    // With 15 of 20 rings delivered, 15 * 88 / 20 fills 66 pixels.
    int w = got * 88 / need;
    if (w > 0)
        V_FillBox(16, y + 35, w, 3, 197);
}

static void DrawMareLevel(const overlayview_t &v)
{
    player_t *p = v.p;
    if (p->flightmode)
        DrawDrillBar(p, v.split ? 110 : 16, v.split ? 188 : 144);
    // Races and time attack show score and time in place of the capsule display, so the function
    // ends inside this branch.
    if (current_gametype == GT_RACE || TimeAttack()) {
        NumberItem(9, p->score);
        DrawItem(8, p_sboscore);
        DrawTime(v, v.split);
        return;
    }
    if (p->bonustime > 1)
        CentredV(160, 100, 0, "BONUS TIME START!");
    DrawS(16, 8, p_nbracket);
    DrawRemapped(ScaleX(11), ST_ScaleYForView(8) + 6 * vidstate.dupy, ST_SCREENFLAGS,
                 p_nhud[(leveltime / 2) % 12], nullptr);
    // With a capsule the arrow runs through frames 13 to 20; without one it rests on frame 21.
    if (p->capsule) {
        DrawCapsuleBar(v);
        DrawRemapped(ScaleX(40), ST_ScaleYForView(8) + 5 * vidstate.dupy, ST_SCREENFLAGS,
                     p_nhud[13 + (leveltime / 2) % 8], nullptr);
    } else {
        DrawS(40, 8, p_nhud[21]);
    }
    ST_DrawSignedNumber(ScaleX(68), ST_ScaleYForView(8) + 11 * vidstate.dupy, v.rings, st_digits);
    ST_DrawColoredNumber(ScaleX(288), ST_ScaleYForView(12), p->score, st_flight_digits, 7);
    int32_t t = p->flightseconds;
    if (t) {
        // Numbers are drawn leftwards from their right edge, so half the width is added to the
        // middle. Counting 16 pixels a digit, 45 is 32 wide and ends at x 176, centred on 160. The
        // colour also changes below 10.
        int half = (t < 10 ? ScaleX(16) : t < 100 ? ScaleX(32) : ScaleX(48)) / 2;
        ST_DrawColoredNumber(ScaleX(160) + half, ST_ScaleYForView(32), t, st_flight_digits,
                             t < 10 ? 6 : 15);
    }
}

static void DrawGameOver(const player_t *p)
{
    if (current_gametype != GT_COOP || p->lives > 0)
        return;
    // An exit countdown standing at exactly 1 selects the time-over picture instead of the
    // game-over one.
    patch_t *picture = exit_countdown == 1 ? p_timeover : p_sboover;
    if (picture)
        V_DrawPatchWithFlags((320 - V_PatchWidth(picture)) / 2,
                             ST_MapYForView(100 - V_PatchHeight(picture) / 2), 0, picture);
}

static void DrawSeconds(int x, int y, int32_t tics)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", Seconds(tics));
    CentredV(x, y, 0, text);
}

// The placement mode's read-out: where he is and what a press would place.
static void DrawPlacementReadout(const player_t *p)
{
    const cvar_t *place = CVAR_Lookup("objectplace");
    const mobj_t *mo = p->mo;
    if (!place || !place->value || !mo || !mo->target)
        return;
    const cvar_t *flags = CVAR_Lookup("objflags");
    const cvar_t *snap = CVAR_Lookup("snapto");
    const mobj_t *target = mo->target;
    char values[6][32];
    // Positions are fixed point; the shift leaves whole map units.
    std::snprintf(values[0], sizeof values[0], "%d", int(mo->x >> FRACBITS));
    std::snprintf(values[1], sizeof values[1], "%d", int(mo->y >> FRACBITS));
    std::snprintf(values[2], sizeof values[2], "%d", int(mo->z >> FRACBITS));
    // An object without type information shows -1.
    std::snprintf(values[3], sizeof values[3], "%d",
                  int(target->info ? target->info->doomednum : -1));
    std::snprintf(values[4], sizeof values[4], "%d", int(flags ? flags->value : 0));
    std::snprintf(values[5], sizeof values[5], "%s", snap && snap->text ? snap->text : "");
    static constexpr const char *labels[6] = {
        "X =", "Y =", "Z =", "thing # =", "flags =", "snap ="};
    static constexpr int value_x[6] = {48, 48, 48, 100, 72, 64};
    for (int i = 0; i < 6; i++) {
        TextV(16, 98 + 10 * i, 0, labels[i]);
        TextV(value_x[i], 98 + 10 * i, 0, values[i]);
    }
}

// The April eggs of a lone, unmodified game: those found of twelve, and while
// the title card is up, those left in this level.
static void DrawEggs()
{
    if (!april_mode || netgame || multiplayer || modifiedgame)
        return;
    char text[64];
    // One bit for each egg, with the mask keeping the lowest twelve. A value of 0x805 has three
    // bits set and reads as 3 found.
    std::snprintf(text, sizeof text, "Eggs Found: %d/%d",
                  std::popcount(unsigned(bonus_found & 0xFFF)), NUMBONUSES);
    TextV(184, 168, 0x400000, text);
    // 110 is also the last counter value for which DrawTitleCard draws, so this line vanishes
    // together with the card.
    if (level_card_tics > 110)
        return;
    int left = 0;
    // Bit i of bonus_found belongs to entry i of bonus_spots, so reordering that table would
    // change which eggs count as found.
    for (int i = 0; i < NUMBONUSES; i++)
        if (bonus_spots[i].mapnum == current_map && !(bonus_found & (1u << i)))
            left++;
    std::snprintf(text, sizeof text, "Number of eggs left in this level: %d", left);
    V_DrawHudTextCentred(160, 150, 0, text);
}

static void DrawTag(const overlayview_t &v)
{
    const player_t *p = v.p;
    // The three states are tried in a fixed order and just one is shown: being "it" hides the
    // no-tag zone, which in turn hides the lag after it.
    if (p->tagtimer) {
        TextV(120, v.split ? 168 : 176, 0, "YOU'RE IT!");
        DrawSeconds(158, 184, p->tagtimer);
    } else if (p->notagtimer) {
        if (v.split) {
            TextV(201, 168, 0, "IN NO-TAG ZONE");
            DrawSeconds(254, 184, p->notagtimer);
        } else {
            TextV(104, 160, 0, "IN NO-TAG ZONE");
            DrawSeconds(158, 168, p->notagtimer);
        }
    } else if (p->notaglag) {
        if (v.split) {
            TextV(30, 168, 0, "NO-TAG LAG");
            DrawSeconds(62, 184, p->notaglag);
        } else {
            TextV(120, 160, 0, "NO-TAG LAG");
            DrawSeconds(158, 168, p->notaglag);
        }
    }
}

static void DrawFlags(const overlayview_t &v)
{
    const player_t *p = v.p;
    int row = v.split ? 160 : 176;
    if (p_rflagico)
        V_DrawPatchHalfSize(256, ST_MapYForView(row), VF_TRANS, p_rflagico);
    if (p_bflagico)
        V_DrawPatchHalfSize(288, ST_MapYForView(row), VF_TRANS, p_bflagico);
    int team = p->ctfteam;
    for (int bit = 1; bit <= 2; bit++) {
        // Finds the first player in the game who holds this flag; -1 means nobody does.
        int carrier = -1;
        for (int i = 0; i < MAXPLAYERS && carrier < 0; i++)
            if (player_in_game[i] && (player_slots[i].gotflag & bit))
                carrier = i;
        if (carrier < 0)
            continue;
        int t = player_slots[carrier].ctfteam, f = player_slots[carrier].gotflag;
        // A carried flag is marked when the carrier is on the viewer's team, or when he is an
        // opponent holding the flag whose bit equals the viewer's team number. A viewer on team 0
        // gets no marks.
        if ((t == team && team > 0) ||
            (t != team && t > 0 && ((team == 1 && (f & 1)) || (team == 2 && ((f & 2) || t == 2)))))
            DrawV((f & 1) ? 256 : 288, v.split ? 156 : 172, p_nonicon, VF_TRANS);
    }
    if (p->gotflag & 1)
        DrawV(224, row, p_gotrflag, VF_TRANS);
    else if (p->gotflag & 2)
        DrawV(224, row, p_gotbflag, VF_TRANS);
    int label = v.split ? 184 : 192;
    if (team == 1) {
        TextV(256, label, VF_TRANS, "RED TEAM");
    } else if (team == 2) {
        TextV(248, label, VF_TRANS, "BLUE TEAM");
    } else {
        CentredV(160, 84, VF_TRANS, "You are a spectator.");
        CentredV(160, 100, VF_TRANS, "Jump on a team base to choose.");
        CentredV(160, 116, VF_TRANS, "(Press Fire to Respawn)");
    }
}

static void DrawSpecialStage(const overlayview_t &v)
{
    if (sstage_rings_needed > 0)
        NumberItem(v.split ? 20 : 21, sstage_rings_needed);
    // The remaining time is shown until it reaches 0, then the time-up picture replaces both the
    // label and the number.
    if (sstage_timer) {
        V_DrawHudText(Clamp(hud_item_table[24].x), ST_MapYForView(hud_item_table[24].y), 0,
                      "TIME LEFT");
        ST_DrawColoredNumber(ScaleX(hud_item_table[25].x), ST_ScaleYForView(hud_item_table[25].y),
                             Seconds(sstage_timer), st_digits, 13);
    } else {
        DrawItem(26, p_timeup);
    }
}

static void DrawWeaponTimers(const overlayview_t &v)
{
    // Rail, homing, infinity, bomb, automatic: picture and power.
    static const int order[5][2] = {{3, PW_RAILRING},
                                    {0, PW_HOMINGRING},
                                    {4, PW_INFINITYRING},
                                    {2, PW_EXPLOSIONRING},
                                    {1, PW_AUTOMATICRING}};
    for (int k = 0; k < 5; k++) {
        int32_t t = v.p->powers[order[k][1]];
        // Shown steadily above 175 tics, five seconds, and on odd tics only below that, so a power
        // about to end blinks. At 0 it is hidden.
        if (!(t > 175 || (t && (leveltime & 1))))
            continue;
        // The row comes from the place in the table and not from the number of active powers, so a
        // weapon keeps its position when another one runs out.
        int y = (v.split ? 32 : 56) + 32 * k;
        DrawV(8, y, p_weapons[order[k][0]], VF_SNAPLEFT | VF_TRANS);
        char text[16];
        std::snprintf(text, sizeof text, "%d", Seconds(t));
        TextV(32, y + 4, VF_SNAPLEFT | VF_TRANS, text);
    }
}

static void DrawLightDash(const player_t *p)
{
    if (!p->lightdashready)
        return;
    V_FillBox(Clamp(hud_item_table[30].x), Clamp(hud_item_table[30].y), 72, 12, 119);
    V_DrawHudTextCentred(Clamp(hud_item_table[31].x), Clamp(hud_item_table[31].y), VF_TRANS,
                         "ACTIVATE");
    V_DrawHudTextCentred(Clamp(hud_item_table[32].x), Clamp(hud_item_table[32].y), VF_TRANS,
                         "LIGHT DASH");
}

static bool Blinking(int32_t t, int32_t steady)
{
    // The blinking rule with a chosen limit: with 105, a timer at 200 shows all the time, one at
    // 50 on odd tics, and one at 0 not at all.
    return t > steady || (t && (leveltime & 1));
}

static void DrawFirstPersonIcons(const overlayview_t &v)
{
    const player_t *p = v.p;
    // The icons are for first-person views: each view qualifies only while its own chase camera is
    // off.
    bool first =
        p == &player_slots[std::clamp(consoleplayer, 0, MAXPLAYERS - 1)] && !VarValue("chasecam");
    bool second = v.split &&
                  p == &player_slots[std::clamp(secondarydisplayplayer, 0, MAXPLAYERS - 1)] &&
                  !VarValue("chasecam2");
    if (!first && !second)
        return;
    constexpr uint32_t flags = VF_SNAPRIGHT | VF_TRANS;
    bool racing = v.plorns || v.kart;
    if (!racing) {
        // The shield: white, red, blue, black, yellow boxes.
        static const int shields[5][2] = {{3, 0}, {4, 1}, {11, 3}, {10, 4}, {9, 2}};
        // The first power in table order wins and ends the loop, so a single shield box is shown
        // even if several are set.
        for (const auto &s : shields)
            if (p->powers[s[0]]) {
                DrawV(304, 32, p_items[s[1]], flags);
                break;
            }
    }
    if (v.plorns && p->powers[PW_RINGSHIELD])
        DrawV(20, 130, p_items[9], flags);
    // Steady while more than 105 tics remain, then blinking. The flashing after a hit uses the
    // same icon, but only in its blinking form.
    bool invincible =
        p->powers[PW_INVULNERABILITY] > 105 ||
        ((p->powers[PW_INVULNERABILITY] || p->powers[PW_FLASHING]) && (leveltime & 1));
    if (invincible && !racing)
        DrawV(304, 56, p_items[5], flags);
    else if (invincible && v.plorns)
        DrawV(20, 106, p_items[8], flags);
    if (!racing && Blinking(p->powers[PW_SNEAKERS], 105))
        DrawV(304, 80, p_items[6], flags);
    // The lowest and highest tic, and the digit. The digits come 70 tics apart, two seconds, and
    // rest between their ranges: 5 shows from 386 down to 351, then nothing until 316 brings 4.
    static const int ranges[6][3] = {{351, 386, 5}, {281, 316, 4}, {211, 246, 3},
                                     {141, 176, 2}, {71, 106, 1},  {2, 36, 0}};
    for (int power : {PW_UNDERWATER, PW_SPACETIME}) {
        int32_t t = p->powers[power];
        for (const auto &r : ranges)
            if (t >= r[0] && t <= r[1] && p_countdown[r[2]]) {
                patch_t *c = p_countdown[r[2]];
                V_DrawPatchBlended(ScaleX(160) - V_PatchWidth(c) * vidstate.dupx / 2,
                                   ST_ScaleYForView(120), VF_REALPOS, c);
                // Leaves the whole function, so that the two timers can't draw digits over each
                // other. Code added after this loop would be skipped while a digit shows.
                return;
            }
    }
}

// The slide of the title card by its counter: the name's y, then the act
// picture's and "ZONE"'s y, and the author's x.
struct cardstep_t {
    int name_y, act_y, author_x;
};

static cardstep_t CardStep(int c)
{
    // The counter must lie between 2 and 110, which DrawTitleCard checks; the table indexes rest
    // on it. Counter 2 to 8 slides in, 9 to 105 stands still and 106 to 110 slides out: 5 uses
    // in[3], 108 uses out[2].
    static constexpr cardstep_t in[7] = {{0, 200, 20},  {12, 188, 40},  {24, 176, 60},
                                         {36, 164, 80}, {48, 152, 100}, {60, 140, 120},
                                         {72, 128, 140}};
    static constexpr cardstep_t out[5] = {
        {104, 80, 190}, {128, 56, 220}, {152, 32, 250}, {176, 8, 280}, {200, 0, 300}};
    if (c <= 8)
        return in[c - 2];
    if (c <= 105)
        return {80, 104, 160};
    return out[c - 106];
}

static void DrawTitleCard()
{
    const levelheader_t *h = P_MapHeader(current_map);
    int c = level_card_tics;
    // A level whose name is empty or begins with '#' has no card.
    if (!h || !h->levelname[0] || h->levelname[0] == '#' || c < 2 || c > 110)
        return;
    cardstep_t step = CardStep(c);
    patch_t *act = nullptr;
    if (h->act) {
        char name[24];
        // Act numbers are padded to two digits, so act 3 looks up TTL03.
        std::snprintf(name, sizeof name, "TTL%.2d", int(h->act));
        act = static_cast<patch_t *>(W_LoadPatchByName(name, TAG_CACHE));
    }
    int name_w = V_TitleTextWidth(h->levelname);
    // The name is centred on 160 and then moved left by the act picture's full width. A name 100
    // wide with a picture 20 wide starts at 90 and ends at 190, where the picture follows.
    int left = 160 - name_w / 2 - (act ? V_PatchWidth(act) : 0);
    int end = left + name_w;
    V_DrawTitleText(left, ST_MapYForView(step.name_y), 0, h->levelname);
    if (act)
        V_DrawPatchWithFlags(ScaleX(end), ST_ScaleYForView(step.act_y), VF_REALPOS, act);
    // "ZONE" is aligned to the end of the name, whatever the name's length.
    if (!h->nozone)
        V_DrawTitleText(end - V_TitleTextWidth("ZONE"), ST_MapYForView(step.act_y), 0, "ZONE");
    if (h->mapcredits[0] && h->mapcredits[0] != '#') {
        char text[48];
        std::snprintf(text, sizeof text, "by: %s", h->mapcredits);
        V_DrawHudText(step.author_x, 150, VF_REMAP, text);
    }
}

static bool LevelHasLapSector()
{
    // Walks through the sectors on each call and stops at the first match, so a level without such
    // a sector costs a full scan each time.
    for (int32_t i = 0; i < num_sectors; i++)
        if (map_sectors[i].special == 994)
            return true;
    return false;
}

static void DrawRaceStart(const overlayview_t &v)
{
    if (current_gametype != GT_RACE && !TimeAttack())
        return;
    // Lights: 3 from tic 36, 2 from 71, 1 from 106, "GO" from 141 to 175.
    int light = leveltime >= 36 && leveltime <= 175 ? 2 - (leveltime - 36) / 35 : -2;
    patch_t *picture = light >= 0 ? p_race[light] : light == -1 ? p_race[3] : nullptr;
    if (picture)
        V_DrawPatchWithFlags(ScaleX((320 - V_PatchWidth(picture)) / 2), ST_ScaleYForView(50),
                             VF_REALPOS, picture);
    if (leveltime == 36 || leveltime == 72 || leveltime == 108)
        S_PlaySfx(nullptr, SFX_RACE_LIGHT);
    else if (leveltime == 144)
        S_PlaySfx(nullptr, SFX_RACE_GO);
    if (!LevelHasLapSector() && !TimeAttack())
        return;
    int y = v.kart ? 11 : 150;
    if (v.p->exitcountdown) {
        TextV(16, y, VF_REMAP, "FINISHED!");
    } else {
        char text[32];
        // Laps counts those completed, so one is added to show the lap being run.
        std::snprintf(text, sizeof text, "Lap: %d/%d", v.p->laps + 1, VarValue("numlaps"));
        TextV(16, y, 0, text);
    }
}

// The race map and an icon for each player on it; icons placed off the
// screen by far positions are left out.
static void DrawRaceMap(const overlayview_t &v)
{
    if (current_gametype != GT_RACE && !TimeAttack())
        return;
    char name[24];
    std::snprintf(name, sizeof name, "%sR", maplumpname);
    // A level without its own map picture, or a modified game, gets the NOMAPR placeholder, and no
    // icons are put on it.
    bool real = W_FindLumpByName(name) != -1 && !modifiedgame;
    patch_t *map = static_cast<patch_t *>(W_LoadPatchByName(real ? name : "NOMAPR", TAG_CACHE));
    if (map)
        V_DrawPatchHalfSize(219, 1, 0, map);
    if (!real || render_system == RENDER_NONE)
        return;
    for (int i = 0; i < MAXPLAYERS; i++) {
        const player_t *q = &player_slots[i];
        if (!player_in_game[i] || !q->mo)
            continue;
        patch_t *icon = st_skin_icons[std::clamp(q->skin, 0, ST_SKINSLOTS - 1)];
        if (!icon)
            continue;
        // Widened to 64 bits, as are the results, so that a far position can be clamped before it
        // is narrowed to int.
        int64_t mx = q->mo->x, my = q->mo->y;
        int64_t x, y;
        if (v.software) {
            // A map x of 1360 units gives 1360 / -680 = -2, so the icon sits at 292 + 2 = 294. The
            // y terms are subtracted, so a larger map y lies higher on the screen.
            x = 292 - ((mx / -680) >> 16);
            y = v.split ? 51 - ((my / 340) >> 16) : 25 - ((my / 680) >> 16);
        } else {
            x = 264 - ((mx / -340) >> 16);
            y = 51 - ((my / 340) >> 16);
        }
        int sx = ScaleX(int(std::clamp<int64_t>(x, -ST_COORDLIMIT, ST_COORDLIMIT)));
        int sy = ST_ScaleYForView(int(std::clamp<int64_t>(y, -ST_COORDLIMIT, ST_COORDLIMIT)));
        // Clamping can leave a far icon outside the screen, and such positions are skipped, not
        // drawn at the edge.
        if (sx < 0 || sy < 0 || sx >= vidstate.width || sy >= vidstate.height)
            continue;
        const uint8_t *remap = ColourTable(q->skincolor);
        if (remap)
            V_DrawPatchHalfSizeRemapped(sx, sy, VF_REALPOS, icon, remap);
        else
            V_DrawPatchHalfSize(sx, sy, VF_REALPOS, icon);
    }
}

static void DrawPlornsGauges(const overlayview_t &v)
{
    const player_t *p = v.p;
    if (current_gametype == GT_RACE) {
        int health = p->mo ? p->mo->health : 0;
        // The gauge goes by raw health, not by the ring number; a player without a map object
        // counts as 0 and gets p_thirty.
        patch_t *gauge = health <= 30 ? p_thirty : health <= 60 ? p_sixty : nullptr;
        if (gauge)
            V_DrawPatchWithFlags(v.split ? 11 : 31, v.split ? ST_MapYForView(35) : 20, VF_TRANS,
                                 gauge);
    }
    // The last time test makes it blink: in each 40 tics it is hidden for the first 10 and shown
    // for the other 30.
    if (p->score > 15 && p->boostring && p->powers[PW_BOOST] == 0 && ((leveltime / 5) & 6) &&
        p_boost)
        V_DrawPatchWithFlags(v.split ? 77 : 67, v.split ? ST_MapYForView(7) : 17, VF_TRANS,
                             p_boost);
    int s = p->speed;
    char text[16] = "";
    if (s >= 0 && s <= 9)
        std::snprintf(text, sizeof text, "00%d", s);
    else if (s >= 10 && s <= 33)
        std::snprintf(text, sizeof text, "0%d", 3 * s);
    else if (s >= 34 && s <= 98)
        std::snprintf(text, sizeof text, "%d", 3 * s);
    else if (s > 100)
        std::snprintf(text, sizeof text, "---");
    if (text[0])
        TextV(275, v.split ? 138 : 168, 0, text);
}

static void DrawKartGauges(const overlayview_t &v)
{
    const player_t *p = v.p;
    constexpr uint32_t flags = VF_SNAPRIGHT | VF_TRANS;
    struct held_t {
        bool on;
        int picture;
    };
    const held_t held[] = {
        {p->powers[1] > 690, 7},  {p->powers[0] > 698, 10}, {p->powers[3] == 1, 11},
        {p->powers[9] == 1, 12},  {p->powers[4] == 1, 13},  {p->powers[11] == 1, 14},
        {p->powers[10] == 1, 15},
    };
    // The held items share one position, so if several are on, the later one in the table is drawn
    // over the earlier.
    for (const held_t &h : held)
        if (h.on)
            DrawV(175, 60, p_items[h.picture], flags);
    DrawV(250, 99, p_counter, flags);
    int s = p->speed;
    // Each needle covers 3 units of speed: 0 gives needle 1, 30 gives 11, 59 gives 20, and 60 or
    // more stays at 21. Negative speed counts as 0.
    int k = s <= 59 ? std::max(s, 0) / 3 + 1 : 21;
    DrawV(268, 106, p_needles[k - 1], flags);
}

static void DrawAbilityMeter(const player_t *p)
{
    int32_t g;
    // The ability decides which timer feeds the bar; abilities not named here have no bar.
    if (p->ability == 1 || p->ability == 6 || p->ability == 8)
        g = p->powers[PW_FLYTIMER];
    else if (p->ability == 4)
        g = p->powers[PW_HOVER];
    else
        return;
    if (g < 0)
        return;
    V_FillBox(110, 178, 100, 8, 64);
    V_FillBox(112, 180, 96, 4, 0);
    // A timer at 0 draws a full bar, while 1 and 2 draw an empty one; from 3 on it is one pixel a
    // tic, up to 96.
    int w = g == 0 ? 96 : g <= 2 ? 0 : std::min(g, 96);
    V_FillBox(112, 180, w, 4, 116);
}

static void DrawDeveloperReadout(const player_t *p)
{
    const mobj_t *mo = p->mo;
    if (!mo)
        return;
    struct row_t {
        const char *label;
        int lx, vx, y;
        int32_t value;
    };
    // Fixed-point values are shifted down to whole units. The angle keeps its upper 16 bits, so a
    // quarter turn of 0x40000000 reads 16384.
    const row_t rows[] = {
        {"MOMX =", 248, 296, 0, p->rmomx},
        {"MOMY =", 248, 296, 8, p->rmomy},
        {"MOMZ =", 248, 296, 16, mo->momz >> 16},
        {"SPEED =", 240, 296, 24, p->speed},
        {"FLOORZ=", 232, 288, 32, mo->floorz >> 16},
        {"CEILZ =", 240, 296, 40, mo->ceilingz >> 16},
        {"CABILITY =", 216, 296, 48, p->ability},
        {"CHARSPED =", 216, 296, 56, p->actionspd},
        {"CHARFLGS =", 216, 296, 64, p->charflags},
        {"STRCOLOR =", 216, 296, 72, p->startcolor},
        {"ENDCOLOR =", 216, 296, 80, p->endcolor},
        {"DEDTIMER =", 216, 296, 88, p->deadtimer},
        {"JUMPFACT =", 216, 296, 96, p->jumpfactor},
        {"X =", 240, 264, 104, mo->x >> 16},
        {"Y =", 240, 264, 112, mo->y >> 16},
        {"Z =", 240, 264, 120, mo->z >> 16},
        {"Angle =", 216, 272, 128, int32_t(mo->angle >> 16)},
        {"Underwater =", 192, 288, 152, p->powers[PW_UNDERWATER]},
        {"MF_JUMPED =", 192, 288, 160, p->jumped},
        {"MF_SPINNING =", 192, 296, 168, p->spinning},
        {"MF_STARDASH =", 192, 296, 176, p->dashing},
        {"Jumping =", 192, 288, 184, p->jumpheld},
        {"Scoreadd =", 192, 288, 192, p->scorechain},
    };
    for (const row_t &r : rows) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", r.value);
        V_DrawHudText(r.lx, r.y, 0, r.label);
        V_DrawHudText(r.vx, r.y, 0, text);
    }
}

void ST_PaintOverlay()
{
    // Callers may come before ST_Init or on a dedicated server, where neither the pictures nor,
    // perhaps, the player are set.
    if (!st_loaded || !overlay_player)
        return;
    overlayview_t v{};
    v.p = overlay_player;
    v.split = SplitScreen();
    v.kart = kart_mode != 0;
    v.plorns = plorns_mode != 0;
    v.special = current_map >= sstage_start && current_map <= sstage_end;
    v.software = render_system == RENDER_SOFTWARE;
    v.rings = RingNumber(v.p);
    v.remap = ColourTable(v.p->skincolor);
    player_t *p = v.p;

    // The score chain's link counter.
    if (p->scorechain > 1) {
        // The colour moves on with every 5 links and repeats after 14 steps: a chain of 12 shows
        // 11 in colour 2, while the first four links use colour 0, which means untranslated.
        int n = p->scorechain - 1, c = (n / 5) % 14;
        int x = v.split ? 256 : 160, y = v.split ? 160 : 176;
        ST_DrawColoredNumber(ScaleX(x), ST_ScaleYForView(y), n, st_flight_digits, c);
        DrawRemapped(ScaleX(x + 8), ST_ScaleYForView(y), VF_REALPOS, p_kolblink, ColourTable(c));
    }
    if (level_type & TOL_MARE)
        DrawMareLevel(v);
    else
        DrawOrdinaryLevel(v);

    DrawGameOver(p);
    DrawPlacementReadout(p);
    DrawEggs();
    if (exit_countdown > 0)
        DrawSeconds(160, 176, exit_countdown);
    if (current_gametype == GT_TAG)
        DrawTag(v);
    if (current_gametype == GT_CTF)
        DrawFlags(v);
    if (v.special)
        DrawSpecialStage(v);
    static const int hunt_items[3] = {27, 28, 29};
    // An empty slot or an object with no health left gets no indicator and therefore no beep.
    for (int i = 0; i < 3; i++)
        if (hunt_objects[i] && hunt_objects[i]->health)
            ST_DrawHomingIndicator(hunt_objects[i], hunt_items[i]);
    DrawWeaponTimers(v);
    DrawLightDash(p);
    DrawFirstPersonIcons(v);
    DrawTitleCard();
    if (netgame && current_gametype == GT_RACE && p->lives <= 0 && shown_player == consoleplayer &&
        exit_countdown != 1)
        V_DrawHudTextCentred(160, 66, 0, "Press F12 to watch another player.");
    // While it is up, this fills the screen with black, so its place in the order matters: what is
    // drawn before it is covered, what comes after lies on top.
    DrawContinueScreen(p);
    DrawRaceStart(v);
    DrawRaceMap(v);
    if (v.plorns)
        DrawPlornsGauges(v);
    if (v.kart && !v.split)
        DrawKartGauges(v);
    if (!v.plorns && !v.kart && !p->flightmode)
        DrawAbilityMeter(p);
    if (p->flightmode)
        DrawDrillBar(p, 110, 180);
    if (devmode)
        DrawDeveloperReadout(p);
}
