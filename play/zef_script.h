// The ZEF script reader.
#pragma once

// Reads the lump into a fresh buffer and runs its script.
void ZEF_ReadLump(int lump);
