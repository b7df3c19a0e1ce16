// File transfer and needed files.
#include "net/d_netfile.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_bytes.h"
#include "core/m_findfile.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "platform/i_system.h"
#include "play/p_game.h"
#include "play/p_snapshot.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

// The index of an entry is also its transfer id on the wire. Entry 0 is the main data file, which
// is compared by name and never requested, so id 0 is free for the level snapshot. The order must
// therefore stay as the server listed it while transfers run.
neededfile_t needed_files[MAX_NEEDED_FILES];
// Entries at or above this count are stale or still zeroed. Their fd of 0 would be a real
// descriptor, so loops that close receipts must stop here.
int needed_file_count;
cvar_t cv_nodownloading = {"nodownloading", "Off", 0, cv_onoff};

namespace
{

// Folder of the downloads under the user folder.
constexpr const char *DOWNLOAD_FOLDER = "DOWNLOAD";

// The name is joined on unchanged, so it must already have passed D_GoodDownloadName; ReadEntries
// sees to that for entries from 1 on.
std::string DownloadPath(const char *name)
{
    return std::string(user_folder) + "/" + DOWNLOAD_FOLDER + "/" + name;
}

// The name a download is written under until its digest is checked; a
// leading '.' keeps it apart from every name a list may give.
std::string TemporaryPath(const char *name)
{
    return std::string(user_folder) + "/" + DOWNLOAD_FOLDER + "/." + name + ".part";
}

// Cuts an overlong text to room - 1 characters and ends it with a NUL, so room must be at least 1
// for a usable result.
void CopyName(char *out, size_t room, const char *in)
{
    std::snprintf(out, room, "%s", in);
}

// True for a file inside the download folder: a download of an earlier
// game is as untrusted as one of this game.
bool InDownloadFolder(const char *path)
{
    // Both paths are resolved through links and ".." before they are compared, so the real
    // location decides. The test for '/' after the prefix keeps a sibling such as DOWNLOAD2 from
    // counting as DOWNLOAD. A path that can't be resolved gives false.
    char folder[PATH_MAX], file[PATH_MAX];
    std::string downloads = std::string(user_folder) + "/" + DOWNLOAD_FOLDER;
    if (!realpath(downloads.c_str(), folder) || !realpath(path, file))
        return false;
    size_t n = std::strlen(folder);
    return std::strncmp(file, folder, n) == 0 && file[n] == '/';
}

} // namespace

// Returns 1 when found, 5 when a file of that name has another digest, 0 when there is none.
// D_CompareServerFiles stores the result directly as the entry's status, so these numbers must
// agree with the NF_ values. On 1 and 5 the name is overwritten with the path found, so its buffer
// must hold FINDFILE_PATH_SIZE bytes.
int D_FindNeededFile(char *name, const uint8_t *digest, bool check)
{
    char bare[FINDFILE_PATH_SIZE];
    CopyName(bare, sizeof bare, D_StripFilePath(name));
    const char *folders[] = {user_folder, data_folder, "."};
    for (const char *folder : folders) {
        if (!folder[0])
            continue;
        char found[FINDFILE_PATH_SIZE];
        CopyName(found, sizeof found, bare);
        // The first search goes by name alone. It separates a file that is absent from one whose
        // contents differ, which the digest search below could not tell apart.
        if (M_FindFileInTree(found, folder, nullptr, true, 10) != 1)
            continue;
        if (!check || !digest) {
            CopyName(name, FINDFILE_PATH_SIZE, found);
            return 1;
        }
        char matching[FINDFILE_PATH_SIZE];
        CopyName(matching, sizeof matching, bare);
        if (M_FindFileInTree(matching, folder, digest, true, 10) == 1) {
            CopyName(name, FINDFILE_PATH_SIZE, matching);
            return 1;
        }
        // The first folder that holds the name settles the result, and the caller gets the path of
        // the differing file.
        CopyName(name, FINDFILE_PATH_SIZE, found);
        return 5;
    }
    return 0;
}

int D_FileMd5(const char *path, const uint8_t *digest)
{
    return M_FileDigestCheck(path, digest);
}

const char *D_StripFilePath(const char *path)
{
    return M_PathFileName(path);
}

