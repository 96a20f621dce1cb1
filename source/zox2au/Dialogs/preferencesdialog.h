// The 32-bit build's preferences: a modal window whose every control acts on
// the engine or the editor at once. Opening keeps the engine settings in
// "Config.bak" so that Cancel can undo them; Save writes "Config.ini" and
// "Gui.ini"; Load Defaults reads "DefaultConfig.ini" and "DefaultGui.ini".
#pragma once

#include <type_traits>

#include "carbontypes.h"
#include "dialogeditor.h"

class Zuz303;

namespace preferences {

using carbon::ControlID;
using carbon::fourCharCode;

constexpr ControlID kFilterPregain{fourCharCode("preg"), 0};
constexpr ControlID kTM6{fourCharCode("tm06"), 0};
constexpr ControlID kTM3{fourCharCode("tm03"), 0};
constexpr ControlID kMidiOutputChannel{fourCharCode("miou"), 0};
constexpr ControlID kClearConfirm{fourCharCode("clco"), 0};
constexpr ControlID kAuditionNotes{fourCharCode("audi"), 0};
constexpr ControlID kClearNotes{fourCharCode("clno"), 0};
constexpr ControlID kProgrammingMode{fourCharCode("303s"), 0};
constexpr ControlID kTuning{fourCharCode("tune"), 0};
constexpr ControlID kSync{fourCharCode("sync"), 0};
constexpr ControlID kMidi{fourCharCode("midi"), 0};
constexpr ControlID kFilter{fourCharCode("filt"), 0};
constexpr ControlID kFilterLeveling{fourCharCode("vole"), 0};
constexpr ControlID kVCANoises{fourCharCode("vcan"), 0};
constexpr ControlID kGuiKnobMode{fourCharCode("knob"), 0};
constexpr ControlID kLoadKnobs{fourCharCode("lokn"), 0};
constexpr ControlID kLoadDefaultBank{fourCharCode("loba"), 0};
constexpr ControlID kOutputClipping{fourCharCode("oucl"), 0};
constexpr ControlID kAccentVelocity{fourCharCode("acve"), 0};

// The window's name in the dialogs' nib.
constexpr const char* kWindowName = "Preferences";

}  // namespace preferences

// Runs the dialog until OK, Cancel or the window's close; editor may be null.
void PreferencesDialog(Zuz303* engine, DialogEditor* editor);

template <class Editor>
void PreferencesDialog(Zuz303* engine, Editor* editor)
{
    if constexpr (std::is_base_of_v<DialogEditor, Editor>) {
        PreferencesDialog(engine, static_cast<DialogEditor*>(editor));
    } else if (!editor) {
        PreferencesDialog(engine, static_cast<DialogEditor*>(nullptr));
    } else {
        EditorOf<Editor> settings(editor);
        PreferencesDialog(engine, static_cast<DialogEditor*>(&settings));
    }
}
