// The end of the special route: the credits pages, the evaluation with its
// prizes, and the game end's timed scene with its voices and mouth track.
#include "frontend/f_finale.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "core/w_wad.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_tick.h"
#include "play/zef_script.h"
#include "render/v_text.h"
#include "render/v_video.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Runs three screens in turn: the credits hand over to the evaluation, the evaluation to the
// ending, and the ending to the title through a hook. Each has a begin function that resets its
// state, a tick function that decides when to move on, and a paint function. All share
// finale_state and reuse its fields: pageframe is a page number in the credits, a got-them-all
// mark in the evaluation and a blink countdown in the ending. Some counters advance in the paint
// functions, so painting is not free of side effects and must happen once per frame.
creditpage_t credit_pages[CREDIT_PAGES];
// MeltToPage needs all three callbacks and leaves the page change abrupt if one is unset.
fwipehooks_t f_wipe_hooks;

namespace
{

constexpr int TAG_PURGEABLE = 101;
constexpr int CREDITS_TICS = 3150;   // 90 seconds of credits
constexpr int EVALUATION_TICS = 350; // 10 seconds of evaluation
constexpr int PRIZE_TIC = 175;       // the prizes and the unlocked list come half-way
constexpr int MUSIC_CREDITS = 1048;
constexpr int SFX_PRIZE = 101;
constexpr int SFX_ENDING_START = 70; // the scene's opening line
constexpr int SFX_VOICE_FIRST = 71;  // the four voice clips 71..74
constexpr int LAST_PAGE = CREDIT_PAGES - 1;
constexpr int MOD_PAGE = 18;     // the modification's own page
constexpr int PICTURE_PAGE = 17; // the closing picture, no text
constexpr int EMBLEM_GAME = 510; // finished the game
constexpr int EMBLEM_GEMS = 511; // finished it with all seven emeralds above the easy skills
constexpr uint16_t ALL_EMERALDS = 0x7F;

// The game's own pages 0..16: a heading and its lines (each in both variants).
struct creditsource_t {
    const char *title;
    // Entries left out of an initializer are null, and FillCreditPages stops at the first null or
    // after eight, so a gap in the list would hide the names after it.
    const char *lines[8];
};
constexpr creditsource_t credit_source[17] = {
    {"BRAKVEL", {"PRESENTS"}},
    {"PROGRAMMING", {"ARN TOLLISK", "MEDA ORVANE", "JOS KELLENBRU"}},
    {"ENGINE", {"MEDA ORVANE", "PIRO SANDEK", "ULF HARROWAY"}},
    {"LEVEL DESIGN", {"KESS MARROW", "TAVI UNDERLAKE", "BORRIN QUAYLE", "ODA FENNIMORE"}},
    {"CHARACTER ART", {"LINA VOSK", "RUUD PELLETIER", "SADE KORRIN"}},
    {"TEXTURES", {"HALE DUNMORE", "LINA VOSK", "IVO STRAND"}},
    {"MUSIC", {"CORIN BLAKESLEE", "NELL ASHBURN", "TOMAS VREY", "YARA OKONDE"}},
    {"SOUND", {"NELL ASHBURN", "EMRYS DALLOW", "PIKE HOLLAND", "UNA MERRIT"}},
    {"KART MODE", {"JOS KELLENBRU", "WREN CALLOWAY", "FENN OSRIC", "DAGNY THRALE"}},
    {"TESTING", {"ABEL MORNE", "GRETA SILL", "HUGO PARNELL", "ISLA VANTER", "MILO REDFERN"}},
    {"NETWORK CODE", {"PIRO SANDEK", "QUILL ABERNAL", "RHEA DOLAN"}},
    {"OPENGL RENDERER", {"ULF HARROWAY"}},
    {"SCRIPTS", {"TAVI UNDERLAKE", "ODA FENNIMORE"}},
    {"SPECIAL THANKS", {"THE VELK FORUMS", "ALL OUR TESTERS", "EVERY MAP MAKER"}},
    {"ALSO THANKS",
     {"OUR FAMILIES", "OUR FRIENDS", "THE PLAYTEST CREW", "THE CHAT ROOM", "ALL PLAYERS"}},
    {"PRODUCED BY", {"BRAKVEL"}},
    {"THANK YOU", {"FOR PLAYING"}},
};

// The lip-sync record kinds: 1..4 the mouth pictures B..E, anything else A.
constexpr const char *mouth_pictures[5] = {"MOUTA0", "MOUTB0", "MOUTC0", "MOUTD0", "MOUTE0"};

// The lip-sync track of the game end: the first twelve records and the long
// closed-mouth holds between the voice clips as they are timed, ten empty
// records at the end, and a talking rhythm of 2 and 3 frames in between,
// whose last free record takes whatever the sum of 2367 frames still needs.
constexpr int MOUTH_FRAMES_TOTAL = 2367;
// These closing records last zero frames, so once the painter reaches them it steps through one
// record per frame and then rests on the last.
constexpr int MOUTH_TAIL = 10;
// Evaluated at compile time, so a hold index outside the array or a leftover that is not positive
// stops the build. The steps must keep their order: fill, overwrite the holds, sum, then give the
// remainder to the last record before the empty tail.
constexpr std::array<mouthrecord_t, ENDING_MOUTH_RECORDS> BuildMouthTrack()
{
    std::array<mouthrecord_t, ENDING_MOUTH_RECORDS> t{};
    constexpr mouthrecord_t head[12] = {{2, 3}, {1, 3}, {0, 4}, {3, 2}, {1, 1}, {2, 4},
                                        {1, 2}, {2, 5}, {1, 2}, {0, 2}, {2, 3}, {1, 1}};
    constexpr struct {
        int record, frames;
    } holds[9] = {{57, 20},  {93, 140},  {175, 140}, {213, 28}, {251, 140},
                  {281, 25}, {346, 240}, {464, 20},  {497, 420}};
    // Indexed by the record number modulo 8, with every third record held for 3 frames. Record 14,
    // for example, takes kind 3 for 3 frames, since 14 % 8 is 6 and 14 % 3 is 2.
    constexpr uint16_t talk[8] = {1, 3, 2, 4, 0, 2, 3, 1};
    for (int i = 0; i < ENDING_MOUTH_RECORDS; i++)
        t[size_t(i)] = i < 12 ? head[i]
                       : i >= ENDING_MOUTH_RECORDS - MOUTH_TAIL
                           ? mouthrecord_t{0, 0}
                           : mouthrecord_t{talk[i % 8], i % 3 == 2 ? 3 : 2};
    // The holds replace talking records, so this has to come before the sum or the total would be
    // wrong.
    for (const auto &h : holds)
        t[size_t(h.record)] = {0, h.frames};
    int sum = 0;
    for (const mouthrecord_t &r : t)
        sum += r.frames;
    t[ENDING_MOUTH_RECORDS - MOUTH_TAIL - 1].frames += MOUTH_FRAMES_TOTAL - sum;
    return t;
}
constexpr std::array<mouthrecord_t, ENDING_MOUTH_RECORDS> mouth_track = BuildMouthTrack();
static_assert(mouth_track[ENDING_MOUTH_RECORDS - MOUTH_TAIL - 1].frames > 0,
              "the talking rhythm must leave room for the closing record");

// Sound 101 played on the step before, so the second prize stays quiet.
bool prize_sound_played;

// Gives null when neither the named lump nor BRDR_MM exists, so callers must test the result. If
// only BRDR_MM exists, the load is still asked for under the original name.
const patch_t *Picture(const char *name)
{
    if (W_FindLumpByName(name) == -1 && W_FindLumpByName("BRDR_MM") == -1)
        return nullptr;
    return static_cast<const patch_t *>(W_LoadPatchByName(name, TAG_PURGEABLE));
}

void DrawPicture(int x, int y, uint32_t flags, const char *name)
{
    if (const patch_t *p = Picture(name))
        V_DrawPatchWithFlags(x, y, flags, p);
}

bool CvarOn(const char *name)
{
    // A variable that is not registered counts as off.
    const cvar_t *var = CVAR_Lookup(name);
    return var && var->value != 0;
}

// A text field of a page: the text, cut to fit, ending in a newline.
void SetCreditText(char (&out)[CREDIT_TEXT], const char *text)
{
    // The precision is two less than the field, leaving room for the newline and the terminator
    // however long the text is.
    std::snprintf(out, sizeof out, "%.*s\n", int(sizeof out) - 2, text);
    // Text that brings its own newline is cut after the first one: "AB\nCD" is stored as "AB\n",
    // so a field never spans two lines.
    if (char *nl = std::strchr(out, '\n'); nl && nl[1])
        nl[1] = '\0';
}

// Pages are cleared before they are filled, so a second run of the credits leaves no old lines
// behind. The game's own pages store the same name in both variants; the modification's page has a
// single line whose second text is the real-name variant.
void FillCreditPages()
{
    for (int p = 0; p < int(std::size(credit_source)); p++) {
        creditpage_t &page = credit_pages[p];
        page = creditpage_t{};
        SetCreditText(page.title, credit_source[p].title);
        for (int i = 0; i < 8 && credit_source[p].lines[i]; i++) {
            SetCreditText(page.line[i], credit_source[p].lines[i]);
            SetCreditText(page.realname[i], credit_source[p].lines[i]);
            page.lines = uint8_t(i + 1);
        }
    }
    if (mod_credits_page) {
        creditpage_t &page = credit_pages[MOD_PAGE];
        page = creditpage_t{};
        SetCreditText(page.title, mod_credits.title);
        SetCreditText(page.line[0], mod_credits.line[0]);
        SetCreditText(page.realname[0], mod_credits.line[1]);
        page.lines = 1;
    }
}

// What every screen here does as it begins.
void EnterScreen(gamestate_t state)
{
    gamestate = state;
    // Any action still pending is dropped, so it cannot pull the game out of the screen that is
    // just starting.
    gameaction = GA_NOTHING;
    paused = false;
    CON_CloseNow();
    CON_ClearNotifyTimers();
}

int PageInterval()
{
    // The interval is counted in painted frames. At one frame per tic, and leaving the transitions
    // aside, 3150 / 174 gives room for about 18 pages and 3150 / 165 for about 19, which makes
    // room for the modification's page.
    return mod_credits_page ? 165 : 174;
}

void ClearScreen()
{
    V_FillBox(0, 0, vidstate.width, vidstate.height, 0);
}

// The melt from the page on screen to the next one, at most 34 tics long.
void MeltToPage(int page)
{
    if (!f_wipe_hooks.capture_start || !f_wipe_hooks.capture_end || !f_wipe_hooks.step)
        return;
    // The order matters: the old page must be captured while it is still on screen, and the new
    // one drawn before the end capture.
    f_wipe_hooks.capture_start();
    ClearScreen();
    F_DrawCreditsPage(page);
    f_wipe_hooks.capture_end(0, 0, vidstate.width, vidstate.height);
    uint32_t start = I_TicCount();
    // Starting one tic behind makes the first pass take a step at once instead of waiting for the
    // clock to move.
    uint32_t last = start - 1;
    int done = 0;
    do {
        uint32_t now = I_TicCount();
        if (now == last) {
            I_YieldCpu();
            // In a do-while loop this jumps to the condition, so the time limit is still checked
            // while waiting.
            continue;
        }
        // The step receives the tics that really passed, so a slow frame advances the melt
        // further. Input, menu and display are served inside the loop because nothing returns to
        // the caller until it ends.
        done = f_wipe_hooks.step(0, 0, vidstate.width, vidstate.height, int(now - last));
        last = now;
        I_PollInput();
        I_FlushPendingUpdate();
        M_DrawActivePage();
        I_PresentFrame();
    } while (!done && I_TicCount() < start + 34);
}

// OpenGL has no melt: the input and the menus stay alive for 31 tics.
void PauseBetweenPages()
{
    uint32_t start = I_TicCount();
    do {
        I_PollInput();
        I_FlushPendingUpdate();
        M_DrawActivePage();
    } while (I_TicCount() < start + 31);
}

// Several prizes may be granted in one call of GrantPrizes, but only the first of them makes the
// sound.
void MarkPrizeSound()
{
    if (!prize_sound_played)
        S_PlaySfx(nullptr, SFX_PRIZE);
    prize_sound_played = true;
}

// The end-of-game prizes; once per evaluation, and never in a net game or a
// modified one.
void GrantPrizes()
{
    prize_sound_played = false;
    if (modifiedgame || netgame)
        return;
    // The badge is raised only when the emblem is new, so finishing the game again shows no badge
    // for it.
    if (!emblem_table[EMBLEM_GAME].collected) {
        emblem_table[EMBLEM_GAME].collected = 1;
        MarkPrizeSound();
        finale_state.newbadge[0] = 1;
    }
    if ((emeralds & ALL_EMERALDS) == ALL_EMERALDS) {
        if (game_skill <= 1) {
            // On the easy skills the emeralds are taken away. The evaluation still knows they were
            // all held, because F_BeginEvaluation recorded that in pageframe earlier, and from
            // here on the gems are drawn as missing.
            emeralds = 0;
        } else {
            if (!emblem_table[EMBLEM_GEMS].collected) {
                emblem_table[EMBLEM_GEMS].collected = 1;
                MarkPrizeSound();
                finale_state.newbadge[1] = 1;
            }
            progress_flags |= 0x8;
        }
    }
    // Counted after the emblems above are set, so one earned just now can complete the collection.
    int collected = 0;
    for (const emblem_t &e : emblem_table)
        collected += e.collected != 0;
    if (collected == numemblems)
        progress_flags |= 0x10;
    // Both values set bits 0x1 and 0x100; a skill above 4 adds 0x400. Bit 0x1 is the one
    // F_CreditsSkipKey asks for.
    progress_flags |= game_skill > 4 ? 0x501 : 0x101;
    completion_count++;
}

// Called by the painter when a record runs out and by F_TickEnding when a voice clip starts. The
// index stops at the last record, so further calls do no harm.
void AdvanceMouth()
{
    finale_state.mouth = std::min(finale_state.mouth + 1, ENDING_MOUTH_RECORDS - 1);
    finale_state.mouthframes = ending_mouth_table[finale_state.mouth].frames;
}

const char *MouthPicture()
{
    int m = std::clamp(finale_state.mouth, 0, ENDING_MOUTH_RECORDS - 1);
    uint16_t kind = ending_mouth_table[m].kind;
    return mouth_pictures[kind <= 4 ? kind : 0];
}

// Row 0 of the base colormap: the palette index a colour number shows as.
uint32_t BaseColour(int index)
{
    int lump = W_FindLumpByName("COLORMAP");
    // A lump shorter than one full row could not answer for every index, so the number is then
    // used unchanged. The index must lie in 0..255.
    if (lump == -1 || W_LumpSize(lump) < 256)
        return uint32_t(index);
    const auto *map = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, TAG_PURGEABLE));
    return map ? map[index] : uint32_t(index);
}

