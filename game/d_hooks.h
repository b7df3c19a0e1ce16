// The hooks through which core, the platform and the screens call up into
// the game, the net layer, the renderer and sound.
#pragma once

// Points every lower layer's hook at its routine; start-up runs it first.
void D_InstallHooks();
