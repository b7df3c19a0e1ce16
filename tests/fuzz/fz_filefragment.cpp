// The file transfer through the packet reader. On a client that is
// downloading (the needed-file table filled from a server's list and the
// request sent, as after the SERVERINFO of the server's node), or awaiting
// the level's snapshot: FILEFRAGMENT packets from the server's node and from
// others, written only inside the scratch folder's download folder. On a
// server: REQUESTFILE packets of nodes that are not in the game, queued per
// node, then the tics' fragments sent.
//
// Input: a mode byte (bit 0: the server; else bit 1: the snapshot awaited,
// bit 2: the server's node in the game), then datagram records as fz_net.h
// reads them, file requests and fragments included.
#include "tests/fuzz/fz_game.h"
#include "tests/fuzz/fz_net.h"
#include "tests/fuzz/seeds_netfile.h"

#include "core/m_bytes.h"
#include "core/m_misc.h"
#include "core/w_wad.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The server's list the client downloads from: the main data file, the
// small archive (its real size and digest), and a file no fragment can
// complete with the right digest.
std::vector<uint8_t> server_list;

std::string DownloadFolder()
{
    return std::string(user_folder) + "/DOWNLOAD";
}

// What an earlier input received goes, so each input starts without it.
void EmptyDownloads()
{
    std::string folder = DownloadFolder();
    DIR *d = opendir(folder.c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            unlink((folder + "/" + name).c_str());
    }
    closedir(d);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    std::snprintf(data_folder, sizeof data_folder, "%s", user_folder);
    std::vector<uint8_t> archive = SNF_Archive();
    std::string temp = std::string(user_folder) + "/archive.tmp";
    WW_WriteBytes(temp, archive);
    uint8_t digest[16] = {};
    W_ComputeFileDigest(temp.c_str(), digest);
    unlink(temp.c_str());
    server_list = {3};
    SNF_Entry(server_list, 1, 1, 4000000, SNF_MAIN, nullptr);
    SNF_Entry(server_list, 1, 1, uint32_t(archive.size()), SNF_FETCHED, digest);
    SNF_Entry(server_list, 1, 1, 300, "GET2.WAD", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    fzgame::Reset();
    EmptyDownloads();
    uint8_t mode = data[0];
    fzgame::Guarded([&] {
        fznet::Install();
        if (mode & 1) {
            // The server: requests from nodes outside the game.
            fznet::Load(data + 1, size - 1, true);
            fznet::Deliver();
            for (int node = 0; node < MAXNETNODES; node++)
                if (D_QueuedTransfers(node) > MAX_NEEDED_FILES)
                    __builtin_trap();
            for (int tic = 0; tic < 8; tic++)
                D_RunFileTransmitter();
            return;
        }
        is_server = false;
        server_running = false;
        server_node = 1;
        node_in_game[1] = (mode & 4) != 0;
        if (mode & 2) {
            D_ExpectSnapshot();
            client_state = 4;
        } else {
            if (!D_ReadNeededFiles(BR_Begin(server_list)) || D_CompareServerFiles() != 0 ||
                !D_PrepareDownloads())
                __builtin_trap();
            client_state = 1;
        }
        fznet::Load(data + 1, size - 1, true);
        fznet::Deliver();
        if (mode & 2 && D_SnapshotReceived())
            D_TakeSnapshot();
    });
    return 0;
}
