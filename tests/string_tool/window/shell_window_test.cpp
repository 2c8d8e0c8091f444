// Quillmend's frame window, main dialog and file choice, driven through the
// real program's windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_dialog.h"
#include "quillmend_under_test.h"
#include "window_driver.h"

namespace window_driver {
namespace {

constexpr int kNoId = -1;

struct TemplateControl {
  const char* className;
  int id;
  const char* text;
  int x, y, width, height;  // dialog units
  DWORD style;              // besides child and visible; a border is checked apart
  bool border;
  bool modalFrame;          // WS_EX_DLGMODALFRAME
};

constexpr DWORD kFramedButton = BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | WS_TABSTOP;
constexpr DWORD kPathField = ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP;

// The main dialog's controls in template order.
constexpr TemplateControl kDialogControls[] = {
    {"Button", kExportButton, "*.wch ====>> Text", 24, 21, 84, 20, kFramedButton, false, true},
    {"Button", kImportButton, "Text ====>> *.wch", 124, 21, 84, 20, kFramedButton, false, true},
    {"Static", kNoId, "Text File", 28, 44, 48, 11, SS_LEFT | SS_CENTERIMAGE | WS_GROUP, false, false},
    {"Static", kNoId, "*.wch File", 28, 74, 48, 11, SS_LEFT | SS_CENTERIMAGE | WS_GROUP, false, false},
    {"Button", kExitButton, "Exit", 240, 12, 41, 14, BS_PUSHBUTTON | WS_TABSTOP, false, false},
    {"Button", kNoId, "", 16, 7, 213, 102, BS_GROUPBOX, false, false},
    {"Button", kBrowseTextListingButton, ". . .", 210, 56, 15, 15, kFramedButton, false, true},
    {"Button", kBrowseStringFileButton, ". . .", 210, 86, 15, 15, kFramedButton, false, true},
    {"Edit", kTextListingPathField, "", 26, 56, 180, 15, kPathField, true, false},
    {"Edit", kStringFilePathField, "", 26, 86, 180, 15, kPathField, true, false},
    {"Button", kBatchButton, "*.wav -> *.lh", 240, 31, 41, 14, BS_PUSHBUTTON | WS_TABSTOP, false, false},
};

// The style bits a template sets; the dialog manager and the control's own
// state (disabled, focus) may change the others.
constexpr DWORD kTemplateStyleBits = 0xFFFF | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE;

// The frame stands at 300, 200 and its client area holds the dialog exactly:
// no grey strip beside or below it.
bool IsFitted(const QuillmendUnderTest& quillmend) {
  const RECT frame = ScreenRect(quillmend.frame());
  const RECT dialog = ScreenRect(quillmend.dialog());
  RECT client{};
  GetClientRect(quillmend.frame(), &client);
  return frame.left == 300 && frame.top == 200 && client.right == dialog.right - dialog.left &&
         client.bottom == dialog.bottom - dialog.top;
}

std::string DescribeFit(const QuillmendUnderTest& quillmend) {
  RECT client{};
  GetClientRect(quillmend.frame(), &client);
  return "frame " + Describe(ScreenRect(quillmend.frame())) + ", client " + Describe(client) + ", dialog " +
         Describe(ScreenRect(quillmend.dialog()));
}

void ExpectConvertButtonsEnabled(const QuillmendUnderTest& quillmend, bool enabled) {
  EXPECT_EQ(IsWindowEnabled(quillmend.Control(kExportButton)) != FALSE, enabled);
  EXPECT_EQ(IsWindowEnabled(quillmend.Control(kImportButton)) != FALSE, enabled);
}

bool FieldShows(const QuillmendUnderTest& quillmend, int field, const std::string& text) {
  return WaitUntil([&] { return ReadText(quillmend.Control(field)) == text; });
}

// Every top-level dialog box of the program that is showing: file dialogs and
// message boxes alike.
std::size_t ShowingDialogBoxes(QuillmendUnderTest& quillmend) {
  return quillmend.program().Windows({.className = "#32770", .owner = quillmend.frame()}).size();
}

TEST(QuillmendShell, FrameWindowIsFittedAroundTheDialog) {
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  HWND frame = quillmend.frame();
  HWND dialog = quillmend.dialog();
  ASSERT_TRUE(WaitUntil([&] { return IsFitted(quillmend); })) << DescribeFit(quillmend);

  EXPECT_EQ(ClassName(frame), "MainWindow");
  EXPECT_EQ(ReadText(frame), "Quillmend");
  const DWORD frameStyle = static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE));
  // A caption with the system menu and the minimise box; no sizing border
  // and no maximise box, since the layout has one size.
  EXPECT_EQ(frameStyle & ~(WS_VISIBLE | WS_CLIPSIBLINGS),
            DWORD{WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN});
  // Files may be dropped on it.
  EXPECT_EQ(GetWindowLongA(frame, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, WS_EX_ACCEPTFILES);
  EXPECT_EQ(GetClassLongA(frame, GCL_STYLE), 0u);
  EXPECT_EQ(GetClassLongA(frame, GCL_CBWNDEXTRA), 30u);
  EXPECT_EQ(GetParent(frame), nullptr);
  EXPECT_EQ(GetMenu(frame), nullptr);

  // The dialog's client area starts at the corner of the frame's.
  EXPECT_EQ(ClassName(dialog), "#32770");
  POINT dialogCorner{0, 0};
  MapWindowPoints(dialog, frame, &dialogCorner, 1);
  EXPECT_EQ(dialogCorner.x, 0);
  EXPECT_EQ(dialogCorner.y, 0);
  const DWORD dialogStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
  EXPECT_EQ(dialogStyle & (WS_CHILD | WS_BORDER | DS_SETFONT | WS_CAPTION | WS_POPUP),
            DWORD{WS_CHILD | WS_BORDER | DS_SETFONT});
  const DialogBaseUnits units = BaseUnitsOfFont("MS Sans Serif", 8);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_TRUE(SameRect(client, DialogUnitsToPixels(units, 0, 0, 288, 124))) << Describe(client);

  // No control takes the keyboard focus at the start.
  GUITHREADINFO input{sizeof input};
  ASSERT_TRUE(GetGUIThreadInfo(quillmend.program().threadId(), &input));
  EXPECT_FALSE(input.hwndFocus != nullptr && IsChild(dialog, input.hwndFocus));

  EXPECT_TRUE(TakeScreenshot(QUILLMEND_SCREENSHOT_FOLDER "/quillmend_main_window.png"));

  // Moving the frame leaves it where it was put; resizing or maximising it
  // (as another program may ask) puts it back at its fitted place, not
  // maximised.
  const RECT fitted = ScreenRect(frame);
  ASSERT_TRUE(SetWindowPos(frame, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(Ask(frame, WM_NULL));
  const RECT moved = ScreenRect(frame);
  EXPECT_EQ(moved.left, 40);
  EXPECT_EQ(moved.top, 30);
  EXPECT_EQ(moved.right - moved.left, fitted.right - fitted.left);
  EXPECT_EQ(moved.bottom - moved.top, fitted.bottom - fitted.top);

  ASSERT_TRUE(SetWindowPos(frame, nullptr, 10, 10, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_TRUE(WaitUntil([&] { return SameRect(ScreenRect(frame), fitted); }))
      << "after a resize: " << Describe(ScreenRect(frame));

  ASSERT_TRUE(SetWindowPos(frame, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  PostMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsZoomed(frame) && SameRect(ScreenRect(frame), fitted); }))
      << "after maximising: " << Describe(ScreenRect(frame)) << (IsZoomed(frame) ? " zoomed" : "");
  // And again: the first maximise left nothing behind.
  PostMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(Ask(frame, WM_NULL));
  EXPECT_TRUE(WaitUntil([&] { return !IsZoomed(frame) && SameRect(ScreenRect(frame), fitted); }))
      << "after maximising again: " << Describe(ScreenRect(frame));

  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

TEST(QuillmendShell, DialogHoldsItsControlsInTemplateOrder) {
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  const DialogBaseUnits units = BaseUnitsOfFont("MS Sans Serif", 8);
  const auto controls = Children(quillmend.dialog());
  ASSERT_EQ(controls.size(), std::size(kDialogControls));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TemplateControl& expected = kDialogControls[i];
    HWND control = controls[i];
    SCOPED_TRACE(std::string("control ") + std::to_string(i) + " \"" + expected.text + "\"");
    EXPECT_EQ(ClassName(control), expected.className);
    EXPECT_EQ(static_cast<short>(GetDlgCtrlID(control)), expected.id);
    EXPECT_EQ(ReadText(control), expected.text);
    const RECT place = RectInParent(control);
    const RECT templatePlace =
        DialogUnitsToPixels(units, expected.x, expected.y, expected.width, expected.height);
    EXPECT_TRUE(SameRect(place, templatePlace))
        << Describe(place) << " instead of " << Describe(templatePlace);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(control, GWL_EXSTYLE));
    EXPECT_EQ(style & kTemplateStyleBits, expected.style | WS_CHILD | WS_VISIBLE);
    // The dialog manager may draw a field's border as a sunken client edge.
    EXPECT_EQ((style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0, expected.border);
    EXPECT_EQ((exStyle & WS_EX_DLGMODALFRAME) != 0, expected.modalFrame);
  }
  // Only the browse buttons, Exit and the batch button respond at the start.
  ExpectConvertButtonsEnabled(quillmend, false);
  for (int id : {kBrowseStringFileButton, kBrowseTextListingButton, kExitButton, kBatchButton}) {
    EXPECT_TRUE(IsWindowEnabled(quillmend.Control(id))) << id;
  }
  EXPECT_EQ(quillmend.ExitWithCloseBox(), 1);
}

TEST(QuillmendShell, ProgramCarriesItsResourcesInUsEnglish) {
  HMODULE program = LoadLibraryExA(WindowsPath(QUILLMEND_EXE).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  const WORD usEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  EXPECT_NE(FindResourceExA(program, RT_DIALOG, "QuillmendDialog", usEnglish), nullptr);
  EXPECT_NE(FindResourceExA(program, RT_DIALOG, MAKEINTRESOURCEA(24100), usEnglish), nullptr);
  EXPECT_NE(FindResourceExA(program, RT_VERSION, MAKEINTRESOURCEA(1), usEnglish), nullptr);

  // Icon group 1220: one image, 32 x 32 in 16 colours.
  HRSRC group = FindResourceExA(program, RT_GROUP_ICON, MAKEINTRESOURCEA(1220), usEnglish);
  ASSERT_NE(group, nullptr);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
  ASSERT_GE(SizeofResource(program, group), 6u + 14u);
  const auto word = [&](int at) { return static_cast<int>(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(word(4), 1);  // image count
  EXPECT_EQ(bytes[6], 32);   // width
  EXPECT_EQ(bytes[7], 32);   // height
  EXPECT_EQ(bytes[8], 16);   // colours
  EXPECT_EQ(word(12), 4);    // bits per pixel
  FreeLibrary(program);
}

TEST(QuillmendShell, BothKindsOfFileMustBeChosenToConvert) {
  DeleteUserRegistryKey(kQuillmendSettingsKey);
  const std::string data = TestFolder("both\\data");
  const std::string lists = TestFolder("both\\lists");
  ASSERT_TRUE(WriteTestFile(data + "strings.wch"));
  ASSERT_TRUE(WriteTestFile(data + "first.txt"));
  ASSERT_TRUE(WriteTestFile(data + "second.txt"));
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());

  // The string file's dialog, in a fresh profile: reading the remembered
  // folder creates the settings key, which holds no folder yet.
  Click(quillmend.Control(kBrowseStringFileButton));
  HWND stringDialog = quillmend.WaitForOwnedDialog("Open wch File");
  ASSERT_NE(stringDialog, nullptr);
  EXPECT_TRUE(UserRegistryKeyExists(kQuillmendPathsKey));
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), std::nullopt);
  EXPECT_EQ(ReadText(FileNameBox(stringDialog)), "*.wch");
  EXPECT_EQ(ShownFileType(stringDialog), "Theater wch File");
  EXPECT_EQ(FileTypeCount(stringDialog), 1);
  EXPECT_TRUE(IsWindowVisible(FindControl(stringDialog, kHelpButtonId)));
  HWND readOnlyBox = FindControl(stringDialog, kReadOnlyBoxId);
  EXPECT_TRUE(readOnlyBox == nullptr || !IsWindowVisible(readOnlyBox));
  ASSERT_TRUE(ChooseFile(stringDialog, data + "strings.wch"));
  EXPECT_TRUE(FieldShows(quillmend, kStringFilePathField, data + "strings.wch"));
  EXPECT_EQ(ReadText(quillmend.Control(kTextListingPathField)), "");
  ExpectConvertButtonsEnabled(quillmend, false);
  DWORD storedSize = 0;
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign", &storedSize), data);
  EXPECT_EQ(storedSize, data.size() + 1);  // the terminating NUL is counted

  // The text listing's dialog opens in the remembered folder and lists only
  // text files there. A name that doesn't exist yet, in a folder that does,
  // is accepted.
  Click(quillmend.Control(kBrowseTextListingButton));
  HWND textDialog = quillmend.WaitForOwnedDialog("Open wch Text File");
  ASSERT_NE(textDialog, nullptr);
  EXPECT_EQ(ReadText(FileNameBox(textDialog)), "*.txt");
  EXPECT_EQ(ShownFileType(textDialog), "Text wch File");
  EXPECT_EQ(FileTypeCount(textDialog), 1);
  EXPECT_EQ(ShownFolderName(textDialog), "data");
  EXPECT_TRUE(WaitUntil([&] { return ListedEntryCount(textDialog) == 2; }))
      << ListedEntryCount(textDialog) << " entries listed";
  ASSERT_TRUE(ChooseFile(textDialog, lists + "new.txt"));
  EXPECT_TRUE(FieldShows(quillmend, kTextListingPathField, lists + "new.txt"));
  ExpectConvertButtonsEnabled(quillmend, true);
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), lists);

  // A cancelled choice changes nothing and shows no message: when the next
  // dialog opens it is the only one showing.
  Click(quillmend.Control(kBrowseStringFileButton));
  stringDialog = quillmend.WaitForOwnedDialog("Open wch File");
  ASSERT_NE(stringDialog, nullptr);
  EXPECT_EQ(ShownFolderName(stringDialog), "lists");
  ASSERT_TRUE(CancelDialog(stringDialog));
  Click(quillmend.Control(kBrowseTextListingButton));
  textDialog = quillmend.WaitForOwnedDialog("Open wch Text File");
  ASSERT_NE(textDialog, nullptr);
  EXPECT_EQ(ShowingDialogBoxes(quillmend), 1u);
  ASSERT_TRUE(CancelDialog(textDialog));
  EXPECT_EQ(ReadText(quillmend.Control(kStringFilePathField)), data + "strings.wch");
  EXPECT_EQ(ReadText(quillmend.Control(kTextListingPathField)), lists + "new.txt");
  ExpectConvertButtonsEnabled(quillmend, true);
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), lists);

  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

TEST(QuillmendShell, TextListingAloneLeavesConvertButtonsDisabled) {
  DeleteUserRegistryKey(kQuillmendSettingsKey);
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  // A file in a drive's root remembers the root with its "\".
  ASSERT_TRUE(quillmend.ChooseTextListing("C:\\quillmend-root.txt"));
  ExpectConvertButtonsEnabled(quillmend, false);
  EXPECT_EQ(ReadText(quillmend.Control(kStringFilePathField)), "");
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), "C:\\");
  const std::string data = TestFolder("alone");
  ASSERT_TRUE(quillmend.ChooseStringFile(data + "strings.wch"));
  ExpectConvertButtonsEnabled(quillmend, true);
  EXPECT_EQ(quillmend.ExitWithCloseBox(), 1);
}

