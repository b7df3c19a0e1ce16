// Base data: the S_SKIN lumps of the character archives, each followed by its
// sprite run (the frames under the skin's own 4-character prefix). Skin 0,
// "zyrel", is the built-in record with the PLRN sprite and has no S_SKIN.
#include "tools/basedata/bd_local.h"

#include "core/m_bytes.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct skinsource_t {
    const char *name;   // S_SKIN "name"
    const char *prefix; // sprite prefix of the run that follows the lump
    int ability;
    int vantor;
    // Yes/no character flags: spin, nojumpspin, allowsuper, superanims,
    // superspin, multiability, lightdash, homing, ringslinger.
    const char *flags;
    int highres;
    int waterskip;
    // Speeds: normalspeed (<= 36), runspeed, accelstart (<= 192),
    // acceleration (<= 50), thrustfactor (<= 5), actionspd, mindash < maxdash.
    int normalspeed, runspeed, accelstart, acceleration, thrustfactor;
    int actionspd, mindash, maxdash;
    int prefcolor;
};

// Slots 1..11 in archive order; each covers one ability, a board class and
// at least one character flag.
constexpr skinsource_t skin_sources[] = {
    {"fenko", "FENK", 1, 1, "spin", 0, 0, 34, 26, 64, 40, 5, 50, 15, 55, 5},
    {"thornack", "THRN", 2, 2, "nojumpspin", 0, 0, 32, 26, 80, 38, 5, 40, 15, 50, 6},
    {"ilu", "ILUS", 4, 0, "multiability", 0, 0, 36, 28, 96, 40, 4, 45, 12, 55, 8},
    {"pelli", "PELI", 5, 1, "lightdash", 0, 0, 33, 27, 64, 42, 5, 60, 15, 60, 9},
    {"vun", "VUNS", 6, 2, "homing", 0, 0, 35, 28, 112, 44, 4, 55, 14, 58, 10},
    {"osna", "OSNS", 7, 0, "ringslinger", 0, 0, 30, 24, 64, 36, 5, 40, 10, 50, 11},
    {"grivel", "GRVL", 8, 1, "allowsuper", 0, 0, 36, 28, 128, 46, 5, 60, 15, 60, 12},
    {"misca", "MSCS", 0, 2, "", 1, 0, 31, 25, 64, 38, 3, 30, 10, 45, 13},
    {"drovak", "DRVK", 2, 0, "", 0, 1, 34, 27, 80, 40, 5, 50, 15, 55, 14},
    {"corva", "CRVA", 1, 1, "superanims superspin", 0, 0, 35, 28, 96, 42, 5, 55, 15, 60, 2},
    {"tamsek", "TMSK", 3, 2, "spin", 0, 0, 36, 28, 64, 40, 5, 60, 15, 60, 3},
};
static_assert(std::size(skin_sources) == BD_CHAR_LAST - BD_CHAR_FIRST, "one skin per archive");

// Frames in every skin's run: 0 .. SKIN_FRAME_COUNT - 1, the frames the
// player states show (a test holds this to the state table). Frame f is the
// character 'A' + f, so frames from 26 on use the characters after 'Z'; such
// names are only scanned, never looked up by name.
constexpr int SKIN_FRAME_COUNT = 62;

bool HasFlag(const skinsource_t &s, const std::string &flag)
{
    std::string list = std::string(" ") + s.flags + " ";
    return list.find(" " + flag + " ") != std::string::npos;
}

