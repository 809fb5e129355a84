/*
 * The program's entry point: it passes the arguments on to OstraMain and returns its result as the
 * exit code.
 */
#include "ostra/app/ostra_main.h"

int main(int argc, char** argv) { return ostra::app::OstraMain(argc, argv); }
