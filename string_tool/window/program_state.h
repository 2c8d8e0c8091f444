// Quillmend's program-wide state. It lives for the whole run, starts out
// empty, false or nullptr, and every part of the program uses it by name.
//
// A chosen path holds at most 255 characters, the room the file dialogs'
// 256-byte buffers give. Folder texts end in "\" so that a file name can be
// appended directly.
#pragma once

#include <windows.h>

#include <string>

#include "conversion_streams.h"  // stringFileStream, indexFileStream, textFileStream

// Which file PickFile asks for.
enum class PickKind { StringFile, TextListing };

extern HINSTANCE moduleInstance;  // passed to the file dialogs and dialog creation
extern HWND mainWindow;           // the frame; owner of every message box
extern HWND mainDialog;           // the QuillmendDialog inside the frame
extern HWND progressDialog;       // the batch's progress window, or nullptr

extern std::string startFolder;       // current folder at start, with "\" appended
extern std::string rememberedFolder;  // initial folder of the file dialogs
extern std::string pickedPath;        // full path of the latest successful PickFile
extern PickKind pickKind;             // what the next PickFile asks for
extern std::string lastBatchFolder;   // folder of this run's last batch, or empty
extern bool batchRunning;             // a batch's runs are going: start nothing else

extern std::string stringFilePath;  // the chosen string file (.wch)
extern std::string indexFilePath;   // the index file derived from it (.idx)
extern std::string textFilePath;    // the chosen text listing
extern bool haveStringFile;         // set once a string file was chosen; never reset
extern bool haveTextFile;           // set once a text listing was chosen; never reset
