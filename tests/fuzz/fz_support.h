// What every harness shares: a scratch folder, the zone, the program's hooks,
// fresh archives for each input, and a stop with a message (the program's
// fatal error or its orderly quit) that returns to the harness as a clean
// rejection instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Once per process: a scratch folder that is HOME and the current folder,
// SDL's dummy drivers, a zone and the lower layers' hooks. Later calls do
// nothing.
void FZ_Setup();
// Closes every archive and replaces the zone with an empty one of that size:
// the state before the first archive opens. With free_owned, every block is
// freed first, so the pointer variables that own blocks (a module's own
// tables) are cleared as the zone clears them; the harness clears those that
// hold blocks without naming themselves their owner.
void FZ_ResetArchives(int zone_megabytes, bool free_owned = false);
// Empties the renderer's tables that hold zone blocks without being their
// owner by name, as a fresh start-up finds them; after FZ_ResetArchives with
// free_owned, before the renderer's data set-up runs again.
void FZ_ForgetRendererTables();
// Writes (once) and names the smallest archive the renderer's data set-up
// accepts: COLORMAP, textures REDWALL and WALL1..WALL4 (each one 1x1 patch of
// its own name), flats REDFLR and FLAT1..FLAT4 between F_START and F_END.
const std::string &FZ_RendererBase();
// Writes the input into the scratch folder under the file name; its path.
std::string FZ_WriteInput(const char *file_name, const uint8_t *data, size_t size);
// Runs body(context); false when the engine stopped with a message on the way,
// which then returned here.
bool FZ_Guarded(void (*body)(void *context), void *context);
// The message of the last stop, empty when none.
const char *FZ_LastStop();
