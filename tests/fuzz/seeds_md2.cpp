// Seeds of fuzz_md2: a model of one triangle in two frames, with its skin
// name, texture coordinates, triangle and a command list of one strip.
#include "tests/fuzz/fz_seeds.h"

#include <cstring>
#include <vector>

namespace
{

void Put32(std::vector<uint8_t> &d, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        d.push_back(uint8_t(v >> (8 * i)));
}

void PutFloat(std::vector<uint8_t> &d, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(d, v);
}

} // namespace

void FZ_Seeds_md2()
{
    const int vertices = 3, texcoords = 3, triangles = 1, frames = 2, commands = 11;
    const int frame_size = 40 + 4 * vertices;
    const int ofs_skins = 68, ofs_texcoords = ofs_skins + 64;
    const int ofs_triangles = ofs_texcoords + 4 * texcoords;
    const int ofs_frames = ofs_triangles + 12 * triangles;
    const int ofs_commands = ofs_frames + frames * frame_size;
    const int ofs_end = ofs_commands + 4 * commands;
    std::vector<uint8_t> d;
    // "IDP2", version 8, the skin's size, then the counts and offsets.
    for (uint32_t v :
         {0x32504449u, 8u, 64u, 64u, uint32_t(frame_size), 1u, uint32_t(vertices),
          uint32_t(texcoords), uint32_t(triangles), uint32_t(commands), uint32_t(frames),
          uint32_t(ofs_skins), uint32_t(ofs_texcoords), uint32_t(ofs_triangles),
          uint32_t(ofs_frames), uint32_t(ofs_commands), uint32_t(ofs_end)})
        Put32(d, v);
    char skin[64] = "fzskin.pcx";
    d.insert(d.end(), skin, skin + 64);
    for (int i = 0; i < texcoords; i++)
        Put32(d, uint32_t(i * 20) | uint32_t(i * 10) << 16);
    for (int i = 0; i < 3; i++)
        d.insert(d.end(), {uint8_t(i), 0});
    for (int i = 0; i < 3; i++)
        d.insert(d.end(), {uint8_t(i), 0});
    for (int f = 0; f < frames; f++) {
        for (float s : {1.0f, 1.0f, 1.0f, -8.0f, -8.0f, float(f)})
            PutFloat(d, s);
        char name[16] = "stand";
        d.insert(d.end(), name, name + 16);
        d.insert(d.end(), {0, 0, 0, 0, 16, 0, 0, 0, 0, 16, 0, 0});
    }
    // One strip of three vertices: s, t, index each, then the closing 0.
    Put32(d, 3);
    for (int i = 0; i < 3; i++) {
        PutFloat(d, 0.25f * float(i));
        PutFloat(d, 0.5f);
        Put32(d, uint32_t(i));
    }
    Put32(d, 0);
    FZS_Add("triangle", d);
}
