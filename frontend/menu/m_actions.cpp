// The entry routines of the pages: entering pages, the server-only guards,
// the notices outside a game.
#include <cstring>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/menu/m_menu.h"
#include "frontend/menu/m_pages.h"
#include "play/p_game.h"
#include "render/v_video.h"

// Index of the main page's "extras" entry.
constexpr int MAIN_EXTRAS = 1;

// Fills in the variable of each entry that names one and has none yet, so entries bound earlier
// keep theirs and a second call repeats only the lookups still open. The variables must be
// registered before this runs, as M_Init does.
void M_ResolvePageVariables()
{
    for (int p = 0; p < menu_page_count; p++) {
        menupage_t *page = menu_pages[p];
        for (int i = 0; i < page->count; i++) {
            menuentry_t &e = page->entries[i];
            if (e.var_name && !e.action.var)
                e.action.var = CVAR_Lookup(e.var_name);
        }
    }
}

// M_OpenMainPanel calls this each time it opens the menu, so the entry follows the player's
// progress. The routine is set even while the entry is disabled.
void M_SetExtrasEntry(bool on, bool custom)
{
    menuentry_t &e = page_main.entries[MAIN_EXTRAS];
    e.status = on ? MS_TEXT : MS_DISABLED;
    e.action.routine = custom ? M_EnterCustomExtras : M_EnterExtras;
}

static bool SessionActive()
{
    return menu_hooks.session_active && menu_hooks.session_active();
}

static void EnterWithTitle(menupage_t *page, void (*open_title)())
{
    // The title is opened before the page is entered, and only outside a session, so a running
    // game stays behind the menu. Either hook may be unset.
    if (!SessionActive() && open_title)
        open_title();
    M_EnterPage(page);
}

void M_EnterSinglePlayer(int)
{
    EnterWithTitle(&page_single_player, menu_hooks.open_menu_title);
}

void M_EnterMultiplayer(int)
{
    EnterWithTitle(&page_multiplayer, menu_hooks.open_menu_title);
}

void M_EnterOptions(int)
{
    EnterWithTitle(&page_options, menu_hooks.open_options_title);
}

// The pages that change the game's rules open only on the server.
static void EnterServerPage(menupage_t *page)
{
    if (is_server || serverplayer == consoleplayer) {
        M_EnterPage(page);
        return;
    }
    M_ShowMessageBox("You are not the server\nYou can't change the options\n", nullptr, MB_NOTICE);
}

void M_EnterGameOptions(int)
{
    EnterServerPage(&page_game_options);
}
void M_EnterMatchOptions(int)
{
    EnterServerPage(&page_match_options);
}
void M_EnterRaceOptions(int)
{
    EnterServerPage(&page_race_options);
}
void M_EnterTagOptions(int)
{
    EnterServerPage(&page_tag_options);
}
void M_EnterCtfOptions(int)
{
    EnterServerPage(&page_ctf_options);
}
void M_EnterNetworkOptions(int)
{
    EnterServerPage(&page_network_options);
}
// Opens the same page as M_EnterPlornsItemsPage, but through the server check.
void M_EnterItemOptions(int)
{
    EnterServerPage(&page_plorns_items);
}
void M_EnterKartItemsPage(int)
{
    M_EnterPage(&page_kart_items);
}
void M_EnterMonitorItemsPage(int)
{
    M_EnterPage(&page_monitor_items);
}
void M_EnterPlornsItemsPage(int)
{
    M_EnterPage(&page_plorns_items);
}

// Gives an entry a routine that is not null, so ENTER on an MS_CALL entry still plays its sound
// while nothing else happens.
void M_NoAction(int) {}

void M_DrawHelpPage()
{
    V_DrawPatchWithFlags(0, 0, 0,
                         static_cast<const patch_t *>(W_LoadPatchByName("HELP", ZT_CACHE)));
}

void M_DrawNothing() {}
