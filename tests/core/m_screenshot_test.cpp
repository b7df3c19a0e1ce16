/*
 * Tests the PNG writer, the choice of folder and file number, and the screenshot command that
 * joins them. Pictures are written by the code under test and read back through libpng by ReadPng,
 * so the checks cover what another program would see in the file. The ScreenshotCommand fixture
 * replaces the global screen, video state and palette archive with small known ones and puts the
 * screen and video state back afterwards. The last tests run the whole program with command-line
 * commands.
 */
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/m_screenshot.h"
#include "core/w_wad.h"
#include "game/d_main.h"
#include "platform/i_video.h"
#include "render/v_video.h"
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// What libpng reads back from a file.
struct pngfile_t {
    // Stays false for a missing or damaged file, so tests check it before the other fields.
    bool ok = false;
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0, interlace = 0;
    std::vector<png_color> palette;
    std::map<std::string, std::string> texts;
    // One entry for each text read; the map above would merge texts that share a keyword.
    std::vector<int> text_compression;
    std::vector<std::vector<uint8_t>> rows;
};

// Reads the file without asking libpng for any conversion, so rows hold the stored bytes: palette
// indices for an indexed picture, three bytes a pixel for RGB.
static pngfile_t ReadPng(const std::string &path)
{
    pngfile_t out;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns nonzero. It
    // has to be set before the first read call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        out.ok = false;
        return out;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    out.colour_type = png_get_color_type(png, info);
    out.interlace = png_get_interlace_type(png, info);
    png_colorp colours;
    int count = 0;
    // The colours belong to libpng and go away with the read structure, so they are copied. A
    // picture without a palette leaves the vector empty.
    if (png_get_PLTE(png, info, &colours, &count))
        out.palette.assign(colours, colours + count);
    png_textp texts;
    // These are the texts stored before the pixels. png_read_end below gets no info structure, so
    // a text after the pixels would be missing from the result.
    int text_count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < text_count; i++) {
        out.texts[texts[i].key] = texts[i].text;
        out.text_compression.push_back(texts[i].compression);
    }
    // The row size comes from the header, so this needs png_read_info to have run. libpng then
    // fills the rows through the pointers collected below.
    out.rows.assign(out.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    std::vector<png_bytep> pointers;
    for (auto &r : out.rows)
        pointers.push_back(r.data());
    png_read_image(png, pointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    out.ok = true;
    return out;
}

TEST(Screenshot, IndexedPngHoldsPaletteTextsAndPixels)
{
    uint8_t palette[768];
    for (int i = 0; i < 256; i++) {
        // Each channel follows its own pattern, so swapped channels or shifted entries cannot
        // pass. The blue value wraps at 256: entry 40 holds 280 - 256 = 24.
        palette[i * 3] = uint8_t(i);
        palette[i * 3 + 1] = uint8_t(255 - i);
        palette[i * 3 + 2] = uint8_t(i * 7);
    }
    const int width = 5, height = 3;
    uint8_t pixels[width * height];
    for (int i = 0; i < width * height; i++)
        pixels[i] = uint8_t(i * 17);
    // The order is title, author, description, player name and interface, as the map below shows.
    pngtexts_t texts = {"VELK Plorns v1.46.4 OS4", "tester", "VELK Screenshot", "Sonar", "SDL"};
    ASSERT_TRUE(M_WritePNG("shot.png", pixels, width, height, palette, texts));

    pngfile_t png = ReadPng("shot.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 3u);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(png.palette[i].red, i);
        EXPECT_EQ(png.palette[i].green, 255 - i);
        EXPECT_EQ(png.palette[i].blue, uint8_t(i * 7));
    }
    std::map<std::string, std::string> want = {{"Title", "VELK Plorns v1.46.4 OS4"},
                                               {"Author", "tester"},
                                               {"Description", "VELK Screenshot"},
                                               {"Playername", "Sonar"},
                                               {"Interface", "SDL"}};
    EXPECT_EQ(png.texts, want);
    for (int c : png.text_compression) {
        EXPECT_EQ(c, PNG_TEXT_COMPRESSION_NONE);
    }
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            EXPECT_EQ(png.rows[y][x], pixels[y * width + x]);
        }
}

