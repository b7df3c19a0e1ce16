// A server's file list on a joining client, as the client takes the list of
// the server information it chose: the list read into the needed-file table
// (the name checks, the cap on the files taken), the comparison with the
// loaded archives and the files of the folders (the digest compare), then
// the download request when something is missing. The folders searched are
// the scratch folder's, which holds one small archive to be found.
//
// Input: the file list from its count byte on.
#include "tests/fuzz/fz_game.h"
#include "tests/fuzz/fz_net.h"
#include "tests/fuzz/seeds_netfile.h"

#include "core/m_bytes.h"
#include "core/m_misc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    // Every search stays inside the scratch folder.
    std::snprintf(data_folder, sizeof data_folder, "%s", user_folder);
    std::string found = std::string(user_folder) + "/" + std::string(SNF_FOUND);
    WW_WriteBytes(found, SNF_Archive());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fzgame::Reset();
    fzgame::Guarded([&] {
        fznet::Install();
        is_server = false;
        server_running = false;
        server_node = 1;
        client_state = 0;
        bool readable = D_ReadNeededFiles(BR_Begin({data, size}));
        if (needed_file_count < 0 || needed_file_count > MAX_NEEDED_FILES)
            __builtin_trap();
        for (int i = 0; i < needed_file_count; i++)
            if (i > 0 && !D_GoodDownloadName(needed_files[i].name))
                __builtin_trap();
        int files = readable ? D_CompareServerFiles() : 2;
        if (files == 0)
            D_PrepareDownloads();
    });
    return 0;
}
