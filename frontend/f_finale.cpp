// The title screens, the intro, the level-end texts and the custom cutscenes.
// Tickers run per tic and keep the game-state side (the cutscenes read the
// players' use buttons there, so every machine agrees); the drawers run per
// frame and sequence the pages, as the wipes between pages are frame events.
#include "frontend/f_finale.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/in_inter.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/v_video.h"
#include "sound/s_music.h"

#include <cstdio>
#include <cstring>

finalestate_t finale_state;
finhooks_t finale_hooks;

namespace
{

constexpr int TEXT_FIRST = 28, TEXT_LAST = 43;
constexpr int PAGE_LINGER = 176;      // frames a page stays once its text has ended
constexpr int LAST_PAGE_LINGER = 421; // the last page stays longer
constexpr int INPLACE_WIPE_TICS = 34;
constexpr int MUS_TITLE = 1036, MUS_INTRO = 1037, MUS_MENUART = 1052, MUS_OPTIONSART = 1053;

// In capitals: the heads-up font has no small letters. The first page shows
// only the captions: its blanks hold it for about ten seconds before the end
// mark.
const char *const story_texts[TEXT_LAST - TEXT_FIRST + 1] = {
    "                                                                                 #",
    "THE SKY OVER BRAKVEL BAY WAS QUIET.\nTOO QUIET, THOUGHT ZYREL.#",
    "DOWN ON THE SHORE THE OLD\nBOARDS WERE WAITING IN THE SAND.#",
    "\"ONE MORE RACE BEFORE THE TIDE,\"\nSHE SAID, AND RAN.#",
    "FAR ABOVE, A CLOUD OF ROCKS\nDRIFTED TOWARD THE BAY.#",
    "ON THE RADAR THE ROCKS\nLINED UP INTO A SHAPE.#",
    "FENKO\nSAW IT\nTOO.#",
    "THE GRASS SHOOK.\nSOMETHING WAS LANDING.#",
    "SOMEONE WAS WATCHING\nFROM THE CLIFFS.#",
    "ZYREL ZOOMED OFF\nALONG THE COAST ROAD.#",
    "NIGHT FELL AS SHE RAN,\nFASTER THAN EVER BEFORE.#",
    "AT THE HARBOUR THE BOARDS\nWERE GONE, EVERY LAST ONE.#",
    "A NOTE WAS LEFT BEHIND:\n\"THE BAY IS MINE NOW.\"#",
    "FENKO SAT DOWN. WITHOUT\nTHE BOARDS, NO RACE.#",
    "\"THEN WE\nTAKE THEM\nBACK,\"\nSAID\nZYREL.#",
    "AND SO THE RACE BEGAN.#",
};

struct intropage_t {
    const char *picture; // null: no picture
    bool half;
    int16_t text_x, text_y;
};
const intropage_t intro_pages[TEXT_LAST - TEXT_FIRST + 1] = {
    {nullptr, false, 8, 128},  {"INTRO1", false, 8, 128},  {"INTRO2", true, 8, 128},
    {"INTRO3", false, 8, 128}, {"INTRO4", false, 8, 128},  {"DRAT", true, 8, 128},
    {"INTRO6", false, 180, 8}, {"SGRASS1", false, 8, 128}, {"WATCHING", true, 8, 128},
    {"ZOOMING", true, 8, 128}, {nullptr, false, 8, 128},   {"INTRO5", false, 8, 128},
    {"REVENGE", true, 8, 128}, {nullptr, false, 8, 128},   {"ZYRELDO1", true, 224, 8},
    {"INTRO7", true, 8, 128},
};

// A picture swapped in the middle of a page through an in-place wipe.
struct pageswap_t {
    int page, frame;
    const char *picture;
};
const pageswap_t page_swaps[] = {{33, 196, "RADAR"}, {40, 315, "CONFRONT"}, {42, 245, "ZYRELDO2"}};

// Level-end texts: the map after which each shows.
struct acttext_t {
    int map, entry;
};
const acttext_t act_texts[] = {{5, 34}, {24, 35}, {25, 36}, {26, 37}, {27, 38}};
constexpr int ACT_TEXT_DEFAULT = 33;

bool Drawing()
{
    return render_system == RENDER_SOFTWARE ? screen_buffers[0] != nullptr
                                            : render_system == RENDER_OPENGL;
}

const patch_t *Picture(const char *name)
{
    return static_cast<const patch_t *>(W_LoadPatchByName(name, ZT_CACHE));
}

void DrawPicture(int x, int y, const char *name, bool half)
{
    if (!Drawing() || !name || !name[0])
        return;
    if (half)
        V_DrawPatchHalfSize(x, y, 0, Picture(name));
    else
        V_DrawPatchWithFlags(x, y, 0, Picture(name));
}

void ClearScreen(int colour)
{
    if (Drawing())
        V_FillBox(0, 0, vidstate.width, vidstate.height, uint32_t(colour) | VF_REALPOS);
}

// The game-flow flags every story screen clears on entry.
void LeaveGameFlow()
{
    gameaction = GA_NOTHING;
    paused = false;
    std::memset(con_overlay_timers, 0, sizeof con_overlay_timers);
    CON_CloseNow();
}

const patch_t *HudGlyph(char c)
{
    int slot = int(static_cast<unsigned char>(c)) - HU_FONTSTART;
    if (slot < 0 || slot >= HU_FONTSIZE)
        return nullptr;
    return hud_font[slot];
}

// The typewriter: shows count characters of text from (x, y), lines line_gap
// apart returning to x. Returns true when the end mark "#" was reached.
bool TypeCharacters(const char *text, int count, int x, int y, int line_gap, bool stop_at_hash)
{
    if (!text)
        return false;
    int cx = x, cy = y;
    for (const char *p = text; *p && count > 0; p++, count--) {
        if (stop_at_hash && *p == '#')
            return true;
        if (*p == '\n') {
            cx = x;
            cy += line_gap;
            continue;
        }
        const patch_t *glyph = HudGlyph(*p);
        if (!glyph) {
            cx += 4;
            continue;
        }
        int w = V_PatchWidth(glyph);
        if (cx + w > 320)
            break;
        if (Drawing())
            V_DrawPatchWithFlags(cx, cy, 0, glyph);
        cx += w;
    }
    return false;
}

// The intro's and the cutscenes' text: (reveal - 10) / 2 characters; the end
// mark starts an idle page timer.
void TypeText(int x, int y, int linger)
{
    finalestate_t &f = finale_state;
    if (f.pagetimer == 1) {
        f.intro_x = 256;
        f.pagetimer = 0;
        f.textpos = 0;
        return;
    }
    int count = (f.textpos - 10) / 2;
    if (count <= 0)
        return;
    if (TypeCharacters(f.text, count, x, y, 12, true) && f.pagetimer == 0)
        f.pagetimer = linger;
}

// One column of the sky picture at virtual column x, scaled by dupx by dupy,
// then its first posts again below for the rows past dupy x 200.
void BlitColumnScaled(int x, const uint8_t *picture, int column)
{
    int dupx = vidstate.dupx, dupy = vidstate.dupy;
    int width = vidstate.width, height = vidstate.height;
    uint8_t *screen = screen_buffers[0];
    if (!screen || vidstate.bpp != 1 || dupx <= 0 || dupy <= 0)
        return;
    int pw = int(int16_t(READ_LE16(picture)));
    if (column < 0 || column >= pw)
        return;
    int x0 = x * dupx;
    uint32_t at = READ_LE32(picture + PATCH_HEADER_BYTES + 4 * size_t(column));
    // The second pass fills the rows below dupy x 200 with the column's top.
    int passes = height > dupy * 200 ? 2 : 1;
    for (int pass = 0; pass < passes; pass++) {
        int base = pass * dupy * 200;
        for (const uint8_t *post = picture + at; post[0] != 255; post += post[1] + 4) {
            for (int i = 0; i < post[1]; i++) {
                int y0 = base + (post[0] + i) * dupy;
                if (y0 >= height)
                    break;
                for (int dy = 0; dy < dupy && y0 + dy < height; dy++)
                    for (int dx = 0; dx < dupx && x0 + dx < width; dx++)
                        screen[size_t(y0 + dy) * size_t(vidstate.rowbytes) + size_t(x0 + dx)] =
                            post[3 + i];
            }
        }
    }
}

void DrawArt(const char *background, const char *prefix)
{
    finalestate_t &f = finale_state;
    int frame = f.tics >= 1 && f.tics <= 36 ? (f.tics + 1) / 2 : 1;
    if (f.tics > 36)
        f.tics = 1;
    if (!Drawing())
        return;
    V_DrawPatchWithFlags(0, 0, 0, Picture(background));
    char name[16];
    std::snprintf(name, sizeof name, "%s%d", prefix, frame);
    V_DrawPatchWithFlags(179, 40, 0, Picture(name));
}

void BeginArt(gamestate_t state, int music, const char *background, const char *prefix)
{
    gamestate = state;
    S_SwitchMusic(music, 1);
    W_LoadPatchByName(background, ZT_LEVEL);
    char name[16];
    for (int i = 1; i <= 18; i++) {
        std::snprintf(name, sizeof name, "%s%d", prefix, i);
        W_LoadPatchByName(name, ZT_LEVEL);
    }
    finale_state.tics = 0;
    finale_state.animtimer = 0;
    CON_CloseNow();
}

// The key of an event with the mouse and joystick buttons that stand for
// ENTER; 0 for anything but ENTER, ESCAPE and SPACE going down.
int SkipKeyOf(const event_t *event)
{
    if (event->kind != EV_KEYDOWN)
        return 0;
    int key = event->data1;
    if (key == KEY_MOUSE1 || key == KEY_JOY1 || key == KEY_JOY1 + 2)
        key = KEY_ENTER;
    return key == KEY_ENTER || key == KEY_ESCAPE || key == ' ' ? key : 0;
}

// Asks once for the page to be skipped; the ticker takes the request.
bool RequestSkip()
{
    finale_state.skip = 1;
    return true;
}

const intropage_t &IntroPage(int entry)
{
    if (entry < TEXT_FIRST || entry > TEXT_LAST)
        entry = TEXT_FIRST;
    return intro_pages[entry - TEXT_FIRST];
}

void FlipIntroState()
{
    gamestate = gamestate == GS_INTRO ? GS_INTRO2 : GS_INTRO;
}

const char *swap_picture;
bool swap_half;
void DrawSwapPicture()
{
    ClearScreen(0);
    DrawPicture(0, 0, swap_picture, swap_half);
    TypeCharacters(finale_state.text, (finale_state.textpos - 10) / 2,
                   IntroPage(finale_state.page).text_x, IntroPage(finale_state.page).text_y, 12,
                   true);
}

void InPlaceWipe(const char *picture, bool half)
{
    swap_picture = picture;
    swap_half = half;
    if (Drawing() && finale_hooks.wipe)
        finale_hooks.wipe(DrawSwapPicture, INPLACE_WIPE_TICS);
}

void DrawBlack()
{
    ClearScreen(0);
}

void EndIntro()
{
    if (Drawing()) {
        if (finale_hooks.wipe)
            finale_hooks.wipe(DrawBlack, 69);
        if (finale_hooks.hold)
            finale_hooks.hold(70);
    }
    if (finale_hooks.open_banner_title)
        finale_hooks.open_banner_title();
    else
        F_BeginTitle();
}

// The page's own picture for this frame (some pages change it part-way).
const char *PagePicture(const finalestate_t &f)
{
    for (const pageswap_t &s : page_swaps)
        if (s.page == f.page && f.pageframe >= s.frame)
            return s.picture;
    if (f.page == 35 && f.pagetimer > 0 && f.pagetimer <= 140)
        return "SGRASS5";
    return IntroPage(f.page).picture;
}

void PageEffects(finalestate_t &f)
{
    char name[16];
    switch (f.page) {
    case 28:
        if (Drawing()) {
            V_DrawCreditText((320 - V_CreditTextWidth("BRAKVEL")) / 2, 80, 0, "BRAKVEL");
            V_DrawCreditText((320 - V_CreditTextWidth("PRESENTS")) / 2, 96, 0, "PRESENTS");
        }
        break;
    case 32:
        if (f.intro_x >= 0) {
            std::snprintf(name, sizeof name, "ROID00%.2d", f.pageframe % 35);
            DrawPicture(f.intro_x, 24, name, false);
        }
        break;
    case 35:
        if (f.pagetimer == 140)
            FlipIntroState();
        if (f.pagetimer > 0 && f.pagetimer <= 105) {
            static const char *const grass[3] = {"SGRASS2", "SGRASS3", "SGRASS4"};
            DrawPicture(123, 4, grass[((105 - f.pagetimer) / 6) % 3], false);
        }
        break;
    case 38: {
        int r = f.textpos;
        int dark = r >= 281 && r <= 314   ? 1
                   : r >= 351 && r <= 384 ? 2
                   : r >= 421 && r <= 454 ? 3
                                          : 0;
        if (dark) {
            std::snprintf(name, sizeof name, "%s%d", f.tics % 4 == 0 ? "BRITDRV" : "DARKDRV", dark);
            DrawPicture(0, 0, name, false);
        } else {
            F_DrawScrollingSky();
            bool odd = f.tics & 1;
            DrawPicture(f.intro_x, 8, odd ? "RUN2" : "RUN1", false);
            DrawPicture(f.intro_x, 72, odd ? "PEELOUT2" : "PEELOUT1", false);
            if (Drawing())
                V_FillBox(0, 112, 320, 88, 0);
        }
        break;
    }
    case 41:
        ClearScreen(0);
        DrawPicture(144, 0, "FENKOSAD", true);
        break;
    default:
        break;
    }
    for (const pageswap_t &s : page_swaps)
        if (s.page == f.page && f.pageframe == s.frame)
            InPlaceWipe(s.picture, true);
}

const scene_t *CurrentScene()
{
    const finalestate_t &f = finale_state;
    if (f.cutnum < 0 || f.cutnum >= NUMCUTSCENES || f.scene < 0 || f.scene >= MAXSCENES)
        return nullptr;
    return &cutscenes[f.cutnum].scene[f.scene];
}

int SceneCount(int cutscene)
{
    int n = cutscenes[cutscene].numscenes;
    return n < 0 ? 0 : n > MAXSCENES ? MAXSCENES : n;
}

// A scene's music, when it names a slot that exists.
void SceneMusic(const scene_t &s)
{
    if (s.musicslot > 0 && s.musicslot <= MUS_LASTSLOT)
        S_SwitchMusic(s.musicslot, 0);
}

void PictureName(const scene_t &s, int picture, char out[9])
{
    std::memcpy(out, s.picname[picture], 8);
    out[8] = 0;
}

void LoadScene(finalestate_t &f, const scene_t &s)
{
    f.text = s.text;
    f.picture = 0;
    f.pictimer = s.picduration[0];
    f.pic_x = s.xcoord[0];
    f.pic_y = s.ycoord[0];
    f.text_x = s.textxpos;
    f.text_y = s.textypos;
}

// The intro cutscene the scripts configure, or -1.
int IntroCutscene()
{
    int n = int(intro_to_play) - 1;
    return n >= 0 && n < NUMCUTSCENES ? n : -1;
}

int CreditsCutscene()
{
    int n = int(creditscutscene) - 1;
    return n >= 0 && n < NUMCUTSCENES ? n : -1;
}

void EndCutscene()
{
    if (finale_state.cutnum >= 0 && finale_state.cutnum == CreditsCutscene())
        F_BeginEvaluation();
    else
        F_AfterCutscene();
}

} // namespace

