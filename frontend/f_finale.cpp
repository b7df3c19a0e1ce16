// STAND-IN(frontend/f_finale): until the screens outside levels are built, the begin
// routines only set the game state and the painters draw nothing.
#include "frontend/f_finale.h"

#include "play/p_game.h"

void F_BeginIntro() { gamestate = 6; }
void F_BeginTitle() { gamestate = 10; }
void F_BeginMenuArt() { gamestate = 11; }
void F_BeginOptionsArt() { gamestate = 12; }
void F_PaintActText() {}
void F_PaintEvaluation() {}
void F_PaintIntro() {}
void F_PaintCutscene() {}
void F_PaintEnding() {}
void F_PaintTitle() {}
void F_DrawMenuArt() {}
void F_DrawOptionsArt() {}
void F_PaintCredits() {}
// STAND-IN(frontend/f_finale)
void F_TickActText() {}
void F_TickEvaluation() {}
void F_TickIntro() {}
void F_TickCutscene() {}
void F_TickEnding() {}
void F_TickTitleScreens() {}
void F_TickCredits() {}
void F_BeginCutscene(int, int, int) { gamestate = 8; }
void F_BeginEvaluation() { gamestate = 5; }
bool F_ActTextKey(const event_t *) { return false; }
bool F_IntroSkipKey(const event_t *) { return false; }
bool F_CutsceneSkipKey(const event_t *) { return false; }
bool F_CreditsSkipKey(const event_t *) { return false; }
