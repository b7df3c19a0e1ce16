// Stand-in until the screen set-up is built: one 320x200 8-bit screen memory
// carved into the four software screens, which nothing draws into yet.
#include "render/scr_screen.h"

#include "platform/i_video.h"
#include "render/v_video.h"

#include <cstddef>
#include <vector>

int pending_video_mode;
static std::vector<uint8_t> screen_memory;

void SCR_Startup()
{
    screen_memory.assign(size_t(vidstate.width) * size_t(vidstate.height) * 4, 0);
    for (int i = 0; i < 4; i++)
        screen_buffers[i] = screen_memory.data() + size_t(i) * size_t(vidstate.width) *
                                                       size_t(vidstate.height);
}

void SCR_ChooseDefaultMode() {}
void SCR_ApplyModeRequest() { pending_video_mode = 0; }
void SCR_RecalcScale() {}