const char *F_StoryText(int entry)
{
    if (entry < TEXT_FIRST || entry > TEXT_LAST)
        return "";
    return story_texts[entry - TEXT_FIRST];
}

bool F_MapHasActText(int map)
{
    for (const acttext_t &a : act_texts)
        if (a.map == map)
            return true;
    return false;
}

void F_ClearSceneTexts()
{
    for (cutscene_t &c : cutscenes)
        for (scene_t &s : c.scene) {
            if (s.text)
                Z_ReleaseBlock(s.text);
            s.text = nullptr;
        }
}

void F_BeginTitle()
{
    gamestate = GS_TITLE;
    S_SwitchMusic(MUS_TITLE, looptitle);
    static const char *const pictures[] = {"TITLESKY", "TTWING",  "TTZYREL",  "TTSWAVE1",
                                           "TTSWAVE2", "TTSWIP1", "TTSPREP1", "TTSPREP2",
                                           "TTSPOP1",  "TTSPOP2", "TTSPOP3",  "TTSPOP4",
                                           "TTSPOP5",  "TTSPOP6", "TTSPOP7",  "TTBANNER"};
    for (const char *name : pictures)
        W_LoadPatchByName(name, ZT_LEVEL);
    finale_state.tics = 0;
    finale_state.animtimer = 0;
    finale_state.skyscroll = 0;
    CON_CloseNow();
}

