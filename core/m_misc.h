// File, path and text helpers, map codes and the configuration file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A whole-file rewrite: the new contents go to a temporary file in the same
// folder, which replaces the old file only once it is written completely,
// so a full disk or a failed write leaves the old file whole.
struct rewrite_t {
    FILE *file;
    std::string temp_path;
    std::string path;
};

// The current configuration file, named at start-up ("-config" or the user
// folder's), and whether the start-up one has run (nothing is written before).
extern char config_file_name[128];
extern bool config_loaded;
// The game's controls in the configuration file, installed at start-up by
// D_InstallHooks; null before (the file holds no controls).
extern void (*config_default_controls)();         // set before the start-up file runs
extern void (*config_write_controls)(FILE *file); // written after the variables

// The folders decided at start-up, kept for the run.
extern char data_folder[256]; // folder of the main data file
extern char user_folder[256]; // "%s/velk" under the home folder, else "."
extern int use_home;          // cleared when a local "plorns.cfg" is used

// Formats into one shared 1024-byte buffer that the next call overwrites;
// longer results are cut.
// The part of the path after its last '/', ':' or '\\'.
const char *M_PathFileName(const char *path);
char *M_FormatTemp(const char *format, ...) __attribute__((format(printf, 1, 2)));
// path := prefix + separator + path; size is the path buffer's size.
void M_PrependPath(char *path, size_t size, const char *prefix, char separator);
// Scanning back from the end to the last '/', the last '.' found ends the
// name; then ext (with its dot) is appended. size is the name buffer's size.
void M_ReplaceExtension(char *name, size_t size, const char *ext);
// Appends ext unless a '.' follows the last '/' (the name's first character
// is not examined).
void M_AddMissingExtension(char *name, size_t size, const char *ext);
bool M_PathReadWritable(const char *path);
bool M_PathReadable(const char *path);
bool M_PathWritable(const char *path);
bool M_PathExists(const char *path);

// Reads the whole file into a new zone block (tag 1) of size + 1 bytes that
// ends in a NUL; returns the size. 0 (block released, null) on a short read,
// -1 when the file cannot be opened or its size read.
int M_ReadWholeFile(const char *path, uint8_t **block);
// Replaces the file with the data (through M_BeginRewrite); true when every
// byte reached the disk and the old file was replaced.
bool M_WriteWholeFile(const char *path, const void *data, size_t length);

// Opens the temporary file for a rewrite; null when it cannot be created.
FILE *M_BeginRewrite(const char *path, rewrite_t *rewrite);
// Flushes, syncs and closes the file and renames it over the old one; on any
// failure the temporary file is removed and false returned.
bool M_FinishRewrite(rewrite_t *rewrite);
// Drops the temporary file, leaving the old one.
void M_AbandonRewrite(rewrite_t *rewrite);

// Map number of a two-character map code: 00..99, A0..ZZ give 100..1035;
// anything else 0.
int M_ParseMapCode(char c1, char c2);
// Convert the letters in place; return 1.
int M_UpperCaseInPlace(char *text);
int M_LowerCaseInPlace(char *text);

// Executes the configuration file once at start-up ("-config" names another).
void M_LoadStartupConfig();
// Writes the configuration file (null: the current one); a given path
// becomes the current one. False, with a message, when it was not written.
bool M_WriteConfigFile(const char *path);

// Console commands.
void M_CmdSaveConfig();
void M_CmdLoadConfig();
void M_CmdChangeConfig();
// Registers saveconfig, loadconfig and changeconfig (the server's console
// items, always), and screenshot (the client's, not on a dedicated server).
void M_RegisterConfigCommands();
void M_RegisterScreenshotCommand();

// The decimal number at the start of text, as atoi reads it, held to the
// 32-bit range instead of overflowing.
int32_t M_DecimalValue(const char *text);

// The value of one hex digit of either case; 0 for any other character.
int M_HexDigit(char c);
