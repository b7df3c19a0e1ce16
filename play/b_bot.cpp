// STAND-IN(play/b_bot): no racer drives until the computer racers are built.
#include "play/b_bot.h"

void BOT_Init() {}

// STAND-IN(play/b_bot)
void BOT_DriveRacer(int) {}
void BOT_ClearRacers() {}
// STAND-IN(play/b_bot)
void BOT_ProcessRequests(int) {}
