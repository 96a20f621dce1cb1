/*
 * Runs a dialog window modally with a 50 ms timer until it ends. It can end from the close box,
 * from endDialog called by a handler, or on a restore or ended work; each ending removes the timer
 * and nulls the caller's timer variable.
 */
#include "dialogrun.h"

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "desktopservices.h"
#include "modalpass.h"
#include "zuz303.h"

using namespace carbon;

void endDialog(Window* window, EventLoopTimer*& timer)
{
    removeEventLoopTimer(timer);
    timer = nullptr;
    quitAppModalLoopForWindow(window);
}

void runDialogWindow(Window* window, EventLoopTimer*& timer, std::function<void(Window*)> everyTick)
{
    // Captures the caller's timer variable by reference, so the close box stops whichever timer is
    // installed at that moment.
    window->installEventHandler(uint32_t(EventKind::WindowClose), [&timer](const Event&, Window* w) {
        endDialog(w, timer);
        return noErr;
    });
    timer = installEventLoopTimer(0.05, 0.05, [window, everyTick](EventLoopTimer*) { everyTick(window); }, window);
    // The editor under it is drawn as it stands: the menu that chose the
    // dialog gone, its button up.
    DesktopServices::beforeDialog();
    window->cascade();
    window->show();
    runAppModalLoopForWindow(window);
    // Repeated here because the loop can end without endDialog having run.
    removeEventLoopTimer(timer);
    timer = nullptr;
    delete window;
}

bool endIfRestored(Window* window, EventLoopTimer*& timer, const Zuz303& engine, unsigned openedAt)
{
    // Any change of the count since opening is taken as a restore.
    if (engine.getRestoreCount() == openedAt)
        return false;
    endDialog(window, timer);
    return true;
}

bool endIfClosed(Window* window, EventLoopTimer*& timer, const modal::Work& work)
{
    if (!work.ended())
        return false;
    endDialog(window, timer);
    return true;
}
