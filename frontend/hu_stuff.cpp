// Stand-in until the heads-up display is built.
#include "frontend/hu_stuff.h"

bool hu_chat_open;
int hu_overlay_bottom;
void HU_Init() {}
void HU_RestoreBorder() {}
void HU_PaintOverlay() {}
int rankings_forced;
