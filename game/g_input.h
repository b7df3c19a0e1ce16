// Input bindings: key states and controls.
#pragma once

#include <cstdint>

// Stand-in until the module is built.
constexpr int NUMKEYCODES = 484;
extern uint8_t key_down[NUMKEYCODES];
