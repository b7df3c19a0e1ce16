// The page tree: every page of the menus with its entries, in table order.
#include "frontend/menu/m_pages.h"

#include <iterator>

#include "frontend/menu/m_menu.h"

// Lays out the menus as static data. Each page is a pair: an array of entries, then a menupage_t
// that points at it, takes its count from std::size and names the page to go back to, the drawing
// routine and, on some pages, a leave routine. An entry leads on through a routine, a page
// pointer, a variable's address or a variable's name, and its status must fit the kind it carries.
// Pages can point at pages defined further down because the header declares them first. The data
// is writable, as the options routines change it at run time.
static menuentry_t main_entries[] = {
    {0x20, nullptr, "Switch Map...", {.routine = M_SwitchMap}, 76, nullptr},
    {0x20, nullptr, "       extras", {.routine = M_EnterExtras}, 84, nullptr},
    {0x20, nullptr, "single player ", {.routine = M_EnterSinglePlayer}, 92, nullptr},
    {0x20, nullptr, "  multiplayer", {.routine = M_EnterMultiplayer}, 100, nullptr},
    {0x20, nullptr, "      options", {.routine = M_EnterOptions}, 108, nullptr},
    {0x20, nullptr, "    quit  game", {.routine = M_AskQuit}, 116, nullptr},
};
// No page lies before this one, and a null there is what LeavePage takes as the sign to close the
// menus. By the sum EntryLine makes, page y plus offset, the rows run from 72 + 76 = 148 to 72 +
// 116 = 188. The blanks in the labels are part of the text, so an exact comparison would need them
// too.
menupage_t page_main = {nullptr, nullptr,      static_cast<int16_t>(std::size(main_entries)),
                        nullptr, main_entries, M_DrawStandardPage,
                        116,     72,           0,
                        nullptr};

// The offsets 50, 70, 80 and 100 set the first and last rows apart from the pair between them.
// M_AskEndGame also serves the multiplayer page, so a change to that routine is felt in both
// places.
static menuentry_t single_player_entries[] = {
    {0x20, nullptr, "Start Game", {.routine = M_StartNewGame}, 50, nullptr},
    {0x20, nullptr, "Time Attack", {.routine = M_EnterTimeAttack}, 70, nullptr},
    {0x20, nullptr, "Statistics", {.routine = M_EnterStatistics}, 80, nullptr},
    {0x20, nullptr, "End Game", {.routine = M_AskEndGame}, 100, nullptr},
};
// With a y of 0 the offsets of the entries are already the lines they come to, 50 to 100. Raising
// the y would move the four rows together, without touching the table above.
menupage_t page_single_player = {nullptr,
                                 "Single Player",
                                 static_cast<int16_t>(std::size(single_player_entries)),
                                 &page_main,
                                 single_player_entries,
                                 M_DrawStandardPage,
                                 13,
                                 0,
                                 0,
                                 nullptr};

// The five rows share one routine and differ in nothing but label, offset and place. Their order
// therefore matters: inserting or swapping a row can change which skill a choice stands for.
static menuentry_t difficulty_entries[] = {
    {0x20, nullptr, "Easy", {.routine = M_ChooseSkill}, 90, nullptr},
    {0x20, nullptr, "Normal", {.routine = M_ChooseSkill}, 100, nullptr},
    {0x20, nullptr, "Hard", {.routine = M_ChooseSkill}, 110, nullptr},
    {0x20, nullptr, "Very Hard", {.routine = M_ChooseSkill}, 120, nullptr},
    {0x20, nullptr, "Ultimate", {.routine = M_ChooseSkill}, 130, nullptr},
};
// The 1 is the remembered entry, counted from 0, so the cursor's place in the data is "Normal" and
// not "Easy". It is the field EnterControls overwrites on the page it leaves. If a row is added in
// front, this number has to move with it.
menupage_t page_difficulty = {"M_NEWG",
                              "NEW GAME",
                              static_cast<int16_t>(std::size(difficulty_entries)),
                              &page_single_player,
                              difficulty_entries,
                              M_DrawDifficultyPage,
                              48,
                              63,
                              1,
                              nullptr};

// Twelve rows are open, six with offset 40 and six with 88, and they share a routine, so a row's
// place is what tells the characters apart. The last three are disabled but still part of the
// array: std::size counts 15, and code that walks the page has to look at the status before it
// treats a row as a choice.
static menuentry_t character_entries[] = {
    {0x20, nullptr, "ZYREL", {.routine = M_PickCharacter}, 40, nullptr},
    {0x20, nullptr, "FENKO", {.routine = M_PickCharacter}, 40, nullptr},
    {0x20, nullptr, "TRNK", {.routine = M_PickCharacter}, 40, nullptr},
    {0x20, nullptr, "ILU", {.routine = M_PickCharacter}, 40, nullptr},
    {0x20, nullptr, "PELLI", {.routine = M_PickCharacter}, 40, nullptr},
    {0x20, nullptr, "VUN", {.routine = M_PickCharacter}, 40, nullptr},
    {0x20, nullptr, "OSNA", {.routine = M_PickCharacter}, 88, nullptr},
    {0x20, nullptr, "GRIVEL", {.routine = M_PickCharacter}, 88, nullptr},
    {0x20, nullptr, "MISCA", {.routine = M_PickCharacter}, 88, nullptr},
    {0x20, nullptr, "DROVAK", {.routine = M_PickCharacter}, 88, nullptr},
    {0x20, nullptr, "CORVA", {.routine = M_PickCharacter}, 88, nullptr},
    {0x20, nullptr, "TAMSEK", {.routine = M_PickCharacter}, 88, nullptr},
    {MS_DISABLED, nullptr, "PLAYER13", {.routine = M_PickCharacter}, 0, nullptr},
    {MS_DISABLED, nullptr, "PLAYER14", {.routine = M_PickCharacter}, 0, nullptr},
    {MS_DISABLED, nullptr, "PLAYER15", {.routine = M_PickCharacter}, 0, nullptr},
};
// One of the four pages that name a leave routine; the others are the player setup, the address
// page and the server list. It also names the same title picture as the player setup page but
// carries a different title text, so the two have to be changed separately.
menupage_t page_character = {"M_PSETUP",
                             "Choose Your Character",
                             static_cast<int16_t>(std::size(character_entries)),
                             &page_single_player,
                             character_entries,
                             M_DrawCharacterPage,
                             20,
                             16,
                             0,
                             M_CharacterPageLeave};

// The first two rows hold their variables by address, so a wrong name there does not build. Rows
// elsewhere that hold a variable's name as a string have no such check, and a misspelling shows up
// only at run time. The three starting rows each have a routine of their own and need no fixed
// order.
static menuentry_t time_attack_entries[] = {
    {0x28, nullptr, "Player", {.var = &cv_chooseskin}, 50, nullptr},
    {0x28, nullptr, "Level", {.var = &cv_nextmap}, 65, nullptr},
    {0x30, nullptr, "Replay", {.routine = M_PlayReplay}, 100, nullptr},
    {0x30, nullptr, "Start (No Record)", {.routine = M_StartTimeAttack}, 115, nullptr},
    {0x30, nullptr, "Start (Record)", {.routine = M_StartTimeAttackRecord}, 130, nullptr},
};
// Leaving leads back to the single player page. The rows start at 40 + 50 = 90 by y plus offset,
// and the last comes to 40 + 130 = 170; the space above them is left to M_DrawTimeAttackPage.
menupage_t page_time_attack = {nullptr,
                               "Time Attack",
                               static_cast<int16_t>(std::size(time_attack_entries)),
                               &page_single_player,
                               time_attack_entries,
                               M_DrawTimeAttackPage,
                               40,
                               40,
                               0,
                               nullptr};

// First of five tables with a single "NEXT" entry each. The first four go on through a routine,
// the fifth through a page pointer, so the chain is spread over the tables and a page put in
// between needs the step before it changed as well.
static menuentry_t statistics_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterStatisticsPage2}, 192, nullptr},
};
// Title picture and title text are both null, as on all five statistics pages. What appears there
// is up to the page's own drawing routine.
menupage_t page_statistics = {nullptr,
                              nullptr,
                              static_cast<int16_t>(std::size(statistics_entries)),
                              &page_single_player,
                              statistics_entries,
                              M_DrawStatistics,
                              280,
                              185,
                              0,
                              nullptr};

