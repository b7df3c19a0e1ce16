// Base data: the three fonts, the view-border pictures, the fallback
// picture BRDR_MM, the console background CONSBACK and M_PAUSE.
//
// Every picture is drawn here as a grid of palette indices (-1 transparent)
// and turned into the picture lump format by EncodePicture. The glyphs come
// from one 5x7 bitmap font kept below as text rows. The fonts use the two
// font indices 82 (light) and 90 (shade) where the text colour codes remap
// them; the title and credits fonts, which are never remapped, use ramps.
#include "tools/basedata/bd_local.h"
#include "tools/basedata/bd_mapkit.h"

#include "core/m_bytes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace
{

// One glyph per block: "char N" (the character code), then 7 rows of 5
// columns, '#' a pixel and '.' empty.
constexpr const char font_rows[] = R"(
char 33
..#..
..#..
..#..
..#..
..#..
.....
..#..
char 34
.#.#.
.#.#.
.#.#.
.....
.....
.....
.....
char 35
.#.#.
.#.#.
#####
.#.#.
#####
.#.#.
.#.#.
char 36
..#..
.####
#.#..
.###.
..#.#
####.
..#..
char 37
##...
##..#
...#.
..#..
.#...
#..##
...##
char 38
.##..
#..#.
#.#..
.#...
#.#.#
#..#.
.##.#
char 39
..#..
..#..
.#...
.....
.....
.....
.....
char 40
...#.
..#..
.#...
.#...
.#...
..#..
...#.
char 41
.#...
..#..
...#.
...#.
...#.
..#..
.#...
char 42
.....
..#..
#.#.#
.###.
#.#.#
..#..
.....
char 43
.....
..#..
..#..
#####
..#..
..#..
.....
char 44
.....
.....
.....
.....
.##..
..#..
.#...
char 45
.....
.....
.....
#####
.....
.....
.....
char 46
.....
.....
.....
.....
.....
.##..
.##..
char 47
.....
....#
...#.
..#..
.#...
#....
.....
char 48
.###.
#...#
#..##
#.#.#
##..#
#...#
.###.
char 49
..#..
.##..
..#..
..#..
..#..
..#..
.###.
char 50
.###.
#...#
....#
...#.
..#..
.#...
#####
char 51
#####
...#.
..#..
...#.
....#
#...#
.###.
char 52
...#.
..##.
.#.#.
#..#.
#####
...#.
...#.
char 53
#####
#....
####.
....#
....#
#...#
.###.
char 54
..##.
.#...
#....
####.
#...#
#...#
.###.
char 55
#####
....#
...#.
..#..
.#...
.#...
.#...
char 56
.###.
#...#
#...#
.###.
#...#
#...#
.###.
char 57
.###.
#...#
#...#
.####
....#
...#.
.##..
char 58
.....
.##..
.##..
.....
.##..
.##..
.....
char 59
.....
.##..
.##..
.....
.##..
..#..
.#...
char 60
...#.
..#..
.#...
#....
.#...
..#..
...#.
char 61
.....
.....
#####
.....
#####
.....
.....
char 62
.#...
..#..
...#.
....#
...#.
..#..
.#...
char 63
.###.
#...#
....#
...#.
..#..
.....
..#..
char 64
.###.
#...#
....#
.##.#
#.#.#
#.#.#
.###.
char 65
.###.
#...#
#...#
#####
#...#
#...#
#...#
char 66
####.
#...#
#...#
####.
#...#
#...#
####.
char 67
.###.
#...#
#....
#....
#....
#...#
.###.
char 68
###..
#..#.
#...#
#...#
#...#
#..#.
###..
char 69
#####
#....
#....
####.
#....
#....
#####
char 70
#####
#....
#....
####.
#....
#....
#....
char 71
.###.
#...#
#....
#.###
#...#
#...#
.####
char 72
#...#
#...#
#...#
#####
#...#
#...#
#...#
char 73
.###.
..#..
..#..
..#..
..#..
..#..
.###.
char 74
..###
...#.
...#.
...#.
...#.
#..#.
.##..
char 75
#...#
#..#.
#.#..
##...
#.#..
#..#.
#...#
char 76
#....
#....
#....
#....
#....
#....
#####
char 77
#...#
##.##
#.#.#
#.#.#
#...#
#...#
#...#
char 78
#...#
#...#
##..#
#.#.#
#..##
#...#
#...#
char 79
.###.
#...#
#...#
#...#
#...#
#...#
.###.
char 80
####.
#...#
#...#
####.
#....
#....
#....
char 81
.###.
#...#
#...#
#...#
#.#.#
#..#.
.##.#
char 82
####.
#...#
#...#
####.
#.#..
#..#.
#...#
char 83
.####
#....
#....
.###.
....#
....#
####.
char 84
#####
..#..
..#..
..#..
..#..
..#..
..#..
char 85
#...#
#...#
#...#
#...#
#...#
#...#
.###.
char 86
#...#
#...#
#...#
#...#
#...#
.#.#.
..#..
char 87
#...#
#...#
#...#
#.#.#
#.#.#
#.#.#
.#.#.
char 88
#...#
#...#
.#.#.
..#..
.#.#.
#...#
#...#
char 89
#...#
#...#
#...#
.#.#.
..#..
..#..
..#..
char 90
#####
....#
...#.
..#..
.#...
#....
#####
char 91
.###.
.#...
.#...
.#...
.#...
.#...
.###.
char 92
.....
#....
.#...
..#..
...#.
....#
.....
char 93
.###.
...#.
...#.
...#.
...#.
...#.
.###.
char 94
..#..
.#.#.
#...#
.....
.....
.....
.....
char 95
.....
.....
.....
.....
.....
.....
#####
char 96
.#...
..#..
...#.
.....
.....
.....
.....
char 126
.....
.....
.#...
#.#.#
...#.
.....
.....
)";

