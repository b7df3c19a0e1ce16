// The intermission tally.
#pragma once

void IN_Paint();
