// Stand-in until the start-up sequence is built.
#include "game/d_main.h"

int dedicated;
int verbose;

void D_StartUp() {}

// Stand-in until the start-up sequence is built.
char data_folder[256] = ".";
char user_folder[256] = ".";
int use_home;
int movie_mode;
