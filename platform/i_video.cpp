// Stand-in until the module is built.
#include "platform/i_video.h"

int32_t render_system = 4;
