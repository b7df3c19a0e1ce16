// The data-file search through a folder tree.
#pragma once

#include <cstdint>

// 1 found (name then holds the full path when full_path is set), 5 found only
// with a different digest, 0 not found. depth limits the descent.
int M_FindFileInTree(char *name, const char *folder, const uint8_t *digest, bool full_path,
                     int depth);
