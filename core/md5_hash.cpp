// MD5 as RFC 1321 gives it: 64-byte blocks, four rounds of sixteen steps.
#include "core/md5_hash.h"

#include "core/m_bytes.h"

#include <cstring>

// Files are read in pieces of this many bytes, a multiple of the block size.
constexpr size_t MD5_PIECE = 4096;

static inline uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Shift amounts per round and step, and the sine-derived constants.
static constexpr int md5_shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

static constexpr uint32_t md5_sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

void MD5_ProcessBlock(const uint8_t *data, size_t length, uint32_t state[4])
{
    for (size_t offset = 0; offset + 64 <= length; offset += 64) {
        uint32_t m[16];
        for (int i = 0; i < 16; i++)
            m[i] = READ_LE32(data + offset + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        for (int i = 0; i < 64; i++) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) & 15;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) & 15;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) & 15;
            }
            uint32_t t = d;
            d = c;
            c = b;
            b = b + RotateLeft(a + f + md5_sines[i] + m[g], md5_shifts[i]);
            a = t;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
}

int MD5_DigestStream(FILE *file, uint8_t digest[16])
{
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint8_t piece[MD5_PIECE];
    uint64_t total = 0;
    size_t filled = 0;
    for (;;) {
        filled = 0;
        while (filled < MD5_PIECE) {
            size_t n = std::fread(piece + filled, 1, MD5_PIECE - filled, file);
            if (n == 0)
                break;
            filled += n;
        }
        total += filled;
        if (filled < MD5_PIECE)
            break;
        MD5_ProcessBlock(piece, MD5_PIECE, state);
    }
    if (std::ferror(file))
        return 1;

    // Padding: a 0x80 byte, zeros up to 56 mod 64, then the bit count.
    size_t whole = filled & ~size_t(63);
    size_t tail = filled - whole;
    uint8_t last[128];
    std::memcpy(last, piece + whole, tail);
    last[tail] = 0x80;
    size_t padded = tail < 56 ? 64 : 128;
    std::memset(last + tail + 1, 0, padded - tail - 1);
    uint64_t bits = total * 8;
    WRITE_LE32(last + padded - 8, uint32_t(bits));
    WRITE_LE32(last + padded - 4, uint32_t(bits >> 32));
    MD5_ProcessBlock(piece, whole, state);
    MD5_ProcessBlock(last, padded, state);
    for (int i = 0; i < 4; i++)
        WRITE_LE32(digest + 4 * i, state[i]);
    return 0;
}
