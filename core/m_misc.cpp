// Stand-in until the helpers module is built.
#include "core/m_misc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

char config_file_name[128];
bool config_loaded;

char *M_FormatTemp(const char *format, ...)
{
    static char buffer[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    return buffer;
}

void M_PrependPath(char *path, size_t size, const char *prefix, char separator)
{
    char old[1024];
    std::snprintf(old, sizeof old, "%s", path);
    std::snprintf(path, size, "%s%c%s", prefix, separator, old);
}

void M_ReplaceExtension(char *, size_t, const char *) {}
void M_AddMissingExtension(char *, size_t, const char *) {}
bool M_PathReadWritable(const char *path) { return access(path, R_OK | W_OK) == 0; }
bool M_PathReadable(const char *path) { return access(path, R_OK) == 0; }
bool M_PathWritable(const char *path) { return access(path, W_OK) == 0; }
bool M_PathExists(const char *path) { return access(path, F_OK) == 0; }
void M_LoadStartupConfig() { config_loaded = true; }
void M_WriteConfigFile(const char *) {}

// Stand-in until the helpers module is built.
#include "core/z_zone.h"
int M_ReadWholeFile(const char *path, uint8_t **block)
{
    *block = nullptr;
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    uint8_t *b = static_cast<uint8_t *>(Z_AllocBlock(size_t(n) + 1, ZT_STATIC, nullptr, 0));
    size_t got = std::fread(b, 1, size_t(n), f);
    std::fclose(f);
    if (got != size_t(n)) {
        Z_ReleaseBlock(b);
        return 0;
    }
    b[n] = 0;
    *block = b;
    return int(n);
}