// The offset 192 is the same on each of these "NEXT" entries, while the pages already have a y of
// 185. The sum would be 377, so here the offset cannot be read as a distance below the page's y in
// the way EntryLine does.
static menuentry_t statistics_2_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterStatisticsPage3}, 192, nullptr},
};
// The page before is the single player page and not the first statistics page. Leaving from here
// therefore ends the whole series instead of going one step back, and the same holds for the three
// pages that follow.
menupage_t page_statistics_2 = {nullptr,
                                nullptr,
                                static_cast<int16_t>(std::size(statistics_2_entries)),
                                &page_single_player,
                                statistics_2_entries,
                                M_DrawStatisticsPage2,
                                280,
                                185,
                                0,
                                nullptr};

// The step to the fourth page is a routine and not a pointer, which gives that routine a chance to
// do work or refuse before the page is shown. Replacing it by a pointer would drop whatever it
// does.
static menuentry_t statistics_3_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterStatisticsPage4}, 192, nullptr},
};
// Differs from its neighbours only in the entry table and the drawing routine. When one of these
// pages is copied to make another, those are the two values to change, besides the list at the
// end.
menupage_t page_statistics_3 = {nullptr,
                                nullptr,
                                static_cast<int16_t>(std::size(statistics_3_entries)),
                                &page_single_player,
                                statistics_3_entries,
                                M_DrawStatisticsPage3,
                                280,
                                185,
                                0,
                                nullptr};

// Last of the tables in the series that moves on through a routine; the next one closes the circle
// by pointer.
static menuentry_t statistics_4_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterStatisticsPage5}, 192, nullptr},
};
// Position and previous page match the other statistics pages, so "NEXT" stays in one place while
// the player steps through.
menupage_t page_statistics_4 = {nullptr,
                                nullptr,
                                static_cast<int16_t>(std::size(statistics_4_entries)),
                                &page_single_player,
                                statistics_4_entries,
                                M_DrawStatisticsPage4,
                                280,
                                185,
                                0,
                                nullptr};

// Closes the circle by pointing straight at the first page. The status is 0x26 where the four
// earlier tables have 0x20, matching the change from a routine to a page. M_EnterStatistics, used
// by the single player page, is not named here, so the wrap does not ask for it.
static menuentry_t statistics_5_entries[] = {
    {0x26, nullptr, "NEXT", {.page = &page_statistics}, 192, nullptr},
};
// Since "NEXT" leads round to the first page again, the way out of the series is the page before,
// page_single_player.
menupage_t page_statistics_5 = {nullptr,
                                nullptr,
                                static_cast<int16_t>(std::size(statistics_5_entries)),
                                &page_single_player,
                                statistics_5_entries,
                                M_DrawStatisticsPage5,
                                280,
                                185,
                                0,
                                nullptr};

// Go by the routines here and not by the labels: "Ultimate Cheat" runs M_QuitAtOnce, and the two
// rows named as bonuses run the concept art routines. The two disabled rows have offset 0, the
// same as "Secrets Checklist". The offsets skip 60 and 110 just where they stand, so a row that is
// enabled needs such an offset of its own.
static menuentry_t extras_entries[] = {
    {0x20, nullptr, "Secrets Checklist", {.routine = M_EnterChecklist}, 0, nullptr},
    {0x20, nullptr, "Ultimate Cheat", {.routine = M_QuitAtOnce}, 20, nullptr},
    {0x28, nullptr, "Gravity", {}, 40, "gravity"},
    {0x28, nullptr, "Throw Rings", {}, 50, "ringslinger"},
    {MS_DISABLED, nullptr, "Level Select", {.routine = M_EnterLevelSelect}, 0, nullptr},
    {0x28, nullptr, "Modify Rings", {}, 70, "startrings"},
    {0x28, nullptr, "Modify Lives", {}, 80, "startlives"},
    {0x28, nullptr, "Modify Continues", {}, 90, "startcontinues"},
    {0x20, nullptr, "Destroy All Robots", {.routine = M_AskDestroyRobots}, 100, nullptr},
    {MS_DISABLED, nullptr, "Beta Showcase", {.routine = M_NoAction}, 0, nullptr},
    {0x20, nullptr, "Bonus Levels", {.routine = M_EnterBonusLevels}, 120, nullptr},
    {0x20, nullptr, "Time Attack Bonus", {.routine = M_EnterConceptArt1}, 130, nullptr},
    {0x20, nullptr, "Easter Egg Bonus", {.routine = M_EnterConceptArt2}, 140, nullptr},
};
// The checklist, the level select and the bonus levels go back to this page. The concept art pages
// are opened from here too but name the main page as the one before, so leaving those does not
// come back to the extras.
menupage_t page_extras = {"M_OPTTTL",
                          "OPTIONS",
                          static_cast<int16_t>(std::size(extras_entries)),
                          &page_main,
                          extras_entries,
                          M_DrawStandardPage,
                          60,
                          40,
                          0,
                          nullptr};

// The offset is ten times the row's index, 0 to 150. "Custom1" has its own routine, while the
// fourteen rows from "Custom2" to "Custom15" share M_StartUnlockableLevel and can be told apart by
// their place alone. A row put in between would shift the ones after it to other indexes.
static menuentry_t custom_extras_entries[] = {
    {0x20, nullptr, "Secrets Checklist", {.routine = M_EnterCustomChecklist}, 0, nullptr},
    {0x20, nullptr, "Custom1", {.routine = M_EnterCustomLevelSelect}, 10, nullptr},
    {0x20, nullptr, "Custom2", {.routine = M_StartUnlockableLevel}, 20, nullptr},
    {0x20, nullptr, "Custom3", {.routine = M_StartUnlockableLevel}, 30, nullptr},
    {0x20, nullptr, "Custom4", {.routine = M_StartUnlockableLevel}, 40, nullptr},
    {0x20, nullptr, "Custom5", {.routine = M_StartUnlockableLevel}, 50, nullptr},
    {0x20, nullptr, "Custom6", {.routine = M_StartUnlockableLevel}, 60, nullptr},
    {0x20, nullptr, "Custom7", {.routine = M_StartUnlockableLevel}, 70, nullptr},
    {0x20, nullptr, "Custom8", {.routine = M_StartUnlockableLevel}, 80, nullptr},
    {0x20, nullptr, "Custom9", {.routine = M_StartUnlockableLevel}, 90, nullptr},
    {0x20, nullptr, "Custom10", {.routine = M_StartUnlockableLevel}, 100, nullptr},
    {0x20, nullptr, "Custom11", {.routine = M_StartUnlockableLevel}, 110, nullptr},
    {0x20, nullptr, "Custom12", {.routine = M_StartUnlockableLevel}, 120, nullptr},
    {0x20, nullptr, "Custom13", {.routine = M_StartUnlockableLevel}, 130, nullptr},
    {0x20, nullptr, "Custom14", {.routine = M_StartUnlockableLevel}, 140, nullptr},
    {0x20, nullptr, "Custom15", {.routine = M_StartUnlockableLevel}, 150, nullptr},
};
// The sixteen rows fill the page: from a y of 40 the last one comes to 40 + 150 = 190. There is
// hardly room for another at this spacing. The checklist that belongs to this page has its own
// table, page_custom_checklist.
menupage_t page_custom_extras = {"M_OPTTTL",
                                 "OPTIONS",
                                 static_cast<int16_t>(std::size(custom_extras_entries)),
                                 &page_main,
                                 custom_extras_entries,
                                 M_DrawStandardPage,
                                 60,
                                 40,
                                 0,
                                 nullptr};

// Each row starts its level through a routine of its own, so unlike the custom extras these rows
// can be put in another order without changing what they start. Offsets 20 apart leave a blank
// line between them.
static menuentry_t bonus_levels_entries[] = {
    {0x20, nullptr, "Zyrel R", {.routine = M_StartRaceBonus}, 30, nullptr},
    {0x20, nullptr, "Kovar Kart", {.routine = M_StartKartBonus}, 50, nullptr},
    {0x20, nullptr, "Adventure Example", {.routine = M_StartAdventureBonus}, 70, nullptr},
    {0x20, nullptr, "Christmas Hunt", {.routine = M_StartHuntBonus}, 90, nullptr},
};
// Reached from the extras and goes back there. By y plus offset the rows run from 40 + 30 = 70 to
// 40 + 90 = 130.
menupage_t page_bonus_levels = {"M_OPTTTL",
                                "OPTIONS",
                                static_cast<int16_t>(std::size(bonus_levels_entries)),
                                &page_extras,
                                bonus_levels_entries,
                                M_DrawStandardPage,
                                60,
                                40,
                                0,
                                nullptr};

