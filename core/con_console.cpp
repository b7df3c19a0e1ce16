// Stand-in until the console is built: output goes to standard error only.
#include "core/con_console.h"

#include <cstdarg>
#include <cstdio>

void CON_Output(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
}

void CON_Setup() {}
void CON_WaitEnter(const char *text)
{
    CON_Output("%s", text);
}

// stand-in until the module is built
bool CON_HandleEvent(const event_t *)
{
    return false;
}
// Stand-in until the module is built.
uint8_t *console_tints[6];
uint8_t *text_remaps[6];
bool con_relayout_needed;
