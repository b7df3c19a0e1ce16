// Writes IWAD/PWAD archives: a 12-byte header (identifier, lump count,
// directory offset), the lump data in order, then one 16-byte little-endian
// directory entry per lump (position, size, 8-byte name padded with NULs).
// Used by the base-data generator and by tests that build fixtures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct wadlump_t {
    char name[8]; // not NUL-terminated when 8 characters long
    std::vector<uint8_t> data;
};

struct wadwriter_t {
    char ident[4]; // "IWAD", "PWAD" or "SDLL"
    std::vector<wadlump_t> lumps;
};

// Starts an empty archive with the given 4-character identifier.
wadwriter_t WW_Begin(std::string_view ident);
// Appends a lump; the name is stored as given (at most 8 characters, longer
// names are a programming error and abort).
void WW_AddLump(wadwriter_t &wad, std::string_view name, std::span<const uint8_t> data);
void WW_AddText(wadwriter_t &wad, std::string_view name, std::string_view text);
// A zero-length lump such as a map marker or F_START.
void WW_AddMarker(wadwriter_t &wad, std::string_view name);
// The archive's bytes, exactly as they go to disk.
std::vector<uint8_t> WW_Serialize(const wadwriter_t &wad);
// Writes the archive; false when the file could not be written completely.
bool WW_WriteFile(const wadwriter_t &wad, const std::string &path);
// Writes raw bytes to a file; false on any failure.
bool WW_WriteBytes(const std::string &path, std::span<const uint8_t> bytes);

// Append one field to a lump being built, in the byte order of core/m_bytes.h.
void WW_PutLE16(std::vector<uint8_t> &out, uint16_t v);
void WW_PutLE32(std::vector<uint8_t> &out, uint32_t v);
void WW_PutBE16(std::vector<uint8_t> &out, uint16_t v);
void WW_PutBE32(std::vector<uint8_t> &out, uint32_t v);
