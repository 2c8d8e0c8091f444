/*
 * Drives a file dialog of another process by finding its controls and sending them messages. The
 * readers return what the dialog shows, with -1 for a count that could not be had. The actions
 * type a path or press a button, and some then wait for the dialog to close.
 */
#include "file_dialog.h"

#include <commctrl.h>

#include "window_driver.h"

namespace window_driver {

HWND FileNameBox(HWND dialog) { return FindControl(dialog, kFileNameBoxId, "Edit"); }

std::string ShownFolderName(HWND dialog) { return ReadText(FindControl(dialog, kLookInBoxId)); }

int ListedEntryCount(HWND dialog) {
  HWND list = FindDescendant(dialog, WC_LISTVIEWA);
  const auto count = list != nullptr ? Ask(list, LVM_GETITEMCOUNT) : std::nullopt;
  return count ? static_cast<int>(*count) : -1;
}

bool SelectAllListed(HWND dialog, DWORD processId) {
  HWND list = FindDescendant(dialog, WC_LISTVIEWA);
  if (list == nullptr) return false;
  // The list reads the item from its own process's memory.
  LVITEMA item{};
  // The mask limits the change to the selected bit; the item index of -1 sent below applies it to
  // every item.
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) return false;
  void* remote = VirtualAllocEx(process, nullptr, sizeof item, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  const bool written =
      remote != nullptr && WriteProcessMemory(process, remote, &item, sizeof item, nullptr) != 0;
  // Closing the handle does not free the block in the other process, which must outlive this call
  // because the posted message is handled later.
  CloseHandle(process);
  // Posted: the dialog takes a while over a long list.
  return written && PostMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(remote)) != 0;
}

int FileTypeCount(HWND dialog) {
  const auto count = Ask(FindControl(dialog, kFileTypeBoxId), CB_GETCOUNT);
  return count ? static_cast<int>(*count) : -1;
}

std::string ShownFileType(HWND dialog) { return ReadText(FindControl(dialog, kFileTypeBoxId)); }

// True means only that the path was typed and the button clicked; the dialog may still be open.
bool TypeAndOpen(HWND dialog, const std::string& path) {
  HWND nameBox = FileNameBox(dialog);
  if (nameBox == nullptr || !WriteText(nameBox, path)) {
    return false;
  }
  Click(GetDlgItem(dialog, IDOK));
  return true;
}

// Succeeds only once the dialog has gone, so a path that keeps it open does not count as chosen.
bool ChooseFile(HWND dialog, const std::string& path) {
  return TypeAndOpen(dialog, path) && WaitUntilGone(dialog);
}

bool CancelDialog(HWND dialog) {
  Click(GetDlgItem(dialog, IDCANCEL));
  return WaitUntilGone(dialog);
}

}  // namespace window_driver
