// The credits, the evaluation and the game end: the way from the last race
// through the three screens to the title, the skip key, the page and mouth
// cursors, the prizes and the list of unlocked things.
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"

#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/w_wad.h"
#include "frontend/f_finale.h"
#include "frontend/in_inter.h"
#include "game/g_game.h"
#include "game/g_gamedata.h"
#include "net/d_netcmd.h"
#include "play/p_header.h"
#include "play/p_tick.h"
#include "play/zef_script.h"
#include "render/v_video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int KART_MAP = 3; // the base data's last race, whose next map is 1101

// The globals these tests change, put back as the other tests expect them.
struct Restore {
    // Members initialise in the order they are declared, so the game starts before the copies
    // below are taken. What the destructor puts back is therefore the state just after that start.
    bool started = T_StartGame({"-server", "-warp", "1"});
    bool modified = modifiedgame, keeps = mod_keeps_data, net = netgame;
    bool modpage = mod_credits_page;
    uint32_t progress = progress_flags;
    uint16_t gems = emeralds;
    int32_t completions = completion_count;
    int skill = game_skill;
    int gametype = current_gametype;
    int render = render_system;
    emblem_t emblems[MAXEMBLEMS];
    unlockable_t unlocks[NUMUNLOCKABLES];
    inhooks_t hooks = in_hooks;
    fwipehooks_t wipes = f_wipe_hooks;
    Restore()
    {
        // The two tables are arrays and are copied in the body, before a test can change an entry.
        // The destructor copies them back the same way.
        std::copy(std::begin(emblem_table), std::end(emblem_table), emblems);
        std::copy(std::begin(unlockables), std::end(unlockables), unlocks);
        // A game as the special route ends it: single play, unmodified.
        modifiedgame = false;
        mod_keeps_data = false;
        netgame = false;
        mod_credits_page = false;
        // With the wipe hooks cleared, a page change in the software renderer finds no melt to
        // run. The melt test sets its own hooks after this constructor.
        f_wipe_hooks = {};
    }
    ~Restore()
    {
        modifiedgame = modified;
        mod_keeps_data = keeps;
        netgame = net;
        mod_credits_page = modpage;
        progress_flags = progress;
        emeralds = gems;
        completion_count = completions;
        game_skill = skill;
        current_gametype = gametype;
        render_system = render;
        std::copy(std::begin(emblems), std::end(emblems), emblem_table);
        std::copy(std::begin(unlocks), std::end(unlocks), unlockables);
        in_hooks = hooks;
        f_wipe_hooks = wipes;
        // Written last, once the flags, emeralds and tables are back, so the file on disk agrees
        // with the restored globals. It calls the writer directly, so the counting hooks play no
        // part.
        G_WriteGameDataFile();
    }
};

int game_data_writes;
// Counts and still writes, because the first test reads the file back afterwards.
void CountWrite()
{
    game_data_writes++;
    G_WriteGameDataFile();
}
// For tests that run through invented cases: the count goes up while the file on disk stays as it
// was.
void CountWriteOnly()
{
    game_data_writes++;
}
int title_openings;
// Stands in for opening the title. It leaves gamestate alone, so a test can still read the state
// the finale code had set when the hook ran.
void CountTitle()
{
    title_openings++;
}

// Reads the base archive's own header of the map again, whatever an added
// archive of an earlier test said.
void BaseHeader(int map, const char *lump)
{
    P_ResetMapHeader(map);
    int found = W_FindLumpInFile(lump, 0, 0);
    ASSERT_GE(found, 0);
    ZEF_ReadLump(found);
}

// Reads the game-data file back into the tables, as the next run would.
void ReadBackGameData()
{
    char path[512];
    G_GameDataPath(path, sizeof path);
    std::string bytes = T_ReadFile(path);
    ASSERT_EQ(bytes.size(), GAMEDATA_SIZE);
    progress_flags = 0;
    emblem_table[510].collected = 0;
    ASSERT_TRUE(G_UnpackGameData(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()));
}

