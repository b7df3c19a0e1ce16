// File transfer and needed files.
#pragma once

#include <cstdint>

// Searches the file in the user, data and current folders (10 levels deep);
// on success the name buffer holds the path found. 1 found, 0 not found, 5
// found only with a different digest.
int D_FindNeededFile(char *name, const uint8_t *digest, bool check);
