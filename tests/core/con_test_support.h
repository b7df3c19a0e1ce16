// Shared set-up of the command system and console for the core tests, and a
// capture of everything CON_Output prints.
#pragma once

#include <cstdio>
#include <string>

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "core/con_console.h"
#include "platform/i_video.h"
#include "render/v_video.h"

// Sets the command buffer and the console up once per test process.
inline void T_SetupConsole()
{
    static bool done;
    if (done)
        return;
    done = true;
    CMD_Setup();
    CON_Setup();
    con_startup_refresh = false;
}

// Collects what CON_Output prints while it lives, through the debug log.
struct T_OutputCapture {
    FILE *file;
    FILE *previous;
    T_OutputCapture() : file(std::tmpfile()), previous(debug_log) { debug_log = file; }
    ~T_OutputCapture()
    {
        debug_log = previous;
        std::fclose(file);
    }
    std::string Text()
    {
        std::fflush(file);
        long n = std::ftell(file);
        std::string s(size_t(n), '\0');
        std::rewind(file);
        size_t got = std::fread(s.data(), 1, s.size(), file);
        s.resize(got);
        std::fseek(file, 0, SEEK_END);
        return s;
    }
};

// Runs the text at once and returns what it printed.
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

inline std::string T_Run(const std::string &text)
{
    T_SetupConsole();
    T_OutputCapture capture;
    CMD_RunNow(text.c_str());
    return capture.Text();
}
