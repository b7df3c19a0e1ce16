// Response files: "@file" on the command line, read into the argument table
// by the start-up's expansion, then every argument looked at as start-up
// does: listed (a password masked), the switches found with what follows
// them, the '+' groups built into console lines (not run: command-line
// lines are trusted).
//
// The file the harness writes begins with a word of its own ("-fz"), so the
// expansion's text block starts at the first new argument and can be given
// back after each input; the program keeps it for the whole run.
#include "tests/fuzz/fz_support.h"

#include "core/m_argv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FZ_Setup();
    return 0;
}

namespace
{

void ExpandAndRead(void *)
{
    M_ExpandResponseFile();
    volatile size_t total = 0;
    for (int i = 1; i < arg_count; i++)
        total = total + std::strlen(M_ArgumentForListing(i));
    for (const char *name : {"-file", "-warp", "-password", "-config", "-connect"})
        if (M_FindArgument(name))
            while (const char *next = M_TakeNextArgument())
                total = total + std::strlen(next);
    std::string line;
    for (int i = 1; i < arg_count;) {
        if (arg_values[i][0] == '+')
            i = M_BuildPlusLine(i, line);
        else
            i++;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text = "-fz ";
    text.append(reinterpret_cast<const char *>(data), size);
    std::string at =
        "@" +
        FZ_WriteInput("input.rsp", reinterpret_cast<const uint8_t *>(text.data()), text.size());
    static char program[] = "velk", before[] = "-nosound", after[] = "+map", map[] = "MAP01";
    char *words[] = {program, before, at.data(), after, map, nullptr};
    arg_count = 5;
    arg_values = words;
    arg_cursor = 0;
    FZ_Guarded(ExpandAndRead, nullptr);
    if (arg_values != words) {
        if (arg_count < 2 || std::strcmp(arg_values[1], "-fz") != 0)
            __builtin_trap();
        std::free(arg_values[1]); // the file's text
        std::free(arg_values);
    }
    arg_count = 0;
    arg_values = nullptr;
    return 0;
}
