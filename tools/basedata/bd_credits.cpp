// Base data: the credits backdrops, the evaluation's seven emeralds and its
// "new" badge, and the game end's character with her blinks, hands and
// mouth pictures. Each is a small shape in a few palette indices.
#include "tools/basedata/bd_local.h"

#include "core/m_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

struct picture_t {
    int width, height, left, top;
    std::vector<int> px; // row-major palette indices; -1 transparent
    int &At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

picture_t Blank(int w, int h, int left = 0, int top = 0)
{
    return picture_t{w, h, left, top, std::vector<int>(size_t(w) * size_t(h), -1)};
}

// The picture lump: header, column offsets, then each column's posts (top
// delta, length, pad, pixels, pad), 255 ending the column.
void AddPicture(const char *name, const picture_t &pic)
{
    if (pic.height > 254) {
        std::fprintf(stderr, "velkgen: %s taller than 254 rows\n", name);
        std::exit(1);
    }
    WW_AddLump(bd_archives[BD_MAIN], name,
               BD_EncodePicture(pic.width, pic.height, pic.left, pic.top, pic.px));
}

// A full-screen backdrop: diagonal stripes in two shades over a vertical ramp.
picture_t Backdrop(int ramp, int stripe)
{
    picture_t pic = Blank(320, 200);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            pic.At(x, y) = ((x + y) / 10) % 9 == 0 ? stripe : ramp + y * 6 / 200;
    return pic;
}

// A cut gem, 16 by 16, centred on its offsets: a diamond with a light facet.
picture_t Emerald(int ramp)
{
    picture_t pic = Blank(16, 16, 8, 8);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int d = (x < 8 ? 7 - x : x - 8) + (y < 8 ? 7 - y : y - 8);
            if (d <= 8)
                pic.At(x, y) = d <= 2 && x < 8 && y < 8 ? ramp : ramp + 1 + d / 3;
        }
    return pic;
}

// A filled ellipse of one colour inside the picture's box.
void Ellipse(picture_t &pic, int cx, int cy, int rx, int ry, int colour)
{
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            long dx = x - cx, dy = y - cy;
            if (dx * dx * ry * ry + dy * dy * rx * rx <= long(rx) * rx * ry * ry)
                pic.At(x, y) = colour;
        }
}

// The game end's pictures share fixed places on the screen: the character
// at (216, 36), the blink at (230, 79), the hand at (189, 111) and the mouth
// at (254, 98). The face is turned a little, its middle at screen x 262,
// its eyes at screen x 248..255 and 268..275, rows 80..83.
constexpr int FACE_X = 262 - 216, FACE_Y = 64;
constexpr int EYE_LEFT = 248 - 216, EYE_RIGHT = 268 - 216, EYE_TOP = 80 - 36;

// The character, 96 by 150: head with hair and eyes, neck and shoulders.
picture_t Character()
{
    picture_t pic = Blank(96, 150);
    constexpr int skin = 54, hair = 124, shirt = 200, eye = 31;
    Ellipse(pic, FACE_X, FACE_Y, 28, 34, skin);
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 96; x++)
            if (pic.At(x, y) == skin &&
                (y < 40 || ((x < FACE_X - 22 || x > FACE_X + 22) && y < 60)))
                pic.At(x, y) = hair;
    for (int y = 96; y < 150; y++)
        for (int x = 0; x < 96; x++)
            if (y > 108)
                pic.At(x, y) = shirt;
            else if (x > FACE_X - 9 && x < FACE_X + 9)
                pic.At(x, y) = skin;
    for (int e : {EYE_LEFT, EYE_RIGHT})
        for (int y = EYE_TOP; y < EYE_TOP + 4; y++)
            for (int x = e; x < e + 8; x++)
                pic.At(x, y) = eye;
    return pic;
}

