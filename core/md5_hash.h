// MD5 digests (RFC 1321) of byte blocks and of open files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The compression function over length bytes, a whole number of 64-byte
// blocks, updating the four state words.
void MD5_ProcessBlock(const uint8_t *data, size_t length, uint32_t state[4]);
// Digest of an open file from its current position to its end: 0 on success,
// 1 on a read error (the digest is then not written).
int MD5_DigestStream(FILE *file, uint8_t digest[16]);
