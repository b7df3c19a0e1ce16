// MD2 models of the OpenGL renderer.
#include "render/opengl/hwr_md2.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <string>
#include <vector>

#include "core/con_console.h"
#include "core/tables.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_driver.h"
#include "play/p_mobj.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_sprites.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_patch.h"

// Indexed by sprite number. A slot with a scale above 0 has a model listed; HWR_DrawModel loads
// the model and skin when the sprite is first drawn.
md2slot_t md2_models[NUMSPRITES];

constexpr int MD2_HEADERBYTES = 68;
constexpr int MD2_FRAMEHEAD = 40;         // six floats and the 16-character name
constexpr int32_t MD2_MAGIC = 0x32504449; // "IDP2" read little-endian

static int32_t LE32(const uint8_t *p)
{
    // Built byte by byte, so neither the host's byte order nor the alignment of p matters. The
    // casts keep the shift by 24 out of a sign bit.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

static float LEFloat(const uint8_t *p)
{
    uint32_t bits = uint32_t(LE32(p));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A line holds sprite name, model file, scale and offset. The first line without all four, a blank
// one included, ends the reading without an error; false means only that the file could not be
// opened. A sprite listed twice keeps its last line. A model already loaded in a slot stays, so
// InitMD2 clears the slots first.
bool HWR_ReadModelList(const char *path)
{
    FILE *f = std::fopen(path, "r");
    if (!f)
        return false;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        char name[5], file[32];
        float scale, offset;
        if (std::sscanf(line, "%4s %31s %f %f", name, file, &scale, &offset) != 4)
            break;
        int found = -1;
        for (int i = 0; i < NUMSPRITES && found < 0; i++)
            if (sprite_names[i][0] && std::strcmp(sprite_names[i], name) == 0)
                found = i;
        if (found < 0) {
            CON_Output("    Not found: %s\n", name);
            continue;
        }
        md2slot_t &slot = md2_models[found];
        slot.scale = scale;
        slot.offset = offset;
        std::snprintf(slot.filename, sizeof slot.filename, "%s", file);
        slot.model_failed = slot.skin_failed = false;
    }
    std::fclose(f);
    return true;
}

void InitMD2()
{
    CON_Output("InitMD2()...\n");
    for (md2slot_t &slot : md2_models) {
        // -1 marks a sprite without a model for HWR_DrawnAsModel, until a list line replaces it.
        slot.scale = -1.0f;
        // A list read again forgets the models loaded from the last one.
        if (slot.model)
            HWR_FreeModel(slot.model);
        slot.model = nullptr;
        slot.skin = nullptr;
        slot.model_failed = slot.skin_failed = false;
    }
    // md2.dat is read second, so its lines win over those of rmd2.dat for the same sprite. Without
    // rmd2.dat the function ends here and md2.dat is not opened.
    if (!HWR_ReadModelList("rmd2.dat")) {
        CON_Output("Error while loading rmd2.dat\n");
        return;
    }
    if (!HWR_ReadModelList("md2.dat"))
        CON_Output("Error while loading md2.dat\n");
}

void HWR_FreeModel(md2mesh_t *model)
{
    if (!model)
        return;
    std::free(model->skins);
    std::free(model->texcoords);
    std::free(model->triangles);
    if (model->frames)
        for (int i = 0; i < model->header.num_frames; i++)
            std::free(model->frames[i].vertices);
    std::free(model->frames);
    std::free(model->commands);
    std::free(model);
}

// True when count records of size bytes from offset lie inside the file.
static bool InFile(int32_t offset, int64_t count, int64_t size, size_t file_size)
{
    // The sum is made in 64 bits, since 32-bit values from a file could wrap. Two records of 12
    // bytes at offset 68 need a file of at least 92 bytes; an empty block may sit right at the
    // end.
    return offset >= 0 && count >= 0 && int64_t(offset) + count * size <= int64_t(file_size);
}

// The command list runs to a 0 word inside its block, each run of |n|
// vertices (three words each) fits, and every vertex index names a vertex.
static bool CommandsValid(const int32_t *cmd, int32_t count, int32_t vertices)
{
    int32_t i = 0;
    while (i < count) {
        int32_t n = cmd[i++];
        if (n == 0)
            return true;
        if (n == INT32_MIN)
            return false;
        int64_t run = n < 0 ? -int64_t(n) : n;
        // A count of -4 claims 12 words. Testing the whole run first keeps the index reads below,
        // at the third word of each vertex, inside the block.
        if (run * 3 > count - i)
            return false;
        for (int64_t k = 0; k < run; k++, i += 3)
            if (cmd[i + 2] < 0 || cmd[i + 2] >= vertices)
                return false;
    }
    return false;
}

// Returns a new model that the caller releases with HWR_FreeModel, or null when the data is
// malformed or memory runs out. The counts and offsets it uses are checked before data is read
// through them.
md2mesh_t *HWR_ParseMD2(const uint8_t *data, size_t size)
{
    if (!data || size < size_t(MD2_HEADERBYTES))
        return nullptr;
    md2header_t h;
    // Walks the header as 17 consecutive words from magic on, so md2header_t must keep the file's
    // field order without gaps.
    int32_t *words = &h.magic;
    for (int i = 0; i < 17; i++)
        words[i] = LE32(data + 4 * i);
    if (h.magic != MD2_MAGIC)
        return nullptr;
    // At least one frame is required because HWR_DrawModel takes the frame number modulo
    // num_frames. A frame must hold its 40-byte head and 4 bytes per vertex, 440 bytes for 100
    // vertices, or the vertex loop below would read past it.
    if (h.num_frames < 1 || h.num_vertices < 1 || h.num_vertices > MD2_MAXVERTICES ||
        h.num_texcoords < 0 || h.num_triangles < 0 || h.num_commands < 1 ||
        h.frame_size < MD2_FRAMEHEAD + 4 * h.num_vertices ||
        h.frame_size > MD2_FRAMEHEAD + 4 * MD2_MAXVERTICES)
        return nullptr;
    if (!InFile(h.ofs_skins, 1, 64, size) || !InFile(h.ofs_texcoords, h.num_texcoords, 4, size) ||
        !InFile(h.ofs_triangles, h.num_triangles, 12, size) ||
        !InFile(h.ofs_frames, h.num_frames, h.frame_size, size) ||
        !InFile(h.ofs_commands, h.num_commands, 4, size))
        return nullptr;
    md2mesh_t *m = static_cast<md2mesh_t *>(std::calloc(1, sizeof(md2mesh_t)));
    if (!m)
        return nullptr;
    m->header = h;
    m->header.num_skins = 1;
    m->skins = static_cast<char *>(std::malloc(64));
    // The extra byte keeps a count of 0 from asking for 0 bytes, where malloc may return null and
    // look like a failure below.
    m->texcoords = static_cast<uint8_t *>(std::malloc(size_t(h.num_texcoords) * 4 + 1));
    m->triangles = static_cast<uint8_t *>(std::malloc(size_t(h.num_triangles) * 12 + 1));
    m->frames = static_cast<md2frame_t *>(std::calloc(size_t(h.num_frames), sizeof(md2frame_t)));
    m->commands = static_cast<int32_t *>(std::malloc(size_t(h.num_commands) * 4));
    if (!m->skins || !m->texcoords || !m->triangles || !m->frames || !m->commands) {
        HWR_FreeModel(m);
        return nullptr;
    }
    std::memcpy(m->skins, data + h.ofs_skins, 64);
    m->skins[63] = 0;
    std::memcpy(m->texcoords, data + h.ofs_texcoords, size_t(h.num_texcoords) * 4);
    std::memcpy(m->triangles, data + h.ofs_triangles, size_t(h.num_triangles) * 12);
    for (int32_t i = 0; i < h.num_commands; i++)
        m->commands[i] = LE32(data + h.ofs_commands + 4 * i);
    if (!CommandsValid(m->commands, h.num_commands, h.num_vertices)) {
        HWR_FreeModel(m);
        return nullptr;
    }
    for (int32_t f = 0; f < h.num_frames; f++) {
        const uint8_t *p = data + h.ofs_frames + int64_t(f) * h.frame_size;
        md2frame_t &frame = m->frames[f];
        float scale[3], move[3];
        for (int k = 0; k < 3; k++) {
            scale[k] = LEFloat(p + 4 * k);
            move[k] = LEFloat(p + 12 + 4 * k);
        }
        std::memcpy(frame.name, p + 24, 16);
        frame.name[15] = 0;
        frame.vertices =
            static_cast<md2vertex_t *>(std::calloc(size_t(h.num_vertices), sizeof(md2vertex_t)));
        if (!frame.vertices) {
            HWR_FreeModel(m);
            return nullptr;
        }
        // The file's z is the height; its y becomes the negated depth.
        for (int32_t v = 0; v < h.num_vertices; v++) {
            // A coordinate is one byte, stretched by scale and shifted by move; the fourth byte is
            // skipped. With every scale 0.5 and every move -4, the bytes 10, 20, 30 become x 1, y
            // 11, z -6.
            const uint8_t *b = p + MD2_FRAMEHEAD + 4 * v;
            frame.vertices[v].x = b[0] * scale[0] + move[0];
            frame.vertices[v].y = b[2] * scale[2] + move[2];
            frame.vertices[v].z = -(b[1] * scale[1] + move[1]);
        }
    }
    return m;
}

static bool ReadFile(const std::string &path, std::vector<uint8_t> &out)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.insert(out.end(), buf, buf + n);
        // A model or skin beyond 64 MB is not one this renderer draws.
        if (out.size() > (size_t(64) << 20)) {
            std::fclose(f);
            return false;
        }
    }
    std::fclose(f);
    return true;
}

