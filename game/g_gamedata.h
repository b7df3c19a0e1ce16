// The game-data file: the lasting progress (visited maps, emblems, bonus
// objects, unlocks, best times, play time) read at start-up and written back.
#pragma once

#include <cstddef>
#include <cstdint>

// The file's exact length, and the room of the buffer it is built in.
constexpr size_t GAMEDATA_SIZE = 5705;
constexpr size_t GAMEDATA_BUFFER = 8192;

// Lays the tables out as the file's bytes (out holds GAMEDATA_SIZE).
void G_PackGameData(uint8_t *out);
// Checks the bytes and, when they are a sound file, takes them into the
// tables; false (tables untouched) otherwise.
bool G_UnpackGameData(const uint8_t *data, size_t size);
// The path of the game-data file in the user folder.
void G_GameDataPath(char *out, size_t size);

// Clears the progress tables and reads the file; a corrupt file is fatal.
void G_ReadGameDataFile();
// Writes the tables back once the file has been read; nothing when an add-on
// changed the game without a game-data file of its own. A failed write prints
// a line.
void G_WriteGameDataFile();
