// The title screens, the intro, the level-end texts and the custom cutscenes:
// their counters, page sequences, skips, reveals and range checks.
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "frontend/f_finale.h"
#include "frontend/in_inter.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The start-up with an added archive: MAP01 is followed by cutscene 1 (a
// picture and a text), map 6 names cutscene 200, which does not exist, and
// cutscene 2 asks for more scenes and music than there are.
bool StartGame()
{
    static std::string path;
    if (path.empty()) {
        path = T_ScratchFolder() + "/finale.wad";
        wadwriter_t wad = WW_Begin("PWAD");
        WW_AddText(wad, "MAINCFG",
                   "LEVEL 1\nCUTSCENENUM = 1\n\nLEVEL 6\nCUTSCENENUM = 200\n\n"
                   "CUTSCENE 1\nNUMSCENES 1\nSCENE 1\nNUMBEROFPICS = 1\nPIC1NAME = INTRO3\n"
                   "PIC1DURATION = 40\nTEXTXPOS = 8\nTEXTYPOS = 150\n"
                   "SCENETEXT = The end of the first act.#\n\n\n"
                   "CUTSCENE 2\nNUMSCENES 900\nSCENE 1\nMUSICSLOT = 2000\nPIC1NAME = INTRO1\n"
                   "PIC1DURATION = 5\nSCENETEXT = x#\n\n\n");
        if (!WW_WriteFile(wad, path))
            return false;
    }
    return T_StartGame({"-server", "-file", path});
}

// The globals the tests change, put back as the start-up left them.
struct Restore {
    bool started = StartGame();
    int map = current_map;
    uint8_t intro = intro_to_play;
    int32_t speed = titlescrollspeed;
    bool in_game[MAXPLAYERS];
    uint8_t buttons[MAXPLAYERS];
    cutscene_t spare = cutscenes[9];
    bool net = netgame, multi = multiplayer;
    Restore()
    {
        // Single play: the start-up's server opens a net game when its port
        // is free, and the story screens are for single play.
        netgame = multiplayer = false;
        for (int i = 0; i < MAXPLAYERS; i++) {
            in_game[i] = player_in_game[i];
            buttons[i] = player_slots[i].cmd.buttons;
        }
    }
    ~Restore()
    {
        current_map = int16_t(map);
        intro_to_play = intro;
        titlescrollspeed = speed;
        for (int i = 0; i < MAXPLAYERS; i++) {
            player_in_game[i] = in_game[i];
            player_slots[i].cmd.buttons = buttons[i];
        }
        cutscenes[9] = spare;
        netgame = net;
        multiplayer = multi;
        gameaction = GA_NOTHING;
    }
};

event_t Key(int key)
{
    return event_t{EV_KEYDOWN, key, 0, 0};
}

// One tic of the intro and the frame drawn after it.
void IntroStep()
{
    F_TickIntro();
    F_PaintIntro();
}

void CutsceneStep()
{
    F_TickCutscene();
    F_PaintCutscene();
}

// Cutscene slot 9 built in place: scenes of the given texts, each with the
// pictures and durations given.
void BuildCutscene(std::initializer_list<const char *> texts,
                   std::initializer_list<std::pair<const char *, int>> pictures)
{
    cutscene_t &c = cutscenes[9];
    std::memset(&c, 0, sizeof c);
    static std::string kept[4];
    int n = 0;
    for (const char *t : texts) {
        kept[n] = t;
        scene_t &s = c.scene[n];
        s.text = kept[n].data();
        int p = 0;
        for (const auto &[name, tics] : pictures) {
            std::strncpy(s.picname[p], name, 8);
            s.picduration[p] = int16_t(tics);
            s.xcoord[p] = int16_t(10 * p);
            p++;
        }
        s.numpics = uint8_t(p);
        n++;
    }
    c.numscenes = n;
}

