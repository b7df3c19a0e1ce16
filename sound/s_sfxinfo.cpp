// The sound-effect table: the built-in sounds are program data (their names
// are the lump names without "ds"); the run-time slots carry placeholder
// names until they are handed out.
#include "sound/s_sound.h"

#include <array>

namespace
{

// Name, singular, priority, flags of sounds 1..137.
constexpr sfxrecord_t builtin_sounds[] = {
    {"menu1", 1, 1, 0},                // 1
    {"homing", 1, 64, 0},              // 2
    {"chchng", 0, 64, 0},              // 3
    {"thok", 0, 64, 0},                // 4
    {"spndsh", 0, 64, 0},              // 5
    {"zoom", 0, 64, SF_NORESTART},     // 6
    {"skid", 0, 64, SF_NORESTART},     // 7
    {"ring", 0, 64, 0},                // 8
    {"rngspl", 0, 64, 0},              // 9
    {"shield", 0, 64, 0},              // 10
    {"wtrshd", 0, 64, 0},              // 11
    {"frshd", 0, 64, 0},               // 12
    {"flgcap", 0, 64, 0},              // 13
    {"death", 0, 64, 0},               // 14
    {"hurt", 0, 64, SF_ONEPERORIGIN},  // 15
    {"drown", 0, 64, 0},               // 16
    {"bubble", 0, 64, 0},              // 17
    {"airup", 0, 64, 0},               // 18
    {"stnmov", 1, 1, 0},               // 19
    {"swtchn", 1, 1, 0},               // 20
    {"swtchx", 1, 1, 0},               // 21
    {"pop", 0, 64, 0},                 // 22
    {"itemup", 0, 64, 0},              // 23
    {"oneup", 0, 64, 0},               // 24
    {"spring", 0, 64, 0},              // 25
    {"boing", 0, 64, 0},               // 26
    {"shot", 0, 64, 0},                // 27
    {"laser", 0, 64, 0},               // 28
    {"explod", 0, 64, 0},              // 29
    {"boom", 0, 64, 0},                // 30
    {"hitbox", 0, 64, 0},              // 31
    {"cannon", 0, 64, 0},              // 32
    {"steam", 0, 64, 0},               // 33
    {"throw", 0, 64, 0},               // 34
    {"gust", 0, 64, 0},                // 35
    {"alert", 1, 1, 0},                // 36
    {"jump", 0, 64, SF_REPLACEPAIR},   // 37
    {"land", 0, 64, SF_REPLACEPAIR},   // 38
    {"gloop", 0, 64, 0},               // 39
    {"splash", 0, 64, 0},              // 40
    {"floush", 0, 64, 0},              // 41
    {"bell", 0, 64, 0},                // 42
    {"chime", 0, 64, 0},               // 43
    {"horn", 0, 64, 0},                // 44
    {"pstart", 0, 64, 0},              // 45
    {"pstop", 0, 64, 0},               // 46
    {"doropn", 0, 64, 0},              // 47
    {"dorcls", 0, 64, 0},              // 48
    {"lift", 0, 64, 0},                // 49
    {"crumbl", 0, 64, 0},              // 50
    {"splish", 0, 64, 0},              // 51
    {"slide", 0, 64, SF_NORESTART},    // 52
    {"wind", 0, 64, SF_NORESTART},     // 53
    {"fall", 0, 64, 0},                // 54
    {"cgot", 1, 64, 0},                // 55
    {"buzz", 0, 64, 0},                // 56
    {"thndr1", 0, 140, SF_SKYSOUND},   // 57
    {"thndr2", 0, 140, SF_SKYSOUND},   // 58
    {"thndr3", 0, 140, SF_SKYSOUND},   // 59
    {"thndr4", 0, 140, SF_SKYSOUND},   // 60
    {"thndr5", 0, 140, SF_SKYSOUND},   // 61
    {"thndr6", 0, 140, SF_SKYSOUND},   // 62
    {"rainin", 0, 140, SF_SKYSOUND},   // 63
    {"amb1", 0, 140, SF_RANGEX4},      // 64
    {"amb2", 0, 140, SF_RANGEX4},      // 65
    {"amb3", 0, 140, SF_RANGEX4},      // 66
    {"amb4", 0, 140, SF_RANGEX4},      // 67
    {"amb5", 0, 140, SF_RANGEX4},      // 68
    {"telept", 0, 64, 0},              // 69
    {"tick", 0, 64, 0},                // 70
    {"tock", 0, 64, 0},                // 71
    {"lvlend", 1, 64, 0},              // 72
    {"score", 0, 64, 0},               // 73
    {"emblem", 1, 64, 0},              // 74
    {"chkpnt", 0, 64, 0},              // 75
    {"lose", 1, 64, 0},                // 76
    {"lapdne", 0, 64, 0},              // 77
    {"finish", 0, 64, 0},              // 78
    {"start", 0, 64, 0},               // 79
    {"count", 0, 64, 0},               // 80
    {"whoosh", 0, 64, 0},              // 81
    {"spark", 0, 64, 0},               // 82
    {"zap", 0, 64, 0},                 // 83
    {"chain", 0, 64, 0},               // 84
    {"clank", 0, 64, 0},               // 85
    {"crash", 0, 64, 0},               // 86
    {"fire", 0, 64, 0},                // 87
    {"ice", 0, 64, 0},                 // 88
    {"mud", 0, 64, 0},                 // 89
    {"sand", 0, 64, 0},                // 90
    {"grass", 0, 64, 0},               // 91
    {"metal", 0, 64, 0},               // 92
    {"water", 0, 64, 0},               // 93
    {"lava", 0, 64, 0},                // 94
    {"spike", 0, 64, 0},               // 95
    {"pain", 0, 64, SF_ONEPERORIGIN},  // 96
    {"taunt", 0, 64, SF_ONEPERORIGIN}, // 97
    {"flgret", 0, 64, 0},              // 98
    {"flgdrp", 0, 64, 0},              // 99
    {"tagged", 0, 64, 0},              // 100
    {"itbox", 0, 64, 0},               // 101
    {"mine", 0, 64, 0},                // 102
    {"ufo", 0, 64, 0},                 // 103
    {"bumper", 0, 64, 0},              // 104
    {"gong", 0, 64, 0},                // 105
    {"drum", 0, 64, 0},                // 106
    {"whistl", 0, 64, 0},              // 107
    {"cheer", 0, 64, 0},               // 108
    {"boo", 0, 64, 0},                 // 109
    {"click", 1, 1, 0},                // 110
    {"select", 1, 1, 0},               // 111
    {"warn", 1, 64, 0},                // 112
    {"beam", 0, 64, 0},                // 113
    {"orbit", 0, 64, 0},               // 114
    {"siren", 1, 64, 0},               // 115
    {"pwrup", 0, 64, 0},               // 116
    {"pwrdn", 0, 64, 0},               // 117
    {"khit", 0, 64, 0},                // 118
    {"klose", 1, 64, 0},               // 119
    {"kthrow", 0, 64, 0},              // 120
    {"kitmup", 0, 64, 0},              // 121
    {"kpop", 0, 64, 0},                // 122
    {"kjump", 0, 64, 0},               // 123
    {"kshot", 0, 64, 0},               // 124
    {"kbrake", 0, 64, 0},              // 125
    {"kcgot", 1, 64, 0},               // 126
    {"kdrift", 0, 64, 0},              // 127
    {"kspin", 0, 64, 0},               // 128
    {"kboost", 0, 64, 0},              // 129
    {"kstar", 0, 64, 0},               // 130
    {"kshell", 0, 64, 0},              // 131
    {"kbanan", 0, 64, 0},              // 132
    {"kbomb", 0, 64, 0},               // 133
    {"kfake", 0, 64, 0},               // 134
    {"kmush", 0, 64, 0},               // 135
    {"kwin", 0, 64, 0},                // 136
    {"kfinal", 0, 64, 0},              // 137
};
// A record's place in the list decides its id, so a missing or extra line would shift the sounds
// after it and leave a gap before the run-time slots or run into them. The build stops here when
// the count no longer matches.
static_assert(std::size(builtin_sounds) == SFX_FIRSTFREESLOT - 1);

// Both end slots are included, hence the 1 added.
constexpr int NUMFREESLOTS = SFX_LASTFREESLOT - SFX_FIRSTFREESLOT + 1;

// Placeholder k (1..1600): "fre001".."fre999", then "fr1000".."fr1600".
constexpr std::array<std::array<char, 7>, NUMFREESLOTS> MakeSlotNames()
{
    // The arrays start as zeros and at most six characters are written to each, so the seventh
    // remains as the terminator.
    std::array<std::array<char, 7>, NUMFREESLOTS> names{};
    for (int k = 1; k <= NUMFREESLOTS; k++) {
        std::array<char, 7> &n = names[k - 1];
        // Names must stay six characters long, so from 1000 on the fourth digit takes the place of
        // the letter e.
        int digits = k < 1000 ? 3 : 4;
        n[0] = 'f';
        n[1] = 'r';
        if (digits == 3)
            n[2] = 'e';
        int v = k;
        // Digits are written from the right, down to index 3 for three digits and index 2 for
        // four. For k = 42 this writes 2, 4 and 0, giving "fre042"; for k = 1234 it writes 4, 3, 2
        // and 1, giving "fr1234". The loop runs a fixed number of times, which is what pads small
        // numbers with zeros.
        for (int d = 5; d >= 6 - digits; d--) {
            n[d] = char('0' + v % 10);
            v /= 10;
        }
    }
    return names;
}
// The sound table and S_FreeSlotName give out pointers into this array. It has static storage, so
// those pointers stay good for the whole run.
constexpr std::array<std::array<char, 7>, NUMFREESLOTS> slot_names = MakeSlotNames();

} // namespace

