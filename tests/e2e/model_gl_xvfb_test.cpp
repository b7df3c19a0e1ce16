// MD2 models in the real program in OpenGL mode, under a private X server with
// Mesa's software OpenGL: the model list messages, and a generated model whose
// one-colour skin shows where a ring's sprite would be.
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The program works in its data folder: the model lists and the "md2" folder
// go into a folder of links to the base data.
std::string DataFolder()
{
    std::string folder = T_LinkedDataFolder("data");
    mkdir((folder + "/md2").c_str(), 0755);
    return folder;
}

programrun_t RunGl(const std::vector<std::string> &args)
{
    xserver_t server;
    if (!X_Start(server))
        return {-1, false, "", "Xvfb did not start"};
    xserverguard_t guard{server};
    programopts_t opts;
    opts.data_dir = DataFolder();
    opts.args = {"-win", "-opengl", "-nosound"};
    opts.args.insert(opts.args.end(), args.begin(), args.end());
    opts.env = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"};
    // X and GL keep allocations of their own past the exit.
    std::string sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
    programrun_t run = T_RunProgram(opts);
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    return run;
}

void WriteText(const std::string &name, const std::string &text)
{
    FILE *f = std::fopen((DataFolder() + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void Put32(std::string &b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = char(uint32_t(v) >> (8 * i));
}

void PutFloat(std::string &b, size_t at, float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, at, v);
}

// A closed box of one frame: the 8 corners of file bytes 0 or 255 on each
// axis, scaled to `side` units and centred across, standing on the floor;
// each face is a fan of four corners, every corner at the skin's middle.
std::string BoxModel(float side)
{
    const int vertices = 8, frame_size = 40 + 4 * vertices, command_words = 6 * (1 + 4 * 3) + 1;
    const int ofs_skins = 68, ofs_frames = ofs_skins + 64, ofs_cmds = ofs_frames + frame_size;
    const int end = ofs_cmds + 4 * command_words;
    std::string b(size_t(end), '\0');
    const int32_t header[17] = {
        0x32504449,    8, 8,         8,         frame_size, 1,          vertices, 0,  0,
        command_words, 1, ofs_skins, ofs_skins, ofs_skins,  ofs_frames, ofs_cmds, end};
    for (int i = 0; i < 17; i++)
        Put32(b, size_t(4 * i), header[i]);
    const float scale = side / 255.0f;
    for (int k = 0; k < 3; k++)
        PutFloat(b, size_t(ofs_frames + 4 * k), scale);
    // File x and y across the floor, z the height from 0.
    PutFloat(b, size_t(ofs_frames + 12), -side / 2);
    PutFloat(b, size_t(ofs_frames + 16), -side / 2);
    PutFloat(b, size_t(ofs_frames + 20), 0.0f);
    for (int v = 0; v < vertices; v++)
        for (int k = 0; k < 3; k++)
            b[size_t(ofs_frames + 40 + 4 * v + k)] = char((v >> k) & 1 ? 255 : 0);
    // Corner v has bit k set for the far side of axis k.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    size_t at = size_t(ofs_cmds);
    for (const auto &face : faces) {
        Put32(b, at, -4); // a fan
        at += 4;
        for (int corner : face) {
            PutFloat(b, at, 0.5f);
            PutFloat(b, at + 4, 0.5f);
            Put32(b, at + 8, corner);
            at += 12;
        }
    }
    Put32(b, at, 0);
    return b;
}

// An 8x8 skin of one colour.
bool WriteSkin(const std::string &path, const uint8_t rgb[3])
{
    std::vector<uint8_t> pixels(8 * 8 * 3);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = rgb[i % 3];
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 8;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

TEST(ModelOpenGl, WithoutTheFirstModelListTheStartUpSaysSo)
{
    std::remove((DataFolder() + "/rmd2.dat").c_str());
    programrun_t run = RunGl({"+quit"});
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    size_t at = run.err.find("InitMD2()...\n");
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Error while loading rmd2.dat\n", at), std::string::npos) << run.err;
}

TEST(ModelOpenGl, TheSkinColourReplacesTheRingSprite)
{
    // Magenta, lit: red and blue well above green, which no picture of the first
    // map's start view holds.
    const uint8_t magenta[3] = {255, 0, 255};
    WriteText("md2/box.md2", BoxModel(48.0f));
    ASSERT_TRUE(WriteSkin(DataFolder() + "/md2/box.png", magenta));
    const struct {
        const char *what;
        const char *rmd2;
        const char *md2;
        bool models;
        bool shown;
    } cases[] = {
        {"listed in md2.dat", "ZZZZ x.md2 1 0\n", "RING box.md2 4 0\n", true, true},
        {"a line after an unknown name", "ZZZZ x.md2 1 0\nRING box.md2 4 0\n", "", true, true},
        {"gr_md2 Off", "ZZZZ x.md2 1 0\n", "RING box.md2 4 0\n", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteText("rmd2.dat", c.rmd2);
        WriteText("md2.dat", c.md2);
        // The first ring of the first map stands in the start's view.
        std::vector<std::string> args = {"-udpport",    std::to_string(T_FreeUdpPort()),
                                         "-server",     "-warp",
                                         "1",           "+wait",
                                         "60",          "+cls",
                                         "+wait",       "5",
                                         "+screenshot", "+quit"};
        if (c.models)
            args.insert(args.begin(), "-md2");
        programrun_t run = RunGl(args);
        ASSERT_FALSE(run.timed_out);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.err.find("    Not found: ZZZZ\n"), std::string::npos) << run.err;
        const std::string shot = T_ScratchFolder() + "/velk/velk0000.png";
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(T_ReadPngRgb(shot, w, h, rgb)) << run.err;
        std::remove(shot.c_str());
        size_t lit = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            lit += rgb[i] >= rgb[i + 1] + 32 && rgb[i + 2] >= rgb[i + 1] + 32;
        if (c.shown) {
            EXPECT_GT(lit, size_t(w) * size_t(h) / 200) << run.err;
        } else {
            EXPECT_EQ(lit, 0u);
        }
    }
}

} // namespace