constexpr int GLYPH_W = 5, GLYPH_H = 7;
constexpr int FONT_LIGHT = 82, FONT_SHADE = 90;

struct image_t {
    int width, height;
    int left, top;       // picture offsets
    std::vector<int> px; // width x height, row-major; -1 transparent
    int &At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

image_t Blank(int w, int h)
{
    return image_t{w, h, 0, 0, std::vector<int>(size_t(w) * size_t(h), -1)};
}

// The picture lump of an image; taller than 254 rows it cannot be told.
std::vector<uint8_t> EncodePicture(const image_t &img)
{
    if (img.height > 254) {
        std::fprintf(stderr, "velkgen: picture taller than 254 rows\n");
        std::exit(1);
    }
    return BD_EncodePicture(img.width, img.height, img.left, img.top, img.px);
}

using glyph_t = std::vector<std::string>;

std::map<int, glyph_t> ReadFont()
{
    std::map<int, glyph_t> font;
    std::istringstream in(font_rows);
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line.rfind("char ", 0) == 0) {
            current = std::atoi(line.c_str() + 5);
            font[current];
            continue;
        }
        if (current < 0 || line.size() != size_t(GLYPH_W)) {
            std::fprintf(stderr, "velkgen: bad font row \"%s\"\n", line.c_str());
            std::exit(1);
        }
        font[current].push_back(line);
    }
    for (auto &[c, g] : font)
        if (g.size() != size_t(GLYPH_H)) {
            std::fprintf(stderr, "velkgen: glyph %d has %zu rows\n", c, g.size());
            std::exit(1);
        }
    return font;
}

