// STAND-IN(frontend/hu_stuff): nothing is shown until the heads-up display is built.
#include "frontend/hu_stuff.h"
#include "core/m_flags.h"

#include "render/v_text.h"

// STAND-IN(frontend/hu_stuff): of the heads-up start-up only the
// glyph tables are loaded, so the console and the menus have their font.
void HU_Init()
{
    if (!dedicated)
        V_LoadFonts();
}
void HU_RestoreBorder() {}
void HU_PaintOverlay() {}
int rankings_forced;
// STAND-IN(frontend/hu_stuff)
void HU_TickMessages() {}
bool HU_HandleChatEvent(const event_t *)
{
    return false;
}

// STAND-IN(frontend/hu_stuff)
void HU_FlushChat() {}
