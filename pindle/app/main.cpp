/*
 * Passes the process arguments to PindleMain and returns its exit code.
 */
#include "pindle/app/pindle_main.h"

int main(int argc, char** argv) { return pindle::app::PindleMain(argc, argv); }
