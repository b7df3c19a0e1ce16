// Stand-in until the computer racers are built.
#include "play/b_bot.h"

void BOT_Init() {}

// Stand-in until the module is built.
void BOT_DriveRacer(int) {}
void BOT_ClearRacers() {}
// Stand-in until the module is built.
void BOT_ProcessRequests(int) {}