TEST(QuillmendShell, NextRunOpensInTheRememberedFolder) {
  const std::string folder = TestFolder("remembered");
  ASSERT_TRUE(WriteTestFile(folder + "strings.wch"));
  ASSERT_TRUE(WriteTestFile(folder + "notes.txt"));
  // As this program stores it (NUL counted) and as another writer might (not).
  for (const DWORD extra : {1, 0}) {
    SCOPED_TRACE(extra == 1 ? "stored with its NUL" : "stored without a NUL");
    DeleteUserRegistryKey(kQuillmendSettingsKey);
    ASSERT_TRUE(WriteUserRegistryText(kQuillmendPathsKey, "Campaign", folder,
                                      static_cast<DWORD>(folder.size()) + extra));
    QuillmendUnderTest quillmend;
    ASSERT_TRUE(quillmend.ready());
    Click(quillmend.Control(kBrowseStringFileButton));
    HWND dialog = quillmend.WaitForOwnedDialog("Open wch File");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownFolderName(dialog), "remembered");
    EXPECT_TRUE(WaitUntil([&] { return ListedEntryCount(dialog) == 1; }))
        << ListedEntryCount(dialog) << " entries listed";
    ASSERT_TRUE(CancelDialog(dialog));
    EXPECT_EQ(quillmend.ExitWithButton(), 1);
  }
}

