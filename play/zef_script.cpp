// The ZEF script reader and its blocks. Scripts come from archives, map
// headers and the console, so every number that indexes a table is checked
// here and every text is copied with its field's size.
#include "play/zef_script.h"
#include "core/m_flags.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/g_gamedata.h" // a switch of the game-data file saves the old one, reads the new
#include "platform/i_system.h"
#include "play/p_action.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_tick.h"
#include "sound/s_sound.h"

#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Reads text scripts that change the game's tables: headers of a word and a number open blocks,
// and an empty line ends a block's body. ZEF_ReadLump loads a lump into a buffer for
// ZEF_RunScript, which looks the header word up in zef_blocks, checks the number and calls that
// block's reader. The readers share the buffer, whose cursor is the only record of the position,
// so a reader has to consume its own body. They fetch lines through ReadKeyedLine with one of
// three split functions, which decide how key and value must be written. ZEF_Warning reports and
// counts refused lines, and reading normally goes on.
int zef_warnings;
// Set at the end of ZEF_RunScript, whether or not the script gave warnings.
bool zef_loaded;
// The script being read comes from an archive with the untrusted mark; set
// by ZEF_ReadLump for the lump it reads.
static bool reading_untrusted;

cvar_t cv_runscripts = {"runscripts", "Yes", 0, cv_yesno, nullptr, 1};

// Scripts number cutscenes and unlockables from 1, and the block table subtracts 1, so CUTSCENE 1
// fills cutscenes[0].
cutscene_t cutscenes[NUMCUTSCENES];
unlockable_t unlockables[NUMUNLOCKABLES];
charslot_t character_slots[NUMCHARSLOTS];
// The twelve shipped characters hold slots 0..11 until a script frees one.
charslotstatus_t character_slot_status[NUMCHARSLOTS] = {
    {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr},
    {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr},
    {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr},
    {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr}, {CHARSLOT_USED, nullptr},
    {CHARSLOT_FREE, nullptr}, {CHARSLOT_FREE, nullptr}, {CHARSLOT_FREE, nullptr},
};
// The overlay's own placement until a script moves an item.
huditem_t hud_item_table[NUMHUDITEMS] = {
    {52, 215},  {16, 192},  {46, 45},   {10, 45},   {220, 10},  {288, 10}, {5, 4},
    {52, 8},    {266, 73},  {333, 222}, {140, 10},  {208, 10},  {216, 10}, {192, 10},
    {192, 10},  {115, 4},   {169, 26},  {177, 26},  {153, 26},  {153, 26}, {288, 40},
    {112, 56},  {110, 93},  {160, 93},  {124, 160}, {168, 176}, {130, 93}, {132, 168},
    {152, 168}, {172, 168}, {224, 6},   {260, 8},   {260, 20},
};
// Emblem numbers in scripts start at 1; the EMBLEM reader itself subtracts 1 to get the index
// here.
emblem_t emblem_table[MAXEMBLEMS];
int32_t numemblems = 20;
modcredits_t mod_credits;
bool mod_credits_page;
bool mod_credited;

// Defaults for the settings down to titlescrollspeed. A MAINCFG block replaces them by key with
// the number as written, with no range check.
int32_t invulntics = 700, sneakertics = 700, flashingtics = 105, fenkoflytics = 96;
int32_t underwatertics = 1050, spacetimetics = 385, extralifetics = 140;
int32_t paralooptics = 700, helpertics = 700, gameovertics = 1575;
int32_t looptitle = 0, titlescrollspeed = 80;
uint8_t creditscutscene;
uint8_t disablespeedadjust;

