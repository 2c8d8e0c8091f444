#include "file_drop.h"

#include <string>
#include <vector>

#include "button_handlers.h"
#include "chosen_folder.h"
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

// A dropped file counts as a choice: its folder is where the next file
// dialog opens.
void RememberFolderOf(const std::string& path) {
  rememberedFolder = path.substr(0, path.find_last_of('\\') + 1);
  WriteSetting("Paths", "Campaign", rememberedFolder.c_str(), REG_SZ);
}

bool ConfirmBatch(std::size_t count) {
  return MessageBoxA(mainWindow, quillmend::ConfirmDroppedWaves(count).c_str(),
                     quillmend::kDropConfirmCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

void OnDropFiles(HDROP drop) {
  const std::vector<std::string> paths = DroppedPaths(drop);
  DragFinish(drop);
  // Nothing is taken while a batch runs or a dialog of the program is open.
  if (batchRunning || !IsWindowEnabled(mainWindow)) {
    return;
  }
  const quillmend::DroppedFiles dropped = quillmend::ReadDroppedFiles(paths);
  switch (dropped.kind) {
    case quillmend::DroppedFiles::Kind::StringFile:
      RememberFolderOf(dropped.path);
      UseStringFile(dropped.path);
      break;
    case quillmend::DroppedFiles::Kind::TextListing:
      RememberFolderOf(dropped.path);
      UseTextListing(dropped.path);
      break;
    case quillmend::DroppedFiles::Kind::WaveFiles:
      if (ConfirmBatch(dropped.waves.names.size())) {
        CompressWaveFiles(dropped.waves);
      }
      break;
    case quillmend::DroppedFiles::Kind::Refused:
      ShowError((quillmend::ErrorMessage(quillmend::kDropRefused, dropped.path, 0) + "\r\n" +
                 dropped.refusal)
                    .c_str());
      break;
  }
}
