// Base data: a picture for every frame that a state of the object tables
// shows, read from the program's own tables (static rows and start-up
// additions). The players' sprite PLRN has eight rotations as mirrored pairs;
// every other sprite one picture for all angles in a colour of its own.
#include "tools/basedata/bd_local.h"

#include "core/m_bytes.h"
#include "play/p_info.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int SCRIPT_SLOTS_FIRST = 191, SCRIPT_SLOTS_LAST = 318; // F001..F128, no frames
constexpr int STARTUP_SPRITES_FIRST = 319; // their frames go into velkplorns.plrn
constexpr int OBJECT_SIZE = 16;

// The colour of a sprite's pictures: a palette index outside the player ramp
// 192..207 and away from black and the transparent 255.
uint8_t SpriteColour(int sprite)
{
    int c = 16 + (sprite * 37) % 170; // 16..185
    return uint8_t(c);
}

// A box in column format: i16 width, height, left and top offsets, one u32
// offset per column, then one post per column; the bottom row rests on the
// object's feet. A box with no posts (`empty`) draws nothing.
std::vector<uint8_t> BoxPicture(int width, int height, uint8_t colour, uint8_t edge, bool empty)
{
    std::vector<uint8_t> out;
    WW_PutLE16(out, uint16_t(width));
    WW_PutLE16(out, uint16_t(height));
    WW_PutLE16(out, uint16_t(width / 2));
    WW_PutLE16(out, uint16_t(height));
    size_t offsets = out.size();
    out.resize(out.size() + 4 * size_t(width));
    for (int x = 0; x < width; x++) {
        WRITE_LE32(&out[offsets + 4 * size_t(x)], uint32_t(out.size()));
        if (!empty) {
            out.push_back(0);
            out.push_back(uint8_t(height));
            out.push_back(0);
            for (int y = 0; y < height; y++)
                out.push_back(x == 0 || y == 0 || x == width - 1 || y == height - 1 ? edge
                                                                                    : colour);
            out.push_back(0);
        }
        out.push_back(255);
    }
    return out;
}

// A square with a darker frame line around it that shows its edges. A size
// of 1 with no colour gives a picture with no posts.
std::vector<uint8_t> SquarePicture(int size, uint8_t colour, bool empty)
{
    return BoxPicture(size, size, colour, uint8_t(colour + 2), empty);
}

// Rain and snow fall by the thousand: a flake is a white dot of two to four
// units by frame, a drop a pale streak one unit wide.
constexpr uint8_t FLAKE_WHITE = 80, DROP_PALE = 146; // brightest white, light cyan
std::vector<uint8_t> PrecipPicture(const char *name, int frame)
{
    if (!std::strcmp(name, "SNOW"))
        return BoxPicture(2 + frame, 2 + frame, FLAKE_WHITE, FLAKE_WHITE, false);
    return BoxPicture(1, 8, DROP_PALE, DROP_PALE, false);
}

} // namespace

void BD_AddSprites()
{
    // Highest frame + 1 of every sprite that some state shows.
    std::vector<int> frames(NUMSPRITES, 0);
    for (const state_t &st : state_table)
        if (st.sprite >= 0 && st.sprite < NUMSPRITES)
            frames[size_t(st.sprite)] =
                std::max(frames[size_t(st.sprite)], (st.frame & FF_FRAMEMASK) + 1);
    // The empty sprite always has its one frame.
    frames[SPR_DISS] = std::max(frames[SPR_DISS], 1);

    wadwriter_t &main = bd_archives[BD_MAIN];
    wadwriter_t &plorns = bd_archives[BD_PLORNS];
    WW_AddLump(main, "S_START", {});
    WW_AddLump(plorns, "S_START", {});
    for (int s = 0; s < NUMSPRITES; s++) {
        const char *name = sprite_names[s];
        if (!name[0] || !frames[size_t(s)] || (s >= SCRIPT_SLOTS_FIRST && s <= SCRIPT_SLOTS_LAST))
            continue;
        wadwriter_t &wad = s >= STARTUP_SPRITES_FIRST ? plorns : main;
        if (s == SPR_PLRN) {
            BD_AddSpriteRun(wad, 0, name, frames[size_t(s)]);
            continue;
        }
        bool empty = !std::strcmp(name, "DISS") || !std::strcmp(name, "TNT1");
        for (int f = 0; f < frames[size_t(s)]; f++) {
            char lump[9];
            std::snprintf(lump, sizeof lump, "%.4s%c0", name, char('A' + f));
            bool precip = !std::strcmp(name, "SNOW") || !std::strcmp(name, "RAIN");
            WW_AddLump(wad, lump,
                       empty    ? SquarePicture(1, 0, true)
                       : precip ? PrecipPicture(name, f)
                                : SquarePicture(OBJECT_SIZE, SpriteColour(s), false));
        }
    }
    WW_AddLump(main, "S_END", {});
    WW_AddLump(plorns, "S_END", {});
}
