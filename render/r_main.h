// Renderer set-up, view geometry and the frame.
#pragma once

// Marks the view size for a recompute before the next frame.
void R_OnViewSizeChange();
