// Stand-in until the data-file search is built.
#include "core/m_findfile.h"

int M_FindFileInTree(char *, const char *, const uint8_t *, bool, int) { return 0; }
