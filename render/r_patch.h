// Pictures for 2D drawing: a picture lump checked before the drawers see it,
// and under OpenGL converted into the lump's hardware patch record.
#pragma once

struct archive_t;

// A picture for 2D drawing: the raw lump in software mode, the lump's
// hardware patch record under OpenGL. A damaged picture gives "BRDR_MM".
// The archives' picture loader (wad_load_picture).
void *W_LoadPatchTagged(int lump, int tag);
// Makes the hardware patch records of a newly opened archive, one a lump,
// each numbered with its lump (wad_open_pictures).
void R_OpenPictureRecords(archive_t *archive, int index);
