// Stand-in until the module is built.
#include "platform/i_video.h"

vidstate_t vidstate;
int32_t render_system = 4;

void I_ReadScreen(uint8_t *) {}
