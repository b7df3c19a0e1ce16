// The console in a real window: under a private X server the console key
// is pressed, "echo hello" typed and Return pressed; the game's own
// screenshot and a screenshot of the window must both show the typed line
// and "hello" in the console font.
#include "tests/support/poll.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

uint32_t LE32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A glyph's light pixels (palette index 82) as (column, row) pairs, and its
// left and top offsets.
struct glyph_t {
    int left = 0, top = 0;
    std::vector<std::pair<int, int>> light;
};

// The heads-up font, read from the base data's own archive.
std::map<int, glyph_t> ReadFont()
{
    std::map<int, glyph_t> font;
    std::ifstream in(std::string(VELK_DATA_DIR) + "/velk.wad", std::ios::binary);
    std::vector<uint8_t> w((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (w.size() < 12)
        return font;
    uint32_t count = LE32(&w[4]), dir = LE32(&w[8]);
    for (uint32_t i = 0; i < count && dir + 16 * (i + 1) <= w.size(); i++) {
        const uint8_t *e = &w[dir + 16 * i];
        char name[9] = {};
        std::memcpy(name, e + 8, 8);
        int c;
        if (std::sscanf(name, "STCFN%3d", &c) != 1)
            continue;
        const uint8_t *p = &w[LE32(e)];
        glyph_t g;
        int width = int16_t(p[0] | p[1] << 8);
        g.left = int16_t(p[4] | p[5] << 8);
        g.top = int16_t(p[6] | p[7] << 8);
        for (int col = 0; col < width; col++) {
            const uint8_t *post = p + LE32(p + 8 + 4 * col);
            while (post[0] != 255) {
                for (int k = 0; k < post[1]; k++)
                    if (post[3 + k] == 82)
                        g.light.push_back({col, post[0] + k});
                post += post[1] + 4;
            }
        }
        font[c] = g;
    }
    return font;
}

// A picture as a mask of the font's light colour (every channel above 200;
// the shade and the tinted background stay well below).
struct mask_t {
    int width = 0, height = 0;
    std::vector<uint8_t> on;
    bool At(int x, int y) const { return on[size_t(y) * size_t(width) + size_t(x)]; }
};

mask_t MaskOf(int width, int height, const std::vector<uint32_t> &rgb)
{
    mask_t m{width, height, std::vector<uint8_t>(rgb.size())};
    for (size_t i = 0; i < rgb.size(); i++)
        m.on[i] =
            ((rgb[i] >> 16) & 255) > 200 && ((rgb[i] >> 8) & 255) > 200 && (rgb[i] & 255) > 200;
    return m;
}

// Every place where the text stands as the console draws it: 8-pixel cells,
// capitals, and the 'I' moved 2 pixels right. The whole 8-pixel-high box
// must match, lit and unlit pixels alike.
int CountText(const mask_t &m, const std::map<int, glyph_t> &font, const std::string &text)
{
    int w = 8 * int(text.size()), h = 8;
    std::vector<uint8_t> want(size_t(w) * h, 0);
    for (size_t i = 0; i < text.size(); i++) {
        auto it = font.find(text[i]);
        if (it == font.end())
            continue;
        int nudge = text[i] == 'I' ? 2 : 0;
        for (auto [c, r] : it->second.light) {
            int x = int(8 * i) + c - it->second.left + nudge, y = r - it->second.top;
            if (x >= 0 && x < w && y >= 0 && y < h)
                want[size_t(y) * w + x] = 1;
        }
    }
    int found = 0;
    for (int y = 0; y + h <= m.height; y++)
        for (int x = 0; x + w <= m.width; x++) {
            bool same = true;
            for (int yy = 0; yy < h && same; yy++)
                for (int xx = 0; xx < w && same; xx++)
                    same = m.At(x + xx, y + yy) == bool(want[size_t(yy) * w + xx]);
            found += same;
        }
    return found;
}

bool ReadPng(const std::string &path, int &width, int &height, std::vector<uint32_t> &rgb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return false;
    width = int(image.width);
    height = int(image.height);
    rgb.resize(size_t(width) * height);
    for (size_t i = 0; i < rgb.size(); i++)
        rgb[i] =
            uint32_t(pixels[3 * i]) << 16 | uint32_t(pixels[3 * i + 1]) << 8 | pixels[3 * i + 2];
    return true;
}

struct Game {
    pid_t pid = -1;
    std::string log;
    bool Start(const xserver_t &server)
    {
        log = T_ScratchFolder() + "/velk.log";
        pid = X_StartProgram(server, VELK_PROGRAM, {"-win"}, log, T_ScratchFolder(), VELK_DATA_DIR);
        return pid > 0;
    }
    ~Game() { X_KillProgram(pid); }
};

TEST(ConsoleWindow, TypedEchoShowsInTheWindowAndTheScreenshot)
{
    xserver_t server;
    // Without GLX the game takes the software screen.
    ASSERT_TRUE(X_Start(server, {"-extension", "GLX"})) << "Xvfb did not start";
    xserverguard_t guard{server};
    Game game;
    ASSERT_TRUE(game.Start(server));

    std::string id;
    ASSERT_TRUE(T_PollUntil([&] {
        std::string out =
            X_Run(server, "xdotool search --name '^VELK OS4 Mod PLORNS  Plorns v1.46.4 OS4$'");
        id = out.substr(0, out.find('\n'));
        return !id.empty();
    })) << T_ReadFile(game.log);
    // The main loop's first line: from here on keys reach the console.
    ASSERT_TRUE(T_PollUntil([&] {
        return T_ReadFile(game.log).find("I_StartupKeyboard...\n") != std::string::npos;
    })) << T_ReadFile(game.log);

    const std::map<int, glyph_t> font = ReadFont();
    ASSERT_FALSE(font.empty());
    xshot_t window;
    auto shows = [&](const std::string &text) {
        if (!X_Screenshot(server, id, window))
            return false;
        return CountText(MaskOf(window.width, window.height, window.rgb), font, text) > 0;
    };
    auto keys = [&](const std::string &what) {
        int status = -1;
        X_Run(server, "xdotool windowfocus --sync " + id + " " + what, &status);
        EXPECT_EQ(status, 0) << what;
    };
    // The intro closes the start-up console; its key opens it, its last line
    // on show, closes it and opens it again.
    keys("key grave");
    ASSERT_TRUE(T_PollUntil([&] { return shows("KEYBOARD"); })) << T_ReadFile(game.log);
    keys("key grave");
    ASSERT_TRUE(T_PollUntil([&] { return !shows("KEYBOARD"); })) << T_ReadFile(game.log);
    keys("key grave");
    ASSERT_TRUE(T_PollUntil([&] { return shows("KEYBOARD"); })) << T_ReadFile(game.log);
    keys("type --delay 60 'echo hello'");
    keys("key Return");
    keys("type --delay 60 'screenshot'");
    keys("key Return");

    std::string shot_path;
    ASSERT_TRUE(T_PollUntil([&] {
        std::string log = T_ReadFile(game.log);
        size_t at = log.find("screen shot ");
        size_t saved = log.find(" saved in ", at);
        size_t end = log.find('\n', saved);
        if (at != std::string::npos && saved != std::string::npos && end != std::string::npos)
            shot_path = log.substr(saved + 10, end - saved - 10) + "/" +
                        log.substr(at + 12, saved - at - 12);
        return !shot_path.empty();
    })) << T_ReadFile(game.log);

    // The window shows the lines once the console has drawn them.
    T_PollUntil([&] { return shows("ECHO HELLO"); });
    mask_t wm = MaskOf(window.width, window.height, window.rgb);
    // The typed line and the echo's own line.
    EXPECT_GE(CountText(wm, font, "ECHO HELLO"), 1);
    EXPECT_GE(CountText(wm, font, "HELLO"), 2);
    EXPECT_EQ(CountText(wm, font, "GOODBYE"), 0); // nothing matches what was never typed

    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(ReadPng(shot_path, w, h, rgb)) << shot_path;
    mask_t sm = MaskOf(w, h, rgb);
    EXPECT_GE(CountText(sm, font, "ECHO HELLO"), 1);
    EXPECT_GE(CountText(sm, font, "HELLO"), 2);
    EXPECT_EQ(CountText(sm, font, "GOODBYE"), 0);
}

} // namespace