// No slash, space or byte above 127 gets through, so the name stays a single component of the
// download folder. "maps-v2.wad" passes; "my maps.wad" fails at the space and "..": fails at its
// leading dot. The length limit leaves room for the NUL in neededfile_t.
bool D_GoodDownloadName(const char *name)
{
    size_t n = std::strlen(name);
    if (n == 0 || n >= NEEDED_NAME_SIZE || name[0] == '.')
        return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

namespace
{

// The important flag of each loaded archive, measured once and kept with
// the digest of the archive it was measured on.
struct importance_t {
    bool known;
    bool important;
    uint8_t digest[16];
};
importance_t archive_importance[MAX_WAD_FILES];

bool ArchiveImportant(int i)
{
    const archive_t *a = wad_files[i];
    importance_t &k = archive_importance[i];
    // The digest is compared as well as the known flag because a slot of wad_files may come to
    // hold another archive. A mismatch measures again instead of returning the old archive's
    // answer.
    if (!k.known || std::memcmp(k.digest, a->digest, 16) != 0) {
        k.important = !W_IsMusicOnlyFile(a->file_name);
        std::memcpy(k.digest, a->digest, 16);
        k.known = true;
    }
    return k.important;
}

uint8_t SendStatusOf(const archive_t *a)
{
    if (cv_nodownloading.value)
        return SEND_DISABLED;
    // The variable counts units of 1024 bytes, and the product is widened first so that a large
    // setting can't overflow an int. With a value of 100 the limit is 102400 bytes, and a file of
    // exactly that size may still be sent.
    if (a->file_size > (long long)(cv_maxsend.value) * 1024)
        return SEND_TOOBIG;
    return SEND_ALLOWED;
}

} // namespace

void D_WriteFileList(bytewriter_t *w)
{
    // The count is known only after the loop, so a zero holds its place and is overwritten at the
    // end. It is a single byte, hence the stop at 255 entries.
    size_t count_at = w->pos;
    BW_U8(*w, 0);
    int count = 0;
    for (int i = 0; i < wad_file_count && count < 255; i++) {
        const archive_t *a = wad_files[i];
        if (!a || !a->file_name)
            continue;
        const char *name = D_StripFilePath(a->file_name);
        // Flag and status take 2 bytes, the size 4, the name its length plus a NUL, the digest 16.
        // "a.wad" thus needs 2 + 4 + 5 + 1 + 16 = 28 bytes. An entry that doesn't fit ends the
        // list, so the reader isn't left with half of one. ReadEntries must read the same layout.
        size_t need = 2 + 4 + std::strlen(name) + 1 + 16;
        if (w->failed || need > w->size - w->pos)
            break;
        BW_U8(*w, ArchiveImportant(i) ? 1 : 0);
        BW_U8(*w, SendStatusOf(a));
        BW_LE32(*w, uint32_t(a->file_size));
        BW_Bytes(*w, name, std::strlen(name) + 1);
        BW_Bytes(*w, a->digest, 16);
        count++;
    }
    if (!w->failed)
        w->data[count_at] = uint8_t(count);
}

namespace
{

// The temporary name is built from f.name, so this must run before the entry is overwritten. An fd
// of -1 means nothing is open, and a second call does nothing.
void CloseReceipt(neededfile_t &f, bool remove)
{
    if (f.fd >= 0) {
        close(f.fd);
        f.fd = -1;
        if (remove)
            unlink(TemporaryPath(f.name).c_str());
    }
}

// Drops the list together with its unfinished downloads and their temporary files. Files that
// FinishDownload has already renamed stay on disk.
void ForgetNeededFiles()
{
    for (int i = 0; i < needed_file_count; i++)
        CloseReceipt(needed_files[i], true);
    needed_file_count = 0;
}

// A name of the list: read up to its NUL within the payload, at most
// NEEDED_NAME_SIZE - 1 characters. False when cut short or too long.
bool ReadName(bytereader_t &r, char *out, size_t room)
{
    size_t n = 0;
    for (;;) {
        uint8_t c = BR_U8(r);
        if (r.failed)
            return false;
        if (c == 0)
            break;
        // One byte is kept for the NUL: with room for 24 bytes, a 24th character is refused before
        // it is written.
        if (n + 1 >= room)
            return false;
        out[n++] = char(c);
    }
    out[n] = '\0';
    return true;
}

} // namespace

namespace
{

bool ReadEntries(bytereader_t &r)
{
    int listed = BR_U8(r);
    if (r.failed)
        return false;
    if (listed > MAX_NEEDED_FILES)
        NET_DebugLine("server lists %d files, taking %d\n", listed, MAX_NEEDED_FILES);
    // Surplus entries are left unread, which does no harm because nothing follows the list here.
    // As the count came from one byte, the highest index is 254 and can't collide with the end
    // mark 255 of a file request.
    int count = listed < MAX_NEEDED_FILES ? listed : MAX_NEEDED_FILES;
    for (int i = 0; i < count; i++) {
        neededfile_t f{};
        // The zeroed entry would otherwise claim descriptor 0, and CloseReceipt would close it.
        f.fd = -1;
        f.important = BR_U8(r);
        f.send_status = BR_U8(r);
        f.total = BR_LE32(r);
        // Room for a path as long as any, so an overlong one is told apart.
        char listed_name[1024];
        if (!ReadName(r, listed_name, sizeof listed_name))
            return false;
        BR_Bytes(r, f.digest, 16);
        if (r.failed)
            return false;
        const char *bare = D_StripFilePath(listed_name);
        // The main data file is compared by name only and never written.
        if (i > 0 && !D_GoodDownloadName(bare)) {
            NET_DebugLine("bad file name in the server's list\n");
            return false;
        }
        // Entry 0 skips D_GoodDownloadName, so its length is checked here; a cut name could not
        // match the local main file.
        if (std::strlen(bare) >= NEEDED_NAME_SIZE)
            return false;
        CopyName(f.name, sizeof f.name, bare);
        f.status = NF_NOTFOUND;
        needed_files[needed_file_count++] = f;
    }
    return true;
}

} // namespace

// The reader is passed by value, so the caller's position does not move.
bool D_ReadNeededFiles(bytereader_t r)
{
    ForgetNeededFiles();
    // A list refused in part is refused whole.
    if (ReadEntries(r))
        return true;
    // Resetting the count is enough, since entries just read have no file open yet.
    needed_file_count = 0;
    return false;
}

// Returns 1 when the important files are loaded or found on disk, 0 when some are missing or
// differ, and 2 when the main data file rules out joining. It opens nothing itself;
// D_LoadDownloadedFiles does that from the statuses set here.
int D_CompareServerFiles()
{
    // Trusting the server to run what is here: nothing to check or load.
    if (M_FindArgument("-nofiles")) {
        ForgetNeededFiles();
        return 1;
    }
    if (needed_file_count < 1 || wad_file_count < 1 || !wad_files[0])
        return 2;
    const char *mine = D_StripFilePath(wad_files[0]->file_name);
    if (strcasecmp(mine, needed_files[0].name) != 0) {
        CON_Output("You cannot connect to this server\nsince it uses %s\nYou are using %s\n",
                   needed_files[0].name, mine);
        return 2;
    }
    needed_files[0].status = NF_LOADED;
    bool all = true;
    for (int i = 1; i < needed_file_count; i++) {
        neededfile_t &f = needed_files[i];
        if (devmode)
            CON_Output("searching for '%s' ", f.name);
        bool loaded = false;
        for (int w = 0; w < wad_file_count && !loaded; w++) {
            const archive_t *a = wad_files[w];
            // Name and digest must both agree. An archive with the right name but other contents
            // does not count as loaded, and the search on disk goes on for it.
            loaded = a && a->file_name && !strcasecmp(D_StripFilePath(a->file_name), f.name) &&
                     !std::memcmp(a->digest, f.digest, 16);
        }
        if (loaded) {
            f.status = NF_LOADED;
            if (devmode)
                CON_Output("already loaded\n");
            continue;
        }
        // An unimportant file that isn't loaded keeps NF_NOTFOUND. It neither holds up the join
        // nor gets downloaded, as Missing passes over it.
        if (!f.important)
            continue;
        char path[FINDFILE_PATH_SIZE];
        CopyName(path, sizeof path, f.name);
        // The path found is not kept; D_LoadDownloadedFiles searches again when it opens the file.
        f.status = uint8_t(D_FindNeededFile(path, f.digest, true));
        if (devmode)
            CON_Output("found %d\n", f.status);
        if (f.status != NF_FOUND)
            all = false;
    }
    return all ? 1 : 0;
}

namespace
{

bool Missing(const neededfile_t &f)
{
    return f.important && (f.status == NF_NOTFOUND || f.status == NF_WRONGDIGEST);
}

// Counts the blocks open to ordinary users, in units of f_frsize, widened before multiplying so
// the product has 64 bits. A failed query gives 0, which D_PrepareDownloads treats as a full
// drive.
uint64_t FreeSpaceOf(const char *folder)
{
    struct statvfs fs;
    if (statvfs(folder, &fs) != 0)
        return 0;
    return uint64_t(fs.f_bavail) * fs.f_frsize;
}

} // namespace

bool D_PrepareDownloads()
{
    bool refused = M_FindArgument("-nodownload");
    bool all_allowed = true;
    for (int i = 1; i < needed_file_count; i++)
        if (Missing(needed_files[i]) && needed_files[i].send_status != SEND_ALLOWED)
            all_allowed = false;
    if (refused || !all_allowed) {
        std::string list;
        for (int i = 1; i < needed_file_count; i++) {
            const neededfile_t &f = needed_files[i];
            if (!Missing(f))
                continue;
            list += M_FormatTemp("  \"%s\" (%luKB)", f.name, (unsigned long)(f.total >> 10));
            if (f.status == NF_NOTFOUND) {
                list += " not found";
            } else {
                list += " has wrong md5sum, needs: ";
                for (uint8_t b : f.digest)
                    list += M_FormatTemp("%02x", b);
            }
            if (f.send_status == SEND_TOOBIG)
                list += " (too big to download from server)";
            else if (f.send_status == SEND_DISABLED)
                list += " (server has downloading disabled)";
            list += "\n";
        }
        if (!all_allowed)
            I_FatalError("To play on this server you need these files:\n%s\nMake sure you get "
                         "them somewhere, or you won't be able to join!\n",
                         list.c_str());
        I_FatalError("To play on this server you should have these files:\n%s\nRemove "
                     "-nodownload if you want to download the files!\n",
                     list.c_str());
    }

    uint8_t *payload = NET_Payload();
    size_t room = size_t(packet_limit) - PACKETHEADERSIZE;
    bytewriter_t w = BW_Begin({payload, room});
    uint64_t total = 0;
    for (int i = 1; i < needed_file_count; i++) {
        neededfile_t &f = needed_files[i];
        if (!Missing(f))
            continue;
        size_t length = std::strlen(f.name) + 1;
        // The end mark must still fit after the entry.
        if (w.pos + 1 + length + 1 > room)
            break;
        BW_U8(w, uint8_t(i));
        BW_Bytes(w, f.name, length);
        f.status = NF_REQUESTED;
        f.received = 0;
        total += f.total;
    }
    // D_ServeFileRequest reads pairs of id and name until it meets this mark.
    BW_U8(w, 255);
    std::string folder = std::string(user_folder) + "/" + DOWNLOAD_FOLDER;
    uint64_t free_bytes = FreeSpaceOf(user_folder);
    if (free_bytes < total)
        I_FatalError("To play on this server you must download %d KB,\nbut you have only %d KB "
                     "free space on this drive\n",
                     int(total >> 10), int(free_bytes >> 10));
    // The folder must exist before the first fragment arrives, because the open in
    // TakeDownloadFragment creates the file but not its folder.
    I_MakeDirectory(folder.c_str(), 0755);
    NET_SetPacketType(PT_REQUESTFILE);
    return HSendPacket(server_node, true, 0, int(w.pos));
}

// Becomes false once the requested files have ended either way: a failed one goes back to
// NF_NOTFOUND, so a caller must still look at the result of D_LoadDownloadedFiles.
bool D_DownloadsPending()
{
    for (int i = 0; i < needed_file_count; i++)
        if (needed_files[i].status == NF_REQUESTED || needed_files[i].status == NF_DOWNLOADING)
            return true;
    return false;
}

bool D_LoadDownloadedFiles()
{
    for (int i = 1; i < needed_file_count; i++) {
        neededfile_t &f = needed_files[i];
        // A fragment count above zero means the file came over the net in this session, so its
        // path is known and no search is needed.
        bool downloaded = f.fragments > 0;
        char path[FINDFILE_PATH_SIZE];
        CopyName(path, sizeof path, f.name);
        switch (f.status) {
        case NF_FOUND: {
            if (downloaded)
                CopyName(path, sizeof path, DownloadPath(f.name).c_str());
            else if (D_FindNeededFile(path, f.digest, true) != 1)
                break;
            // What a server handed over may not run trusted console text.
            bool untrusted = downloaded || InDownloadFolder(path);
            int at = untrusted ? W_OpenUntrustedArchive(path) : W_OpenArchive(path);
            // The status stays NF_FOUND when the archive can't be opened, and the check after the
            // switch then fails the load if the file is important.
            if (at < 0)
                break;
            modifiedgame = true;
            f.status = NF_LOADED;
            break;
        }
        case NF_WRONGDIGEST:
            if (f.important)
                I_FatalError("Wrong version of important file %s", f.name);
            if (D_FindNeededFile(path, nullptr, false) != 1)
                break;
            if (!W_IsMusicOnlyFile(path))
                I_FatalError("File %s should only contain music and sound effects!", f.name);
            if (W_OpenArchive(path) < 0)
                break;
            modifiedgame = true;
            f.status = NF_LOADED;
            NET_DebugLine("File %s found but with different md5sum\n", f.name);
            break;
        default:
            break;
        }
        // The first important file that didn't load ends the loop. Archives opened before it stay
        // open, and entries after it are not tried.
        if (f.important && f.status != NF_LOADED) {
            CON_Output("Try to load file %s with status of %d\n", f.name, f.status);
            return false;
        }
    }
    return true;
}

namespace
{

// One queued transfer to a node: a memory block, or a loaded archive read
// from its path as it goes.
struct filetx_t {
    std::vector<uint8_t> data;
    std::string path; // empty for a memory block
    int id;
    size_t size; // of the file, measured when it starts
    size_t sent; // bytes already handed to the transport
    FILE *file;  // open while a file is being sent
};

// Per node the transfers waiting, oldest first; emptied when the node closes.
std::deque<filetx_t> send_queues[MAXNETNODES];
int next_node; // the node served first at the next fragment

// A node may have this many files queued; more requests are dropped.
constexpr size_t MAX_QUEUED_PER_NODE = MAX_NEEDED_FILES;

// FILEFRAGMENT: id, three pad bytes, position (bit 31 on the last), size, data.
constexpr int FRAGMENT_HEADER = 10;
// Marks the end inside the position field, which leaves 31 bits for the offset. StartFile refuses
// larger files so that a real offset can't set this bit.
constexpr uint32_t LAST_FRAGMENT = 0x80000000u;
// The largest snapshot a client takes; a position or size beyond it is refused.
constexpr size_t MAX_RECEIVED = size_t(64) << 20;

// The client's receipt of file 0.
struct receipt_t {
    bool expected;
    bool complete;
    std::vector<uint8_t> data;
    size_t received;
    size_t total; // 0 until the last fragment fixes it
    uint32_t fragments;
};
receipt_t receipt;

bool AnyQueued()
{
    for (const auto &q : send_queues)
        if (!q.empty())
            return true;
    return false;
}

// Removing the entry ends the life of references to it, so a caller must not touch its filetx_t
// afterwards. The file is closed first because filetx_t has no destructor of its own to do so.
void DropHead(int node)
{
    filetx_t &tx = send_queues[node].front();
    if (tx.file)
        std::fclose(tx.file);
    send_queues[node].pop_front();
}

void ClearQueue(int node)
{
    while (!send_queues[node].empty())
        DropHead(node);
}

// The request merely picks among the loaded archives by bare name, and the path opened later is
// the archive's own. The send status is worked out anew, since the variables may have changed
// after the list went out. Size 0 is a placeholder until StartFile runs.
void SendFile(int node, const char *requested, int id)
{
    const char *bare = D_StripFilePath(requested);
    for (int i = 0; i < wad_file_count; i++) {
        const archive_t *a = wad_files[i];
        if (!a || !a->file_name || strcasecmp(D_StripFilePath(a->file_name), bare) != 0)
            continue;
        uint8_t status = SendStatusOf(a);
        if (status == SEND_DISABLED) {
            NET_DebugLine("Client %d request %s: downloading disabled, not sending\n", node, bare);
            return;
        }
        if (status == SEND_TOOBIG) {
            NET_DebugLine("Client %d request %s: file too big, not sending\n", node, bare);
            return;
        }
        NET_DebugLine("Sending file %s (id=%d) to %d\n", a->file_name, id, node);
        send_queues[node].push_back(filetx_t{{}, a->file_name, id, 0, 0, nullptr});
        return;
    }
    NET_DebugLine("%s not found in wadfiles\n", bare);
    NET_DebugLine("Client %d request %s: not found\n", node, bare);
}

// Opens a file transfer at its first fragment; false when the file cannot
// be read, and the transfer is then dropped.
bool StartFile(filetx_t &tx)
{
    // Opening waits for the first fragment, so queued files hold no handle. If the size check
    // fails, the open handle is closed by the caller's DropHead.
    tx.file = std::fopen(tx.path.c_str(), "rb");
    if (!tx.file) {
        NET_DebugLine("File %s does not exist\n", tx.path.c_str());
        return false;
    }
    int64_t size = I_FileSize(tx.path.c_str());
    if (size < 0 || size > int64_t(LAST_FRAGMENT - 1)) {
        NET_DebugLine("Error getting filesize of %s\n", tx.path.c_str());
        return false;
    }
    tx.size = size_t(size);
    return true;
}

} // namespace

void D_SendSnapshot(int node)
{
    // The server's own node plays the level already.
    if (node <= 0)
        return;
    std::vector<uint8_t> snapshot;
    P_WriteNetSnapshot(snapshot);
    // Id 0 is what makes the client treat the data as the level and not as a file of its list.
    D_SendRam(node, std::move(snapshot), 0);
}

void D_SendRam(int node, std::vector<uint8_t> data, int id)
{
    if (node < 0 || node >= MAXNETNODES)
        return;
    NET_DebugLine("Sending ram (size:%d) to %d (id=%d)\n", int(data.size()), node, id);
    // The size must be read before the move: the braces below are evaluated from left to right, so
    // data is already moved from when size is used.
    size_t size = data.size();
    send_queues[node].push_back(filetx_t{std::move(data), {}, id, size, 0, nullptr});
}

void D_ServeFileRequest(int node, bytereader_t r)
{
    if (node < 0 || node >= MAXNETNODES)
        return;
    for (;;) {
        int id = BR_U8(r);
        if (r.failed || id == 255)
            return;
        char name[NEEDED_NAME_SIZE];
        if (!ReadName(r, name, sizeof name))
            return;
        // The limit is tested before queueing and ends the whole request, not just this name.
        if (send_queues[node].size() >= MAX_QUEUED_PER_NODE) {
            NET_DebugLine("Client %d request %s: too many files queued\n", node, name);
            return;
        }
        SendFile(node, name, id);
    }
}

int D_QueuedTransfers(int node)
{
    return node >= 0 && node < MAXNETNODES ? int(send_queues[node].size()) : 0;
}

void D_RunFileTransmitter()
{
    if (!AnyQueued())
        return;
    // Spreads a second's bandwidth over 35 tics in packets of full size. With a bandwidth of
    // 100000 and a limit of 512 this is 100000 / 17920, or 5 fragments. A slow line still gets
    // one, so transfers keep moving.
    int per_tic = packet_limit ? int(net_bandwidth / (uint32_t(packet_limit) * 35)) : 1;
    if (per_tic < 1)
        per_tic = 1;
    // A dropped transfer costs no fragment of this tic.
    for (int sent = 0; sent < per_tic;) {
        int node = -1;
        for (int tries = 0; tries < MAXNETNODES; tries++) {
            int n = (next_node + tries) % MAXNETNODES;
            if (!send_queues[n].empty()) {
                node = n;
                break;
            }
        }
        if (node < 0)
            return;
        // The turn passes on before sending, so nodes with queued transfers alternate by fragment,
        // and a node whose packet is refused does not go first again at the next tic.
        next_node = (node + 1) % MAXNETNODES;
        filetx_t &tx = send_queues[node].front();
        bool is_file = !tx.path.empty();
        if (is_file && !tx.file && !StartFile(tx)) {
            DropHead(node);
            continue;
        }
        // Takes off the 10 bytes of fragment header and 8 more, so a limit of 512 leaves 494 bytes
        // of data. Limits of 28 or less fall back to 10 bytes.
        size_t room = packet_limit > FRAGMENT_HEADER + 18 ? size_t(packet_limit) - 18
                                                          : size_t(FRAGMENT_HEADER);
        size_t left = tx.size - tx.sent;
        size_t size = left < room ? left : room;
        uint32_t position = uint32_t(tx.sent);
        // With 494 bytes a fragment, 1000 bytes go out at 0, 494 and 988, the last 12 bytes
        // carrying position 0x800003DC. An empty file meets this test at once and still sends one
        // marked fragment, which lets the receiver finish.
        if (tx.sent + size == tx.size)
            position |= LAST_FRAGMENT;
        uint8_t *p = NET_Payload();
        p[0] = uint8_t(tx.id);
        p[1] = p[2] = p[3] = 0;
        WRITE_BE32(p + 4, position);
        WRITE_BE16(p + 8, uint16_t(size));
        if (size && is_file) {
            // The file is read where it stands, so a refused fragment is
            // simply read again at the next tic.
            if (std::fseek(tx.file, long(tx.sent), SEEK_SET) != 0 ||
                std::fread(p + FRAGMENT_HEADER, 1, size, tx.file) != size) {
                NET_DebugLine("FiletxTicker: can't get %d byte on %s at %d\n", int(size),
                              tx.path.c_str(), int(tx.sent));
                DropHead(node);
                continue;
            }
        } else if (size) {
            std::memcpy(p + FRAGMENT_HEADER, tx.data.data() + tx.sent, size);
        }
        NET_SetPacketType(PT_FILEFRAGMENT);
        // On refusal the offset has not moved, so the same bytes are built again later. The tic's
        // work ends here for the other nodes too.
        if (!HSendPacket(node, true, 0, int(FRAGMENT_HEADER + size)))
            return;
        sent++;
        tx.sent += size;
        if (tx.sent >= tx.size)
            DropHead(node);
        if (!AnyQueued())
            return;
    }
}

// A valid node loses just its own queue. A number outside the range, such as -1, resets both
// sides: all queues, the snapshot receipt and the needed files with their partial downloads.
void D_AbortFileTransfers(int node)
{
    if (node >= 0 && node < MAXNETNODES) {
        ClearQueue(node);
        return;
    }
    for (int n = 0; n < MAXNETNODES; n++)
        ClearQueue(n);
    next_node = 0;
    // Fragments still awaiting their acknowledgement would only be resent.
    NET_DropPacketsOfType(PT_FILEFRAGMENT);
    receipt = receipt_t{};
    ForgetNeededFiles();
}

// Must be called before the snapshot's fragments come in, or they are dropped as not needed. It
// also empties the needed list, so D_LoadDownloadedFiles has to run first.
void D_ExpectSnapshot()
{
    ForgetNeededFiles();
    receipt = receipt_t{};
    receipt.expected = true;
}

namespace
{

void TakeSnapshotFragment(uint32_t position, const uint8_t *data, size_t size)
{
    if (!receipt.expected || receipt.complete) {
        NET_DebugLine("fileframent not needed %d>%d\n", 0, 0);
        return;
    }
    bool last = (position & LAST_FRAGMENT) != 0;
    size_t at = position & ~LAST_FRAGMENT;
    // The size is compared with the room left after the offset, so the sum can't wrap. Once the
    // last fragment has fixed the total, nothing may reach past it.
    if (at > MAX_RECEIVED || size > MAX_RECEIVED - at ||
        (receipt.total && at + size > receipt.total))
        return;
    if (last)
        receipt.total = at + size;
    if (receipt.data.size() < at + size)
        receipt.data.resize(at + size);
    if (size)
        std::memcpy(receipt.data.data() + at, data, size);
    // Completion goes by the sum of sizes and not by the highest position, so the marked fragment
    // may arrive before others. Until it does, total is 0 and the message shows 0K as the goal.
    receipt.received += size;
    if (receipt.fragments++ % 4 == 0)
        CON_Output("\rDownloading the level %dK/%dK\n", int(receipt.received >> 10),
                   int(receipt.total >> 10));
    if (receipt.total && receipt.received >= receipt.total) {
        receipt.data.resize(receipt.total);
        receipt.complete = true;
        CON_Output("\rDownloading the level...(done)\n");
    }
}

// The received file is checked against the listed digest before it takes
// its name; a damaged or forged one is deleted.
void FinishDownload(neededfile_t &f)
{
    std::string temp = TemporaryPath(f.name);
    std::string final_path = DownloadPath(f.name);
    close(f.fd);
    f.fd = -1;
    uint8_t digest[16];
    if (W_ComputeFileDigest(temp.c_str(), digest) != 0 || std::memcmp(digest, f.digest, 16)) {
        unlink(temp.c_str());
        CON_Output("\r%s arrived with a wrong md5sum and was deleted\n", f.name);
        f.status = NF_NOTFOUND;
        return;
    }
    if (std::rename(temp.c_str(), final_path.c_str()) != 0) {
        unlink(temp.c_str());
        CON_Output("\rCan't store %s\n", final_path.c_str());
        f.status = NF_NOTFOUND;
        return;
    }
    f.status = NF_FOUND;
    CON_Output("\rDownloading %s...(done)\n", f.name);
}

void TakeDownloadFragment(neededfile_t &f, uint32_t position, const uint8_t *data, size_t size)
{
    // The first fragment to arrive, whatever its position, opens the file and starts the clock for
    // the speed shown.
    if (f.status == NF_REQUESTED) {
        std::string temp = TemporaryPath(f.name);
        // A left-over of an earlier attempt goes; unlinking a link never
        // touches what it points to.
        unlink(temp.c_str());
        f.fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (f.fd < 0)
            I_FatalError("Can't create file %s: disk full ?", temp.c_str());
        CON_Output("\r%s...\n", f.name);
        f.received = 0;
        f.fragments = 0;
        f.started = I_TicCount();
        f.status = NF_DOWNLOADING;
    }
    if (f.status != NF_DOWNLOADING) {
        NET_DebugLine("Received a file not requested\n");
        return;
    }
    bool last = (position & LAST_FRAGMENT) != 0;
    uint32_t at = position & ~LAST_FRAGMENT;
    // Testing the offset first keeps the subtraction from wrapping. With a total of 1000, 12 bytes
    // at 988 are accepted and 13 are refused.
    if (at > f.total || size > f.total - at) {
        NET_DebugLine("fragment of %s out of its size\n", f.name);
        return;
    }
    // After the check above this can lower the listed total but not raise it, so the file stays
    // within the size counted against the free space.
    if (last)
        f.total = at + uint32_t(size);
    // Writes at the fragment's own offset, so arrival order doesn't matter. A short write counts
    // as failure.
    if (size && pwrite(f.fd, data, size, off_t(at)) != ssize_t(size))
        I_FatalError("Can't write %s: disk full ?\n", f.name);
    f.received += uint32_t(size);
    // The server learns at once that four more fragments are in.
    if (f.fragments % 4 == 3)
        NET_SendAckList(server_node);
    if (f.fragments++ % 4 == 0) {
        uint32_t tics = I_TicCount() - f.started;
        // 35 tics make a second: 10240 bytes in 35 tics show as 10.0K/s. Fragments within the
        // starting tic show 0.0 instead of dividing by zero.
        double speed = tics ? double(f.received) / 1024.0 * 35.0 / double(tics) : 0.0;
        CON_Output("\r%s %dK/%dK %.1fK/s\n", f.name, int(f.received >> 10), int(f.total >> 10),
                   speed);
    }
    if (f.received >= f.total)
        FinishDownload(f);
}

} // namespace

void D_TakeFileFragment(bytereader_t r)
{
    int id = BR_U8(r);
    BR_Skip(r, 3);
    uint32_t position = BR_BE32(r);
    size_t size = BR_BE16(r);
    // The size is the sender's word, so it is held against the bytes really left before the data
    // pointer is handed on.
    if (r.failed || BR_Left(r) < size)
        return;
    const uint8_t *data = r.data + r.pos;
    if (id == 0) {
        TakeSnapshotFragment(position, data, size);
        return;
    }
    // Once the list has been forgotten the count is 0, so late fragments of an abandoned download
    // end here.
    if (id >= needed_file_count) {
        NET_DebugLine("fileframent not needed %d>%d\n", id, needed_file_count);
        return;
    }
    TakeDownloadFragment(needed_files[id], position, data, size);
}

bool D_SnapshotReceived()
{
    return receipt.expected && receipt.complete;
}

// Hands the buffer over without copying and clears the receipt, so D_SnapshotReceived turns false
// and later fragments are dropped until D_ExpectSnapshot is called again. Ask D_SnapshotReceived
// first, as an unfinished receipt would be given out as it stands.
std::vector<uint8_t> D_TakeSnapshot()
{
    std::vector<uint8_t> data = std::move(receipt.data);
    receipt = receipt_t{};
    return data;
}
