// Command dispatch.
#pragma once

// Prints the banner and runs the command named by argv[1]; returns the exit status.
int switchBoard(int argc, char** argv);