TEST(TitleScreens, CountersAndTheArtFramesCycle)
{
    Restore r;
    ASSERT_TRUE(r.started);
    F_BeginTitle();
    EXPECT_EQ(gamestate, GS_TITLE);
    EXPECT_EQ(finale_state.tics, 0);
    for (int i = 0; i < 3; i++)
        F_TickTitleScreens();
    EXPECT_EQ(finale_state.tics, 3);
    EXPECT_EQ(finale_state.animtimer, 24);

    // A cycle is 36 tics: 37 shows frame 1 again and counts from 1.
    F_BeginOptionsArt();
    EXPECT_EQ(gamestate, GS_OPTIONSART);
    finale_state.tics = 36;
    F_DrawOptionsArt();
    EXPECT_EQ(finale_state.tics, 36);
    finale_state.tics = 37;
    F_DrawOptionsArt();
    EXPECT_EQ(finale_state.tics, 1);
    F_BeginMenuArt();
    EXPECT_EQ(gamestate, GS_MENUART);
    finale_state.tics = 40;
    F_DrawMenuArt();
    EXPECT_EQ(finale_state.tics, 1);
}

TEST(TitleScreens, SkyScrollsBySpeedOverSixteenPerTic)
{
    Restore r;
    ASSERT_TRUE(r.started);
    titlescrollspeed = 8; // half a virtual pixel a tic
    struct {
        gamestate_t state;
        int tics, scroll;
    } cases[] = {
        {GS_TITLE, 0, 0},   {GS_TITLE, 1, 0},   {GS_TITLE, 2, 1},   {GS_TITLE, 5, 2},
        {GS_TITLE, 640, 0}, {GS_TITLE, 641, 0}, {GS_TITLE, 642, 1}, {GS_INTRO, 2, 4},
        {GS_INTRO2, 3, 6},  {GS_INTRO, 160, 0},
    };
    for (const auto &c : cases) {
        gamestate = c.state;
        finale_state.tics = c.tics;
        F_DrawScrollingSky();
        EXPECT_EQ(finale_state.skyscroll, c.scroll) << c.state << " " << c.tics;
    }
}

TEST(Intro, FirstPictureAfterTheBlankPageAndEnterSkipsOnePage)
{
    Restore r;
    ASSERT_TRUE(r.started);
    intro_to_play = 0;
    F_BeginIntro();
    ASSERT_EQ(gamestate, GS_INTRO);
    EXPECT_EQ(finale_state.page, 28);
    EXPECT_EQ(finale_state.intro_x, 256);

    // The blank page's end mark is its 82nd character: the reveal reaches it
    // at tic 2 x 82 + 10 = 174, and the page stays 175 frames more.
    int steps = 0;
    while (finale_state.page == 28 && steps < 1000) {
        IntroStep();
        steps++;
    }
    EXPECT_EQ(steps, 349);
    EXPECT_EQ(finale_state.page, 29);
    EXPECT_EQ(gamestate, GS_INTRO2);
    EXPECT_EQ(finale_state.pageframe, 0);
    EXPECT_EQ(finale_state.intro_x, 256 - 349 / 3);

    // Two quick presses ask once: the reveal jumps by 64, not 128.
    event_t enter = Key(KEY_ENTER);
    EXPECT_TRUE(G_HandleGameEvent(&enter));
    EXPECT_TRUE(G_HandleGameEvent(&enter));
    IntroStep();
    EXPECT_EQ(finale_state.textpos, 1 + 64);
    EXPECT_EQ(gamestate, GS_INTRO2) << "a skip stays in the intro";
    // Once the text has ended, a press ends the page at the next frame, and
    // the new page's text, still revealing, is not skipped by a second press.
    while (finale_state.pagetimer == 0)
        IntroStep();
    EXPECT_TRUE(G_HandleGameEvent(&enter));
    IntroStep();
    EXPECT_EQ(finale_state.page, 30);
    EXPECT_EQ(gamestate, GS_INTRO);
    event_t button = Key(KEY_MOUSE1);
    EXPECT_TRUE(G_HandleGameEvent(&button));
    IntroStep();
    IntroStep();
    EXPECT_EQ(finale_state.page, 30);
    event_t other = Key('a');
    EXPECT_FALSE(F_IntroSkipKey(&other));
    // SPACE and ESCAPE leave the intro for the title.
    for (int key : {int(' '), int(KEY_ESCAPE)}) {
        F_BeginIntro();
        event_t leave = Key(key);
        EXPECT_TRUE(G_HandleGameEvent(&leave));
        EXPECT_EQ(gamestate, GS_TITLE) << key;
    }
}

