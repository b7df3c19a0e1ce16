// Stand-in until the event pump is built.
#include "platform/i_input.h"

void I_PollInput() {}
void I_PollMouse2() {}
void I_PollMouse() {}
