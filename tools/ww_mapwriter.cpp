/*
 * Turns a map description held in memory into finished map lumps. Sectors are added polygon by
 * polygon, which fills shared tables of vertexes, sides and lines that refer to one another by
 * index, so entries are appended and never moved. The lump functions flatten those tables into
 * little-endian records. MW_BuildMap writes them to a scratch archive, runs zdbsp on it as a child
 * process, reads the result back with MW_ReadArchive and picks out the lumps by name. MW_AddMap
 * copies that result into a caller's archive.
 */
#include "tools/ww_mapwriter.h"

#include "core/m_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

// Writes exactly 8 bytes: a shorter name is padded with zeros and a longer one is cut, so "-"
// becomes one character and seven zeros. The fixed width keeps every record the same size.
static void PutName(std::vector<uint8_t> &out, const std::string &name)
{
    for (size_t i = 0; i < 8; i++)
        out.push_back(i < name.size() ? uint8_t(name[i]) : 0);
}

// Returns the index of the vertex at this position, appending it when there is none. Sharing
// indexes is what lets MW_AddSector recognise a common edge by comparing v1 and v2 alone.
static int FindVertex(mapsource_t &map, mapvertex_t v)
{
    for (size_t i = 0; i < map.vertexes.size(); i++)
        if (map.vertexes[i].x == v.x && map.vertexes[i].y == v.y)
            return int(i);
    map.vertexes.push_back(v);
    return int(map.vertexes.size() - 1);
}

int MW_FindLine(const mapsource_t &map, mapvertex_t a, mapvertex_t b)
{
    for (size_t i = 0; i < map.lines.size(); i++) {
        mapvertex_t p = map.vertexes[size_t(map.lines[i].v1)],
                    q = map.vertexes[size_t(map.lines[i].v2)];
        if ((p.x == a.x && p.y == a.y && q.x == b.x && q.y == b.y) ||
            (p.x == b.x && p.y == b.y && q.x == a.x && q.y == a.y))
            return int(i);
    }
    return -1;
}

int MW_AddSector(mapsource_t &map, const std::vector<mapvertex_t> &polygon,
                 const mapsector_t &sector, const std::string &wall)
{
    int number = int(map.sectors.size());
    map.sectors.push_back(sector);
    for (size_t i = 0; i < polygon.size(); i++) {
        // The modulo closes the polygon: with four points, the last edge joins point 3 to point 0.
        mapvertex_t a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        int v1 = FindVertex(map, a), v2 = FindVertex(map, b);
        int side = int(map.sides.size());
        int existing = -1;
        // Only a line running the opposite way with a free back side matches. An edge in the same
        // direction, or along a line that already has two sides, gets a new line of its own.
        for (size_t k = 0; k < map.lines.size(); k++)
            if (map.lines[k].v1 == v2 && map.lines[k].v2 == v1 && map.lines[k].back == -1)
                existing = int(k);
        if (existing >= 0) {
            mapline_t &line = map.lines[size_t(existing)];
            // This reference is used up before the push_back below, which may reallocate the sides
            // and leave it dangling.
            mapside_t &front = map.sides[size_t(line.front)];
            front.upper = front.lower = wall;
            front.middle.assign(1, '-');
            map.sides.push_back({0, 0, wall, wall, "-", int16_t(number)});
            line.back = int16_t(side);
            // Clears bit 0 (impassable) and sets bit 2 (two-sided), so the shared edge becomes an
            // opening; other flags stay as they were.
            line.flags = uint16_t((line.flags & ~1u) | 0x4);
        } else {
            map.sides.push_back({0, 0, "-", "-", wall, int16_t(number)});
            map.lines.push_back({int16_t(v1), int16_t(v2), 1, 0, 0, int16_t(side), -1});
        }
    }
    return number;
}

std::vector<uint8_t> MW_ThingsLump(const mapsource_t &map)
{
    std::vector<uint8_t> out;
    for (const mapobject_t &t : map.things) {
        WW_PutLE16(out, uint16_t(t.x));
        WW_PutLE16(out, uint16_t(t.y));
        WW_PutLE16(out, uint16_t(t.angle));
        WW_PutLE16(out, uint16_t(t.type));
        WW_PutLE16(out, uint16_t(t.options));
    }
    return out;
}

// Each record is 14 bytes. A missing back side, -1, is stored as 0xFFFF.
std::vector<uint8_t> MW_LinedefsLump(const mapsource_t &map)
{
    std::vector<uint8_t> out;
    for (const mapline_t &l : map.lines) {
        WW_PutLE16(out, uint16_t(l.v1));
        WW_PutLE16(out, uint16_t(l.v2));
        WW_PutLE16(out, uint16_t(l.flags));
        WW_PutLE16(out, uint16_t(l.special));
        WW_PutLE16(out, uint16_t(l.tag));
        WW_PutLE16(out, uint16_t(l.front));
        WW_PutLE16(out, uint16_t(l.back));
    }
    return out;
}

std::vector<uint8_t> MW_SidedefsLump(const mapsource_t &map)
{
    std::vector<uint8_t> out;
    for (const mapside_t &s : map.sides) {
        WW_PutLE16(out, uint16_t(s.xoffset));
        WW_PutLE16(out, uint16_t(s.yoffset));
        PutName(out, s.upper);
        PutName(out, s.lower);
        PutName(out, s.middle);
        WW_PutLE16(out, uint16_t(s.sector));
    }
    return out;
}

std::vector<uint8_t> MW_VertexesLump(const mapsource_t &map)
{
    std::vector<uint8_t> out;
    for (const mapvertex_t &v : map.vertexes) {
        WW_PutLE16(out, uint16_t(v.x));
        WW_PutLE16(out, uint16_t(v.y));
    }
    return out;
}

