#pragma once

// `cryptarithm-solve --generate[=KIND] [OPTIONS] LIST...`: reads word lists
// and writes every puzzle they hold with the wanted number of solutions, one
// a line, in an order fixed by the lists whatever the number of threads.
namespace generate_console {

// Whether the command line asks for generation (--generate before any --).
bool Requested(int argc, char** argv);

// Runs the whole command; gives the exit status.
int Main(int argc, char** argv);

}  // namespace generate_console
