// The SDL sound driver and the music driver.
#pragma once

void I_StartupSound();
void I_ShutdownSound();
void I_InitMusic();
void I_ShutdownMusic();
