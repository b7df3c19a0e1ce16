// STAND-IN(game/g_demo): no demo plays or records until demos are built.
#include "game/g_demo.h"

bool G_FinishDemo()
{
    return false;
}
void G_PrepareDemoRecording(const char *) {}
void G_WriteDemoHeader() {}
void G_QueuePlayDemo(const char *) {}
void G_StartTimingDemo(const char *) {}
