// Saved games: numbered slots in the user folder, each a description, a
// version text and the save-game stream (play/p_saveg.h).
#pragma once

#include <cstddef>
#include <cstdint>

// The file frame: the description, the version text, then the stream.
constexpr size_t SAVE_DESCRIPTION_SIZE = 24;
constexpr size_t SAVE_VERSION_SIZE = 16;
constexpr size_t SAVE_HEADER_SIZE = SAVE_DESCRIPTION_SIZE + SAVE_VERSION_SIZE;
constexpr int SAVE_VERSION = 146;
constexpr size_t SAVE_BUFFER_SIZE = 524288;

// Only on the server: queues the console line that saves into the slot.
void G_QueueSaveGame(unsigned slot, const char *description);
void G_QueueLoadGame(unsigned slot);
// Run by the save and load net text commands on every machine.
void G_WriteSaveGame(unsigned slot, const char *description);
void G_ReadSaveGame(unsigned slot);
// The save file's path of a slot.
void G_SaveGamePath(unsigned slot, char *out, size_t size);
// Builds the whole file of a save into out (SAVE_BUFFER_SIZE bytes); its length.
size_t G_BuildSaveFile(uint8_t *out, const char *description);
// Loads a save from its bytes: 0 loaded, 1 another version, 2 a corrupt
// stream. Nothing changes unless the frame is whole and of this version.
int G_LoadSaveFile(const uint8_t *data, size_t size);
// Registers `save` and `load` and the handlers of their net text commands.
void G_AddSaveCommands();