// The hand follows the step and the tics left in it. During step 1 nothing shows until 25 tics
// remain, then DEHAND1 down to 23, DEHAND2 from 22 to 18 and DEHAND3 from 17, which stays up
// through steps 2 to 4. These limits depend on the timers set in F_BeginEnding and F_TickEnding
// and must change with them.
const char *EndingHand()
{
    int step = finale_state.animtimer, left = finale_state.pagetimer;
    if ((step == 1 && left <= 17) || (step >= 2 && step <= 4) || (step == 5 && left > 105))
        return "DEHAND3";
    if (step == 1 && left >= 18 && left <= 22)
        return "DEHAND2";
    if ((step == 1 && left >= 23 && left <= 25) || (step == 5 && left >= 102 && left <= 104))
        return "DEHAND1";
    return nullptr;
}

} // namespace

const mouthrecord_t *const ending_mouth_table = mouth_track.data();

// A setting of 3 starts cutscene 2 and returns before any credits state is touched. Otherwise the
// timers are reset and the pages rebuilt, so a changed modification text is picked up on each run.
void F_BeginCredits()
{
    if (creditscutscene) {
        // The setting holds the cutscene number + 1; one outside the table
        // falls back to the credits pages.
        int number = creditscutscene - 1;
        if (number < NUMCUTSCENES) {
            F_BeginCutscene(number, 0, 0);
            return;
        }
    }
    EnterScreen(GS_CREDITS);
    S_HaltMusic();
    S_SwitchMusic(MUSIC_CREDITS, 0);
    finale_state.pageframe = 0;
    finale_state.tics = 0;
    finale_state.skip = 0;
    finale_state.pagetimer = PageInterval();
    FillCreditPages();
}

