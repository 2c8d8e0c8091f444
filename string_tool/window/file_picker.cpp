/*
 * Runs the open-file dialog for the kind the caller has put in pickKind and hands the choice back
 * through pickedPath. The start folder is read from the settings at each pick. It is written back
 * only once a choice is accepted, so a cancelled or refused pick leaves pickedPath and the stored
 * folder alone.
 */
#include "file_picker.h"

#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "chosen_folder.h"
#include "dialog_filter.h"
#include "file_dialog_failure.h"
#include "message_box.h"
#include "program_state.h"
#include "renamed_choice.h"
#include "settings_store.h"

namespace {

// The request's size without the fields that later systems appended.
constexpr DWORD kOpenFileRequestSize = 76;
constexpr DWORD kOpenFileFlags = OFN_LONGNAMES | OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY;

struct FileKind {
  const char* initialName;
  const char* filterText;
  const char* title;
};

constexpr FileKind kStringFile{"*.wch", "Theater wch File|*.wch||", "Open wch File"};
constexpr FileKind kTextListing{"*.txt", "Text wch File|*.txt||", "Open wch Text File"};

// Holds the initial name when the dialog opens and the chosen path after it
// closes, until the next pick.
char fileNameBuffer[256];
char fileTitleBuffer[256];

}  // namespace

int PickFile() {
  if (ReadSetting(kPathsSubkey, kChosenFileFolderValue, rememberedFolder) != 1) {
    // A failed read must not leave the folder of an earlier pick in use.
    rememberedFolder.clear();
  }
  const FileKind& kind = pickKind == PickKind::StringFile ? kStringFile : kTextListing;
  std::snprintf(fileNameBuffer, sizeof fileNameBuffer, "%s", kind.initialName);
  // Kept in a local because the request holds only a pointer to its text while the dialog runs.
  const std::string filter = PrepareFilter(kind.filterText);

  OPENFILENAMEA request{};
  request.lStructSize = kOpenFileRequestSize;
  request.hwndOwner = mainWindow;
  request.hInstance = moduleInstance;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = fileNameBuffer;
  // Room for 255 characters and the terminator; a longer path fails the dialog with an error code.
  request.nMaxFile = sizeof fileNameBuffer;
  request.lpstrFileTitle = fileTitleBuffer;
  request.nMaxFileTitle = sizeof fileTitleBuffer;
  request.lpstrInitialDir = rememberedFolder.c_str();
  request.lpstrTitle = kind.title;
  request.Flags = kOpenFileFlags;

  if (!GetOpenFileNameA(&request)) {
    ReportFileDialogFailure();
    return 0;
  }
  // Refused before its folder is remembered: such a choice changes nothing.
  if (const auto refusal = quillmend::RefuseChosenPath(fileNameBuffer)) {
    ShowError(refusal->c_str());
    return 0;
  }
  // nFileOffset is where the file name starts in the path: 10 for D:\sounds\a.wch.
  rememberedFolder = FolderOfChosenPath(fileNameBuffer, request.nFileOffset);
  pickedPath = fileNameBuffer;
  WriteSetting(kPathsSubkey, kChosenFileFolderValue, rememberedFolder.c_str(), REG_SZ);
  return 1;
}