// Lids over both eyes, 46 by 6 from (230, 79): shut, or half shut with a
// line of the eye still showing.
picture_t Blink(bool half)
{
    picture_t pic = Blank(46, 6);
    constexpr int lid = 52, eye = 31;
    for (int e : {EYE_LEFT + 216 - 230, EYE_RIGHT + 216 - 230})
        for (int y = 0; y < 6; y++)
            for (int x = e; x < e + 8; x++)
                pic.At(x, y) = half && y == 4 ? eye : lid;
    return pic;
}

// The hand on its way to the chin, 64 by 40 from (189, 111): a forearm from
// the lower left to the palm, frame 1 low, frame 3 with the palm at the chin.
picture_t Hand(int frame)
{
    picture_t pic = Blank(64, 40);
    constexpr int skin = 54, edge = 58;
    int palm_x = 40 + 4 * frame, palm_y = 30 - 9 * frame;
    for (int t = 0; t <= 32; t++) {
        int cx = t * palm_x / 32, cy = 39 - t * (39 - palm_y) / 32;
        for (int y = cy - 3; y <= cy + 3; y++)
            for (int x = cx - 1; x <= cx + 1; x++)
                if (x >= 0 && x < 64 && y >= 0 && y < 40)
                    pic.At(x, y) = skin;
    }
    for (int y = palm_y - 5; y <= palm_y + 5; y++)
        for (int x = palm_x - 4; x <= palm_x + 4; x++)
            if (x >= 0 && x < 64 && y >= 0 && y < 40)
                pic.At(x, y) = (y == palm_y - 5 || x == palm_x + 4) ? edge : skin;
    return pic;
}

// The mouth in five openings: A closed, B..E ever wider.
picture_t Mouth(int open)
{
    picture_t pic = Blank(16, 10);
    constexpr int lip = 42, inside = 46;
    for (int x = 2; x < 14; x++)
        pic.At(x, 4) = lip;
    if (open > 0) {
        Ellipse(pic, 8, 5, 6, open, inside);
        for (int x = 2; x < 14; x++) {
            pic.At(x, 5 - open < 0 ? 0 : 5 - open) = lip;
            pic.At(x, 5 + open > 9 ? 9 : 5 + open) = lip;
        }
    }
    return pic;
}

} // namespace

void BD_AddCreditPictures()
{
    AddPicture("CREDIT01", Backdrop(240, 244));
    AddPicture("CREDIT02", Backdrop(144, 148));
    // Green, orange, pink, blue, red, light blue and yellow.
    const struct {
        const char *name;
        int ramp;
    } gems[] = {{"CEMGA0", 112}, {"CEMOA0", 214}, {"CEMPA0", 177}, {"CEMBA0", 200},
                {"CEMRA0", 176}, {"CEMLA0", 192}, {"CEMYA0", 160}};
    for (const auto &g : gems)
        AddPicture(g.name, Emerald(g.ramp));
    // The "new" badge: NEW in white on red, 3 by 5 letters.
    picture_t badge = Blank(24, 8);
    constexpr const char *letters[5] = {"X..X.XXX.X...X", "XX.X.X...X...X", "X.XX.XX..X.X.X",
                                        "X..X.X...XX.XX", "X..X.XXX.X...X"};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 24; x++) {
            int lx = x - 5, ly = y - 1;
            bool ink = lx >= 0 && lx < 14 && ly >= 0 && ly < 5 && letters[ly][lx] == 'X';
            badge.At(x, y) = ink ? 80 : 176;
        }
    AddPicture("NWNGA0", badge);

    AddPicture("ZYRLDEND", Character());
    AddPicture("DEBLINK1", Blink(false));
    AddPicture("DEBLINK2", Blink(true));
    AddPicture("DEHAND1", Hand(1));
    AddPicture("DEHAND2", Hand(2));
    AddPicture("DEHAND3", Hand(3));
    const char *mouths[] = {"MOUTA0", "MOUTB0", "MOUTC0", "MOUTD0", "MOUTE0"};
    for (int i = 0; i < 5; i++)
        AddPicture(mouths[i], Mouth(i));
}
