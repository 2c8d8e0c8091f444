#include "button_handlers.h"

#include <string>

#include "conversion_runs.h"
#include "program_state.h"
#include "show_outcome.h"

namespace {

constexpr const char* kUtf8Caption = "UTF-8 Text File";
constexpr const char* kUtf16Caption = "UTF-16 Text File";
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

// OK converts to the game's 8-bit characters; Cancel ends the import with
// nothing changed. The bytes themselves cannot be stored.
quillmend::Utf8Answer AskHowToTakeUtf16() {
  const int answer = MessageBoxA(mainWindow,
                                 "The Text file was saved as UTF-16 (Unicode).\n\n"
                                 "OK: convert it to the Windows-1252 code page.\n"
                                 "Cancel: change nothing.",
                                 kUtf16Caption, MB_OKCANCEL | MB_ICONQUESTION);
  return answer == IDOK ? quillmend::Utf8Answer::ConvertToWindows1252 : quillmend::Utf8Answer::Cancel;
}

// Yes goes on with the import; No ends it with nothing changed. A listing
// saved as UTF-8 is asked about next, and only keeping its bytes imports it:
// converting stops at the replacement character.
bool ImportDespiteReplacementCharacter(std::size_t lineNumber, quillmend::ListingCharacters characters) {
  const char* howToImport = characters == quillmend::ListingCharacters::Utf8
                                ? "To import it as it is, answer Yes here and No (store its bytes as they are) "
                                  "to the UTF-8 question that follows: the Windows-1252 code page has no place "
                                  "for the replacement character.\n\n"
                                : "Yes imports its bytes as they are.\n\n";
  const std::string warning = "Line " + std::to_string(lineNumber) +
                              " of the Text file holds the replacement character (EF BF BD), which an editor "
                              "writes where it could not read a character: the text may be damaged.\n\n" +
                              howToImport + "Import it anyway?";
  return MessageBoxA(mainWindow, warning.c_str(), kReplacementCaption,
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

// Builds a new pair from the listing beside the old one, puts it in place
// once it is complete, closes the streams and shows the summary or the first
// error; on an error the old pair stays as it was. A listing saved as UTF-8
// or UTF-16, or one that an editor could not read whole, is asked about first.
void ImportTextListingButton() {
  quillmend::ListingQuestions questions;
  questions.utf8Listing = AskHowToTakeUtf8;
  questions.utf16Listing = AskHowToTakeUtf16;
  questions.replacementCharacter = ImportDespiteReplacementCharacter;
  ShowOutcome(quillmend::RunTextListingImport({stringFilePath, indexFilePath, textFilePath}, questions));
}
