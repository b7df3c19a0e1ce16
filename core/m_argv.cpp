/*
 * Serves switch lookups, switch values and console lines from one table of argument pointers,
 * shared with the rest of the program through globals. A lookup moves the shared cursor and the
 * value calls read on from it, so they belong right after the lookup whose values they want.
 * Expanding a response file swaps in a new table and clears the cursor, so code that should see
 * the file's words has to run after it. The '+' groups are read straight from the table and leave
 * the cursor alone.
 */
#include "core/m_argv.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "platform/i_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

int arg_count;
char **arg_values;
int arg_cursor;

// Every response file's text and the table built over it stay for the
// whole run: the arguments point into them.
// (Held through a pointer so the list outlives static destruction.)
static std::vector<void *> *response_blocks = new std::vector<void *>;

// The first match wins when a switch is repeated. A miss also clears the cursor, so a value call
// after a failed lookup yields nothing instead of the value of an earlier switch.
int M_FindArgument(const char *name)
{
    for (int i = 1; i < arg_count; i++)
        if (strcasecmp(name, arg_values[i]) == 0)
            return arg_cursor = i;
    return arg_cursor = 0;
}

// Looks at the first byte alone: "-5" counts as a switch and cannot be a value, while an empty
// argument can.
static bool IsSwitchOrCommand(const char *arg)
{
    return arg[0] == '-' || arg[0] == '+';
}

bool M_HasNextArgument()
{
    return arg_cursor > 0 && arg_cursor + 1 < arg_count &&
           !IsSwitchOrCommand(arg_values[arg_cursor + 1]);
}

// Repeated calls walk a list of values: after finding "-file" in "-file a b -x" they give a, then
// b, then null, with the cursor left on b.
const char *M_TakeNextArgument()
{
    if (!M_HasNextArgument())
        return nullptr;
    return arg_values[++arg_cursor];
}

const char *M_ArgumentForListing(int i)
{
    if (i > 1 && strcasecmp(arg_values[i - 1], "-password") == 0 &&
        !IsSwitchOrCommand(arg_values[i]))
        return "********";
    return arg_values[i];
}

// A growing argument table; the table always has room for a closing null.
struct argtable_t {
    char **entries;
    int count;
    int capacity;
};

// Stores the pointer without copying, so the text must live as long as the table. Growth comes one
// entry early to leave room for the null: at capacity 256 the table doubles when count is 255.
static void AddArgument(argtable_t &table, char *arg)
{
    if (table.count + 1 >= table.capacity) {
        int capacity = table.capacity * 2;
        char **grown = static_cast<char **>(std::realloc(table.entries, sizeof(char *) * capacity));
        if (!grown)
            I_FatalError("Not enough memory to read response file");
        table.entries = grown;
        table.capacity = capacity;
    }
    table.entries[table.count++] = arg;
    table.entries[table.count] = nullptr;
}

void M_ExpandResponseFile()
{
    int at = 0;
    for (int i = 1; i < arg_count; i++)
        if (arg_values[i][0] == '@') {
            at = i;
            break;
        }
    if (!at)
        return;

    const char *name = arg_values[at] + 1;
    FILE *file = std::fopen(name, "rb");
    if (!file)
        I_FatalError("Response file %s not found", name);
    CON_Output("Found response file %s\n", name);
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || st.st_size < 0)
        I_FatalError("Response file %s could not be read", name);
    size_t size = size_t(st.st_size);
    char *text = static_cast<char *>(std::malloc(size + 1));
    if (!text)
        I_FatalError("No more free memory for the respone file");
    // The words are parsed up to the bytes actually read, which may be fewer than the size
    // reported above.
    size_t length = std::fread(text, 1, size, file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        I_FatalError("Response file %s could not be read", name);
    text[length] = '\0';

    argtable_t table = {static_cast<char **>(std::calloc(256, sizeof(char *))), 0, 256};
    if (!table.entries)
        I_FatalError("Not enough memory to read response file");
    AddArgument(table, arg_values[0]);

    // Words: a double-quoted run (quotes dropped, blanks kept) or a run of
    // bytes above 32; the byte that ends a word becomes its NUL.
    char *p = text, *end = text + length;
    while (p < end) {
        // The cast keeps bytes from 128 up as parts of words; as negative chars they would count
        // as blanks.
        if (static_cast<unsigned char>(*p) <= 32) {
            p++;
            continue;
        }
        char *word;
        if (*p == '"') {
            word = ++p;
            while (p < end && *p != '"')
                p++;
        } else {
            word = p;
            while (p<end &&static_cast<unsigned char>(*p)> 32)
                p++;
        }
        // A word that runs to the end of the text has no byte to overwrite and is closed by the
        // NUL stored at text[length].
        if (p < end)
            *p++ = '\0';
        AddArgument(table, word);
    }

    // The arguments after the '@' one follow the file's words; those between
    // the program name and it are dropped.
    for (int i = at + 1; i < arg_count; i++)
        AddArgument(table, arg_values[i]);

    response_blocks->push_back(text);
    response_blocks->push_back(table.entries);
    arg_values = table.entries;
    arg_count = table.count;
    arg_cursor = 0;

    CON_Output("%d command-line args:\n", arg_count);
    for (int i = 1; i < arg_count; i++)
        CON_Output("%s\n", M_ArgumentForListing(i));
}

// The argument at index must begin with '+', since its first byte is skipped. "+say hello there
// -x" gives the line say "hello there" and returns index + 3; a command without words gets no
// quotes.
int M_BuildPlusLine(int index, std::string &line)
{
    line = arg_values[index] + 1;
    int i = index + 1;
    for (; i < arg_count && !IsSwitchOrCommand(arg_values[i]); i++) {
        line += i == index + 1 ? " \"" : " ";
        line += arg_values[i];
    }
    if (i > index + 1)
        line += '"';
    line += '\n';
    return i;
}

void M_QueuePlusArguments()
{
    std::string line;
    for (int i = 1; i < arg_count;) {
        if (arg_values[i][0] == '+') {
            i = M_BuildPlusLine(i, line);
            CMD_QueueText(line.c_str());
        } else {
            i++;
        }
    }
}
