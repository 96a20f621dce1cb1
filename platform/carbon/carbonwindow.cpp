/*
 * Builds windows from row tables and connects their controls to the window's handlers. Rows of
 * kinds 0..15 go through buildDialog; pop-ups, little arrows and custom views are made here. Each
 * row that yields a control becomes an Entry tying its ControlID, command and kind to that
 * control. The window listens to every control: valueChanged turns a change into a Command or
 * TextInput event or a control action, and sendEvent passes it to the handlers, last installed
 * first. With an X display, a top-level X window on its own connection holds the frame, and
 * processEvents reads close and destroy events before the frame idles. Custom views draw by
 * wrapping the frame's cairo context in a CGContext and sending a Draw event to that view's
 * handlers.
 */
#include "carbonwindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "carboneventloop.h"
#include "ccheckbox.h"
#include "cdrawcontext.h"
#include "cframe.h"
#include "coptionmenu.h"
#include "ctextbutton.h"
#include "ctextlabel.h"
#include "cgcontext.h"
#include "mydialogbuilder.h"
#include "ownconnection.h"

namespace carbon {

namespace {

// Kinds that valueChanged treats as push buttons: they send their command on release, not on
// press.
bool isButtonKind(int32_t kind) { return kind == 3 || kind == 4 || kind == 7; }
// Slider kinds: they take the row's minimum and maximum, and each change goes to the control
// action with kControlIndicatorPart instead of a command.
bool isSliderKind(int32_t kind) { return kind == 1 || kind == 2; }

}  // namespace

// A null out pointer gives paramErr. Only events from drawCustomView carry a context; for any
// other event *context is set to null and the call returns eventParameterNotFoundErr.
OSStatus getEventDrawContext(const Event& event, CGContext** context)
{
    if (!context) return paramErr;
    *context = event.context;
    return event.context ? noErr : eventParameterNotFoundErr;
}

// One per row that produced a control, in row order. Both findEntry overloads search these
// linearly, so with duplicate ids the first row wins.
struct Window::Entry {
    ControlID id;
    OSType command;
    int32_t kind;
    CControl* control;  // owned by the frame
    int32_t minimum, maximum;
    ControlActionProc action;
    std::vector<EventHandlerProc> drawHandlers;
};

class Window::PopupButton : public COptionMenu {
public:
    // Splits the text on '|': "Low|Mid|High" gives three items. "A||B" gives an empty middle item,
    // and null or "" gives one empty item. On the last piece find returns npos, and substr takes
    // the rest of the string.
    PopupButton(const CRect& size, CControlListener* listener, const char* items) : COptionMenu(size, listener, 0)
    {
        std::string all = items ? items : "";
        size_t start = 0;
        for (;;) {
            const size_t bar = all.find('|', start);
            addEntry(all.substr(start, bar - start).c_str());
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // Index 0 is value 1 in getControlValue's 1-based numbering; build may then set the row's
        // own value.
        setCurrent(0);
        setFontColor(CColor(230, 230, 230));
        setBackColor(CColor(50, 50, 50));
        setFrameColor(CColor(90, 90, 90));
    }
};

class Window::LittleArrows : public CControl {
public:
    LittleArrows(const CRect& size, CControlListener* listener) : CControl(size, listener, 0) {}

    bool isPressed() const { return pressed; }
    int16_t getPart() const { return part; }

    void draw(CDrawContext* context) override
    {
        const CRect& r = size;
        const CCoord mid = r.top + r.getHeight() / 2, cx = r.left + r.getWidth() / 2;
        context->setFillColor(CColor(60, 60, 60));
        context->drawRect(r, kDrawFilled);
        context->setFillColor(CColor(210, 210, 210));
        const CPoint up[3] = {CPoint(cx, r.top + 2), CPoint(r.left + 3, mid - 2), CPoint(r.right - 3, mid - 2)};
        const CPoint down[3] = {CPoint(cx, r.bottom - 2), CPoint(r.left + 3, mid + 2), CPoint(r.right - 3, mid + 2)};
        context->drawPolygon(up, 3, kDrawFilled);
        context->drawPolygon(down, 3, kDrawFilled);
        // Cleared after drawing so the frame does not redraw the arrows again until something
        // invalidates them.
        setDirty(false);
    }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        if (!buttons.isLeftButton()) return kMouseEventNotHandled;
        // The half is chosen by y. For a 20 px high control at top 100, y 109 is part 20 (up) and
        // y 110 is part 21 (down).
        part = where.y < size.top + size.getHeight() / 2 ? kControlUpButtonPart : kControlDownButtonPart;
        pressed = true;
        // beginEdit comes before valueChanged, so the listener sees pressed as true with the part
        // set and calls the action.
        beginEdit();
        valueChanged();
        return kMouseEventHandled;
    }

    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override
    {
        if (!pressed) return kMouseEventHandled;
        // pressed is cleared before valueChanged, so the listener treats this as the release and
        // sends the row's command instead of the action.
        pressed = false;
        valueChanged();
        endEdit();
        return kMouseEventHandled;
    }