md2mesh_t *HWR_LoadModel(const char *name)
{
    std::vector<uint8_t> data;
    if (!ReadFile(std::string("md2/") + name, data))
        return nullptr;
    return HWR_ParseMD2(data.data(), data.size());
}

// "md2/" + name with the part after the last dot replaced by extension.
static std::string SkinPath(const char *name, const char *extension)
{
    std::string path = std::string("md2/") + name;
    // With ".png", "imp.md2" becomes "md2/imp.png", and a name without a dot just gets the
    // extension added. Position 3 is the slash, so a dot past it belongs to name.
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > 3)
        path.resize(dot);
    return path + extension;
}

static void *AllocTexels(mipmap_t *texture, size_t size)
{
    return Z_AllocBlock(size ? size : 1, ZT_GLCACHE, &texture->texels, 0);
}

int HWR_DecodePCX(const uint8_t *data, size_t size, int *width, int *height, mipmap_t *texture)
{
    // The 128 header bytes and the 768-byte palette at the very end are the least a file must
    // have. Nothing is allocated and no output is written until the header has passed.
    if (!data || size < 128 + 768 || data[3] != 8)
        return 0;
    int xmin = data[4] | data[5] << 8, ymin = data[6] | data[7] << 8;
    int xmax = data[8] | data[9] << 8, ymax = data[10] | data[11] << 8;
    int w = xmax + 1 - xmin, h = ymax + 1 - ymin;
    if (w < 1 || h < 1 || w > MD2_MAXSKINSIDE || h > MD2_MAXSKINSIDE)
        return 0;
    const uint8_t *palette = data + size - 768;
    uint8_t *out = static_cast<uint8_t *>(AllocTexels(texture, size_t(w) * size_t(h) * 4));
    size_t total = size_t(w) * size_t(h), done = 0, at = 128, end = size - 768;
    while (done < total && at < end) {
        // A byte from 0xC0 up holds a run length in its low six bits, and the palette index
        // follows: 0xC5 0x07 writes entry 7 five times. Smaller bytes are one pixel each. A run
        // too long for the picture is cut.
        int c = data[at++], count = 1;
        if (c >= 0xC0) {
            count = c - 0xC0;
            if (at >= end)
                break;
            c = data[at++];
        }
        for (; count > 0 && done < total; count--, done++) {
            out[done * 4] = palette[c * 3];
            out[done * 4 + 1] = palette[c * 3 + 1];
            out[done * 4 + 2] = palette[c * 3 + 2];
            out[done * 4 + 3] = 255;
        }
    }
    for (; done < total; done++)
        std::memset(out + done * 4, 0, 4);
    *width = w;
    *height = h;
    return 6;
}

