// STAND-IN(frontend/f_finale): until the screens outside levels are built, the begin
// routines only set the game state and the painters draw nothing.
#include "frontend/f_finale.h"

#include "core/m_keys.h"
#include "play/p_game.h"

finalestate_t finale_state;

void F_BeginIntro()
{
    gamestate = GS_INTRO;
}
void F_BeginTitle()
{
    gamestate = GS_TITLE;
}
void F_BeginMenuArt()
{
    gamestate = GS_MENUART;
}
void F_BeginOptionsArt()
{
    gamestate = GS_OPTIONSART;
}
void F_PaintActText() {}
void F_PaintIntro() {}
void F_PaintCutscene() {}
void F_PaintTitle() {}
void F_DrawMenuArt() {}
void F_DrawOptionsArt() {}
// STAND-IN(frontend/f_finale)
void F_TickActText() {}
void F_TickIntro() {}
void F_TickCutscene() {}
void F_TickTitleScreens() {}
void F_BeginCutscene(int, int, int)
{
    gamestate = GS_CUTSCENE;
}
bool F_ActTextKey(const event_t *)
{
    return false;
}
// STAND-IN(frontend/f_finale): the intro shows nothing and never ends by
// itself, so any key ends it and the title (with the menus) comes.
bool F_IntroSkipKey(const event_t *event)
{
    return event->kind == EV_KEYDOWN;
}
bool F_CutsceneSkipKey(const event_t *)
{
    return false;
}
