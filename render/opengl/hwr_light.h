// Dynamic lights and coronas of the OpenGL renderer.
#pragma once

#include "play/p_info.h" // light_t, light_types: the light records the scripts fill
