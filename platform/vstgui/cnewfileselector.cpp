/*
 * Implements the file panel on top of two process-wide hooks shared by every selector: a queue of
 * scripted answers and an installed runner. runModal clears the previous selection, takes the next
 * queued answer if there is one and otherwise asks the runner, then keeps only the first path
 * unless multiple selection is allowed. run wraps runModal and notifies the delegate with
 * kSelectEndMessage whether or not anything was chosen.
 */
#include "cnewfileselector.h"

#include <cstring>

#include "cframe.h"

IdStringPtr const kSelectEndMessage = "CNewFileSelector Select End Message";

namespace {
CNewFileSelector::Runner gRunner = nullptr;
std::deque<std::vector<std::string>> gScripted;
}  // namespace

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style) { return new CNewFileSelector(parent, style); }

CNewFileSelector::CNewFileSelector(CFrame* f, Style s) : frame(f), style(s) {
    if (frame) frame->remember();
}

CNewFileSelector::~CNewFileSelector() {
    if (frame) frame->forget();
}

bool CNewFileSelector::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CNewFileSelector") == 0) || CBaseObject::isTypeOf(className);
}

void CNewFileSelector::setDefaultExtension(const char* ext) {
    if (!ext || !*ext) return;
    if (*ext == '.') ext++;
    // The default extension goes to the front of the list, while added ones go to the back; a
    // leading dot is stripped, and a null or empty string is ignored.
    extensions.insert(extensions.begin(), ext);
}

void CNewFileSelector::addFileExtension(const char* ext) {
    if (!ext || !*ext) return;
    if (*ext == '.') ext++;
    extensions.push_back(ext);
}

const char* CNewFileSelector::getSelectedFile(int32_t index) const {
    return index >= 0 && index < getNumSelectedFiles() ? selected[index].c_str() : nullptr;
}

bool CNewFileSelector::runModal() {
    selected.clear();
    std::vector<std::string> result;
    bool ok = false;
    // Queued answers take priority over the runner, and a queued empty list counts as a cancel.
    if (!gScripted.empty()) {
        result = gScripted.front();
        gScripted.pop_front();
        ok = !result.empty();
    } else if (gRunner) {
        ok = gRunner(this, result);
    }
    if (!ok) return false;
    // Example: a runner that returns three paths while allowMultiple is false leaves only the
    // first.
    if (!allowMultiple && result.size() > 1) result.resize(1);
    selected = result;
    // A runner that reports success with no paths still makes this return false.
    return !selected.empty();
}

bool CNewFileSelector::run(CBaseObject* delegate) {
    bool ok = runModal();
    if (delegate) delegate->notify(this, kSelectEndMessage);
    return ok;
}

void CNewFileSelector::setRunner(Runner runner) { gRunner = runner; }

void CNewFileSelector::queueScriptedResult(const std::vector<std::string>& paths) { gScripted.push_back(paths); }

void CNewFileSelector::clearScriptedResults() { gScripted.clear(); }