    CBaseObject* newCopy() const override { return new LittleArrows(*this); }

private:
    bool pressed = false;
    int16_t part = 0;
};

class Window::CustomView : public CControl {
public:
    // Mouse input is off, so the view takes no clicks and only draws through the window's
    // handlers.
    CustomView(const CRect& size, Window* w) : CControl(size, nullptr, 0), window(w) { setMouseEnabled(false); }

    void draw(CDrawContext* context) override
    {
        // The window's own light background shows through what the handler leaves.
        context->setFillColor(CColor(236, 236, 236));
        context->drawRect(size, kDrawFilled);
        // The view's rectangle is moved by the draw context's offset, so the CGContext translates
        // and clips to where the view lies on the cairo surface.
        CRect where = size;
        where.offset(context->getOffset().x, context->getOffset().y);
        window->drawCustomView(this, context->getCairo(), where);
        setDirty(false);
    }

    CBaseObject* newCopy() const override { return new CustomView(*this); }

private:
    Window* window;
};

// Linear search by name that skips null tables; the first match wins. A table that is found but
// fails to build also yields null.
Window* Window::createFromNib(const Nib& nib, const char* windowName)
{
    if (!windowName) return nullptr;
    for (int i = 0; i < nib.count; i++)
        if (nib.windows[i] && std::strcmp(nib.windows[i]->name, windowName) == 0) return create(*nib.windows[i]);
    return nullptr;
}

Window* Window::create(const WindowTable& table)
{
    Window* w = new Window(table);
    // A failed build deletes the half-made window, so the caller never sees it.
    if (!w->build(table)) {
        delete w;
        return nullptr;
    }
    return w;
}

Window::Window(const WindowTable& table) : name(table.name ? table.name : "") {}

bool Window::build(const WindowTable& table)
{
    // Rejects zero or negative sizes, a negative count, and a null row pointer when count is
    // non-zero.
    if (table.width <= 0 || table.height <= 0 || table.count < 0 || (table.count && !table.rows)) return false;
    openNativeWindow(table);
    frame = new CFrame(CRect(0, 0, table.width, table.height),
                       topWindow ? reinterpret_cast<void*>(static_cast<uintptr_t>(topWindow)) : nullptr, nullptr);
    frame->setBackgroundColor(CColor(40, 40, 40));

    // The rows buildDialog knows, in one table whose tags are the row numbers.
    std::vector<dialog_option_t> standard;
    for (int i = 0; i < table.count; i++) {
        const WindowRow& row = table.rows[i];
        // Rows whose kind is outside 0..15 and not one of 100..102 get no control and no Entry
        // (for example kind 50), because the switch below leaves control null.
        if (row.kind >= 0 && row.kind <= 15)
            standard.push_back({row.kind, i, row.text, row.x, row.y, row.width, row.height});
    }
    // Indexed by row number, the same numbers used as the tags given to buildDialog.
    std::vector<CControl*> built(size_t(table.count), nullptr);
    buildDialog(frame, this, built.data(), standard.data(), int(standard.size()));

    for (int i = 0; i < table.count; i++) {
        const WindowRow& row = table.rows[i];
        CRect r(row.x, row.y, row.x + row.width, row.y + row.height);
        CControl* control = built[size_t(i)];
        switch (row.kind) {
            case kRowPopup: control = new PopupButton(r, this, row.text); break;
            case kRowArrows: control = new LittleArrows(r, this); break;
            case kRowCustom: control = new CustomView(r, this); break;
            default: break;
        }
        if (!control) continue;
        // Only the window's own kinds are added to the frame here. Controls taken from built are
        // not added again.
        if (row.kind >= kRowPopup) frame->addView(control);
        control->setTag(i);
        Entry e{row.id, row.command, row.kind, control, row.minimum, row.maximum, {}, {}};
        // Only sliders and arrows get the row's range. Check boxes keep the control's own minimum
        // and maximum, which setControlValue uses for 0 and 1.
        if (isSliderKind(row.kind) || row.kind == kRowArrows) {
            control->setMin(float(row.minimum));
            control->setMax(float(row.maximum));
        }
        entries.push_back(std::move(e));
        // The initial value only reaches rows with a signature, because findEntry never matches
        // signature 0.
        if (row.id.signature) setControlValue(row.id, row.value);
    }
    // The window joins the event loop's pass list only after a successful build.
    detail::registerWindow(this);
    return true;
}

void Window::openNativeWindow(const WindowTable& table)
{
    const char* env = std::getenv("DISPLAY");
    // Without DISPLAY or a connection, topWindow stays 0 and the window works offscreen;
    // isOnScreen then reports false.
    if (!env || !*env) return;
    // Its errors stay on it: a window manager or another client may destroy
    // the window between our look at it and the server's reading of a request.
    display = x11::openOwnDisplay();
    if (!display) return;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes wa;
    std::memset(&wa, 0, sizeof(wa));
    // StructureNotifyMask is what makes the server send the DestroyNotify that processEvents
    // watches for.
    wa.event_mask = StructureNotifyMask;
    wa.background_pixel = BlackPixel(display, screen);
    topWindow = XCreateWindow(display, RootWindow(display, screen), 0, 0, unsigned(table.width),
                              unsigned(table.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWEventMask | CWBackPixel, &wa);
    // Without an X window the connection is closed, and the window continues offscreen.
    if (!topWindow) {
        XCloseDisplay(display);
        display = nullptr;
        return;
    }
    XStoreName(display, topWindow, table.title ? table.title : name.c_str());
    // With WM_DELETE_WINDOW registered, the close box arrives as a ClientMessage that
    // processEvents turns into requestClose.
    Atom del = XInternAtom(display, "WM_DELETE_WINDOW", False);
    deleteAtom = del;
    XSetWMProtocols(display, topWindow, &del, 1);
    XSizeHints hints;
    std::memset(&hints, 0, sizeof(hints));
    // Equal minimum and maximum hints ask the window manager to keep the window at the table's
    // size.
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = table.width;
    hints.min_height = hints.max_height = table.height;
    XSetWMNormalHints(display, topWindow, &hints);
    XFlush(display);
}

Window::~Window()
{
    // Unregistered first, so the loop's pass stops reaching this window before its frame goes.
    detail::unregisterWindow(this);
    if (frame) {
        frame->forget();
        frame = nullptr;
    }
    if (display) {
        // When the server has already destroyed the window (nativeGone), only the connection is
        // closed.
        if (topWindow && !nativeGone) XDestroyWindow(display, topWindow);
        XCloseDisplay(display);
    }
}

void Window::installEventHandler(uint32_t kinds, EventHandlerProc handler)
{
    // A null handler is ignored. kinds is a mask tested bit by bit against EventKind values in
    // sendEvent.
    if (handler) handlers.push_back({kinds, std::move(handler)});
}

OSStatus Window::installViewDrawHandler(ControlID id, EventHandlerProc handler)
{
    for (Entry& e : entries)
        if (e.id == id && e.kind == kRowCustom) {
            if (handler) e.drawHandlers.push_back(std::move(handler));
            return noErr;
        }
    return errControlNotFound;
}

OSStatus Window::setControlAction(ControlID id, ControlActionProc action)
{
    for (Entry& e : entries)
        if (e.id == id) {
            // Works for any kind and replaces an earlier action; an empty action removes it.
            e.action = std::move(action);
            return noErr;
        }
    return errControlNotFound;
}

const Window::Entry* Window::findEntry(ControlID id) const
{
    if (!id.signature) return nullptr;
    for (const Entry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

const Window::Entry* Window::findEntry(const CControl* control) const
{
    for (const Entry& e : entries)
        if (e.control == control) return &e;
    return nullptr;
}

CControl* Window::getControl(ControlID id) const
{
    const Entry* e = findEntry(id);
    return e ? e->control : nullptr;
}

OSStatus Window::getControlByID(ControlID id, CControl** control) const
{
    if (!control) return paramErr;
    *control = getControl(id);
    return *control ? noErr : errControlNotFound;
}

int32_t Window::getControlValue(ControlID id) const
{
    const Entry* e = findEntry(id);
    if (!e) return 0;
    // The 0-based menu index becomes 1-based. Other kinds are rounded, so 0.5 reads as 1. A
    // missing id also reads 0.
    if (e->kind == kRowPopup) return static_cast<COptionMenu*>(e->control)->getCurrentIndex() + 1;
    return int32_t(std::lround(e->control->getValue()));
}

OSStatus Window::setControlValue(ControlID id, int32_t value)
{
    const Entry* e = findEntry(id);
    if (!e) return errControlNotFound;
    if (e->kind == kRowPopup) {
        auto* menu = static_cast<COptionMenu*>(e->control);
        // Clamped to 1..items. With 3 items, 7 selects index 2 and 0 selects index 0. An empty
        // menu clamps to 1, which is index 0.
        const int32_t index = std::clamp(value, 1, std::max(1, menu->getNbEntries())) - 1;
        menu->setCurrent(index);
    } else if (e->kind == 0) {
        // A check box is on at its maximum for any non-zero value and off at its minimum for 0.
        e->control->setValue(value ? e->control->getMax() : e->control->getMin());
    } else {
        e->control->setValue(float(value));
    }
    // Only a control that marked itself dirty is scheduled for redraw.
    if (e->control->isDirty()) e->control->invalid();
    return noErr;
}

int32_t Window::getControlMaximum(ControlID id) const
{
    const Entry* e = findEntry(id);
    if (!e) return 0;
    // A pop-up's maximum is its item count, which matches its 1..items values.
    if (e->kind == kRowPopup) return static_cast<COptionMenu*>(e->control)->getNbEntries();
    return int32_t(std::lround(e->control->getMax()));
}

std::string Window::getControlText(ControlID id) const
{
    const Entry* e = findEntry(id);
    if (!e) return {};
    // Tried in this order. Kinds without text, like a missing id, give an empty string.
    if (auto* label = dynamic_cast<CTextLabel*>(e->control)) return label->getText();
    if (auto* button = dynamic_cast<CTextButton*>(e->control)) return button->getTitle();
    if (auto* box = dynamic_cast<CCheckBox*>(e->control)) return box->getTitle();
    return {};
}

OSStatus Window::setControlText(ControlID id, const char* text)
{
    const Entry* e = findEntry(id);
    if (!e) return errControlNotFound;
    // A null text becomes "" for a label; buttons and check boxes receive it as it is. Kinds
    // without text return errControlNotFound.
    if (auto* label = dynamic_cast<CTextLabel*>(e->control))
        label->setText(text ? text : "");
    else if (auto* button = dynamic_cast<CTextButton*>(e->control))
        button->setTitle(text);
    else if (auto* box = dynamic_cast<CCheckBox*>(e->control))
        box->setTitle(text);
    else
        return errControlNotFound;
    e->control->invalid();
    return noErr;
}

void Window::invalidateControl(ControlID id)
{
    if (const Entry* e = findEntry(id)) {
        // Marked dirty before invalid, so drawNow's updateDirtyRegion redraws the control even if
        // it had not marked itself.
        e->control->setDirty(true);
        e->control->invalid();
    }
}

void Window::drawNow()
{
    if (frame) frame->updateDirtyRegion();
}

void Window::show()
{
    visible = true;
    if (display && topWindow && !nativeGone) {
        XMapRaised(display, topWindow);
        XFlush(display);
    }
    if (frame) {
        // The whole frame is drawn at once, so the content is up without waiting for a loop pass,
        // offscreen as well.
        frame->invalid();
        frame->updateDirtyRegion();
    }
}

void Window::hide()
{
    visible = false;
    if (display && topWindow && !nativeGone) {
        XUnmapWindow(display, topWindow);
        XFlush(display);
    }
}

void Window::cascade()
{
    static int step = 0;
    // step is shared by all windows. Offsets run 40, 64, ... 256, and the eleventh call returns to
    // 40. Offscreen windows still advance it.
    const int offset = 40 + 24 * (step++ % 10);
    if (display && topWindow && !nativeGone) {
        XMoveWindow(display, topWindow, offset, offset);
        XFlush(display);
    }
}

void Window::requestClose()
{
    // Once closed, further requests are ignored. A handler that returns anything but
    // eventNotHandledErr keeps the window open.
    if (closed) return;
    Event e{EventKind::WindowClose};
    if (sendEvent(e) == eventNotHandledErr) defaultClose();
}

void Window::defaultClose()
{
    closed = true;
    hide();
    // Ends the modal loop running for this window, if one is.
    quitAppModalLoopForWindow(this);
}

void Window::processEvents()
{
    if (display) {
        // Drains every pending X event. Events other than the close message and the destroy notice
        // are dropped.
        while (XPending(display)) {
            XEvent ev;
            XNextEvent(display, &ev);
            if (ev.type == ClientMessage && ev.xclient.window == topWindow &&
                static_cast<unsigned long>(ev.xclient.data.l[0]) == deleteAtom) {
                requestClose();
            } else if (ev.type == DestroyNotify && ev.xdestroywindow.window == topWindow) {
                // Set before requestClose so hide and the destructor no longer touch the destroyed
                // X window.
                nativeGone = true;
                visible = false;
                requestClose();
            }
        }
    }
    if (!frame) return;
    Window* modal = getAppModalWindow();
    // While another window is modal this one only redraws; idle, which handles input, runs only
    // when this window is the modal one or none is.
    if (modal && modal != this)
        frame->updateDirtyRegion();  // no input while another window is modal
    else
        frame->idle();
}

// -1 when the window has no X connection.
int Window::connectionNumber() const { return display ? ConnectionNumber(display) : -1; }

void Window::valueChanged(CControl* control)
{
    const Entry* e = findEntry(control);
    if (!e) return;
    const ControlID id = e->id;
    const OSType command = e->command;
    // Kind 8 sends TextInput on every change and never its command.
    if (e->kind == 8) {
        Event ev{EventKind::TextInput};
        ev.control = id;
        sendEvent(ev);
        return;
    }
    if (isSliderKind(e->kind)) {
        if (e->action) e->action(this, control, kControlIndicatorPart);
        return;
    }
    if (e->kind == kRowArrows) {
        auto* arrows = static_cast<LittleArrows*>(control);
        // While held, the arrows call the action with the pressed part. The release falls through
        // and sends the command.
        if (arrows->isPressed()) {
            if (e->action) e->action(this, control, arrows->getPart());
            return;
        }
    } else if (isButtonKind(e->kind)) {
        // A push button's command goes with the release over it; a release
        // while the button is still held is the pointer leaving it.
        if (control->getValue() > control->getMin()) return;
        if (frame && frame->getCurrentMouseButtons().isLeftButton()) return;
    }
    // Rows with command 0 send nothing.
    if (!command) return;
    Event ev{EventKind::Command};
    ev.command = command;
    ev.control = id;
    sendEvent(ev);
}

OSStatus Window::sendEvent(const Event& event)
{
    // A handler may install another; walk a copy.
    std::vector<Handler> copy = handlers;
    // Walked from the back, so the last installed handler hears first. Handlers installed during
    // dispatch miss this event. Any status other than eventNotHandledErr, errors included, stops
    // the walk and is returned.
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        if (!(it->kinds & uint32_t(event.kind))) continue;
        const OSStatus s = it->proc(event, this);
        if (s != eventNotHandledErr) return s;
    }
    return eventNotHandledErr;
}

void Window::drawCustomView(CustomView* view, void* cairo, const CRect& where)
{
    const Entry* e = findEntry(view);
    if (!e) return;
    // The context restores cairo's state when it goes out of scope at the end of this function,
    // after every handler ran.
    CGContext context(static_cast<cairo_t*>(cairo), where.left, where.top, where.getWidth(), where.getHeight());
    Event ev{EventKind::Draw};
    ev.control = e->id;
    ev.context = &context;
    std::vector<EventHandlerProc> copy = e->drawHandlers;
    // The first handler that handles the draw stops the walk. With none, only the light background
    // painted by CustomView::draw shows.
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if ((*it)(ev, this) != eventNotHandledErr) break;
}

}  // namespace carbon
