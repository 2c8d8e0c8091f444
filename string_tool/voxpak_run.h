// One Voxpak run of a batch: started without a console window and waited for
// to its end, however long it takes.
#pragma once

#include <string>

// Starts the command line in the working folder and waits until the process
// has ended. Meanwhile the thread's windows are painted and messages sent by
// other threads are answered, but no input is taken: what the user typed or
// clicked during the run is dropped. False when the process couldn't start.
bool RunVoxpak(std::string commandLine, const std::string& workingFolder);
