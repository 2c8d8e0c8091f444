// The file system calls that make data durable, as the program under test
// made them: this test program defines fsync and rename itself, records
// each call and hands it on to the C library. POSIX systems only.
#pragma once

#include <string>
#include <vector>

// "fsync" or "rename <to>", in the order of the calls since it was last cleared;
// read it only while no other thread writes files.
std::vector<std::string>& DurabilityCalls();