TEST(Intro, PlayintroCommandStartsTheIntroOutsideANetGame)
{
    Restore r;
    ASSERT_TRUE(r.started);
    netgame = true;
    gamestate = GS_TITLE;
    CMD_RunNow("playintro");
    EXPECT_EQ(gamestate, GS_TITLE);
    netgame = false;
    CMD_RunNow("playintro");
    EXPECT_EQ(gamestate, GS_INTRO);
    EXPECT_EQ(finale_state.page, 28);
}

TEST(Intro, LastPageOpensTheTitle)
{
    Restore r;
    ASSERT_TRUE(r.started);
    intro_to_play = 0;
    // The closing melt and hold run on the wall clock: not wanted here.
    finhooks_t hooks = finale_hooks;
    finale_hooks.wipe = nullptr;
    finale_hooks.hold = nullptr;
    F_BeginIntro();
    int steps = 0;
    while ((gamestate == GS_INTRO || gamestate == GS_INTRO2) && steps < 40000) {
        if (finale_state.pagetimer > 2)
            finale_state.skip = 1;
        IntroStep();
        steps++;
    }
    finale_hooks = hooks;
    EXPECT_EQ(gamestate, GS_TITLE);
}

TEST(Intro, BadIntroCutsceneNumberPlaysTheIntro)
{
    Restore r;
    ASSERT_TRUE(r.started);
    intro_to_play = 200;
    F_BeginIntro();
    EXPECT_EQ(gamestate, GS_INTRO);
    EXPECT_EQ(finale_state.page, 28);
}

// The shipped heads-up font draws "!".."`" and "~"; a small letter would be
// a gap on screen.
TEST(ActText, StoryTextsUseOnlyCharactersTheFontDraws)
{
    for (int entry = 28; entry <= 43; entry++) {
        const char *text = F_StoryText(entry);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(std::strchr(text, '#'), nullptr) << entry;
        for (const char *p = text; *p; p++)
            EXPECT_TRUE(*p == '\n' || *p == ' ' || *p == '~' || (*p >= '!' && *p <= '`'))
                << entry << ": '" << *p << "'";
    }
}

TEST(ActText, ChosenByTheMapJustPlayed)
{
    Restore r;
    ASSERT_TRUE(r.started);
    struct {
        int map, entry;
    } cases[] = {{5, 34}, {24, 35}, {25, 36}, {26, 37}, {27, 38}, {6, 33}, {1, 33}};
    for (const auto &c : cases) {
        current_map = int16_t(c.map);
        F_BeginActText();
        EXPECT_EQ(gamestate, GS_ACTTEXT);
        EXPECT_STREQ(finale_state.text, F_StoryText(c.entry)) << c.map;
        EXPECT_STREQ(finale_state.flat, "FWATER1");
        EXPECT_EQ(finale_state.tics, 0);
    }
}