// "NEXT" runs M_EnterExtras, here as in the table for the first art page. The two pages are thus
// not linked to each other, and each is opened by its own row of the extras.
static menuentry_t concept_art_2_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterExtras}, 192, nullptr},
};
// The page before is the main page, although "NEXT" goes to the extras routine. The two ways out
// of this page are different and have to be kept in mind when the page is moved in the tree.
menupage_t page_concept_art_2 = {nullptr,
                                 nullptr,
                                 static_cast<int16_t>(std::size(concept_art_2_entries)),
                                 &page_main,
                                 concept_art_2_entries,
                                 M_DrawConceptArt2,
                                 280,
                                 185,
                                 0,
                                 nullptr};

// The same single entry as for the second art page. They remain two arrays because each page takes
// its entries and its count from a table of its own.
static menuentry_t concept_art_1_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterExtras}, 192, nullptr},
};
// The one difference from page_concept_art_2, apart from the table, is the drawing routine. The
// second page is defined first, and the list at the end keeps that order.
menupage_t page_concept_art_1 = {nullptr,
                                 nullptr,
                                 static_cast<int16_t>(std::size(concept_art_1_entries)),
                                 &page_main,
                                 concept_art_1_entries,
                                 M_DrawConceptArt1,
                                 280,
                                 185,
                                 0,
                                 nullptr};

// "NEXT" goes on to the custom extras through their routine, not to the regular extras as the
// table after this one does.
static menuentry_t custom_checklist_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterCustomExtras}, 192, nullptr},
};
// Here the page before is also the custom extras page, so both ways out belong to the custom
// branch of the tree.
menupage_t page_custom_checklist = {nullptr,
                                    nullptr,
                                    static_cast<int16_t>(std::size(custom_checklist_entries)),
                                    &page_custom_extras,
                                    custom_checklist_entries,
                                    M_DrawCustomChecklist,
                                    280,
                                    185,
                                    0,
                                    nullptr};

// "NEXT" returns by way of M_EnterExtras, while leaving uses the pointer to page_extras below.
// Anything the routine does on entry happens on the first way but is not asked for by this page on
// the second.
static menuentry_t checklist_entries[] = {
    {0x20, nullptr, "NEXT", {.routine = M_EnterExtras}, 192, nullptr},
};
// Belongs to the regular extras; the custom checklist is a separate page with its own drawing
// routine, so a change in layout has to be made in both.
menupage_t page_checklist = {nullptr,
                             nullptr,
                             static_cast<int16_t>(std::size(checklist_entries)),
                             &page_extras,
                             checklist_entries,
                             M_DrawChecklist,
                             280,
                             185,
                             0,
                             nullptr};

// cv_nextmap is the same variable that the time attack, start server and change level pages use. A
// level picked on one of them is therefore the value the others work with. The choice and the
// start are separate rows: changing the level alone starts nothing from this table.
static menuentry_t level_select_entries[] = {
    {0x28, nullptr, "Level", {.var = &cv_nextmap}, 60, nullptr},
    {0x30, nullptr, "Start", {.routine = M_StartSelectedLevel}, 120, nullptr},
};
// The gap between the rows, from 40 + 60 = 100 to 40 + 120 = 160 by y plus offset, is left to
// M_DrawLevelSelectPage. If the offsets are moved, that routine has to be looked at as well.
menupage_t page_level_select = {nullptr,
                                "Level Select",
                                static_cast<int16_t>(std::size(level_select_entries)),
                                &page_extras,
                                level_select_entries,
                                M_DrawLevelSelectPage,
                                40,
                                40,
                                0,
                                nullptr};

// Six rows carry a page pointer with status 0x26, and "Game Options..." carries a routine with
// 0x20. Status and action go together: turning a row from one kind into the other means changing
// both, or the action would be taken for the wrong kind.
static menuentry_t options_entries[] = {
    {0x26, nullptr, "Setup Controls...", {.page = &page_control_options}, 20, nullptr},
    {0x20, nullptr, "Game Options...", {.routine = M_EnterGameOptions}, 40, nullptr},
    {0x26, nullptr, "Server options...", {.page = &page_server_options}, 50, nullptr},
    {0x26, nullptr, "Sound Volume...", {.page = &page_sound}, 60, nullptr},
    {0x26, nullptr, "Video Options...", {.page = &page_video_options}, 70, nullptr},
    {0x26, nullptr, "Mouse Options...", {.page = &page_mouse}, 80, nullptr},
    {0x26, nullptr, "Data Options...", {.page = &page_data_options}, 90, nullptr},
};
// Besides the pages listed in its own table, both key binding pages go back to this one.
menupage_t page_options = {"M_OPTTTL",
                           "OPTIONS",
                           static_cast<int16_t>(std::size(options_entries)),
                           &page_main,
                           options_entries,
                           M_DrawStandardPage,
                           13,
                           35,
                           0,
                           nullptr};

// The rows for the key bindings must stay routines. They choose the player and the key table
// before the page opens; a plain pointer to page_controls_1 would show and edit whichever table
// was used last. The variables for the second player have the same names as the first player's
// with a 2 added, so a copied row needs its name and not just its label changed.
static menuentry_t control_options_entries[] = {
    {0x20, nullptr, "Player 1 Controls...", {.routine = M_SetupPlayer1Controls}, 0, nullptr},
    {0x20, nullptr, "Player 2 Controls...", {.routine = M_SetupPlayer2Controls}, 10, nullptr},
    {0x28, nullptr, "Analog Control(1P)", {}, 30, "useranalog"},
    {0x28, nullptr, "Analog Control(2P)", {}, 40, "useranalog2"},
    {0x26, nullptr, "Setup Joysticks...", {.page = &page_joystick}, 60, nullptr},
    {0x28, nullptr, "Camera (1P)", {}, 80, "chasecam"},
    {0x28, nullptr, "Autoaim (1P)", {}, 90, "autoaim"},
    {0x28, nullptr, "Crosshair (1P)", {}, 100, "crosshair"},
    {0x28, nullptr, "Camera (2P)", {}, 110, "chasecam2"},
    {0x28, nullptr, "Autoaim (2P)", {}, 120, "autoaim2"},
    {0x28, nullptr, "Crosshair (2P)", {}, 130, "crosshair2"},
    {0x28, nullptr, "Control per key", {}, 150, "controlperkey"},
};
// The joystick page returns here, but the key binding pages opened from the first two rows return
// to page_options instead. The last row comes to 24 + 150 = 174 by y plus offset.
menupage_t page_control_options = {"M_OPTTTL",
                                   "OPTIONS",
                                   static_cast<int16_t>(std::size(control_options_entries)),
                                   &page_options,
                                   control_options_entries,
                                   M_DrawStandardPage,
                                   60,
                                   24,
                                   0,
                                   nullptr};

// On the control rows alpha_key is the control's number in the key table and not an offset:
// rebinding "A" changes entry 22. The rows can be put in any order as long as each keeps its
// number. Together with the second page the numbers 1 to 23 occur once each, and 0 is on neither
// page. The "next" row does use the value as an offset, 40 + 144 = 184.
static menuentry_t controls_1_entries[] = {
    {MS_CONTROLROW, nullptr, "Forward", {.routine = M_RebindControlKey}, 1, nullptr},
    {MS_CONTROLROW, nullptr, "Reverse", {.routine = M_RebindControlKey}, 2, nullptr},
    {MS_CONTROLROW, nullptr, "Turn Left", {.routine = M_RebindControlKey}, 6, nullptr},
    {MS_CONTROLROW, nullptr, "Turn Right", {.routine = M_RebindControlKey}, 7, nullptr},
    {MS_CONTROLROW, nullptr, "A", {.routine = M_RebindControlKey}, 22, nullptr},
    {MS_CONTROLROW, nullptr, "B", {.routine = M_RebindControlKey}, 11, nullptr},
    {MS_CONTROLROW, nullptr, "C", {.routine = M_RebindControlKey}, 12, nullptr},
    {MS_CONTROLROW, nullptr, "Ring Toss", {.routine = M_RebindControlKey}, 8, nullptr},
    {MS_CONTROLROW, nullptr, "Ring Toss Normal", {.routine = M_RebindControlKey}, 9, nullptr},
    {MS_CONTROLROW, nullptr, "Toss Flag", {.routine = M_RebindControlKey}, 10, nullptr},
    {MS_CONTROLROW, nullptr, "Strafe On", {.routine = M_RebindControlKey}, 3, nullptr},
    {MS_CONTROLROW, nullptr, "Strafe Left", {.routine = M_RebindControlKey}, 5, nullptr},
    {MS_CONTROLROW, nullptr, "Strafe Right", {.routine = M_RebindControlKey}, 4, nullptr},
    {MS_CONTROLROW, nullptr, "Look Up", {.routine = M_RebindControlKey}, 16, nullptr},
    {MS_CONTROLROW, nullptr, "Look Down", {.routine = M_RebindControlKey}, 17, nullptr},
    {MS_CONTROLROW, nullptr, "Center View", {.routine = M_RebindControlKey}, 18, nullptr},
    {MS_CONTROLROW, nullptr, "Mouselook", {.routine = M_RebindControlKey}, 19, nullptr},
    {0x30, nullptr, "next", {.routine = M_NextControlsPage}, 144, nullptr},
};
// M_DrawControlsPage writes the key names at fixed places, 40 + 8 * i down and 24 from the right
// edge. This y has to stay 40 for the names to stand beside their labels. It is also read directly
// for the line above the rows, drawn at 40 - 12 = 28, even while the second page is shown.
menupage_t page_controls_1 = {"M_CONTRO",
                              "Setup Controls",
                              static_cast<int16_t>(std::size(controls_1_entries)),
                              &page_options,
                              controls_1_entries,
                              M_DrawControlsPage,
                              24,
                              40,
                              0,
                              nullptr};

