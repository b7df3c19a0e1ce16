// Stand-in until the computer racers are built.
#include "play/b_bot.h"

void BOT_Init() {}
