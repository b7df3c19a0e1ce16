// Seeds of fuzz_filefragment: the small archive's real fragments to a
// downloading client (in order, out of order, with a forged byte), the
// level's snapshot in fragments, and file requests to a server.
#include "tests/fuzz/fz_seeds.h"
#include "tests/fuzz/seeds_net.h"
#include "tests/fuzz/seeds_netfile.h"

#include <cstdio>
#include <vector>

static std::vector<uint8_t> Fragments(uint8_t mode, uint8_t id, std::vector<uint8_t> bytes,
                                      size_t piece, bool reversed)
{
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        size_t n = bytes.size() - at < piece ? bytes.size() - at : piece;
        payloads.push_back(
            SNF_Fragment(id, uint32_t(at), at + n == bytes.size(), bytes.data() + at, n));
    }
    if (reversed)
        payloads = std::vector<std::vector<uint8_t>>(payloads.rbegin(), payloads.rend());
    std::vector<uint8_t> out = {mode};
    uint8_t ack = 1;
    for (const auto &p : payloads)
        SN_Record(out, 0, ack++, 0, SNF_FILEFRAGMENT, p);
    return out;
}

void FZ_Seeds_filefragment()
{
    std::vector<uint8_t> archive = SNF_Archive();
    FZS_Add("download", Fragments(0, 1, archive, 400, false));
    FZS_Add("download_in_game", Fragments(4, 1, archive, 256, true));
    std::vector<uint8_t> forged = archive;
    forged[forged.size() / 2] ^= 1;
    FZS_Add("download_forged", Fragments(0, 1, forged, 400, false));
    std::vector<uint8_t> small(300, 0x41);
    FZS_Add("download_second", Fragments(0, 2, small, 120, false));

    std::vector<uint8_t> level(3000);
    for (size_t i = 0; i < level.size(); i++)
        level[i] = uint8_t(i * 13);
    FZS_Add("snapshot", Fragments(2, 0, level, 1000, false));

    // Requests: the main data file, a path, an unknown file; then one
    // packet asking for more than a node may queue.
    std::vector<uint8_t> ask = {1,   'v', 'e', 'l', 'k', '.', 'w', 'a', 'd', 0,
                                2,   '.', '.', '/', 'v', 'e', 'l', 'k', '.', 'w',
                                'a', 'd', 0,   3,   'N', 'O', 'N', 'E', 0,   255};
    std::vector<uint8_t> server = {1};
    SN_Record(server, 1, 1, 0, SNF_REQUESTFILE, ask);
    std::vector<uint8_t> many;
    for (int i = 0; i < 60; i++)
        many.insert(many.end(), {uint8_t(i + 1), 'v', 'e', 'l', 'k', '.', 'w', 'a', 'd', 0});
    many.push_back(255);
    SN_Record(server, 2, 1, 0, SNF_REQUESTFILE, many);
    FZS_Add("requests", server);
}
