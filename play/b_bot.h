// Computer-driven racers.
#pragma once

void BOT_Init();
