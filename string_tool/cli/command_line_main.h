// The whole command-line program: arguments in, output written, exit status
// out. Both the Linux program's main and quillmend.exe's entry point, when it
// is given arguments, end here.
#pragma once

namespace quillmend::cli {

int CommandLineMain(int argc, char** argv);

}  // namespace quillmend::cli
