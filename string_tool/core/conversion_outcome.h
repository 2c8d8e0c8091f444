#pragma once
// What a conversion reports to the user: the text and caption of one message
// box and whether it is an error or the summary of a finished job. The shell
// picks the icon from the kind; the core knows nothing of windows.

#include <string>

namespace quillmend {

// Declined: the user chose to keep what was there; nothing changed and there
// is nothing to show.
enum class OutcomeKind { Error, Information, Declined };

struct ConversionOutcome {
  OutcomeKind kind;
  std::string text;
  std::string caption;

  bool Succeeded() const { return kind == OutcomeKind::Information; }
  bool operator==(const ConversionOutcome&) const = default;
};

inline ConversionOutcome ErrorOutcome(std::string text) {
  return {OutcomeKind::Error, std::move(text), "Error"};
}

inline ConversionOutcome DeclinedOutcome() { return {OutcomeKind::Declined, "", ""}; }

inline ConversionOutcome InformationOutcome(std::string text, std::string caption) {
  return {OutcomeKind::Information, std::move(text), std::move(caption)};
}

}  // namespace quillmend
