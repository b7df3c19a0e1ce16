// The program's own rows of the object tables: states 0..1351, types 0..244
// and sprites 0..190. Rows not listed here are inert: states show "DISS"
// forever and lead to state 0, types are zero with no map-thing number.
// The inventory of what other code needs of these rows, and why each row
// exists, is data/object-tables.md; tests/play/p_info_test.cpp checks it.
#include "play/p_action.h"
#include "play/p_info.h"
#include "play/p_mobj.h"

constexpr int32_t U = 1 << 16; // one map unit in 16.16
// A box icon: scenery that rises, passes through, weightless, off the blockmap.
constexpr uint32_t BOX_ICON_FLAGS =
    OF_SCENERY | OF_RISER | OF_PASSTHROUGH | OF_WEIGHTLESS | OF_NOBLOCKLINK;

// Sprite 1 is the players' sprite and 31 the empty one; names of the form
// Xnnn are slots no row uses yet.
const char *const static_sprite_names[NUMSTATICSPRITES] = {
    "NULL", "PLRN", "FLAM", "SHLL", "TNT1", "TRET", "BUS2", "PODK", "RING", "COIN", // 0..9
    "EMER", "SNOW", "RAIN", "SPLH", "XPLD", "SPRG", "SHDJ", "SHDF", "SHDW", "SHDB", // 10..19
    "SHDR", "IVSP", "SPRK", "DECO", "SMOK", "BMPR", "PUMA", "BALL", "FANS", "AXIS", // 20..29
    "MISL", "DISS", "BOSS", "1UPS", "STAR", "DUST", "GLOW", "CRWB", "CRWR", "BXIC", // 30..39
    "BXRM", "X041", "X042", "X043", "X044", "X045", "X046", "X047", "X048", "X049", // 40..49
    "X050", "X051", "X052", "X053", "X054", "X055", "X056", "X057", "X058", "X059", // 50..59
    "X060", "X061", "X062", "X063", "X064", "X065", "X066", "X067", "X068", "X069", // 60..69
    "X070", "X071", "X072", "X073", "X074", "X075", "X076", "X077", "X078", "X079", // 70..79
    "X080", "X081", "X082", "X083", "X084", "X085", "X086", "X087", "X088", "X089", // 80..89
    "X090", "X091", "X092", "X093", "X094", "X095", "X096", "X097", "X098", "X099", // 90..99
    "X100", "X101", "X102", "X103", "X104", "X105", "X106", "X107", "X108", "X109", // 100..109
    "X110", "X111", "X112", "X113", "X114", "X115", "X116", "X117", "X118", "X119", // 110..119
    "X120", "X121", "X122", "X123", "X124", "X125", "X126", "X127", "X128", "X129", // 120..129
    "X130", "X131", "X132", "X133", "X134", "X135", "X136", "X137", "X138", "X139", // 130..139
    "X140", "X141", "X142", "X143", "X144", "X145", "X146", "X147", "X148", "X149", // 140..149
    "X150", "X151", "X152", "X153", "X154", "X155", "X156", "X157", "X158", "X159", // 150..159
    "X160", "X161", "X162", "X163", "X164", "X165", "X166", "X167", "X168", "X169", // 160..169
    "X170", "X171", "X172", "X173", "X174", "X175", "X176", "X177", "X178", "X179", // 170..179
    "X180", "X181", "X182", "X183", "X184", "X185", "X186", "X187", "X188", "X189", // 180..189
    "X190",                                                                         // 190
};

