// A musician's pointer on an editor open in a host's window on a virtual X
// server, through XTest: clicks on controls and on the entries of a popup,
// Escape, and what the window shows. Both editors' screen tests use it, and
// the checks they share are here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "crect.h"

struct _XDisplay;  // Xlib's Display; its header clashes with the toolkit's
class CControl;
class ScriptedDesktop;
class Zuz303Gui;

class PointerRig {
public:
    // idleOnce: one idle call of the editor, as its host makes it.
    PointerRig(_XDisplay* dpy, unsigned long window, int width, int height, std::function<void()> idleOnce);
    ~PointerRig();  // forgets the popup observer
    PointerRig(const PointerRig&) = delete;
    PointerRig& operator=(const PointerRig&) = delete;

    _XDisplay* display() const { return dpy; }
    unsigned long window() const { return win; }
    int width() const { return w; }
    int height() const { return h; }

    // Each idle is followed by a short pause, as a host's timer spaces them.
    void idle(int times = 1);
    // Idles until the window shows the same for a few idles running (at most
    // about two seconds): the light show and key fades are over.
    void settle();
    // The pointer over the control's middle, moved by (dx, dy); nothing idles.
    void moveTo(const CControl* control, int dx = 0, int dy = 0);
    // The same, then the editor idles.
    void pointAt(const CControl* control, int dx = 0, int dy = 0);
    void button(bool down);
    // Press and release reach the editor together: however slow the machine,
    // a click never looks like a held key (which would repeat). clickOn does
    // not idle.
    void clickOn(const CControl* control);
    void click(const CControl* control);
    // Root coordinates; nothing idles.
    void clickAt(int x, int y);
    void typeEscape();
    // Runs act with the popup's place (root coordinates) once a menu shows.
    void whenMenuShows(std::function<void(int x, int y, int width, int height)> act);
    // The middle of entry i of a popup whose top is y, below that many separators.
    static int entryY(int y, int i, int separators);
    // The window as the X server shows it, 0xRRGGBB row by row.
    std::vector<uint32_t> screen() const;
    // A rectangle in root coordinates, in the window's.
    CRect fromRoot(int x, int y, int width, int height) const;

    int popups = 0;

private:
    _XDisplay* dpy;
    unsigned long win;
    int w, h;
    std::function<void()> idleOnce;
};

// How many popups the screen shows (mapped top-level windows with
// override-redirect set), whoever made them; -1 when it cannot be asked.
int popupsOnScreen(_XDisplay* dpy);
// Where the topmost of them is (root coordinates), for a plug-in whose menus
// the test's toolkit does not see; false when none shows.
bool topPopupPlace(_XDisplay* dpy, int* x, int* y);
// How many child windows window has; -1 when it cannot be asked.
int childWindows(_XDisplay* dpy, unsigned long window);

// Pixels that differ inside a rectangle of two pictures of w pixels a row.
size_t changedIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, const CRect& r);

// The pattern- and option-menu buttons (105, 104) show 1 while their menu is
// up and the patch button (112) shows pressed while its menu holds the press;
// every one of them is up while a dialog an entry opened is (the file panel,
// and the alert of a "Save Pattern" that could not write).
void checkMenuButtonsOnScreen(Zuz303Gui* gui, PointerRig& rig, ScriptedDesktop& desktop);
// A window of another program comes over the editor while an alert is up and
// goes again: the editor shows its own picture again before the alert ends,
// and a click on the panel meanwhile does nothing, then or later.
void checkRepaintDuringAlert(Zuz303Gui* gui, PointerRig& rig, ScriptedDesktop& desktop);
