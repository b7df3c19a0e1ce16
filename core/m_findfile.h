// The data-file search through a folder tree.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of the search's path buffer, and the least size of the name buffer
// given to M_FindFileInTree, which receives a path on success.
constexpr size_t FINDFILE_PATH_SIZE = 1024;

// Walks the tree under folder (depth levels, the folder itself counting as
// one) for a file whose name equals name without regard to case, with the
// given digest when digest is not null. 1 found (name then holds the full path
// when full_path is set, else the entry's own spelling), 5 found only with a
// different digest, 0 not found.
// 1 when the file's MD5 digest matches (or none is given), 5 when it differs;
// an unreadable file is fatal.
int M_FileDigestCheck(const char *path, const uint8_t *digest);
int M_FindFileInTree(char *name, const char *folder, const uint8_t *digest, bool full_path,
                     int depth);
