#include "file_drop.h"

#include <string>
#include <vector>

#include "button_handlers.h"
#include "dropped_files.h"
#include "main_dialog.h"
#include "message_box.h"
#include "program_state.h"
#include "settings_store.h"
#include "system_error.h"

namespace {

std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::string path(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
    path.resize(DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(path);
  }
  return paths;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The names of the files (not folders) right inside the folder.
std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// A dropped file counts as a choice: its folder is where the next file
// dialog opens.
void RememberFolderOf(const std::string& path) {
  rememberedFolder = path.substr(0, path.find_last_of('\\') + 1);
  WriteSetting(kPathsSubkey, kChosenFileFolderValue, rememberedFolder.c_str(), REG_SZ);
}

bool Confirm(const std::string& question) {
  return MessageBoxA(mainWindow, question.c_str(), quillmend::kDropConfirmCaption, MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

void UseChoices(const quillmend::DroppedFiles& dropped) {
  if (!dropped.stringFile.empty()) {
    RememberFolderOf(dropped.stringFile);
    UseStringFile(dropped.stringFile);
  }
  if (!dropped.textListing.empty()) {
    RememberFolderOf(dropped.textListing);
    UseTextListing(dropped.textListing);
  }
}

// The wave files right inside the folder, once their count is confirmed.
void CompressWavesInFolder(const std::string& folder) {
  const quillmend::WaveSelection waves = quillmend::WavesInFolder(folder, FileNamesIn(folder));
  if (waves.names.empty()) {
    ShowError(quillmend::ErrorMessage(quillmend::kFolderWithoutWaves, folder, 0).c_str());
  } else if (Confirm(quillmend::ConfirmWavesInFolder(waves.names.size(), folder))) {
    CompressWaveFiles(waves);
  }
}

}  // namespace

void OnDropFiles(HDROP drop) {
  const std::vector<std::string> paths = DroppedPaths(drop);
  DragFinish(drop);
  // While a batch runs nothing else starts; the box says so without holding
  // up the batch.
  if (batchRunning) {
    ShowNoticeAside(quillmend::kDropDuringBatch, quillmend::kDropDuringBatchCaption);
    return;
  }
  // A dialog of the program is open and has the user's attention.
  if (!IsWindowEnabled(mainWindow)) {
    return;
  }
  const quillmend::DroppedFiles dropped = quillmend::ReadDroppedFiles(paths, IsFolder);
  switch (dropped.kind) {
    case quillmend::DroppedFiles::Kind::Choices:
      UseChoices(dropped);
      break;
    case quillmend::DroppedFiles::Kind::WaveFiles:
      if (Confirm(quillmend::ConfirmDroppedWaves(dropped.waves.names.size()))) {
        CompressWaveFiles(dropped.waves);
      }
      break;
    case quillmend::DroppedFiles::Kind::WaveFolder:
      CompressWavesInFolder(dropped.path);
      break;
    case quillmend::DroppedFiles::Kind::Refused:
      ShowError((quillmend::ErrorMessage(quillmend::kDropRefused, dropped.path, 0) + "\r\n" +
                 dropped.refusal)
                    .c_str());
      break;
  }
}
