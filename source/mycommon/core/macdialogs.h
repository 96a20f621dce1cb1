// The 32-bit build's alerts and file panels: the same services as the
// editor's dialogs (mydialogs.h, which also gives OKCancelAlert, myOpenURL
// and myFilenameSet), in the call forms that build's editor and dialogs use.
// Every call is modal and returns once the user has closed the alert or panel.
#pragma once

#include "mydialogs.h"

// Plain alerts with one OK button; the window is not used. Title and message
// are each cut to 255 bytes.
void myAlertBox(void* window, const char* message, const char* title);
void MacMessageBox(void* window, const char* message, const char* title, int flags);
// Always true: the one button is always reported.
bool myOkCancelBox(void* window, const char* message, const char* title);

// Extension lists are one string of extensions without dots, separated by
// ';' ("wav;aif"). A start path names a folder, or a file in the folder to
// start in; one that does not exist is ignored.
//
// The chosen folder + "/" + name, when it fits the buffer (size - 1
// characters); a path that does not fit fails the call, it is never cut.
bool MacSaveSingleFile(const char* startPath, const char* proposedName, const char* title, char* result, int size);
// One file the filter shows; a path that does not fit the buffer fails the call.
bool MacOpenSingleFile(const char* startPath, const char* extensions, const char* title, char* result, int size);
// Up to 128 files the filter shows, in the panel's order; a path longer than
// pathSize - 1 (at most 255) characters is left out. True when at least one
// path was stored; on cancel the set is left alone.
bool MacOpenMultipleFiles(const char* startPath, const char* extensions, const char* title, int pathSize,
                          myFilenameSet* set);

// One item a file panel would show.
enum { kMyNavItemFile = 0, kMyNavItemOther = 1 };
struct myNavItem {
    int kind = kMyNavItemFile;
    const char* path = nullptr;
};
// Whether the panel shows the item: folders and names without a dot always,
// other files when the text after the last dot of their name is one of the
// extensions (no case); an empty list shows everything. Items that are not
// files are shown.
bool myFilterProc(const myNavItem* item, void* info, void* extensions, int filterMode);

// Opens the file in the user's text editor (the configuration viewer).
void myOpenTextFile(const char* path);
