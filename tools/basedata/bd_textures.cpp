// Base data: wall patches, PNAMES and TEXTURE1, the flats between F_START and
// F_END, the colormap lumps between C_START and C_END, and ANIMATED.
//
// Every picture is drawn by a small pattern routine (bricks, panels, stripes,
// checkers, a sky gradient with clouds) from palette indices; the "noise" is
// an integer hash of the position, so the output never changes between runs.
// Palette ramps run from brightest (base) to darkest (base + 15).
#include "tools/basedata/bd_local.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

enum {
    PINK = 16,
    DARKRED = 32,
    PEACH = 48,
    BROWN = 64,
    WHITE = 80,
    GREY = 96,
    GREEN = 112,
    BEIGE = 128,
    CYAN = 144,
    GOLD = 160,
    RED = 176,
    BLUE = 192,
    ORANGE = 208,
    YELLOW = 224,
    DARKBLUE = 240,
};

// A deterministic 0..255 value for a position and a seed.
int Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 255);
}

// Index of a ramp at a shade 0..15, clamped.
int Shade(int ramp, int shade)
{
    return ramp + (shade < 0 ? 0 : shade > 15 ? 15 : shade);
}

struct pixels_t {
    int width, height;
    std::vector<int> px; // row-major; -1 transparent
    int &At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

using painter_t = std::function<int(int x, int y)>;

pixels_t Paint(int w, int h, const painter_t &paint)
{
    pixels_t p{w, h, std::vector<int>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.At(x, y) = paint(x, y);
    return p;
}

// The picture format: header, one 32-bit offset per column, posts of top
// row, length, pad, pixels, pad; 255 ends a column.
std::vector<uint8_t> EncodePatch(const pixels_t &p)
{
    return BD_EncodePicture(p.width, p.height, 0, 0, p.px);
}

std::vector<uint8_t> EncodeFlat(const pixels_t &p)
{
    std::vector<uint8_t> out;
    for (int v : p.px)
        out.push_back(uint8_t(v < 0 ? 0 : v));
    return out;
}

// Bricks of w x h with a one-pixel mortar line, every other row shifted.
int Brick(int x, int y, int w, int h, int ramp, int mortar, int seed)
{
    int row = y / h;
    int bx = x + (row & 1) * (w / 2);
    if (y % h == h - 1 || bx % w == w - 1)
        return mortar;
    int brick = Hash(bx / w, row, seed);
    return Shade(ramp, 3 + brick % 5 + (Hash(x, y, seed) < 40 ? 1 : 0));
}

// Riveted panels of 32 x 32.
int Panel(int x, int y, int ramp, int seed)
{
    int px = x % 32, py = y % 32;
    if (px == 0 || py == 0)
        return Shade(ramp, 11);
    if (px == 31 || py == 31)
        return Shade(ramp, 2);
    if ((px == 3 || px == 28) && (py == 3 || py == 28))
        return Shade(ramp, 0);
    return Shade(ramp, 5 + (Hash(x, y, seed) < 24 ? 1 : 0));
}

// The sky: a gradient from light at the horizon (bottom) to deep at the top,
// with soft clouds that tile across the 256 columns.
int Sky(int x, int y, int ramp, int seed)
{
    int shade = 2 + y * 10 / 128;
    int cloud = 0;
    for (int k = 0; k < 6; k++) {
        int cx = (Hash(k, 0, seed) * 256 / 256 + k * 43) % 256;
        int cy = 20 + Hash(k, 1, seed) % 60;
        int dx = x - cx;
        if (dx > 128)
            dx -= 256;
        if (dx < -128)
            dx += 256;
        int dy = (y - cy) * 3;
        int d2 = dx * dx + dy * dy;
        int r = 18 + Hash(k, 2, seed) % 14;
        if (d2 < r * r)
            cloud = cloud > 2 ? cloud : (d2 < r * r / 3 ? 2 : 1);
    }
    if (cloud == 2)
        return Shade(WHITE, 1 + (y & 1));
    if (cloud == 1)
        return Shade(WHITE, 4);
    return Shade(ramp, 12 - shade);
}

struct texdef_t {
    std::string name;  // texture name
    std::string patch; // patch lump name
    int width, height;
    painter_t paint;
};

std::vector<texdef_t> Textures()
{
    std::vector<texdef_t> t;
    // Texture 0 is never drawn: a sidedef name beginning with '-' means it.
    t.push_back({"-NOTEX-", "PDUMMY", 8, 8, [](int, int) { return 0; }});
    t.push_back({"REDWALL", "PREDWALL", 64, 128,
                 [](int x, int y) { return Brick(x, y, 32, 16, RED, Shade(GREY, 8), 1); }});
    t.push_back({"BRICK", "PBRICK", 64, 128,
                 [](int x, int y) { return Brick(x, y, 32, 16, BROWN, Shade(BEIGE, 9), 2); }});
    // Track barrier: red and white blocks above a dark kerb.
    t.push_back({"BARRIER", "PBARRIER", 64, 128, [](int x, int y) {
                     if (y >= 112)
                         return Shade(GREY, 10 + (y & 1));
                     if (y % 32 == 31)
                         return Shade(GREY, 12);
                     bool red = ((x / 32) + (y / 32)) & 1;
                     return red ? Shade(RED, 2 + Hash(x, y, 3) % 2)
                                : Shade(WHITE, 1 + Hash(x, y, 3) % 2);
                 }});
    // Step riser: metal with a yellow warning stripe.
    t.push_back({"STEP", "PSTEP", 64, 32, [](int x, int y) {
                     if (y < 6)
                         return ((x + y) / 6) & 1 ? Shade(YELLOW, 2) : Shade(GREY, 13);
                     return Panel(x, y, GREY, 4);
                 }});
    t.push_back({"METAL", "PMETAL", 64, 128, [](int x, int y) { return Panel(x, y, GREY, 5); }});
    // Masked fence: posts every 32 columns and two rails, gaps between.
    t.push_back({"FENCE", "PFENCE", 64, 128, [](int x, int y) {
                     int px = x % 32;
                     if (px < 4)
                         return Shade(BROWN, 4 + px);
                     if ((y >= 16 && y < 22) || (y >= 80 && y < 86))
                         return Shade(BROWN, 6 + (y & 1));
                     return -1;
                 }});
    t.push_back({"DOOR", "PDOOR", 64, 128, [](int x, int y) {
                     if (x < 4 || x >= 60 || y < 4)
                         return Shade(GREY, 10);
                     if (x >= 28 && x < 36)
                         return Shade(YELLOW, 4);
                     return Panel(x, y, BLUE, 6);
                 }});
    t.push_back({"LIFT", "PLIFT", 64, 64, [](int x, int y) {
                     return ((x / 8 + y / 8) & 1) ? Shade(YELLOW, 3) : Shade(GREY, 13);
                 }});
    // Finish banner: a black and white checker.
    t.push_back({"CHECKWAL", "PCHECKW", 64, 64,
                 [](int x, int y) { return ((x / 8 + y / 8) & 1) ? Shade(WHITE, 0) : 0; }});
    t.push_back({"REDBASE", "PREDBASE", 64, 128, [](int x, int y) { return Panel(x, y, RED, 7); }});
    t.push_back(
        {"BLUBASE", "PBLUBASE", 64, 128, [](int x, int y) { return Panel(x, y, BLUE, 8); }});
    // 3D-floor sides: water and a stone block.
    t.push_back({"WATERSD", "PWATERSD", 64, 64, [](int x, int y) {
                     return Shade(BLUE, 4 + ((x + y / 4 + Hash(x / 4, y / 4, 9) / 64) & 3));
                 }});
    t.push_back({"BLOCKSD", "PBLOCKSD", 64, 64,
                 [](int x, int y) { return Brick(x, y, 16, 16, GREY, Shade(GREY, 12), 10); }});
    // A falling-water run of four frames, each moved down by 8 rows.
    for (int f = 0; f < 4; f++) {
        std::string name = "TWFALL" + std::to_string(f + 1);
        std::string patch = "PTWFALL" + std::to_string(f + 1);
        t.push_back({name, patch, 64, 128, [f](int x, int y) {
                         int v = Hash(x, (y - f * 8) & 127, 11) / 43;
                         return Shade(CYAN, 2 + v + ((x & 7) == 0 ? 3 : 0));
                     }});
    }
    // Skies: 256 wide, one turn shows each four times.
    t.push_back({"SKY1", "PSKY1", 256, 128, [](int x, int y) { return Sky(x, y, BLUE, 12); }});
    t.push_back({"SKY2", "PSKY2", 256, 128, [](int x, int y) { return Sky(x, y, DARKBLUE, 13); }});
    return t;
}

struct flatdef_t {
    std::string name;
    int side;
    painter_t paint;
};

std::vector<flatdef_t> Flats()
{
    std::vector<flatdef_t> f;
    // The sky marker; never drawn as a flat.
    f.push_back({"F_SKY1", 64, [](int, int) { return Shade(BLUE, 4); }});
    f.push_back({"REDFLR", 64, [](int x, int y) { return Brick(x, y, 16, 16, RED, 0, 20); }});
    // Asphalt with a white edge line every 64 units.
    f.push_back({"TRACK", 64, [](int x, int y) { return Shade(GREY, 9 + Hash(x, y, 21) % 3); }});
    f.push_back({"GRASS", 64, [](int x, int y) {
                     return Shade(GREEN, 6 + Hash(x, y, 22) % 4 + ((x + y) % 16 == 0 ? 2 : 0));
                 }});
    f.push_back({"DIRT", 64, [](int x, int y) { return Shade(BROWN, 6 + Hash(x, y, 23) % 4); }});
    f.push_back({"CHECKER", 64,
                 [](int x, int y) { return ((x / 16 + y / 16) & 1) ? Shade(WHITE, 0) : 0; }});
    // Speed pad: yellow chevrons on dark metal, pointing along +x.
    f.push_back({"SPEEDPAD", 64, [](int x, int y) {
                     int d = (x + (y < 32 ? y : 63 - y)) % 32;
                     return d < 10 ? Shade(YELLOW, 1 + d / 4) : Shade(GREY, 12);
                 }});
    f.push_back({"REDBSF", 64, [](int x, int y) { return Panel(x, y, RED, 24); }});
    f.push_back({"BLUBSF", 64, [](int x, int y) { return Panel(x, y, BLUE, 25); }});
    f.push_back(
        {"GOOP", 64, [](int x, int y) { return Shade(PINK, 6 + Hash(x / 2, y / 2, 26) % 5); }});
    f.push_back(
        {"ICE", 64, [](int x, int y) { return Shade(CYAN, 1 + Hash(x / 4, y / 4, 27) % 3); }});
    f.push_back({"METALF", 64, [](int x, int y) { return Panel(x, y, GREY, 28); }});
    // Water surface, four frames of ripples moving along x.
    for (int k = 0; k < 4; k++) {
        std::string name = "FWATER" + std::to_string(k + 1);
        f.push_back({name, 64, [k](int x, int y) {
                         int wave = ((x + k * 16 + (y / 8) * 5) / 8) & 3;
                         return Shade(BLUE, 3 + wave + Hash(x / 4, y / 4, 29) % 2);
                     }});
    }
    // The back screen and view-border fill: 128 x 128 grey tiles.
    f.push_back({"FLOOR0_3", 128,
                 [](int x, int y) { return Brick(x, y, 32, 32, GREY, Shade(GREY, 14), 30); }});
    return f;
}

void PutLE16(std::vector<uint8_t> &out, int v)
{
    out.push_back(uint8_t(v & 255));
    out.push_back(uint8_t((v >> 8) & 255));
}

void PutLE32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutName(std::vector<uint8_t> &out, const char *name)
{
    size_t n = std::strlen(name);
    for (size_t i = 0; i < 8; i++)
        out.push_back(i < n ? uint8_t(name[i]) : 0);
}

// The 8704-byte CMBLUE: 34 rows, each palette colour tinted toward deep blue
// and darkened by the row like COLORMAP.
std::vector<uint8_t> BlueColormap(const std::vector<uint8_t> &playpal)
{
    std::vector<uint8_t> map(34 * 256, 0);
    for (int row = 0; row < 34; row++) {
        int keep = row < 32 ? 32 - row : 0;
        for (int i = 0; i < 256; i++) {
            int r = playpal[size_t(i) * 3], g = playpal[size_t(i) * 3 + 1],
                b = playpal[size_t(i) * 3 + 2];
            int tr = (r * 4 / 10) * keep / 32, tg = ((g * 6 + 40 * 4) / 10) * keep / 32,
                tb = ((b * 5 + 255 * 5) / 10) * keep / 32;
            int best = 0;
            long bestd = -1;
            for (int k = 0; k < 256; k++) {
                if (k == 247) // the transparent marker is never a blend result
                    continue;
                long dr = tr - playpal[size_t(k) * 3], dg = tg - playpal[size_t(k) * 3 + 1],
                     db = tb - playpal[size_t(k) * 3 + 2];
                long d = dr * dr + dg * dg + db * db;
                if (bestd < 0 || d < bestd) {
                    bestd = d;
                    best = k;
                }
            }
            map[size_t(row) * 256 + size_t(i)] = uint8_t(best);
        }
    }
    return map;
}

const std::vector<uint8_t> &Lump(const wadwriter_t &wad, const char *name)
{
    for (const wadlump_t &l : wad.lumps)
        if (std::strncmp(l.name, name, 8) == 0)
            return l.data;
    std::fprintf(stderr, "velkgen: %s must be written before the textures\n", name);
    std::exit(1);
}

void AddAnimRecord(std::vector<uint8_t> &out, int kind, const char *last, const char *first,
                   uint32_t tics)
{
    out.push_back(uint8_t(kind));
    char field[9];
    std::memset(field, 0, sizeof field);
    std::strncpy(field, last, 8);
    out.insert(out.end(), field, field + 9);
    std::memset(field, 0, sizeof field);
    std::strncpy(field, first, 8);
    out.insert(out.end(), field, field + 9);
    PutLE32(out, tics);
}

} // namespace

void BD_AddTextures()
{
    wadwriter_t &wad = bd_archives[BD_MAIN];
    const std::vector<texdef_t> textures = Textures();

    // PNAMES: the patch names in texture order; each texture is its one patch.
    std::vector<uint8_t> pnames;
    PutLE32(pnames, uint32_t(textures.size()));
    for (const texdef_t &t : textures)
        PutName(pnames, t.patch.c_str());
    WW_AddLump(wad, "PNAMES", pnames);

    // TEXTURE1: count, offsets, then 22 bytes a texture and 10 a patch.
    std::vector<uint8_t> dir;
    PutLE32(dir, uint32_t(textures.size()));
    size_t entries = 4 + 4 * textures.size();
    for (size_t i = 0; i < textures.size(); i++)
        PutLE32(dir, uint32_t(entries + i * 32));
    for (size_t i = 0; i < textures.size(); i++) {
        const texdef_t &t = textures[i];
        PutName(dir, t.name.c_str());
        PutLE32(dir, 0);
        PutLE16(dir, t.width);
        PutLE16(dir, t.height);
        PutLE32(dir, 0);
        PutLE16(dir, 1);
        PutLE16(dir, 0); // origin x
        PutLE16(dir, 0); // origin y
        PutLE16(dir, int(i));
        PutLE32(dir, 0);
    }
    WW_AddLump(wad, "TEXTURE1", dir);
    for (const texdef_t &t : textures)
        WW_AddLump(wad, t.patch.c_str(), EncodePatch(Paint(t.width, t.height, t.paint)));

    WW_AddMarker(wad, "F_START");
    for (const flatdef_t &f : Flats())
        WW_AddLump(wad, f.name.c_str(), EncodeFlat(Paint(f.side, f.side, f.paint)));
    WW_AddMarker(wad, "F_END");

    WW_AddMarker(wad, "C_START");
    WW_AddLump(wad, "CMBLUE", BlueColormap(Lump(wad, "PLAYPAL")));
    WW_AddMarker(wad, "C_END");

    std::vector<uint8_t> anim;
    AddAnimRecord(anim, 0, "FWATER4", "FWATER1", 4);
    AddAnimRecord(anim, 1, "TWFALL4", "TWFALL1", 2);
    anim.push_back(255);
    WW_AddLump(wad, "ANIMATED", anim);
}
