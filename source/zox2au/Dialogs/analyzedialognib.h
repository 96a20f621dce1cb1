// The dialogs' window resources: the windows "AnalyzeDialog" and
// "Preferences" of the nib "AnalyzeDialog", laid out with the control
// identifiers and commands the two dialogs use.
#pragma once

#include "carbonwindow.h"

const carbon::Nib& analyzeDialogNib();
