/*
 * Collects named lumps in memory and lays them out as one archive. WW_Begin comes first, lumps are
 * then appended in the order they will have on disk, and WW_Serialize computes all offsets at the
 * end, so nothing has to be patched afterwards. Misuse of identifiers or names aborts, while file
 * errors are returned as false.
 */
#include "tools/ww_wadwriter.h"

#include "core/m_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Grows the buffer first and takes data() afterwards, because the resize may move the storage.
void WW_PutLE16(std::vector<uint8_t> &out, uint16_t v)
{
    out.resize(out.size() + 2);
    WRITE_LE16(out.data() + out.size() - 2, v);
}

void WW_PutLE32(std::vector<uint8_t> &out, uint32_t v)
{
    out.resize(out.size() + 4);
    WRITE_LE32(out.data() + out.size() - 4, v);
}

void WW_PutBE16(std::vector<uint8_t> &out, uint16_t v)
{
    out.resize(out.size() + 2);
    WRITE_BE16(out.data() + out.size() - 2, v);
}

void WW_PutBE32(std::vector<uint8_t> &out, uint32_t v)
{
    out.resize(out.size() + 4);
    WRITE_BE32(out.data() + out.size() - 4, v);
}

wadwriter_t WW_Begin(std::string_view ident)
{
    wadwriter_t wad{};
    if (ident.size() != 4) {
        std::fprintf(stderr, "WW_Begin: identifier must be 4 characters\n");
        std::abort();
    }
    std::memcpy(wad.ident, ident.data(), 4);
    return wad;
}

void WW_AddLump(wadwriter_t &wad, std::string_view name, std::span<const uint8_t> data)
{
    if (name.size() > 8) {
        std::fprintf(stderr, "WW_AddLump: lump name %.*s longer than 8\n", int(name.size()),
                     name.data());
        std::abort();
    }
    // Zero-initialised, so a short name keeps the NUL padding that the directory entry needs.
    wadlump_t lump{};
    std::memcpy(lump.name, name.data(), name.size());
    lump.data.assign(data.begin(), data.end());
    wad.lumps.push_back(std::move(lump));
}

// Stores the characters alone, with no terminating NUL.
void WW_AddText(wadwriter_t &wad, std::string_view name, std::string_view text)
{
    WW_AddLump(
        wad, name,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

void WW_AddMarker(wadwriter_t &wad, std::string_view name)
{
    WW_AddLump(wad, name, {});
}

// Example: a marker, a 10-byte lump and a 4-byte lump give datasize 14 and a directory at 26. The
// entries hold positions 26, 12 and 22, and the file is 26 + 3 * 16 = 74 bytes long.
std::vector<uint8_t> WW_Serialize(const wadwriter_t &wad)
{
    std::vector<uint8_t> out(wad.ident, wad.ident + 4);
    size_t datasize = 0;
    for (const wadlump_t &l : wad.lumps)
        datasize += l.data.size();
    WW_PutLE32(out, uint32_t(wad.lumps.size()));
    WW_PutLE32(out, uint32_t(12 + datasize));
    std::vector<uint32_t> positions;
    for (const wadlump_t &l : wad.lumps) {
        // The header is already in out, so its size is the lump's offset from the start of the
        // file.
        positions.push_back(uint32_t(out.size()));
        out.insert(out.end(), l.data.begin(), l.data.end());
    }
    for (size_t i = 0; i < wad.lumps.size(); i++) {
        // A zero-length lump points at the directory's start, a place that is
        // always inside the file.
        WW_PutLE32(out, wad.lumps[i].data.empty() ? uint32_t(12 + datasize) : positions[i]);
        WW_PutLE32(out, uint32_t(wad.lumps[i].data.size()));
        out.insert(out.end(), wad.lumps[i].name, wad.lumps[i].name + 8);
    }
    return out;
}

bool WW_WriteBytes(const std::string &path, std::span<const uint8_t> bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty span may have no data pointer, which fwrite must not be given.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered data.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool WW_WriteFile(const wadwriter_t &wad, const std::string &path)
{
    std::vector<uint8_t> bytes = WW_Serialize(wad);
    return WW_WriteBytes(path, bytes);
}
