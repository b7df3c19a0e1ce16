// The data-file search: a depth-first walk with one open folder per level.
#include "core/m_findfile.h"

#include "core/w_wad.h"
#include "platform/i_system.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Without a digest the file is not opened at all, so the fatal error can only come when there is
// something to compare.
int M_FileDigestCheck(const char *path, const uint8_t *digest)
{
    if (!digest)
        return 1;
    uint8_t found[16];
    if (W_ComputeFileDigest(path, found) != 0)
        I_FatalError("Couldn't open %s for md5 check", path);
    return std::memcmp(found, digest, 16) == 0 ? 1 : 5;
}

// Walks with an explicit stack instead of recursion: handles holds the open folder of each level
// and lengths the size of its path prefix, both indexed by level. Entries come in the order the
// system lists them, so of several equal names the first acceptable one wins. The name buffer is
// rewritten only on a full match.
int M_FindFileInTree(char *name, const char *folder, const uint8_t *digest, bool full_path,
                     int depth)
{
    if (depth < 1)
        return 0;
    char wanted[FINDFILE_PATH_SIZE];
    std::snprintf(wanted, sizeof wanted, "%s", name);

    char path[FINDFILE_PATH_SIZE];
    int length = std::snprintf(path, sizeof path, "%s", folder);
    // Leaves room for a '/' and the NUL.
    if (length < 0 || size_t(length) + 2 > sizeof path)
        return 0;
    if (length == 0 || path[length - 1] != '/') {
        path[length++] = '/';
        path[length] = '\0';
    }

    std::vector<DIR *> handles(size_t(depth), nullptr);
    std::vector<size_t> lengths(size_t(depth), 0);
    int level = 0;
    handles[0] = opendir(path);
    lengths[0] = size_t(length);
    if (!handles[0])
        return 0;

    int result = 0;
    while (level >= 0 && result != 1) {
        // Cuts the path back to the current folder, dropping whatever the previous entry or a
        // finished subfolder appended.
        path[lengths[size_t(level)]] = '\0';
        struct dirent *entry = readdir(handles[size_t(level)]);
        // This folder is used up. The parent's handle has kept its place, so the walk resumes
        // after the entry it descended into.
        if (!entry) {
            closedir(handles[size_t(level)]);
            handles[size_t(level)] = nullptr;
            level--;
            continue;
        }
        const char *entry_name = entry->d_name;
        if (std::strcmp(entry_name, ".") == 0 || std::strcmp(entry_name, "..") == 0)
            continue;
        size_t base = lengths[size_t(level)];
        size_t entry_length = std::strlen(entry_name);
        // Room for the name, a '/' and the NUL; longer paths are skipped.
        if (base + entry_length + 2 > sizeof path)
            continue;
        std::memcpy(path + base, entry_name, entry_length + 1);

        struct stat st;
        // lstat describes the link itself, which is how a link is told from its target; the later
        // stat then replaces st with the target's data.
        if (lstat(path, &st) != 0)
            continue;
        bool is_link = S_ISLNK(st.st_mode);
        // A link is followed to a file but never into a folder, so a link
        // loop cannot make the walk go round.
        if (is_link && stat(path, &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            // Also keeps level inside the two vectors, which have depth elements.
            if (is_link || level + 1 >= depth)
                continue;
            DIR *sub = opendir(path);
            if (!sub)
                continue;
            level++;
            handles[size_t(level)] = sub;
            path[base + entry_length] = '/';
            path[base + entry_length + 1] = '\0';
            // With "data/" (5 bytes) and the entry "maps" the new prefix is "data/maps/", 10
            // bytes.
            lengths[size_t(level)] = base + entry_length + 1;
            continue;
        }
        if (!S_ISREG(st.st_mode) || strcasecmp(entry_name, wanted) != 0)
            continue;
        // A candidate that cannot be read is no match.
        if (access(path, R_OK) != 0)
            continue;
        // A wrong digest is remembered but does not end the walk, so a later file with the right
        // one still turns 5 into 1.
        int check = M_FileDigestCheck(path, digest);
        if (check == 1) {
            result = 1;
            std::snprintf(name, FINDFILE_PATH_SIZE, "%s", full_path ? path : entry_name);
        } else if (check == 5) {
            result = 5;
        }
    }
    // A match leaves the folders above it open. Those read to their end were set to null when
    // closed, so none is closed twice.
    for (DIR *h : handles)
        if (h)
            closedir(h);
    return result;
}