std::vector<uint8_t> MW_SectorsLump(const mapsource_t &map)
{
    std::vector<uint8_t> out;
    for (const mapsector_t &s : map.sectors) {
        WW_PutLE16(out, uint16_t(s.floor));
        WW_PutLE16(out, uint16_t(s.ceiling));
        PutName(out, s.floorflat);
        PutName(out, s.ceilingflat);
        WW_PutLE16(out, uint16_t(s.light));
        WW_PutLE16(out, uint16_t(s.special));
        WW_PutLE16(out, uint16_t(s.tag));
    }
    return out;
}

// Checks the bounds of the directory and of each lump, but not the identifier. A file that can't
// be opened gives no bytes and fails the 12-byte header test. On a false return, out may already
// hold the entries read before the bad one.
bool MW_ReadArchive(const std::string &path, std::vector<wadlump_t> &out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() < 12)
        return false;
    // The 32-bit fields are widened to 64 bits so that the sums below can't wrap around and pass
    // the bounds checks. One 10-byte lump puts the directory at 22, and 22 + 16 = 38 is the
    // smallest file size accepted.
    uint64_t count = READ_LE32(&bytes[4]), dir = READ_LE32(&bytes[8]);
    if (dir + count * 16 > bytes.size())
        return false;
    out.clear();
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t *e = &bytes[size_t(dir + i * 16)];
        uint64_t pos = READ_LE32(e), size = READ_LE32(e + 4);
        if (pos + size > bytes.size())
            return false;
        wadlump_t lump{};
        std::memcpy(lump.name, e + 8, 8);
        lump.data.assign(bytes.begin() + long(pos), bytes.begin() + long(pos + size));
        out.push_back(std::move(lump));
    }
    return true;
}

static const char *const map_lump_order[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                               "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                               "REJECT", "BLOCKMAP"};

// Compares all 8 bytes against a zero-padded key, so a lump whose name merely begins with the
// wanted one doesn't match.
static bool NameIs(const wadlump_t &lump, const char *name)
{
    char key[8] = {};
    std::memcpy(key, name, std::min<size_t>(std::strlen(name), 8));
    return std::memcmp(lump.name, key, 8) == 0;
}

// The name must have at most 8 characters, because WW_AddMarker aborts on a longer one.
bool MW_BuildMap(const mapsource_t &map, const std::string &name, std::vector<wadlump_t> &out)
{
    // A writable array, since mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/velkmapXXXXXX";
    if (!mkdtemp(folder)) {
        std::fprintf(stderr, "MW_BuildMap: no scratch folder\n");
        return false;
    }
    std::string src = std::string(folder) + "/in.wad", dst = std::string(folder) + "/out.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddMarker(wad, name);
    WW_AddLump(wad, "THINGS", MW_ThingsLump(map));
    WW_AddLump(wad, "LINEDEFS", MW_LinedefsLump(map));
    WW_AddLump(wad, "SIDEDEFS", MW_SidedefsLump(map));
    WW_AddLump(wad, "VERTEXES", MW_VertexesLump(map));
    WW_AddLump(wad, "SECTORS", MW_SectorsLump(map));
    bool ok = WW_WriteFile(wad, src);
    if (ok) {
        pid_t pid = fork();
        if (pid == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execlp("zdbsp", "zdbsp", "-R", "-q", "-P", "-t", "-o", dst.c_str(), src.c_str(),
                   (char *)nullptr);
            // Reached only when execlp fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent, and the non-zero status makes the parent report failure.
            _exit(127);
        }
        int status = 0;
        // Testing pid first matters: after a failed fork, waitpid(-1) would wait for any child of
        // this process.
        ok = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
        if (!ok)
            std::fprintf(stderr, "MW_BuildMap: zdbsp failed on %s\n", name.c_str());
    }
    std::vector<wadlump_t> built;
    ok = ok && MW_ReadArchive(dst, built);
    // Cleanup runs on success and failure alike, and the files go first because rmdir removes only
    // an empty folder.
    std::remove(src.c_str());
    std::remove(dst.c_str());
    rmdir(folder);
    if (!ok)
        return false;
    // Take the ten lumps after the marker by name, in the loader's order.
    size_t marker = 0;
    while (marker < built.size() && !NameIs(built[marker], name.c_str()))
        marker++;
    if (marker == built.size())
        return false;
    out.clear();
    out.push_back(built[marker]);
    for (const char *lumpname : map_lump_order) {
        // Each search restarts just after the marker, so the order in which zdbsp wrote the lumps
        // doesn't matter.
        size_t k = marker + 1;
        while (k < built.size() && !NameIs(built[k], lumpname))
            k++;
        if (k == built.size()) {
            std::fprintf(stderr, "MW_BuildMap: zdbsp wrote no %s for %s\n", lumpname, name.c_str());
            return false;
        }
        out.push_back(built[k]);
    }
    return true;
}

bool MW_AddMap(wadwriter_t &wad, const mapsource_t &map, const std::string &name)
{
    // Building into a local vector keeps the caller's archive untouched when MW_BuildMap stops
    // halfway.
    std::vector<wadlump_t> lumps;
    if (!MW_BuildMap(map, name, lumps))
        return false;
    // strnlen is needed because an 8-character name such as LINEDEFS has no terminating NUL.
    for (const wadlump_t &l : lumps)
        WW_AddLump(wad, std::string_view(l.name, strnlen(l.name, 8)), l.data);
    return true;
}
