// The client/server layer: the net-game globals and the tic runner.
#include "net/d_clisrv.h"
#include "core/m_flags.h"

// STAND-IN(net/d_clisrv): the command buffer runs and the clock's tics
// count as run, so frames are drawn and '+' lines act; events reach the
// responders and the console moves once per tic.

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "game/d_event.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "game/g_ticcmd.h"
#include "net/d_netcmd.h"
#include "platform/i_system.h"

uint32_t gametic;

void D_RunGameTics(uint32_t realtics)
{
    if (realtics > 5)
        realtics = is_server ? 1 : 5;
    if (realtics)
        CMD_RunQueue();
    // The console moves once per tic.
    for (uint32_t i = 0; i < realtics; i++)
        CON_Tick();
    D_UpdateSession();
    // Until the tic exchange is built, every tic is complete at once: the
    // local player's command is built into its row and the tic runs.
    for (uint32_t i = 0; i < realtics; i++) {
        if (!dedicated)
            G_SampleLocalCommand(&tic_commands[gametic % BACKUPTICS][consoleplayer], 1);
        G_RunTic();
        D_RunPendingMapChange();
        gametic++;
    }
}

void D_UpdateSession()
{
    I_PollInput();
    D_DispatchEvents();
}
void D_LeaveNetGame() {}
