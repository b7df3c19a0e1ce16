// Base data: the title screen's pieces, the menu-art and options-art frames
// and the intro's pictures. Each is a simple drawing of palette ramps (a ramp
// is 16 neighbouring indices of PLAYPAL running from its brightest colour
// down), so a page is recognisable on screen and the archive stays small.
#include "tools/basedata/bd_local.h"

#include "core/m_bytes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

struct picture_t {
    int width, height;
    std::vector<int> px; // row-major; -1 transparent
    int &At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
    void Put(int x, int y, int c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            At(x, y) = c;
    }
};

picture_t Canvas(int w, int h, int fill = -1)
{
    return picture_t{w, h, std::vector<int>(size_t(w) * size_t(h), fill)};
}

// Columns of posts (top delta, length, pad, pixels, pad), 255 ending each.
void Emit(const char *name, const picture_t &p)
{
    if (p.height > 254) {
        std::fprintf(stderr, "velkgen: %s is taller than 254 rows\n", name);
        std::exit(1);
    }
    WW_AddLump(bd_archives[BD_MAIN], name, BD_EncodePicture(p.width, p.height, 0, 0, p.px));
}

void Disc(picture_t &p, int cx, int cy, int r, int ramp, int shades)
{
    for (int y = cy - r; y <= cy + r; y++)
        for (int x = cx - r; x <= cx + r; x++) {
            int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= r * r)
                p.Put(x, y, ramp + (shades - 1) * d2 / (r * r + 1));
        }
}

void Box(picture_t &p, int x0, int y0, int w, int h, int c)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            p.Put(x, y, c);
}