// The first three rows must stay in front: the drawing skips exactly three for the second player
// and pushes the cursor down to index 3. A new row shared by both players belongs after them.
// "next" is a plain pointer back to the first page, so the chosen player and key table carry over
// unchanged.
static menuentry_t controls_2_entries[] = {
    {MS_CONTROLROW, nullptr, "Talk key", {.routine = M_RebindControlKey}, 20, nullptr},
    {MS_CONTROLROW, nullptr, "Rankings/Scores", {.routine = M_RebindControlKey}, 21, nullptr},
    {MS_CONTROLROW, nullptr, "Console", {.routine = M_RebindControlKey}, 23, nullptr},
    {MS_CONTROLROW, nullptr, "Rotate Camera L", {.routine = M_RebindControlKey}, 13, nullptr},
    {MS_CONTROLROW, nullptr, "Rotate Camera R", {.routine = M_RebindControlKey}, 14, nullptr},
    {MS_CONTROLROW, nullptr, "Reset Camera", {.routine = M_RebindControlKey}, 15, nullptr},
    {0x36, nullptr, "next", {.page = &page_controls_1}, 140, nullptr},
};
// The drawing routine compares current_page with the address of this page to decide on the shorter
// list, so the two control pages cannot be merged into one page whose entries are exchanged.
menupage_t page_controls_2 = {"M_CONTRO",
                              "Setup Controls",
                              static_cast<int16_t>(std::size(controls_2_entries)),
                              &page_options,
                              controls_2_entries,
                              M_DrawControlsPage,
                              24,
                              40,
                              0,
                              nullptr};

// Two halves of six rows, each with a heading that has no action. The second half repeats the
// first 80 lower, 10 becoming 90 and 70 becoming 150, with "joyaxis2" names. Because the labels
// are the same in both halves, a search by label such as EntryLine's would stop at the first
// player's row. The two select routines set the player before the shared choice page opens.
static menuentry_t joystick_entries[] = {
    {0x3A, nullptr, "Player 1 Joystick", {}, 10, nullptr},
    {0x20, nullptr, "Select Joystick...", {.routine = M_SelectJoystick1}, 30, nullptr},
    {0x28, nullptr, "Axis For Turning", {}, 40, "joyaxis_turn"},
    {0x28, nullptr, "Axis For Moving", {}, 50, "joyaxis_move"},
    {0x28, nullptr, "Axis For Strafe", {}, 60, "joyaxis_side"},
    {0x28, nullptr, "Axis For Looking", {}, 70, "joyaxis_look"},
    {0x3A, nullptr, "Player 2 Joystick", {}, 90, nullptr},
    {0x20, nullptr, "Select Joystick...", {.routine = M_SelectJoystick2}, 110, nullptr},
    {0x28, nullptr, "Axis For Turning", {}, 120, "joyaxis2_turn"},
    {0x28, nullptr, "Axis For Moving", {}, 130, "joyaxis2_move"},
    {0x28, nullptr, "Axis For Strafe", {}, 140, "joyaxis2_side"},
    {0x28, nullptr, "Axis For Looking", {}, 150, "joyaxis2_look"},
};
// The remembered entry is 1 because entry 0 is a heading with no action to run. If a row is put
// above "Select Joystick...", this number should point at the first real choice again.
menupage_t page_joystick = {"M_CONTRO",
                            "Setup Joystick",
                            static_cast<int16_t>(std::size(joystick_entries)),
                            &page_control_options,
                            joystick_entries,
                            M_DrawStandardPage,
                            50,
                            40,
                            1,
                            nullptr};

// Seven rows for the seven names in joystick_names, and the two counts have to agree.
// M_ChooseJoystick stores the row's index as the device, so "None" has to stay first. The page
// draws its text from joystick_names, which is why six rows can do without any label here.
static menuentry_t select_joystick_entries[] = {
    {0x00, "None", nullptr, {.routine = M_ChooseJoystick}, 0, nullptr},
    {0x00, nullptr, nullptr, {.routine = M_ChooseJoystick}, 0, nullptr},
    {0x00, nullptr, nullptr, {.routine = M_ChooseJoystick}, 0, nullptr},
    {0x00, nullptr, nullptr, {.routine = M_ChooseJoystick}, 0, nullptr},
    {0x00, nullptr, nullptr, {.routine = M_ChooseJoystick}, 0, nullptr},
    {0x00, nullptr, nullptr, {.routine = M_ChooseJoystick}, 0, nullptr},
    {0x00, nullptr, nullptr, {.routine = M_ChooseJoystick}, 0, nullptr},
};
// The frames stand 16 apart, so the seventh is drawn from 40 + 96 = 136. With an x of 50 a frame
// begins at 42 and its right end is put at 50 + 192 = 242.
menupage_t page_select_joystick = {"M_CONTRO",
                                   "Select Joystick",
                                   static_cast<int16_t>(std::size(select_joystick_entries)),
                                   &page_joystick,
                                   select_joystick_entries,
                                   M_DrawSelectJoystickPage,
                                   50,
                                   40,
                                   0,
                                   nullptr};

// The offsets are all 0, so the lines of the rows cannot come from alpha_key here and the array
// order has to give them. EntryLine would return the same line for each label. The two speed rows
// have status 0x128 where the other rows have 0x28; keep that when copying a row.
static menuentry_t mouse_entries[] = {
    {0x28, nullptr, "Use Mouse", {}, 0, "use_mouse"},
    {0x28, nullptr, "Always MouseLook", {}, 0, "alwaysmlook"},
    {0x28, nullptr, "Mouse Move", {}, 0, "mousemove"},
    {0x28, nullptr, "Invert Mouse", {}, 0, "invertmouse"},
    {0x128, nullptr, "Mouse Speed", {}, 0, "mousesens"},
    {0x128, nullptr, "Mlook Speed", {}, 0, "mlooksens"},
};
// Holds the first mouse's settings and hangs under the options. The second mouse has a page of its
// own that hangs under the player setup, so the two are reached by different ways.
menupage_t page_mouse = {"M_OPTTTL",
                         "OPTIONS",
                         static_cast<int16_t>(std::size(mouse_entries)),
                         &page_options,
                         mouse_entries,
                         M_DrawStandardPage,
                         60,
                         40,
                         0,
                         nullptr};

// Not a plain copy of the first mouse's table: the port comes first and the speed stands third.
// Two labels, "Always MouseLook" and "Mouse Move", are the same as there, and so is "Mlook Speed";
// the variable names tell the rows apart.
static menuentry_t mouse_2_entries[] = {
    {0x28, nullptr, "Second Mouse Serial Port", {}, 0, "mouse2port"},
    {0x28, nullptr, "Use Mouse 2", {}, 0, "use_mouse2"},
    {0x128, nullptr, "Mouse2 Speed", {}, 0, "mousesens2"},
    {0x28, nullptr, "Always MouseLook", {}, 0, "alwaysmlook2"},
    {0x28, nullptr, "Mouse Move", {}, 0, "mousemove2"},
    {0x28, nullptr, "Invert Mouse2", {}, 0, "invertmouse2"},
    {0x128, nullptr, "Mlook Speed", {}, 0, "mlooksens2"},
};
// Goes back to the player setup page, whose last row opens it. An x of 27 matches that page, where
// the first mouse's page has 60.
menupage_t page_mouse_2 = {"M_OPTTTL",
                           "OPTIONS",
                           static_cast<int16_t>(std::size(mouse_2_entries)),
                           &page_player_setup,
                           mouse_2_entries,
                           M_DrawStandardPage,
                           27,
                           40,
                           0,
                           nullptr};