// Plays the whole chain through T_RunTic, one empty command a tic, and counts the tics in each
// state. The flags, emblem 510 and emeralds start empty so that the prizes found at the end were
// won on this run.
TEST(Credits, LastRaceRunsCreditsEvaluationAndGameEndBackToTheTitle)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    ASSERT_TRUE(gamedata_loaded);
    BaseHeader(KART_MAP, "MAP03D");
    ASSERT_EQ(P_MapHeader(KART_MAP)->nextlevel, 1101);
    progress_flags = 0;
    emblem_table[510].collected = 0;
    emeralds = 0;
    game_data_writes = 0;
    in_hooks.write_game_data = CountWrite;

    D_AskMapChange(KART_MAP, GT_RACE, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, KART_MAP);
    G_RequestLevelComplete();
    T_RunTic(ticcmd_t{});
    ASSERT_EQ(gamestate, GS_INTERMISSION);
    ASSERT_TRUE(T_RunUntilState(GS_CREDITS, 2000));
    // Taken on reaching the credits, with the write count zeroed again, so that writes made during
    // the race and the intermission do not count towards the one expected from the evaluation.
    int32_t completions = completion_count;
    game_data_writes = 0;

    // 3150 tics of credits (90 seconds), the evaluation on the next one.
    for (int tic = 1; tic <= 3150; tic++) {
        T_RunTic(ticcmd_t{});
        ASSERT_EQ(gamestate, GS_CREDITS) << "tic " << tic;
    }
    T_RunTic(ticcmd_t{});
    ASSERT_EQ(gamestate, GS_EVALUATION);

    // The prizes half-way, written once whatever the frames drawn meanwhile.
    int tics = 0;
    // The limit of 400 ends the loop if the state never changes. The tic that leaves the
    // evaluation is counted too, which makes 351 out of 350.
    while (gamestate == GS_EVALUATION && tics < 400) {
        T_RunTic(ticcmd_t{});
        if (gamestate == GS_EVALUATION)
            F_PaintEvaluation();
        tics++;
    }
    EXPECT_EQ(tics, 351) << "350 tics of evaluation, the game end on the next";
    ASSERT_EQ(gamestate, GS_ENDING);
    EXPECT_EQ(game_data_writes, 1);
    EXPECT_EQ(completion_count, completions + 1);
    ReadBackGameData();
    // The mask picks the two bits that this finish must set. Other bits, such as 0x400 for the top
    // skill, depend on the settings and are left out.
    EXPECT_EQ(progress_flags & 0x101, 0x101u);
    EXPECT_TRUE(emblem_table[510].collected);

    // The game end: 280 + 245 + 245 + 315 + 385 + 175 tics and one per step.
    tics = 0;
    // The six times add up to 1645, and one more tic for each of the six steps gives 1651.
    while (gamestate == GS_ENDING && tics < 2000) {
        T_RunTic(ticcmd_t{});
        tics++;
    }
    EXPECT_EQ(tics, 1651);
    EXPECT_EQ(gamestate, GS_TITLE);
}

// A key skips when bit 0x1 of the progress flags is set, the bit the evaluation awards; 0x100
// alone is not enough. Among the joystick buttons the first and third skip and the second does
// not, and a key release has no effect.
TEST(Credits, SkipKeysStartTheEvaluationOnlyOnceTheGameWasFinished)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    const struct {
        uint32_t progress;
        int kind, key;
        bool skips;
    } cases[] = {
        {0x1, EV_KEYDOWN, KEY_ENTER, true},     {0x1, EV_KEYDOWN, KEY_ESCAPE, true},
        {0x1, EV_KEYDOWN, ' ', true},           {0x1, EV_KEYDOWN, KEY_MOUSE1, true},
        {0x1, EV_KEYDOWN, KEY_JOY1, true},      {0x1, EV_KEYDOWN, KEY_JOY1 + 2, true},
        {0x1, EV_KEYDOWN, KEY_JOY1 + 1, false}, {0x1, EV_KEYDOWN, KEY_MOUSE1 + 1, false},
        {0x1, EV_KEYDOWN, 'a', false},          {0x1, EV_KEYUP, KEY_ENTER, false},
        {0x100, EV_KEYDOWN, KEY_ENTER, false},  {0x0, EV_KEYDOWN, KEY_ESCAPE, false},
        {0x0, EV_KEYDOWN, ' ', false},
    };
    for (const auto &c : cases) {
        progress_flags = c.progress;
        // Begins the credits afresh for each case. The skipping cases come first, so the later
        // ones also show that this call leaves the evaluation state and clears the skip mark.
        F_BeginCredits();
        ASSERT_EQ(gamestate, GS_CREDITS);
        event_t ev{c.kind, c.key, 0, 0};
        G_HandleGameEvent(&ev);
        EXPECT_EQ(gamestate, c.skips ? GS_EVALUATION : GS_CREDITS)
            << "progress " << c.progress << " key " << c.key << " kind " << c.kind;
        EXPECT_EQ(finale_state.skip, c.skips ? 1 : 0) << "key " << c.key;
    }
}