void F_BeginMenuArt()
{
    BeginArt(GS_MENUART, MUS_MENUART, "TTMENUBG", "TTMENU");
}

void F_BeginOptionsArt()
{
    BeginArt(GS_OPTIONSART, MUS_OPTIONSART, "TTOPTBG", "TTOPT");
}

void F_TickTitleScreens()
{
    finale_state.tics++;
    finale_state.animtimer += 8;
}

void F_DrawScrollingSky()
{
    finalestate_t &f = finale_state;
    int64_t speed = titlescrollspeed;
    if (gamestate == GS_INTRO || gamestate == GS_INTRO2)
        speed *= 4;
    int64_t scroll = (int64_t(f.tics) * speed / 16) % 320;
    if (scroll < 0)
        scroll += 320;
    f.skyscroll = int32_t(scroll);
    int c = 320 - f.skyscroll;
    if (!Drawing())
        return;
    const patch_t *sky = Picture("TITLESKY");
    if (render_system == RENDER_SOFTWARE) {
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(sky);
        int pw = V_PatchWidth(sky);
        if (pw <= 0)
            return;
        int columns = vidstate.dupx > 0 ? vidstate.width / vidstate.dupx : 0;
        for (int i = 0; i < columns; i++)
            BlitColumnScaled(i, bytes, (c + i) % 320 % pw);
        return;
    }
    if (c != 0)
        V_DrawPatchWithFlags(320 - c, 0, VF_REPEATX, sky);
    if (c != 320)
        V_DrawPatchWithFlags(-c, 0, VF_REPEATX, sky);
}