void F_TickCredits()
{
    // The tic count alone ends the credits, whatever page is showing; the evaluation begins on
    // tick 3151.
    if (++finale_state.tics > CREDITS_TICS)
        F_BeginEvaluation();
}

void F_DrawCreditsPage(int page)
{
    // The bounds test guards the table lookup below, so an invalid page number draws nothing.
    if (page < 0 || page >= CREDIT_PAGES)
        return;
    if (page >= 1 && page <= 16)
        DrawPicture(0, 0, 0, "CREDIT01");
    else if (page == PICTURE_PAGE)
        DrawPicture(0, 0, 0, "CREDIT02");
    const creditpage_t &p = credit_pages[page];
    int lines = std::min<int>(p.lines, 8);
    // The heading moves up as lines are added. Four lines put it at 200 / 5 = 40 with the names at
    // 64, 88, 112 and 136; a single line puts it at 84 with the name at 108. With no lines the
    // divisor is still 1.
    int y = 200 / (lines + 1) - (lines == 1 ? 16 : 0);
    V_DrawCreditText((320 - V_CreditTextWidth(p.title)) / 2, y, 0, p.title);
    y += 24;
    bool real = CvarOn("realnames");
    for (int i = 0; i < lines; i++, y += 24) {
        const char *text = real ? p.realname[i] : p.line[i];
        V_DrawCreditText((320 - V_CreditTextWidth(text)) / 2, y, 0, text);
    }
}

