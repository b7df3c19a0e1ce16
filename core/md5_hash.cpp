// MD5 as RFC 1321 gives it: 64-byte blocks, four rounds of sixteen steps.
#include "core/md5_hash.h"

#include "core/m_bytes.h"

#include <cstring>

// Files are read in pieces of this many bytes, a multiple of the block size.
constexpr size_t MD5_PIECE = 4096;

// n must lie in 1..31, since a shift by 32 is undefined; the steps use 4 to 23. Rotating
// 0x80000001 by 4 gives 0x10 | 0x8 = 0x18.
static inline uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The four round functions, and one step: a := b + ((a + f + m + t) <<< s).
#define MD5_F(x, y, z) (z ^ (x & (y ^ z)))
// Where a bit of z is 1 the result takes the bit of x, elsewhere that of y; MD5_F chooses the same
// way with x as the selector.
#define MD5_G(x, y, z) (y ^ (z & (x ^ y)))
#define MD5_H(x, y, z) (x ^ y ^ z)
#define MD5_I(x, y, z) (y ^ (x | ~z))
// Arguments are pasted in without parentheses and some more than once, so pass plain variables and
// constants. The sums wrap at 32 bits, as MD5 needs.
#define MD5_STEP(f, a, b, c, d, m, t, s) a = b + RotateLeft(a + f(b, c, d) + m + t, s)

