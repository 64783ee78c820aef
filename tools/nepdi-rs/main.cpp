/*
 * Hands the command line to cliMain and returns its result.
 */
#include "commands.h"

int main(int argc, char **argv) { return nepdirs::cliMain(argc, argv); }
