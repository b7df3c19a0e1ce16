// The status overlay.
#pragma once

void ST_Init();
// Draws the status bar and overlay; non-zero repaints everything.
void ST_Paint(int redraw_all);
// STAND-IN(frontend/st_stuff)
void ST_TickStub();
