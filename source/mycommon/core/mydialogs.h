// The editor's modal alerts, questions and file panels, and opening web
// pages and files, on top of the desktop services.
#pragma once

struct myFilenameSet {
    int count = 0;
    char names[128][256];
};

void myAlertBox(const char* text, const char* title);
// Tells that a file the user asked to save could not be written, naming it.
void mySaveFailedAlert(const char* path, const char* title);
// 1 OK, 2 Cancel, 3 "Don't ask again".
int OKCancelAlert(const char* text, const char* title);
bool myOkCancelBox(const char* text, const char* title);

bool mySaveSingleFile(const char* startFolder, const char* extension, const char* prompt, char* result, int size);
bool myOpenSingleFile(const char* startFolder, const char** extensions, const char* prompt, char* result, int size);
bool myOpenSingleFile(const char* startFolder, const char* extension, const char* prompt, char* result, int size);
bool myOpenMultipleFiles(const char* startFolder, const char* extension, const char* prompt, myFilenameSet* set);

void myOpenURL(const char* url);
void checkForUpdate(const char* version);
void myOpenFile(const char* path);
bool myFileExists(const char* path);
void printDebugString(const char* fmt, const char* text);
void getDocumentsDirectoryMac(char* result, int size = 256);
const char* makeBundlePathMac(char* result);

// The maker's web site (no final '/'): $ZOX2_WEBSITE when set.
const char* getMakerWebSite();
