// Game-side sound effects.
#pragma once

// Starts sound number sound at the origin (null: heard without position).
void S_PlaySfx(void *origin, int sound);
