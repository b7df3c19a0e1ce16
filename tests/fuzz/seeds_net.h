// Seed-writing help for the packet and text-command harnesses: the records
// the packet harnesses split their input into, and net variable records.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Packet types and text-command ids as they travel.
enum : uint8_t {
    SP_NOTHING = 0,
    SP_SERVERCFG = 1,
    SP_CLIENTCMD = 2,
    SP_CLIENTMIS = 3,
    SP_CLIENT2CMD = 4,
    SP_NODEKEEPALIVE = 6,
    SP_SERVERTICS = 8,
    SP_SERVERREFUSE = 9,
    SP_SERVERSHUTDOWN = 10,
    SP_CLIENTQUIT = 11,
    SP_ASKINFO = 12,
    SP_SERVERINFO = 13,
    SP_TEXTCMD = 16,
    SP_TEXTCMD2 = 17,
    SP_CLIENTJOIN = 18,
    SP_NODETIMEOUT = 19,
};

// One datagram record: node byte (0 is node 1), ack, ack return, type,
// 16-bit little-endian length, payload.
inline void SN_Record(std::vector<uint8_t> &out, uint8_t node, uint8_t ack, uint8_t ackret,
                      uint8_t type, const std::vector<uint8_t> &payload)
{
    out.insert(out.end(),
               {node, ack, ackret, type, uint8_t(payload.size()), uint8_t(payload.size() >> 8)});
    out.insert(out.end(), payload.begin(), payload.end());
}

// A net variable's id: each letter times the prime of its place (mod 16).
inline uint16_t SN_NetId(std::string_view name)
{
    static const uint16_t primes[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    uint16_t sum = 0;
    for (size_t i = 0; i < name.size(); i++)
        sum = uint16_t(sum + uint16_t(uint8_t(name[i])) * primes[i % 16]);
    return sum;
}

// A net variable record: the id (little-endian), the value, a NUL.
inline void SN_NetVar(std::vector<uint8_t> &out, std::string_view name, std::string_view value)
{
    uint16_t id = SN_NetId(name);
    out.push_back(uint8_t(id));
    out.push_back(uint8_t(id >> 8));
    out.insert(out.end(), value.begin(), value.end());
    out.push_back(0);
}

// The join request and server configuration's version fields.
inline void SN_Version(std::vector<uint8_t> &out)
{
    out.insert(out.end(), {146, 0, 0, 0, 0, 0, 0, 4});
}

// A text: its bytes and a NUL.
inline void SN_Text(std::vector<uint8_t> &out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
