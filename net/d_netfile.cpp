// File transfer and needed files.
#include "net/d_netfile.h"

#include "core/w_wad.h"
#include "platform/i_system.h"

#include <cstring>

// STAND-IN(net/d_netfile): no needed file is ever found.
int D_FindNeededFile(char *, const uint8_t *, bool)
{
    return 0;
}

int D_FileMd5(const char *path, const uint8_t *digest)
{
    if (!digest)
        return 1;
    uint8_t found[16];
    if (W_ComputeFileDigest(path, found) != 0)
        I_FatalError("Couldn't open %s for md5 check", path);
    return std::memcmp(found, digest, 16) == 0 ? 1 : 5;
}

const char *D_StripFilePath(const char *path)
{
    const char *p = path;
    for (const char *s = path; *s; s++)
        if (*s == '/' || *s == ':' || *s == '\\')
            p = s + 1;
    return p;
}
