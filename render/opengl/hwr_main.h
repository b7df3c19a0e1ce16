// OpenGL renderer start-up.
#pragma once

// Stand-in until the module is built.
void HWR_Startup();
