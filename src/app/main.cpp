/*
 * Hands the whole command line to RunCli, whose result becomes the exit status.
 */
#include "tools/Cli.h"

int main(int argc, char** argv) { return gh::RunCli(argc, argv); }
