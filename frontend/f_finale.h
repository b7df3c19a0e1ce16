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
};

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
// STAND-IN(frontend/f_finale): tickers, responders and the cutscene.
void F_TickActText();
void F_TickEvaluation();
void F_TickIntro();
void F_TickCutscene();
void F_TickEnding();
void F_TickTitleScreens();
void F_TickCredits();
void F_BeginCutscene(int number, int after, int resetplayers);
void F_BeginEvaluation();
bool F_ActTextKey(const event_t *event);
bool F_IntroSkipKey(const event_t *event);
bool F_CutsceneSkipKey(const event_t *event);
bool F_CreditsSkipKey(const event_t *event);
