// Stand-in until the module is built.
#include "game/g_input.h"

uint8_t key_down[NUMKEYCODES];
