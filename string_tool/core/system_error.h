#pragma once
// The system's own reason for a failed file operation: its code, taken
// right after the failure, and its text in the system's words.

#include <string>

namespace quillmend {

// The code of the last failed system call of this thread (the platform's
// error code on Windows, errno elsewhere); 0 when none is known.
int LastSystemError();

// "The process cannot access the file because it is being used by another
// process." for the code, without a line end; empty for 0 or an unknown code.
std::string SystemErrorText(int code);

// The codes for refusals that the program makes itself before the system is
// asked, so that they read as the system would put them: a file that may not
// be written (read-only), and a folder given where a file is wanted.
int AccessDeniedError();
int FolderGivenError();

}  // namespace quillmend

namespace quillmend {

// An error box's text: its first line, then the path of the file concerned
// and the system's reason for the code, each on a line of its own when known.
std::string ErrorMessage(const std::string& firstLine, const std::string& path, int code);

}  // namespace quillmend
