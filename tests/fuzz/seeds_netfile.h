// Fixtures shared by the file-transfer harnesses and their seed writers: the
// small archive a client finds in its scratch folder or downloads, and the
// records of a server's file list and of a file fragment.
#pragma once

#include "tools/ww_wadwriter.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Packet types of the file transfer as they travel.
enum : uint8_t {
    SNF_REQUESTFILE = 14,
    SNF_FILEFRAGMENT = 15,
};

// The main data file's name: the first entry of every list.
constexpr std::string_view SNF_MAIN = "velk.wad";
// Names of the harnesses' archive: found in the scratch folder, and fetched.
constexpr std::string_view SNF_FOUND = "EXTRA.WAD";
constexpr std::string_view SNF_FETCHED = "GET1.WAD";

// The archive's bytes: a few small lumps.
inline std::vector<uint8_t> SNF_Archive()
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "NOTES", "a small archive for the file transfer\n");
    std::vector<uint8_t> block(700);
    for (size_t i = 0; i < block.size(); i++)
        block[i] = uint8_t(i * 7 + 3);
    WW_AddLump(wad, "BLOCK", block);
    return WW_Serialize(wad);
}

// One entry of a file list: important flag, send status, size
// (little-endian), the name and its NUL, the digest.
inline void SNF_Entry(std::vector<uint8_t> &out, uint8_t important, uint8_t send_status,
                      uint32_t size, std::string_view name, const uint8_t digest[16])
{
    out.insert(out.end(), {important, send_status});
    WW_PutLE32(out, size);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    static const uint8_t none[16] = {};
    const uint8_t *d = digest ? digest : none;
    out.insert(out.end(), d, d + 16);
}

// A FILEFRAGMENT payload: id, three pad bytes, position (big-endian, bit 31
// on the last), size (big-endian), the bytes.
inline std::vector<uint8_t> SNF_Fragment(uint8_t id, uint32_t position, bool last,
                                         const uint8_t *bytes, size_t size)
{
    std::vector<uint8_t> out = {id, 0, 0, 0};
    WW_PutBE32(out, position | (last ? 0x80000000u : 0));
    WW_PutBE16(out, uint16_t(size));
    out.insert(out.end(), bytes, bytes + size);
    return out;
}