// The page cursor is driven by drawn frames alone, as no tic runs here. Without the mod page,
// frame 174 is still on page 0 and frame 175 shows page 1.
TEST(Credits, PagesTurnEveryIntervalAndStopOnTheLastPage)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    render_system = RENDER_SOFTWARE;
    modcredits_t kept = mod_credits;
    std::snprintf(mod_credits.title, sizeof mod_credits.title, "Modification By\n");
    // The same text goes into two slots, while page 18 is expected to hold it once, with a line
    // count of 1.
    std::snprintf(mod_credits.line[0], sizeof mod_credits.line[0], "THE MOD TEAM\n");
    std::snprintf(mod_credits.line[1], sizeof mod_credits.line[1], "THE MOD TEAM\n");
    const struct {
        bool mod_page;
        int frames_a_page; // the interval + 1
    } cases[] = {{false, 175}, {true, 166}};
    for (const auto &c : cases) {
        mod_credits_page = c.mod_page;
        F_BeginCredits();
        ASSERT_EQ(gamestate, GS_CREDITS);
        // Far more frames than tics, as a fast machine draws them.
        for (int frame = 1; frame <= 30 * c.frames_a_page; frame++) {
            F_PaintCredits();
            int want = std::min(frame / c.frames_a_page, CREDIT_PAGES - 1);
            ASSERT_EQ(finale_state.pageframe, want)
                << "frame " << frame << " with the mod page " << c.mod_page;
        }
    }
    // The game's pages hold a heading and their lines; the mod page its one line.
    EXPECT_STREQ(credit_pages[0].title, "BRAKVEL\n");
    const int lines[17] = {1, 3, 3, 4, 3, 3, 4, 4, 4, 5, 3, 1, 2, 3, 5, 1, 1};
    for (int p = 0; p < 17; p++) {
        EXPECT_EQ(credit_pages[p].lines, lines[p]) << "page " << p;
        for (int i = 0; i < lines[p]; i++) {
            EXPECT_STREQ(credit_pages[p].line[i], credit_pages[p].realname[i]);
            size_t n = std::strlen(credit_pages[p].line[i]);
            // More than one character is needed before the last one is read: an empty line would
            // put n - 1 out of range, and a lone newline would be a blank credit.
            ASSERT_GT(n, 1u);
            EXPECT_EQ(credit_pages[p].line[i][n - 1], '\n');
        }
    }
    EXPECT_EQ(credit_pages[17].lines, 0);
    EXPECT_EQ(credit_pages[18].lines, 1);
    EXPECT_STREQ(credit_pages[18].title, "Modification By\n");
    EXPECT_STREQ(credit_pages[18].line[0], "THE MOD TEAM\n");
    // Restore does not hold mod_credits, so the test puts it back itself.
    mod_credits = kept;
}

// The first screen row with any ink, after the page is drawn on black.
int FirstInkRow(int page)
{
    V_FillBox(0, 0, vidstate.width, vidstate.height, 0);
    F_DrawCreditsPage(page);
    for (int y = 0; y < vidstate.height; y++)
        for (int x = 0; x < vidstate.width; x++)
            if (vidstate.buffer[size_t(y) * size_t(vidstate.rowbytes) + size_t(x)])
                return y;
    return -1;
}

// Compares two pages by the difference of their first ink rows, not by absolute rows. Both titles
// start with the same letter, so the blank space above the glyph is the same on both and cancels
// out, leaving 84 - 33 = 51.
TEST(Credits, TitleSitsHigherTheMoreLinesThePageHas)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    ASSERT_TRUE(vidstate.buffer);
    // The expected rows are in 320 by 200 coordinates, so the screen must have that width for one
    // unit to be one row.
    ASSERT_EQ(vidstate.width, 320);
    F_BeginCredits();
    // Page 0 has one line: 200 / 2 - 16 = 84. Page 9 has five: 200 / 6 = 33.
    // Page 0 has no backdrop; page 9's is taken away to see the text alone.
    creditpage_t five = credit_pages[9];
    credit_pages[0].title[0] = 'T'; // both titles begin with a capital T
    std::snprintf(credit_pages[18].title, CREDIT_TEXT, "%s", five.title);
    credit_pages[18].lines = five.lines;
    std::memcpy(credit_pages[18].line, five.line, sizeof five.line);
    int one = FirstInkRow(0), many = FirstInkRow(18);
    ASSERT_GE(one, 0);
    ASSERT_GE(many, 0);
    EXPECT_EQ(one - many, 84 - 33);
    credit_pages[18] = creditpage_t{};
    EXPECT_EQ(FirstInkRow(18), -1) << "without MODBY lines the last page is empty";
}