void F_PaintCredits()
{
    ClearScreen();
    // Counts painted frames, and zero still shows the page, so an interval of 174 turns the page
    // on the 175th call.
    if (--finale_state.pagetimer != -1) {
        F_DrawCreditsPage(finale_state.pageframe);
        return;
    }
    finale_state.pagetimer = PageInterval();
    // The screen was just cleared, so the old page is drawn again to give the melt something to
    // start from.
    F_DrawCreditsPage(finale_state.pageframe);
    // The last page stays however many frames the credits run.
    finale_state.pageframe = std::min(finale_state.pageframe + 1, LAST_PAGE);
    if (render_system == RENDER_SOFTWARE)
        MeltToPage(finale_state.pageframe);
    else if (render_system != RENDER_NONE)
        PauseBetweenPages();
}

bool F_CreditsSkipKey(const event_t *event)
{
    // Skipping is allowed only once bit 0x1 is set, which GrantPrizes does when the game is
    // finished.
    if (!(progress_flags & 0x1) || event->kind != EV_KEYDOWN)
        return false;
    int key = event->data1;
    // The mouse button and two joystick buttons are folded into Enter so that one test below
    // covers them all.
    if (key == KEY_MOUSE1 || key == KEY_JOY1 || key == KEY_JOY1 + 2)
        key = KEY_ENTER;
    if (key != KEY_ESCAPE && key != KEY_ENTER && key != ' ')
        return false;
    // The key is only noted in finale_state here; true tells the caller that the event has been
    // used.
    finale_state.skip = 1;
    return true;
}

