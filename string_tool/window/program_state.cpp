/*
 * Defines the shared variables with their starting values: pickKind starts at StringFile, the
 * others null, empty or false.
 */
#include "program_state.h"

HINSTANCE moduleInstance = nullptr;
HWND mainWindow = nullptr;
HWND mainDialog = nullptr;
HWND progressDialog = nullptr;

std::string startFolder;
std::string rememberedFolder;
std::string pickedPath;
PickKind pickKind = PickKind::StringFile;
std::string lastBatchFolder;
bool batchRunning = false;

std::string stringFilePath;
std::string indexFilePath;
std::string textFilePath;
bool haveStringFile = false;
bool haveTextFile = false;
