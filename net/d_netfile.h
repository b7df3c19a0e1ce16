// File transfer and needed files.
#pragma once

#include <cstdint>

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
// STAND-IN(net/d_netfile): file transfer and the net snapshot; nothing is
// sent, requests and fragments are dropped.
void D_SendSnapshot(int node);
void D_ServeFileRequest(int node, bytereader_t r);
void D_TakeFileFragment(bytereader_t r);
// Ends the transfers to a node (-1: to every node).
void D_AbortFileTransfers(int node);
void D_RunFileTransmitter();
