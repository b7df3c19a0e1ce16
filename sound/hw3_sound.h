// The optional 3D sound layer.
#pragma once

// Bracket the tics and sound updates of one main-loop pass.
void HW3S_FrameBegin();
void HW3S_FrameEnd();
