// Stand-in until the map headers are built.
#include "play/p_header.h"

void P_ResetAllMapHeaders() {}
levelheader_t *P_MapHeader(int) { return nullptr; }
