// Demos and time-attack replays.
#pragma once

// Ends a demo being played or recorded; true when one was active.
bool G_FinishDemo();
