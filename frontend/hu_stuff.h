// Heads-up display, chat and messages.
#pragma once

void HU_Init();
// Repaints the view border under shrinking message lines.
void HU_RestoreBorder();
void HU_PaintOverlay();
// The scores screen is held open.
extern int rankings_forced;
