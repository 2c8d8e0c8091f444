#include "wave_file_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "batch_messages.h"
#include "dialog_filter.h"
#include "file_dialog_failure.h"
#include "message_box.h"
#include "program_state.h"
#include "renamed_choice.h"

namespace {

namespace text = quillmend::batch_messages;

// Room for the folder and some twenty thousand chosen names. The dialog may
// cut a selection that doesn't fit without a word, so the room it did not
// write is filled with a byte that no name holds, to tell a cut list.
constexpr std::size_t kFileNameBufferSize = 1 << 20;
constexpr char kUnwritten = '\x01';
constexpr std::size_t kFileTitleBufferSize = 256;
// The request's size without the fields that later systems appended.
constexpr DWORD kOpenFileRequestSize = 76;
constexpr DWORD kOpenFileFlags = OFN_LONGNAMES | OFN_EXPLORER | OFN_PATHMUSTEXIST |
                                 OFN_ALLOWMULTISELECT | OFN_SHOWHELP | OFN_HIDEREADONLY;

}  // namespace

std::optional<quillmend::WaveSelection> SelectWaveFiles() {
  std::vector<char> fileNames(kFileNameBufferSize, kUnwritten);
  std::strcpy(fileNames.data(), text::kInitialFileName);
  std::vector<char> fileTitle(kFileTitleBufferSize, '\0');
  const std::string filter = PrepareFilter(text::kFilterText);

  // Every field not named stays zero.
  OPENFILENAMEA request{.lStructSize = kOpenFileRequestSize,
                        .hwndOwner = mainWindow,
                        .hInstance = moduleInstance,
                        .lpstrFilter = filter.c_str(),
                        .nFilterIndex = 1,
                        .lpstrFile = fileNames.data(),
                        .nMaxFile = static_cast<DWORD>(fileNames.size()),
                        .lpstrFileTitle = fileTitle.data(),
                        .nMaxFileTitle = static_cast<DWORD>(fileTitle.size()),
                        .lpstrInitialDir = rememberedFolder.c_str(),
                        .lpstrTitle = text::kDialogTitle,
                        .Flags = kOpenFileFlags};

  if (!GetOpenFileNameA(&request)) {
    ReportFileDialogFailure();
    return std::nullopt;
  }
  auto selection = quillmend::ReadWaveSelection(
      std::string_view(fileNames.data(), fileNames.size()), request.nFileOffset);
  if (!selection.complete) {
    ShowError(text::SelectionCut(selection.names.size()).c_str());
    return std::nullopt;
  }
  if (const auto refusal = quillmend::RefuseChosenWaves(selection)) {
    ShowError(refusal->c_str());
    return std::nullopt;
  }
  return selection;
}