// Reads the constant names and not sfx_table, so the placeholder of a slot can still be found
// after its record has been given another name. The caller must not free or change the result.
const char *S_FreeSlotName(int id)
{
    // Built-in sounds and ids outside the table have no placeholder. The test also keeps the index
    // below within the array, negative ids included.
    if (id < SFX_FIRSTFREESLOT || id > SFX_LASTFREESLOT)
        return nullptr;
    // The first free id maps to index 0, which holds "fre001".
    return slot_names[id - SFX_FIRSTFREESLOT].data();
}

// Joins the three parts of the table in id order: the entry for no sound, the built-in sounds,
// then the run-time slots. It is evaluated at compile time, so an index outside the table would
// stop the build.
static constexpr std::array<sfxrecord_t, NUMSFX> MakeSfxTable()
{
    std::array<sfxrecord_t, NUMSFX> table{};
    // I_MixStartSfx refuses id 0, so this entry is never played by the software mixer.
    table[0].name = "none";
    // List index i becomes id i + 1, because id 0 is taken: "menu1" at index 0 is sound 1, and
    // "thndr1" at index 56 is sound 57.
    for (size_t i = 0; i < std::size(builtin_sounds); i++)
        table[i + 1] = builtin_sounds[i];
    // Only the name is set here; the other fields keep the initial values of the record type.
    for (int id = SFX_FIRSTFREESLOT; id <= SFX_LASTFREESLOT; id++)
        table[id].name = slot_names[id - SFX_FIRSTFREESLOT].data();
    return table;
}

// The table is ready before any code runs, so nothing depends on the order in which files are
// initialised. It is not constant: loading and releasing a sound change the lump number, data and
// length of its record.
constinit std::array<sfxrecord_t, NUMSFX> sfx_table = MakeSfxTable();
