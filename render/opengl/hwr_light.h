// Dynamic lights and coronas of the OpenGL renderer.
#pragma once

#include <cstdint>

// STAND-IN(render/opengl/hwr_light): the light types that sprites point at
// (the object tables know the record as light_t).
struct light_t {
    uint16_t kind; // bit 1 corona, bit 2 dynamic light
    float xoffset, yoffset;
    uint32_t coronacolor; // RGBA, red in the low byte
    float coronaradius;
    uint32_t dynamiccolor;
    float dynamicradius;
    float dynamicradius_sq;
};
constexpr int NUMLIGHTTYPES = 61;
extern light_t light_types[NUMLIGHTTYPES];
