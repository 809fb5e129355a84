// Korvel, the dance editor.
#include "korvel/app/korvel_main.h"

int main(int argc, char** argv) { return korvel::app::KorvelMain(argc, argv); }