void F_BeginEvaluation()
{
    EnterScreen(GS_EVALUATION);
    // Remembered now because GrantPrizes may clear the emeralds half-way through this screen, and
    // the message must not change with them.
    finale_state.pageframe = (emeralds & ALL_EMERALDS) == ALL_EMERALDS ? 64 : 0;
    finale_state.tics = 0;
    finale_state.newbadge[0] = finale_state.newbadge[1] = 0;
}

void F_TickEvaluation()
{
    // The equality test makes the grant and the save happen on exactly one tick, since tics only
    // rises during this screen.
    if (++finale_state.tics == PRIZE_TIC) {
        GrantPrizes();
        // Once, after the prizes: the file is rewritten whole or not at all.
        if (in_hooks.write_game_data)
            in_hooks.write_game_data();
    }
    if (finale_state.tics > EVALUATION_TICS)
        F_BeginEnding();
}

// The caller's array must hold NUMUNLOCKABLES entries; only the first ones, up to the returned
// count, are written.
int F_EvaluationUnlocked(const char *names[NUMUNLOCKABLES])
{
    int shown = 0;
    for (const unlockable_t &u : unlockables) {
        bool time_met = u.neededtime && M_BestTimesWithin(u.neededtime);
        bool earned;
        // An emblem requirement comes first and a time requirement, if present, must be met as
        // well; time alone is next, and the progress bits count only when neither is set. Any one
        // matching bit is enough, and an entry with no requirement at all is never earned.
        if (u.neededemblems)
            earned = M_EmblemsCollected(0) >= u.neededemblems && (!u.neededtime || time_met);
        else if (u.neededtime)
            earned = time_met;
        else
            earned = (u.neededgrade & progress_flags) != 0;
        if (earned)
            names[shown++] = u.name;
    }
    return shown;
}

