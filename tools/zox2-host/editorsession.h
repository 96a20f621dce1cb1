// The host's editor mode: opens the plug-in's editor in a top-level X11
// window sized from effEditGetRect, idles it about every 25 ms, clicks where
// asked, saves a screenshot and closes it.
#pragma once

#include <string>
#include <vector>

class VstPluginHost;

struct EditorClick {
    int x, y;        // window coordinates
    double seconds;  // when, from the opening
};

struct EditorOptions {
    double seconds = 2;
    int minIdles = 0;  // idle at least this often, however long it takes
    std::vector<EditorClick> clicks;
    std::string screenshot;  // PNG; empty: none
    bool quiet = false;
};

// 0 on success; a message on standard error and 1 otherwise.
int runEditorSession(VstPluginHost& host, const EditorOptions& options);