void F_PaintTitle()
{
    const finalestate_t &f = finale_state;
    F_DrawScrollingSky();
    DrawPicture(30, 14, "TTWING", false);
    int t = f.tics;
    if (t <= 56) {
        struct popframe_t {
            int first, last, x, y;
            const char *name;
        };
        static const popframe_t pops[] = {
            {35, 35, 115, 15, "TTSPOP1"}, {36, 36, 114, 15, "TTSPOP2"},
            {37, 37, 113, 15, "TTSPOP3"}, {38, 38, 112, 15, "TTSPOP4"},
            {39, 39, 111, 15, "TTSPOP5"}, {40, 40, 110, 15, "TTSPOP6"},
            {41, 45, 109, 15, "TTSPOP7"}, {46, 48, 108, 12, "TTSPREP1"},
            {49, 51, 107, 9, "TTSPREP2"}, {53, 54, 106, 6, "TTSWIP1"},
        };
        for (const popframe_t &p : pops)
            if (t >= p.first && t <= p.last)
                DrawPicture(p.x, p.y, p.name, false);
        DrawPicture(93, 106, "TTZYREL", false);
    } else {
        DrawPicture(93, 106, "TTZYREL", false);
        DrawPicture(100, 3, (t / 5) & 1 ? "TTSWAVE1" : "TTSWAVE2", false);
    }
    DrawPicture(48, 142, "TTBANNER", false);
    if (Drawing())
        V_DarkenScreenTitle();
}

