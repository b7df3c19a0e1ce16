// WAD archives: directories read once, a name index for lookups, lumps read
// on demand into zone blocks that stay cached per lump.
#include "core/w_wad.h"
#include "core/m_flags.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/m_findfile.h"
#include "core/m_misc.h"
#include "core/md5_hash.h"
#include "core/z_zone.h"
#include "platform/i_system.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

// Opening an archive reads and checks its directory once, keeps the file handle, and enters the
// names in two indexes: one open-addressing table across all archives and one set of bucket chains
// per archive. Lump data is read later through that handle, when W_LoadLumpTagged is first asked
// for it, into a zone block owned by the archive's cache slot. The zone nulls the slot when it
// frees the block, and the next request reads the lump again. An archive is entered in wad_files
// and both indexes before its script lumps go to the hook, so a script can already look up its
// lumps.
archive_t *wad_files[MAX_WAD_FILES];
int wad_file_count;
void *(*wad_load_picture)(int lump, int tag);
void (*wad_open_pictures)(archive_t *archive, int index);
void (*wad_read_script)(int lump);
bool wad_open_untrusted;
int (*wad_find_needed_file)(char *name, const uint8_t *digest, bool check);

// The working buffer of a file name; longer names are refused.
constexpr size_t WAD_NAME_BUFFER = 128;
// Lump indices travel in the low 16 bits of a lump number.
constexpr uint32_t WAD_MAX_LUMPS = 0x10000;
// Ends a bucket chain. ReadDirectory admits at most 0x10000 lumps, so no lump index can equal this
// value.
constexpr uint32_t HASH_NONE = 0xFFFFFFFF;

// The global name index: for every name, the lump that a lookup answers
// (newest archive, first of equal names within it). Open addressing.
struct nameslot_t {
    // Has a meaning only while lump is not negative; an empty slot's key is never set or read.
    uint64_t key;
    int32_t lump; // -1: empty slot
};
static nameslot_t *name_index;
static uint32_t name_index_mask;
// Counts distinct names, not lumps: a repeated or overriding name reuses its slot.
static uint32_t name_index_used;

// The 8 name bytes as one word, so a comparison is one integer test.
static uint64_t NameKey(const char name[8])
{
    // Copied rather than cast, since the name need not be aligned for a 64-bit read. The value
    // depends on the byte order of the machine, so keys are for use in memory.
    uint64_t key;
    std::memcpy(&key, name, 8);
    return key;
}

