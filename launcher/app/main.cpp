// Tevora, the launcher: a picture menu that starts the suite's editors.
#include "launcher/app/launcher_main.h"

int main(int argc, char** argv) { return launcher::LauncherMain(argc, argv); }
