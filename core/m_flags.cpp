// Run-wide flags that every layer reads.
#include "core/m_flags.h"

int dedicated;
int verbose;
int devmode;
int render_system = RENDER_OPENGL;