TEST(Screenshot, WithoutPaletteBytesAreBlueGreenRed)
{
    // Without a palette the input is blue, green, red, while PNG stores red first: the pixel 1, 2,
    // 3 must read back as 3, 2, 1.
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 2 x 2, three bytes each
    // A null text and an empty one must not make the write fail.
    pngtexts_t texts = {"t", nullptr, "d", "", "i"};
    ASSERT_TRUE(M_WritePNG("rgb.png", pixels, 2, 2, nullptr, texts));
    pngfile_t png = ReadPng("rgb.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_TRUE(png.palette.empty());
    EXPECT_EQ(png.rows[0], (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(png.rows[1], (std::vector<uint8_t>{9, 8, 7, 12, 11, 10}));
    EXPECT_EQ(png.texts["Author"], "");
}

TEST(Screenshot, SavePngCarriesTheFixedTexts)
{
    uint8_t palette[768] = {};
    uint8_t pixels[4] = {};
    ASSERT_TRUE(M_SavePNG("fixed.png", pixels, 2, 2, palette));
    pngfile_t png = ReadPng("fixed.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.texts["Title"], "VELK Plorns v1.46.4 OS4");
    EXPECT_EQ(png.texts["Description"], "VELK Screenshot");
    EXPECT_EQ(png.texts["Interface"], "SDL");
    // The author and player name are not compared here, but the count includes them.
    EXPECT_EQ(png.texts.size(), 5u);
}

TEST(Screenshot, UnopenableFileIsReported)
{
    uint8_t pixels[1] = {};
    T_StartCapture(T_STDERR);
    // A failed open returns false and names the path on standard error.
    EXPECT_FALSE(M_SavePNG("no/such/folder/x.png", pixels, 1, 1, nullptr));
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("M_SavePNG: Error on opening no/such/folder/x.png for write\n"),
              std::string::npos);
}

TEST(Screenshot, FolderFollowsTheOption)
{
    // Option 0 lets use_home decide between the two folders, while 1 and 2 name the home or the
    // data folder whatever use_home says. Option 3 takes the custom folder, or the current one
    // when that is empty. An unknown number also gives the current folder, even with a custom one
    // set.
    struct {
        int option;
        const char *custom;
        bool use_home;
        const char *want;
    } cases[] = {
        {0, "", true, "/home/u/velk"},  {0, "", false, "/data"},
        {1, "", false, "/home/u/velk"}, {2, "", true, "/data"},
        {3, "/shots", true, "/shots"},  {3, "", true, "."},
        {7, "/shots", true, "."},
    };
    for (auto &c : cases)
        EXPECT_STREQ(M_ScreenshotFolder(c.option, c.custom, c.use_home, "/home/u/velk", "/data"),
                     c.want)
            << c.option;
}

TEST(Screenshot, NumberSearchFindsFirstFreeSlot)
{
    // Numbers run from 0000 to 9999, so with 10000 files there is no free slot and the result is
    // -1. The rows around 5000 straddle the middle of the range, where a search by halving would
    // show an error of one.
    struct {
        int present; // files 0000 .. present-1 exist
        int want;
    } cases[] = {
        {0, 0},       {1, 1},       {42, 42},     {4999, 4999}, {5000, 5000},
        {5001, 5001}, {6000, 6000}, {9999, 9999}, {10000, -1},
    };
    // The cases grow one folder of files in ascending order.
    std::string folder = T_MakeFolder("shots");
    // Counts the files made so far, so each case adds just the missing ones: after the row of 42,
    // the row of 4999 starts at number 42.
    int made = 0;
    for (auto &c : cases) {
        for (int i = made; i < c.present; i++, made++) {
            char name[32];
            std::snprintf(name, sizeof name, "/velk%04d.png", i);
            // Empty files are enough, since a slot is taken by the name alone.
            close(open((folder + name).c_str(), O_CREAT | O_WRONLY, 0644));
        }
        char name[32] = "";
        EXPECT_EQ(M_FindScreenshotNumber(folder.c_str(), name, sizeof name), c.want) << c.present;
        if (c.want >= 0) {
            char want[32];
            std::snprintf(want, sizeof want, "velk%04d.png", c.want);
            EXPECT_STREQ(name, want);
        }
    }
}

// The command over a software screen of 8 x 4 pixels with a row pitch of
// 10, and an archive holding only PLAYPAL.
class ScreenshotCommand : public testing::Test
{
  protected:
    uint8_t screen[10 * 4];
    uint8_t palette[768];
    std::string folder;
    // These initialisers run when the fixture is constructed, before SetUp changes the globals, so
    // they hold the values that TearDown puts back.
    int saved_render = render_system;
    vidstate_t saved_vid = vidstate;
    uint8_t *saved_screen = screen_buffers[0];

    void SetUp() override
    {
        for (int i = 0; i < 768; i++)
            palette[i] = uint8_t(i * 5 + 1);
        wadwriter_t wad = WW_Begin("IWAD");
        WW_AddLump(wad, "PLAYPAL", std::span<const uint8_t>(palette, 768));
        ASSERT_TRUE(WW_WriteFile(wad, "pal.wad"));
        char name[] = "pal.wad";
        char *names[] = {name, nullptr};
        // Its own palette, whatever archives earlier tests left open.
        ASSERT_TRUE(W_InitMultipleFiles(names));
        for (int i = 0; i < 40; i++)
            screen[i] = uint8_t(i * 3);
        // The global now points into this fixture, which is destroyed after the test, so TearDown
        // must restore it.
        screen_buffers[0] = screen;
        vidstate.width = 8;
        vidstate.height = 4;
        // Two bytes at the end of each row are padding that must not reach the picture.
        vidstate.rowbytes = 10;
        vidstate.bpp = 1;
        render_system = RENDER_SOFTWARE;
        folder = T_MakeFolder("data");
        std::snprintf(data_folder, sizeof data_folder, "%s", folder.c_str());
        // With the home folder off, pictures go to data_folder, which is new for each test, so
        // numbering starts at 0000.
        use_home = 0;
    }
    void TearDown() override
    {
        render_system = saved_render;
        vidstate = saved_vid;
        screen_buffers[0] = saved_screen;
    }
};

TEST_F(ScreenshotCommand, WritesIndexedPngOfTheScreen)
{
    T_StartCapture(T_STDERR);
    M_CmdScreenshot();
    // The first picture now occupies 0000, so this call has to move on to 0001.
    M_CmdScreenshot();
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("screen shot velk0000.png saved in " + folder + "\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("screen shot velk0001.png saved in " + folder + "\n"), std::string::npos)
        << err;

    pngfile_t png = ReadPng(folder + "/velk0000.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 8u);
    EXPECT_EQ(png.height, 4u);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(png.palette[i].red, palette[i * 3]);
        EXPECT_EQ(png.palette[i].blue, palette[i * 3 + 2]);
    }
    EXPECT_EQ(png.texts.size(), 5u);
    EXPECT_EQ(png.texts["Title"], "VELK Plorns v1.46.4 OS4");
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++) {
            // The pitch is 10, not 8: row 1 starts at screen[10] = 30. A writer that used the
            // width as pitch would give screen[8] = 24 there.
            EXPECT_EQ(png.rows[y][x], screen[y * 10 + x]) << x << "," << y;
        }
}

TEST_F(ScreenshotCommand, NoPaletteIndicesNoPicture)
{
    // Two bytes a pixel are not palette indices. Rows of 16 bytes would also need 64 bytes where
    // the screen has 40, so the command must refuse before it reads any pixels.
    vidstate.bpp = 2;
    vidstate.rowbytes = 16;
    T_StartCapture(T_STDERR);
    M_CmdScreenshot();
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("Couldn't create screen shot velk0000.png in " + folder + "\n"),
              std::string::npos);
    EXPECT_FALSE(M_PathExists((folder + "/velk0000.png").c_str()));
}

TEST(ScreenshotCommandDeathTest, WithoutRendererIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so the changed render_system does not reach later
    // tests.
    EXPECT_EXIT(
        {
            render_system = RENDER_NONE;
            M_CmdScreenshot();
        },
        testing::ExitedWithCode(255), "Can't take a screenshot without a render system");
}

TEST(ScreenshotProgram, FirstScreenshotIsVelk0000)
{
    programopts_t opts;
    opts.args = {"-nosound", "+screenshot", "+quit"};
    // The author text is taken from this variable, as the check on "Author" below relies on.
    opts.env = {"USER=tester"};
    programrun_t run = T_RunProgram(opts);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::string folder = T_ScratchFolder() + "/velk";
    EXPECT_NE(run.err.find("screen shot velk0000.png saved in " + folder + "\n"), std::string::npos)
        << run.err;
    pngfile_t png = ReadPng(folder + "/velk0000.png");
    ASSERT_TRUE(png.ok);
    // The picture has the size of the program's own screen, so just a lower bound is checked.
    EXPECT_GE(png.width, 320u);
    EXPECT_GE(png.height, 200u);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.palette.size(), 256u);
    EXPECT_EQ(png.texts.size(), 5u);
    EXPECT_EQ(png.texts["Title"], "VELK Plorns v1.46.4 OS4");
    EXPECT_EQ(png.texts["Author"], "tester");
    EXPECT_EQ(png.texts["Description"], "VELK Screenshot");
    EXPECT_EQ(png.texts["Interface"], "SDL");
}

TEST(ScreenshotProgram, CustomFolderOptionIsFollowed)
{
    std::string folder = T_MakeFolder("custom");
    // The commands run in the order given: folder and option must be set before the picture is
    // taken, and quit comes last.
    programrun_t run = T_RunVelk({"-nosound", "+screenshot_folder", folder, "+screenshot_option",
                                  "CUSTOM", "+screenshot", "+quit"});
    ASSERT_FALSE(run.timed_out);
    EXPECT_NE(run.err.find("screen shot velk0000.png saved in " + folder + "\n"), std::string::npos)
        << run.err;
    EXPECT_TRUE(ReadPng(folder + "/velk0000.png").ok);
}