// What the melt hooks saw: the page current when the new one was captured.
struct {
    // Zeroed before each render case, so the counts belong to that case alone.
    int starts, ends, steps, end_page, end_width, first_step_tics;
} melt;
void MeltStart()
{
    melt.starts++;
}
void MeltEnd(int x, int y, int width, int height)
{
    melt.ends++;
    melt.end_page = finale_state.pageframe;
    // Folds the whole rectangle into one number: the width if the capture starts at the corner and
    // covers the full height, otherwise -1, which cannot equal the screen width.
    melt.end_width = x == 0 && y == 0 && height == vidstate.height ? width : -1;
}
int MeltStep(int, int, int, int, int tics)
{
    // Keeps the tics passed on the first call, which the test expects to be at least 1, so the
    // melt is not stepped with no time gone by.
    if (melt.steps++ == 0)
        melt.first_step_tics = tics;
    return 1; // the melt has finished
}

// Paints 174 frames on page 0 and then the one that turns the page. The capture hook must already
// see page 1, so the cursor has to move before the new picture is taken. Without a renderer the
// page still turns, but no hook is called.
TEST(Credits, SoftwarePageChangeMeltsToTheNewPageOnly)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    f_wipe_hooks = {MeltStart, MeltEnd, MeltStep};
    const struct {
        int render;
        int melts;
    } cases[] = {{RENDER_SOFTWARE, 1}, {RENDER_NONE, 0}};
    for (const auto &c : cases) {
        render_system = c.render;
        melt = {};
        F_BeginCredits();
        for (int frame = 1; frame < 175; frame++)
            F_PaintCredits();
        EXPECT_EQ(melt.starts, 0) << "no melt while page 0 stays, render " << c.render;
        F_PaintCredits();
        EXPECT_EQ(finale_state.pageframe, 1);
        EXPECT_EQ(melt.starts, c.melts) << "render " << c.render;
        EXPECT_EQ(melt.ends, c.melts) << "render " << c.render;
        // A finished melt ends the loop at its first step.
        EXPECT_EQ(melt.steps, c.melts) << "render " << c.render;
        if (c.melts) {
            EXPECT_EQ(melt.end_page, 1) << "the new page is captured";
            EXPECT_EQ(melt.end_width, vidstate.width);
            EXPECT_GE(melt.first_step_tics, 1);
        }
    }
}

TEST(Credits, ConfiguredCutsceneReplacesTheCreditsWhenInRange)
{
    // The setting is one more than the index: 1 names cutscenes[0] and 128 names cutscenes[127].
    // 129 and 255 lie past the table and fall back to the credits, as 0 does.
    Restore restore;
    ASSERT_TRUE(restore.started);
    uint8_t kept = creditscutscene;
    const struct {
        uint8_t setting; // the cutscene number + 1, 0 none
        int want;
    } cases[] = {{0, GS_CREDITS},
                 {1, GS_CUTSCENE},
                 {128, GS_CUTSCENE},
                 {129, GS_CREDITS},
                 {255, GS_CREDITS}};
    // The cutscenes the settings name have a scene to show; one without
    // any would end at once.
    int32_t scenes_kept[2] = {cutscenes[0].numscenes, cutscenes[NUMCUTSCENES - 1].numscenes};
    cutscenes[0].numscenes = cutscenes[NUMCUTSCENES - 1].numscenes = 1;
    for (const auto &c : cases) {
        // Two cases in a row expect the same state, so it is set to something else first;
        // otherwise the second could pass on what the first left behind.
        gamestate = GS_LEVEL;
        creditscutscene = c.setting;
        F_BeginCredits();
        EXPECT_EQ(gamestate, c.want) << "setting " << int(c.setting);
    }
    cutscenes[0].numscenes = scenes_kept[0];
    cutscenes[NUMCUTSCENES - 1].numscenes = scenes_kept[1];
    creditscutscene = kept;
}

