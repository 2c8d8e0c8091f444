// Quillmend on Linux: the command line of the string file conversions and
// the batch compression; the dialog program is Windows only.
#include "command_line_main.h"

int main(int argc, char** argv) { return quillmend::cli::CommandLineMain(argc, argv); }
