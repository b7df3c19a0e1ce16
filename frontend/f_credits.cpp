// STAND-IN(frontend/f_finale): the credits, the evaluation and the game end
// only set the game state and draw nothing.
#include "frontend/f_finale.h"

#include "play/p_game.h"

void F_PaintEvaluation() {}
void F_PaintEnding() {}
void F_PaintCredits() {}
void F_TickEvaluation() {}
void F_TickEnding() {}
void F_TickCredits() {}
void F_BeginEvaluation()
{
    gamestate = GS_EVALUATION;
}
bool F_CreditsSkipKey(const event_t *)
{
    return false;
}