// "3D Card Options..." is a routine because M_EnterGlOptions turns the player away with a notice
// when the software renderer is running. A direct page pointer, as on "Video Modes...", would go
// round that check.
static menuentry_t video_options_entries[] = {
    {0x26, nullptr, "Video Modes...", {.page = &page_video_mode}, 0, nullptr},
    {0x28, nullptr, "Fullscreen", {}, 10, "fullscreen"},
    {0x30, nullptr, "3D Card Options...", {.routine = M_EnterGlOptions}, 20, nullptr},
    {0x128, nullptr, "Brightness", {}, 40, "gamma"},
    {0x28, nullptr, "V-SYNC", {}, 50, "vid_wait"},
    {0x28, nullptr, "Snow Density", {}, 70, "numsnow"},
    {0x28, nullptr, "Rain Density", {}, 80, "raindensity"},
    {0x28, nullptr, "Rain/Snow Draw Dist", {}, 90, "precipdist"},
};
// The rows fall into groups by their offsets, 0 to 20, 40 to 50 and 70 to 90, which y plus offset
// puts between 40 and 130.
menupage_t page_video_options = {"M_OPTTTL",
                                 "OPTIONS",
                                 static_cast<int16_t>(std::size(video_options_entries)),
                                 &page_options,
                                 video_options_entries,
                                 M_DrawStandardPage,
                                 60,
                                 40,
                                 0,
                                 nullptr};

// One entry without text, there to hand the keys to M_HandleVideoModeKeys, whose argument is the
// key and not a row number. The place in the mode list is kept in mode_selected, so entry_on has
// nothing to choose between on this page. The fog colour row passes its keys on in the same way.
static menuentry_t video_mode_entries[] = {
    {0x04, nullptr, nullptr, {.routine = M_HandleVideoModeKeys}, 0, nullptr},
};
// The y decides the whole layout. The list holds at most 30 modes, (30 + 2) / 3 = 10 rows, so its
// last row is at 36 + 72 = 108, above the first help line at 36 + 84 = 120. The columns come from
// fixed numbers in the drawing routine and not from the 48.
menupage_t page_video_mode = {"M_VIDEO",
                              "Video Mode",
                              static_cast<int16_t>(std::size(video_mode_entries)),
                              &page_video_options,
                              video_mode_entries,
                              M_DrawVideoModePage,
                              48,
                              36,
                              0,
                              nullptr};

// The label "Quality" is looked up word for word by M_DrawGlOptionsPage, which writes the depth
// beside it at 40 + 20 = 60. Changing the label here needs the same change there. The four rows
// that open further pages are plain pointers; the check for the renderer has been made before this
// page is entered.
static menuentry_t gl_options_entries[] = {
    {0x28, nullptr, "Mouse look", {}, 0, "gr_mlook"},
    {0x28, nullptr, "Field of view", {}, 10, "gr_fov"},
    {0x28, nullptr, "Quality", {}, 20, "scr_depth"},
    {0x28, nullptr, "Texture Filter", {}, 30, "gr_filtermode"},
    {0x28, nullptr, "Anisotropic", {}, 40, "gr_anisotropicmode"},
    {0x128, nullptr, "Translucent HUD", {}, 60, "gr_translucenthud"},
    {0x36, nullptr, "Lighting...", {.page = &page_gl_lighting}, 70, nullptr},
    {0x36, nullptr, "Fog...", {.page = &page_gl_fog}, 80, nullptr},
    {0x36, nullptr, "Gamma...", {.page = &page_gl_gamma}, 90, nullptr},
    {0x36, nullptr, "Development...", {.page = &page_gl_development}, 100, nullptr},
};
// Leaving goes to the video options by pointer, while the way in is a routine. The four pages
// below go back here directly and do not pass that routine's check again.
menupage_t page_gl_options = {"M_OPTTTL",
                              "OPTIONS",
                              static_cast<int16_t>(std::size(gl_options_entries)),
                              &page_video_options,
                              gl_options_entries,
                              M_DrawGlOptionsPage,
                              60,
                              40,
                              0,
                              nullptr};

// Holds nothing but variables by name, 10 apart. A row added at offset 40 needs no other change,
// as the page takes its count from the array.
static menuentry_t gl_lighting_entries[] = {
    {0x28, nullptr, "Coronas", {}, 0, "gr_coronas"},
    {0x28, nullptr, "Coronas size", {}, 10, "gr_coronasize"},
    {0x28, nullptr, "Dynamic lighting", {}, 20, "gr_dynamiclighting"},
    {0x28, nullptr, "Static lighting", {}, 30, "gr_staticlighting"},
};
// Uses the standard drawing, which the fog and gamma pages beside it do not, since those add text
// of their own.
menupage_t page_gl_lighting = {"M_OPTTTL",
                               "OPTIONS",
                               static_cast<int16_t>(std::size(gl_lighting_entries)),
                               &page_gl_options,
                               gl_lighting_entries,
                               M_DrawStandardPage,
                               60,
                               40,
                               0,
                               nullptr};

// The colour row has a routine and no variable: the handler and the drawing fetch gr_fogcolor
// themselves, and the drawing finds the row by the exact label "Fog color". The handler also moves
// the cursor, using the page's count. With 3 rows, down from 1 gives 2 and up gives (1 + 2) % 3 =
// 0.
static menuentry_t gl_fog_entries[] = {
    {0x28, nullptr, "Fog", {}, 0, "gr_fog"},
    {0x24, nullptr, "Fog color", {.routine = M_HandleFogColourKeys}, 10, nullptr},
    {0x28, nullptr, "Fog density", {}, 20, "gr_fogdensity"},
};
menupage_t page_gl_fog = {"M_OPTTTL",
                          "OPTIONS",
                          static_cast<int16_t>(std::size(gl_fog_entries)),
                          &page_gl_options,
                          gl_fog_entries,
                          M_DrawFogPage,
                          60,
                          40,
                          0,
                          nullptr};

// The first offset is 10 and not 0 to leave a line for the heading, which is drawn 10 above the
// first row. Starting at 0 would push the heading out above the page's y.
static menuentry_t gl_gamma_entries[] = {
    {0x128, nullptr, "red", {}, 10, "gr_gammared"},
    {0x128, nullptr, "green", {}, 20, "gr_gammagreen"},
    {0x128, nullptr, "blue", {}, 30, "gr_gammablue"},
};
// By the arithmetic of M_DrawGammaPage the heading comes to 40 + 10 - 10 = 40, the page's own y,
// and the three rows follow at 50, 60 and 70.
menupage_t page_gl_gamma = {"M_OPTTTL",
                            "OPTIONS",
                            static_cast<int16_t>(std::size(gl_gamma_entries)),
                            &page_gl_options,
                            gl_gamma_entries,
                            M_DrawGammaPage,
                            60,
                            40,
                            0,
                            nullptr};

// A single row, with an offset of 20 rather than 0, so it stands at 40 + 20 = 60 by y plus offset.
static menuentry_t gl_development_entries[] = {
    {0x28, nullptr, "Translucent walls", {}, 20, "gr_transwall"},
};
// Sits beside the lighting, fog and gamma pages under the OpenGL options and, like them, has no
// entry on any other page.
menupage_t page_gl_development = {"M_OPTTTL",
                                  "OPTIONS",
                                  static_cast<int16_t>(std::size(gl_development_entries)),
                                  &page_gl_options,
                                  gl_development_entries,
                                  M_DrawStandardPage,
                                  60,
                                  40,
                                  0,
                                  nullptr};

// The three volumes are variables, while the toggles below them run routines. Those routines work
// on flags of their own and do not write the volumes, so a muted sound comes back at the level set
// here. The offsets are all 0, so the rows stand in array order.
static menuentry_t sound_entries[] = {
    {0x128, nullptr, "Sound Volume", {}, 0, "soundvolume"},
    {0x128, nullptr, "Music Volume", {}, 0, "digmusicvolume"},
    {0x128, nullptr, "MIDI Volume", {}, 0, "midimusicvolume"},
    {0x20, nullptr, "Toggle SFX", {.routine = M_ToggleSoundEffects}, 0, nullptr},
    {0x20, nullptr, "Toggle Digital Music", {.routine = M_ToggleDigitalMusic}, 0, nullptr},
    {0x20, nullptr, "Toggle MIDI Music", {.routine = M_ToggleMidiMusic}, 0, nullptr},
};
// Opened by pointer from the options, so nothing is prepared on the way in; the toggles look at
// the sound's state themselves when they are run.
menupage_t page_sound = {"M_SVOL",
                         "Sound Volume",
                         static_cast<int16_t>(std::size(sound_entries)),
                         &page_options,
                         sound_entries,
                         M_DrawStandardPage,
                         60,
                         40,
                         0,
                         nullptr};