void F_DrawMenuArt()
{
    DrawArt("TTMENUBG", "TTMENU");
}

void F_DrawOptionsArt()
{
    DrawArt("TTOPTBG", "TTOPT");
}

void F_BeginIntro()
{
    int cutscene = IntroCutscene();
    if (cutscene >= 0) {
        F_BeginCutscene(cutscene, 0, 0);
        return;
    }
    gamestate = GS_INTRO;
    LeaveGameFlow();
    std::memset(&finale_state, 0, sizeof finale_state);
    finale_state.page = TEXT_FIRST;
    finale_state.text = F_StoryText(TEXT_FIRST);
    finale_state.intro_x = 256;
}

void F_TickIntro()
{
    finalestate_t &f = finale_state;
    f.tics++;
    f.textpos++;
    if (f.tics % 3 == 0)
        f.intro_x--;
    if (f.skip) {
        f.textpos += 64;
        f.skip = 0;
        if (f.pagetimer)
            f.pagetimer = 2;
    }
}

// ENTER skips a page; SPACE and ESCAPE leave the whole intro for the title.
bool F_IntroSkipKey(const event_t *event)
{
    int key = SkipKeyOf(event);
    if (!key)
        return false;
    if (key == KEY_ENTER)
        return RequestSkip();
    if (finale_hooks.open_banner_title)
        finale_hooks.open_banner_title();
    return true;
}

