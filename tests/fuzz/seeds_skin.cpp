// Add-on archives: a skin with its own sprite run and sounds, a skin naming a
// built-in sprite, replaced sounds and music, a map header, and the base
// data's character archives.
#include "tests/fuzz/fz_seeds.h"

#include <string>

static std::vector<uint8_t> Frame()
{
    std::vector<uint8_t> out;
    for (uint16_t v : {2, 2, 1, 2})
        WW_PutLE16(out, v);
    WW_PutLE32(out, 16);
    WW_PutLE32(out, 22);
    for (uint8_t b : {0, 2, 0, 7, 8, 0, 255, 0, 2, 0, 9, 10, 0, 255})
        out.push_back(b);
    return out;
}

void FZ_Seeds_skin()
{
    wadwriter_t w = WW_Begin("PWAD");
    WW_AddText(w, "S_SKIN",
               "name = Tester\nsprite = TEST\nface = TESTLIFE\n"
               "startcolor = 96\nprefcolor = 4\nDSJUMP = DSTJUMP\n"
               "runspeed = 30 // comment\n");
    for (const char *n :
         {"TESTA0", "TESTB0", "TESTC1", "TESTC2C8", "TESTC3C7", "TESTC4C6", "TESTC5"})
        WW_AddLump(w, n, Frame());
    WW_AddText(w, "S_SKIN2", "name = Other\nsprite = PLAY\n");
    WW_AddText(w, "DSTJUMP", "not really a sound");
    WW_AddText(w, "D_RUNNIN", "not really music");
    WW_AddText(w, "MAP05D", "LEVELNAME = Added Zone\nACT = 1\n");
    WW_AddMarker(w, "MAP05");
    FZS_AddArchive("skin_and_more", w);

    wadwriter_t sprites = WW_Begin("PWAD");
    WW_AddMarker(sprites, "S_START");
    WW_AddLump(sprites, "PLAYA1", Frame());
    WW_AddLump(sprites, "PLAYB2B8", Frame());
    WW_AddMarker(sprites, "S_END");
    FZS_AddArchive("sprite_run", sprites);

    for (const char *name : {"fenkoplorn.plrn", "pelliplorn.plrn"})
        FZS_Add(name, FZS_ReadFile(name));
}