// Calls the tick function directly, with no game loop around it, so each case covers exactly 351
// tics: nothing on the first 174, the prizes on the 175th, the game end on the last. Emblem 510
// comes with the finish, 511 and bit 0x8 with all seven emeralds. On skill 1 the emeralds are
// taken away and neither of those is given.
TEST(Evaluation, PrizesFollowTheEmeraldsSkillAndGame)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    in_hooks.write_game_data = CountWriteOnly;
    const struct {
        const char *what;
        uint16_t emeralds;
        int skill;
        bool modified, net, had510, had511;
        uint32_t want_progress;
        uint16_t want_emeralds;
        int want_badge0, want_badge1, want_completions;
    } cases[] = {
        {"first finish", 0x3, 2, false, false, false, false, 0x101, 0x3, 1, 0, 1},
        {"again", 0x3, 2, false, false, true, false, 0x101, 0x3, 0, 0, 1},
        {"all gems", 0x7F, 3, false, false, false, false, 0x109, 0x7F, 1, 1, 1},
        {"all gems, both held", 0x7F, 3, false, false, true, true, 0x109, 0x7F, 0, 0, 1},
        {"all gems on easy", 0x7F, 1, false, false, false, false, 0x101, 0, 1, 0, 1},
        {"top skill", 0x0, 5, false, false, false, false, 0x501, 0, 1, 0, 1},
        {"net game", 0x7F, 3, false, true, false, false, 0, 0x7F, 0, 0, 0},
        {"modified game", 0x7F, 3, true, false, false, false, 0, 0x7F, 0, 0, 0},
    };
    for (const auto &c : cases) {
        progress_flags = 0;
        emeralds = c.emeralds;
        game_skill = c.skill;
        modifiedgame = c.modified;
        netgame = c.net;
        emblem_table[510].collected = c.had510;
        emblem_table[511].collected = c.had511;
        // The count is not reset between cases and grows with each finish, so the comparison is
        // with its value just before this one.
        int32_t completions = completion_count;
        game_data_writes = 0;
        title_openings = 0;
        in_hooks.open_banner_title = CountTitle;
        F_BeginEvaluation();
        // 0x7F has all seven emerald bits set, and the evaluation then starts at page frame 64
        // instead of 0.
        EXPECT_EQ(finale_state.pageframe, c.emeralds == 0x7F ? 64 : 0) << c.what;
        for (int tic = 1; tic < 175; tic++)
            F_TickEvaluation();
        EXPECT_EQ(progress_flags, 0u) << c.what << ": nothing before tic 175";
        for (int tic = 175; tic <= 350; tic++) {
            F_TickEvaluation();
            ASSERT_EQ(gamestate, GS_EVALUATION) << c.what << " tic " << tic;
        }
        // Bit 0x10 marks the full emblem set, which depends on emblems these cases do not control.
        // It is masked out here and has a test of its own.
        EXPECT_EQ(progress_flags & ~0x10u, c.want_progress) << c.what;
        EXPECT_EQ(emeralds, c.want_emeralds) << c.what;
        EXPECT_EQ(finale_state.newbadge[0], c.want_badge0) << c.what;
        EXPECT_EQ(finale_state.newbadge[1], c.want_badge1) << c.what;
        EXPECT_EQ(completion_count, completions + c.want_completions) << c.what;
        // The emblem must be there if it was held before, whatever the game, or if this was an
        // unmodified single game that could win it.
        EXPECT_EQ(emblem_table[510].collected != 0, c.had510 || (!c.modified && !c.net)) << c.what;
        // The file is written even in net and modified games, which win nothing.
        EXPECT_EQ(game_data_writes, 1) << c.what;
        F_TickEvaluation();
        EXPECT_EQ(gamestate, GS_ENDING) << c.what;
        // A modified game goes straight on to the title. The state still reads as the ending
        // because the counting hook does not change it.
        EXPECT_EQ(title_openings, c.modified ? 1 : 0) << c.what;
    }
}