// Bytes beyond the last full block are ignored: a length of 130 handles offsets 0 and 64 and skips
// two bytes. A length of 0 leaves the state as it was, which MD5_DigestStream relies on.
void MD5_ProcessBlock(const uint8_t *data, size_t length, uint32_t state[4])
{
    for (size_t offset = 0; offset + 64 <= length; offset += 64) {
        uint32_t m[16];
        for (int i = 0; i < 16; i++)
            m[i] = READ_LE32(data + offset + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

        // Each step overwrites one variable, and the next step takes that one as its b, so the
        // order of the steps cannot change. This round reads the words in sequence.
        MD5_STEP(MD5_F, a, b, c, d, m[0], 0xd76aa478, 7);
        MD5_STEP(MD5_F, d, a, b, c, m[1], 0xe8c7b756, 12);
        MD5_STEP(MD5_F, c, d, a, b, m[2], 0x242070db, 17);
        MD5_STEP(MD5_F, b, c, d, a, m[3], 0xc1bdceee, 22);
        MD5_STEP(MD5_F, a, b, c, d, m[4], 0xf57c0faf, 7);
        MD5_STEP(MD5_F, d, a, b, c, m[5], 0x4787c62a, 12);
        MD5_STEP(MD5_F, c, d, a, b, m[6], 0xa8304613, 17);
        MD5_STEP(MD5_F, b, c, d, a, m[7], 0xfd469501, 22);
        MD5_STEP(MD5_F, a, b, c, d, m[8], 0x698098d8, 7);
        MD5_STEP(MD5_F, d, a, b, c, m[9], 0x8b44f7af, 12);
        MD5_STEP(MD5_F, c, d, a, b, m[10], 0xffff5bb1, 17);
        MD5_STEP(MD5_F, b, c, d, a, m[11], 0x895cd7be, 22);
        MD5_STEP(MD5_F, a, b, c, d, m[12], 0x6b901122, 7);
        MD5_STEP(MD5_F, d, a, b, c, m[13], 0xfd987193, 12);
        MD5_STEP(MD5_F, c, d, a, b, m[14], 0xa679438e, 17);
        MD5_STEP(MD5_F, b, c, d, a, m[15], 0x49b40821, 22);

        // The word index now starts at 1 and grows by 5 modulo 16: 1, 6, 11, 0 and so on.
        MD5_STEP(MD5_G, a, b, c, d, m[1], 0xf61e2562, 5);
        MD5_STEP(MD5_G, d, a, b, c, m[6], 0xc040b340, 9);
        MD5_STEP(MD5_G, c, d, a, b, m[11], 0x265e5a51, 14);
        MD5_STEP(MD5_G, b, c, d, a, m[0], 0xe9b6c7aa, 20);
        MD5_STEP(MD5_G, a, b, c, d, m[5], 0xd62f105d, 5);
        MD5_STEP(MD5_G, d, a, b, c, m[10], 0x02441453, 9);
        MD5_STEP(MD5_G, c, d, a, b, m[15], 0xd8a1e681, 14);
        MD5_STEP(MD5_G, b, c, d, a, m[4], 0xe7d3fbc8, 20);
        MD5_STEP(MD5_G, a, b, c, d, m[9], 0x21e1cde6, 5);
        MD5_STEP(MD5_G, d, a, b, c, m[14], 0xc33707d6, 9);
        MD5_STEP(MD5_G, c, d, a, b, m[3], 0xf4d50d87, 14);
        MD5_STEP(MD5_G, b, c, d, a, m[8], 0x455a14ed, 20);
        MD5_STEP(MD5_G, a, b, c, d, m[13], 0xa9e3e905, 5);
        MD5_STEP(MD5_G, d, a, b, c, m[2], 0xfcefa3f8, 9);
        MD5_STEP(MD5_G, c, d, a, b, m[7], 0x676f02d9, 14);
        MD5_STEP(MD5_G, b, c, d, a, m[12], 0x8d2a4c8a, 20);

        // Here the index starts at 5 and grows by 3 modulo 16: 5, 8, 11, 14, 1.
        MD5_STEP(MD5_H, a, b, c, d, m[5], 0xfffa3942, 4);
        MD5_STEP(MD5_H, d, a, b, c, m[8], 0x8771f681, 11);
        MD5_STEP(MD5_H, c, d, a, b, m[11], 0x6d9d6122, 16);
        MD5_STEP(MD5_H, b, c, d, a, m[14], 0xfde5380c, 23);
        MD5_STEP(MD5_H, a, b, c, d, m[1], 0xa4beea44, 4);
        MD5_STEP(MD5_H, d, a, b, c, m[4], 0x4bdecfa9, 11);
        MD5_STEP(MD5_H, c, d, a, b, m[7], 0xf6bb4b60, 16);
        MD5_STEP(MD5_H, b, c, d, a, m[10], 0xbebfbc70, 23);
        MD5_STEP(MD5_H, a, b, c, d, m[13], 0x289b7ec6, 4);
        MD5_STEP(MD5_H, d, a, b, c, m[0], 0xeaa127fa, 11);
        MD5_STEP(MD5_H, c, d, a, b, m[3], 0xd4ef3085, 16);
        MD5_STEP(MD5_H, b, c, d, a, m[6], 0x04881d05, 23);
        MD5_STEP(MD5_H, a, b, c, d, m[9], 0xd9d4d039, 4);
        MD5_STEP(MD5_H, d, a, b, c, m[12], 0xe6db99e5, 11);
        MD5_STEP(MD5_H, c, d, a, b, m[15], 0x1fa27cf8, 16);
        MD5_STEP(MD5_H, b, c, d, a, m[2], 0xc4ac5665, 23);

        // The last round starts at 0 and grows by 7 modulo 16: 0, 7, 14, 5.
        MD5_STEP(MD5_I, a, b, c, d, m[0], 0xf4292244, 6);
        MD5_STEP(MD5_I, d, a, b, c, m[7], 0x432aff97, 10);
        MD5_STEP(MD5_I, c, d, a, b, m[14], 0xab9423a7, 15);
        MD5_STEP(MD5_I, b, c, d, a, m[5], 0xfc93a039, 21);
        MD5_STEP(MD5_I, a, b, c, d, m[12], 0x655b59c3, 6);
        MD5_STEP(MD5_I, d, a, b, c, m[3], 0x8f0ccc92, 10);
        MD5_STEP(MD5_I, c, d, a, b, m[10], 0xffeff47d, 15);
        MD5_STEP(MD5_I, b, c, d, a, m[1], 0x85845dd1, 21);
        MD5_STEP(MD5_I, a, b, c, d, m[8], 0x6fa87e4f, 6);
        MD5_STEP(MD5_I, d, a, b, c, m[15], 0xfe2ce6e0, 10);
        MD5_STEP(MD5_I, c, d, a, b, m[6], 0xa3014314, 15);
        MD5_STEP(MD5_I, b, c, d, a, m[13], 0x4e0811a1, 21);
        MD5_STEP(MD5_I, a, b, c, d, m[4], 0xf7537e82, 6);
        MD5_STEP(MD5_I, d, a, b, c, m[11], 0xbd3af235, 10);
        MD5_STEP(MD5_I, c, d, a, b, m[2], 0x2ad7d2bb, 15);
        MD5_STEP(MD5_I, b, c, d, a, m[9], 0xeb86d391, 21);

        // Adding to the old state chains the blocks, so data may be fed in several calls as long
        // as each length is a multiple of 64.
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
        // Reads on until the piece is full or fread gives nothing, so only the final piece can be
        // short.
        while (filled < MD5_PIECE) {
            size_t n = std::fread(piece + filled, 1, MD5_PIECE - filled, file);
            if (n == 0)
                break;
            filled += n;
        }
        total += filled;
        // The short piece stays in the buffer for the padding below. A file of exactly 4096 bytes
        // takes a second pass that ends here with filled at 0.
        if (filled < MD5_PIECE)
            break;
        MD5_ProcessBlock(piece, MD5_PIECE, state);
    }
    // fread also stops short on an error, so this check must precede any write to digest.
    if (std::ferror(file))
        return 1;

    // Padding: a 0x80 byte, zeros up to 56 mod 64, then the bit count.
    size_t whole = filled & ~size_t(63);
    // With 200 bytes in the piece, whole is 192 and tail is 8.
    size_t tail = filled - whole;
    uint8_t last[128];
    std::memcpy(last, piece + whole, tail);
    last[tail] = 0x80;
    // The 0x80 byte and the 8-byte count must fit behind the tail: 55 + 1 + 8 fills one block
    // exactly, while a tail of 56 needs a second.
    size_t padded = tail < 56 ? 64 : 128;
    std::memset(last + tail + 1, 0, padded - tail - 1);
    uint64_t bits = total * 8;
    // The count goes low half first: 200 bytes are 1600 bits, so the low word is 0x640 and the
    // high word 0.
    WRITE_LE32(last + padded - 8, uint32_t(bits));
    WRITE_LE32(last + padded - 4, uint32_t(bits >> 32));
    // The full blocks left in the piece come before the padded tail in the stream, so they must be
    // processed first.
    MD5_ProcessBlock(piece, whole, state);
    MD5_ProcessBlock(last, padded, state);
    for (int i = 0; i < 4; i++)
        WRITE_LE32(digest + 4 * i, state[i]);
    return 0;
}
