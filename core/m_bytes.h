// Little-endian field helpers and a bounds-checked reader over a byte span.
// Every file and packet format is read and written through these, field by
// field, so each length check lives in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// A cursor over untrusted bytes. Any read past the end sets `failed` and
// yields zeros, so a caller checks once after a group of fields.
struct bytereader_t {
    const uint8_t *data;
    size_t size;
    size_t pos;
    bool failed;
};

inline uint16_t READ_LE16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t READ_LE32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int16_t READ_LES16(const uint8_t *p)
{
    return int16_t(READ_LE16(p));
}
inline int32_t READ_LES32(const uint8_t *p)
{
    return int32_t(READ_LE32(p));
}
inline uint16_t READ_BE16(const uint8_t *p)
{
    return uint16_t((p[0] << 8) | p[1]);
}
inline uint32_t READ_BE32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void WRITE_LE16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WRITE_LE32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void WRITE_BE16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void WRITE_BE32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline bytereader_t BR_Begin(std::span<const uint8_t> bytes)
{
    return bytereader_t{bytes.data(), bytes.size(), 0, false};
}
inline bool BR_Has(const bytereader_t &r, size_t n)
{
    return !r.failed && n <= r.size - r.pos;
}
inline size_t BR_Left(const bytereader_t &r)
{
    return r.failed ? 0 : r.size - r.pos;
}
inline uint8_t BR_U8(bytereader_t &r)
{
    if (!BR_Has(r, 1)) {
        r.failed = true;
        return 0;
    }
    return r.data[r.pos++];
}
inline uint16_t BR_LE16(bytereader_t &r)
{
    if (!BR_Has(r, 2)) {
        r.failed = true;
        return 0;
    }
    uint16_t v = READ_LE16(r.data + r.pos);
    r.pos += 2;
    return v;
}
inline uint32_t BR_LE32(bytereader_t &r)
{
    if (!BR_Has(r, 4)) {
        r.failed = true;
        return 0;
    }
    uint32_t v = READ_LE32(r.data + r.pos);
    r.pos += 4;
    return v;
}
inline uint16_t BR_BE16(bytereader_t &r)
{
    if (!BR_Has(r, 2)) {
        r.failed = true;
        return 0;
    }
    uint16_t v = READ_BE16(r.data + r.pos);
    r.pos += 2;
    return v;
}
inline uint32_t BR_BE32(bytereader_t &r)
{
    if (!BR_Has(r, 4)) {
        r.failed = true;
        return 0;
    }
    uint32_t v = READ_BE32(r.data + r.pos);
    r.pos += 4;
    return v;
}
// Copies n bytes out; on a short buffer copies nothing and fails.
inline bool BR_Bytes(bytereader_t &r, void *out, size_t n)
{
    if (!BR_Has(r, n)) {
        r.failed = true;
        return false;
    }
    std::memcpy(out, r.data + r.pos, n);
    r.pos += n;
    return true;
}
inline void BR_Skip(bytereader_t &r, size_t n)
{
    if (!BR_Has(r, n))
        r.failed = true;
    else
        r.pos += n;
}

// A cursor that writes into a fixed buffer. A write that would pass the end
// writes nothing and sets `failed`, so a caller checks once after a group of
// fields.
struct bytewriter_t {
    uint8_t *data;
    size_t size;
    size_t pos;
    bool failed;
};

inline bytewriter_t BW_Begin(std::span<uint8_t> bytes)
{
    return bytewriter_t{bytes.data(), bytes.size(), 0, false};
}
inline bool BW_Room(bytewriter_t &w, size_t n)
{
    if (w.failed || n > w.size - w.pos) {
        w.failed = true;
        return false;
    }
    return true;
}
inline void BW_U8(bytewriter_t &w, uint8_t v)
{
    if (BW_Room(w, 1))
        w.data[w.pos++] = v;
}
inline void BW_BE16(bytewriter_t &w, uint16_t v)
{
    if (BW_Room(w, 2)) {
        WRITE_BE16(w.data + w.pos, v);
        w.pos += 2;
    }
}
inline void BW_BE32(bytewriter_t &w, uint32_t v)
{
    if (BW_Room(w, 4)) {
        WRITE_BE32(w.data + w.pos, v);
        w.pos += 4;
    }
}
inline void BW_LE32(bytewriter_t &w, uint32_t v)
{
    if (BW_Room(w, 4)) {
        WRITE_LE32(w.data + w.pos, v);
        w.pos += 4;
    }
}
inline void BW_Bytes(bytewriter_t &w, const void *bytes, size_t n)
{
    if (BW_Room(w, n)) {
        if (n)
            std::memcpy(w.data + w.pos, bytes, n);
        w.pos += n;
    }
}