void F_PaintEvaluation()
{
    ClearScreen();
    if (finale_state.pageframe == 64) {
        V_DrawHudText(114, 16, 0, "GOT THEM ALL!");
        if (game_skill <= 1) {
            V_DrawHudTextCentred(160, 100, VF_REMAP, "Or have you? Play on Normal");
            V_DrawHudTextCentred(160, 116, VF_REMAP, "or higher to collect them all!");
        }
    } else {
        V_DrawHudText(124, 16, 0, "TRY AGAIN!");
    }

    static const char *const gems[7] = {"CEMGA0", "CEMOA0", "CEMPA0", "CEMBA0",
                                        "CEMRA0", "CEMLA0", "CEMYA0"};
    // Advanced here, not in the tick function, so the ring turns with the painted frames.
    int a = ++finale_state.animtimer;
    for (int k = 0; k < 7; k++) {
        int angle = a + 50 * k;
        // Converts degrees to table steps at 1024 per 45 degrees, so 90 becomes 2048. The product
        // is taken in 64 bits, then wrapped to one turn.
        int index = int((int64_t(angle) * 1024 / 45) % FINEANGLES);
        // The remainder keeps the sign of the angle, so a negative one needs a full turn added
        // before it can index the tables.
        if (index < 0)
            index += FINEANGLES;
        finale_state.pagetimer = angle;
        // The table values are 16.16 fixed point, so dividing by 65536 gives -1..1 and the gems
        // circle (160, 100) at a radius of 48. At 90 degrees a gem sits near (160, 148).
        int x = 160 + int(48.0 * fine_cosine[index] / 65536);
        int y = 100 + int(48.0 * fine_sine[size_t(index)] / 65536);
        const patch_t *p = Picture(gems[k]);
        if (!p)
            continue;
        // Bit k of emeralds belongs to gem k, so the picture order above must match the bit order.
        // A missing gem is drawn translucent.
        if (emeralds & (1 << k))
            V_DrawPatchWithFlags(x, y, 0, p);
        else
            V_DrawPatchBlended(x, y, VF_TRANS2 | VF_RAWOFFSETS, p);
    }
    if (finale_state.animtimer > 359)
        finale_state.animtimer -= 360;

    // The badges and the list wait for the tick that grants the prizes, so they never show a
    // result that is not yet decided.
    if (finale_state.tics < PRIZE_TIC)
        return;
    if (finale_state.newbadge[0])
        DrawPicture(120, 192, 0, "NWNGA0");
    if (finale_state.newbadge[1])
        DrawPicture(200, 192, 0, "NWNGA0");
    V_DrawHudText(8, 16, VF_REMAP, "Unlocked:");
    // A modification that keeps its own data lists its earned unlockables by name and skips the
    // fixed lines below.
    if (mod_keeps_data) {
        const char *names[NUMUNLOCKABLES];
        int shown = F_EvaluationUnlocked(names);
        for (int i = 0; i < shown; i++)
            V_DrawHudText(8, 32 + 8 * i, 0, names[i]);
        return;
    }
    if (progress_flags & 0x1)
        V_DrawHudText(8, 56, 0, "Zyrel R");
    if (progress_flags & 0x100)
        V_DrawHudText(8, 64, 0, "Kovar Kart");
    if (netgame)
        V_DrawHudText(8, 96, VF_REMAP, "Prizes only\nawarded in\nsingle player!");
    else if (modifiedgame)
        V_DrawHudText(8, 96, VF_REMAP, "Prizes not\nawarded in\nmodified games!");
}

