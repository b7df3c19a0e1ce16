// The screens outside levels: title, intro, cutscenes, credits, game end.
#pragma once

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