// The lookup key of a searched name: 8 characters, NUL-padded, upper case.
static uint64_t SearchKey(const char *name)
{
    // The zeroed buffer supplies the padding: "d_runnin" becomes D_RUNNIN, and "mainconfig" is cut
    // to MAINCONF. Stored names are compared as spelled, so the upper-casing applies to the
    // searched name alone.
    char key[8] = {};
    for (int i = 0; i < 8 && name[i]; i++) {
        char c = name[i];
        key[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return NameKey(key);
}

static uint32_t HashKey(uint64_t key)
{
    key ^= key >> 29;
    key *= 0x9E3779B97F4A7C15ull;
    // The low bits of a product depend only on the low bits of its factors, so the better mixed
    // upper half is returned. Callers mask it to a table size that is a power of two.
    return uint32_t(key >> 32);
}

// IndexReserve must have made room first: the probe stops at the name or at an empty slot, and in
// a full table without the name it would run forever.
static void IndexInsert(uint64_t key, int32_t lump)
{
    for (uint32_t i = HashKey(key) & name_index_mask;; i = (i + 1) & name_index_mask) {
        nameslot_t &slot = name_index[i];
        if (slot.lump < 0) {
            slot.key = key;
            slot.lump = lump;
            name_index_used++;
            return;
        }
        // The test is for a different archive, not a later one, so archives have to be entered in
        // load order. Example: lump 0x00010005 replaces 0x00000010, and a following 0x00010009 of
        // the same name is dropped.
        if (slot.key == key) {
            // A newer archive overrides; within one archive the first stays.
            if ((slot.lump >> 16) != (lump >> 16))
                slot.lump = lump;
            return;
        }
    }
}

// Makes room for count more names, keeping the load below one half.
static void IndexReserve(uint32_t count)
{
    // Treats all the coming names as new, which can overestimate but never leaves too few slots.
    uint64_t want = uint64_t(name_index_used) + count;
    uint64_t capacity = name_index ? uint64_t(name_index_mask) + 1 : 0;
    if (name_index && want * 2 <= capacity)
        return;
    // The size stays a power of two, as the probes wrap with a mask. With 100 names in use and 200
    // to come, want is 300 and the size doubles from 64 to 1024, the first one not below 600.
    uint64_t size = 64;
    while (size < want * 2)
        size *= 2;
    nameslot_t *old = name_index;
    uint64_t old_capacity = capacity;
    name_index = static_cast<nameslot_t *>(
        Z_AllocBlock(size_t(size) * sizeof(nameslot_t), ZT_STATIC, nullptr, 0));
    name_index_mask = uint32_t(size - 1);
    name_index_used = 0;
    // The block's old contents could pass for filled slots, so every slot is marked empty before
    // the first insert.
    for (uint64_t i = 0; i < size; i++)
        name_index[i].lump = -1;
    // A name occurs once in the old table, so the order of reinsertion cannot change which lump
    // wins.
    for (uint64_t i = 0; i < old_capacity; i++)
        if (old[i].lump >= 0)
            IndexInsert(old[i].key, old[i].lump);
    // On the first call old is null and its capacity 0: nothing is copied, and the release ignores
    // a null pointer.
    Z_ReleaseBlock(old);
}

// Until the next IndexReserve, W_FindLumpByName answers -1 for any name.
static void IndexReset()
{
    Z_ReleaseBlock(name_index);
    name_index = nullptr;
    name_index_mask = 0;
    name_index_used = 0;
}

// Builds the archive's own chains, in lump order within each bucket.
static void BuildArchiveIndex(archive_t *archive)
{
    // At least two buckets per lump, again a power of two for the mask: 100 lumps get 256 buckets,
    // an empty archive 16.
    uint32_t buckets = 16;
    while (buckets < archive->lump_count * 2)
        buckets *= 2;
    archive->hash_mask = buckets - 1;
    archive->hash_heads =
        static_cast<uint32_t *>(Z_AllocBlock(buckets * sizeof(uint32_t), ZT_STATIC, nullptr, 0));
    archive->hash_next = static_cast<uint32_t *>(
        Z_AllocBlock(archive->lump_count * sizeof(uint32_t), ZT_STATIC, nullptr, 0));
    for (uint32_t b = 0; b < buckets; b++)
        archive->hash_heads[b] = HASH_NONE;
    // Each lump goes to the head of its chain, so walking from last to first leaves the chains
    // ascending. W_FindLumpInFile depends on that to return the lowest index.
    for (uint32_t i = archive->lump_count; i-- > 0;) {
        uint32_t b = HashKey(NameKey(archive->lumps[i].name)) & archive->hash_mask;
        archive->hash_next[i] = archive->hash_heads[b];
        archive->hash_heads[b] = i;
    }
}

static bool HasZefExtension(const char *name)
{
    size_t n = std::strlen(name);
    return n >= 4 && strcasecmp(name + n - 4, ".zef") == 0;
}

// Opens the name, or else looks for the file among the needed-file folders.
// On success path holds the name of the file opened.
enum openresult_t { OPEN_OK, OPEN_NOT_FOUND, OPEN_FAILED };
// The path is input and output. After a successful search it holds the path that was found, after
// OPEN_NOT_FOUND the bare file name, so callers go on with path and not with the name they were
// given.
static openresult_t OpenDataFile(char path[WAD_NAME_BUFFER], FILE **out)
{
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        char bare[WAD_NAME_BUFFER];
        std::snprintf(bare, sizeof bare, "%s", M_PathFileName(path));
        // The search may write a longer path back than it was given.
        char found[FINDFILE_PATH_SIZE];
        std::snprintf(found, sizeof found, "%s", bare);
        // Without the hook, a file that does not open as named counts as not found. Any answer
        // other than 1 counts the same.
        if (!wad_find_needed_file || wad_find_needed_file(found, nullptr, true) != 1) {
            std::memcpy(path, bare, sizeof bare);
            return OPEN_NOT_FOUND;
        }
        size_t found_length = std::strlen(found);
        // The found path has to fit the caller's buffer with its NUL, so 127 characters is the
        // longest accepted.
        if (found_length >= WAD_NAME_BUFFER)
            return OPEN_FAILED;
        std::memcpy(path, found, found_length + 1);
        f = std::fopen(path, "rb");
        if (!f)
            return OPEN_FAILED;
    }
    *out = f;
    return OPEN_OK;
}

// One lump-directory entry of the file, read field by field.
struct direntry_t {
    uint32_t position;
    uint32_t size;
    char name[8];
};

enum dirresult_t { DIR_OK, DIR_NO_HEADER, DIR_BAD_ID, DIR_CORRUPT };

// Reads and checks the directory of an archive: the count must fit the lump
// index, every entry must lie inside the file. On success *entries is a heap
// array the caller frees.
static dirresult_t ReadDirectory(FILE *f, long long file_size, direntry_t **entries,
                                 uint32_t *count_out)
{
    uint8_t header[12];
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(header, 1, 12, f) != 12)
        return DIR_NO_HEADER;
    if (std::memcmp(header, "IWAD", 4) != 0 && std::memcmp(header, "PWAD", 4) != 0 &&
        std::memcmp(header, "SDLL", 4) != 0)
        return DIR_BAD_ID;
    uint32_t count = READ_LE32(header + 4);
    uint32_t offset = READ_LE32(header + 8);
    // Sixteen bytes per entry, computed in 64 bits, because a 32-bit sum of a large count and
    // offset could wrap and pass the bounds test. Two entries at offset 12 need a file of at least
    // 44 bytes.
    uint64_t bytes = uint64_t(count) * 16;
    if (count > WAD_MAX_LUMPS || file_size < 0 || uint64_t(offset) + bytes > uint64_t(file_size))
        return DIR_CORRUPT;
    // An archive with no entries is accepted; at least one byte is requested because malloc(0) may
    // return null.
    uint8_t *raw = static_cast<uint8_t *>(std::malloc(bytes ? bytes : 1));
    if (std::fseek(f, long(offset), SEEK_SET) != 0 || std::fread(raw, 1, bytes, f) != bytes) {
        std::free(raw);
        return DIR_CORRUPT;
    }
    // The name copy below writes only the characters before the NUL and relies on calloc for the
    // zero padding.
    direntry_t *list = static_cast<direntry_t *>(std::calloc(count ? count : 1, sizeof *list));
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *e = raw + 16 * i;
        list[i].position = READ_LE32(e);
        list[i].size = READ_LE32(e + 4);
        // Cut at the first NUL and zero-pad, as the name is compared whole.
        for (int c = 0; c < 8 && e[8 + c]; c++)
            list[i].name[c] = char(e[8 + c]);
        // Also summed in 64 bits. An empty lump may sit at the very end: a position equal to the
        // file size passes with size 0.
        if (uint64_t(list[i].position) + list[i].size > uint64_t(file_size)) {
            std::free(raw);
            std::free(list);
            return DIR_CORRUPT;
        }
    }
    std::free(raw);
    *entries = list;
    *count_out = count;
    return DIR_OK;
}