TEST(QuillmendShell, FailedChoiceIsReportedAndChangesNothing) {
  DeleteUserRegistryKey(kQuillmendSettingsKey);
  const std::string data = TestFolder("failed");
  // A folder that exists, and a path in it of 258 characters, too long for
  // the 256-byte buffer. (Longer ones overrun the dialog's own buffers under
  // Wine.)
  const std::string deep = TestFolder("failed\\" + std::string(150, 'd'));
  const std::string tooLong = deep + std::string(258 - deep.size() - 4, 'n') + ".wch";
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  ASSERT_TRUE(quillmend.ChooseStringFile(data + "strings.wch"));

  Click(quillmend.Control(kBrowseStringFileButton));
  HWND dialog = quillmend.WaitForOwnedDialog("Open wch File");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(TypeAndOpen(dialog, tooLong));
  HWND box = quillmend.WaitForOwnedDialog("Error");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ReadText(FindControl(box, 0xFFFF)), "File open error# 12291");
  Click(FindControl(box, IDOK));
  ASSERT_TRUE(WaitUntilGone(box));

  EXPECT_EQ(ReadText(quillmend.Control(kStringFilePathField)), data + "strings.wch");
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), data);
  ExpectConvertButtonsEnabled(quillmend, false);
  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

// Windows would open another file under a name with a dot or space at its
// end: the choice is refused, naming it, and the earlier one stays.
TEST(QuillmendShell, ANameWindowsWouldChangeIsRefusedAndChangesNothing) {
  DeleteUserRegistryKey(kQuillmendSettingsKey);
  const std::string data = TestFolder("renamed");
  const std::string elsewhere = TestFolder("renamed\\elsewhere");
  QuillmendUnderTest quillmend;
  ASSERT_TRUE(quillmend.ready());
  ASSERT_TRUE(quillmend.ChooseStringFile(data + "strings.wch"));
  const struct {
    int button;
    const char* title;
    std::string typed;
  } cases[] = {
      {kBrowseStringFileButton, "Open wch File", elsewhere + "other.wch."},
      {kBrowseTextListingButton, "Open wch Text File", elsewhere + "list.txt "},
  };
  for (const auto& c : cases) {
    Click(quillmend.Control(c.button));
    HWND dialog = quillmend.WaitForOwnedDialog(c.title);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TypeAndOpen(dialog, c.typed));
    HWND box = quillmend.WaitForOwnedDialog("Error");
    ASSERT_NE(box, nullptr) << c.typed;
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(ReadText(FindControl(box, 0xFFFF)),
              "The chosen file can't be used.\r\n" + c.typed + "\r\nWindows drops a dot or space at the end of a name.");
    Click(FindControl(box, IDOK));
    ASSERT_TRUE(WaitUntilGone(box));
  }
  EXPECT_EQ(ReadText(quillmend.Control(kStringFilePathField)), data + "strings.wch");
  EXPECT_EQ(ReadText(quillmend.Control(kTextListingPathField)), "");
  EXPECT_EQ(ReadUserRegistryText(kQuillmendPathsKey, "Campaign"), data);
  ExpectConvertButtonsEnabled(quillmend, false);
  EXPECT_EQ(quillmend.ExitWithButton(), 1);
}

}  // namespace
}  // namespace window_driver
