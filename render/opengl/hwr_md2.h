// MD2 models of the OpenGL renderer: the model lists read at start-up, the
// model files and their skins loaded on first use, and one frame a draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "play/p_info.h" // NUMSPRITES

struct hwrpatch_t;
struct hwrsprite_t;
struct mipmap_t;

// The file header as read: seventeen little-endian words.
struct md2header_t {
    int32_t magic, version, skin_width, skin_height, frame_size, num_skins, num_vertices,
        num_texcoords, num_triangles, num_commands, num_frames, ofs_skins, ofs_texcoords,
        ofs_triangles, ofs_frames, ofs_commands, ofs_end;
};

// One vertex as the driver reads it: x, y (the height) and z, then unused words.
struct md2vertex_t {
    float x, y, z;
    int32_t unused[3];
};

// The driver reads the vertex pointer after the 16-character name.
struct md2frame_t {
    char name[16];
    md2vertex_t *vertices;
};

// A loaded model; every part checked against the header's counts at load.
struct md2mesh_t {
    md2header_t header;
    char *skins; // one 64-byte name
    uint8_t *texcoords;
    uint8_t *triangles;
    md2frame_t *frames;
    int32_t *commands; // ends with a 0 word inside the block
};

// One slot per sprite name: the model listed for it.
struct md2slot_t {
    char filename[32];
    float scale;  // -1 when no model is listed; used only above 0
    float offset; // added to the object's y position
    md2mesh_t *model;
    hwrpatch_t *skin;
    bool model_failed; // the file was refused once; it is not read again
    bool skin_failed;
};
// Filled by InitMD2 at start-up; models and skins load on first use.
extern md2slot_t md2_models[NUMSPRITES];

// The largest vertex count of a frame and the largest skin side.
constexpr int MD2_MAXVERTICES = 2048;
constexpr int MD2_MAXSKINSIDE = 2048;

void InitMD2();
// Reads one model list file into the slots; false when it cannot be opened.
bool HWR_ReadModelList(const char *path);
// A model from the bytes of an MD2 file; null when the file is refused.
md2mesh_t *HWR_ParseMD2(const uint8_t *data, size_t size);
// "md2/" + name, read and parsed; null when missing or refused.
md2mesh_t *HWR_LoadModel(const char *name);
void HWR_FreeModel(md2mesh_t *model);
// A PCX picture's texels as RGBA into texture (zone tag 102); 6, or 0 when refused.
int HWR_DecodePCX(const uint8_t *data, size_t size, int *width, int *height, mipmap_t *texture);
// The skin pictures: "md2/" + name with the extension replaced.
int PNG_Load(const char *name, int *width, int *height, mipmap_t *texture);
int PCX_Load(const char *name, int *width, int *height, mipmap_t *texture);
// True when the object of the record is drawn as a model (gr_md2 on, a model
// listed with scale above 0), so the sprite pass leaves it out.
bool HWR_DrawnAsModel(const hwrsprite_t *sprite);
// Draws the record's object as its model, or nothing.
void HWR_DrawModel(hwrsprite_t *sprite);