int PCX_Load(const char *name, int *width, int *height, mipmap_t *texture)
{
    std::vector<uint8_t> data;
    if (!ReadFile(SkinPath(name, ".pcx"), data))
        return 0;
    return HWR_DecodePCX(data.data(), data.size(), width, height, texture);
}

void HWR_PngWarning(png_structp context, png_const_charp text)
{
    CON_Output("libpng warning at %p: %s\n", static_cast<void *>(context), text);
}

// libpng requires that an error handler does not return. The jump lands at the setjmp in PNG_Load,
// which releases what was opened.
[[noreturn]] void HWR_PngError(png_structp context, png_const_charp text)
{
    CON_Output("libpng error at %p: %s\n", static_cast<void *>(context), text);
    png_longjmp(context, 1);
}

int PNG_Load(const char *name, int *width, int *height, mipmap_t *texture)
{
    std::string path = SkinPath(name, ".png");
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    // The version the program was compiled against, as libpng asks.
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, HWR_PngError, HWR_PngWarning);
    if (!png) {
        CON_Output("PNG_Load: Error on initialize libpng\n");
        std::fclose(f);
        return 0;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        CON_Output("PNG_Load: Error on allocate for libpng\n");
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(f);
        return 0;
    }
    // Static, so the row table takes no stack space. The height limit given to libpng below keeps
    // rows[y] in range.
    static png_bytep rows[MD2_MAXSKINSIDE];
    // Comes back here when libpng fails. png, info and f are set before this point and not changed
    // after it, so their values still hold after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        if (texture->texels)
            Z_ReleaseBlock(texture->texels);
        return 0;
    }
    png_init_io(png, f);
    png_set_user_limits(png, MD2_MAXSKINSIDE, MD2_MAXSKINSIDE);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    int type = png_get_color_type(png, info);
    // From here to the filler, the calls bring the picture to four 8-bit channels: grey and
    // palette become RGB, 16 bits become 8, and alpha comes from the file, its tRNS data or a
    // constant 255.
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (png_get_bit_depth(png, info) < 8)
        png_set_packing(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else if (!(type & PNG_COLOR_MASK_ALPHA))
        png_set_filler(png, 255, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // Measured after the update, so it counts the converted layout: a picture 64 wide has 256
    // bytes a row.
    size_t row_bytes = png_get_rowbytes(png, info);
    uint8_t *texels = static_cast<uint8_t *>(AllocTexels(texture, row_bytes * h));
    for (png_uint_32 y = 0; y < h; y++)
        rows[y] = texels + row_bytes * y;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    *width = int(w);
    *height = int(h);
    return 6;
}

bool HWR_DrawnAsModel(const hwrsprite_t *sprite)
{
    // precip is tested before object is used as a mobj_t. After that the scale decides: -1 from
    // InitMD2, or a listed 0, means no model.
    if (!cv_gr_md2.value || sprite->precip)
        return false;
    const mobj_t *o = static_cast<const mobj_t *>(sprite->object);
    return o && o->sprite >= 0 && o->sprite < NUMSPRITES && md2_models[o->sprite].scale > 0.0f;
}

// The skin picture of a slot, loaded once; a skin that failed is not read again.
static void LoadSkin(md2slot_t &slot)
{
    if (!slot.skin) {
        slot.skin = static_cast<hwrpatch_t *>(
            Z_AllocBlock(sizeof(hwrpatch_t), ZT_GLPATCH, reinterpret_cast<void **>(&slot.skin), 0));
        std::memset(slot.skin, 0, sizeof(hwrpatch_t));
    }
    mipmap_t &t = slot.skin->texture;
    // Texels without a gl_name do not count as ready: the old ones are released and the file is
    // read again. The same happens when the texels are gone.
    bool loaded = t.format != 0 && t.texels;
    if (loaded && t.gl_name)
        return;
    if (slot.skin_failed)
        return;
    if (t.texels)
        Z_ReleaseBlock(t.texels);
    int w = 0, h = 0;
    int format = PNG_Load(slot.filename, &w, &h, &t);
    if (!format)
        format = PCX_Load(slot.filename, &w, &h, &t);
    if (!format) {
        t.format = 0;
        slot.skin_failed = true;
        return;
    }
    slot.skin->width = int16_t(w);
    slot.skin->height = int16_t(h);
    t.width = uint16_t(w);
    t.height = uint16_t(h);
    t.format = format;
    t.smallest_level = t.largest_level = 8;
    t.flags = 0;
    t.gl_name = 0;
}

void HWR_DrawModel(hwrsprite_t *sprite)
{
    if (!HWR_DrawnAsModel(sprite))
        return;
    const mobj_t *o = static_cast<const mobj_t *>(sprite->object);
    md2slot_t &slot = md2_models[o->sprite];
    if (!render_driver.DrawPolygon || !render_driver.DrawMD2)
        return;
    int level = HWR_FrameTransLevel(o->frame);
    // The sprite's picture is bound first, so a model without a skin is drawn
    // with it rather than with whatever the last polygon left bound.
    if (W_LumpRecord(sprite->lump)) {
        hwr_translucent_effect = level == 5;
        hwrpatch_t *picture = static_cast<hwrpatch_t *>(W_LoadPatchTagged(sprite->lump, 101));
        hwr_translucent_effect = false;
        if (picture)
            HWR_BindPatchRemapped(picture, sprite->remap);
    }
    // Colormaps carry no tint strength: the light (already the casting 3D
    // floor's where one covers the object) is the whole colour.
    polysurface_t surface{};
    surface.rgba[0] = surface.rgba[1] = surface.rgba[2] = sprite->light;
    surface.rgba[3] = 255;
    uint32_t blend = PF_TRANSLUCENT;
    // At level 0 the object's own flags choose the alpha, and the frame bit wins when both are
    // set. Levels 1 to 5 take alpha and blend from HWR_TranslucencyBlend; other levels keep the
    // 255 set above.
    if (level == 0) {
        if (o->frame & 0x80000)
            surface.rgba[3] = 128;
        else if (o->flags2 & 0x400000)
            surface.rgba[3] = 64;
    } else {
        blend = HWR_TranslucencyBlend(level, surface.rgba);
    }
    // DrawMD2 takes no colour or blend, so this call without vertices hands them to the driver
    // beforehand.
    render_driver.DrawPolygon(&surface, nullptr, 4, blend | 0x40009000);
    if (!slot.model) {
        // A file that failed once is not opened again at every draw; the flag is cleared when the
        // lists are read again.
        if (slot.model_failed)
            return;
        slot.model = HWR_LoadModel(slot.filename);
        if (!slot.model) {
            slot.model_failed = true;
            return;
        }
    }
    LoadSkin(slot);
    if (slot.skin && slot.skin->texture.format && render_driver.SetTexture)
        render_driver.SetTexture(&slot.skin->texture);
    // The low 15 bits are the frame number, wrapped into the model's range: frame 45 of a 40-frame
    // model shows frame 5.
    int frame = (o->frame & 0x7FFF) % slot.model->header.num_frames;
    float position[5] = {float(o->x) / 65536.0f, float(o->y) / 65536.0f + slot.offset,
                         float(o->z) / 65536.0f, 0.0f,
                         float(M_AngleToDegrees(o->angle)) / 65536.0f};
    render_driver.DrawMD2(slot.model->commands, &slot.model->frames[frame], position, slot.scale);
}
