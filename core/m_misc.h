// File, path and text helpers and the configuration file.
#pragma once

#include <cstddef>

extern char config_file_name[128];
extern bool config_loaded;

// Formats into one shared 1024-byte buffer that the next call overwrites.
char *M_FormatTemp(const char *format, ...) __attribute__((format(printf, 1, 2)));
// path := prefix + separator + path; size is the path buffer's size.
void M_PrependPath(char *path, size_t size, const char *prefix, char separator);
// Cuts the name's extension and appends ext; size is the name buffer's size.
void M_ReplaceExtension(char *name, size_t size, const char *ext);
// Appends ext unless the name already has an extension.
void M_AddMissingExtension(char *name, size_t size, const char *ext);
bool M_PathReadWritable(const char *path);
bool M_PathReadable(const char *path);
bool M_PathWritable(const char *path);
bool M_PathExists(const char *path);
// Executes the configuration file once at start-up.
void M_LoadStartupConfig();
// Writes the configuration file (null: the current one).
void M_WriteConfigFile(const char *path);

// Stand-in until the module is built.
// Map number of a two-character map code: "07" is 7, "A0" 100, "ZZ" 1035; else 0.
int M_ParseMapCode(char c1, char c2);