namespace
{

constexpr size_t LINESIZE = 1000; // a line holds at most 999 characters

// Copies at most max characters of the text and terminates (out has max + 1).
void CopyText(char *out, size_t max, const char *text)
{
    // Cuts an overlong text without a warning. With max 3, "HELLO" is stored as "HEL" and its
    // terminator lands in out[3], which is why out needs max + 1 bytes.
    size_t n = std::strlen(text);
    if (n > max)
        n = max;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// Needed because the line readers keep the line break, which would otherwise end up inside the
// last word or value.
void StripNewline(char *line)
{
    char *nl = std::strchr(line, '\n');
    if (nl)
        *nl = 0;
}

// Everything from the first '#' is dropped, wherever it stands, so a value read from a cut line
// cannot contain that character.
void CutComment(char *line)
{
    char *hash = std::strchr(line, '#');
    if (hash)
        *hash = 0;
}

// The next body line, or false at the empty line that ends the block or at
// the end of the text.
bool ReadBodyLine(char *line, zefbuffer_t *buffer)
{
    // The test is made on the raw line, before any comment is cut. A line with only a comment
    // therefore does not end a block, and neither does one with only spaces.
    if (!ZEF_ReadLine(line, LINESIZE, buffer))
        return false;
    return line[0] != '\n';
}

// Leaves the cursor after the empty line that ends the body, so that ZEF_RunScript meets the next
// header and not leftover keys.
void SkipBody(zefbuffer_t *buffer)
{
    char line[LINESIZE];
    while (ReadBodyLine(line, buffer)) {
    }
}

// Splits a body line at its first '=' for the readers that need exactly one
// space on each side: the key ends one character before the '=', the value
// starts two after it; both are upper-cased. A line without a key or value
// is passed over with a warning.
bool SplitAtEquals(char *text, char *work, char **key, char **value)
{
    std::memcpy(work, text, LINESIZE);
    char *line = work;
    CutComment(line);
    StripNewline(line);
    // Only the first '=' divides the line, so a value may contain more of them, and it may contain
    // spaces.
    char *eq = std::strchr(line, '=');
    if (!eq) {
        // A line that held nothing but a comment is empty by now and is passed over silently; a
        // warning is given only when some text is left.
        if (line[0])
            ZEF_Warning("No value found\n");
        return false;
    }
    size_t at = size_t(eq - line);
    size_t len = std::strlen(line);
    // This check also protects the write to line[at - 1] below, which would land in front of the
    // buffer if '=' were the first character.
    if (at == 0) {
        ZEF_Warning("No word in this line:\n%s\n", line);
        return false;
    }
    // With '=' as the last character, eq + 2 would point past the terminator. With one character
    // after it, eq + 2 is the terminator itself and the value is an empty text.
    if (at + 1 >= len) {
        ZEF_Warning("No value found\n");
        return false;
    }
    // For "ACT = 3" the '=' is at index 4: the terminator goes to index 3, leaving "ACT", and the
    // value starts at index 6 with "3". Written as "ACT=3" the same steps give the key "AC" and an
    // empty value.
    line[at - 1] = 0;
    *key = line;
    *value = eq + 2;
    ZEF_UpperCase(*key);
    // Text values are changed too, so level names, file names and credits taken through this
    // function arrive in capitals.
    ZEF_UpperCase(*value);
    return true;
}

// The first word of a line, upper-cased, in the work copy; null when none.
char *FirstWord(char *work, char **rest)
{
    // strtok keeps its place in a hidden static, so the call for the rest must follow directly,
    // with no other strtok user in between.
    char *word = std::strtok(work, " ");
    if (word)
        ZEF_UpperCase(word);
    // The second call skips spaces and '=' alike, so "KEY = 5", "KEY=5" after a space and "KEY 5"
    // differ only in where the key ends: the key itself is cut at a space alone.
    if (rest)
        *rest = word ? std::strtok(nullptr, " =") : nullptr;
    return word;
}

// The value word of the FRAME, CHARACTER and scene readers: upper-cased,
// without its last character (a line's newline).
void TrimValueWord(char *value)
{
    ZEF_UpperCase(value);
    // "12\n" becomes "12". The length test keeps an empty value from writing in front of its first
    // byte.
    size_t n = std::strlen(value);
    if (n)
        value[n - 1] = 0;
}

// Key and value are the first two words; the key is upper-cased, and line
// loses its comment and newline too (a value read from it stops there).
bool SplitWords(char *line, char *work, char **key, char **value)
{
    // The cut is made in line and not just in the copy because callers go on to read the number
    // from line with ZEF_ValueAfterEquals. In "SPEED = 5 # fast" they see only " 5 " after the
    // '='.
    CutComment(line);
    StripNewline(line);
    std::memcpy(work, line, LINESIZE);
    *key = std::strtok(work, " ");
    if (!*key)
        return false;
    // The value here is simply the second word. In "SPEED = 5" that is "=", so readers of such
    // lines ignore it and take the number from line; only the cutscene reader, with lines like
    // "SCENE 3", uses it.
    ZEF_UpperCase(*key);
    *value = std::strtok(nullptr, " ");
    return true;
}

// Key and value are the first word and the word after it past any '=', the
// value cut as TrimValueWord does (the newline stays in until then); line is
// left whole for a value that reads on over several lines.
bool SplitValueWord(char *line, char *work, char **key, char **value)
{
    // Only the copy is cut. ReadMultiLineText needs the line with its '#' and line break intact to
    // tell whether the text ends there.
    std::memcpy(work, line, LINESIZE);
    CutComment(work);
    *key = FirstWord(work, value);
    // A line of spaces gives "\n" as its first word, since only spaces separate words here; it
    // counts as having no key.
    if (!*key || **key == '\n')
        return false;
    if (*value)
        TrimValueWord(*value);
    return true;
}

// Divides a body line into key and value (in work); false for a line without a key.
using splitfn_t = bool (*)(char *line, char *work, char **key, char **value);

// The next line of a block that has a key, divided by split; false at the end
// of the block. line and work hold LINESIZE bytes.
bool ReadKeyedLine(zefbuffer_t *buffer, char *line, char *work, char **key, char **value,
                   splitfn_t split)
{
    // Lines that split turns down are passed over without ending the block, so callers see nothing
    // but usable keys.
    while (ReadBodyLine(line, buffer))
        if (split(line, work, key, value))
            return true;
    return false;
}

// Both bounds belong to the range: 0..19 accepts 0 and 19 and refuses 20.
bool InRange(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

// Object blocks

struct thingkey_t {
    // The key must match in full and in capitals; the split functions have already upper-cased
    // what the script wrote.
    const char *key;
    // A pointer to member lets one loop in ZEF_ReadThingBlock store into whichever field the key
    // names. It must be an int32_t field.
    int32_t mobjtype_t::*field;
    // State and sound fields are later used as table indexes, so a number outside their table is
    // refused when read. A new key that holds such a number needs its letter here.
    char check; // 's' a state number, 'f' a sound number, 0 any value
};

// The read order: DEATHSOUND is tried before XDEATHSTATE.
constexpr thingkey_t thing_keys[] = {
    {"MAPTHINGNUM", &mobjtype_t::doomednum, 0},
    {"SPAWNSTATE", &mobjtype_t::spawnstate, 's'},
    {"SPAWNHEALTH", &mobjtype_t::spawnhealth, 0},
    {"SEESTATE", &mobjtype_t::seestate, 's'},
    {"SEESOUND", &mobjtype_t::seesound, 'f'},
    {"REACTIONTIME", &mobjtype_t::reactiontime, 0},
    {"ATTACKSOUND", &mobjtype_t::attacksound, 'f'},
    {"PAINSTATE", &mobjtype_t::painstate, 's'},
    {"PAINCHANCE", &mobjtype_t::painchance, 0},
    {"PAINSOUND", &mobjtype_t::painsound, 'f'},
    {"MELEESTATE", &mobjtype_t::meleestate, 's'},
    {"MISSILESTATE", &mobjtype_t::missilestate, 's'},
    {"DEATHSTATE", &mobjtype_t::deathstate, 's'},
    {"DEATHSOUND", &mobjtype_t::deathsound, 'f'},
    {"XDEATHSTATE", &mobjtype_t::xdeathstate, 's'},
    {"SPEED", &mobjtype_t::speed, 0},
    {"RADIUS", &mobjtype_t::radius, 0},
    {"HEIGHT", &mobjtype_t::height, 0},
    {"MASS", &mobjtype_t::mass, 0},
    {"DAMAGE", &mobjtype_t::damage, 0},
    {"ACTIVESOUND", &mobjtype_t::activesound, 'f'},
    {"FLAGS", &mobjtype_t::flags, 0},
    {"RAISESTATE", &mobjtype_t::raisestate, 's'},
};

// An exact, case-sensitive search, so the caller passes the name in capitals. The bound is
// inclusive: action_table has to hold NUMNAMEDACTIONS + 1 entries.
const actionentry_t *FindAction(const char *name)
{
    for (int i = 0; i <= NUMNAMEDACTIONS; i++)
        if (std::strcmp(action_table[i].name, name) == 0)
            return &action_table[i];
    return nullptr;
}

// Looked up by name so that states can be compared by function pointer. With a null result
// DualChainIsSound accepts every state.
actionf_t DualAction()
{
    const actionentry_t *e = FindAction("A_DUALACTION");
    return e ? e->action : nullptr;
}

// Whether the state, run as a double action, reaches only states inside the
// table and never comes back to a double action already on its path. States
// found sound are marked, so chains that share states are walked once each.
bool DualChainIsSound(int state, int depth, bool *on_path, bool *sound)
{
    actionf_t dual = DualAction();
    const state_t &st = state_table[state];
    // Any state without the double action ends the chain here, since its var1 and var2 are not
    // followed. For a double action both are state numbers.
    if (!dual || st.action != dual || sound[state])
        return true;
    // Meeting a state that is still on the path means a loop, such as 10 to 11 and back to 10,
    // which would recurse without end when run. The depth test bounds the recursion as well.
    if (on_path[state] || depth > NUMSTATES)
        return false;
    on_path[state] = true;
    bool ok = true;
    // Validity is tested before the recursive call because that call indexes state_table with the
    // number at once.
    for (int32_t next : {st.var1, st.var2}) {
        if (!P_ValidState(next) || !DualChainIsSound(next, depth + 1, on_path, sound)) {
            ok = false;
            break;
        }
    }
    // Cleared on success and failure alike. Two branches may share a state without forming a loop,
    // and on_path is all false again once the outermost call returns.
    on_path[state] = false;
    sound[state] = ok;
    return ok;
}

// Level and game blocks

void FreeSceneText(scene_t *scene)
{
    // Clearing the pointer makes a second call harmless and lets the scene reader replace a text
    // any number of times.
    if (scene->text) {
        Z_ReleaseBlock(scene->text);
        scene->text = nullptr;
    }
}

// The text of a multi-line key: the rest of the key's line after "= " (with
// its line break), then the script up to and including the next '#' unless
// that line held one already. out has size bytes.
void ReadMultiLineText(const char *line, char *out, size_t size, zefbuffer_t *buffer)
{
    out[0] = 0;
    const char *eq = std::strchr(line, '=');
    if (eq) {
        const char *rest = eq + 1;
        // One character after the '=' is skipped as the usual space, unless the line ends there.
        // In "SCENETEXT = Hello" the text starts at the "H".
        if (*rest && *rest != '\n')
            rest++;
        CopyText(out, size - 1, rest);
    }
    // The '#' stays in the text. Once it has been seen nothing more may be read, or the following
    // keys would be swallowed up to the next '#'.
    if (std::strchr(out, '#'))
        return;
    // The rest is appended over the terminator: with "Hello\n" copied, used is 6 and reading goes
    // on at out[6] with size - 6 bytes left.
    size_t used = std::strlen(out);
    if (used + 1 < size)
        ZEF_ReadToHash(out + used, size - used, buffer);
}

void ReadSceneBlock(zefbuffer_t *buffer, int index, scene_t *scene)
{
    char line[LINESIZE], work[LINESIZE];
    char *key, *value;
    // This loop takes the empty line that ends the scene, and the caller then carries on with the
    // next line of the cutscene. A null scene means read and discard.
    while (ReadKeyedLine(buffer, line, work, &key, &value, SplitValueWord)) {
        if (std::strcmp(key, "SCENETEXT") == 0) {
            // Read even for a scene out of range, so its lines are not taken for keys.
            char text[4096];
            ReadMultiLineText(line, text, sizeof text, buffer);
            if (!scene)
                continue;
            // The old text is released before the new one replaces it, so a script that defines
            // the scene again does not leak the block. The scene owns its text.
            FreeSceneText(scene);
            size_t n = std::strlen(text);
            scene->text = static_cast<char *>(Z_AllocBlock(n + 1, ZT_STATIC, nullptr, 0));
            std::memcpy(scene->text, text, n + 1);
            continue;
        }
        if (!scene)
            continue;
        // Tested only after SCENETEXT, whose first line may be empty after the '=' with the text
        // starting on the next one.
        if (!value) {
            ZEF_Warning("No value found\n");
            continue;
        }
        int32_t num = M_DecimalValue(value);
        int pic = -1;
        const char *field = key;
        // The picture number sits inside the key. "PIC3NAME" gives pic 2 and field "NAME";
        // "PIC9NAME" leaves pic at -1 and ends as an unknown word.
        if (std::strncmp(key, "PIC", 3) == 0 && key[3] >= '1' && key[3] <= '8') {
            pic = key[3] - '1';
            field = key + 4;
        }
        if (pic >= 0 && std::strcmp(field, "NAME") == 0) {
            // strncpy fills a shorter name with zeros up to eight characters and writes no
            // terminator for a name of eight or more.
            std::strncpy(scene->picname[pic], value, 8);
        } else if (pic >= 0 && std::strcmp(field, "HIRES") == 0) {
            scene->pichires[pic] = num;
        } else if (pic >= 0 && std::strcmp(field, "DURATION") == 0) {
            // Durations and positions are narrowed to 16 bits with no range check.
            scene->picduration[pic] = int16_t(num);
        } else if (pic >= 0 && std::strcmp(field, "XCOORD") == 0) {
            scene->xcoord[pic] = int16_t(num);
        } else if (pic >= 0 && std::strcmp(field, "YCOORD") == 0) {
            scene->ycoord[pic] = int16_t(num);
        } else if (std::strcmp(key, "NUMBEROFPICS") == 0) {
            // The scene shows at most its eight pictures.
            scene->numpics = uint8_t(num < 0 ? 0 : num > MAXSCENEPICS ? MAXSCENEPICS : num);
        } else if (std::strcmp(key, "MUSICSLOT") == 0) {
            // 0 is no music; a slot past the table would stop the program later.
            if (num == 0 || S_ValidMusicNumber(num))
                scene->musicslot = int16_t(num);
            else
                ZEF_Warning("Scene %d: invalid music slot %d\n", index, num);
        } else if (std::strcmp(key, "TEXTXPOS") == 0) {
            scene->textxpos = int16_t(num);
        } else if (std::strcmp(key, "TEXTYPOS") == 0) {
            scene->textypos = int16_t(num);
        } else {
            ZEF_Warning("CutSceneScene %d: unknown word '%s'\n", index, key);
        }
    }
}

bool GoodDataFileName(const char *name)
{
    // At least one character must stand before the four of ".dat", and the first must be a letter
    // or digit, so ".dat" alone and names starting with a dot fail.
    size_t n = std::strlen(name);
    if (n <= 4 || !std::isalnum(static_cast<unsigned char>(name[0])))
        return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // No slash, backslash or colon gets through, so the name cannot lead to another folder:
        // "../X.DAT" already fails on its first character.
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_')
            return false;
    }
    // Both comparisons ignore case because the value arrives in capitals. The one reserved name is
    // refused in any spelling.
    return strcasecmp(name + n - 4, ".dat") == 0 && strcasecmp(name, "velkplorns.dat") != 0;
}

void SetGameDataName(const char *value)
{
    // Checked before anything is changed, so a refused name leaves the current data file and
    // folder name in use.
    if (!GoodDataFileName(value)) {
        // A file another machine supplied may not stop the program with it.
        if (reading_untrusted) {
            CON_Output("Maincfg: bad data file name '%s'\n", value);
            return;
        }
        I_FatalError("Maincfg: bad data file name '%s'\n", value);
    }
    // Has to come before gamedata_name is overwritten, so that progress so far is saved under the
    // old name.
    G_WriteGameDataFile();
    CopyText(gamedata_name, sizeof gamedata_name - 1, value);
    // Undoes the capitals that SplitAtEquals gave the value, so the same name is used whatever
    // case the script has.
    M_LowerCaseInPlace(gamedata_name);
    mod_keeps_data = true;
    size_t n = std::strlen(gamedata_name);
    // The folder name is the file name without its ".dat": "mymod.dat" has 9 characters, so the
    // first 5 are copied and give "mymod".
    CopyText(mod_folder_name, n > 4 ? n - 4 : 0, gamedata_name);
    G_ReadGameDataFile();
}

void AppendCredit(char *line, const char *text)
{
    // Adds to the end of what the line holds, so several MODBY lines share one credit line.
    // Whatever does not fit is cut, and a full line is left as it is.
    size_t used = std::strlen(line);
    if (used + 1 < MODCREDITS_LINE)
        CopyText(line + used, MODCREDITS_LINE - 1 - used, text);
}

void WaitForKey()
{
    // Only a window delivers keys; a server or a headless run would wait forever.
    if (dedicated || !graphics_started)
        return;
    // Input has to be polled inside the loop, since nothing else runs meanwhile to bring in a key.
    // The 10 ms sleep keeps the wait from using a whole processor core.
    for (;;) {
        I_PollInput();
        if (I_LastKeyPressed())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

// The reader

void ZEF_Warning(const char *format, ...)
{
    // Holds 1000 characters and the terminator; vsnprintf cuts a longer message, which can happen
    // when a whole script line is quoted.
    char text[1001];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CON_Output("%s\n", text);
    // The count drives the summary at the end of ZEF_RunScript, so a refused line should be
    // reported through here and not by printing directly.
    zef_warnings++;
}

// Takes the number after the first '=' in the text. Without one it warns and returns 0.
int32_t ZEF_ValueAfterEquals(const char *text)
{
    const char *eq = std::strchr(text, '=');
    if (!eq) {
        ZEF_Warning("No value found\n");
        return 0;
    }
    return M_DecimalValue(eq + 1);
}

void ZEF_UpperCase(char *text)
{
    // The cast to unsigned char is required: toupper is undefined for negative values, which plain
    // char gives for bytes above 127 on many platforms.
    for (; *text; text++)
        *text = char(std::toupper(static_cast<unsigned char>(*text)));
}

static char *ReadUntil(char *out, size_t n, zefbuffer_t *buffer, char stop)
{
    // Null means there is nothing left to read, which is what ends the loops of the callers.
    if (n == 0 || buffer->cursor >= buffer->size)
        return nullptr;
    size_t i = 0;
    // Stops at the stop character, a full buffer or the end of the text. A line longer than n - 1
    // characters comes back in pieces: the cursor stays where reading stopped and the next call
    // returns the rest.
    while (i + 1 < n && buffer->cursor < buffer->size) {
        char c = buffer->text[buffer->cursor++];
        // Dropping '\r' makes an empty line of a file with "\r\n" line ends arrive as "\n", the
        // form ReadBodyLine recognises as the end of a block.
        if (c == '\r')
            continue;
        // The stop character is stored too. Callers rely on it: ZEF_RunScript and ReadBodyLine
        // recognise an empty line by its '\n'.
        out[i++] = c;
        if (c == stop)
            break;
    }
    out[i] = 0;
    // Covers a text whose last bytes are all '\r': they were consumed but gave no characters, so
    // this is the end and not an empty line.
    if (i == 0 && buffer->cursor >= buffer->size)
        return nullptr;
    return out;
}

char *ZEF_ReadLine(char *out, size_t n, zefbuffer_t *buffer)
{
    return ReadUntil(out, n, buffer, '\n');
}

char *ZEF_ReadToHash(char *out, size_t n, zefbuffer_t *buffer)
{
    return ReadUntil(out, n, buffer, '#');
}

void ZEF_ReadLump(int lump)
{
    size_t size = W_LumpSize(lump);
    zefbuffer_t buffer;
    // One byte more than the lump, for the terminator written below. The text is only needed
    // during the run and is released at the end.
    buffer.text = static_cast<char *>(Z_AllocBlock(size + 1, ZT_STATIC, nullptr, 0));
    buffer.size = W_ReadLumpData(lump, buffer.text);
    // The length actually read is used, but never more than was allocated for, so the terminator
    // stays inside the block.
    if (buffer.size > size)
        buffer.size = size;
    buffer.text[buffer.size] = 0;
    buffer.cursor = 0;
    // The old mark is put back afterwards, so a lump read while another script is running does not
    // change how the rest of the outer script is treated.
    bool outer = reading_untrusted;
    reading_untrusted = W_LumpUntrusted(lump);
    ZEF_RunScript(&buffer);
    reading_untrusted = outer;
    Z_ReleaseBlock(buffer.text);
}

namespace
{

struct zefblock_t {
    // Compared with the header's first word after that was upper-cased, so entries must be in
    // capitals.
    const char *word;
    // When false, the number is not checked and lo, hi and out_of_range are unused.
    bool ranged;
    int32_t lo, hi;
    // Used as a format string with the number as its one argument, so it needs exactly one %d.
    const char *out_of_range;
    // Null for words that have no body; ZEF_RunScript deals with those itself.
    void (*read)(zefbuffer_t *buffer, int number);
    // The range is checked on the number as written: UNLOCKABLE 15 passes the test against 15 and
    // its reader gets 14.
    int offset; // subtracted from the block number before the reader gets it
};

// Adapts the MAINCFG reader to the table's signature. The number in the header is dropped, though
// a second word must still be there.
void ReadMainCfg(zefbuffer_t *buffer, int)
{
    ZEF_ReadMainCfgBlock(buffer);
}

// The ranges are what keep the readers inside their tables, as these index without a further
// check. Bounds written as plain numbers must be changed together with the table: HUDITEM ends at
// 32 because hud_item_table has 33 entries.
constexpr zefblock_t zef_blocks[] = {
    {"THING", true, 0, NUMMOBJTYPES - 1, "Thing %d doesn't exist\n", ZEF_ReadThingBlock, 0},
    {"MODBY", false, 0, 0, nullptr, nullptr, 0},
    {"CHARACTER", true, 0, 14, "Character %d out of range\n", readPlayer, 0},
    {"LIGHT", true, 1, 60, "Light number %d out of range\n", ZEF_ReadLightBlock, 0},
    {"SPRITE", true, 0, 368, "Sprite number %d out of range\n", ZEF_ReadSpriteBlock, 0},
    {"LEVEL", true, 1, 1035, "Level number %d out of range\n", ZEF_ReadLevelBlock, 0},
    {"CUTSCENE", true, 1, 128, "Cutscene number %d out of range\n", ZEF_ReadCutsceneBlock, 1},
    {"UNLOCKABLE", true, 1, 15, "Unlockable number %d out of range\n", ZEF_ReadUnlockableBlock, 1},
    {"FRAME", true, 0, NUMSTATES - 1, "Frame %d doesn't exist\n", ZEF_ReadFrameBlock, 0},
    {"SOUND", true, 1, SFX_MAXID, "Sound %d doesn't exist\n", ZEF_ReadSoundBlock, 0},
    {"HUDITEM", true, 0, 32, "HUD item number %d out of range\n", ZEF_ReadHudItemBlock, 0},
    {"EMBLEM", true, 1, 512, "Emblem number %d out of range\n", ZEF_ReadEmblemBlock, 0},
    {"MAINCFG", false, 0, 0, nullptr, ReadMainCfg, 0},
    {"VELK", false, 0, 0, nullptr, nullptr, 0},
};

void ModBy(const char *copy)
{
    // The text after "MODBY "; a shorter line adds nothing.
    const char *text = std::strlen(copy) > 6 ? copy + 6 : "";
    // The text comes from the untouched copy of the line, so a credit keeps its small letters. It
    // is at most 57 characters, as the copy stops at 63 and 6 belong to "MODBY ".
    AppendCredit(mod_credits.line[0], text);
    AppendCredit(mod_credits.line[1], text);
    AppendCredit(mod_credits.title, "Modification By\n");
    mod_credits_page = true;
    mod_credited = true;
}

} // namespace

void ZEF_RunScript(zefbuffer_t *buffer)
{
    // Starts again for every script, so the summary below counts this script's warnings.
    zef_warnings = 0;
    char line[LINESIZE];
    while (ZEF_ReadLine(line, LINESIZE, buffer)) {
        // Empty lines and comment lines between blocks are skipped. This matters after a MODBY
        // line too, which has no body to take its empty line.
        if (line[0] == '\n' || line[0] == '#')
            continue;
        char copy[64];
        // Kept apart from work, where strtok writes terminators and the words are turned into
        // capitals.
        CopyText(copy, 63, line);
        StripNewline(copy);

        char work[LINESIZE];
        std::memcpy(work, line, LINESIZE);
        StripNewline(work);
        char *word = std::strtok(work, " ");
        // Happens for a line of nothing but spaces, which the test for an empty line above lets
        // through.
        if (!word) {
            ZEF_Warning("No word in this line:\n%s\n", line);
            continue;
        }
        ZEF_UpperCase(word);
        char *word2 = std::strtok(nullptr, " ");
        // Every header needs a second word, even where the number goes unused as with MAINCFG.
        if (!word2) {
            ZEF_Warning("missing argument for '%s'\n", word);
            continue;
        }
        ZEF_UpperCase(word2);
        // Taken as written in the header, before any offset. For MODBY this is the first word of
        // the credit, and the result is not used.
        int32_t number = M_DecimalValue(word2);

        const zefblock_t *block = nullptr;
        for (const zefblock_t &b : zef_blocks)
            if (std::strcmp(word, b.word) == 0) {
                block = &b;
                break;
            }
        if (!block) {
            ZEF_Warning("Unknown word: %s\n", word);
            continue;
        }
        if (block->ranged && !InRange(number, block->lo, block->hi)) {
            ZEF_Warning(block->out_of_range, number);
            continue;
        }
        if (block->read) {
            // The reader moves the shared cursor past its body, so the next pass of the loop
            // starts at the following header.
            block->read(buffer, int(number - block->offset));
        } else if (std::strcmp(block->word, "MODBY") == 0) {
            ModBy(copy);
        } else {
            // Goes on from the strtok calls above; an empty separator set returns the whole
            // remainder in one piece. The value is dropped, so the only effect is a warning when
            // there is no '='.
            char *rest = std::strtok(nullptr, "");
            if (rest && *rest)
                ZEF_ValueAfterEquals(rest);
        }
    }
    if (zef_warnings) {
        CON_Output("%d warning%s in the ZEF lump\n", zef_warnings, zef_warnings > 1 ? "s" : "");
        // In developer mode the game halts here so the warnings can be read before more output
        // follows.
        if (devmode)
            WaitForKey();
    }
    zef_loaded = true;
}

// Object blocks

void ZEF_ReadThingBlock(zefbuffer_t *buffer, int type)
{
    char line[LINESIZE], work[LINESIZE];
    char *key, *word;
    while (ReadKeyedLine(buffer, line, work, &key, &word, SplitWords)) {
        // Read before the key is looked up, so a line without '=' gives the warning about the
        // value even when its key is unknown too.
        int32_t value = ZEF_ValueAfterEquals(line);
        const thingkey_t *found = nullptr;
        for (const thingkey_t &k : thing_keys)
            if (std::strcmp(key, k.key) == 0) {
                found = &k;
                break;
            }
        if (!found) {
            ZEF_Warning("Thing %d: unknown word '%s'\n", type, key);
            continue;
        }
        // A refused number leaves the field as it was, and the block goes on with its next line.
        if ((found->check == 's' && !P_ValidState(value)) ||
            (found->check == 'f' && !P_ValidSound(value))) {
            ZEF_Warning("Thing %d: %s %d out of range\n", type, key, value);
            continue;
        }
        mobjtype_table[type].*(found->field) = value;
    }
}

void ZEF_ReadFrameBlock(zefbuffer_t *buffer, int state)
{
    state_t &st = state_table[state];
    // Kept so that a refused action can be undone after the block is read.
    const state_t before = st;
    char line[LINESIZE], work[LINESIZE];
    char *key, *value;
    while (ReadKeyedLine(buffer, line, work, &key, &value, SplitValueWord)) {
        if (!value) {
            ZEF_Warning("No value found\n");
            continue;
        }
        int32_t num = M_DecimalValue(value);
        if (std::strcmp(key, "SPRITENUMBER") == 0) {
            // The same upper bound as the SPRITE entry of zef_blocks; the two belong together.
            if (InRange(num, 0, 368))
                st.sprite = num;
            else
                ZEF_Warning("Frame %d: %s %d out of range\n", state, key, num);
        } else if (std::strcmp(key, "SPRITESUBNUMBER") == 0) {
            st.frame = num;
        } else if (std::strcmp(key, "DURATION") == 0) {
            st.tics = num;
        } else if (std::strcmp(key, "NEXT") == 0) {
            if (P_ValidState(num))
                st.nextstate = num;
            else
                ZEF_Warning("Frame %d: %s %d out of range\n", state, key, num);
        } else if (std::strcmp(key, "VAR1") == 0) {
            st.var1 = num;
        } else if (std::strcmp(key, "VAR2") == 0) {
            st.var2 = num;
        } else if (std::strcmp(key, "ACTION") == 0) {
            char name[32];
            CopyText(name, 31, value);
            // Guards the comparison in FindAction against a line break left in the word.
            name[std::strcspn(name, "\r\n")] = 0;
            ZEF_UpperCase(name);
            const actionentry_t *e = FindAction(name);
            // NONE is the one name allowed to have a null function, and it clears the state's
            // action. Any other entry with a null function is reported as unknown.
            if (e && (e->action || std::strcmp(name, "NONE") == 0))
                st.action = e->action;
            else
                ZEF_Warning("Unknown action %s\n", name);
        } else {
            ZEF_Warning("Frame %d: unknown word '%s'\n", state, key);
        }
    }
    // A double action runs two other states' actions at once: a chain that
    // leaves the table or comes back to itself is refused.
    static bool on_path[NUMSTATES], sound[NUMSTATES];
    // Marks from an earlier block may be stale because states have changed since. on_path needs no
    // clearing, as DualChainIsSound takes its own marks back.
    std::memset(sound, 0, sizeof sound);
    const char *refused = nullptr;
    // Checked after the whole body because ACTION, VAR1 and VAR2 may come in any order. Starting
    // from this state is enough: a loop made by this block has to pass through it.
    if (!DualChainIsSound(state, 0, on_path, sound))
        refused = "A_DUALACTION chain leaves the table or loops";
    else if (!P_ActionVarsValid(st))
        refused = "action parameter out of range";
    if (refused) {
        ZEF_Warning("Frame %d: %s\n", state, refused);
        // Only the action and its two parameters are taken back together, as they are valid as a
        // set. Sprite, frame, duration and next state keep what the block gave them.
        st.action = before.action;
        st.var1 = before.var1;
        st.var2 = before.var2;
    }
}

void ZEF_ReadSoundBlock(zefbuffer_t *buffer, int sound)
{
    char line[LINESIZE], work[LINESIZE];
    char *key, *word;
    while (ReadKeyedLine(buffer, line, work, &key, &word, SplitWords)) {
        int32_t value = ZEF_ValueAfterEquals(line);
        // The header check has limited sound to 1..SFX_MAXID, so entry 0 cannot be changed by a
        // script.
        sfxrecord_t &s = sfx_table[sound];
        if (std::strcmp(key, "SINGULAR") == 0)
            s.singular = value;
        else if (std::strcmp(key, "PRIORITY") == 0)
            s.priority = value;
        else if (std::strcmp(key, "FLAGS") == 0)
            s.flags = value;
        else
            ZEF_Warning("Sound %d : unknown word '%s'\n", sound, key);
    }
}

void ZEF_ReadSpriteBlock(zefbuffer_t *buffer, int sprite)
{
    char line[LINESIZE], work[LINESIZE];
    char *key, *word;
    while (ReadKeyedLine(buffer, line, work, &key, &word, SplitWords)) {
        int32_t value = ZEF_ValueAfterEquals(line);
        if (std::strcmp(key, "LIGHTTYPE") != 0) {
            ZEF_Warning("Sprite %d: unknown word '%s'\n", sprite, key);
        } else if (!InRange(value, 0, NUMLIGHTTYPES - 1)) {
            ZEF_Warning("Sprite %d: %s %d out of range\n", sprite, key, value);
        } else {
            // Stores a pointer and not a copy, so a later LIGHT block also changes the sprites
            // already tied to that light.
            sprite_lights[sprite] = &light_types[value];
        }
    }
}

void ZEF_ReadLightBlock(zefbuffer_t *buffer, int light)
{
    char line[LINESIZE], work[LINESIZE];
    char *key, *word;
    while (ReadKeyedLine(buffer, line, work, &key, &word, SplitWords)) {
        int32_t value = ZEF_ValueAfterEquals(line);
        const char *eq = std::strchr(line, '=');
        // The same text is read twice, as an integer for type and colours and as a float for
        // offsets and radii: "1.5" keeps its fraction only in fvalue.
        float fvalue = eq ? std::strtof(eq + 1, nullptr) : 0.0f;
        if (!eq)
            ZEF_Warning("No value found\n");
        light_t &l = light_types[light];
        if (std::strcmp(key, "TYPE") == 0) {
            // A corona the renderer does not know would stop every client
            // at its first frame: refuse it here.
            if ((value & 1) && value != 1 && value != 3 && value != 0x13)
                ZEF_Warning("Light %d: unknown light type %d\n", light, value);
            else
                l.kind = uint16_t(value);
        } else if (std::strcmp(key, "OFFSETX") == 0) {
            l.xoffset = fvalue;
        } else if (std::strcmp(key, "OFFSETY") == 0) {
            l.yoffset = fvalue;
        } else if (std::strcmp(key, "CORONACOLOR") == 0) {
            l.coronacolor = uint32_t(value);
        } else if (std::strcmp(key, "CORONARADIUS") == 0) {
            l.coronaradius = fvalue;
        } else if (std::strcmp(key, "DYNAMICCOLOR") == 0) {
            l.dynamiccolor = uint32_t(value);
        } else if (std::strcmp(key, "DYNAMICRADIUS") == 0) {
            l.dynamicradius = fvalue;
            // Derived from the radius, so the two must be set together: a radius of 20 stores 400.
            l.dynamicradius_sq = fvalue * fvalue;
        } else {
            ZEF_Warning("Light %d: unknown word '%s'\n", light, key);
        }
    }
}

// Level and game blocks

void ZEF_ReadLevelBlock(zefbuffer_t *buffer, int map)
{
    // Fetched once for the block. Only fields whose keys appear are written by the loop below.
    levelheader_t *h = P_MapHeader(map);
    char line[LINESIZE], work[LINESIZE];
    char *key, *value;
    while (ReadKeyedLine(buffer, line, work, &key, &value, SplitAtEquals)) {
        int32_t num = M_DecimalValue(value);
        if (std::strcmp(key, "LEVELNAME") == 0) {
            CopyText(h->levelname, sizeof h->levelname - 1, value);
        } else if (std::strcmp(key, "ACT") == 0) {
            // Tested on the full number before it is narrowed: 256 would become 0 in a uint8_t and
            // pass as a valid act.
            if (InRange(num, 0, 19))
                h->act = uint8_t(num);
            else
                ZEF_Warning("Level header %d: invalid act number %d\n", map, num);
        } else if (std::strcmp(key, "TYPEOFLEVEL") == 0) {
            h->typeoflevel = uint16_t(num);
        } else if (std::strcmp(key, "NEXTLEVEL") == 0) {
            h->nextlevel = int16_t(num);
        } else if (std::strcmp(key, "MUSICSLOT") == 0) {
            if (num == 0 || S_ValidMusicNumber(num))
                h->musicslot = int16_t(num);
            else
                ZEF_Warning("Level header %d: invalid music slot %d\n", map, num);
        } else if (std::strcmp(key, "FORCECHARACTER") == 0) {
            h->forcecharacter = uint8_t(num);
        } else if (std::strcmp(key, "WEATHER") == 0) {
            h->weather = uint8_t(num);
        } else if (std::strcmp(key, "SKYNUM") == 0) {
            h->skynum = int16_t(num);
        } else if (std::strcmp(key, "INTERSCREEN") == 0) {
            // A value that fills the whole field is stored without a terminator, so code reading
            // interscreen has to limit itself to the field's size.
            std::strncpy(h->interscreen, value, sizeof h->interscreen);
        } else if (std::strcmp(key, "SCRIPTNAME") == 0) {
            CopyText(h->scriptname, sizeof h->scriptname - 1, value);
        } else if (std::strcmp(key, "SCRIPTISLUMP") == 0) {
            h->scriptislump = num;
        } else if (std::strcmp(key, "PRECUTSCENENUM") == 0) {
            h->precutscenenum = uint8_t(num);
        } else if (std::strcmp(key, "CUTSCENENUM") == 0) {
            h->cutscenenum = uint8_t(num);
        } else if (std::strcmp(key, "COUNTDOWN") == 0) {
            h->countdown = int16_t(num);
        } else if (std::strcmp(key, "NOZONE") == 0) {
            h->nozone = num;
        } else if (std::strcmp(key, "HIDDEN") == 0) {
            h->hidden = num;
        } else if (std::strcmp(key, "NOSSMUSIC") == 0) {
            h->nossmusic = num;
        } else if (std::strcmp(key, "NORELOAD") == 0) {
            h->noreload = num;
        } else if (std::strcmp(key, "TIMEATTACK") == 0) {
            h->timeattack = num;
        } else if (std::strcmp(key, "LEVELSELECT") == 0) {
            h->levelselect = num;
        } else if (std::strcmp(key, "RUNZEF") == 0) {
            CopyText(h->runzef, sizeof h->runzef - 1, value);
        } else if (std::strcmp(key, "MAPCREDITS") == 0) {
            CopyText(h->mapcredits, sizeof h->mapcredits - 1, value);
        } else if (std::strcmp(key, "AUTOMAP") == 0) {
            h->automap = num;
        } else {
            ZEF_Warning("Level header %d: unknown word '%s'\n", map, key);
        }
    }
}

void ZEF_ReadCutsceneBlock(zefbuffer_t *buffer, int index)
{
    cutscene_t &cs = cutscenes[index];
    char line[LINESIZE], work[LINESIZE];
    char *key, *word2;
    while (ReadKeyedLine(buffer, line, work, &key, &word2, SplitWords)) {
        // Values here stand directly after the key, as in "NUMSCENES 4" or "SCENE 3", without an
        // '='.
        if (!word2) {
            ZEF_Warning("No value for token %s", key);
            continue;
        }
        int32_t num = M_DecimalValue(word2);
        if (std::strcmp(key, "NUMSCENES") == 0) {
            // The cutscene player holds 128 scenes.
            cs.numscenes = num < 0 ? 0 : num > MAXSCENES ? MAXSCENES : num;
        } else if (std::strcmp(key, "SCENE") == 0) {
            if (InRange(num, 1, MAXSCENES)) {
                // The scene body takes its own empty line, so further SCENE lines may follow it.
                // One more empty line ends the cutscene. "SCENE 3" fills scene[2].
                ReadSceneBlock(buffer, index, &cs.scene[num - 1]);
            } else {
                ZEF_Warning("Scene number %d out of range\n", num);
                // The body is read without a target, so that its lines are not taken for keys of
                // the cutscene.
                ReadSceneBlock(buffer, index, nullptr);
            }
        } else {
            ZEF_Warning("Cutscene %d: unknown word '%s', Scene <num> expected.\n", index, key);
        }
    }
}

void ZEF_ReadUnlockableBlock(zefbuffer_t *buffer, int index)
{
    unlockable_t &u = unlockables[index];
    // The conditions start from zero, so those of an earlier definition do not linger. Name,
    // objective, type and var keep their old values unless the block sets them.
    u.neededgrade = 0;
    u.neededemblems = 0;
    u.neededtime = 0;
    char line[LINESIZE], work[LINESIZE];
    char *key, *value;
    while (ReadKeyedLine(buffer, line, work, &key, &value, SplitAtEquals)) {
        int32_t num = M_DecimalValue(value);
        if (std::strcmp(key, "NAME") == 0)
            CopyText(u.name, sizeof u.name - 1, value);
        else if (std::strcmp(key, "OBJECTIVE") == 0)
            CopyText(u.objective, sizeof u.objective - 1, value);
        else if (std::strcmp(key, "NEEDEDGRADE") == 0)
            u.neededgrade = num;
        else if (std::strcmp(key, "NEEDEDEMBLEMS") == 0)
            u.neededemblems = num;
        else if (std::strcmp(key, "NEEDEDTIME") == 0)
            u.neededtime = num;
        else if (std::strcmp(key, "TYPE") == 0)
            u.type = num;
        else if (std::strcmp(key, "VAR") == 0)
            u.var = num;
        else
            ZEF_Warning("Unlockable %d: unknown word '%s'\n", index + 1, key);
    }
}

// Searches from the slot upwards, a negative one counting as 0. It also returns 0 when nothing is
// free, so the caller has to check the status of the slot it gets.
int ZEF_NextFreeCharacterSlot(int slot)
{
    for (int i = slot < 0 ? 0 : slot; i < NUMCHARSLOTS; i++)
        if (character_slot_status[i].status == CHARSLOT_FREE)
            return i;
    return 0;
}

void readPlayer(zefbuffer_t *buffer, int slot)
{
    // One search serves the whole block. Without this flag, a key after STATUS had marked the slot
    // as used would move on to another slot and split the character in two.
    bool searched = false;
    // Moves to the first free slot once; false when every slot is taken.
    auto take_slot = [&]() {
        if (searched)
            return true;
        // With the starting table, CHARACTER 3 finds 3..11 used and moves to slot 12. Once a block
        // has marked 12 as used, the next such block gets 13.
        slot = ZEF_NextFreeCharacterSlot(slot);
        if (character_slot_status[slot].status != CHARSLOT_FREE)
            return false;
        searched = true;
        return true;
    };
    char line[LINESIZE], work[LINESIZE];
    char *key, *value;
    while (ReadKeyedLine(buffer, line, work, &key, &value, SplitValueWord)) {
        // Points at the terminator after the key, so the code below can read value without testing
        // for null.
        if (!value)
            value = work + std::strlen(work); // an empty value
        bool known = std::strcmp(key, "PLAYERTEXT") == 0 || std::strcmp(key, "PLAYERNAME") == 0 ||
                     std::strcmp(key, "PICNAME") == 0 || std::strcmp(key, "SKINNAME") == 0;
        // Only keys that store something claim a slot, so an unknown word or MENUPOSITION alone
        // leaves the slots untouched.
        if (known && !take_slot()) {
            SkipBody(buffer);
            return;
        }
        // Bound only after take_slot, which may have changed slot; taken earlier it would refer to
        // the wrong character.
        charslot_t &c = character_slots[slot];
        if (std::strcmp(key, "PLAYERTEXT") == 0) {
            char text[LINESIZE];
            ReadMultiLineText(line, text, sizeof text, buffer);
            // The description ends before its first '#' or its seventh line
            // break; a text with neither loses its last character.
            size_t end = std::strlen(text);
            int breaks = 0;
            bool cut = false;
            for (size_t i = 0; text[i]; i++) {
                // For "Fast.\n#" the cut falls at the '#', leaving "Fast.\n". The counter rises
                // only at line breaks, and the seventh one is itself left out.
                if (text[i] == '#' || (text[i] == '\n' && ++breaks == 7)) {
                    end = i;
                    cut = true;
                    break;
                }
            }
            if (!cut && end)
                end--;
            text[end] = 0;
            CopyText(c.description, sizeof c.description - 1, text);
        } else if (std::strcmp(key, "PLAYERNAME") == 0) {
            CopyText(c.playername, sizeof c.playername - 1, value);
            // Points into character_slots and is not a copy, so a later change of playername shows
            // here too.
            character_slot_status[slot].name = c.playername;
        } else if (std::strcmp(key, "MENUPOSITION") == 0) {
        } else if (std::strcmp(key, "PICNAME") == 0) {
            CopyText(c.picname, sizeof c.picname - 1, value);
        } else if (std::strcmp(key, "STATUS") == 0) {
            if (M_DecimalValue(value) == CHARSLOT_USED) {
                // Claims the slot before marking it, so a block that opens with STATUS still lands
                // in a free one.
                if (!take_slot()) {
                    SkipBody(buffer);
                    return;
                }
                character_slot_status[slot].status = CHARSLOT_USED;
            } else {
                // Frees the current slot without searching. As the first key of CHARACTER 3 this
                // frees slot 3, and the next storing key then finds and takes that same slot,
                // which is how a script replaces an existing character.
                character_slot_status[slot].status = CHARSLOT_FREE;
            }
        } else if (std::strcmp(key, "SKINNAME") == 0) {
            CopyText(c.skinname, sizeof c.skinname - 1, value);
        } else {
            ZEF_Warning("readPlayer %d: unknown word '%s'\n", slot, key);
        }
    }
}

void ZEF_ReadHudItemBlock(zefbuffer_t *buffer, int item)
{
    char line[LINESIZE], work[LINESIZE];
    char *key, *value;
    // X and Y are independent: an item given only one of them keeps its other coordinate.
    while (ReadKeyedLine(buffer, line, work, &key, &value, SplitAtEquals)) {
        if (std::strcmp(key, "X") == 0)
            hud_item_table[item].x = M_DecimalValue(value);
        else if (std::strcmp(key, "Y") == 0)
            hud_item_table[item].y = M_DecimalValue(value);
        else
            ZEF_Warning("HUD item %d: unknown word '%s'\n", item, key);
    }
}

void ZEF_ReadEmblemBlock(zefbuffer_t *buffer, int emblem)
{
    // The header check allows 1..512 and the table entry passes the number on unchanged, so the
    // index is formed here.
    emblem_t &e = emblem_table[emblem - 1];
    char line[LINESIZE], work[LINESIZE];
    char *key, *word;
    while (ReadKeyedLine(buffer, line, work, &key, &word, SplitWords)) {
        int32_t value = ZEF_ValueAfterEquals(line);
        if (std::strcmp(key, "X") == 0)
            e.x = int16_t(value);
        else if (std::strcmp(key, "Y") == 0)
            e.y = int16_t(value);
        else if (std::strcmp(key, "Z") == 0)
            e.z = int16_t(value);
        else if (std::strcmp(key, "PLAYERNUM") == 0)
            e.player = uint8_t(value);
        else if (std::strcmp(key, "MAPNUM") == 0)
            e.mapnum = int16_t(value);
        else
            ZEF_Warning("Emblem: unknown word '%s'\n", key);
    }
}

void ZEF_ReadMainCfgBlock(zefbuffer_t *buffer)
{
    struct tickey_t {
        const char *key;
        int32_t *setting;
    };
    // Settings that take the number as it is. The table holds pointers to int32_t globals, so
    // narrower settings have branches of their own below.
    const tickey_t plain[] = {
        {"SPSTAGE_START", &spstage_start},   {"RACESTAGE_START", &racestage_start},
        {"INVULNTICS", &invulntics},         {"SNEAKERTICS", &sneakertics},
        {"FLASHINGTICS", &flashingtics},     {"FENKOFLYTICS", &fenkoflytics},
        {"UNDERWATERTICS", &underwatertics}, {"SPACETIMETICS", &spacetimetics},
        {"EXTRALIFETICS", &extralifetics},   {"PARALOOPTICS", &paralooptics},
        {"HELPERTICS", &helpertics},         {"GAMEOVERTICS", &gameovertics},
        {"LOOPTITLE", &looptitle},           {"TITLESCROLLSPEED", &titlescrollspeed},
    };
    char line[LINESIZE], work[LINESIZE];
    char *key, *value;
    while (ReadKeyedLine(buffer, line, work, &key, &value, SplitAtEquals)) {
        int32_t num = M_DecimalValue(value);
        const tickey_t *found = nullptr;
        for (const tickey_t &t : plain)
            if (std::strcmp(key, t.key) == 0)
                found = &t;
        if (found) {
            *found->setting = num;
        } else if (std::strcmp(key, "SSTAGE_START") == 0) {
            sstage_start = num;
            // The end follows from the start: 50 gives 56. The comparison comes first because
            // adding 6 near INT32_MAX would overflow, which is undefined for signed numbers; such
            // a start gets INT32_MAX as its end.
            sstage_end = num > INT32_MAX - 6 ? INT32_MAX : num + 6;
        } else if (std::strcmp(key, "EXECCFG") == 0) {
            // An archive names the file, so its lines run as untrusted text.
            CMD_QueueUntrustedFile(value);
        } else if (std::strcmp(key, "INTROTOPLAY") == 0) {
            intro_to_play = uint8_t(num);
        } else if (std::strcmp(key, "CREDITSCUTSCENE") == 0) {
            creditscutscene = uint8_t(num);
        } else if (std::strcmp(key, "DISABLESPEEDADJUST") == 0) {
            disablespeedadjust = uint8_t(num);
        } else if (std::strcmp(key, "GAMEDATA") == 0) {
            // Takes effect at once, so the data file is switched while the rest of the block is
            // still to be read.
            SetGameDataName(value);
        } else if (std::strcmp(key, "NUMEMBLEMS") == 0) {
            if (num > MAXEMBLEMS - 4)
                I_FatalError("Sorry, a maximum of %d emblems is allowed.\n", MAXEMBLEMS - 2);
            // Two more than the script's number are kept, so 18 gives the default of 20. The limit
            // is tested before the addition.
            numemblems = num + 2;
        } else if (std::strcmp(key, "RESETDATA") == 0) {
            P_RestoreObjectTables(num);
        } else {
            ZEF_Warning("Maincfg: unknown word '%s'\n", key);
        }
    }
}