// Leaves the stream at its end, so a reader has to seek first, as ReadDirectory does. A result of
// -1 makes ReadDirectory report a corrupt directory.
static long long FileSizeOf(FILE *f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(f);
}

// Passes each lump of that name to the hook in directory order, restarting the search one index
// past the last hit. The archive must already be in wad_files and have its chains built.
static void RunScriptLumps(int index, const char *lumpname, const char *message)
{
    const char *file_name = wad_files[index]->file_name;
    for (int lump = W_FindLumpInFile(lumpname, index, 0); lump != -1;
         lump = W_FindLumpInFile(lumpname, index, (lump & 0xFFFF) + 1)) {
        CON_Output(message, file_name);
        if (wad_read_script)
            wad_read_script(lump);
    }
}

// Set while W_OpenUntrustedArchive opens its file.

int W_OpenArchive(const char *name)
{
    if (wad_file_count >= MAX_WAD_FILES) {
        CON_Output("Maximum wad files reached\n");
        return -1;
    }
    if (std::strlen(name) >= WAD_NAME_BUFFER) {
        CON_Output("File name too long (at most %d characters): %s\n", int(WAD_NAME_BUFFER - 1),
                   name);
        return -1;
    }
    char path[WAD_NAME_BUFFER];
    std::snprintf(path, sizeof path, "%s", name);
    FILE *f = nullptr;
    switch (OpenDataFile(path, &f)) {
    case OPEN_NOT_FOUND:
        CON_Output("File %s not found.\n", path);
        return -1;
    case OPEN_FAILED:
        CON_Output("Can't open %s\n", path);
        return -1;
    case OPEN_OK:
        break;
    }

    long long file_size = FileSizeOf(f);
    direntry_t *entries = nullptr;
    uint32_t count = 0;
    if (HasZefExtension(path)) {
        // A loose script is an archive of one lump named OBJCTCFG.
        if (file_size < 0 || file_size > 0xFFFFFFFFll) {
            CON_Output("Can't read %s\n", path);
            std::fclose(f);
            return -1;
        }
        entries = static_cast<direntry_t *>(std::calloc(1, sizeof *entries));
        // The name fills all eight characters and has no NUL. RunScriptLumps finds this lump below
        // like one from a real directory.
        std::memcpy(entries[0].name, "OBJCTCFG", 8);
        entries[0].position = 0;
        entries[0].size = uint32_t(file_size);
        count = 1;
    } else {
        switch (ReadDirectory(f, file_size, &entries, &count)) {
        case DIR_NO_HEADER:
            CON_Output("Can't read wad header from %s\n", path);
            std::fclose(f);
            return -1;
        case DIR_BAD_ID:
            CON_Output("%s doesn't have IWAD or PWAD id\n", path);
            std::fclose(f);
            return -1;
        case DIR_CORRUPT:
            CON_Output("%s wadfile directory is corrupt\n", path);
            std::fclose(f);
            return -1;
        case DIR_OK:
            break;
        }
    }

    archive_t *archive =
        static_cast<archive_t *>(Z_AllocBlock(sizeof(archive_t), ZT_STATIC, nullptr, 0));
    archive->file_name = Z_CopyString(path);
    archive->digest_verified = false;
    // Set well before the script lumps run, so W_LumpUntrusted already answers correctly for them.
    archive->untrusted = wad_open_untrusted;
    archive->lump_count = count;
    archive->lumps =
        static_cast<lumprec_t *>(Z_AllocBlock(count * sizeof(lumprec_t), ZT_STATIC, nullptr, 0));
    for (uint32_t i = 0; i < count; i++) {
        std::memcpy(archive->lumps[i].name, entries[i].name, 8);
        archive->lumps[i].position = entries[i].position;
        archive->lumps[i].size = entries[i].size;
    }
    std::free(entries);
    // The archive keeps the handle because lump data is read from it later; the refusals above
    // close it instead.
    archive->handle = f;
    archive->file_size = I_FileSize(path);
    // The digest identifies the archive to the net game and the start-up
    // check; a failed read leaves it unusable for both, so say so.
    if (W_ComputeFileDigest(path, archive->digest) != 0)
        CON_Output("Can't read %s to compute its MD5 digest\n", path);
    // The addresses of these slots are given to the zone as block owners, so the array must not
    // move while lumps are cached. A leftover non-null value would be taken for cached data.
    archive->lump_cache =
        static_cast<void **>(Z_AllocBlock(count * sizeof(void *), ZT_STATIC, nullptr, 0));
    // Zone blocks come back with what their last user left in them.
    for (uint32_t i = 0; i < count; i++)
        archive->lump_cache[i] = nullptr;
    archive->patch_cache = nullptr;
    // The hook gets the index the archive is about to receive; wad_files does not hold the archive
    // under it yet.
    if (wad_open_pictures)
        wad_open_pictures(archive, wad_file_count);
    BuildArchiveIndex(archive);

    int index = wad_file_count;
    wad_files[index] = archive;
    wad_file_count++;
    IndexReserve(count);
    // Archive 2, lump 5 becomes 0x00020005. Walking upwards makes the first of equal names win, as
    // IndexInsert ignores later ones from the same archive.
    for (uint32_t i = 0; i < count; i++)
        IndexInsert(NameKey(archive->lumps[i].name), int32_t((uint32_t(index) << 16) | i));
    CON_Output("Added file %s (%d lumps)\n", path, int(count));

    // All MAINCFG lumps are read before the first OBJCTCFG lump, whatever their order in the
    // directory.
    RunScriptLumps(index, "MAINCFG", "Loading main config from %s\n");
    RunScriptLumps(index, "OBJCTCFG", "Loading object config from %s\n");
    return index;
}

