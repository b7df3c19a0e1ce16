// MD2 models: the model lists, the checks on an untrusted model file, the PCX
// skin and drawing one frame instead of the sprite.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/z_zone.h"
#include "platform/i_driver.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_md2.h"
#include "render/opengl/hwr_sprites.h"
#include "render/opengl/hwr_texture.h"
#include "tests/support/capture.h"

namespace
{

// Stores v low byte first, whatever the host's byte order: -3 becomes FD FF FF FF. The cast to
// uint32_t keeps the shifts well defined for negative values. The vector is indexed and not grown,
// so the caller must have four bytes ready from at on.
void Put32(std::vector<uint8_t> &b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

// Takes the float's bit pattern through memcpy, which avoids an aliasing cast, and leaves the byte
// order to Put32: 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F.
void PutFloat(std::vector<uint8_t> &b, size_t at, float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, at, v);
}

// A model of one triangle: 3 vertices, `frames` frames of 40 + 12 bytes, one
// fan command of three vertices, then the 0 word. Frame f puts vertex v at
// file bytes (v, f, 2v) scaled by 1 and moved by (1, 2, 3).
struct tinymd2_t {
    std::vector<uint8_t> bytes;
    // commands is the byte position of the first command word, kept so that the damage table can
    // aim at single words of the list.
    size_t header = 0, commands = 0;
};
tinymd2_t TinyModel(int frames = 2)
{
    tinymd2_t m;
    // A frame holds 12 bytes of scale, 12 of translation, 16 of name and 4 per vertex, 52 here.
    // The commands take a count word, three words (s, t, index) per vertex and the closing 0, 11
    // in all.
    const int vertices = 3, frame_size = 40 + 4 * vertices, command_words = 1 + 3 * 3 + 1;
    // The blocks lie end to end behind the 68-byte header: skins at 68, texture coordinates at
    // 132, triangles at 144, frames at 156. With two frames the commands start at 156 + 2 * 52 =
    // 260 and the file ends at 260 + 44 = 304.
    const int ofs_skins = 68, ofs_st = ofs_skins + 64, ofs_tris = ofs_st + 3 * 4;
    const int ofs_frames = ofs_tris + 12, ofs_cmds = ofs_frames + frames * frame_size;
    const int end = ofs_cmds + 4 * command_words;
    // The zero fill is part of the model: the texture coordinates, the triangle, the frame names
    // and the word that ends the commands are not written below and stay 0.
    m.bytes.assign(size_t(end), 0);
    // The order is that of the MD2 header, and the damage table addresses these words by index: 4
    // is the frame size, 6 the vertices, 8 the triangles, 9 the command words, 10 the frames and
    // 14 the offset of the frames.
    const int32_t header[17] = {
        0x32504449,    8,      16,        16,     frame_size, 1,          vertices, 3,  1,
        command_words, frames, ofs_skins, ofs_st, ofs_tris,   ofs_frames, ofs_cmds, end};
    for (int i = 0; i < 17; i++)
        Put32(m.bytes, size_t(4 * i), header[i]);
    // Eight characters without a terminator; the zero fill supplies it, since a skin name has 64
    // bytes.
    std::memcpy(&m.bytes[size_t(ofs_skins)], "skin.pcx", 8);
    for (int f = 0; f < frames; f++) {
        size_t at = size_t(ofs_frames + f * frame_size);
        for (int k = 0; k < 3; k++) {
            PutFloat(m.bytes, at + size_t(4 * k), 1.0f);
            PutFloat(m.bytes, at + 12 + size_t(4 * k), float(k + 1));
        }
        for (int v = 0; v < vertices; v++) {
            m.bytes[at + 40 + size_t(4 * v)] = uint8_t(v);
            m.bytes[at + 41 + size_t(4 * v)] = uint8_t(f);
            m.bytes[at + 42 + size_t(4 * v)] = uint8_t(2 * v);
        }
    }
    m.commands = size_t(ofs_cmds);
    // A negative count means a fan, a positive one a strip. At 12 bytes per vertex, the index of
    // vertex v sits at commands + 12 + 12 * v and the closing word at commands + 40.
    Put32(m.bytes, m.commands, -3);
    for (int v = 0; v < 3; v++) {
        PutFloat(m.bytes, m.commands + 4 + size_t(12 * v), 0.5f);
        PutFloat(m.bytes, m.commands + 8 + size_t(12 * v), 0.5f);
        Put32(m.bytes, m.commands + 12 + size_t(12 * v), v);
    }
    return m;
}

// ASSERT_TRUE needs a void function and returns from this helper alone, so after a failed open the
// calling test carries on without the file.
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void WriteText(const std::string &path, const std::string &text)
{
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A PCX of w x h pixels, colour 1 everywhere (palette 1 = 10, 20, 30), as one
// run per row of up to 63 pixels.
std::vector<uint8_t> TinyPcx(int w, int h, int bits = 8)
{
    std::vector<uint8_t> b(128, 0);
    b[0] = 10;
    b[2] = 1;
    b[3] = uint8_t(bits);
    // The header stores the last column and row, low byte first: a width of 2049 gives 2048, bytes
    // 0x00 and 0x08. The plane count and the bytes per line stay 0, so a decoder that began to
    // insist on them would refuse these pictures.
    b[8] = uint8_t((w - 1) & 0xFF);
    b[9] = uint8_t((w - 1) >> 8);
    b[10] = uint8_t((h - 1) & 0xFF);
    b[11] = uint8_t((h - 1) >> 8);
    for (int y = 0; y < h; y++)
        for (int left = w; left > 0; left -= 63) {
            // The two top bits mark a run and the other six hold its length, hence the limit of
            // 63: a row of 100 becomes runs of 63 and 37. Starting afresh on each row keeps a run
            // from crossing a row's end.
            b.push_back(uint8_t(0xC0 + (left < 63 ? left : 63)));
            b.push_back(1);
        }
    // The marker byte stands directly before the 768 palette bytes, which must be the last in the
    // file.
    b.push_back(12);
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 10;
    palette[4] = 20;
    palette[5] = 30;
    b.insert(b.end(), palette.begin(), palette.end());
    return b;
}

// The vertex looked at has three different file bytes, so a swapped axis or a lost sign changes at
// least one of the expected values.
TEST(HwrMd2, AWellFormedModelGivesItsFramesInTheRenderersAxes)
{
    tinymd2_t m = TinyModel();
    md2mesh_t *mesh = HWR_ParseMD2(m.bytes.data(), m.bytes.size());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->header.num_frames, 2);
    EXPECT_EQ(mesh->header.num_skins, 1);
    // File vertex 2 of frame 1 is (2, 1, 4): x = 2 + 1, y = 4 + 3, z = -(1 + 2).
    const md2vertex_t &v = mesh->frames[1].vertices[2];
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    EXPECT_FLOAT_EQ(v.y, 7.0f);
    EXPECT_FLOAT_EQ(v.z, -3.0f);
    EXPECT_EQ(mesh->commands[0], -3);
    EXPECT_STREQ(mesh->skins, "skin.pcx");
    HWR_FreeModel(mesh);
}

// Each case changes one word in a fresh copy of a valid model, so a refusal can be put down to
// that word alone.
TEST(HwrMd2, DamagedModelFilesAreRefused)
{
    const size_t H = 0;
    auto field = [](int i) { return size_t(4 * i); };
    tinymd2_t base = TinyModel();
    const size_t cmd = base.commands;
    // The values are chosen against the real sizes: 4 vertices need 40 + 16 = 56 bytes of a
    // 52-byte frame, and 1000 frames need 52000 bytes in a file of 304. INT32_MIN has no positive
    // counterpart, so a parser that simply negates it for the run length overflows.
    const struct {
        const char *what;
        // A byte offset into the file. cmd + 12 is the index of the fan's first vertex, cmd + 12 +
        // 24 that of its third, and cmd + 40 the word that should be 0.
        size_t at;
        int32_t value;
    } cases[] = {
        {"wrong magic", H + field(0), 0x32504448},
        {"no frames", field(10), 0},
        {"negative frame count", field(10), -1},
        {"negative vertex count", field(6), -3},
        {"more vertices than the frame holds", field(6), 4},
        {"more vertices than the limit", field(6), 2049},
        {"frame size past the buffer", field(4), 40 + 4 * 2048 + 4},
        {"frames past the end of the file", field(10), 1000},
        {"negative command count", field(9), -1},
        {"commands past the end of the file", field(9), 1 << 28},
        {"negative offset", field(14), -8},
        {"negative triangle count", field(8), -1},
        {"command index past the vertices", cmd + 12 + 24, 3},
        {"negative command index", cmd + 12, -1},
        {"run longer than the commands", cmd, 40},
        {"run of the most negative count", cmd, INT32_MIN},
        {"no terminating word", cmd + 40, 5},
    };
    for (const auto &c : cases) {
        tinymd2_t m = base;
        Put32(m.bytes, c.at, c.value);
        md2mesh_t *mesh = HWR_ParseMD2(m.bytes.data(), m.bytes.size());
        EXPECT_EQ(mesh, nullptr) << c.what;
        // The pointer is null when the case passes; the call is for a model accepted by mistake,
        // which would otherwise stay allocated.
        HWR_FreeModel(mesh);
    }
    // 60 bytes hold 15 of the 17 header words, so the length has to be checked before the whole
    // header is read.
    EXPECT_EQ(HWR_ParseMD2(base.bytes.data(), 60), nullptr) << "short header";
}

// The rows show how the lists combine. Without rmd2.dat loading stops: md2.dat gives the second
// sprite scale 4, yet it stays at -1. Without md2.dat the entries of rmd2.dat remain. With both,
// the later list wins, so the second sprite gets 4 instead of 2 while the first keeps 1.5.
TEST(HwrMd2, ListsAreReadInOrderAndUnknownNamesAreReported)
{
    const char *first = sprite_names[2], *second = sprite_names[3];
    struct {
        bool rmd2, md2;
        const char *expect_text;
        float scale2, scale3;
    } cases[] = {
        {false, true, "InitMD2()...\nError while loading rmd2.dat\n", -1.0f, -1.0f},
        {true, false, "    Not found: ZZZZ\nError while loading md2.dat\n", 1.5f, 2.0f},
        {true, true, "    Not found: ZZZZ\n", 1.5f, 4.0f},
    };
    for (const auto &c : cases) {
        // Both lists are removed before each row, since a file left from the row before would hide
        // the missing-file cases.
        std::remove("rmd2.dat");
        std::remove("md2.dat");
        if (c.rmd2)
            WriteText("rmd2.dat", std::string(first) + " a.md2 1.5 0\nZZZZ x.md2 1 0\n" + second +
                                      " b.md2 2 8\n");
        if (c.md2)
            WriteText("md2.dat", std::string(second) + " c.md2 4 0\n");
        std::string out;
        {
            T_Capture capture(T_DEBUGLOG);
            InitMD2();
            out = capture.Log();
        }
        EXPECT_NE(out.find(c.expect_text), std::string::npos) << out;
        EXPECT_FLOAT_EQ(md2_models[2].scale, c.scale2) << out;
        EXPECT_FLOAT_EQ(md2_models[3].scale, c.scale3) << out;
    }
    // The last row replaced the whole entry and not just its scale: name and offset were b.md2 and
    // 8 in rmd2.dat.
    EXPECT_STREQ(md2_models[3].filename, "c.md2");
    EXPECT_FLOAT_EQ(md2_models[3].offset, 0.0f);
    std::remove("rmd2.dat");
    std::remove("md2.dat");
}

// result is the expected return value and also the switch for the pixel checks, with 0 meaning
// refused. The width of 100 is there because it takes two runs per row.
TEST(HwrMd2, PcxSkinsDecodeToRgbaAndOddOnesAreRefused)
{
    const struct {
        int w, h, bits, result;
    } cases[] = {
        {4, 2, 8, 6}, {100, 3, 8, 6}, {4, 2, 4, 0}, {2049, 1, 8, 0}, {1, 2049, 8, 0},
    };
    for (const auto &c : cases) {
        mipmap_t texture{};
        int w = 0, h = 0;
        std::vector<uint8_t> pcx = TinyPcx(c.w, c.h, c.bits);
        EXPECT_EQ(HWR_DecodePCX(pcx.data(), pcx.size(), &w, &h, &texture), c.result)
            << c.w << "x" << c.h;
        if (c.result) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
            const uint8_t *t = static_cast<const uint8_t *>(texture.texels);
            // Byte offset of the last pixel, (4 * 2 - 1) * 4 = 28 for the first case. Looking at
            // both ends catches a decoder that stops early.
            size_t last = (size_t(c.w) * size_t(c.h) - 1) * 4;
            const uint8_t expect[4] = {10, 20, 30, 255};
            EXPECT_EQ(std::memcmp(t, expect, 4), 0);
            EXPECT_EQ(std::memcmp(t + last, expect, 4), 0);
        }
        // Decided by the pointer and not by the result, so that a buffer left by a refused picture
        // is released as well.
        if (texture.texels)
            Z_ReleaseBlock(texture.texels);
    }
}