// A sky or ground gradient down the rows of a ramp, with a few stripes.
picture_t Gradient(int w, int h, int ramp, int shades, int stripe)
{
    picture_t p = Canvas(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.At(x, y) = (x + y / 2) % stripe == 0 ? ramp : ramp + 1 + (shades - 2) * y / h;
    return p;
}

// Block letters 3 wide and 5 high, for the few words the pictures carry.
const char *Letter(char c)
{
    switch (c) {
    case 'V':
        return "#.##.##.##.#.#.";
    case 'E':
        return "####..##.#..###";
    case 'L':
        return "#..#..#..#..###";
    case 'K':
        return "#.##.###.#.##.#";
    case 'Z':
        return "###..#.#.#..###";
    case 'Y':
        return "#.##.#.#..#..#.";
    case 'R':
        return "####.###.#.##.#";
    case 'O':
        return "####.##.##.####";
    case 'P':
        return "####.####..#..#";
    case 'T':
        return "###.#..#..#..#.";
    case 'N':
        return "####.##.##.##.#";
    case 'S':
        return "####..###..####";
    case 'A':
        return "####.#####.##.#";
    case 'D':
        return "##.#.##.##.###.";
    case 'I':
        return "###.#..#..#.###";
    case 'G':
        return "####..#.##.####";
    case 'C':
        return "####..#..#..###";
    case 'W':
        return "#.##.##.#####.#";
    case 'H':
        return "#.##.#####.##.#";
    case 'U':
        return "#.##.##.##.####";
    case 'F':
        return "####..###.#..#.";
    case 'M':
        return "#.#####.##.##.#";
    default:
        return "...............";
    }
}

void Word(picture_t &p, int x, int y, int scale, const char *text, int c)
{
    for (; *text; text++, x += 4 * scale) {
        const char *rows = Letter(*text);
        for (int i = 0; i < 15; i++)
            if (rows[i] == '#')
                Box(p, x + (i % 3) * scale, y + (i / 3) * scale, scale, scale, c);
    }
}

// A runner: head, body and two legs whose stride follows the phase.
picture_t Runner(int w, int h, int ramp, int phase)
{
    picture_t p = Canvas(w, h);
    Disc(p, w / 2, h / 5, h / 6, ramp, 6);
    Box(p, w / 2 - w / 8, h / 3, w / 4, h / 3, ramp + 2);
    int stride = phase ? w / 4 : w / 8;
    Box(p, w / 2 - stride - 2, 2 * h / 3, 4, h / 3, ramp + 4);
    Box(p, w / 2 + stride - 2, 2 * h / 3, 4, h / 3, ramp + 4);
    return p;
}

// A full or half page: a sky and ground, a shape, and the page's word.
picture_t Page(int w, int h, int sky, int ground, int shape, const char *word)
{
    picture_t p = Gradient(w, h, sky, 8, 13);
    for (int y = h * 3 / 5; y < h; y++)
        for (int x = 0; x < w; x++)
            p.At(x, y) = ground + 1 + 5 * (y - h * 3 / 5) / (h - h * 3 / 5 + 1);
    Disc(p, w * 3 / 4, h / 3, h / 6, shape, 8);
    Word(p, w / 10, h / 10, w / 80 + 1, word, shape + 7);
    return p;
}

void AddTitle()
{
    picture_t wing = Canvas(260, 90);
    for (int y = 0; y < 90; y++)
        for (int x = 0; x < 260; x++) {
            int span = 130 - std::abs(x - 130);
            if (y < span * 90 / 130 && y > span * 30 / 130)
                wing.At(x, y) = 160 + (y * 7) / 90;
        }
    Emit("TTWING", wing);
    picture_t zyrel = Runner(130, 90, 176, 1);
    Emit("TTZYREL", zyrel);
    // The sidekick's pop-up: a disc that grows, gets ready and waves.
    char name[24];
    for (int i = 1; i <= 7; i++) {
        picture_t pop = Canvas(48, 48);
        Disc(pop, 24, 24, 4 + 3 * i, 48, 8);
        std::snprintf(name, sizeof name, "TTSPOP%d", i);
        Emit(name, pop);
    }
    for (int i = 1; i <= 2; i++) {
        picture_t prep = Canvas(52, 56);
        Disc(prep, 26, 28, 24, 48, 8);
        Box(prep, 4, 30 - 8 * i, 10, 4, 55);
        std::snprintf(name, sizeof name, "TTSPREP%d", i);
        Emit(name, prep);
    }
    picture_t swip = Canvas(56, 60);
    Disc(swip, 28, 32, 26, 48, 8);
    Box(swip, 44, 2, 6, 16, 55);
    Emit("TTSWIP1", swip);
    for (int i = 1; i <= 2; i++) {
        picture_t wave = Canvas(60, 64);
        Disc(wave, 28, 36, 26, 48, 8);
        Box(wave, i == 1 ? 44 : 50, 2, 6, 18, 55);
        std::snprintf(name, sizeof name, "TTSWAVE%d", i);
        Emit(name, wave);
    }
    // The banner: a bright plate with the name in dark block letters, so it
    // stands out against the darkened screen around it.
    picture_t banner = Canvas(224, 48, 224);
    Box(banner, 0, 0, 224, 3, 230);
    Box(banner, 0, 45, 224, 3, 230);
    Word(banner, 68, 8, 6, "VELK", 4);
    Emit("TTBANNER", banner);

    // Menu-art and options-art frames: a turning spoke in a ring.
    for (int art = 0; art < 2; art++) {
        int ramp = art == 0 ? 112 : 96;
        for (int i = 1; i <= 18; i++) {
            picture_t f = Canvas(100, 100);
            Disc(f, 50, 50, 44, ramp, 8);
            double a = (i - 1) * 3.14159265358979 / 9.0;
            for (int r = 0; r < 40; r++)
                Box(f, 50 + int(std::lround(r * std::cos(a))) - 2,
                    50 + int(std::lround(r * std::sin(a))) - 2, 4, 4, 4);
            std::snprintf(name, sizeof name, "%s%d", art == 0 ? "TTMENU" : "TTOPT", i);
            Emit(name, f);
        }
    }
}

void AddIntro()
{
    struct page_t {
        const char *name;
        int sky, ground, shape;
        const char *word;
        bool half;
    };
    static const page_t pages[] = {
        {"INTRO1", 192, 112, 224, "BAY", false},      {"INTRO3", 192, 64, 176, "RUN", false},
        {"INTRO4", 240, 96, 80, "ROCKS", false},      {"INTRO5", 240, 8, 176, "NIGHT", false},
        {"INTRO6", 192, 112, 48, "FENKO", false},     {"SGRASS1", 192, 112, 96, "GRASS", false},
        {"SGRASS5", 192, 112, 160, "LANDING", false}, {"INTRO2", 192, 64, 224, "SHORE", true},
        {"INTRO7", 160, 112, 224, "RACE", true},      {"DRAT", 240, 96, 32, "RADAR", true},
        {"RADAR", 240, 112, 112, "SHAPE", true},      {"WATCHING", 240, 96, 32, "CLIFF", true},
        {"ZOOMING", 192, 64, 176, "ZOOM", true},      {"REVENGE", 240, 8, 32, "GONE", true},
        {"CONFRONT", 240, 8, 80, "NOTE", true},       {"FENKOSAD", 240, 8, 48, "SAD", true},
        {"ZYRELDO1", 192, 112, 176, "GO", true},      {"ZYRELDO2", 192, 112, 224, "NOW", true},
    };
    // Full pages fill the screen; half ones are drawn at half size.
    for (const page_t &p : pages)
        Emit(p.name, p.half ? Page(320, 240, p.sky, p.ground, p.shape, p.word)
                            : Page(320, 200, p.sky, p.ground, p.shape, p.word));
    char name[24];
    for (int i = 1; i <= 3; i++) {
        std::snprintf(name, sizeof name, "DARKDRV%d", i);
        picture_t dark = Gradient(320, 200, 240, 4, 29);
        Disc(dark, 80 * i, 100, 30, 8, 4);
        Emit(name, dark);
        std::snprintf(name, sizeof name, "BRITDRV%d", i);
        picture_t bright = Gradient(320, 200, 224, 8, 29);
        Disc(bright, 80 * i, 100, 30, 240, 4);
        Emit(name, bright);
    }
    for (int i = 2; i <= 4; i++) {
        picture_t grass = Canvas(40, 40);
        for (int x = 0; x < 40; x += 4)
            Box(grass, x + (i - 3), 40 - (10 + (x * i) % 24), 2, 10 + (x * i) % 24, 112 + i);
        std::snprintf(name, sizeof name, "SGRASS%d", i);
        Emit(name, grass);
    }
    Emit("RUN1", Runner(40, 56, 176, 0));
    Emit("RUN2", Runner(40, 56, 176, 1));
    Emit("PEELOUT1", Runner(40, 40, 48, 0));
    Emit("PEELOUT2", Runner(40, 40, 48, 1));
    // The rock turns a full circle over its 35 frames.
    for (int i = 0; i < 35; i++) {
        picture_t rock = Canvas(24, 24);
        Disc(rock, 12, 12, 10, 96, 6);
        double a = i * 2.0 * 3.14159265358979 / 35.0;
        Box(rock, 12 + int(std::lround(6 * std::cos(a))) - 2,
            12 + int(std::lround(6 * std::sin(a))) - 2, 4, 4, 8);
        std::snprintf(name, sizeof name, "ROID%.4d", i);
        Emit(name, rock);
    }
}

} // namespace

void BD_AddTitlePictures()
{
    AddTitle();
    AddIntro();
}
