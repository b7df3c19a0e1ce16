// Level trick correction of the OpenGL renderer: at level load, sectors that
// the software renderer lets show the surrounding room's floor and ceiling
// get override heights, and steps without a lower or upper texture get one.
#pragma once

// The whole correction of the loaded level; nothing with gr_correcttricks Off.
void HWR_CorrectLevelTricks();
