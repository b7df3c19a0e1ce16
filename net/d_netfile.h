// File transfer and needed files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct cvar_t;
struct bytereader_t;
struct bytewriter_t;

// At most this many files of a server's list are taken.
constexpr int MAX_NEEDED_FILES = 48;
// Room of a needed file's bare name, its NUL included.
constexpr size_t NEEDED_NAME_SIZE = 128;

// Status of a needed file.
enum neededstatus_t : uint8_t {
    NF_NOTFOUND = 0,
    NF_FOUND = 1, // on disk with the right digest, or completely received
    NF_REQUESTED = 2,
    NF_DOWNLOADING = 3,
    NF_LOADED = 4,
    NF_WRONGDIGEST = 5,
};
// Send status of a listed file: what the server allows.
enum sendstatus_t : uint8_t {
    SEND_TOOBIG = 0,
    SEND_ALLOWED = 1,
    SEND_DISABLED = 2,
};

// One file of the server's list as the client sees it.
struct neededfile_t {
    uint8_t important;           // holds more than music, sound and end-text lumps
    uint8_t send_status;         // sendstatus_t
    uint8_t status;              // neededstatus_t
    char name[NEEDED_NAME_SIZE]; // the bare name
    uint8_t digest[16];
    uint32_t total;    // the listed size, then the size the last fragment fixes
    uint32_t received; // bytes written so far
    uint32_t fragments;
    int fd;           // the temporary file being written, -1 none
    uint32_t started; // tic of the first fragment, for the speed shown
};

// The client's table of the server's files; filled from each SERVERINFO
// taken, dropped when the snapshot is awaited or the net game is left.
extern neededfile_t needed_files[MAX_NEEDED_FILES];
extern int needed_file_count;
// `nodownloading`: the server lists every file as not downloadable.
extern cvar_t cv_nodownloading;

// Searches the file in the user, data and current folders (10 levels deep);
// on success the name buffer (FINDFILE_PATH_SIZE bytes) holds the path found.
// 1 found, 0 not found, 5 found only with a different digest.
int D_FindNeededFile(char *name, const uint8_t *digest, bool check);
// 1 when the file's digest matches (or none is given), 5 when it differs.
int D_FileMd5(const char *path, const uint8_t *digest);
// The part of the path after its last '/', ':' or '\\'.
const char *D_StripFilePath(const char *path);
// True for a name a download may be stored under: 1..127 characters of
// [A-Za-z0-9._-], not starting with '.'.
bool D_GoodDownloadName(const char *name);

// The file list of a server's information: per loaded archive (the main data
// file first) important flag, send status, size, name and digest; as many
// as fit.
void D_WriteFileList(bytewriter_t *w);
// Fills the needed-file table from a file list (the reader at its count
// byte). False when an entry is cut short or has a name no download may use.
bool D_ReadNeededFiles(bytereader_t r);
// 2 give up, 1 every file is here, 0 something must be downloaded.
int D_CompareServerFiles();
// Asks the server for the missing files, or stops the program with the list
// of those it cannot have; true when the request went out.
bool D_PrepareDownloads();
// True while a requested file is still arriving.
bool D_DownloadsPending();
// Loads every needed file found or received; false (with a message) when an
// important one is missing after all.
bool D_LoadDownloadedFiles();

// Writes the net snapshot of the running level and queues it for the node as
// file 0.
void D_SendSnapshot(int node);
// Queues a block of memory for the node under a file id; the queue owns it.
void D_SendRam(int node, std::vector<uint8_t> data, int id);
// A REQUESTFILE: queues each loaded archive it names for the node.
void D_ServeFileRequest(int node, bytereader_t r);
// Transfers waiting for a node.
int D_QueuedTransfers(int node);
// One FILEFRAGMENT on a client: written into file 0 or a requested file.
void D_TakeFileFragment(bytereader_t r);
// Ends the transfers to a node (-1: to every node, and the receipts here,
// deleting partly received files).
void D_AbortFileTransfers(int node);
// Sends this tic's fragments, one queued transfer at a time, nodes in turn.
void D_RunFileTransmitter();
// Readies the receipt of the server's snapshot as file 0, forgetting any
// earlier one and the needed-file table.
void D_ExpectSnapshot();
// True once every byte of the expected snapshot has arrived.
bool D_SnapshotReceived();
// Hands the received snapshot over and forgets it.
std::vector<uint8_t> D_TakeSnapshot();