// Six camera rows for the first player are followed by the same six in the same order for the
// second, with "cam2" names and "2P" labels. The first and the last row stand outside the two
// groups. A new camera setting needs a row in both groups, and the rotation speed rows share the
// status 0x128, unlike their neighbours.
static menuentry_t game_options_entries[] = {
    {0x28, nullptr, "Number of Sound Channels", {}, 0, "snd_channels"},
    {0x28, nullptr, "Camera Speed", {}, 0, "cam_speed"},
    {0x28, nullptr, "Camera Height", {}, 0, "cam_height"},
    {0x28, nullptr, "Camera Distance", {}, 0, "cam_dist"},
    {0x28, nullptr, "Hold Camera Angle", {}, 0, "cam_still"},
    {0x28, nullptr, "Camera Rotation", {}, 0, "cam_rotate"},
    {0x128, nullptr, "Camera Rotation Speed", {}, 0, "cam_rotspeed"},
    {0x28, nullptr, "2P Camera Speed", {}, 0, "cam2_speed"},
    {0x28, nullptr, "2P Camera Height", {}, 0, "cam2_height"},
    {0x28, nullptr, "2P Camera Distance", {}, 0, "cam2_dist"},
    {0x28, nullptr, "2P Hold Camera Angle", {}, 0, "cam2_still"},
    {0x28, nullptr, "2P Camera Rotation", {}, 0, "cam2_rotate"},
    {0x128, nullptr, "2P Camera Rotation Speed", {}, 0, "cam2_rotspeed"},
    {0x28, nullptr, "High Resolution Timer", {}, 0, "timetic"},
};
// Reached through M_EnterGameOptions and not by a pointer from the options table. Its y of 32 is
// smaller than the 40 that most option pages have, which gives the fourteen rows more room.
menupage_t page_game_options = {"M_OPTTTL",
                                "OPTIONS",
                                static_cast<int16_t>(std::size(game_options_entries)),
                                &page_options,
                                game_options_entries,
                                M_DrawStandardPage,
                                24,
                                32,
                                0,
                                nullptr};

// The two rows whose variables hold a name have status 0x228. "internetserver" and "servername"
// are also on the start server page, there with other labels, so both pages change the same
// settings.
static menuentry_t server_options_entries[] = {
    {0x28, nullptr, "Internet server", {}, 0, "internetserver"},
    {0x228, nullptr, "Master server", {}, 0, "masterserver"},
    {0x228, nullptr, "Server name", {}, 0, "servername"},
};
// Changes settings without starting anything; the page that also starts a server is
// page_start_server.
menupage_t page_server_options = {"M_OPTTTL",
                                  "OPTIONS",
                                  static_cast<int16_t>(std::size(server_options_entries)),
                                  &page_options,
                                  server_options_entries,
                                  M_DrawStandardPage,
                                  28,
                                  40,
                                  0,
                                  nullptr};

// Both rows run the same routine, which has nothing but the row to tell the two kinds of data
// apart. Swapping them would swap what gets erased under each label, so the order must not be
// changed without looking at M_AskEraseData.
static menuentry_t data_options_entries[] = {
    {0x20, nullptr, "Erase Time Attack Data", {.routine = M_AskEraseData}, 0, nullptr},
    {0x20, nullptr, "Erase Secrets Data", {.routine = M_AskEraseData}, 0, nullptr},
};
// A new kind of data needs more than a row here: the shared routine has to know the new place as
// well.
menupage_t page_data_options = {"M_OPTTTL",
                                "OPTIONS",
                                static_cast<int16_t>(std::size(data_options_entries)),
                                &page_options,
                                data_options_entries,
                                M_DrawStandardPage,
                                60,
                                40,
                                0,
                                nullptr};

// The row for the second player is disabled but stays in its place, so "END GAME" keeps index 7.
// Its offset is 0; the gap between 90 and 120 is where it would fit if it were enabled.
static menuentry_t multiplayer_entries[] = {
    {0x20, nullptr, "HOST GAME", {.routine = M_HostGame}, 10, nullptr},
    {0x20, nullptr, "JOIN GAME (Search)", {.routine = M_SearchServers}, 20, nullptr},
    {0x20, nullptr, "JOIN GAME (Specify IP)", {.routine = M_EnterConnectByAddress}, 30, nullptr},
    {0x20, nullptr, "TWO PLAYER GAME", {.routine = M_TwoPlayerGame}, 50, nullptr},
    {0x20, nullptr, "NETWORK OPTIONS", {.routine = M_EnterNetworkOptions}, 70, nullptr},
    {0x20, nullptr, "SETUP PLAYER", {.routine = M_SetupPlayer1}, 90, nullptr},
    {MS_DISABLED, nullptr, "SETUP PLAYER 2", {.routine = M_SetupPlayer2}, 0, nullptr},
    {0x20, nullptr, "END GAME", {.routine = M_AskEndGame}, 120, nullptr},
};
// Goes back to the main page and is itself the page before for the player setup, the start server
// page, the two ways of joining and the network options.
menupage_t page_multiplayer = {"M_MULTI",
                               "Multiplayer",
                               static_cast<int16_t>(std::size(multiplayer_entries)),
                               &page_main,
                               multiplayer_entries,
                               M_DrawStandardPage,
                               13,
                               35,
                               0,
                               nullptr};

// One key handler serves both the name and the player row, so it has to find out which of them has
// the cursor. "Setup Controls..." opens the second player's key table, and because page_controls_1
// goes back to the options, leaving that page does not return here. The offsets jump from 16 to 96
// to leave room for what the page draws.
static menuentry_t player_setup_entries[] = {
    {0x24, nullptr, "Your name", {.routine = M_HandlePlayerSetupKeys}, 0, nullptr},
    {0x328, nullptr, "Your color", {}, 16, "color"},
    {0x24, nullptr, "Your player", {.routine = M_HandlePlayerSetupKeys}, 96, nullptr},
    {0x30, nullptr, "Setup Controls...", {.routine = M_SetupPlayer2Controls}, 120, nullptr},
    {0x36, nullptr, "Second Mouse config...", {.page = &page_mouse_2}, 130, nullptr},
};
// Names a leave routine, which the other pages hanging under the options do without. Pages opened
// from here should therefore be checked for what happens to an edit that is still under way.
menupage_t page_player_setup = {"M_PSETUP",
                                "Multiplayer",
                                static_cast<int16_t>(std::size(player_setup_entries)),
                                &page_multiplayer,
                                player_setup_entries,
                                M_DrawPlayerSetupPage,
                                27,
                                40,
                                0,
                                M_PlayerSetupLeave};

// Two ways of naming a variable stand side by side: the game type and the level by address, the
// other two by name. The string rows leave the address empty and the address rows leave the string
// null; a row should have one of them.
static menuentry_t start_server_entries[] = {
    {0x28, nullptr, "Game Type", {.var = &cv_newgametype}, 10, nullptr},
    {0x28, nullptr, "Advertise on Internet", {}, 20, "internetserver"},
    {0x28, nullptr, "Level", {.var = &cv_nextmap}, 30, nullptr},
    {0x228, nullptr, "Server Name", {}, 40, "servername"},
    {0x30, nullptr, "Start", {.routine = M_StartServer}, 120, nullptr},
};
// Shares M_DrawServerPage with the change level page but not its layout. Here the level row comes
// to 48 + 30 = 78 and the start to 48 + 120 = 168, by y plus offset.
menupage_t page_start_server = {nullptr,
                                "Start Server",
                                static_cast<int16_t>(std::size(start_server_entries)),
                                &page_multiplayer,
                                start_server_entries,
                                M_DrawServerPage,
                                27,
                                48,
                                0,
                                nullptr};