// Stamps a glyph scaled by sx, sy at (x, y); colour(row) picks the index of
// each scaled row.
template <typename Colour>
void Stamp(image_t &img, const glyph_t &g, int x, int y, int sx, int sy, Colour colour)
{
    for (int gy = 0; gy < GLYPH_H; gy++)
        for (int gx = 0; gx < GLYPH_W; gx++) {
            if (g[size_t(gy)][size_t(gx)] != '#')
                continue;
            for (int dy = 0; dy < sy; dy++)
                for (int dx = 0; dx < sx; dx++) {
                    int px = x + gx * sx + dx, py = y + gy * sy + dy;
                    if (px >= 0 && py >= 0 && px < img.width && py < img.height)
                        img.At(px, py) = colour(gy * sy + dy);
                }
        }
}

// Heads-up glyph: 7 wide (5 columns, a shadow column, a gap), 8 high.
image_t HudGlyph(const glyph_t &g)
{
    image_t img = Blank(GLYPH_W + 2, GLYPH_H + 1);
    Stamp(img, g, 1, 1, 1, 1, [](int) { return FONT_SHADE; });
    Stamp(img, g, 0, 0, 1, 1, [](int) { return FONT_LIGHT; });
    return img;
}

// Big glyph of the title and credits fonts: doubled, shaded down a ramp,
// with a dark drop shadow; 16 high for the title font.
image_t BigGlyph(const glyph_t &g, int ramp, int shadow)
{
    image_t img = Blank(2 * GLYPH_W + 3, 2 * GLYPH_H + 2);
    Stamp(img, g, 2, 2, 2, 2, [shadow](int) { return shadow; });
    Stamp(img, g, 0, 0, 2, 2, [ramp](int row) { return ramp + row / 2; });
    return img;
}

void AddPicture(wadwriter_t &wad, const char *name, const image_t &img)
{
    std::vector<uint8_t> lump = EncodePicture(img);
    WW_AddLump(wad, name, lump);
}

// A text as one picture in the title font's style.
image_t BigText(const std::map<int, glyph_t> &font, const char *text, int ramp, int shadow)
{
    int n = 0;
    for (const char *p = text; *p; p++)
        n++;
    int step = 2 * GLYPH_W + 3;
    image_t img = Blank(n * step, 2 * GLYPH_H + 2);
    int x = 0;
    for (const char *p = text; *p; p++, x += step) {
        auto it = font.find(*p);
        if (it == font.end())
            continue;
        Stamp(img, it->second, x + 2, 2, 2, 2, [shadow](int) { return shadow; });
        Stamp(img, it->second, x, 0, 2, 2, [ramp](int row) { return ramp + row / 2; });
    }
    return img;
}

// The eight view-border pictures, 8x8: a bevel, light toward the top left.
void AddBorder(wadwriter_t &wad)
{
    constexpr int light = 97, mid = 101, dark = 107, edge = 110;
    struct border_t {
        const char *name;
        int kind; // 0 T, 1 B, 2 L, 3 R, 4 TL, 5 TR, 6 BL, 7 BR
    };
    constexpr border_t borders[] = {{"BRDR_T", 0},  {"BRDR_B", 1},  {"BRDR_L", 2},  {"BRDR_R", 3},
                                    {"BRDR_TL", 4}, {"BRDR_TR", 5}, {"BRDR_BL", 6}, {"BRDR_BR", 7}};
    for (const border_t &p : borders) {
        image_t img = Blank(8, 8);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                // Distance toward the view, 0 outermost .. 7 next to the view.
                int d;
                switch (p.kind) {
                case 0:
                    d = y;
                    break;
                case 1:
                    d = 7 - y;
                    break;
                case 2:
                    d = x;
                    break;
                case 3:
                    d = 7 - x;
                    break;
                case 4:
                    d = x < y ? x : y;
                    break;
                case 5:
                    d = (7 - x) < y ? 7 - x : y;
                    break;
                case 6:
                    d = x < 7 - y ? x : 7 - y;
                    break;
                default:
                    d = (7 - x) < (7 - y) ? 7 - x : 7 - y;
                    break;
                }
                bool lit = p.kind == 0 || p.kind == 2 || p.kind == 4;
                int c = d == 7   ? edge
                        : d >= 5 ? (lit ? dark : light)
                        : d <= 1 ? (lit ? light : dark)
                                 : mid;
                img.At(x, y) = c;
            }
        AddPicture(wad, p.name, img);
    }
}

} // namespace

