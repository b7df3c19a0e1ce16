// The status overlay.
#pragma once

void ST_Init();
// Draws the status bar and overlay; non-zero repaints everything.
void ST_Paint(int redraw_all);
// Stand-in until the module is built.
void ST_TickStub();
