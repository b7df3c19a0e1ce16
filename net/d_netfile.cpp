// File transfer and needed files.
#include "net/d_netfile.h"

// STAND-IN(net/d_netfile): no needed file is ever found.
int D_FindNeededFile(char *, const uint8_t *, bool)
{
    return 0;
}
