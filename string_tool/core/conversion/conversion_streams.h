// The three streams of a string file conversion, the part of Quillmend's
// program-wide state that the conversions use; the window shell holds the
// rest. Each is nullptr when closed. They are kept apart from the
// window-system state so that the conversions and the rules for closing them
// can be tested without a window system.
#pragma once

#include <cstdio>

extern std::FILE* stringFileStream;  // on stringFilePath
extern std::FILE* indexFileStream;   // on indexFilePath
extern std::FILE* textFileStream;    // on textFilePath

// Closes the stream if it is open and sets it to nullptr; the result of the
// close is of no use to anyone here, so it is not reported.
void CloseStream(std::FILE*& stream);

// A new string file was chosen: streams left open on the old pair are closed.
void CloseStringPairStreams();

// The program ends: every conversion stream still open is closed.
void CloseAllConversionStreams();
