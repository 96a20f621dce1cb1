// The engine's link to its editor. The engine library itself has no editor:
// createEditor comes from the editor's own target (the plug-in module), or
// from the no-editor form that headless builds link, which returns null.
#pragma once

class AEffEditor;
class AudioEffectX;

// A new editor for the effect, already installed as the effect's editor; null
// when the build has no editor.
AEffEditor* createEditor(AudioEffectX* effect);
