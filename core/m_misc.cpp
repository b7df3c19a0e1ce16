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

// Stand-in until the module is built.
int M_ParseMapCode(char c1, char c2)
{
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    c1 = upper(c1);
    c2 = upper(c2);
    if (c1 >= '0' && c1 <= '9' && c2 >= '0' && c2 <= '9')
        return (c1 - '0') * 10 + (c2 - '0');
    if (c1 < 'A' || c1 > 'Z')
        return 0;
    if (c2 >= '0' && c2 <= '9')
        return 100 + 36 * (c1 - 'A') + (c2 - '0');
    if (c2 >= 'A' && c2 <= 'Z')
        return 100 + 36 * (c1 - 'A') + (c2 - 'A' + 10);
    return 0;
}
