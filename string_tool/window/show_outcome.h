// Shows what a string file conversion reports in the program's message box:
// a summary with the information icon, an error as an error with the file
// it concerns and the system's reason; a conversion that the user declined
// shows nothing. What the run put right before it began (an import that an
// earlier run left interrupted) is shown first, in a box of its own.
#pragma once

#include "conversion_messages.h"
#include "conversion_outcome.h"
#include "message_box.h"

inline void ShowOutcome(const quillmend::ConversionOutcome& outcome) {
  if (!outcome.notice.empty()) {
    ShowInformation(outcome.notice.c_str(), quillmend::messages::kInterruptedImportCaption);
  }
  if (outcome.kind == quillmend::OutcomeKind::Declined) return;
  if (outcome.Succeeded()) {
    ShowInformation(outcome.text.c_str(), outcome.caption.c_str());
  } else {
    ShowError(outcome.FullText().c_str(), outcome.caption.c_str());
  }
}