int W_OpenUntrustedArchive(const char *name)
{
    // The earlier value is put back rather than false, so a nested call does not clear a mark its
    // caller set. The mark stays on while the scripts run, so an archive opened in that time
    // carries it too.
    bool was = wad_open_untrusted;
    wad_open_untrusted = true;
    int index = W_OpenArchive(name);
    wad_open_untrusted = was;
    return index;
}

// A number outside the loaded archives, -1 included, answers false, so false does not show that
// the lump exists.
bool W_LumpUntrusted(int lump)
{
    int index = lump >> 16;
    return lump >= 0 && index < wad_file_count && wad_files[index] && wad_files[index]->untrusted;
}

// A file that fails does not stop the ones after it. Lump numbers obtained before this call no
// longer hold, as archive indices start again at 0. A null list counts as empty and ends in the
// fatal error.
bool W_InitMultipleFiles(char **names)
{
    wad_file_count = 0;
    IndexReset();
    bool all_opened = true;
    for (; names && *names; names++)
        if (W_OpenArchive(*names) == -1)
            all_opened = false;
    if (wad_file_count == 0)
        I_FatalError("W_InitMultipleFiles: no files found");
    return all_opened;
}

int W_FindLumpByName(const char *name)
{
    if (!name || !name_index)
        return -1;
    uint64_t key = SearchKey(name);
    // Follows the same probe sequence as IndexInsert. Slots are never emptied one at a time, so an
    // empty one proves the name absent, and the load limit of one half guarantees that one is met.
    for (uint32_t i = HashKey(key) & name_index_mask;; i = (i + 1) & name_index_mask) {
        const nameslot_t &slot = name_index[i];
        if (slot.lump < 0)
            return -1;
        if (slot.key == key)
            return slot.lump;
    }
}

