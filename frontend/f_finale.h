// The screens outside levels: title, intro, cutscenes, credits, game end.
#pragma once

struct event_t;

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
