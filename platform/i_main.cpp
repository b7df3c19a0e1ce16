// The program entry: the command line, the home folder, SDL, start-up and
// the main loop, in this order.
#include "core/con_console.h"
#include "core/m_argv.h"
#include "game/d_main.h"
#include "platform/i_system.h"

int main(int argc, char **argv)
{
    arg_count = argc;
    arg_values = argv;
    D_FindHomeFolder();
    I_InitSdlCore();
    CON_Output("Setting up VELK...\n");
    D_StartUp();
    CON_Output("Entering main game loop...\n");
    D_RunMainLoop();
}