int W_FindLumpInFile(const char *name, int archive_index, int start)
{
    if (!name || archive_index < 0 || archive_index >= wad_file_count || start < 0)
        return -1;
    const archive_t *archive = wad_files[archive_index];
    uint64_t key = SearchKey(name);
    uint32_t i = archive->hash_heads[HashKey(key) & archive->hash_mask];
    // A bucket can mix different names, so the key is compared as well as the position. With
    // MAINCFG at lumps 3 and 9, start 0 gives 3, start 4 gives 9 and start 10 gives -1.
    for (; i != HASH_NONE; i = archive->hash_next[i])
        if (i >= uint32_t(start) && NameKey(archive->lumps[i].name) == key)
            return int((uint32_t(archive_index) << 16) | i);
    return -1;
}

int W_GetNumForName(const char *name)
{
    int lump = W_FindLumpByName(name);
    if (lump == -1)
        I_FatalError("W_GetNumForName: %s not found!\n", name);
    return lump;
}

const lumprec_t *W_LumpRecordInFile(int archive, int lump)
{
    if (archive < 0 || lump < 0 || lump > 0xFFFF || archive >= wad_file_count)
        return nullptr;
    if (uint32_t(lump) >= wad_files[archive]->lump_count)
        return nullptr;
    return &wad_files[archive]->lumps[lump];
}

