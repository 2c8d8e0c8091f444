#pragma once
// What a conversion reports to the user: the text and caption of one message
// box and whether it is an error or the summary of a finished job. The shell
// picks the icon from the kind; the core knows nothing of windows.

#include <string>
#include <utility>

#include "system_error.h"

namespace quillmend {

// Declined: the user chose to keep what was there; nothing changed and there
// is nothing to show.
enum class OutcomeKind { Error, Information, Declined };

// Which of the conversion's three files an error is about, so that the shell
// can name it; None for an error about no file (memory).
enum class ConcernedFile { None, StringFile, IndexFile, TextFile };

struct ConversionOutcome {
  OutcomeKind kind;
  std::string text;     // the first line; the whole text of a summary
  std::string caption;
  std::string path;     // the file an error concerns, or empty
  int systemError = 0;  // the system's code for why it failed, or 0
  // What the run found and put right before it began (an earlier import
  // that was interrupted), to be shown before the outcome; or empty.
  std::string notice;
  ConcernedFile file = ConcernedFile::None;  // which file `path` is to be, when unset

  bool Succeeded() const { return kind == OutcomeKind::Information; }
  // The text with the path and the system's reason on lines of their own.
  std::string FullText() const { return ErrorMessage(text, path, systemError); }
  // Outcomes compare by what they say first; the file and the reason behind
  // an error are looked at on their own.
  bool operator==(const ConversionOutcome& other) const {
    return kind == other.kind && text == other.text && caption == other.caption;
  }
};

inline ConversionOutcome ErrorOutcome(std::string text) {
  return {OutcomeKind::Error, std::move(text), "Error"};
}

// An error about one of the conversion's files, with the system's reason
// for the failed call when there is one; the caller fills in the path.
inline ConversionOutcome FileFaultOutcome(std::string text, ConcernedFile file, int systemError = 0) {
  ConversionOutcome outcome = ErrorOutcome(std::move(text));
  outcome.file = file;
  outcome.systemError = systemError;
  return outcome;
}

// An error about the file at `path`, with the system's reason for the call
// that just failed.
inline ConversionOutcome FileErrorOutcome(std::string text, std::string path) {
  const int reason = LastSystemError();
  return {OutcomeKind::Error, std::move(text), "Error", std::move(path), reason};
}

// The same with a reason the program found itself, in the system's terms.
inline ConversionOutcome FileErrorOutcome(std::string text, std::string path, int systemError) {
  return {OutcomeKind::Error, std::move(text), "Error", std::move(path), systemError};
}

inline ConversionOutcome DeclinedOutcome() { return {OutcomeKind::Declined, "", ""}; }

inline ConversionOutcome InformationOutcome(std::string text, std::string caption) {
  return {OutcomeKind::Information, std::move(text), std::move(caption)};
}

}  // namespace quillmend