// A w x h PNG of one grey value, or RGB when rgb is set (red = grey).
void WritePng(const std::string &path, int w, int h, bool rgb, uint8_t grey)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row serves for the whole picture. For RGB the second and third byte of each pixel are
    // cleared below, so 77 gives (77, 0, 0), which tells RGB order from BGR.
    std::vector<uint8_t> row(size_t(w) * (rgb ? 3 : 1), grey);
    if (rgb)
        for (int x = 0; x < w; x++)
            row[size_t(3 * x + 1)] = row[size_t(3 * x + 2)] = 0;
    for (int y = 0; y < h; y++)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// PNG_Load is given the model's name and swaps the extension: skin.md2 leads to md2/skin.png. Grey
// is spread over three channels, and both colour types get an alpha of 255.
TEST(HwrMd2, PngSkinsBecomeRgbaAndOversizedOnesAreRefused)
{
    // The result is not looked at, because mkdir fails when another test has already made the
    // directory.
    mkdir("md2", 0755);
    const struct {
        int w, h;
        bool rgb;
        int result;
        uint8_t first[4];
    } cases[] = {
        {3, 2, false, 6, {77, 77, 77, 255}},
        {5, 1, true, 6, {77, 0, 0, 255}},
        {2049, 1, false, 0, {}},
    };
    for (const auto &c : cases) {
        WritePng("md2/skin.png", c.w, c.h, c.rgb, 77);
        mipmap_t texture{};
        int w = 0, h = 0;
        std::string log;
        int result;
        {
            T_Capture capture(T_DEBUGLOG);
            result = PNG_Load("skin.md2", &w, &h, &texture);
            log = capture.Log();
        }
        EXPECT_EQ(result, c.result) << c.w << " " << log;
        if (result) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
            const uint8_t *t = static_cast<const uint8_t *>(texture.texels);
            EXPECT_EQ(std::memcmp(t, c.first, 4), 0);
            EXPECT_EQ(std::memcmp(t + (size_t(c.w) * size_t(c.h) - 1) * 4, c.first, 4), 0);
        } else {
            EXPECT_EQ(texture.texels, nullptr);
            EXPECT_NE(log.find("libpng error at"), std::string::npos) << log;
        }
        if (texture.texels)
            Z_ReleaseBlock(texture.texels);
    }
    int w = 0, h = 0;
    mipmap_t texture{};
    EXPECT_EQ(PNG_Load("missing.md2", &w, &h, &texture), 0);
    std::remove("md2/skin.png");
}

