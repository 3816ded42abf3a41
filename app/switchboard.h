// Command dispatch and the eight option parsers.
#pragma once

// Prints the banner and runs the command named by argv[1]; returns the exit status.
int switchBoard(int argc, char** argv);

// Option parsers: fill the command's settings from argv[2..] and call its engine.
int callLongToWide(int argc, char** argv);
int callLDLoci(int argc, char** argv);
int callCisEQTL(int argc, char** argv);
int callTransEQTLH(int argc, char** argv);
int callTransEQTL(int argc, char** argv);
int callLDCorr(int argc, char** argv);
int callMTCorr(int argc, char** argv);
int callAMTCorr(int argc, char** argv);
