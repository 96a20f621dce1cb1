// What the two dialogs share in running their window: the 50 ms timer, the
// close box that ends the dialog as OK does, and the application-modal loop.
#pragma once

#include <functional>

#include "carbontypes.h"

namespace carbon {
class Window;
class EventLoopTimer;
}  // namespace carbon
namespace modal {
class Work;
}  // namespace modal
class Zuz303;

// Installs the window's 50 ms timer (first after 50 ms) into timer, lets the
// close box end the dialog, draws the open editors as they stand, shows the
// window cascaded and runs its modal loop until endDialog (or until the host
// ends the modal loops); then disposes the window. The timer is gone afterwards
// however the loop ended.
void runDialogWindow(carbon::Window* window, carbon::EventLoopTimer*& timer,
                     std::function<void(carbon::Window*)> everyTick);

// Stops the timer and leaves the window's modal loop.
void endDialog(carbon::Window* window, carbon::EventLoopTimer*& timer);

// Asked under the state lock before the dialog writes anything: when the
// host restored the engine's state since the dialog opened (openedAt: the
// engine's restore count then), the restore stands and the dialog ends as a
// cancel that writes nothing; true then.
bool endIfRestored(carbon::Window* window, carbon::EventLoopTimer*& timer, const Zuz303& engine, unsigned openedAt);

// What a dialog edits, the engine and the editor, is the work of the editor
// whose menu opened it (work): the host may close the editor's view, or the
// unit with its engine, from the pass of a modal call the dialog makes (an
// alert, a file panel). Asked first by every handler, timer and drawing of
// the dialog, and again after each such call: once that work was ended, the
// dialog ends as a cancel and touches neither again; true then.
bool endIfClosed(carbon::Window* window, carbon::EventLoopTimer*& timer, const modal::Work& work);
