// The menus in a real window: the game started in this process draws its
// frames to a private X server (the software screen), with the main page open
// and then the character select page; each window picture is compared with
// the frame before and kept as a PNG (in the scratch folder, or in the folder
// VELK_MENU_SHOTS names) for a look.
#include "core/con_console.h"
#include "core/m_flags.h"
#include "frontend/menu/m_menu.h"
#include "frontend/menu/m_pages.h"
#include "game/d_main.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "render/scr_screen.h"
#include "render/v_video.h"
#include "tests/support/poll.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

bool WritePng(const std::string &path, const xshot_t &shot)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(shot.width);
    image.height = static_cast<png_uint_32>(shot.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(shot.rgb.size() * 3);
    for (size_t i = 0; i < shot.rgb.size(); i++) {
        pixels[3 * i] = static_cast<uint8_t>(shot.rgb[i] >> 16);
        pixels[3 * i + 1] = static_cast<uint8_t>(shot.rgb[i] >> 8);
        pixels[3 * i + 2] = static_cast<uint8_t>(shot.rgb[i]);
    }
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// Where the pictures go: the scratch folder, or the folder VELK_MENU_SHOTS
// names so that they outlive the test.
std::string ShotPath(const char *name)
{
    const char *dir = std::getenv("VELK_MENU_SHOTS");
    return std::string(dir && *dir ? dir : T_ScratchFolder()) + "/" + name;
}

// Pixels that differ between two pictures of the same size.
size_t Changed(const xshot_t &a, const xshot_t &b)
{
    if (a.rgb.size() != b.rgb.size())
        return a.rgb.size() + b.rgb.size();
    size_t n = 0;
    for (size_t i = 0; i < a.rgb.size(); i++)
        n += a.rgb[i] != b.rgb[i];
    return n;
}

// The window of the game, found by its caption (the start-up one or the one
// every mode change sets).
std::string GameWindow(const xserver_t &server)
{
    std::string out = X_Run(server, "xdotool search --name '^VELK'");
    return out.substr(0, out.find('\n'));
}

// Draws frames until the window shows a settled picture that differs from
// `before` in many pixels.
bool ShowsNewPicture(const xserver_t &server, const std::string &id, const xshot_t &before,
                     xshot_t &after)
{
    return T_PollUntil([&] {
        D_DrawFrame();
        xshot_t again;
        return X_Screenshot(server, id, after) && X_Screenshot(server, id, again) &&
               Changed(after, again) == 0 && Changed(before, after) > 1000;
    });
}

void MenuPictures(const xserver_t &server)
{
    ASSERT_TRUE(T_StartGame({}));
    I_ShutdownGraphics();
    SDL_Quit();
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    dedicated = 0;
    render_system = RENDER_SOFTWARE;
    I_StartupGraphics();
    ASSERT_TRUE(graphics_started);
    SCR_Startup();
    // A size off the 320x200 aspect: its warning is printed while every
    // message still redraws the console, so it must draw into screens carved
    // in the new window's memory, not the freed one of the start-up mode.
    con_startup_refresh = true;
    pending_video_mode = I_FindVideoMode(800, 600) + 1;
    D_DrawFrame();
    // The server's one full-screen size, 1024x768, is off the aspect too.
    ASSERT_TRUE(vidstate.width % 320 || vidstate.height % 200)
        << vidstate.width << "x" << vidstate.height;
    con_startup_refresh = false;
    std::string id;
    ASSERT_TRUE(T_PollUntil([&] {
        D_DrawFrame();
        return !(id = GameWindow(server)).empty();
    }));

    gamestate = GS_TITLE;
    // An earlier test of the same process may have added a file or started
    // a server game; the title screen of a fresh start has neither.
    modifiedgame = false;
    netgame = multiplayer = false;
    M_CloseMenus(false);
    xshot_t title, main_page, character;
    ASSERT_TRUE(ShowsNewPicture(server, id, xshot_t{}, title));
    M_OpenMainPanel();
    ASSERT_EQ(current_page, &page_main);
    ASSERT_TRUE(ShowsNewPicture(server, id, title, main_page));
    EXPECT_TRUE(WritePng(ShotPath("menu-main.png"), main_page));
    M_EnterPage(&page_single_player);
    page_single_player.entries[0].action.routine(0); // Start Game
    ASSERT_EQ(current_page, &page_character)
        << (page_message.entries[0].text ? page_message.entries[0].text : "");
    ASSERT_TRUE(ShowsNewPicture(server, id, main_page, character));
    EXPECT_TRUE(WritePng(ShotPath("menu-character.png"), character));
    M_CloseMenus(false);
}

TEST(MenuWindow, MainPageAndCharacterSelectShow)
{
    xserver_t server;
    // Without GLX the game takes the software screen.
    ASSERT_TRUE(X_Start(server, {"-extension", "GLX"})) << "Xvfb did not start";
    xserverguard_t guard{server};
    // In a child process: its graphics start-up and the X connection end with
    // it, and the other tests keep the dummy driver.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        MenuPictures(server);
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