void F_BeginEnding()
{
    // A modified game asks for the title instead of playing the closing scene, provided the hook
    // is set.
    if (modifiedgame && in_hooks.open_banner_title)
        in_hooks.open_banner_title();
    EnterScreen(GS_ENDING);
    S_HaltMusic();
    finale_state.pagetimer = 280;
    finale_state.animtimer = 1;
    finale_state.tics = 0;
    finale_state.pageframe = 0;
    finale_state.mouth = 0;
    finale_state.mouthframes = ending_mouth_table[0].frames;
    // The results are ignored; the calls only have the pictures loaded before the first frame
    // needs them.
    for (const char *name : {"ZYRLDEND", "DEHAND1", "DEHAND2", "DEHAND3", "DEBLINK1", "DEBLINK2"})
        Picture(name);
}

// A timer of n takes n + 1 calls, as the step acts on the call after it reaches zero. With 280 at
// the start and the five values below, the title is requested on call 1651.
void F_TickEnding()
{
    if (finale_state.pagetimer > 0) {
        finale_state.pagetimer--;
        return;
    }
    // The step that ends acts: voice clips 1..4, the closing text, the title.
    static constexpr int next_timer[5] = {245, 245, 315, 385, 175};
    int step = finale_state.animtimer++;
    if (step >= 1 && step <= 4) {
        S_PlaySfx(nullptr, SFX_VOICE_FIRST + step - 1);
        // Moving on one record as the clip starts ends the long closed-mouth hold, which brings
        // the mouth back in line with the voice even if the frame count has drifted.
        AdvanceMouth();
    }
    if (step >= 1 && step <= 5) {
        // The painter counts tics up again from here; its test for step 1 keeps the opening sound
        // from repeating.
        finale_state.tics = 0;
        finale_state.pagetimer = next_timer[step - 1];
        return;
    }
    if (in_hooks.open_banner_title)
        in_hooks.open_banner_title();
}

void F_PaintEnding()
{
    // The mouth track is timed in painted frames, so its pace depends on one paint per tic.
    if (--finale_state.mouthframes <= 0)
        AdvanceMouth();
    // The opening line starts on the second painted frame of step 1.
    if (++finale_state.tics == 2 && finale_state.animtimer == 1)
        S_PlaySfx(nullptr, SFX_ENDING_START);

    V_FillBox(0, 0, 184, 200, BaseColour(215));
    V_FillBox(184, 0, 136, 200, BaseColour(4));
    DrawPicture(216, 36, 0, "ZYRLDEND");

    // A blink now and then; cosmetic, so it never touches the game's random.
    if (finale_state.pageframe > 0)
        finale_state.pageframe--;
    // The random number is drawn on every frame, as it stands first in the condition. A blink
    // starts only when none is running and the timer is odd; pageframe then counts 3, 2, 1 over
    // three frames, showing DEBLINK1, DEBLINK2 and DEBLINK1 again.
    if (M_CosmeticRandom() == 255 && finale_state.pageframe == 0 && (finale_state.pagetimer & 1))
        finale_state.pageframe = 3;
    if (finale_state.pageframe == 1 || finale_state.pageframe == 3)
        DrawPicture(230, 79, 0, "DEBLINK1");
    else if (finale_state.pageframe == 2)
        DrawPicture(230, 79, 0, "DEBLINK2");
    if (const char *hand = EndingHand())
        DrawPicture(189, 111, 0, hand);
    DrawPicture(254, 98, 0, MouthPicture());

    // The step only rises, and each paragraph tests for its step or later, so the text builds up
    // and earlier parts stay on screen.
    int step = finale_state.animtimer;
    V_DrawHudText(8, 4, 0,
                  "Thanks for playing the VELK\ndemo. This is the last release\nbefore the "
                  "final game comes\nout, but here are several\nthings you you can do to\ntide "
                  "you over:");
    if (step >= 2)
        V_DrawHudText(8, 80, 0,
                      "1) Visit the VELK website at\nwww.example.org for news\nand updates.");
    if (step >= 3)
        V_DrawHudText(8, 120, 0, "2) Poke around the addons\nsection of the website.");
    if (step >= 4)
        V_DrawHudText(8, 152, 0, "3) Chat with us in #velk on\nirc.example.org!");
    if (step >= 5)
        V_DrawHudText(8, 184, 0, "Returning to title screen...");
}
