// The key state.
#include "core/m_keys.h"

uint8_t key_down[NUM_KEYCODES];