// A filled rectangle with a one-pixel frame, the label in the heads-up font
// centred on it.
image_t Panel(const std::map<int, glyph_t> &font, int w, int h, int fill, int frame,
              const char *label)
{
    image_t img = Blank(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            img.At(x, y) = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? frame : fill;
    int n = static_cast<int>(std::strlen(label));
    int x0 = (w - n * (GLYPH_W + 1)) / 2, y0 = (h - GLYPH_H) / 2;
    for (int i = 0; i < n; i++) {
        auto it = font.find(label[i]);
        if (it != font.end())
            Stamp(img, it->second, x0 + i * (GLYPH_W + 1), y0, 1, 1, [](int) { return 0; });
    }
    return img;
}

// A full-screen backdrop: bands of a colour ramp with a lighter diagonal.
image_t Backdrop(int ramp, int steps)
{
    image_t img = Blank(320, 200);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            img.At(x, y) = (((x + 2 * y) / 6) % 11) == 0 ? ramp : ramp + 1 + y * steps / 200;
    return img;
}

// The menus' pictures: engine pieces, page titles, the single-player and
// multiplayer pages' pictures, the title backdrops and the character pictures.
void AddMenuPictures(wadwriter_t &wad, const std::map<int, glyph_t> &font)
{
    image_t cursor = Blank(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x <= (y < 4 ? y : 7 - y) * 2 && x < 8; x++)
            cursor.At(x, y) = 112;
    cursor.left = 0;
    AddPicture(wad, "M_CURSOR", cursor);
    struct piece_t {
        const char *name;
        int fill;
    };
    for (const piece_t &p :
         {piece_t{"M_SLIDEL", 100}, piece_t{"M_SLIDEM", 104}, piece_t{"M_SLIDER", 100},
          piece_t{"M_SLIDEC", 112}, piece_t{"M_LSLEFT", 100}, piece_t{"M_LSCNTR", 104},
          piece_t{"M_LSRGHT", 100}}) {
        image_t img = Blank(8, 8);
        for (int y = 1; y < 7; y++)
            for (int x = 0; x < 8; x++)
                img.At(x, y) = (y == 1 || y == 6) ? p.fill - 4 : p.fill;
        AddPicture(wad, p.name, img);
    }
    struct title_t {
        const char *name, *text;
    };
    for (const title_t &t : {title_t{"M_NEWG", "NEW GAME"}, title_t{"M_PSETUP", "PLAYER"},
                             title_t{"M_OPTTTL", "OPTIONS"}, title_t{"M_CONTRO", "CONTROLS"},
                             title_t{"M_VIDEO", "VIDEO"}, title_t{"M_SVOL", "SOUND"},
                             title_t{"M_MULTI", "MULTIPLAYER"}, title_t{"M_PLORNS", "PLORNS"},
                             title_t{"M_KART", "KART"}})
        AddPicture(wad, t.name, BigText(font, t.text, 224, 4));

    AddPicture(wad, "NOMAPR", Panel(font, 44, 44, -1, 112, ""));
    AddPicture(wad, "BLANKLVL", Panel(font, 160, 100, 8, 112, "NO PICTURE"));
    image_t tile = Blank(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            tile.At(x, y) = ((x / 16 + y / 16) & 1) ? 200 : 203;
    AddPicture(wad, "VELKBACK", tile);
    AddPicture(wad, "CONCEPT1", Panel(font, 400, 240, 120, 112, "CONCEPT ART 1"));
    AddPicture(wad, "CONCEPT2", Panel(font, 400, 240, 150, 112, "CONCEPT ART 2"));
    AddPicture(wad, "GOTIT", Panel(font, 8, 8, 112, 0, ""));
    AddPicture(wad, "NEEDIT", Panel(font, 8, 8, 8, 104, ""));
    AddPicture(wad, "EMBLICON", Panel(font, 24, 24, 112, 0, "E"));
    // The twelve characters' icons and their half-size pictures, by slot.
    static const char *const icons[12][3] = {
        {"ZYRL", "CHRZYREL", "ZY"}, {"FNKO", "CHRFENKO", "FE"}, {"TRNK", "CHRTHORN", "TH"},
        {"ILUX", "CHRILU", "IL"},   {"PELL", "CHRPELLI", "PE"}, {"VUNX", "CHRVUN", "VU"},
        {"OSNA", "CHROSNA", "OS"},  {"GRIV", "CHRGRIVE", "GR"}, {"MSCA", "CHRMISCA", "MI"},
        {"DROV", "CHRDROVA", "DR"}, {"CORV", "CHRCORVA", "CO"}, {"TAMS", "CHRTAMSE", "TA"}};
    for (int i = 0; i < 12; i++) {
        int fill = 32 + 16 * (i % 8) + 4;
        AddPicture(wad, icons[i][0], Panel(font, 40, 32, fill, 0, icons[i][2]));
        AddPicture(wad, icons[i][1], Panel(font, 160, 140, fill, 0, icons[i][2]));
    }
    AddPicture(wad, "RIDE", Panel(font, 96, 40, 176, 0, "PLORNS"));
    AddPicture(wad, "KART", Panel(font, 96, 40, 48, 0, "KART"));
    // The kart gauge's mushroom; the other carried items show their sprites' first frames.
    AddPicture(wad, "MSRMA0", Panel(font, 16, 16, 40, 0, "M"));
    AddPicture(wad, "ZYRR", Panel(font, 96, 40, 112, 0, "RACE"));
    AddPicture(wad, "HELP", Backdrop(240, 5));
    AddPicture(wad, "HELP2", Backdrop(240, 5));
    AddPicture(wad, "TITLESKY", Backdrop(192, 6));
    AddPicture(wad, "TTMENUBG", Backdrop(200, 6));
    AddPicture(wad, "TTOPTBG", Backdrop(144, 6));
}

// The in-level overlay's pictures: digits, status labels, race lights, item
// icons, the mare panel pieces and the title card's act numbers. Each is a
// small plain panel; the race lights have fills no other overlay picture uses.
void AddOverlayPictures(wadwriter_t &wad, const std::map<int, glyph_t> &font)
{
    char name[24];
    for (int d = 0; d < 10; d++) {
        const glyph_t &g = font.at('0' + d);
        image_t digit = Blank(8, 11), flight = Blank(8, 11);
        Stamp(digit, g, 2, 3, 1, 1, [](int) { return 4; });
        Stamp(digit, g, 1, 2, 1, 1, [](int) { return 112; });
        Stamp(flight, g, 1, 2, 1, 1, [](int) { return 192; });
        std::snprintf(name, sizeof name, "STTNUM%d", d);
        AddPicture(wad, name, digit);
        std::snprintf(name, sizeof name, "KLBNUM%d", d);
        AddPicture(wad, name, flight);
    }
    image_t minus = Blank(8, 11);
    for (int x = 1; x < 6; x++)
        minus.At(x, 5) = 112;
    AddPicture(wad, "STTMINUS", minus);
    struct panel_t {
        const char *name, *label;
        int w, h, fill;
    };
    constexpr panel_t panels[] = {
        {"SBORINGS", "RINGS", 40, 11, 224},
        {"SBOSCORE", "SCORE", 40, 11, 224},
        {"SBOOVER", "GAME OVER", 64, 16, 176},
        {"TIMEOVER", "TIME OVER", 64, 16, 176},
        {"STLIVEX", "X", 8, 8, 224},
        {"RRINGS", "RINGS", 40, 11, 226},
        {"SBOTIME", "TIME", 32, 11, 224},
        {"GETALL", "GET ALL", 48, 11, 224},
        {"TIMEUP", "TIME UP", 48, 16, 176},
        {"SUPERICO", "S", 16, 16, 228},
        {"KOLBLINK", "LINK", 32, 11, 192},
        {"CONT1", "CONTINUE", 64, 32, 240},
        {"CONT2", "CONTINUE", 64, 32, 242},
        {"HOMNIND", "H", 16, 16, 32},
        {"AUTOIND", "A", 16, 16, 32},
        {"BOMBIND", "B", 16, 16, 32},
        {"RAILIND", "R", 16, 16, 32},
        {"INFNIND", "I", 16, 16, 32},
        {"THIRTY", "30", 16, 16, 176},
        {"SIXTY", "60", 16, 16, 224},
        {"BOOST", "BOOST", 40, 11, 192},
        {"WAIR", "", 4, 2, 192},
        {"RAIR", "", 4, 2, 176},
        {"tpscore", "SCORE", 40, 11, 224},
        {"COUNTER", "", 48, 32, 100},
        {"RFLAGICO", "R", 24, 24, 176},
        {"BFLAGICO", "B", 24, 24, 192},
        {"GOTRFLAG", "R", 16, 16, 178},
        {"GOTBFLAG", "B", 16, 16, 194},
        {"NONICON", "X", 16, 16, 100},
        {"BLUESTAT", "", 6, 8, 192},
        {"BYELSTAT", "", 6, 8, 226},
        {"ORNGSTAT", "", 6, 8, 208},
        {"REDSTAT", "", 6, 8, 176},
        {"YELSTAT", "", 6, 8, 224},
        {"NBRACKET", "", 24, 24, 100},
        {"MINICAPS", "", 20, 20, 48},
        {"WHTVB0", "", 16, 16, 96},
        {"RDTVB0", "", 16, 16, 176},
        {"YLTVB0", "", 16, 16, 224},
        {"BLTVB0", "", 16, 16, 192},
        {"BKTVB0", "", 16, 16, 4},
        {"PINVB0", "", 16, 16, 226},
        {"SHTVB0", "", 16, 16, 208},
        {"MSRMA0", "", 16, 16, 48},
    };
    for (const panel_t &p : panels)
        AddPicture(wad, p.name, Panel(font, p.w, p.h, p.fill, 0, p.label));
    // The race lights: three red counts, then a green "GO".
    AddPicture(wad, "RACE3", Panel(font, 32, 24, 177, 0, "3"));
    AddPicture(wad, "RACE2", Panel(font, 32, 24, 179, 0, "2"));
    AddPicture(wad, "RACE1", Panel(font, 32, 24, 181, 0, "1"));
    AddPicture(wad, "RACEGO", Panel(font, 32, 24, 113, 0, "GO"));
    for (int i = 1; i <= 6; i++) {
        std::snprintf(name, sizeof name, "HOMING%d", i);
        AddPicture(wad, name, Panel(font, 16, 16, 176 + 2 * (6 - i), 0, ""));
    }
    // The start countdown digits 5..0 as CNTFA0..CNTAA0.
    for (int i = 0; i < 6; i++) {
        std::snprintf(name, sizeof name, "CNT%cA0", 'A' + i);
        char label[2] = {char('0' + i), 0};
        AddPicture(wad, name, Panel(font, 16, 16, 240, 0, label));
    }
    for (int i = 1; i <= 21; i++) {
        std::snprintf(name, sizeof name, "NEEDLE%d", i);
        image_t needle = Blank(16, 16);
        for (int r = 0; r < 8; r++)
            needle.At(8 + r * (i - 11) / 10, 8 - r) = 176; // a needle leaning with the speed
        AddPicture(wad, name, needle);
    }
    for (int i = 1; i <= 12; i++) {
        std::snprintf(name, sizeof name, "NHUD%d", i);
        AddPicture(wad, name, Panel(font, 12 - (i % 6), 12, 224, 0, ""));
    }
    for (int i = 1; i <= 9; i++) {
        std::snprintf(name, sizeof name, "NARROW%d", i);
        AddPicture(wad, name, Panel(font, 8, 8, i == 9 ? 100 : 224, 0, ""));
    }
    for (int act = 1; act <= 19; act++) {
        std::snprintf(name, sizeof name, "TTL%.2d", act);
        char label[16];
        std::snprintf(label, sizeof label, "%d", act);
        AddPicture(wad, name, BigText(font, label, 224, 4));
    }
}

// The end-of-act screen: its backgrounds (the wide one for a 400-wide screen),
// the special stage's tile, and the labels of the tally and the rankings.
void AddIntermissionPictures(wadwriter_t &wad, const std::map<int, glyph_t> &font)
{
    AddPicture(wad, "INTERSCR", Backdrop(160, 6));
    image_t wide = Blank(400, 200);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 400; x++)
            wide.At(x, y) = (((x + 2 * y) / 6) % 11) == 0 ? 160 : 161 + y * 6 / 200;
    AddPicture(wad, "INTERSCW", wide);
    image_t tile = Blank(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            tile.At(x, y) = ((x / 8 + y / 8) & 1) ? 152 : 155;
    AddPicture(wad, "SPECTILE", tile);
    struct label_t {
        const char *name, *text;
    };
    for (const label_t &l : {label_t{"YTMBONUS", "TIME BONUS"}, label_t{"YRINGBNS", "RING BONUS"},
                             label_t{"YTOTAL", "TOTAL"}, label_t{"CSCORE", "SCORE"},
                             label_t{"RESULT", "RESULTS"}, label_t{"GOTEMALL", "GOT THEM ALL"},
                             label_t{"GLIMGEMS", "GEMS GLIMMER"}, label_t{"NOWSUPER", "NOW SUPER"}})
        AddPicture(wad, l.name, BigText(font, l.text, 224, 4));
}

void BD_AddPictures()
{
    wadwriter_t &wad = bd_archives[BD_MAIN];
    const std::map<int, glyph_t> font = ReadFont();
    char name[24];

    // Heads-up font: "!".."`" and "~".
    for (const auto &[c, g] : font) {
        std::snprintf(name, sizeof name, "STCFN%.3d", c);
        AddPicture(wad, name, HudGlyph(g));
    }
    // Title font (yellow) and credits font (cyan): apostrophe, digits, capitals.
    for (const auto &[c, g] : font) {
        if (!(c == '\'' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            continue;
        std::snprintf(name, sizeof name, "LTFNT%.3d", c);
        AddPicture(wad, name, BigGlyph(g, 224, 4));
        std::snprintf(name, sizeof name, "CRFNT%.3d", c);
        AddPicture(wad, name, BigGlyph(g, 144, 4));
    }

    AddBorder(wad);

    // BRDR_MM stands in for every missing picture: a red and white checker.
    image_t missing = Blank(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            missing.At(x, y) = ((x / 2 + y / 2) & 1) ? 80 : 176;
    AddPicture(wad, "BRDR_MM", missing);

    // CORONA: the OpenGL corona, a raw 32x32 luminance-alpha picture (mode 2)
    // whose white glow fades out towards a radius of 16.
    std::vector<uint8_t> corona(8 + 32 * 32 * 2, 0);
    corona[0] = 32;
    corona[3] = 2;
    corona[4] = 32;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            double d = std::sqrt((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5));
            int a = d >= 16.0 ? 0 : int(255.0 * (1.0 - d / 16.0));
            corona[8 + 2 * (y * 32 + x)] = 255;
            corona[8 + 2 * (y * 32 + x) + 1] = uint8_t(a);
        }
    WW_AddLump(wad, "CORONA", corona);

    // CONSBACK: a full-screen dark blue gradient with the name in large
    // dim letters.
    image_t back = Blank(320, 200);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            back.At(x, y) = (((x + y) / 4) & 7) == 0 ? 245 : 240 + 5 * y / 200 + 1;
    const char *word = "VELK";
    for (int i = 0; i < 4; i++) {
        const glyph_t &g = font.at(word[i]);
        Stamp(back, g, 40 + i * 64, 60, 8, 8, [](int) { return 206; });
    }
    AddPicture(wad, "CONSBACK", back);

    AddPicture(wad, "M_PAUSE", BigText(font, "PAUSE", 224, 4));
    AddMenuPictures(wad, font);
    AddOverlayPictures(wad, font);
    AddIntermissionPictures(wad, font);
}

// The race map is drawn half size at V(219, 1), so its 202 x 96 pixels fill the
// screen's top right corner. One picture pixel is 340 map units, map (0, 0)
// sits on pixel (146, 48) and map y points up; the overlay places its player
// icons by the same rule. Two-sided lines are drawn darker than the walls.
void BD_AddRaceMap(const mapsource_t &m, const char *name)
{
    constexpr int WIDTH = 202, HEIGHT = 96, ORIGIN_X = 146, ORIGIN_Y = 48, UNITS = 340;
    constexpr int WALL = 112, OPENING = 118;
    auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    image_t img = Blank(WIDTH, HEIGHT);
    for (const mapline_t &l : m.lines) {
        if (l.v1 < 0 || l.v2 < 0 || size_t(l.v1) >= m.vertexes.size() ||
            size_t(l.v2) >= m.vertexes.size())
            continue;
        const mapvertex_t &a = m.vertexes[size_t(l.v1)], &b = m.vertexes[size_t(l.v2)];
        int x0 = ORIGIN_X + floor_div(a.x, UNITS), y0 = ORIGIN_Y - floor_div(a.y, UNITS);
        int x1 = ORIGIN_X + floor_div(b.x, UNITS), y1 = ORIGIN_Y - floor_div(b.y, UNITS);
        int colour = l.back >= 0 ? OPENING : WALL;
        // Bresenham's walk; pixels off the picture are left out.
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        while (true) {
            // A wall wins over an opening on a shared pixel.
            if (x0 >= 0 && y0 >= 0 && x0 < WIDTH && y0 < HEIGHT && img.At(x0, y0) != WALL)
                img.At(x0, y0) = colour;
            if (x0 == x1 && y0 == y1)
                break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    char lump[16];
    std::snprintf(lump, sizeof lump, "%.5sR", name);
    AddPicture(bd_archives[BD_MAIN], lump, img);
}

std::vector<uint8_t> BD_EncodePicture(int width, int height, int left, int top,
                                      const std::vector<int> &px)
{
    std::vector<uint8_t> out(8 + 4 * size_t(width));
    WRITE_LE16(&out[0], uint16_t(width));
    WRITE_LE16(&out[2], uint16_t(height));
    WRITE_LE16(&out[4], uint16_t(left));
    WRITE_LE16(&out[6], uint16_t(top));
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; };
    for (int x = 0; x < width; x++) {
        WRITE_LE32(&out[8 + 4 * size_t(x)], uint32_t(out.size()));
        int y = 0;
        while (y < height) {
            if (at(x, y) < 0) {
                y++;
                continue;
            }
            int start = y;
            while (y < height && at(x, y) >= 0)
                y++;
            out.push_back(uint8_t(start));
            out.push_back(uint8_t(y - start));
            out.push_back(0);
            for (int r = start; r < y; r++)
                out.push_back(uint8_t(at(x, r)));
            out.push_back(0);
        }
        out.push_back(255);
    }
    return out;
}
