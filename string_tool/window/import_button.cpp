#include "button_handlers.h"

#include <string>

#include "conversion_runs.h"
#include "program_state.h"
#include "show_outcome.h"

namespace {

constexpr const char* kUtf8Caption = "UTF-8 Text File";
constexpr const char* kReplacementCaption = "Damaged Text File";

// Yes converts to the game's 8-bit characters, No keeps the bytes, Cancel
// ends the import with nothing changed.
quillmend::Utf8Answer AskHowToTakeUtf8() {
  const int answer = MessageBoxA(mainWindow,
                                 "The Text file was saved as UTF-8.\n\n"
                                 "Yes: convert it to the Windows-1252 code page.\n"
                                 "No: store its bytes as they are.",
                                 kUtf8Caption, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) return quillmend::Utf8Answer::ConvertToWindows1252;
  if (answer == IDNO) return quillmend::Utf8Answer::KeepBytes;
  return quillmend::Utf8Answer::Cancel;
}

// Yes goes on with the import; No ends it with nothing changed.
bool ImportDespiteReplacementCharacter(std::size_t lineNumber) {
  const std::string warning = "Line " + std::to_string(lineNumber) +
                              " of the Text file holds the replacement character (EF BF BD), which an editor "
                              "writes where it could not read a character: the text may be damaged.\n\n"
                              "Import it anyway?";
  return MessageBoxA(mainWindow, warning.c_str(), kReplacementCaption,
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

// Builds a new pair from the listing beside the old one, puts it in place
// once it is complete, closes the streams and shows the summary or the first
// error; on an error the old pair stays as it was. A listing saved as UTF-8,
// or one that an editor could not read whole, is asked about first.
void ImportTextListingButton() {
  quillmend::ListingQuestions questions;
  questions.utf8Listing = AskHowToTakeUtf8;
  questions.replacementCharacter = ImportDespiteReplacementCharacter;
  ShowOutcome(quillmend::RunTextListingImport({stringFilePath, indexFilePath, textFilePath}, questions));
}