// The total is set to five, so the mark needs three placed emblems and both prizes. With 0x3F one
// emerald is missing, 511 is not won and the count stops at four; with two placed emblems it stops
// at four as well. Skill 2 is high enough for 511.
TEST(Evaluation, EveryEmblemCollectedMarksTheFullSet)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    in_hooks.write_game_data = CountWriteOnly;
    int32_t kept = numemblems;
    game_skill = 2;
    emeralds = 0;
    // Emblems collected earlier would add to the count and could complete the set by themselves,
    // so the table starts empty.
    for (emblem_t &e : emblem_table)
        e.collected = 0;
    // Three placed emblems and the two prizes (the count holds both); 510
    // comes with the finish, 511 with all seven emeralds above the easy skills.
    const struct {
        int placed_held; // of the three placed emblems
        uint16_t emeralds;
        bool full;
    } cases[] = {{3, 0x7F, true}, {3, 0x3F, false}, {2, 0x7F, false}};
    for (const auto &c : cases) {
        numemblems = 5;
        for (int i = 0; i < 3; i++)
            emblem_table[i].collected = i < c.placed_held;
        emblem_table[510].collected = emblem_table[511].collected = 0;
        emeralds = c.emeralds;
        progress_flags = 0;
        F_BeginEvaluation();
        for (int tic = 1; tic <= 175; tic++)
            F_TickEvaluation();
        EXPECT_EQ((progress_flags & 0x10) != 0, c.full)
            << c.placed_held << " placed, emeralds " << c.emeralds;
    }
    numemblems = kept;
}

// Two emblems are held and the flags are 0x4. The needed time is an upper limit: 999999 seconds is
// met and 1 is not. Emblems and time must both be met when both are asked for. When emblems are
// asked for, an unmet grade does not hide the entry, and an entry that asks for nothing is not
// listed.
TEST(Evaluation, UnlockedListFollowsEachUnlockablesNeeds)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    for (emblem_t &e : emblem_table)
        e.collected = 0;
    emblem_table[0].collected = emblem_table[1].collected = 1; // two emblems held
    progress_flags = 0x4;
    const struct {
        const char *name;
        int32_t grade, emblems, seconds;
        bool shown;
    } cases[] = {
        {"EMBLEMS MET", 0, 2, 0, true},           {"EMBLEMS SHORT", 0, 3, 0, false},
        {"EMBLEMS AND TIME", 0, 1, 999999, true}, {"EMBLEMS, TIME SHORT", 0, 1, 1, false},
        {"TIME MET", 0, 0, 999999, true},         {"TIME SHORT", 0, 0, 1, false},
        {"GRADE MET", 0x4, 0, 0, true},           {"GRADE SHORT", 0x2, 0, 0, false},
        {"NOTHING ASKED", 0, 0, 0, false},        {"EMBLEMS BEAT GRADE", 0x2, 2, 0, true},
    };
    static_assert(std::size(cases) <= NUMUNLOCKABLES);
    // Entries beyond the cases are blanked too. They then ask for nothing and stay off the list,
    // so the base data cannot add names to it.
    for (unlockable_t &u : unlockables)
        u = unlockable_t{};
    for (size_t i = 0; i < std::size(cases); i++) {
        unlockable_t &u = unlockables[i];
        std::snprintf(u.name, sizeof u.name, "%s", cases[i].name);
        u.neededgrade = cases[i].grade;
        u.neededemblems = cases[i].emblems;
        u.neededtime = cases[i].seconds;
    }
    const char *names[NUMUNLOCKABLES];
    int shown = F_EvaluationUnlocked(names);
    std::vector<std::string> got(names, names + shown), want;
    for (const auto &c : cases)
        if (c.shown)
            want.push_back(c.name);
    // Compares order as well as content: the names must come in the order of the table.
    EXPECT_EQ(got, want);
}

// The rows come in pairs, the last tic of a step and the first of the next. Steps begin at 281,
// 281 + 246 = 527, 527 + 246 = 773, 773 + 316 = 1089 and 1089 + 386 = 1475. No frame is painted,
// so the mouth cursor moves by the voices alone, and step 6 leaves it at 4.
TEST(Ending, StepsRunTheirTimesAndTheMouthJumpsAtEachVoice)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    title_openings = 0;
    in_hooks.open_banner_title = CountTitle;
    modifiedgame = false;
    F_BeginEnding();
    ASSERT_EQ(gamestate, GS_ENDING);
    EXPECT_EQ(finale_state.mouth, 0);
    // The tic on which each step begins: 280 + 1, then 245 + 1 more, ...
    const struct {
        int tic, step, mouth;
    } cases[] = {{280, 1, 0},  {281, 2, 1},  {526, 2, 1},  {527, 3, 2},  {772, 3, 2}, {773, 4, 3},
                 {1088, 4, 3}, {1089, 5, 4}, {1474, 5, 4}, {1475, 6, 4}, {1650, 6, 4}};
    int tic = 0;
    for (const auto &c : cases) {
        while (tic < c.tic) {
            F_TickEnding();
            tic++;
        }
        EXPECT_EQ(finale_state.animtimer, c.step) << "tic " << c.tic;
        EXPECT_EQ(finale_state.mouth, c.mouth) << "tic " << c.tic;
        EXPECT_EQ(title_openings, 0) << "tic " << c.tic;
    }
    F_TickEnding();
    EXPECT_EQ(title_openings, 1) << "the title after 1651 tics";
}