const lumprec_t *W_LumpRecord(int lump)
{
    if (lump < 0)
        return nullptr;
    return W_LumpRecordInFile(lump >> 16, lump & 0xFFFF);
}

// The record of a lump number that a caller must have found first.
static const lumprec_t *RecordOrFatal(int lump, const char *who)
{
    const lumprec_t *rec = W_LumpRecord(lump);
    if (!rec)
        I_FatalError("%s: bad lump number %d\n", who, lump);
    return rec;
}

size_t W_LumpSize(int lump)
{
    return RecordOrFatal(lump, "W_LumpSize")->size;
}

size_t W_ReadLumpPrefix(int lump, void *buffer, size_t n)
{
    const lumprec_t *rec = RecordOrFatal(lump, "W_ReadLumpPrefix");
    size_t want = rec->size;
    // For a lump of 4000 bytes, n = 8 reads 8 bytes, while n = 0 or n = 5000 reads all 4000. The
    // buffer must have room for that many.
    if (n && n < want)
        want = n;
    if (want == 0)
        return 0;
    const archive_t *archive = wad_files[lump >> 16];
    size_t got = 0;
    // All lumps of an archive share one handle, so each read seeks first. A failed seek leaves got
    // at 0 and is reported below like a short read.
    if (std::fseek(archive->handle, long(rec->position), SEEK_SET) == 0)
        got = std::fread(buffer, 1, want, archive->handle);
    if (got != want)
        CON_Output("W_ReadLumpPrefix: only %zu of %zu bytes of lump %.8s read from %s\n", got, want,
                   rec->name, archive->file_name);
    return got;
}

size_t W_ReadLumpData(int lump, void *buffer)
{
    return W_ReadLumpPrefix(lump, buffer, 0);
}

void W_RetagCached(void *data, int tag)
{
    // The one change refused is from held to purgeable. A purgeable block can become held, and a
    // held one can take another held tag.
    if (tag >= ZT_PURGELEVEL && Z_BlockTag(data) < ZT_PURGELEVEL)
        return;
    Z_RetagBlock(data, tag);
}

void *W_LoadLumpTagged(int lump, int tag)
{
    const lumprec_t *rec = RecordOrFatal(lump, "W_LoadLumpTagged");
    void **slot = &wad_files[lump >> 16]->lump_cache[lump & 0xFFFF];
    if (*slot) {
        W_RetagCached(*slot, tag);
        return *slot;
    }
    // With the slot as owner, the zone stores the data address there now and nulls it on release,
    // so a null slot means nothing is cached. Under a purgeable tag a later zone allocation may
    // free the data, so the pointer must not be kept across one. An empty lump gets a block too,
    // and with it a non-null pointer.
    Z_AllocBlock(rec->size, tag, slot, 0);
    W_ReadLumpData(lump, *slot);
    return *slot;
}

void *W_LoadLumpByName(const char *name, int tag)
{
    return W_LoadLumpTagged(W_GetNumForName(name), tag);
}

void *W_LoadPatchByName(const char *name, int tag)
{
    int lump = W_FindLumpByName(name);
    if (lump == -1)
        lump = W_GetNumForName("BRDR_MM");
    return wad_load_picture(lump, tag);
}

