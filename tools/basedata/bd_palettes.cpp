// Base data: PLAYPAL, FLASHPAL, COLORMAP and the five TRANS tables.
//
// Palette 0 is laid out around the indices the program uses: 0 black, 1..15
// special colours (2 the bright menu text, 4 the dark fill), then fifteen
// 16-colour ramps at 16, 32, ..., 240 running from brightest to darkest, so
// that the console tints (base - brightness) and the colour translations
// land on the hues they name. 247 is the transparent marker of palette-indexed
// textures: no generated table ever yields it for another colour.
#include "tools/basedata/bd_local.h"

#include <array>
#include <vector>

namespace
{

struct rgb_t {
    int r, g, b;
};

constexpr int TRANSPARENT_INDEX = 247;

// Brightest colour of each 16-colour ramp, by its first index.
struct ramp_t {
    int first;
    rgb_t top;
};
constexpr ramp_t ramps[] = {
    {16, {255, 176, 200}},  // pink (colour Pink)
    {32, {216, 48, 40}},    // dark red (Dark_Red)
    {48, {255, 204, 160}},  // peach (Peach)
    {64, {208, 144, 80}},   // brown
    {80, {255, 255, 255}},  // white to grey: the font and the White tint
    {96, {192, 192, 192}},  // grey (Grey, the Gray tint)
    {112, {120, 255, 120}}, // green (Green)
    {128, {240, 224, 176}}, // beige (Beige)
    {144, {128, 232, 255}}, // cyan
    {160, {255, 212, 64}},  // gold (Gold)
    {176, {255, 72, 64}},   // red (Red)
    {192, {120, 160, 255}}, // blue (Blue, the default skin ramp)
    {208, {255, 160, 48}},  // orange (Orange)
    {224, {255, 255, 112}}, // yellow (Yellow)
};

constexpr rgb_t specials[16] = {
    {0, 0, 0},    {40, 40, 40},    {255, 240, 64}, {255, 255, 255}, {20, 20, 24},  {255, 0, 0},
    {0, 255, 0},  {0, 0, 255},     {255, 255, 0},  {0, 255, 255},   {160, 0, 160}, {128, 128, 128},
    {64, 64, 64}, {200, 200, 200}, {96, 64, 32},   {12, 12, 12},
};

// A ramp entry k of 16: from the top colour down to a quarter of it.
rgb_t RampColour(rgb_t top, int k, int steps, int lowest_percent)
{
    int percent = 100 - (100 - lowest_percent) * k / (steps - 1);
    return {(top.r * percent + 50) / 100, (top.g * percent + 50) / 100,
            (top.b * percent + 50) / 100};
}

std::array<rgb_t, 256> BasePalette()
{
    std::array<rgb_t, 256> pal{};
    for (int i = 0; i < 16; i++)
        pal[i] = specials[i];
    for (const ramp_t &r : ramps)
        for (int k = 0; k < 16; k++)
            pal[r.first + k] = RampColour(r.top, k, 16, 25);
    // The last ramp is mixed: dark blue (Dark_Blue continues into it),
    // the transparent marker, two overlay colours, purple (Purple) and white.
    for (int k = 0; k < 7; k++)
        pal[240 + k] = RampColour({72, 72, 208}, k, 7, 30);
    pal[TRANSPARENT_INDEX] = {255, 0, 255};
    pal[248] = {255, 128, 0};
    pal[249] = {128, 255, 255};
    for (int k = 0; k < 5; k++)
        pal[250 + k] = RampColour({216, 128, 255}, k, 5, 45);
    pal[255] = {255, 255, 255};
    return pal;
}

// Nearest palette colour by squared distance, ties to the lower index, never
// the transparent marker.
struct nearest_t {
    const std::array<rgb_t, 256> &pal;
    int Find(rgb_t c) const
    {
        int best = 0;
        long bestd = -1;
        for (int i = 0; i < 256; i++) {
            if (i == TRANSPARENT_INDEX)
                continue;
            long dr = c.r - pal[i].r, dg = c.g - pal[i].g, db = c.b - pal[i].b;
            long d = dr * dr + dg * dg + db * db;
            if (bestd < 0 || d < bestd) {
                bestd = d;
                best = i;
            }
        }
        return best;
    }
};

void PutPalette(std::vector<uint8_t> &out, const std::array<rgb_t, 256> &pal)
{
    for (const rgb_t &c : pal) {
        out.push_back(uint8_t(c.r));
        out.push_back(uint8_t(c.g));
        out.push_back(uint8_t(c.b));
    }
}

// The palette moved toward a colour by percent.
std::array<rgb_t, 256> Tinted(const std::array<rgb_t, 256> &pal, rgb_t to, int percent)
{
    std::array<rgb_t, 256> out{};
    for (int i = 0; i < 256; i++)
        out[i] = {(pal[i].r * (100 - percent) + to.r * percent + 50) / 100,
                  (pal[i].g * (100 - percent) + to.g * percent + 50) / 100,
                  (pal[i].b * (100 - percent) + to.b * percent + 50) / 100};
    return out;
}

int Clamp255(int v)
{
    return v > 255 ? 255 : v;
}

} // namespace

