// Video modes, surfaces and renderer binding.
#pragma once

#include <cstdint>

// The render mode: 1 software, 4 OpenGL (the start value), 5 none.
extern int32_t render_system;