bool W_FileLumpsMatchList(const char *path, const lumpcheck_t *list, bool invert)
{
    if (!list)
        I_FatalError("No checklist for %s\n", path);
    if (std::strlen(path) >= WAD_NAME_BUFFER)
        return true;
    char name[WAD_NAME_BUFFER];
    std::snprintf(name, sizeof name, "%s", path);
    FILE *f = nullptr;
    if (OpenDataFile(name, &f) != OPEN_OK)
        return true;
    if (HasZefExtension(name)) {
        std::fclose(f);
        return false;
    }
    direntry_t *entries = nullptr;
    uint32_t count = 0;
    dirresult_t result = ReadDirectory(f, FileSizeOf(f), &entries, &count);
    std::fclose(f);
    // An archive that cannot be read is refused when it is opened.
    if (result != DIR_OK)
        return true;
    // An archive without lumps passes, since no name fails; the first failing name ends the scan.
    bool all_pass = true;
    for (uint32_t i = 0; i < count && all_pass; i++) {
        bool passes = false;
        for (const lumpcheck_t *c = list; c->prefix && c->length; c++) {
            // Directory names hold eight characters, so a longer length is cut to keep the
            // comparison inside the name array.
            size_t n = c->length < 8 ? c->length : 8;
            bool equal = std::strncmp(entries[i].name, c->prefix, n) == 0;
            if (equal != invert) {
                passes = true;
                break;
            }
        }
        all_pass = passes;
    }
    std::free(entries);
    return all_pass;
}

bool W_IsMusicOnlyFile(const char *path)
{
    // D_RUNNIN passes through "D_", while a single MAP01 fails the whole file. The null entry ends
    // the list.
    static constexpr lumpcheck_t music_lumps[] = {
        {"D_", 2}, {"O_", 2}, {"DS", 2}, {"ENKAUL", 6}, {nullptr, 0}};
    return W_FileLumpsMatchList(path, music_lumps, false);
}

int W_ComputeFileDigest(const char *path, uint8_t digest[16])
{
    // The digest reads 4096-byte pieces; the stream fetches 64 KB at a time
    // beneath them, so a large archive takes a sixteenth of the reads. The
    // buffer outlives the stream.
    std::vector<char> buffer(64 * 1024);
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::memset(digest, 0, 16);
        return 1;
    }
    // Has to come before the first read from the stream, or the larger buffer may not be taken.
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    uint32_t start = I_TicCount();
    int result = MD5_DigestStream(f, digest);
    // Tics count 35 to the second: a difference of 70 prints as 2 seconds.
    if (verbose)
        CON_Output("MD5 calc for %s took %f second\n", path, double(I_TicCount() - start) / 35.0);
    std::fclose(f);
    return result;
}

// '7' gives 7, and 'B' and 'b' both give 11. Nothing is rejected here, so the text has to consist
// of hex digits.
static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

void W_VerifyFileDigest(int archive, const char *expected)
{
    const archive_t *a = wad_files[archive];
    uint8_t want[16];
    size_t length = std::strlen(expected);
    for (int i = 0; i < 16; i++) {
        // A text shorter than 32 digits cannot match any digest.
        if (size_t(2 * i + 1) >= length) {
            // The complement differs from the real byte, so a single missing digit is enough to
            // fail: 31 digits leave byte 15 without its second one.
            want[i] = uint8_t(~a->digest[i]);
            continue;
        }
        // High digit first: "1f" gives 1 x 16 + 15 = 31. Digits after the 32nd are not looked at.
        want[i] = uint8_t(HexDigit(expected[2 * i]) * 16 + HexDigit(expected[2 * i + 1]));
    }
    if (std::memcmp(want, a->digest, 16) == 0) {
        wad_files[archive]->digest_verified = true;
        return;
    }
    // Room for 32 digits and a NUL. Each pair is written with its own NUL, which the next pair
    // overwrites.
    char found[33];
    for (int i = 0; i < 16; i++)
        std::snprintf(found + 2 * i, 3, "%02x", a->digest[i]);
    I_FatalError("File is corrupt or has been modified: %s (found md5: %s, wanted: %s)\n",
                 a->file_name, found, expected);
}
