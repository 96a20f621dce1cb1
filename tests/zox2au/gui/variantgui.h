// The 32-bit engine with the 32-bit editor made over it, in a data folder
// holding the default skin, the shipped "Gui.ini" and the wavetable files.
#pragma once

#include <memory>

#include "editorrig.h"
#include "wavetablefiles.h"
#include "zuz303edit.h"
#include "zuz303gui.h"

struct VariantGui {
    VariantGui() { installWavetableFiles(data.folder); }
    ~VariantGui()
    {
        gui.reset();
        engine.reset();
    }
    // The editor made as the Audio Unit view makes it: beside the engine, not by it.
    void make()
    {
        gui.reset();
        engine = makeEngine(host);
        gui = std::make_unique<Zuz303Gui>(engine.get());
    }
    void makeOpen()
    {
        make();
        ASSERT_TRUE(gui->open(nullptr));
    }

    InstalledData data;
    TestHost host;
    std::unique_ptr<Zuz303> engine;
    std::unique_ptr<Zuz303Gui> gui;
};
