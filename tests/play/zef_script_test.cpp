/*
 * Feeds short ZEF scripts, held in strings, to ZEF_RunScript and compares both the printed
 * warnings, to the last character, and the game tables the scripts fill. RunScript carries the
 * text in and the captured log out, while W and Total rebuild the log a test expects, so an empty
 * log stands for a script without a warning. The tables are globals shared with the other tests,
 * so a test clears or presets entries before the run when its checks depend on what they held.
 * ZEF_ReadLine and ZEF_ReadToHash are also called directly, on buffers of their own.
 */
#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/z_zone.h"
#include "game/g_game.h"
#include "play/p_action.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_tick.h"
#include "play/zef_script.h"
#include "render/opengl/hwr_light.h"
#include "sound/s_sound.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace
{

// Runs a script held in a string and returns what the reader printed.
std::string RunScript(const std::string &script)
{
    // The first script to find no heap creates it, and later ones share it. This comes before the
    // capture, so nothing printed here can end up in the returned log.
    if (!zone_heap)
        Z_CreateHeap(32);
    // The buffer points into this copy and goes by its length, so the copy has to live until the
    // reader is done.
    std::string text = script;
    zefbuffer_t buffer{text.data(), 0, text.size()};
    T_Capture capture(T_STDERR | T_DEBUGLOG);
    ZEF_RunScript(&buffer);
    return capture.Log();
}

// A warning as printed: the message and the reader's own line break.
std::string W(const std::string &message)
{
    // The break is added even when the message ends in one. A quoted line such as "= 5\n" is
    // therefore followed by an empty line in the log.
    return message + "\n";
}

// The closing line after a script with warnings, singular for exactly one. A script without
// warnings prints no such line, so those cases expect "" and not Total(0).
std::string Total(int count)
{
    return std::to_string(count) + (count == 1 ? " warning" : " warnings") + " in the ZEF lump\n";
}

// Resets the commands unless T_OncePerTest answers false for the mark, which is static so that it
// outlives the call.
void SetUpCommands()
{
    static int mark;
    if (!T_OncePerTest(mark))
        return;
    T_ResetCommands();
}

// Looks an action up by its exact name, upper case included, although a script may write it in
// lower case. An unknown name gives nullptr, which equals the action of a cleared state, so a
// misspelt name here would match a state that has none.
actionf_t Action(const char *name)
{
    for (int i = 0; i < NUMNAMEDACTIONS; i++)
        if (std::strcmp(action_table[i].name, name) == 0)
            return action_table[i].action;
    return nullptr;
}

TEST(ZefScript, WarningsOfTheDispatchAndTheirCount)
{
    // The numbers lie just outside their ranges: 442, 2481 and 1759 are the last thing, frame and
    // sound, so 443, 2482 and 1760 are refused. Lower-case "character" shows that the case of the
    // first word doesn't matter. An unknown key inside a block is reported and counted once for
    // each line, and the block goes on to the next one.
    struct {
        const char *script;
        std::string printed;
    } cases[] = {
        {"THING -1\n", W("Thing -1 doesn't exist\n") + Total(1)},
        {"THING 443\n", W("Thing 443 doesn't exist\n") + Total(1)},
        {"character 15\n", W("Character 15 out of range\n") + Total(1)},
        {"FOO 1\n", W("Unknown word: FOO\n") + Total(1)},
        {"LIGHT 0\n", W("Light number 0 out of range\n") + Total(1)},
        {"CUTSCENE 129\n", W("Cutscene number 129 out of range\n") + Total(1)},
        {"FRAME 2482\nSOUND 1760\nHUDITEM 33\n",
         W("Frame 2482 doesn't exist\n") + W("Sound 1760 doesn't exist\n") +
             W("HUD item number 33 out of range\n") + Total(3)},
        {"MODBY\n", W("missing argument for 'MODBY'\n") + Total(1)},
        {"   \n", W("No word in this line:\n   \n\n") + Total(1)},
        {"VELK 1 nothing\n", W("No value found\n") + Total(1)},
        {"VELK 1 = 4\nVELK 2\n# a comment\n\n", ""},
        {"THING 5\nFOO = 1\nBAR = 2\nBAZ = 3\n", W("Thing 5: unknown word 'FOO'\n") +
                                                     W("Thing 5: unknown word 'BAR'\n") +
                                                     W("Thing 5: unknown word 'BAZ'\n") + Total(3)},
    };
    for (auto &c : cases) {
        EXPECT_EQ(RunScript(c.script), c.printed) << c.script;
        // Warnings don't stop the load: a script whose only line was refused still ends as loaded.
        EXPECT_TRUE(zef_loaded);
    }
}

TEST(ZefScript, ReadLineKeepsNewlineDropsCarriageReturnAndSplitsLongLines)
{
    std::string text = "AB\r\nCDEFG";
    zefbuffer_t b{text.data(), 0, text.size()};
    // Room for three characters and the terminator. "AB\r\n" fits in one read because the dropped
    // carriage return takes no place, while "CDEFG" needs two reads, "CDE" and "FG".
    char line[4];
    ASSERT_NE(ZEF_ReadLine(line, sizeof line, &b), nullptr);
    EXPECT_STREQ(line, "AB\n");
    ASSERT_NE(ZEF_ReadLine(line, sizeof line, &b), nullptr);
    EXPECT_STREQ(line, "CDE");
    ASSERT_NE(ZEF_ReadLine(line, sizeof line, &b), nullptr);
    EXPECT_STREQ(line, "FG");
    // The end shows only on the call that finds nothing left; the unfinished last line "FG" was
    // still handed out before it.
    EXPECT_EQ(ZEF_ReadLine(line, sizeof line, &b), nullptr);

    std::string multi = "one\ntwo#three";
    zefbuffer_t m{multi.data(), 0, multi.size()};
    char text2[32];
    ASSERT_NE(ZEF_ReadToHash(text2, sizeof text2, &m), nullptr);
    // Line breaks don't stop this reader, and the hash itself is part of the result.
    EXPECT_STREQ(text2, "one\ntwo#");
}

TEST(ZefScript, ThingKeysFillTheirFieldsAndNumbersOutsideTheTablesAreRefused)
{
    mobjtype_t &t = mobjtype_table[250];
    // Cleared first, so that the zeros checked below prove that a refused value was not stored.
    t = mobjtype_t{};
    // The empty line ends the first block. The second block for the same thing adds to it and
    // doesn't start the entry afresh, so both sets of values must be there at the end.
    std::string out = RunScript("THING 250\n"
                                "MAPTHINGNUM = 1500\n"
                                "SPAWNSTATE = 2481\n"
                                "DEATHSOUND = 1759\n"
                                "XDEATHSTATE = 12\n"
                                "RADIUS = 1048576 # 16 units\n"
                                "SEESTATE = 2482\n"
                                "PAINSOUND = -1\n"
                                "\n"
                                "THING 250\n"
                                "RAISESTATE = 7");
    EXPECT_EQ(out, W("Thing 250: SEESTATE 2482 out of range\n") +
                       W("Thing 250: PAINSOUND -1 out of range\n") + Total(2));
    EXPECT_EQ(t.doomednum, 1500);
    EXPECT_EQ(t.spawnstate, 2481);
    EXPECT_EQ(t.deathsound, 1759);
    EXPECT_EQ(t.xdeathstate, 12);
    // 16 * 65536, with the remark after '#' cut off.
    EXPECT_EQ(t.radius, 1048576);
    EXPECT_EQ(t.seestate, 0);
    EXPECT_EQ(t.painsound, 0);
    // The last line has no line break, yet its one-digit value arrives whole. The frame block in
    // the next test treats such a line differently.
    EXPECT_EQ(t.raisestate, 7);
}

TEST(ZefScript, FrameKeysActionsAndTheLastLineWithoutNewline)
{
    state_t &s = state_table[1500];
    s = state_t{};
    // Starts from a real action, so the later check shows that the script replaced it.
    s.action = Action("A_PAIN");
    std::string out = RunScript("FRAME 1500\n"
                                "SPRITENUMBER = 12\n"
                                "SPRITESUBNUMBER = 32769\n"
                                "NEXT = 1501\n"
                                "VAR1 = -4\n"
                                "ACTION = a_look\n"
                                "ACTION = A_BOGUS\n"
                                "NEXT = 2482\n"
                                "SPRITENUMBER = 369\n"
                                "DURATION = 35");
    // NEXT and SPRITENUMBER each come twice, first valid and then one past the end. The refused
    // second value must leave the first in place, and A_BOGUS must likewise leave the action set
    // by the line before it.
    EXPECT_EQ(out, W("Unknown action A_BOGUS\n") + W("Frame 1500: NEXT 2482 out of range\n") +
                       W("Frame 1500: SPRITENUMBER 369 out of range\n") + Total(3));
    EXPECT_EQ(s.sprite, 12);
    // 32769 is 0x8001: the value is stored whole, high bit included, and not checked as a plain
    // frame number.
    EXPECT_EQ(s.frame, 32769);
    EXPECT_EQ(s.nextstate, 1501);
    EXPECT_EQ(s.var1, -4);
    EXPECT_EQ(s.action, Action("A_LOOK"));
    EXPECT_EQ(s.tics, 3); // the value loses its last character

    EXPECT_EQ(RunScript("FRAME 1500\nACTION = NONE\n"), "");
    // NONE is accepted as a name and clears the action without a warning.
    EXPECT_EQ(s.action, nullptr);
}

TEST(ZefScript, DoubleActionChainThatLoopsOrLeavesTheTableIsRefused)
{
    // The chain check follows what the states hold at that moment, so leftovers in these four
    // could change its verdict.
    for (int i = 1600; i < 1604; i++)
        state_table[i] = state_t{};
    // A chain into a plain state is fine.
    EXPECT_EQ(RunScript("FRAME 1600\nACTION = A_DUALACTION\nVAR1 = 1601\nVAR2 = 1601\n"), "");
    EXPECT_EQ(state_table[1600].action, Action("A_DUALACTION"));

    // 1600 already enters 1601 from the script above. Letting 1601 enter 1600 closes the circle
    // 1601, 1600, 1601, even though its other branch, 1602, is a plain state.
    std::string loop = W("Frame 1601: A_DUALACTION chain leaves the table or loops\n") + Total(1);
    EXPECT_EQ(RunScript("FRAME 1601\nACTION = A_DUALACTION\nVAR1 = 1602\nVAR2 = 1600\n"), loop);
    // The frame being read pays for the loop: it loses its action and parameters, while 1600 was
    // accepted earlier and is not what the warning names.
    EXPECT_EQ(state_table[1601].action, nullptr);
    EXPECT_EQ(state_table[1601].var2, 0);

    std::string self = W("Frame 1602: A_DUALACTION chain leaves the table or loops\n") + Total(1);
    EXPECT_EQ(RunScript("FRAME 1602\nACTION = A_DUALACTION\nVAR1 = 1602\n"), self);
    EXPECT_EQ(state_table[1602].action, nullptr);

    std::string outside =
        W("Frame 1603: A_DUALACTION chain leaves the table or loops\n") + Total(1);
    // 5000 is past the last state, 2481, so the chain would leave the table.
    EXPECT_EQ(RunScript("FRAME 1603\nACTION = A_DUALACTION\nVAR2 = 5000\n"), outside);
    EXPECT_EQ(state_table[1603].var2, 0);

    // Sixty double actions, each entering the next twice, written from the
    // end: the last frame's check has 2^60 paths but sixty states.
    std::string ladder;
    // Counting down means that each frame's target is already a double action when the frame is
    // checked, so the check of 1700 has the whole ladder below it. Counting up would only ever
    // meet targets not yet filled in.
    for (int i = 1760; i >= 1700; i--)
        ladder += "FRAME " + std::to_string(i) +
                  "\nACTION = A_DUALACTION\nVAR1 = " + std::to_string(i + 1) +
                  "\nVAR2 = " + std::to_string(i + 1) + "\n\n";
    // Reaching one state by two branches is not a loop. The check must also remember the states it
    // has finished, or the doubling paths would keep it from ending in any useful time.
    EXPECT_EQ(RunScript(ladder), "");
    EXPECT_EQ(state_table[1700].action, Action("A_DUALACTION"));
}

TEST(ZefScript, ActionParametersThatIndexATableAreChecked)
{
    // Which parameter is checked depends on the action: A_PLAYSOUND refuses VAR1 = 1760 but takes
    // VAR2 = 99999, and A_SETTICS takes any number here. For the spawning action 65978 is 65536 +
    // 442, so the type is read from the low 16 bits and is the last valid one.
    struct {
        const char *body;
        bool refused;
    } cases[] = {
        {"ACTION = A_RANDOMSTATE\nVAR1 = 2481\nVAR2 = 0\n", false},
        {"ACTION = A_RANDOMSTATE\nVAR1 = 2482\n", true},
        {"ACTION = A_RANDOMSTATERANGE\nVAR2 = -1\n", true},
        {"ACTION = A_PLAYSOUND\nVAR1 = 1759\nVAR2 = 99999\n", false},
        {"ACTION = A_PLAYSOUND\nVAR1 = 1760\n", true},
        {"ACTION = A_SPAWNOBJECTRELATIVE\nVAR1 = -1\nVAR2 = 65978\n", false}, // type 442
        {"ACTION = A_SPAWNOBJECTABSOLUTE\nVAR2 = 443\n", true},
        {"ACTION = A_SETTICS\nVAR1 = 99999\n", false},
    };
    for (auto &c : cases) {
        // Cleared for each case, since a body may set only one parameter: the 99999 left in VAR2
        // by the fourth case would otherwise still be there in the fifth.
        state_table[1650] = state_t{};
        std::string out = RunScript(std::string("FRAME 1650\n") + c.body);
        if (c.refused) {
            EXPECT_EQ(out, W("Frame 1650: action parameter out of range\n") + Total(1)) << c.body;
            // One bad parameter drops the action and both parameters, not just the bad value.
            EXPECT_EQ(state_table[1650].action, nullptr) << c.body;
            EXPECT_EQ(state_table[1650].var1, 0) << c.body;
            EXPECT_EQ(state_table[1650].var2, 0) << c.body;
        } else {
            EXPECT_EQ(out, "") << c.body;
            EXPECT_NE(state_table[1650].action, nullptr) << c.body;
        }
    }
}

TEST(ZefScript, SoundSpriteAndLightBlocks)
{
    sfx_table[1700] = sfxrecord_t{};
    sprite_lights[5] = nullptr;
    light_types[40] = light_t{};
    // The sprite block comes before the block that fills light 40. That works because the sprite
    // keeps a pointer to the table entry, so it sees whatever is written there later.
    std::string out = RunScript("SOUND 1700\nSINGULAR = 1\nPRIORITY = 64\nFLAGS = 8\nLOUD = 1\n\n"
                                "SPRITE 5\nLIGHTTYPE = 61\nLIGHTTYPE = 40\n\n"
                                "LIGHT 40\nTYPE = 3\nOFFSETY = -1.5\nCORONACOLOR = 1627369727\n"
                                "DYNAMICRADIUS = 2.5\nGLOW = 1\n");
    EXPECT_EQ(out, W("Sound 1700 : unknown word 'LOUD'\n") +
                       W("Sprite 5: LIGHTTYPE 61 out of range\n") +
                       W("Light 40: unknown word 'GLOW'\n") + Total(3));
    EXPECT_EQ(sfx_table[1700].singular, 1);
    EXPECT_EQ(sfx_table[1700].priority, 64);
    EXPECT_EQ(sfx_table[1700].flags, 8);
    EXPECT_EQ(sprite_lights[5], &light_types[40]);
    EXPECT_EQ(light_types[40].kind, 3);
    EXPECT_FLOAT_EQ(light_types[40].yoffset, -1.5f);
    // The colour is given in decimal: 1627369727 is 0x60FFB0FF.
    EXPECT_EQ(light_types[40].coronacolor, 0x60FFB0FFu);
    EXPECT_FLOAT_EQ(light_types[40].dynamicradius, 2.5f);
    // No key sets this one; it is worked out from the radius, 2.5 * 2.5, and has to follow it.
    EXPECT_FLOAT_EQ(light_types[40].dynamicradius_sq, 6.25f);
}

TEST(ZefScript, LightTypesWithACoronaTheRendererDoesNotKnowAreRefused)
{
    const struct {
        int type;
        bool taken;
    } cases[] = {{0, true},  {1, true},  {2, true},     {3, true},    {0x13, true},
                 {5, false}, {7, false}, {0x11, false}, {0x15, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        light_types[41] = light_t{};
        // A marker that is none of the tried types. With zero here, a refused type could not be
        // told from an accepted type 0.
        light_types[41].kind = 0xEE;
        std::string out = RunScript("LIGHT 41\nTYPE = " + std::to_string(c.type) + "\n");
        EXPECT_EQ(light_types[41].kind, c.taken ? c.type : 0xEE);
        // The warning must appear exactly when the type is refused, so both sides are compared as
        // truth values.
        EXPECT_EQ(out.find("unknown light type") != std::string::npos, !c.taken) << out;
    }
    light_types[41] = light_t{};
}

TEST(ZefScript, LevelBlockFillsTheHeaderAndPassesOverLinesWithoutKeyOrValue)
{
    P_ResetMapHeader(7);
    // Taken before the run, so the script has to fill this same header in place.
    levelheader_t *h = P_MapHeader(7);
    std::string out = RunScript("LEVEL 7\n"
                                "LevelName = Long Loop\n"
                                "ACT = 2\n"
                                "ACT = 20\n"
                                "TYPEOFLEVEL = 12290\n"
                                "INTERSCREEN = INTERPIC9\n"
                                "= 5\n"
                                "SKYNUM =\n"
                                "NOTHING HERE\n"
                                "RUNZEF = extra # comment\n"
                                "COLOUR = 3\n");
    // Lines without a key or a value cost a warning each but don't end the block, as the keys
    // after them are still read. ACT = 20 is refused and leaves the 2 from the line before.
    EXPECT_EQ(out, W("Level header 7: invalid act number 20\n") +
                       W("No word in this line:\n= 5\n") + W("No value found\n") +
                       W("No value found\n") + W("Level header 7: unknown word 'COLOUR'\n") +
                       Total(5));
    EXPECT_STREQ(h->levelname, "LONG LOOP");
    EXPECT_EQ(h->act, 2);
    // 12290 is 0x3002, stored as a set of bits.
    EXPECT_EQ(h->typeoflevel, 0x3002);
    // The name is cut to eight characters. Exactly eight are compared, so the check doesn't count
    // on a terminator behind them.
    EXPECT_EQ(std::string(h->interscreen, 8), "INTERPIC");
    EXPECT_EQ(h->skynum, 7);
    // The value ends at '#', but the blank before it stays, hence the trailing space.
    EXPECT_STREQ(h->runzef, "EXTRA ");
}

TEST(ZefScript, CutsceneScenesTextAndClampedCounts)
{
    // Scene 129 is refused, yet its text must still be read up to the hash. The empty line inside
    // it would otherwise end the block, and "text#" would be taken for a key.
    std::string out = RunScript("CUTSCENE 3\n"
                                "NUMSCENES 200\n"
                                "SCENE 2\n"
                                "NUMBEROFPICS = 9\n"
                                "PIC3NAME = INTRO1\n"
                                "PIC3DURATION = 175\n"
                                "TEXTXPOS = 16\n"
                                "SCENETEXT = First line\n"
                                "second\n"
                                "third#\n"
                                "SCENE 129\n"
                                "SCENETEXT = lost\n"
                                "\n"
                                "text#\n"
                                "BANNER 1\n"
                                "NUMSCENES\n"
                                "\n");
    // The script counts cutscenes from 1, but this warning prints the table index, so CUTSCENE 3
    // appears as 2. The last message has no line break of its own, which is why W is left out and
    // the total follows directly.
    EXPECT_EQ(out, W("Scene number 129 out of range\n") +
                       W("Cutscene 2: unknown word 'BANNER', Scene <num> expected.\n") +
                       W("No value for token NUMSCENES") + Total(3));
    const cutscene_t &cs = cutscenes[2];
    // 200 is lowered to 128 without a warning, and the later NUMSCENES without a value doesn't
    // change it. The nine pictures below become eight in the same way.
    EXPECT_EQ(cs.numscenes, 128);
    const scene_t &s = cs.scene[1];
    EXPECT_EQ(s.numpics, 8);
    EXPECT_EQ(std::string(s.picname[2], 6), "INTRO1");
    EXPECT_EQ(s.picduration[2], 175);
    EXPECT_EQ(s.textxpos, 16);
    ASSERT_NE(s.text, nullptr);
    // A scene's text keeps its closing hash, unlike the character text further down.
    EXPECT_STREQ(s.text, "First line\nsecond\nthird#");
}

TEST(ZefScript, UnlockableHudItemAndEmblemBlocks)
{
    // The script never sets a time, so the zero checked later shows that an UNLOCKABLE block
    // clears its entry before filling it.
    unlockables[1].neededtime = 99;
    std::string out =
        RunScript("UNLOCKABLE 2\nNAME = Bonus Track\nNEEDEDEMBLEMS = 4\nTYPE = 1\nVAR = 25\n"
                  "COLOR = 1\n\n"
                  "HUDITEM 32\nX = 250\nY = 30\nZ = 1\n\n"
                  "EMBLEM 512\nX = -64\nMAPNUM = 5\nPLAYERNUM = 255\nCOLLECTED = 1\n");
    EXPECT_EQ(out, W("Unlockable 2: unknown word 'COLOR'\n") +
                       W("HUD item 32: unknown word 'Z'\n") +
                       W("Emblem: unknown word 'COLLECTED'\n") + Total(3));
    EXPECT_STREQ(unlockables[1].name, "BONUS TRACK");
    EXPECT_EQ(unlockables[1].neededemblems, 4);
    EXPECT_EQ(unlockables[1].neededtime, 0);
    EXPECT_EQ(unlockables[1].var, 25);
    EXPECT_EQ(hud_item_table[32].x, 250);
    EXPECT_EQ(hud_item_table[32].y, 30);
    // Emblems and unlockables count from 1, so number 512 is entry 511; HUD items use their number
    // as the index.
    EXPECT_EQ(emblem_table[511].x, -64);
    EXPECT_EQ(emblem_table[511].mapnum, 5);
    EXPECT_EQ(emblem_table[511].player, 255);
    // COLLECTED is not a key, so a script can't mark an emblem as found.
    EXPECT_EQ(emblem_table[511].collected, 0);
}

TEST(ZefScript, CharacterBlocksOfOneNumberFillTwoFreeSlots)
{
    // Leaves 12, 13 and 14 free, one for each of the first three blocks below.
    for (int i = 0; i < NUMCHARSLOTS; i++)
        character_slot_status[i] = {i < 12 ? CHARSLOT_USED : CHARSLOT_FREE, nullptr};
    // STATUS = 32 marks the block's slot as used, which sends the next block numbered 12 on to the
    // next free one. In the second block STATUS follows '#' on the same line, since reading
    // resumes right behind the hash.
    std::string out =
        RunScript("CHARACTER 12\nPICNAME = CHRA\nPLAYERNAME = Ann\nSTATUS = 32\n\n"
                  "CHARACTER 12\nSKINNAME = bee\nPLAYERTEXT = One\nTwo#STATUS = 32\n\n"
                  "CHARACTER 12\nPICNAME = CHRC\nSTATUS = 32\nWINGS = 2\n\n"
                  "CHARACTER 12\nPICNAME = CHRD\nSKINNAME = NONE\n\n");
    // The warning names slot 14, where the third block ended up, and not the 12 written in the
    // script.
    EXPECT_EQ(out, W("readPlayer 14: unknown word 'WINGS'\n") + Total(1));
    EXPECT_STREQ(character_slots[12].picname, "CHRA");
    EXPECT_STREQ(character_slots[12].playername, "ANN");
    // Compares addresses: the menu entry points at the slot's own name and holds no copy.
    EXPECT_EQ(character_slot_status[12].name, character_slots[12].playername);
    EXPECT_STREQ(character_slots[13].skinname, "BEE");
    EXPECT_STREQ(character_slots[13].description, "One\nTwo");
    EXPECT_STREQ(character_slots[14].picname, "CHRC");
    EXPECT_EQ(character_slot_status[14].status, CHARSLOT_USED);
    // With every slot taken the fourth block stores nothing.
    EXPECT_STRNE(character_slots[0].picname, "CHRD");
    // STATUS other than 32 frees the block's own slot without a search.
    EXPECT_EQ(RunScript("CHARACTER 3\nSTATUS = 0\n"), "");
    EXPECT_EQ(character_slot_status[3].status, CHARSLOT_FREE);
    // Slot 3 was just freed and is now the only free one, so a search from the start must stop
    // there.
    EXPECT_EQ(ZEF_NextFreeCharacterSlot(0), 3);
}

TEST(ZefScript, PlayerTextEndsAtItsSeventhLineBreak)
{
    // With every slot free, the block numbered 0 gets slot 0 itself.
    for (int i = 0; i < NUMCHARSLOTS; i++)
        character_slot_status[i].status = CHARSLOT_FREE;
    RunScript("CHARACTER 0\nPLAYERTEXT = 1\n2\n3\n4\n5\n6\n7\n8#\n\n");
    // The seventh break is the one after "7". It is dropped together with everything behind it, so
    // "8" is lost.
    EXPECT_STREQ(character_slots[0].description, "1\n2\n3\n4\n5\n6\n7");
}

TEST(ZefScript, MainCfgSettingsAndGameDataName)
{
    SetUpCommands();
    // The game rules the script changes go back for the tests after this one.
    struct saved_t {
        // The values are copied when the object is made, so it must stand before the first script.
        // The destructor puts them back however the test ends.
        int32_t start = sstage_start, end = sstage_end;
        decltype(invulntics) invuln = invulntics;
        decltype(disablespeedadjust) speed = disablespeedadjust;
        decltype(numemblems) emblems = numemblems;
        ~saved_t()
        {
            sstage_start = start;
            sstage_end = end;
            invulntics = invuln;
            disablespeedadjust = speed;
            numemblems = emblems;
        }
    } saved;
    mod_keeps_data = false;
    std::string out = RunScript("MAINCFG 1\n"
                                "SSTAGE_START = 60\n"
                                "INVULNTICS = 350\n"
                                "DISABLESPEEDADJUST = 257\n"
                                "NUMEMBLEMS = 508\n"
                                "GAMEDATA = MyMod.dat\n"
                                "TURBO = 1\n");
    EXPECT_EQ(out, W("Maincfg: unknown word 'TURBO'\n") + Total(1));
    EXPECT_EQ(sstage_start, 60);
    // The script gives only the start; the end is set along with it, six higher.
    EXPECT_EQ(sstage_end, 66);
    EXPECT_EQ(invulntics, 350);
    EXPECT_EQ(disablespeedadjust, 1);
    EXPECT_EQ(numemblems, 510);
    // This value ends up in lower case, and the folder name is the same without its extension.
    EXPECT_STREQ(gamedata_name, "mymod.dat");
    EXPECT_STREQ(mod_folder_name, "mymod");
    EXPECT_TRUE(mod_keeps_data);

    EXPECT_EQ(RunScript("MAINCFG 1\nSSTAGE_START = 2147483647\n"), "");
    // 2147483647 + 6 doesn't fit in 32 bits, so the end stops at the largest value and doesn't
    // wrap to a negative one.
    EXPECT_EQ(sstage_end, INT32_MAX);
}

TEST(ZefScript, ExecCfgFileRunsAsDataText)
{
    SetUpCommands();
    // Script values reach us upper-cased.
    FILE *script = std::fopen("EXTRA.CFG", "w");
    ASSERT_NE(script, nullptr);
    std::fputs("echo extra ran\nexec extra.cfg\n", script);
    std::fclose(script);
    // EXECCFG only puts the file's lines in the command queue. Their output is therefore absent
    // here and appears once CMD_RunQueue runs under the second capture.
    EXPECT_EQ(RunScript("MAINCFG 1\nEXECCFG = extra.cfg\n"), "executing EXTRA.CFG\n");
    T_Capture capture(T_STDERR | T_DEBUGLOG);
    CMD_RunQueue();
    // The file's own lines run, but not its file commands.
    EXPECT_EQ(capture.Log(), "extra ran \nexec is not allowed from data-supplied text\n");
}

TEST(ZefScript, ModByAppendsToTheCreditsPageWithinItsLines)
{
    mod_credits = modcredits_t{};
    EXPECT_EQ(RunScript("MODBY Jo Plorn\n"), "");
    EXPECT_STREQ(mod_credits.line[0], "Jo Plorn");
    // The first MODBY fills both of these lines with the same name.
    EXPECT_STREQ(mod_credits.line[1], "Jo Plorn");
    EXPECT_STREQ(mod_credits.title, "Modification By\n");
    EXPECT_TRUE(mod_credits_page);
    EXPECT_TRUE(mod_credited);
    // Many long lines fill the page's lines and stop there.
    std::string many;
    // 20 names of 200 characters, far more than the page is meant to take.
    for (int i = 0; i < 20; i++)
        many += "MODBY " + std::string(200, 'x') + "\n";
    EXPECT_EQ(RunScript(many), "");
    // A full line stops one short of its size, which leaves room for the terminator.
    EXPECT_EQ(std::strlen(mod_credits.line[0]), MODCREDITS_LINE - 1);
    EXPECT_EQ(std::strlen(mod_credits.title), MODCREDITS_LINE - 1);
}

TEST(ZefScript, ResetDataRestoresTheSelectedTables)
{
    // Known values go in before the backup, because the backup is what RESETDATA brings back. The
    // changes that follow it are the ones to be undone.
    std::strcpy(sprite_names[200], "F010");
    state_table[1700] = state_t{};
    mobjtype_table[300] = mobjtype_t{};
    P_BackupObjectTables();
    std::strcpy(sprite_names[200], "ABCD");
    state_table[1700].tics = 9;
    mobjtype_table[300].mass = 9;
    // The value is a set of bits, one for each table: 2 restores the states alone, and 7, which is
    // 1 + 2 + 4, restores the sprite names and things as well.
    RunScript("MAINCFG 1\nRESETDATA = 2\n");
    EXPECT_EQ(state_table[1700].tics, 0);
    EXPECT_STREQ(sprite_names[200], "ABCD");
    EXPECT_EQ(mobjtype_table[300].mass, 9);
    RunScript("MAINCFG 1\nRESETDATA = 7\n");
    EXPECT_STREQ(sprite_names[200], "F010");
    EXPECT_EQ(mobjtype_table[300].mass, 0);
}

} // namespace