TEST(ActText, FirstKeyRevealsAllSecondAsksForTheNextMapOnce)
{
    Restore r;
    ASSERT_TRUE(r.started);
    current_map = 24;
    F_BeginActText();
    int length = int(std::strlen(finale_state.text));
    ASSERT_GT(length, 0);
    F_TickActText();
    event_t key = Key('x');
    EXPECT_TRUE(F_ActTextKey(&key));
    EXPECT_FALSE(F_ActTextKey(&key)) << "one request at a time";
    F_TickActText();
    EXPECT_GE((finale_state.tics - 10) / 3, length);
    EXPECT_EQ(gameaction, GA_NOTHING);
    EXPECT_TRUE(F_ActTextKey(&key));
    F_TickActText();
    EXPECT_EQ(gameaction, GA_NEXTMAP);
    EXPECT_EQ(finale_state.textdone, 1);
    // Done: the counter no longer moves, and keys ask nothing more.
    int32_t tics = finale_state.tics;
    gameaction = GA_NOTHING;
    EXPECT_TRUE(F_ActTextKey(&key));
    F_TickActText();
    F_TickActText();
    EXPECT_EQ(finale_state.tics, tics);
    EXPECT_EQ(gameaction, GA_NOTHING);
}

TEST(ActText, AfterMapFiveTwoKeysShowTheTextAndLoadTheNextMap)
{
    Restore r;
    ASSERT_TRUE(r.started);
    D_AskMapChange(5, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, 5);
    G_RequestLevelComplete();
    T_RunTic(ticcmd_t{});
    ASSERT_EQ(gamestate, GS_INTERMISSION);
    IN_Finish();
    ASSERT_EQ(gamestate, GS_ACTTEXT);
    EXPECT_STREQ(finale_state.text, F_StoryText(34));
    event_t key = Key(KEY_ENTER);
    EXPECT_TRUE(G_HandleGameEvent(&key));
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(gamestate, GS_ACTTEXT);
    EXPECT_TRUE(G_HandleGameEvent(&key));
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 5));
    EXPECT_EQ(current_map, P_MapHeader(5)->nextlevel);
}

TEST(Cutscene, LevelNamesItsCutsceneAndItsPictureShows)
{
    Restore r;
    ASSERT_TRUE(r.started);
    current_map = 1;
    G_ContinueAfterTally();
    ASSERT_EQ(gamestate, GS_CUTSCENE);
    EXPECT_EQ(finale_state.cutnum, 0);
    ASSERT_NE(finale_state.text, nullptr);
    EXPECT_EQ(std::string(finale_state.text).rfind("The end of the first act.#", 0), 0u);
    CutsceneStep();
    EXPECT_EQ(finale_state.picture, 0);
    EXPECT_EQ(std::strncmp(cutscenes[0].scene[0].picname[0], "INTRO3", 8), 0);
    // The picture's 40 tics run out with no second picture: the scene ends.
    int frames = 1;
    while (gameaction == GA_NOTHING && frames < 100) {
        CutsceneStep();
        frames++;
    }
    EXPECT_EQ(frames, 41);
    EXPECT_EQ(gameaction, GA_NEXTMAP);
}

TEST(Cutscene, NumbersOutOfRangeGoOnAsAfterTheCutscene)
{
    Restore r;
    ASSERT_TRUE(r.started);
    // The level names cutscene 200: there is none, the game goes on.
    current_map = 6;
    gamestate = GS_INTERMISSION;
    G_ContinueAfterTally();
    EXPECT_NE(gamestate, GS_CUTSCENE);
    EXPECT_EQ(gameaction, GA_NEXTMAP);
    gameaction = GA_NOTHING;
    for (int n : {-1, 128, 199, 255}) {
        gamestate = GS_LEVEL;
        F_BeginCutscene(n, 0, 0);
        EXPECT_NE(gamestate, GS_CUTSCENE) << n;
        EXPECT_EQ(gameaction, GA_NEXTMAP) << n;
        gameaction = GA_NOTHING;
        F_PaintCutscene();
        F_TickCutscene();
    }
    // Cutscene 2 asked for 900 scenes and music 2000: at most 128 scenes are
    // played and the music is refused; and a count or slot put past the
    // tables afterwards is checked again when used.
    EXPECT_LE(cutscenes[1].numscenes, MAXSCENES);
    EXPECT_EQ(cutscenes[1].scene[0].musicslot, 0);
    BuildCutscene({"a#"}, {{"INTRO1", 1}});
    cutscenes[9].numscenes = 100000;
    cutscenes[9].scene[0].musicslot = 5000;
    F_BeginCutscene(9, 0, 0);
    ASSERT_EQ(gamestate, GS_CUTSCENE);
    for (int i = 0; i < MAXSCENES + 5; i++) {
        finale_state.pagetimer = 2;
        F_PaintCutscene();
    }
    EXPECT_EQ(gameaction, GA_NEXTMAP);
    EXPECT_EQ(finale_state.scene, MAXSCENES);
}