// Here the cursor is moved by painted frames, each record lasting as many frames as it states, and
// no tic runs until the end, so the voices cannot shift it before then.
TEST(Ending, MouthTrackRunsOneRecordPerDurationAndStopsAtItsEnd)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    render_system = RENDER_SOFTWARE;
    int sum = 0;
    for (int i = 0; i < ENDING_MOUTH_RECORDS; i++)
        sum += ending_mouth_table[i].frames;
    EXPECT_EQ(sum, 2367);
    EXPECT_EQ(ending_mouth_table[0].kind, 2);
    EXPECT_EQ(ending_mouth_table[497].frames, 420);
    EXPECT_EQ(ending_mouth_table[ENDING_MOUTH_RECORDS - 1].frames, 0);

    F_BeginEnding();
    // After the frames of records 0..n-1 the cursor is on record n; the
    // empty records at the end pass one a frame, and the cursor stays on
    // the last however long the scene is drawn.
    int frames = 0, record = 0;
    // The record and frame counts carry on from one checkpoint to the next. The last checkpoint,
    // 498, comes just after the long record 497 with its 420 frames.
    for (int n : {1, 12, 58, 94, 300, 498}) {
        for (; record < n; record++)
            for (int f = 0; f < ending_mouth_table[record].frames; f++, frames++)
                F_PaintEnding();
        EXPECT_EQ(finale_state.mouth, n) << "after " << frames << " frames";
    }
    for (int f = frames; f < sum + 1000; f++) {
        F_PaintEnding();
        ASSERT_LE(finale_state.mouth, ENDING_MOUTH_RECORDS - 1);
    }
    EXPECT_EQ(finale_state.mouth, ENDING_MOUTH_RECORDS - 1);
    // The voice clips move it too, and it stays on the last record.
    for (int t = 0; t < 1400; t++)
        F_TickEnding();
    // 1400 tics pass all four voice starts, the last at 1089, but stop short of the 1651 that open
    // the title. Each voice would move the cursor on, so it has to be held at the end of the table
    // here too.
    EXPECT_EQ(finale_state.mouth, ENDING_MOUTH_RECORDS - 1);
}

TEST(Credits, PicturesOfTheThreeScreensAreInTheBaseData)
{
    Restore restore;
    ASSERT_TRUE(restore.started);
    const struct {
        const char *name;
        bool full; // 320 by 200
    } cases[] = {{"CREDIT01", true},  {"CREDIT02", true}, {"CEMGA0", false},   {"CEMOA0", false},
                 {"CEMPA0", false},   {"CEMBA0", false},  {"CEMRA0", false},   {"CEMLA0", false},
                 {"CEMYA0", false},   {"NWNGA0", false},  {"ZYRLDEND", false}, {"DEBLINK1", false},
                 {"DEBLINK2", false}, {"DEHAND1", false}, {"DEHAND2", false},  {"DEHAND3", false},
                 {"MOUTA0", false},   {"MOUTB0", false},  {"MOUTC0", false},   {"MOUTD0", false},
                 {"MOUTE0", false}};
    for (const auto &c : cases) {
        int lump = W_FindLumpInFile(c.name, 0, 0);
        ASSERT_GE(lump, 0) << c.name;
        const auto *data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, 101));
        size_t size = W_LumpSize(lump);
        // The patch is checked before its header is read, so the four bytes used below are known
        // to be there.
        ASSERT_TRUE(V_CheckPatch(data, size)) << c.name;
        if (c.full) {
            // Width and height are stored low byte first: 320 is 64 followed by 1, as 64 + 256 =
            // 320, and 200 is 200 followed by 0.
            EXPECT_EQ(data[0] | data[1] << 8, 320) << c.name;
            EXPECT_EQ(data[2] | data[3] << 8, 200) << c.name;
        }
    }
}

} // namespace
