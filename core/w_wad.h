// WAD archives: loading, lump lookup by name, the tagged lump cache, digests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct hwrpatch_t;

// At most this many archives are loaded at once.
constexpr int MAX_WAD_FILES = 48;

// One directory entry as kept in memory. The name is stored as the archive
// spells it (cut at its first NUL, zero-padded), never case-converted.
struct lumprec_t {
    char name[8];
    uint32_t position;
    uint32_t size;
};

struct archive_t {
    char *file_name;         // zone copy, tag 1
    lumprec_t *lumps;        // zone, tag 1
    void **lump_cache;       // one data pointer per lump, owner of its block
    hwrpatch_t *patch_cache; // one hardware patch record per lump, zone tag 5
    uint32_t lump_count;
    FILE *handle; // open for the whole run
    long long file_size;
    uint8_t digest[16]; // MD5 of the whole file
    // Name index of this archive: hash_heads[bucket] is the first lump of
    // that bucket, hash_next[lump] the next one, both in lump order.
    uint32_t *hash_heads;
    uint32_t *hash_next;
    uint32_t hash_mask;
    bool digest_verified; // W_VerifyFileDigest found the expected digest
    // Named or sent by another machine: its scripts are data of unknown
    // origin, whose mistakes are reported, never fatal.
    bool untrusted;
};

// A {prefix, length} pair of a lump-name check list; a zero length or a null
// prefix ends the list.
struct lumpcheck_t {
    const char *prefix;
    size_t length;
};

// The open archives in load order and their count; W_InitMultipleFiles starts
// the count at 0, each W_OpenArchive adds one, kept for the whole run.
extern archive_t *wad_files[MAX_WAD_FILES];
extern int wad_file_count;

// Calls into the renderer, the script reader and the net layer, installed at
// start-up by D_InstallHooks; null before.
// The picture loader (render's W_LoadPatchTagged): a checked picture for 2D
// drawing, the raw lump in software mode, the hardware patch record under OpenGL.
extern void *(*wad_load_picture)(int lump, int tag);
// Makes the picture records (patch_cache) of an archive being opened.
extern void (*wad_open_pictures)(archive_t *archive, int index);
// Reads a script lump ("MAINCFG", a ".zef" file) when its archive opens.
extern void (*wad_read_script)(int lump);
// Searches a file not found as named among the needed-file folders; 1 when
// found, the name buffer then holding its path.
extern int (*wad_find_needed_file)(char *name, const uint8_t *digest, bool check);

// Set by a caller around W_OpenArchive for a file another machine named: the
// archive opened then carries the untrusted mark. Cleared by that caller.
extern bool wad_open_untrusted;

// Opens every name of the null-terminated list in order; true when all opened.
// Fatal when none could be opened.
bool W_InitMultipleFiles(char **names);
// Adds one archive (or a ".zef" script as an archive of one lump); its index,
// or -1 with a message when it cannot be used.
int W_OpenArchive(const char *name);
// As W_OpenArchive, for a file another machine supplied: marked untrusted
// before its scripts run.
int W_OpenUntrustedArchive(const char *name);
// True when the lump's archive is marked untrusted.
bool W_LumpUntrusted(int lump);
// Lump number of a name (newest archive first, the first of equal names
// within one archive), -1 when absent. Lump numbers hold the archive index in
// the upper 16 bits and the lump index in the lower 16.
int W_FindLumpByName(const char *name);
// Lump number of the first lump of that name in one archive at lump index
// start or later, -1 when absent.
int W_FindLumpInFile(const char *name, int archive, int start);
// As W_FindLumpByName, but a missing name is fatal.
int W_GetNumForName(const char *name);
// The lump's record, null when the archive or lump index is out of range.
const lumprec_t *W_LumpRecordInFile(int archive, int lump);
const lumprec_t *W_LumpRecord(int lump);
size_t W_LumpSize(int lump);
// Reads the lump, or only its first n bytes when n is non-zero and smaller,
// into the buffer; the bytes read.
size_t W_ReadLumpPrefix(int lump, void *buffer, size_t n);
size_t W_ReadLumpData(int lump, void *buffer);
// The lump's cached data in a zone block of that tag (read on first use).
void *W_LoadLumpTagged(int lump, int tag);
void *W_LoadLumpByName(const char *name, int tag);
// Retags a cached block, but a block held below the purge level stays held:
// a purgeable request must not let the zone free data someone still uses.
void W_RetagCached(void *data, int tag);
// The picture of a name through wad_load_picture; a missing picture gives
// "BRDR_MM".
void *W_LoadPatchByName(const char *name, int tag);
// True when every directory name of the archive starts with one of the
// list's prefixes (with invert: differs from every one of them). A file that
// cannot be found, opened or recognised passes; a ".zef" file fails.
bool W_FileLumpsMatchList(const char *path, const lumpcheck_t *list, bool invert);
// True when the archive holds only music, sound and end-text lumps.
bool W_IsMusicOnlyFile(const char *path);
// MD5 of a file as 16 bytes: 0 on success, 1 when it cannot be read (the
// digest is then all zero when the file could not be opened).
int W_ComputeFileDigest(const char *path, uint8_t digest[16]);
// Returns when loaded archive n's digest equals the 32-digit text; fatal otherwise.
void W_VerifyFileDigest(int archive, const char *expected);
