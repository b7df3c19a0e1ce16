// The SDL sound driver and its mixer.
#pragma once

void I_StartupSound();
void I_ShutdownSound();
