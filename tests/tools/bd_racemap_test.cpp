// The race maps of the shipped maps, read from the generated main archive:
// each map has one, and its lines land where the overlay's placement puts
// map positions (1 px per 340 units, map origin on pixel (146, 48)).
#include "core/m_bytes.h"
#include "tools/ww_mapwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

struct picture_t {
    int width = 0, height = 0;
    std::vector<int> px; // -1 transparent
    int At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return -1;
        return px[size_t(y) * size_t(width) + size_t(x)];
    }
};

// Decodes a picture lump's columns of posts, checking every offset.
bool DecodePicture(const std::vector<uint8_t> &d, picture_t &out)
{
    if (d.size() < 8)
        return false;
    out.width = READ_LE16(&d[0]);
    out.height = READ_LE16(&d[2]);
    if (d.size() < 8 + 4 * size_t(out.width))
        return false;
    out.px.assign(size_t(out.width) * size_t(out.height), -1);
    for (int x = 0; x < out.width; x++) {
        size_t at = READ_LE32(&d[8 + 4 * size_t(x)]);
        while (at < d.size() && d[at] != 255) {
            if (at + 2 >= d.size())
                return false;
            int top = d[at], length = d[at + 1];
            if (at + 3 + size_t(length) >= d.size() || top + length > out.height)
                return false;
            for (int r = 0; r < length; r++)
                out.px[size_t(top + r) * size_t(out.width) + size_t(x)] = d[at + 3 + size_t(r)];
            at += 4 + size_t(length);
        }
        if (at >= d.size())
            return false;
    }
    return true;
}

const std::vector<wadlump_t> &MainArchive()
{
    static std::vector<wadlump_t> lumps;
    if (lumps.empty()) {
        EXPECT_TRUE(MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", lumps));
    }
    return lumps;
}

const wadlump_t *FindLump(const char *name, size_t from = 0)
{
    const std::vector<wadlump_t> &all = MainArchive();
    for (size_t i = from; i < all.size(); i++)
        if (std::strncmp(all[i].name, name, 8) == 0)
            return &all[i];
    return nullptr;
}

// The lump `offset` places after the map's marker.
const wadlump_t *MapLump(const char *map, int offset)
{
    const std::vector<wadlump_t> &all = MainArchive();
    for (size_t i = 0; i + size_t(offset) < all.size(); i++)
        if (std::strncmp(all[i].name, map, 8) == 0)
            return &all[i + size_t(offset)];
    return nullptr;
}

int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

const char *const shipped_maps[] = {"MAP01", "MAP03", "MAP04", "MAP05", "MAP06"};

} // namespace

TEST(BaseDataRaceMap, EveryShippedMapHasItsRaceMap)
{
    for (const char *map : shipped_maps) {
        ASSERT_NE(MapLump(map, 0), nullptr) << map;
        std::string name = std::string(map) + "R";
        const wadlump_t *lump = FindLump(name.c_str());
        ASSERT_NE(lump, nullptr) << name;
        picture_t pic;
        ASSERT_TRUE(DecodePicture(lump->data, pic)) << name;
        // Half size at x 219 it just fits the 320-wide screen.
        EXPECT_LE(219 + pic.width / 2, 320) << name;
        EXPECT_GT(pic.height, 48) << name;
    }
}

// Positions worked out by hand from the shipped maps' corners.
TEST(BaseDataRaceMap, CornersLandOnTheFormulaPixel)
{
    struct {
        const char *map;
        int x, y;   // a line end in map units
        int px, py; // its pixel: 146 + x / 340, 48 - y / 340
    } cases[] = {
        {"MAP05", 0, 0, 146, 48},
        {"MAP05", 1024, 512, 149, 47},
        {"MAP06", 2048, 2048, 152, 42},
        {"MAP06", 0, 2048, 146, 42},
    };
    for (const auto &c : cases) {
        picture_t pic;
        std::string name = std::string(c.map) + "R";
        const wadlump_t *lump = FindLump(name.c_str());
        ASSERT_NE(lump, nullptr) << name;
        ASSERT_TRUE(DecodePicture(lump->data, pic));
        EXPECT_GE(pic.At(c.px, c.py), 0) << c.map << " (" << c.x << ", " << c.y << ")";
    }
    // MAP06 is a 2048-unit square hall from (0, 0): nothing lies left of its
    // west wall or above its north wall.
    picture_t hall;
    ASSERT_TRUE(DecodePicture(FindLump("MAP06R")->data, hall));
    for (int y = 0; y < hall.height; y++)
        for (int x = 0; x < hall.width; x++)
            if (x < 146 || y < 42 || x > 152 || y > 48) {
                EXPECT_EQ(hall.At(x, y), -1) << x << ", " << y;
            }
}

// Every line end of every shipped map, read back from its own lumps.
TEST(BaseDataRaceMap, EveryLineEndIsDrawn)
{
    for (const char *map : shipped_maps) {
        const wadlump_t *lines = MapLump(map, 2), *vertexes = MapLump(map, 4);
        ASSERT_TRUE(lines && vertexes) << map;
        ASSERT_EQ(std::strncmp(lines->name, "LINEDEFS", 8), 0) << map;
        ASSERT_EQ(std::strncmp(vertexes->name, "VERTEXES", 8), 0) << map;
        picture_t pic;
        std::string name = std::string(map) + "R";
        ASSERT_TRUE(DecodePicture(FindLump(name.c_str())->data, pic));
        size_t nv = vertexes->data.size() / 4;
        int drawn = 0;
        for (size_t i = 0; i + 14 <= lines->data.size(); i += 14) {
            for (int end = 0; end < 2; end++) {
                size_t v = READ_LE16(&lines->data[i + 2 * size_t(end)]);
                ASSERT_LT(v, nv) << map;
                int x = int16_t(READ_LE16(&vertexes->data[4 * v]));
                int y = int16_t(READ_LE16(&vertexes->data[4 * v + 2]));
                int px = 146 + FloorDiv(x, 340), py = 48 - FloorDiv(y, 340);
                if (px < 0 || py < 0 || px >= pic.width || py >= pic.height)
                    continue;
                EXPECT_GE(pic.At(px, py), 0) << map << " (" << x << ", " << y << ")";
                drawn++;
            }
        }
        EXPECT_GT(drawn, 0) << map;
    }
}
