// The console's drawing, beside the other screen drawers.
#pragma once

// Draws the console or its overlay lines.
void CON_Render();
// Installs the console's draw-at-once hook (drawing and presenting a frame);
// the screen set-up calls it.
void CON_SetupDrawing();
