// Renderer data archives: a hand-made one of two textures, two patches and
// flats of flat and odd sizes, and one of the base data's own tables.
#include "tests/fuzz/fz_seeds.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>

// Builds a picture lump: an 8-byte header, one 32-bit offset per column, then the columns, each a
// single post over the full height. The height has to fit the post's length byte. Pixels count up
// from colour row by row and wrap past 255.
static std::vector<uint8_t> Picture(int width, int height, uint8_t colour)
{
    std::vector<uint8_t> out;
    WW_PutLE16(out, uint16_t(width));
    WW_PutLE16(out, uint16_t(height));
    WW_PutLE16(out, 0);
    WW_PutLE16(out, 0);
    // Five bytes surround a column's pixels: row, length, a pad on either side, and the closing
    // 255. The offsets hold only while this matches the loop below: for 16 x 8, columns take 13
    // bytes and start at 72, 85, 98.
    size_t column_size = 5 + size_t(height);
    for (int c = 0; c < width; c++)
        WW_PutLE32(out, uint32_t(8 + 4 * width + c * column_size));
    for (int c = 0; c < width; c++) {
        out.push_back(0);
        out.push_back(uint8_t(height));
        out.push_back(0);
        for (int r = 0; r < height; r++)
            out.push_back(uint8_t(colour + r));
        out.push_back(0);
        out.push_back(255);
    }
    return out;
}

// Position is signed, so a patch may start left of or above its texture; patch is an index into
// PNAMES order.
struct placed_t {
    int16_t x, y;
    uint16_t patch;
};

static void PutTexture(std::vector<uint8_t> &out, const char *name, int width, int height,
                       const std::vector<placed_t> &patches)
{
    char padded[8] = {};
    // An eight-letter name fills the field with no NUL, so the bytes are copied by count.
    std::strncpy(padded, name, 8);
    out.insert(out.end(), padded, padded + 8);
    WW_PutLE32(out, 0); // masked
    WW_PutLE16(out, uint16_t(width));
    WW_PutLE16(out, uint16_t(height));
    WW_PutLE32(out, 0); // column directory, unused
    WW_PutLE16(out, uint16_t(patches.size()));
    for (const placed_t &p : patches) {
        WW_PutLE16(out, uint16_t(p.x));
        WW_PutLE16(out, uint16_t(p.y));
        WW_PutLE16(out, p.patch);
        WW_PutLE16(out, 1);
        WW_PutLE16(out, 0);
    }
}

void FZ_Seeds_texdata()
{
    wadwriter_t w = WW_Begin("PWAD");
    WW_AddLump(w, "COLORMAP", std::vector<uint8_t>(34 * 256, 7));
    std::vector<uint8_t> pnames;
    WW_PutLE32(pnames, 2);
    for (const char *n : {"WALLA", "WALLB"}) {
        char padded[8] = {};
        std::strncpy(padded, n, 8);
        pnames.insert(pnames.end(), padded, padded + 8);
    }
    WW_AddLump(w, "PNAMES", pnames);
    std::vector<uint8_t> entries;
    PutTexture(entries, "SINGLE", 16, 8, {{0, 0, 0}});
    // An entry takes 22 bytes plus 10 per patch, so MULTI starts 32 bytes into the entries.
    size_t second = entries.size();
    // The last patch hangs over two edges: 9 x 30 at (-3, 20) leaves six columns and four rows
    // inside 40 x 24.
    PutTexture(entries, "MULTI", 40, 24, {{0, 0, 0}, {12, 4, 1}, {-3, 20, 1}});
    std::vector<uint8_t> tex1;
    WW_PutLE32(tex1, 2);
    WW_PutLE32(tex1, 12);
    // Offsets count from the lump's start, past the count and two offsets (12 bytes): 12 + 32 =
    // 44.
    WW_PutLE32(tex1, uint32_t(12 + second));
    tex1.insert(tex1.end(), entries.begin(), entries.end());
    WW_AddLump(w, "TEXTURE1", tex1);
    WW_AddLump(w, "WALLA", Picture(16, 8, 16));
    WW_AddLump(w, "WALLB", Picture(9, 30, 64));
    WW_AddMarker(w, "F_START");
    WW_AddLump(w, "FLOOR", std::vector<uint8_t>(4096, 3));
    WW_AddLump(w, "BIGFLAT", std::vector<uint8_t>(128 * 128, 5));
    WW_AddLump(w, "ODDFLAT", std::vector<uint8_t>(100, 9));
    WW_AddMarker(w, "F_END");
    WW_AddMarker(w, "C_START");
    WW_AddLump(w, "GREENMAP", std::vector<uint8_t>(34 * 256, 1));
    WW_AddMarker(w, "C_END");
    FZS_AddArchive("hand_made", w);

    // The base data's texture tables with every patch they name and a few flats.
    std::vector<wadlump_t> base = FZS_ReadArchive("velk.wad");
    wadwriter_t b = WW_Begin("IWAD");
    std::set<std::string> wanted = {"COLORMAP", "PNAMES", "TEXTURE1", "TEXTURE2"};
    if (const wadlump_t *p = FZS_FindLump(base, "PNAMES"))
        for (size_t at = 4; at + 8 <= p->data.size(); at += 8) {
            std::string name(reinterpret_cast<const char *>(&p->data[at]), 8);
            // Cuts the NUL padding, which would otherwise keep a short name from equalling the
            // lump names below.
            name.resize(strnlen(name.c_str(), 8));
            for (char &c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            wanted.insert(name);
        }
    bool in_flats = false;
    int flats = 0;
    for (const wadlump_t &l : base) {
        std::string name(l.name, strnlen(l.name, 8));
        if (name == "F_START" || name == "F_END") {
            in_flats = name == "F_START";
            b.lumps.push_back(l);
        } else if (wanted.count(name) || (in_flats && flats++ < 6)) {
            b.lumps.push_back(l);
        }
    }
    FZS_AddArchive("base_textures", b);
}