void BD_AddPalettes()
{
    const std::array<rgb_t, 256> pal = BasePalette();
    nearest_t nearest{pal};

    // PLAYPAL: palette 0, then damage reds (1..8), pick-up golds (9..12)
    // and a green (13) for completeness; only palette 0 is shown.
    std::vector<uint8_t> playpal;
    PutPalette(playpal, pal);
    for (int i = 1; i <= 8; i++)
        PutPalette(playpal, Tinted(pal, {255, 0, 0}, 8 * i));
    for (int i = 1; i <= 4; i++)
        PutPalette(playpal, Tinted(pal, {255, 220, 64}, 8 * i));
    PutPalette(playpal, Tinted(pal, {0, 255, 0}, 16));
    WW_AddLump(bd_archives[BD_MAIN], "PLAYPAL", playpal);

    // FLASHPAL: 0..9 the normal palette, 10..12 ever whiter flashes.
    std::vector<uint8_t> flashpal;
    for (int i = 0; i < 10; i++)
        PutPalette(flashpal, pal);
    for (int i = 1; i <= 3; i++)
        PutPalette(flashpal, Tinted(pal, {255, 255, 255}, 20 * i));
    WW_AddLump(bd_archives[BD_MAIN], "FLASHPAL", flashpal);

    // COLORMAP: row 0 the identity, rows 1..31 fading toward black,
    // rows 32 and 33 spare (black).
    std::vector<uint8_t> colormap(34 * 256, 0);
    for (int i = 0; i < 256; i++)
        colormap[i] = uint8_t(i);
    for (int row = 1; row < 32; row++)
        for (int i = 0; i < 256; i++) {
            int keep = 32 - row;
            rgb_t c{(pal[i].r * keep + 16) / 32, (pal[i].g * keep + 16) / 32,
                    (pal[i].b * keep + 16) / 32};
            colormap[row * 256 + i] = uint8_t(nearest.Find(c));
        }
    WW_AddLump(bd_archives[BD_MAIN], "COLORMAP", colormap);

    // Translucency: entry [a x 256 + b] is colour a drawn over colour b.
    struct trans_t {
        const char *name;
        int source_percent; // 0 for the additive and screen effects
        int kind;           // 0 weighted mix, 1 additive, 2 screen
    };
    constexpr trans_t tables[] = {
        {"TRANSMED", 50, 0}, {"TRANSMOR", 35, 0}, {"TRANSHI", 20, 0},
        {"TRANSFIR", 0, 1},  {"TRANSFX1", 0, 2},
    };
    for (const trans_t &t : tables) {
        std::vector<uint8_t> table(65536);
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++) {
                rgb_t s = pal[a], d = pal[b], c;
                if (t.kind == 0) {
                    int w = t.source_percent;
                    c = {(s.r * w + d.r * (100 - w) + 50) / 100,
                         (s.g * w + d.g * (100 - w) + 50) / 100,
                         (s.b * w + d.b * (100 - w) + 50) / 100};
                } else if (t.kind == 1) {
                    c = {Clamp255(s.r + d.r), Clamp255(s.g + d.g), Clamp255(s.b + d.b)};
                } else {
                    c = {255 - (255 - s.r) * (255 - d.r) / 255,
                         255 - (255 - s.g) * (255 - d.g) / 255,
                         255 - (255 - s.b) * (255 - d.b) / 255};
                }
                table[a * 256 + b] = uint8_t(nearest.Find(c));
            }
        WW_AddLump(bd_archives[BD_MAIN], t.name, table);
    }
}
