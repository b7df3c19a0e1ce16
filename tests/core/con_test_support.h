// Shared set-up of the command system and console for the core tests.
#pragma once

#include <string>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "platform/i_video.h"
#include "render/v_video.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

// Sets the command buffer and the console up afresh, once per test.
inline void T_SetupConsole()
{
    static int mark;
    if (!T_OncePerTest(mark))
        return;
    T_ResetCommands();
    CON_Setup();
    con_startup_refresh = false;
}

// The console set up over a 320x200 software screen drawn into buffer.
inline void T_SetupConsoleOnScreen(uint8_t *buffer)
{
    T_SetupConsole();
    render_system = 1;
    vidstate.width = 320;
    vidstate.height = 200;
    vidstate.bpp = 1;
    vidstate.dupx = vidstate.dupy = 1;
    vidstate.fdupx = vidstate.fdupy = 1.0f;
    screen_buffers[0] = buffer;
}

// Runs the text at once and returns what it printed.
inline std::string T_Run(const std::string &text)
{
    T_SetupConsole();
    T_Capture capture(T_DEBUGLOG);
    CMD_RunNow(text.c_str());
    return capture.Log();
}
