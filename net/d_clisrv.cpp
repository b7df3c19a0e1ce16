// Stand-in until the client/server layer is built: the command buffer runs
// and the clock's tics count as run, so frames are drawn and '+' lines act.
#include "net/d_clisrv.h"

#include "core/cmd_buffer.h"
#include "platform/i_system.h"

bool netgame;
bool multiplayer;
// A local game is its own server.
bool is_server = true;
uint32_t gametic;
int consoleplayer;

void D_RunGameTics(uint32_t realtics)
{
    if (realtics > 5)
        realtics = is_server ? 1 : 5;
    if (realtics)
        CMD_RunQueue();
    D_UpdateSession();
    gametic += realtics;
}

void D_UpdateSession() { I_PollInput(); }
void D_LeaveNetGame() {}