TEST(Cutscene, PicturesFollowTheirDurations)
{
    Restore r;
    ASSERT_TRUE(r.started);
    // A second picture follows the first; an empty third name ends the scene.
    BuildCutscene({"a", "b"}, {{"INTRO1", 3}, {"INTRO3", 2}});
    F_BeginCutscene(9, 0, 0);
    ASSERT_EQ(gamestate, GS_CUTSCENE);
    int seen[8] = {};
    int frames = 0;
    while (finale_state.scene == 0 && frames < 50) {
        seen[frames] = finale_state.picture;
        CutsceneStep();
        frames++;
    }
    // Frames 1..3 show picture 0, 4 and 5 picture 1, then the scene ends.
    EXPECT_EQ(frames, 6);
    const int expect[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(seen[i], expect[i]) << i;
    }
    EXPECT_EQ(finale_state.scene, 1);
    EXPECT_EQ(finale_state.pic_x, 0);

    // Eight pictures of one tic each: the scene ends after the eighth.
    BuildCutscene(
        {"a", "b"},
        {{"P1", 1}, {"P2", 1}, {"P3", 1}, {"P4", 1}, {"P5", 1}, {"P6", 1}, {"P7", 1}, {"P8", 1}});
    F_BeginCutscene(9, 0, 0);
    frames = 0;
    while (finale_state.scene == 0 && frames < 50) {
        CutsceneStep();
        frames++;
    }
    EXPECT_EQ(frames, 9);
}

TEST(Cutscene, TextEndMarkAndAnyPlayersUseButton)
{
    Restore r;
    ASSERT_TRUE(r.started);
    // "#" after 30 characters: reached at reveal 2 x 31 + 10 = 72, then the
    // scene lasts 175 frames more.
    BuildCutscene({"abcdefghijklmnopqrstuvwxyz1234#", "next"}, {{"INTRO1", 0}});
    F_BeginCutscene(9, 0, 0);
    for (int i = 0; i < MAXPLAYERS; i++)
        player_slots[i].cmd.buttons = 0;
    int frames = 0;
    while (finale_state.scene == 0 && frames < 1000) {
        CutsceneStep();
        frames++;
        if (frames == 72) {
            EXPECT_EQ(finale_state.pagetimer, 176);
        }
    }
    EXPECT_EQ(frames, 72 + 175);

    // The use button of every player in game adds 64 to the reveal.
    F_BeginCutscene(9, 0, 0);
    for (int i = 0; i < MAXPLAYERS; i++)
        player_in_game[i] = i == 0 || i == 3 || i == 5;
    player_slots[3].cmd.buttons = BT_USE;
    player_slots[5].cmd.buttons = BT_USE;
    player_slots[7].cmd.buttons = BT_USE; // not in game
    F_TickCutscene();
    EXPECT_EQ(finale_state.textpos, 1 + 2 * 64);
    // With the text ended, the button ends the scene at the next frame.
    finale_state.pagetimer = 100;
    F_TickCutscene();
    EXPECT_EQ(finale_state.pagetimer, 2);
    F_PaintCutscene();
    EXPECT_EQ(finale_state.scene, 1);
    // The keyboard skips only the intro's own cutscene.
    event_t enter = Key(KEY_ENTER);
    intro_to_play = 0;
    EXPECT_FALSE(F_CutsceneSkipKey(&enter));
    intro_to_play = 10;
    EXPECT_TRUE(F_CutsceneSkipKey(&enter));
}

} // namespace
