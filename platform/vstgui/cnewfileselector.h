// The toolkit's file panel: open one or several files, save a file, or choose
// a folder. The panel itself comes from a runner the platform installs; until
// one is installed, or when it has nothing to show, the panel answers
// "cancelled". Tests queue the answers of the next panels.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cbaseobject.h"

class CFrame;

extern IdStringPtr const kSelectEndMessage;

class CNewFileSelector : public CBaseObject {
public:
    enum Style { kSelectFile = 0, kSelectSaveFile, kSelectDirectory };

    // Shows the panel modally; fills the selected files and returns true
    // unless the user cancelled.
    typedef bool (*Runner)(CNewFileSelector* selector, std::vector<std::string>& result);

    static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);
    ~CNewFileSelector() override;

    void setTitle(const char* t) { title = t ? t : ""; }
    const std::string& getTitle() const { return title; }
    void setInitialDirectory(const char* d) { initialDirectory = d ? d : ""; }
    const std::string& getInitialDirectory() const { return initialDirectory; }
    // An extension without the dot ("pat"), or with it.
    void setDefaultExtension(const char* ext);
    void addFileExtension(const char* ext);
    const std::vector<std::string>& getFileExtensions() const { return extensions; }
    void setDefaultSaveName(const char* n) { defaultSaveName = n ? n : ""; }
    const std::string& getDefaultSaveName() const { return defaultSaveName; }
    void setAllowMultiFileSelection(bool state) { allowMultiple = state; }
    bool getAllowMultiFileSelection() const { return allowMultiple; }
    Style getStyle() const { return style; }
    CFrame* getFrame() const { return frame; }

    bool runModal();
    // Runs the panel, then tells the delegate kSelectEndMessage.
    bool run(CBaseObject* delegate);

    int32_t getNumSelectedFiles() const { return static_cast<int32_t>(selected.size()); }
    const char* getSelectedFile(int32_t index) const;

    static void setRunner(Runner runner);
    // The next panel answers with these paths (an empty list cancels).
    static void queueScriptedResult(const std::vector<std::string>& paths);
    static void clearScriptedResults();

    bool isTypeOf(const char* className) const override;

private:
    CNewFileSelector(CFrame* frame, Style style);

    CFrame* frame;
    Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::vector<std::string> extensions;
    bool allowMultiple = false;
    std::vector<std::string> selected;
};