// first, last, sprite, frame, tics, action, var1, var2, next of the last
const staterun_t static_state_runs[] = {
    {0, 0, "DISS", 0, -1, ACT_NONE, 0, 0, 0},      // empty state: removes the object
    {204, 208, "SPLH", 0, 2, ACT_NONE, 0, 0, 0},   // water splash (translucent)
    {209, 211, "SPLH", 5, 2, ACT_NONE, 0, 0, 640}, // raindrop splash, fading, back to falling
    {226, 233, "SHDJ", 0, 2, ACT_NONE, 0, 0, 226}, // type 29 shield orb
    {234, 241, "SHDF", 0, 2, ACT_NONE, 0, 0, 234}, // type 30 shield orb
    {242, 249, "SHDW", 0, 2, ACT_NONE, 0, 0, 242}, // type 31 shield orb
    {250, 257, "SHDB", 0, 2, ACT_NONE, 0, 0, 250}, // type 32 shield orb
    {258, 265, "SHDR", 0, 2, ACT_NONE, 0, 0, 258}, // type 28 shield orb
    {266, 269, "IVSP", 0, 2, ACT_NONE, 0, 0, 266}, // invincibility sparkles, four levels
    {270, 273, "IVSP", 4, 2, ACT_NONE, 0, 0, 270},
    {274, 277, "IVSP", 8, 2, ACT_NONE, 0, 0, 274},
    {278, 281, "IVSP", 12, 2, ACT_NONE, 0, 0, 278},
    {314, 314, "DISS", 0, 1, ACT_NONE, 0, 0, 0},   // vanishing state
    {315, 316, "SPRK", 0, 2, ACT_NONE, 0, 0, 315}, // sparkle pairs
    {317, 318, "SPRK", 2, 2, ACT_NONE, 0, 0, 317},
    {319, 320, "SPRK", 4, 2, ACT_NONE, 0, 0, 319},
    {353, 364, "DECO", 0, -1, ACT_NONE, 0, 0, 364}, // type 55: spawn state + (options & 15)
    {373, 373, "SPRG", 0, -1, ACT_NONE, 0, 0, 373}, // spring at rest
    {374, 376, "SPRG", 1, 2, ACT_NONE, 0, 0, 373},  // spring bouncing
    {390, 397, "RING", 0, 2, ACT_NONE, 0, 0, 390},  // ring (type 5)
    {410, 417, "COIN", 0, 2, ACT_NONE, 0, 0, 410},  // coin (type 201)
    {420, 426, "EMER", 0, -1, ACT_NONE, 0, 0, 0},   // emeralds (types 82..88), one frame each
    {430, 431, "MISL", 0, 2, ACT_NONE, 0, 0, 430},  // missiles (types 4, 194)
    {440, 440, "AXIS", 0, -1, ACT_NONE, 0, 0, 440}, // axis point (type 19)
    {445, 454, "SMOK", 0, 3, ACT_NONE, 0, 0, 0},    // smoke puff (translucent)
    {459, 459, "TNT1", 0, 2, ACT_CHASE, 0, 0, 459}, // woken by a player passing its sector
    {551, 551, "BMPR", 0, -1, ACT_NONE, 0, 0, 551}, // type 76 bumper
    {565, 565, "GLOW", 0, 4, ACT_NONE, 0, 0, 565},  // glow (translucent)
    {603, 606, "XPLD", 0, 3, ACT_NONE, 0, 0, 0},    // explosion (type 432, bomb blast)
    {610, 612, "SNOW", 0, -1, ACT_NONE, 0, 0, 0},   // snowflake kinds (type 97)
    {639, 639, "RAIN", 0, -1, ACT_NONE, 0, 0, 639}, // raindrop falling (type 110)
    {640, 640, "RAIN", 0, 1, ACT_NONE, 0, 0, 639},  // raindrop restarting at the ceiling
    {919, 922, "STAR", 0, 2, ACT_NONE, 0, 0, 919},  // star loop (translucent)
    {923, 926, "PUMA", 0, -1, ACT_NONE, 0, 0, 926}, // lava jumper: rising 923, falling 926
    {935, 935, "BALL", 0, -1, ACT_NONE, 0, 0, 935}, // type 149 waiting to be pushed
    {936, 936, "BALL", 1, 35, ACT_NONE, 0, 0, 935}, // type 149 pushed
    {961, 961, "FANS", 0, -1, ACT_NONE, 0, 0, 961}, // type 208
    {963, 966, "PLRN", 40, 2, ACT_NONE, 0, 0, 963}, // drill flight, four bands of four
    {967, 970, "PLRN", 44, 2, ACT_NONE, 0, 0, 967},
    {971, 974, "PLRN", 48, 2, ACT_NONE, 0, 0, 971},
    {975, 978, "PLRN", 52, 2, ACT_NONE, 0, 0, 975},
    {979, 980, "PLRN", 56, -1, ACT_NONE, 0, 0, 980},
    {981, 981, "XPLD", 0, 3, ACT_NONE, 0, 0, 604},     // a player's tracer bursting
    {1000, 1000, "CRWB", 0, 5, ACT_LOOK, 0, 0, 1000},  // blue crawla looking ahead
    {1001, 1006, "CRWB", 0, 3, ACT_CHASE, 0, 0, 1001}, // blue crawla chasing
    {1010, 1010, "CRWR", 0, 5, ACT_LOOK, 1, 0, 1010},  // red crawla looking all around
    {1011, 1016, "CRWR", 0, 2, ACT_CHASE, 0, 0, 1011}, // red crawla chasing
    {1068, 1070, "BOSS", 0, 4, ACT_NONE, 0, 0, 1068},  // type 177 boss
    {1071, 1071, "BOSS", 3, 35, ACT_NONE, 0, 0, 1072}, // type 177 struck down
    {1072, 1072, "BOSS", 3, 1, ACT_BOSSDEATH, 0, 0, 1073},
    {1073, 1073, "BOSS", 4, -1, ACT_NONE, 0, 0, 1073},                   // type 177 fleeing
    {1114, 1127, "DUST", 0, 2, ACT_NONE, 0, 0, 0},                       // dust trail (translucent)
    {1130, 1130, "TRET", FF_FULLBRIGHT, 35, ACT_TURRETSTOP, 0, 0, 1131}, // type 193 turret
    {1131, 1131, "TRET", FF_FULLBRIGHT, 35, ACT_TURRETFIRE, 0, 0, 1130},
    {1169, 1169, "PODK", 0, 20, ACT_NONE, 0, 0, 2463}, // hopping enemy's rest, back to its hop
    // A broken item box pops (the pop itself sends it to 314) and leaves its remains.
    {1170, 1170, "BXRM", 0, 18, ACT_MONITORPOP, 0, 0, S_VANISH},
    {1171, 1171, "BXRM", 1, -1, ACT_NONE, 0, 0, 1171},
    // The icons of the ordinary boxes: one frame each, shown 2 tics while
    // rising, then giving their item; the giving state is the icon's own.
    {1172, 1172, "BXIC", 0, 2, ACT_NONE, 0, 0, 1173}, // super ring
    {1173, 1173, "BXIC", 0, 18, ACT_RINGBOX, 0, 0, S_VANISH},
    {1174, 1174, "BXIC", 1, 2, ACT_NONE, 0, 0, 1175}, // silver ring
    {1175, 1175, "BXIC", 1, 18, ACT_RINGBOX, 0, 0, S_VANISH},
    {1176, 1176, "BXIC", 2, 2, ACT_NONE, 0, 0, 1177}, // invincibility
    {1177, 1177, "BXIC", 2, 18, ACT_INVINCIBILITY, 0, 0, S_VANISH},
    {1178, 1178, "BXIC", 3, 2, ACT_NONE, 0, 0, 1179}, // water shield
    {1179, 1179, "BXIC", 3, 18, ACT_WATERSHIELD, 0, 0, S_VANISH},
    {1180, 1180, "BXIC", 4, 2, ACT_NONE, 0, 0, 1181}, // ring shield
    {1181, 1181, "BXIC", 4, 18, ACT_RINGSHIELD, 0, 0, S_VANISH},
    {1182, 1182, "BXIC", 5, 2, ACT_NONE, 0, 0, 1183}, // fire shield
    {1183, 1183, "BXIC", 5, 18, ACT_FIRESHIELD, 0, 0, S_VANISH},
    {1184, 1184, "BXIC", 6, 2, ACT_NONE, 0, 0, 1185}, // super sneakers
    {1185, 1185, "BXIC", 6, 18, ACT_SUPERSNEAKERS, 0, 0, S_VANISH},
    {1186, 1186, "BXIC", 7, 2, ACT_NONE, 0, 0, 1187}, // bomb shield
    {1187, 1187, "BXIC", 7, 18, ACT_BOMBSHIELD, 0, 0, S_VANISH},
    {1188, 1188, "BXIC", 8, 2, ACT_NONE, 0, 0, 1189}, // jump shield
    {1189, 1189, "BXIC", 8, 18, ACT_JUMPSHIELD, 0, 0, S_VANISH},
    {1190, 1190, "BXIC", 9, 2, ACT_NONE, 0, 0, 1191}, // teleporter: the players swap places
    {1191, 1191, "BXIC", 9, 18, ACT_MIXUP, 0, 0, S_VANISH},
    {1192, 1192, "BXIC", 10, 2, ACT_NONE, 0, 0, 1193}, // the villain's box
    {1193, 1193, "BXIC", 10, 18, ACT_DROVAKBOX, 0, 0, S_VANISH},
    // The capsule and kart icons appear unseen for a tic, then show their
    // picture and give their item in their own state 2326..2337.
    {1194, 1194, "DISS", 0, 1, ACT_NONE, 0, 0, 2326},
    {1195, 1195, "DISS", 0, 1, ACT_NONE, 0, 0, 2327},
    {1196, 1196, "DISS", 0, 1, ACT_NONE, 0, 0, 2328},
    {1197, 1197, "DISS", 0, 1, ACT_NONE, 0, 0, 2329},
    {1198, 1198, "DISS", 0, 1, ACT_NONE, 0, 0, 2330},
    {1199, 1199, "DISS", 0, 1, ACT_NONE, 0, 0, 2331},
    {1200, 1200, "DISS", 0, 1, ACT_NONE, 0, 0, 2332},
    {1201, 1201, "DISS", 0, 1, ACT_NONE, 0, 0, 2333},
    {1202, 1202, "DISS", 0, 1, ACT_NONE, 0, 0, 2334},
    {1203, 1203, "DISS", 0, 1, ACT_NONE, 0, 0, 2335},
    {1204, 1204, "DISS", 0, 1, ACT_NONE, 0, 0, 2336},
    {1205, 1205, "DISS", 0, 1, ACT_NONE, 0, 0, 2337},
    // extra-life icon (type 136) of character n: 1303 + 3n shows, 1304 + 3n gives the life
    {1303, 1303, "1UPS", 0, 2, ACT_NONE, 0, 0, 1304},
    {1304, 1304, "1UPS", 0, 18, ACT_EXTRALIFE, 0, 0, 1305},
    {1305, 1305, "1UPS", 0, 18, ACT_NONE, 0, 0, 314},
    {1306, 1306, "1UPS", 1, 2, ACT_NONE, 0, 0, 1307},
    {1307, 1307, "1UPS", 1, 18, ACT_EXTRALIFE, 0, 0, 1308},
    {1308, 1308, "1UPS", 1, 18, ACT_NONE, 0, 0, 314},
    {1309, 1309, "1UPS", 2, 2, ACT_NONE, 0, 0, 1310},
    {1310, 1310, "1UPS", 2, 18, ACT_EXTRALIFE, 0, 0, 1311},
    {1311, 1311, "1UPS", 2, 18, ACT_NONE, 0, 0, 314},
    {1312, 1312, "1UPS", 3, 2, ACT_NONE, 0, 0, 1313},
    {1313, 1313, "1UPS", 3, 18, ACT_EXTRALIFE, 0, 0, 1314},
    {1314, 1314, "1UPS", 3, 18, ACT_NONE, 0, 0, 314},
    {1315, 1315, "1UPS", 4, 2, ACT_NONE, 0, 0, 1316},
    {1316, 1316, "1UPS", 4, 18, ACT_EXTRALIFE, 0, 0, 1317},
    {1317, 1317, "1UPS", 4, 18, ACT_NONE, 0, 0, 314},
    {1318, 1318, "1UPS", 5, 2, ACT_NONE, 0, 0, 1319},
    {1319, 1319, "1UPS", 5, 18, ACT_EXTRALIFE, 0, 0, 1320},
    {1320, 1320, "1UPS", 5, 18, ACT_NONE, 0, 0, 314},
    {1321, 1321, "1UPS", 6, 2, ACT_NONE, 0, 0, 1322},
    {1322, 1322, "1UPS", 6, 18, ACT_EXTRALIFE, 0, 0, 1323},
    {1323, 1323, "1UPS", 6, 18, ACT_NONE, 0, 0, 314},
    {1324, 1324, "1UPS", 7, 2, ACT_NONE, 0, 0, 1325},
    {1325, 1325, "1UPS", 7, 18, ACT_EXTRALIFE, 0, 0, 1326},
    {1326, 1326, "1UPS", 7, 18, ACT_NONE, 0, 0, 314},
    {1327, 1327, "1UPS", 8, 2, ACT_NONE, 0, 0, 1328},
    {1328, 1328, "1UPS", 8, 18, ACT_EXTRALIFE, 0, 0, 1329},
    {1329, 1329, "1UPS", 8, 18, ACT_NONE, 0, 0, 314},
    {1330, 1330, "1UPS", 9, 2, ACT_NONE, 0, 0, 1331},
    {1331, 1331, "1UPS", 9, 18, ACT_EXTRALIFE, 0, 0, 1332},
    {1332, 1332, "1UPS", 9, 18, ACT_NONE, 0, 0, 314},
    {1333, 1333, "1UPS", 10, 2, ACT_NONE, 0, 0, 1334},
    {1334, 1334, "1UPS", 10, 18, ACT_EXTRALIFE, 0, 0, 1335},
    {1335, 1335, "1UPS", 10, 18, ACT_NONE, 0, 0, 314},
    {1336, 1336, "1UPS", 11, 2, ACT_NONE, 0, 0, 1337},
    {1337, 1337, "1UPS", 11, 18, ACT_EXTRALIFE, 0, 0, 1338},
    {1338, 1338, "1UPS", 11, 18, ACT_NONE, 0, 0, 314},
    {1339, 1339, "1UPS", 12, 2, ACT_NONE, 0, 0, 1340},
    {1340, 1340, "1UPS", 12, 18, ACT_EXTRALIFE, 0, 0, 1341},
    {1341, 1341, "1UPS", 12, 18, ACT_NONE, 0, 0, 314},
};
const int num_static_state_runs = int(sizeof static_state_runs / sizeof static_state_runs[0]);