void F_PaintIntro()
{
    finalestate_t &f = finale_state;
    if (f.pagetimer)
        f.pagetimer--;
    f.pageframe++;
    if (f.pagetimer == 1) {
        if (f.page >= TEXT_LAST) {
            EndIntro();
            return;
        }
        if (f.page == 38)
            ClearScreen(4);
        f.page++;
        f.text = F_StoryText(f.page);
        if (f.page == 29)
            S_SwitchMusic(MUS_INTRO, 0);
        FlipIntroState();
        f.pageframe = 0;
        f.textpos = 0;
        f.pagetimer = 0;
        f.seqcount = 0;
    }
    ClearScreen(0);
    const intropage_t &page = IntroPage(f.page);
    DrawPicture(0, 0, PagePicture(f), page.half);
    PageEffects(f);
    TypeText(page.text_x, page.text_y, f.page == TEXT_LAST ? LAST_PAGE_LINGER : PAGE_LINGER);
}

void F_BeginActText()
{
    finalestate_t &f = finale_state;
    gamestate = GS_ACTTEXT;
    int entry = ACT_TEXT_DEFAULT;
    for (const acttext_t &a : act_texts)
        if (a.map == current_map)
            entry = a.entry;
    f.text = F_StoryText(entry);
    f.tics = 0;
    f.skip = 0;
    f.textdone = 0;
    std::snprintf(f.flat, sizeof f.flat, "%s", "FWATER1");
    f.helppage = 0;
}

bool F_ActTextKey(const event_t *event)
{
    if (finale_state.helppage || event->kind != EV_KEYDOWN || finale_state.skip)
        return false;
    finale_state.skip = 1;
    return true;
}

void F_TickActText()
{
    finalestate_t &f = finale_state;
    if (f.textdone)
        return;
    f.tics++;
    if (!f.skip || f.helppage)
        return;
    f.skip = 0;
    int32_t length = int32_t(std::strlen(f.text ? f.text : ""));
    if (f.tics < 3 * length) {
        f.tics += 0x40000000; // everything shows at once
    } else {
        gameaction = GA_NEXTMAP;
        f.textdone = 1;
    }
}