// Works on the same two variables as the start server page, so a choice made on one is already set
// on the other. Nothing takes effect from the table until the last row runs its routine.
static menuentry_t change_level_entries[] = {
    {0x28, nullptr, "Game Type", {.var = &cv_newgametype}, 30, nullptr},
    {0x28, nullptr, "Level", {.var = &cv_nextmap}, 60, nullptr},
    {0x30, nullptr, "Change Level", {.routine = M_ChangeLevelNow}, 120, nullptr},
};
// The level row is at 20 + 60 = 80, close to the 78 of the start server page, although both
// numbers differ. Since the two pages share a drawing routine, an offset changed on one should be
// compared with the other. The page before is the main page, where "Switch Map..." stands.
menupage_t page_change_level = {nullptr,
                                "Change Level",
                                static_cast<int16_t>(std::size(change_level_entries)),
                                &page_main,
                                change_level_entries,
                                M_DrawServerPage,
                                13,
                                20,
                                0,
                                nullptr};

// The row passes its keys to a handler, as the fog colour row does with the same status 0x24. The
// blanks in front of the label belong to the text.
static menuentry_t connect_address_entries[] = {
    {0x24, nullptr, "  IP Address:", {.routine = M_HandleAddressKeys}, 0, nullptr},
};
// Has the same leave routine as the server list, so M_ConnectPageLeave must work whichever of the
// two pages is being closed.
menupage_t page_connect_address = {nullptr,
                                   "Connect Server",
                                   static_cast<int16_t>(std::size(connect_address_entries)),
                                   &page_multiplayer,
                                   connect_address_entries,
                                   M_DrawAddressPage,
                                   27,
                                   40,
                                   0,
                                   M_ConnectPageLeave};

