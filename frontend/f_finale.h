// The screens outside levels: title, intro, cutscenes, credits, game end.
#pragma once

#include <cstdint>

struct event_t;

// The one state of every screen outside levels. Each screen gives the
// counters its own meaning (the title, the intro, the level-end text, the
// cutscenes, the credits, the evaluation and the game end).
struct finalestate_t {
    const char *text;        // current text, in the shared text table
    int32_t tics;            // tic counter
    int32_t animtimer;       // animation timer
    int32_t skip;            // skip requested
    int32_t textpos;         // text reveal counter
    int32_t intro_x;         // intro horizontal position counter, starts at 256
    int32_t pagetimer;       // page timer
    int32_t pageframe;       // page frame counter
    void *pagepic;           // current page picture
    int32_t seqcount;        // sequence counter of the running animation
    int32_t seqpos;          // sequence position of the running animation
    void *grass, *grassnext; // the grass animation's current and next picture
    int32_t helppage;        // level-end text: help-page flag
    int32_t cutnum;          // current cutscene
    int32_t frame;           // frame counter
    int32_t pictimer;        // picture timer
    int32_t scene;           // current scene
    int32_t picture;         // current picture
    int32_t pic_x, pic_y;    // picture position
    int32_t text_x, text_y;  // text position
    int32_t after;           // after-cutscene flag
    int32_t resetplayers;    // the reset-players value the after-cutscene flag carries
    char flat[9];            // background flat name
    int32_t newbadge[2];     // evaluation: the two "new" badge flags
    int32_t mouth;           // game end: cursor into the mouth track
    int32_t mouthframes;     // game end: frames left on the current mouth record
    int32_t page;            // intro: the text table entry of the page shown
    int32_t skyscroll;       // title and intro: the sky's scroll, 0..319
    int32_t textdone;        // level-end text: the next map was asked for
};

// The routines the screens call up into the game flow; set at start-up.
struct finhooks_t {
    void (*open_banner_title)();
    // A map change without delay that skips the map's pre-cutscene.
    void (*ask_map_change)(int map, int gametype, int skill, int resetplayers);
    void (*request_next_map)();
    // In-place wipe: the frame on screen melts into what draw_new paints,
    // for at most tics (software); other renderers pause instead.
    void (*wipe)(void (*draw_new)(), int tics);
    // Polls input, draws the menu and presents frames for tics.
    void (*hold)(int tics);
};
extern finhooks_t finale_hooks;

// Entry of the shared story text table: intro pages 28..43, level-end texts
// 33..38; "" outside it.
const char *F_StoryText(int entry);
// Start-up: no cutscene scene holds a text before the scripts are read.
void F_ClearSceneTexts();
// Maps after which a level-end text of their own is shown.
bool F_MapHasActText(int map);

extern finalestate_t finale_state;

// Enters the intro (game state 6).
void F_BeginIntro();
void F_BeginTitle();
void F_BeginMenuArt();
void F_BeginOptionsArt();
void F_PaintActText();
void F_PaintEvaluation();
void F_PaintIntro();
void F_PaintCutscene();
void F_PaintEnding();
void F_PaintTitle();
void F_DrawMenuArt();
void F_DrawOptionsArt();
void F_PaintCredits();
void F_TickActText();
void F_TickEvaluation();
void F_TickIntro();
void F_TickCutscene();
void F_TickEnding();
void F_TickTitleScreens();
void F_TickCredits();
void F_BeginActText();
// Numbers outside the cutscene table, or a cutscene without scenes, go on as
// if it had ended.
void F_BeginCutscene(int number, int after, int resetplayers);
void F_AfterCutscene();
void F_DrawScrollingSky();
void F_BeginEvaluation();
bool F_ActTextKey(const event_t *event);
bool F_IntroSkipKey(const event_t *event);
bool F_CutsceneSkipKey(const event_t *event);
bool F_CreditsSkipKey(const event_t *event);

// The credits, the evaluation and the game end (frontend/f_credits.cpp).
constexpr int CREDIT_PAGES = 19;
constexpr int CREDIT_TEXT = 32;
struct creditpage_t {
    char title[CREDIT_TEXT];
    uint8_t lines; // 0..8
    char line[8][CREDIT_TEXT];
    char realname[8][CREDIT_TEXT]; // the variant shown with "realnames" on
};
// Pages 0..16 the game's own (filled by F_BeginCredits), 17 the closing
// picture, 18 the modification's (from its MODBY lines); zero at start-up.
extern creditpage_t credit_pages[CREDIT_PAGES];

// The game end's lip-sync track: a mouth picture for so many frames.
constexpr int ENDING_MOUTH_RECORDS = 530;
struct mouthrecord_t {
    uint16_t kind;  // 1..4 MOUTB0..MOUTE0, any other MOUTA0
    int32_t frames; // how long it shows
};
extern const mouthrecord_t *const ending_mouth_table;

// The renderer's melt between two credits pages, set at start-up by the game
// flow; while any is null the pages change without a melt.
struct fwipehooks_t {
    void (*capture_start)();
    void (*capture_end)(int x, int y, int width, int height);
    int (*step)(int x, int y, int width, int height, int tics);
};
extern fwipehooks_t f_wipe_hooks;

// Enters the credits (game state 13), or the configured credits cutscene.
void F_BeginCredits();
void F_DrawCreditsPage(int page);
// Enters the game end (game state 9).
void F_BeginEnding();
// The add-on unlockables the evaluation lists as earned, in order; their count.
int F_EvaluationUnlocked(const char *names[15]);
