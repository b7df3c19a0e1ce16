#include "play/b_bot.h"

// Stand-in until the module is built.
void BOT_DriveRacer(int) {}
void BOT_ClearRacers() {}