// Three fixed rows come before thirteen rows for servers, so the first server has index 3 and the
// last 15. A row added above them shifts every server by one, which anything that turns a row
// number into a server has to follow. The heading has no action, and its blanks set the column
// titles apart, so they matter for the layout.
static menuentry_t server_list_entries[] = {
    {0x28, nullptr, "Search On", {.var = &cv_serversearch}, 0, nullptr},
    {0x20, nullptr, "Refresh", {.routine = M_RefreshServerList}, 0, nullptr},
    {0x3A, nullptr, "Server Name                      ping plys gt", {}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
    {0x2A, nullptr, nullptr, {.routine = M_ConnectToListedServer}, 0, nullptr},
};
// The server rows have no labels in the table, so their text has to come from M_DrawConnectMenu.
// The number of servers on one screen is fixed by the array and not by this page.
menupage_t page_server_list = {nullptr,
                               "Connect Server",
                               static_cast<int16_t>(std::size(server_list_entries)),
                               &page_multiplayer,
                               server_list_entries,
                               M_DrawConnectMenu,
                               27,
                               40,
                               0,
                               M_ConnectPageLeave};

// The four mode pages and the monitor toggles open through routines, which leaves room for work on
// the way in. The settings between them are plain variables. The offsets go in steps of 10 except
// for the jumps to 60 and 115.
static menuentry_t network_options_entries[] = {
    {0x20, nullptr, "Match Mode Options...", {.routine = M_EnterMatchOptions}, 10, nullptr},
    {0x20, nullptr, "Race Mode Options...", {.routine = M_EnterRaceOptions}, 20, nullptr},
    {0x20, nullptr, "Tag Mode Options...", {.routine = M_EnterTagOptions}, 30, nullptr},
    {0x20, nullptr, "CTF Mode Options...", {.routine = M_EnterCtfOptions}, 40, nullptr},
    {0x28, nullptr, "Server controls skin", {}, 60, "forceskin"},
    {0x28, nullptr, "Allow autoaim", {}, 70, "allowautoaim"},
    {0x28, nullptr, "Allow join player", {}, 80, "allowjoin"},
    {0x28, nullptr, "Disable WAD Downloading", {}, 90, "nodownloading"},
    {0x28, nullptr, "Max Players", {}, 115, "maxplayers"},
    {0x20, nullptr, "Monitor Toggles...", {.routine = M_EnterItemOptions}, 125, nullptr},
};
// The page before for the four mode pages and the three item pages. Its last row comes to 35 + 125
// = 160 by y plus offset.
menupage_t page_network_options = {"M_OPTTTL",
                                   "OPTIONS",
                                   static_cast<int16_t>(std::size(network_options_entries)),
                                   &page_multiplayer,
                                   network_options_entries,
                                   M_DrawStandardPage,
                                   13,
                                   35,
                                   0,
                                   nullptr};

// Eight of these ten variables are also on the tag and CTF pages, so they are one setting shown
// three times and not one per mode. "match_scoring" and "suddendeath" stand on this page alone.
static menuentry_t match_options_entries[] = {
    {0x28, nullptr, "Special Ring Weapons", {}, 10, "specialrings"},
    {0x28, nullptr, "Item Boxes", {}, 20, "matchboxes"},
    {0x28, nullptr, "Item Respawn", {}, 30, "respawnitem"},
    {0x28, nullptr, "Item Respawn time", {}, 40, "respawnitemtime"},
    {0x28, nullptr, "Scoring Type", {}, 50, "match_scoring"},
    {0x28, nullptr, "Sudden Death", {}, 60, "suddendeath"},
    {0x28, nullptr, "Time Limit", {}, 80, "timelimit"},
    {0x28, nullptr, "Point Limit", {}, 90, "pointlimit"},
    {0x28, nullptr, "Intermission Timer", {}, 110, "inttime"},
    {0x28, nullptr, "Advance to next level", {}, 120, "advancemap"},
};
// With a y of 35 it starts 10 lower than the other three mode pages, so equal offsets do not land
// on equal lines: "Item Respawn" is at 65 here and at 55 there.
menupage_t page_match_options = {"M_OPTTTL",
                                 "OPTIONS",
                                 static_cast<int16_t>(std::size(match_options_entries)),
                                 &page_network_options,
                                 match_options_entries,
                                 M_DrawStandardPage,
                                 50,
                                 35,
                                 0,
                                 nullptr};

// Has its own item box variable, "race_itemboxes", where the other mode pages use "matchboxes",
// and it is the one with the laps. The respawn, intermission and next level variables are shared
// with all of them. There is no time or point limit row.
static menuentry_t race_options_entries[] = {
    {0x28, nullptr, "Item Boxes", {}, 20, "race_itemboxes"},
    {0x28, nullptr, "Item Respawn", {}, 30, "respawnitem"},
    {0x28, nullptr, "Item Respawn time", {}, 40, "respawnitemtime"},
    {0x28, nullptr, "Number of Laps", {}, 50, "numlaps"},
    {0x28, nullptr, "Intermission Timer", {}, 90, "inttime"},
    {0x28, nullptr, "Advance to next level", {}, 100, "advancemap"},
};
// The first row has offset 20 and so comes to 45, the same line as the first row of the match page
// at 35 + 10.
menupage_t page_race_options = {"M_OPTTTL",
                                "OPTIONS",
                                static_cast<int16_t>(std::size(race_options_entries)),
                                &page_network_options,
                                race_options_entries,
                                M_DrawStandardPage,
                                50,
                                25,
                                0,
                                nullptr};

// Has no variable of its own: all eight also stand on the match page. A value set here is changed
// for match and CTF too, so a setting meant for tag alone would need a new variable.
static menuentry_t tag_options_entries[] = {
    {0x28, nullptr, "Special Ring Weapons", {}, 10, "specialrings"},
    {0x28, nullptr, "Item Boxes", {}, 20, "matchboxes"},
    {0x28, nullptr, "Item Respawn", {}, 30, "respawnitem"},
    {0x28, nullptr, "Item Respawn time", {}, 40, "respawnitemtime"},
    {0x28, nullptr, "Time Limit", {}, 60, "timelimit"},
    {0x28, nullptr, "Point Limit", {}, 70, "pointlimit"},
    {0x28, nullptr, "Intermission Timer", {}, 90, "inttime"},
    {0x28, nullptr, "Advance to next level", {}, 100, "advancemap"},
};
// The same position as the race and CTF pages. The first row comes to 25 + 10 = 35, the last to 25
// + 100 = 125.
menupage_t page_tag_options = {"M_OPTTTL",
                               "OPTIONS",
                               static_cast<int16_t>(std::size(tag_options_entries)),
                               &page_network_options,
                               tag_options_entries,
                               M_DrawStandardPage,
                               50,
                               25,
                               0,
                               nullptr};

// The tag page's eight variables with "flagtime" added. The wide step from 50 to 100 separates the
// item rows from the limits.
static menuentry_t ctf_options_entries[] = {
    {0x28, nullptr, "Special Ring Weapons", {}, 10, "specialrings"},
    {0x28, nullptr, "Item Boxes", {}, 20, "matchboxes"},
    {0x28, nullptr, "Item Respawn", {}, 30, "respawnitem"},
    {0x28, nullptr, "Item Respawn time", {}, 40, "respawnitemtime"},
    {0x28, nullptr, "Flag Respawn Time", {}, 50, "flagtime"},
    {0x28, nullptr, "Time Limit", {}, 100, "timelimit"},
    {0x28, nullptr, "Point Limit", {}, 110, "pointlimit"},
    {0x28, nullptr, "Intermission Timer", {}, 130, "inttime"},
    {0x28, nullptr, "Advance to next level", {}, 140, "advancemap"},
};
// The lowest row of the four mode pages is here, at 25 + 140 = 165 by y plus offset.
menupage_t page_ctf_options = {"M_OPTTTL",
                               "OPTIONS",
                               static_cast<int16_t>(std::size(ctf_options_entries)),
                               &page_network_options,
                               ctf_options_entries,
                               M_DrawStandardPage,
                               50,
                               25,
                               0,
                               nullptr};

// One of three item pages joined in a ring by their "Next" rows: from here to the kart items, then
// to the monitor items, then back. "superring", "silverring" and "invincibility" are on the
// monitor page as well, so switching one off here switches it off there.
static menuentry_t plorns_items_entries[] = {
    {0x28, nullptr, "Super Ring", {}, 30, "superring"},
    {0x28, nullptr, "Silver Ring", {}, 40, "silverring"},
    {0x28, nullptr, "Air Tank", {}, 50, "airtank"},
    {0x28, nullptr, "Invincibility", {}, 60, "invincibility"},
    {0x30, nullptr, "Next", {.routine = M_EnterKartItemsPage}, 144, nullptr},
};
// All three item pages name the network options as the page before, so leaving ends the ring at
// any point instead of going back one page.
menupage_t page_plorns_items = {"M_PLORNS",
                                "PLORNS",
                                static_cast<int16_t>(std::size(plorns_items_entries)),
                                &page_network_options,
                                plorns_items_entries,
                                M_DrawStandardPage,
                                60,
                                40,
                                0,
                                nullptr};

// None of these seven variables is on another page. The offsets run from 30 to 90, and "Next"
// keeps 144 as on the other two item pages, so it does not move when the player steps round.
static menuentry_t kart_items_entries[] = {
    {0x28, nullptr, "Mushroom", {}, 30, "mushroom"},
    {0x28, nullptr, "Star", {}, 40, "star"},
    {0x28, nullptr, "Shell", {}, 50, "shell"},
    {0x28, nullptr, "Red Shell", {}, 60, "redshell"},
    {0x28, nullptr, "Banana", {}, 70, "banana"},
    {0x28, nullptr, "Fake Item", {}, 80, "fakeitem"},
    {0x28, nullptr, "Bomb", {}, 90, "bomb"},
    {0x30, nullptr, "Next", {.routine = M_EnterMonitorItemsPage}, 144, nullptr},
};
// Has its own title picture and text. Its place in the ring is set by the "Next" row of the page
// before it and not by anything in this structure.
menupage_t page_kart_items = {"M_KART",
                              "KOVAR KART",
                              static_cast<int16_t>(std::size(kart_items_entries)),
                              &page_network_options,
                              kart_items_entries,
                              M_DrawStandardPage,
                              60,
                              40,
                              0,
                              nullptr};

// Labels and variable names differ for four of the shields: Liquid is "watershield", Attraction
// "ringshield", Inferno "fireshield" and Armageddon "bombshield". Search by the variable when
// looking for the code that uses a row. The rows reach offset 120, which leaves little space
// before "Next" at 144.
static menuentry_t monitor_items_entries[] = {
    {0x28, nullptr, "Teleporters", {}, 30, "teleporters"},
    {0x28, nullptr, "Super Ring", {}, 40, "superring"},
    {0x28, nullptr, "Silver Ring", {}, 50, "silverring"},
    {0x28, nullptr, "Super Sneakers", {}, 60, "supersneakers"},
    {0x28, nullptr, "Invincibility", {}, 70, "invincibility"},
    {0x28, nullptr, "Jump Shield", {}, 80, "jumpshield"},
    {0x28, nullptr, "Liquid Shield", {}, 90, "watershield"},
    {0x28, nullptr, "Attraction Shield", {}, 100, "ringshield"},
    {0x28, nullptr, "Inferno Shield", {}, 110, "fireshield"},
    {0x28, nullptr, "Armageddon Shield", {}, 120, "bombshield"},
    {0x30, nullptr, "Next", {.routine = M_EnterPlornsItemsPage}, 144, nullptr},
};
// Carries the general options title, where the other two item pages have titles of their own.
menupage_t page_monitor_items = {"M_OPTTTL",
                                 "OPTIONS",
                                 static_cast<int16_t>(std::size(monitor_items_entries)),
                                 &page_network_options,
                                 monitor_items_entries,
                                 M_DrawStandardPage,
                                 60,
                                 40,
                                 0,
                                 nullptr};

// A single entry without text whose pointer leads to the second help page, so confirming on it
// turns the page. The status 0x06 goes with a page pointer, as 0x26 and 0x36 do elsewhere.
static menuentry_t help_entries[] = {
    {0x06, nullptr, nullptr, {.page = &page_help_2}, 0, nullptr},
};
// The x of 330 lies beyond the width of 320 that the options drawing counts with, so anything
// placed from it falls off the right edge. There is no page before this one.
menupage_t page_help = {nullptr, nullptr,      static_cast<int16_t>(std::size(help_entries)),
                        nullptr, help_entries, M_DrawHelpPage,
                        330,     165,          0,
                        nullptr};

// Confirming here goes on to the main page, so the help runs from the first page through the
// second into the menus.
static menuentry_t help_2_entries[] = {
    {0x06, nullptr, nullptr, {.page = &page_main}, 0, nullptr},
};
// Leaving, unlike confirming, goes back to the first help page. M_DrawNothing fills the drawing
// slot, which no page in these tables leaves null; keep to that when adding a page.
menupage_t page_help_2 = {nullptr,
                          nullptr,
                          static_cast<int16_t>(std::size(help_2_entries)),
                          &page_help,
                          help_2_entries,
                          M_DrawNothing,
                          330,
                          175,
                          0,
                          nullptr};

// The entry has neither text nor action. Both belong to the box being shown and are given when it
// is opened, as M_RebindControlKey does with its text and RebindResponse.
static menuentry_t message_entries[] = {
    {MS_MESSAGE, nullptr, nullptr, {}, 0, nullptr},
};
// The page before is null because a box can come up over any page, and the table cannot know
// which. The way back is taken by code instead, such as the M_ReturnFromMessage call that ends a
// rebinding.
menupage_t page_message = {nullptr,
                           nullptr,
                           static_cast<int16_t>(std::size(message_entries)),
                           nullptr,
                           message_entries,
                           M_DrawMessageMenu,
                           0,
                           0,
                           0,
                           nullptr};

// Lists the 54 pages in the order they are defined above. Nothing ties a new page to this list, so
// it has to be added by hand, or code that walks the array will pass it over. The pointers are
// constant but the pages behind them can be written. Being const at file level, the array is
// visible to other sources only through an extern declaration seen before it.
menupage_t *const menu_pages[] = {
    &page_main,           &page_single_player,   &page_difficulty,    &page_character,
    &page_time_attack,    &page_statistics,      &page_statistics_2,  &page_statistics_3,
    &page_statistics_4,   &page_statistics_5,    &page_extras,        &page_custom_extras,
    &page_bonus_levels,   &page_concept_art_2,   &page_concept_art_1, &page_custom_checklist,
    &page_checklist,      &page_level_select,    &page_options,       &page_control_options,
    &page_controls_1,     &page_controls_2,      &page_joystick,      &page_select_joystick,
    &page_mouse,          &page_mouse_2,         &page_video_options, &page_video_mode,
    &page_gl_options,     &page_gl_lighting,     &page_gl_fog,        &page_gl_gamma,
    &page_gl_development, &page_sound,           &page_game_options,  &page_server_options,
    &page_data_options,   &page_multiplayer,     &page_player_setup,  &page_start_server,
    &page_change_level,   &page_connect_address, &page_server_list,   &page_network_options,
    &page_match_options,  &page_race_options,    &page_tag_options,   &page_ctf_options,
    &page_plorns_items,   &page_kart_items,      &page_monitor_items, &page_help,
    &page_help_2,         &page_message,
};
// Taken from the array, so it follows when a page is added. Valid indexes run from 0 to one less
// than this, 53 with the present list.
const int menu_page_count = static_cast<int>(std::size(menu_pages));