void F_PaintActText()
{
    const finalestate_t &f = finale_state;
    if (f.helppage) {
        DrawPicture(0, 0, "HELP2", false);
        return;
    }
    if (Drawing()) {
        int flat = W_FindLumpByName(f.flat);
        if (flat >= 0)
            V_TileFlat(0, 0, vidstate.width, vidstate.height, flat);
    }
    if (current_map == 4 || current_map == 5)
        DrawPicture(0, 0, "INTERSCR", false);
    if (f.textdone || f.tics < 10)
        return;
    TypeCharacters(f.text, (f.tics - 10) / 3, 10, 10, 11, false);
}

void F_BeginCutscene(int number, int after, int resetplayers)
{
    finalestate_t &f = finale_state;
    LeaveGameFlow();
    std::memset(&f, 0, sizeof f);
    f.after = after;
    f.resetplayers = resetplayers;
    f.cutnum = number >= 0 && number < NUMCUTSCENES ? number : -1;
    if (f.cutnum < 0 || SceneCount(f.cutnum) == 0) {
        // Nothing to show: the game goes on as after the cutscene.
        EndCutscene();
        return;
    }
    gamestate = GS_CUTSCENE;
    f.intro_x = 256;
    const scene_t &s = cutscenes[number].scene[0];
    LoadScene(f, s);
    SceneMusic(s);
}

bool F_CutsceneSkipKey(const event_t *event)
{
    if (finale_state.cutnum < 0 || finale_state.cutnum != IntroCutscene())
        return false;
    return SkipKeyOf(event) && RequestSkip();
}

void F_TickCutscene()
{
    finalestate_t &f = finale_state;
    f.tics++;
    f.textpos++;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i] || !(player_slots[i].cmd.buttons & BT_USE))
            continue;
        f.textpos += 64;
        f.skip = 0;
        if (f.pagetimer)
            f.pagetimer = 2;
    }
}

void F_PaintCutscene()
{
    finalestate_t &f = finale_state;
    // Nothing more once the last scene has ended.
    if (f.cutnum < 0 || f.cutnum >= NUMCUTSCENES || f.scene >= SceneCount(f.cutnum))
        return;
    if (f.pagetimer)
        f.pagetimer--;
    f.frame++;
    if (f.pagetimer == 1) {
        f.scene++;
        int count = SceneCount(f.cutnum);
        f.pagetimer = 0;
        f.frame = 0;
        f.textpos = 0;
        if (f.scene >= count) {
            EndCutscene();
            return;
        }
        const scene_t &s = cutscenes[f.cutnum].scene[f.scene];
        SceneMusic(s);
        LoadScene(f, s);
    }
    const scene_t *s = CurrentScene();
    if (!s)
        return;
    ClearScreen(0);
    int picture = f.picture < 0 || f.picture >= MAXSCENEPICS ? 0 : f.picture;
    char name[16];
    PictureName(*s, picture, name);
    DrawPicture(f.pic_x, f.pic_y, name, s->pichires[picture] != 0);
    if (f.pictimer > 0 && f.pictimer-- == 1) {
        char next[9] = {};
        if (picture < MAXSCENEPICS - 1)
            PictureName(*s, picture + 1, next);
        if (next[0]) {
            f.picture = picture + 1;
            f.pic_x = s->xcoord[f.picture];
            f.pic_y = s->ycoord[f.picture];
            f.pictimer = s->picduration[f.picture];
        } else {
            f.pagetimer = 2;
        }
    }
    TypeText(f.text_x, f.text_y, PAGE_LINGER);
}

void F_AfterCutscene()
{
    const finalestate_t &f = finale_state;
    if (f.after && is_server) {
        if (finale_hooks.ask_map_change)
            finale_hooks.ask_map_change(current_map, current_gametype, game_skill, f.resetplayers);
    } else if (f.cutnum >= 0 && f.cutnum == IntroCutscene()) {
        if (finale_hooks.open_banner_title)
            finale_hooks.open_banner_title();
    } else if (in_hooks.next_map && in_hooks.next_map() > 1098) {
        IN_FinishSpecialRoute();
    } else if (finale_hooks.request_next_map) {
        finale_hooks.request_next_map();
    }
}