// What the drawing calls reached: polygons and models.
struct drawlog_t {
    // The driver callbacks take no context argument, so they report through this one global, which
    // the test clears before it draws.
    std::vector<uint32_t> polygon_flags;
    int models = 0;
    int last_frame_z = 0;
    int texture_width = 0;
} draw_log;

void LogPolygon(polysurface_t *, polyvertex_t *, int, uint32_t flags)
{
    draw_log.polygon_flags.push_back(flags);
}
void LogModel(int *, void *frame, void *, float)
{
    draw_log.models++;
    // Vertex 0 of frame f has z = -(f + 2), so this number tells which frame the renderer passed
    // on.
    draw_log.last_frame_z = int(static_cast<md2frame_t *>(frame)->vertices[0].z);
}
void LogTexture(mipmap_t *m)
{
    draw_log.texture_width = m->width;
}

// The list covers three situations: sprite 5 has a model that loads, sprite 6 names a file that
// does not exist, and sprite 7 has scale 0. The driver table is copied before its entries are
// replaced and put back whole at the end.
TEST(HwrMd2, AListedModelIsDrawnOnceLoadedAndAMissingOneIsNotRetried)
{
    mkdir("md2", 0755);
    tinymd2_t m = TinyModel(20);
    WriteFile("md2/tiny.md2", m.bytes);
    WriteFile("md2/tiny.pcx", TinyPcx(4, 2));
    WriteText("rmd2.dat", std::string(sprite_names[5]) + " tiny.md2 1 0\n" + sprite_names[6] +
                              " none.md2 1 0\n" + sprite_names[7] + " tiny.md2 0 0\n");
    {
        T_Capture capture(T_DEBUGLOG);
        InitMD2();
    }
    renderdriver_t saved = render_driver;
    render_driver.DrawPolygon = LogPolygon;
    render_driver.DrawMD2 = LogModel;
    render_driver.SetTexture = LogTexture;
    cv_gr_md2.value = 1;
    draw_log = {};

    // The record points at this object, so the changes of sprite and frame further down take
    // effect without a new record.
    mobj_t object{};
    object.sprite = 5;
    object.frame = 3 | (1 << 16); // frame 3, translucency level 1
    hwrsprite_t record{};
    record.object = &object;
    record.light = 200;
    record.lump = -1; // no sprite picture, whatever archives earlier tests left open
    EXPECT_TRUE(HWR_DrawnAsModel(&record));
    HWR_DrawModel(&record);
    EXPECT_EQ(draw_log.models, 1);
    // Frame 3's vertex 0 has file y 3: z = -(3 + 2).
    EXPECT_EQ(draw_log.last_frame_z, -5);
    EXPECT_EQ(draw_log.texture_width, 4) << "the PCX skin is bound";
    ASSERT_FALSE(draw_log.polygon_flags.empty());
    EXPECT_TRUE(draw_log.polygon_flags[0] & PF_NODRAW);
    // The number wraps by the model's own count, 23 - 20 = 3, which keeps it inside the frames
    // array.
    object.frame = 23; // frame 23 of 20 shows model frame 3
    HWR_DrawModel(&record);
    EXPECT_EQ(draw_log.last_frame_z, -5);

    // A missing model draws nothing and its file is looked for once.
    object.sprite = 6;
    EXPECT_TRUE(HWR_DrawnAsModel(&record));
    HWR_DrawModel(&record);
    EXPECT_TRUE(md2_models[6].model_failed);
    // The file now exists, yet the count below stays at 2: model_failed keeps the load from being
    // tried again.
    WriteFile("md2/none.md2", m.bytes);
    HWR_DrawModel(&record);
    EXPECT_EQ(draw_log.models, 2);

    // Scale 0, gr_md2 Off or a drop: the sprite is drawn as a sprite.
    object.sprite = 7;
    EXPECT_FALSE(HWR_DrawnAsModel(&record));
    object.sprite = 5;
    record.precip = 1;
    EXPECT_FALSE(HWR_DrawnAsModel(&record));
    record.precip = 0;
    cv_gr_md2.value = 0;
    EXPECT_FALSE(HWR_DrawnAsModel(&record));
    // HWR_DrawModel makes the check itself as well, so a caller that skips HWR_DrawnAsModel still
    // draws no model with the setting at 0.
    HWR_DrawModel(&record);
    EXPECT_EQ(draw_log.models, 2);
    render_driver = saved;
    std::remove("rmd2.dat");
}

} // namespace
