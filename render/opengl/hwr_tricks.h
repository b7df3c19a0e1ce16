// Level trick correction of the OpenGL renderer: at level load, sectors that
// the software renderer lets show the surrounding room's floor and ceiling
// get override heights, and steps without a lower or upper texture get one.
#pragma once

#include <cstdint>

struct sidedef_t;

// The whole correction of the loaded level; nothing with gr_correcttricks Off.
void HWR_CorrectLevelTricks();

// The upper or lower texture the OpenGL renderer draws on a side: its own,
// else the one the correction gave a bare step, else 0.
int32_t HWR_StepTexture(const sidedef_t *side, bool upper);
