// The save-game stream: the game's progress at the start of a level, written
// and read byte by byte through a bounded cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A byte cursor over a buffer. A reader knows where the data ends and never
// reads past it; a writer either fills a fixed buffer or, with `grow` set,
// appends to that vector. Any access past the end sets `failed` and is
// dropped: reads then give 0, so a caller checks `failed` once at the end.
struct save_cursor_t {
    uint8_t *data;
    size_t size; // bytes readable, or the fixed buffer's room
    size_t pos;
    std::vector<uint8_t> *grow; // the growable buffer of a writer, or null
    bool failed;
};

// The cursor of the save driver: set up over its buffer before each save or load.
extern save_cursor_t save_cursor;

void P_CursorOpen(save_cursor_t *c, const uint8_t *data, size_t size);
void P_CursorOpenGrowing(save_cursor_t *c, std::vector<uint8_t> *buffer);
// Bytes not yet read (or room left in a fixed buffer).
size_t P_CursorLeft(const save_cursor_t *c);

void P_WriteU8(save_cursor_t *c, uint32_t v);
void P_WriteU16(save_cursor_t *c, uint32_t v); // little-endian, as are the others
void P_WriteU32(save_cursor_t *c, uint32_t v);
void P_WriteBytes(save_cursor_t *c, const void *bytes, size_t n);
uint8_t P_ReadU8(save_cursor_t *c);
uint16_t P_ReadU16(save_cursor_t *c);
uint32_t P_ReadU32(save_cursor_t *c);
// Copies n bytes out; on a short buffer nothing is copied and `out` is zeroed.
bool P_ReadBytes(save_cursor_t *c, void *out, size_t n);

// Map numbers a save may name.
constexpr int SAVE_MAX_MAP = 1035;
// Added to the emerald word in the stream.
constexpr uint32_t SAVE_EMERALD_BIAS = 357;
constexpr uint8_t SAVE_END_BYTE = 0x1D;

// The game flow's share of a level restored from a save (its start tic and
// the screen wipe); set by the save driver at start-up, null for none.
extern void (*save_level_restart)();

// Appends the stream at save_cursor.
void P_WriteSaveStream();
// Reads the stream at save_cursor and loads its level fresh; false on any
// field out of range, a level that did not load, or a missing end byte.
bool P_ReadSaveStream();
// Points every map object at the type record of its type number again.
void P_RelinkObjectInfo();
