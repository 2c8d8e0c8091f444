#include "button_handlers.h"

#include <string>

#include "conversion_runs.h"
#include "program_state.h"
#include "show_outcome.h"

namespace {

constexpr const char* kReplaceCaption = "Replace Text File";

// Yes replaces the Text file; No keeps it and ends the export.
bool MayReplaceTextFile(const std::string& textFile) {
  const std::string question = "The Text file already exists and differs from the listing of this wch file:\n" +
                               textFile + "\n\nReplace it?";
  return MessageBoxA(mainWindow, question.c_str(), kReplaceCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
         IDYES;
}

}  // namespace

// Opens the pair, writes the listing beside the Text file, asks before it
// replaces a different Text file, closes the streams and shows the summary
// or the first error.
void ExportStringFileButton() {
  ShowOutcome(quillmend::RunStringFileExport({stringFilePath, indexFilePath, textFilePath}, MayReplaceTextFile));
}
