// File transfer and needed files.
#pragma once

#include <cstdint>
#include <vector>

// Searches the file in the user, data and current folders (10 levels deep);
// on success the name buffer holds the path found. 1 found, 0 not found, 5
// found only with a different digest.
int D_FindNeededFile(char *name, const uint8_t *digest, bool check);
// 1 when the file's digest matches (or none is given), 5 when it differs.
int D_FileMd5(const char *path, const uint8_t *digest);
// The part of the path after its last '/', ':' or '\\'.
const char *D_StripFilePath(const char *path);

struct bytereader_t;
struct bytewriter_t;
// The file list of a server's information: per loaded archive (the main data
// file first) important flag, send status, size, name and digest; as many
// as fit.
void D_WriteFileList(bytewriter_t *w);
// Writes the net snapshot of the running level and queues it for the node as
// file 0.
void D_SendSnapshot(int node);
// Queues a block of memory for the node under a file id; the queue owns it.
void D_SendRam(int node, std::vector<uint8_t> data, int id);
// STAND-IN(net/d_netfile): archive requests are dropped; only file 0, the
// snapshot, travels.
void D_ServeFileRequest(int node, bytereader_t r);
// One FILEFRAGMENT on a client: written into the expected file 0.
void D_TakeFileFragment(bytereader_t r);
// Ends the transfers to a node (-1: to every node, and the receipt here).
void D_AbortFileTransfers(int node);
// Sends this tic's fragments, one queued transfer at a time, nodes in turn.
void D_RunFileTransmitter();
// Readies the receipt of the server's snapshot as file 0, forgetting any earlier one.
void D_ExpectSnapshot();
// True once every byte of the expected snapshot has arrived.
bool D_SnapshotReceived();
// Hands the received snapshot over and forgets it.
std::vector<uint8_t> D_TakeSnapshot();
