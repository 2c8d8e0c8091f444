/*
 * Defines the shared streams and closes them singly or in groups, whichever are open.
 */
#include "conversion_streams.h"

std::FILE* stringFileStream = nullptr;
std::FILE* indexFileStream = nullptr;
std::FILE* textFileStream = nullptr;

void CloseStream(std::FILE*& stream) {
  if (stream != nullptr) {
    std::fclose(stream);
    // Clears the caller's own pointer, so a repeated call skips fclose.
    stream = nullptr;
  }
}

void CloseStringPairStreams() {
  CloseStream(stringFileStream);
  CloseStream(indexFileStream);
}

void CloseAllConversionStreams() {
  CloseStringPairStreams();
  CloseStream(textFileStream);
}
