// File transfer and needed files.
#include "net/d_netfile.h"

#include "core/m_bytes.h"
#include "core/m_findfile.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "platform/i_system.h"

#include <cstring>

// STAND-IN(net/d_netfile): no needed file is ever found.
int D_FindNeededFile(char *, const uint8_t *, bool)
{
    return 0;
}

int D_FileMd5(const char *path, const uint8_t *digest)
{
    return M_FileDigestCheck(path, digest);
}

const char *D_StripFilePath(const char *path)
{
    return M_PathFileName(path);
}

void D_WriteFileList(bytewriter_t *w)
{
    size_t count_at = w->pos;
    BW_U8(*w, 0);
    int count = 0;
    for (int i = 0; i < wad_file_count && count < 255; i++) {
        const archive_t *a = wad_files[i];
        if (!a || !a->file_name)
            continue;
        const char *name = D_StripFilePath(a->file_name);
        size_t need = 2 + 4 + std::strlen(name) + 1 + 16;
        if (w->failed || need > w->size - w->pos)
            break;
        BW_U8(*w, 1);
        BW_U8(*w, 0);
        BW_LE32(*w, uint32_t(a->file_size));
        BW_Bytes(*w, name, std::strlen(name) + 1);
        BW_Bytes(*w, a->digest, 16);
        count++;
    }
    if (!w->failed)
        w->data[count_at] = uint8_t(count);
}

void D_SendSnapshot(int) {}
void D_ServeFileRequest(int, bytereader_t) {}
void D_TakeFileFragment(bytereader_t) {}
void D_AbortFileTransfers(int) {}
void D_RunFileTransmitter() {}
