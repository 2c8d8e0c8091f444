// Identifiers of Quillmend's resources, controls and commands, shared by the
// resource script and the C++ sources.
#pragma once

#define IDI_QUILLMEND 1220

// The main dialog is named "QuillmendDialog" in the resources.
#define IDC_EXIT 1
#define IDC_BATCH_COMPRESS 10206
#define IDC_BROWSE_STRING_FILE 10255
#define IDC_BROWSE_TEXT_FILE 10256
#define IDC_STRING_FILE_PATH 10257
#define IDC_TEXT_FILE_PATH 10258
#define IDC_EXPORT_STRING_FILE 10259
#define IDC_IMPORT_TEXT_LISTING 10260

// Sent by the browse buttons to the frame window, which answers with PickFile.
#define IDM_PICK_FILE 10203

// The progress window of a batch.
#define IDD_PROGRESS 24100
#define IDC_PROGRESS_BAR 24101
#define IDC_PROGRESS_COUNT 24102
#define IDC_PROGRESS_LABEL 24103
#define IDC_PROGRESS_FILE 24104      // the file being compressed
#define IDC_PROGRESS_POSITION 24105  // "n of N"
// Cancel is IDCANCEL.
