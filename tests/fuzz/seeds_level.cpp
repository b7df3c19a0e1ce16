// Maps for the level loader, each as a flag byte and ten length-prefixed
// lumps: small rooms compiled with the node builder, and the base data's maps.
#include "tests/fuzz/fz_seeds.h"

#include "tools/ww_mapwriter.h"

#include <cstring>
#include <string>

// lumps[0] is the marker, lumps[1..10] the map lumps.
static void AddMap(const std::string &file, const wadlump_t *lumps, size_t count)
{
    std::vector<uint8_t> out{1};
    for (size_t d = 1; d <= 10; d++) {
        const std::vector<uint8_t> empty;
        const std::vector<uint8_t> &bytes = d < count ? lumps[d].data : empty;
        WW_PutLE32(out, uint32_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    FZS_Add(file, out);
}

static void AddSource(const std::string &file, const mapsource_t &map)
{
    std::vector<wadlump_t> lumps;
    if (MW_BuildMap(map, "MAP01", lumps))
        AddMap(file, lumps.data(), lumps.size());
}

void FZ_Seeds_level()
{
    mapsource_t rooms;
    MW_AddSector(rooms, {{0, 0}, {0, 256}, {128, 256}, {128, 0}},
                 {0, 128, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
    MW_AddSector(rooms, {{128, 0}, {128, 256}, {256, 256}, {256, 0}},
                 {16, 128, "FLOOR2", "CEIL", 160, 0, 0}, "WALL");
    rooms.things.push_back({64, 64, 90, 1, 7});
    rooms.things.push_back({192, 200, 0, 1, 7});
    AddSource("two_rooms", rooms);

    mapsource_t three;
    MW_AddSector(three, {{0, 0}, {0, 128}, {128, 128}, {128, 0}},
                 {0, 96, "FLOOR", "CEIL", 200, 0, 0}, "WALL");
    MW_AddSector(three, {{128, 0}, {128, 128}, {192, 64}}, {64, 96, "FLOOR", "CEIL", 100, 0, 0},
                 "WALL");
    MW_AddSector(three, {{0, 128}, {0, 200}, {128, 128}}, {-32, 160, "FLOOR", "F_SKY1", 255, 0, 0},
                 "WALL");
    three.things.push_back({32, 32, 0, 1, 7});
    three.things.push_back({140, 60, 0, 1, 7});
    three.things.push_back({20, 150, 0, 1, 7});
    AddSource("three_sectors", three);

    // The base data's maps: a marker named MAPxx and its ten lumps.
    std::vector<wadlump_t> base = FZS_ReadArchive("velk.wad");
    int maps = 0;
    for (size_t i = 0; i + 10 < base.size() && maps < 6; i++) {
        if (std::strncmp(base[i].name, "MAP", 3) != 0 || base[i].name[5] != 0 ||
            std::strncmp(base[i + 1].name, "THINGS", 6) != 0)
            continue;
        AddMap(std::string(base[i].name, 5), &base[i], 11);
        maps++;
    }
}