const typerow_t static_type_rows[] = {
    {.number = 0,
     .spawnstate = 2120,
     .spawnhealth = 1,
     .seestate = 2121,
     .height = 48 * U,
     .flags = OF_DAMAGEABLE}, // player
    {.number = 1,
     .doomednum = 1501,
     .spawnstate = 1000,
     .spawnhealth = 1,
     .seestate = 1001,
     .reactiontime = 32,
     .deathstate = 603,
     .speed = 3,
     .radius = 24 * U,
     .height = 32 * U,
     .flags = OF_FOE | OF_DAMAGEABLE | OF_BLOCKING | OF_TOUCHABLE}, // blue crawla
    {.number = 2,
     .doomednum = 1502,
     .spawnstate = 1010,
     .spawnhealth = 1,
     .seestate = 1011,
     .reactiontime = 32,
     .deathstate = 603,
     .speed = 5,
     .radius = 24 * U,
     .height = 32 * U,
     .flags = OF_FOE | OF_DAMAGEABLE | OF_BLOCKING | OF_TOUCHABLE}, // red crawla
    {.number = 4,
     .spawnstate = 430,
     .deathstate = 603,
     .speed = 20 * U,
     .radius = 8 * U,
     .height = 16 * U,
     .damage = 1,
     .flags = OF_PROJECTILE | OF_WEIGHTLESS | OF_NOBLOCKLINK}, // fallback missile speed
    {.number = 5,
     .doomednum = 2014,
     .spawnstate = 390,
     .deathstate = 603,
     .height = 24 * U,
     .flags = OF_TOUCHABLE | OF_WEIGHTLESS}, // ring; respawns by its thing number
    {.number = 6,
     .doomednum = 1506,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 134,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING}, // item boxes
    {.number = 7,
     .doomednum = 1507,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 135,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 8,
     .doomednum = 1508,
     .spawnstate = 356,
     .spawnhealth = 1,
     .radius = 8 * U,
     .height = 16 * U,
     .flags = OF_TOUCHABLE}, // special-stage token
    {.number = 9,
     .doomednum = 1509,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 137,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 10,
     .doomednum = 1510,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 138,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 14,
     .doomednum = 1514,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 139,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 15,
     .doomednum = 1515,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 140,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 17,
     .doomednum = 1517,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 141,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 19,
     .spawnstate = 440,
     .radius = 1 * U,
     .height = 2 * U,
     .flags = OF_NOSECTORLINK | OF_NOBLOCKLINK | OF_NOTHINK}, // axis point
    {.number = 25,
     .doomednum = 1525,
     .spawnstate = 390,
     .deathstate = 603,
     .height = 24 * U,
     .flags = OF_TOUCHABLE}, // scattered ring: falls and bounces, its fuse ends it
    {.number = 28,
     .spawnstate = 258,
     .flags = OF_NOBLOCKLINK | OF_PASSTHROUGH | OF_WEIGHTLESS}, // shields
    {.number = 29, .spawnstate = 226, .flags = OF_NOBLOCKLINK | OF_PASSTHROUGH | OF_WEIGHTLESS},
    {.number = 30, .spawnstate = 234, .flags = OF_NOBLOCKLINK | OF_PASSTHROUGH | OF_WEIGHTLESS},
    {.number = 31, .spawnstate = 242, .flags = OF_NOBLOCKLINK | OF_PASSTHROUGH | OF_WEIGHTLESS},
    {.number = 32, .spawnstate = 250, .flags = OF_NOBLOCKLINK | OF_PASSTHROUGH | OF_WEIGHTLESS},
    {.number = 36,
     .doomednum = 1536,
     .spawnstate = 357,
     .spawnhealth = 1,
     .radius = 8 * U,
     .height = 8 * U,
     .flags = OF_NOTHINK | OF_PASSTHROUGH}, // bubble source on a pool floor
    {.number = 47,
     .doomednum = 1547,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 136,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 48,
     .doomednum = 1548,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 142,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 49,
     .doomednum = 1549,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 143,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 55,
     .doomednum = 55,
     .spawnstate = 353,
     .radius = 32 * U,
     .height = 64 * U,
     .flags = OF_SCENERY}, // boost ring: spawn state + (options & 15)
    {.number = 76,
     .spawnstate = 551,
     .radius = 32 * U,
     .height = 64 * U,
     .flags = OF_BLOCKING}, // bumper
    {.number = 77,
     .doomednum = 1577,
     .spawnstate = 358,
     .spawnhealth = 1,
     .radius = 24 * U,
     .height = 64 * U,
     .flags = OF_TOUCHABLE}, // red team flag
    {.number = 78,
     .doomednum = 1578,
     .spawnstate = 359,
     .spawnhealth = 1,
     .radius = 24 * U,
     .height = 64 * U,
     .flags = OF_TOUCHABLE},                                  // blue team flag
    {.number = 82, .spawnstate = 420, .flags = OF_TOUCHABLE}, // emeralds 1..7
    {.number = 83, .spawnstate = 421, .flags = OF_TOUCHABLE},
    {.number = 84, .spawnstate = 422, .flags = OF_TOUCHABLE},
    {.number = 85, .spawnstate = 423, .flags = OF_TOUCHABLE},
    {.number = 86, .spawnstate = 424, .flags = OF_TOUCHABLE},
    {.number = 87, .spawnstate = 425, .flags = OF_TOUCHABLE},
    {.number = 88, .spawnstate = 426, .flags = OF_TOUCHABLE},
    {.number = 97,
     .spawnstate = 610,
     .speed = -2 * U,
     .radius = 1 * U,
     .height = 1 * U,
     .flags = OF_NOBLOCKLINK | OF_PASSTHROUGH}, // snowflake
    {.number = 110,
     .spawnstate = 639,
     .speed = -24 * U,
     .radius = 1 * U,
     .height = 8 * U,
     .flags = OF_NOBLOCKLINK | OF_PASSTHROUGH}, // raindrop
    // Starposts take one of the skill-free thing numbers: their number is
    // (options & 31) + 1, which the skill bits would otherwise push to 8, 16
    // and 24, and a circuit counts a lap only after posts 1..N in order.
    {.number = 113, .doomednum = 3006, .spawnstate = 1, .flags = OF_TOUCHABLE},
    {.number = 115,
     .doomednum = 1615,
     .spawnstate = 360,
     .spawnhealth = 1,
     .radius = 24 * U,
     .height = 24 * U,
     .flags = OF_TOUCHABLE | OF_WEIGHTLESS}, // weapon-ring pickups: health is the rings given
    {.number = 116,
     .doomednum = 1616,
     .spawnstate = 360,
     .spawnhealth = 1,
     .radius = 24 * U,
     .height = 24 * U,
     .flags = OF_TOUCHABLE | OF_WEIGHTLESS},
    {.number = 117,
     .doomednum = 1617,
     .spawnstate = 360,
     .spawnhealth = 1,
     .radius = 24 * U,
     .height = 24 * U,
     .flags = OF_TOUCHABLE | OF_WEIGHTLESS},
    {.number = 118,
     .doomednum = 1618,
     .spawnstate = 360,
     .spawnhealth = 1,
     .radius = 24 * U,
     .height = 24 * U,
     .flags = OF_TOUCHABLE | OF_WEIGHTLESS},
    {.number = 119,
     .doomednum = 1619,
     .spawnstate = 360,
     .spawnhealth = 1,
     .radius = 24 * U,
     .height = 24 * U,
     .flags = OF_TOUCHABLE | OF_WEIGHTLESS},
    {.number = 131,
     .doomednum = 1631,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 144,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 132,
     .doomednum = 1632,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 133, .spawnstate = 1171, .flags = OF_ITEMBOX}, // a broken box's remains
    {.number = 134,
     .spawnstate = 1172,
     .seesound = 23,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS}, // box icons: rise 62 units at 2 a tic; rings given
    {.number = 135,
     .spawnstate = 1174,
     .seesound = 23,
     .reactiontime = 25,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 136, .spawnstate = 1303, .flags = OF_NOBLOCKLINK | OF_SCENERY}, // extra-life icon
    {.number = 137,
     .spawnstate = 1176,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 138,
     .spawnstate = 1178,
     .seesound = 11,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 139,
     .spawnstate = 1180,
     .seesound = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 140,
     .spawnstate = 1182,
     .seesound = 12,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 141,
     .spawnstate = 1184,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 142,
     .spawnstate = 1186,
     .seesound = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 143,
     .spawnstate = 1188,
     .seesound = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 144,
     .spawnstate = 1190,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 145,
     .spawnstate = 1192,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = BOX_ICON_FLAGS},
    {.number = 149,
     .doomednum = 1649,
     .spawnstate = 935,
     .seestate = 936,
     .speed = 8 * U,
     .flags = OF_TOUCHABLE},
    {.number = 177,
     .doomednum = 1677,
     .spawnstate = 1068,
     .spawnhealth = 8,
     .deathstate = 1071,
     .xdeathstate = 1073,
     .radius = 24 * U,
     .height = 52 * U,
     .flags = OF_DAMAGEABLE | OF_BOSSTYPE | OF_BLOCKING},
    {.number = 184,
     .doomednum = 1684,
     .spawnstate = 355,
     .spawnhealth = 1,
     .deathstate = 1170,
     .deathsound = 22,
     .speed = 133,
     .radius = 16 * U,
     .height = 32 * U,
     .damage = 145,
     .flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING},
    {.number = 193, .spawnstate = 1130, .flags = OF_BLOCKING}, // turret
    {.number = 194,
     .spawnstate = 431,
     .deathstate = 603,
     .speed = 20 * U,
     .radius = 8 * U,
     .height = 16 * U,
     .damage = 1,
     .flags = OF_PROJECTILE | OF_WEIGHTLESS | OF_NOBLOCKLINK}, // fallback missile speed
    {.number = 201,
     .doomednum = 10005,
     .spawnstate = 410,
     .deathstate = 603,
     .height = 24 * U,
     .flags = OF_TOUCHABLE | OF_WEIGHTLESS}, // coin; respawns by its thing number
    {.number = 208, .spawnstate = 961, .flags = OF_TOUCHABLE},
    {.number = 226,
     .doomednum = 1726,
     .spawnstate = 361,
     .spawnhealth = 1,
     .radius = 8 * U,
     .height = 8 * U,
     .flags = OF_NOTHINK | OF_PASSTHROUGH}, // teleport destination
};
const int num_static_type_rows = int(sizeof static_type_rows / sizeof static_type_rows[0]);