// The face, name and icon pictures: a prefix and the name, cut to 8 characters.
std::string PictureName(const char *prefix, const char *name)
{
    std::string text = std::string(prefix) + name;
    for (char &c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text.substr(0, 8);
}

std::string SkinText(const skinsource_t &s)
{
    std::string t;
    auto line = [&t](const char *key, const std::string &value) {
        t += std::string(key) + " = " + value + "\n";
    };
    auto flag = [&](const char *key) { line(key, HasFlag(s, key) ? "1" : "0"); };
    line("name", s.name);
    line("face", PictureName("LF", s.name));
    line("facename", PictureName("ST", s.name));
    line("faceicon", PictureName("IC", s.name));
    line("ability", std::to_string(s.ability));
    line("vantor", std::to_string(s.vantor));
    flag("spin");
    flag("nojumpspin");
    flag("multiability");
    flag("lightdash");
    flag("homing");
    flag("ringslinger");
    line("slingitem", "0");
    line("thokitem", "0");
    line("spinitem", "0");
    line("waterskip", std::to_string(s.waterskip));
    line("actionspd", std::to_string(s.actionspd));
    line("mindash", std::to_string(s.mindash));
    line("maxdash", std::to_string(s.maxdash));
    flag("allowsuper");
    flag("superanims");
    line("supercolor", "15");
    flag("superspin");
    line("normalspeed", std::to_string(s.normalspeed));
    line("runspeed", std::to_string(s.runspeed));
    line("accelstart", std::to_string(s.accelstart));
    line("acceleration", std::to_string(s.acceleration));
    line("thrustfactor", std::to_string(s.thrustfactor));
    line("jumpheight", "100");
    line("boxindex", "0");
    // The end colour follows the start colour, which rewrites it.
    line("startcolor", "192");
    line("endcolor", "207");
    line("prefcolor", std::to_string(s.prefcolor));
    line("highres", std::to_string(s.highres));
    line("thokcolor", "0");
    line("prefthokcolor", "0");
    line("runframe", "0");
    return t;
}

constexpr int FRAME_WIDTH = 16;
constexpr int FRAME_HEIGHT = 32;
constexpr uint8_t TRANSPARENT = 255; // no pixel: a gap between posts

// A picture in column format: i16 width, height, left and top offsets, one
// u32 offset per column, then per column its posts (top, length, pad,
// pixels, pad) and 255.
std::vector<uint8_t> ColumnPicture(const uint8_t pixels[FRAME_HEIGHT][FRAME_WIDTH])
{
    std::vector<uint8_t> out;
    WW_PutLE16(out, FRAME_WIDTH);
    WW_PutLE16(out, FRAME_HEIGHT);
    WW_PutLE16(out, FRAME_WIDTH / 2); // drawn centred on the object
    WW_PutLE16(out, FRAME_HEIGHT - 2);
    size_t offsets = out.size();
    out.resize(out.size() + 4 * FRAME_WIDTH);
    for (int x = 0; x < FRAME_WIDTH; x++) {
        WRITE_LE32(&out[offsets + 4 * size_t(x)], uint32_t(out.size()));
        int y = 0;
        while (y < FRAME_HEIGHT) {
            if (pixels[y][x] == TRANSPARENT) {
                y++;
                continue;
            }
            int start = y;
            while (y < FRAME_HEIGHT && pixels[y][x] != TRANSPARENT)
                y++;
            out.push_back(uint8_t(start));
            out.push_back(uint8_t(y - start));
            out.push_back(0);
            for (int r = start; r < y; r++)
                out.push_back(pixels[r][x]);
            out.push_back(0);
        }
        out.push_back(255);
    }
    return out;
}

// A small standing figure: body in the player colour ramp 192..207 (so it
// follows the player's colour), eyes that show the facing (rotation 1 faces
// the viewer, 5 looks away), legs that move with the frame.
std::vector<uint8_t> FramePicture(int skin, int frame, int rotation)
{
    uint8_t p[FRAME_HEIGHT][FRAME_WIDTH];
    for (auto &row : p)
        for (uint8_t &c : row)
            c = TRANSPARENT;
    for (int y = 4; y < 22; y++)
        for (int x = 4; x < 12; x++)
            p[y][x] = uint8_t(192 + (y - 4) * 15 / 17);
    // Ears or spikes vary per skin, so the characters tell apart.
    for (int i = 0; i <= skin % 4; i++) {
        p[3 - (i % 3)][4 + 2 * i] = 200;
        p[3 - (i % 3)][11 - 2 * i] = 200;
    }
    // Eyes: both seen from the front, one from the side, none from behind.
    int eye_row = 8;
    if (rotation == 1) {
        p[eye_row][6] = 4;
        p[eye_row][9] = 4;
    } else if (rotation != 5) {
        p[eye_row][rotation < 5 ? 10 : 5] = 4;
    }
    int stride = (frame % 4) - 1;
    for (int y = 22; y < 30; y++) {
        p[y][5 + (y > 25 ? stride : 0)] = 96;
        p[y][6 + (y > 25 ? stride : 0)] = 96;
        p[y][9 - (y > 25 ? stride : 0)] = 96;
        p[y][10 - (y > 25 ? stride : 0)] = 96;
    }
    return ColumnPicture(p);
}

} // namespace

void BD_AddSpriteRun(wadwriter_t &wad, int skin, const char *prefix, int frames)
{
    for (int f = 0; f < frames; f++) {
        char letter = char('A' + f);
        // Rotations 2..4 also serve, mirrored, as 8..6.
        const int rotations[5] = {1, 2, 3, 4, 5};
        for (int rotation : rotations) {
            char name[16];
            if (rotation == 1 || rotation == 5)
                std::snprintf(name, sizeof name, "%s%c%d", prefix, letter, rotation);
            else
                std::snprintf(name, sizeof name, "%s%c%d%c%d", prefix, letter, rotation, letter,
                              10 - rotation);
            WW_AddLump(wad, name, FramePicture(skin, f, rotation));
        }
    }
}

void BD_AddSkins()
{
    for (size_t i = 0; i < std::size(skin_sources); i++) {
        wadwriter_t &wad = bd_archives[BD_CHAR_FIRST + 1 + int(i)];
        WW_AddText(wad, "S_SKIN", SkinText(skin_sources[i]));
        BD_AddSpriteRun(wad, int(i) + 1, skin_sources[i].prefix, SKIN_FRAME_COUNT);
    }
}
