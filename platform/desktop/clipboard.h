// The system clipboard as text, for the pattern text the analyzer copies and
// pastes. Two forms: the X11 one through xclip (an argument vector, never a
// shell) and a scripted one for tests.
#pragma once

#include <string>

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // False when the clipboard could not be reached.
    virtual bool setText(const std::string& text) = 0;
    // False when the clipboard could not be reached or holds no text.
    virtual bool getText(std::string& text) = 0;

    // The clipboard in use; the X11 form unless a test installed another.
    static Clipboard& current();
    // Installs a clipboard (not owned); nullptr goes back to the X11 form.
    static void install(Clipboard* clipboard);
};

class XclipClipboard : public Clipboard {
public:
    bool setText(const std::string& text) override;
    bool getText(std::string& text) override;

    // The program used; tests may point it at a stand-in.
    std::string program = "xclip";
};

class ScriptedClipboard : public Clipboard {
public:
    bool setText(const std::string& text) override;
    bool getText(std::string& text) override;

    std::string content;
    bool hasText = false;
    bool reachable = true;
};
