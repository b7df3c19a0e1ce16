// Seeds of fuzz_master: a master's short list (records, then the empty end
// message), one with more records than the short list holds and overlong
// texts, a full list of text lines, and replies with a cut or overlong body.
#include "tests/fuzz/fz_seeds.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

static void Message(std::vector<uint8_t> &out, uint32_t type, const std::vector<uint8_t> &body,
                    uint32_t length)
{
    WW_PutBE32(out, 0);
    WW_PutBE32(out, type);
    WW_PutBE32(out, length);
    out.insert(out.end(), body.begin(), body.end());
}

// An 80-byte server record: header, address, port, name, version.
static std::vector<uint8_t> Record(std::string_view ip, std::string_view port,
                                   std::string_view name, std::string_view version)
{
    std::vector<uint8_t> r(80, 0);
    r[0] = 1;
    std::memcpy(r.data() + 16, ip.data(), ip.size() < 16 ? ip.size() : 16);
    std::memcpy(r.data() + 32, port.data(), port.size() < 8 ? port.size() : 8);
    std::memcpy(r.data() + 40, name.data(), name.size() < 32 ? name.size() : 32);
    std::memcpy(r.data() + 72, version.data(), version.size() < 8 ? version.size() : 8);
    return r;
}

void FZ_Seeds_master()
{
    std::vector<uint8_t> summary = {0};
    Message(summary, 205, Record("127.0.0.1", "5029", "A server", "1.46.4"), 80);
    Message(summary, 205, Record("127.0.0.2", "5030", "Another", "1.46.4"), 80);
    Message(summary, 205, {}, 0);
    FZS_Add("summary", summary);

    // Twelve records of overlong texts: ten are taken.
    std::vector<uint8_t> full = {0};
    for (int i = 0; i < 12; i++)
        Message(full, 205,
                Record("255.255.255.255.255", "123456789", std::string(40, 'N'), "1.46.4.99"), 80);
    FZS_Add("summary_overfull", full);

    std::vector<uint8_t> cut = {0};
    Message(cut, 205, Record("127.0.0.1", "5029", "Short", "1.46.4"), 80);
    cut.resize(cut.size() - 30);
    FZS_Add("summary_cut", cut);

    std::vector<uint8_t> short_record = {0};
    std::vector<uint8_t> part = Record("127.0.0.1", "5029", "Short", "1.46.4");
    part.resize(36);
    Message(short_record, 205, part, 36);
    Message(short_record, 205, {}, 0);
    FZS_Add("summary_short_record", short_record);

    std::vector<uint8_t> huge = {0};
    Message(huge, 205, std::vector<uint8_t>(40, 'x'), 2000);
    FZS_Add("summary_overlong_body", huge);

    std::vector<uint8_t> negative = {0};
    Message(negative, 205, {}, 0xffffffffu);
    FZS_Add("summary_negative_length", negative);

    std::vector<uint8_t> lines = {1};
    std::string_view one = "A server      127.0.0.1 5029\n";
    std::string_view two = "Another       127.0.0.2 5030";
    Message(lines, 200, std::vector<uint8_t>(one.begin(), one.end()), uint32_t(one.size()));
    Message(lines, 200, std::vector<uint8_t>(two.begin(), two.end()), uint32_t(two.size()));
    Message(lines, 200, {}, 0);
    FZS_Add("full_list", lines);

    std::vector<uint8_t> none = {1};
    Message(none, 200, {}, 0);
    FZS_Add("full_list_empty", none);
}
