// Windows made from tables: each row a control of the table-built dialogs
// (buildDialog) or one of the kinds only these windows have (pop-up button,
// little arrows, a custom view drawn through the Core Graphics subset),
// addressed by {signature, id} and sending a four-character command when the
// user changes it. The window's handlers hear commands, text input, the close
// request and, for a custom view, its draw event.
//
// With an X display the window is a top-level X11 window holding the frame
// (a child window, as an editor's); without one the frame draws offscreen and
// tests drive it with the frame's platformOn... calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "carbontypes.h"
#include "ccontrollistener.h"
#include "crect.h"

class CControl;
class CFrame;
class CView;
typedef struct _XDisplay Display;

namespace carbon {

class CGContext;
class Window;

// Row kinds: 0..15 are buildDialog's (0 check box, 1 slider with its label
// 100 px to the left of it, 4 push button, 6 static text, 8 edit text, ...);
// these are the window's own.
enum WindowRowKind : int32_t {
    kRowPopup = 100,   // pop-up button; text holds the items separated by '|'; value 1..items
    kRowArrows = 101,  // little arrows: upper half part 20, lower half part 21
    kRowCustom = 102,  // custom view; draws through its draw handlers
};

// Parts reported to control actions.
enum : int16_t {
    kControlUpButtonPart = 20,
    kControlDownButtonPart = 21,
    kControlIndicatorPart = 129,
};

struct WindowRow {
    int32_t kind;
    ControlID id;      // {0, 0}: not addressable
    OSType command;    // 0: sends none
    const char* text;  // title, label, or pop-up items
    int32_t x, y, width, height;
    int32_t minimum, maximum, value;
};

struct WindowTable {
    const char* name;
    const char* title;
    int32_t width, height;
    const WindowRow* rows;
    int count;
};

// A named set of window tables, as a bundle resource holds several windows.
struct Nib {
    const char* name;
    const WindowTable* const* windows;
    int count;
};

enum class EventKind : uint32_t {
    Command = 1u << 0,      // a control's command
    TextInput = 1u << 1,    // an edit text changed
    WindowClose = 1u << 2,  // the close box, the window manager, or the window destroyed
    Draw = 1u << 3,         // a custom view draws (view handlers only)
};
constexpr uint32_t operator|(EventKind a, EventKind b) { return uint32_t(a) | uint32_t(b); }
constexpr uint32_t operator|(uint32_t a, EventKind b) { return a | uint32_t(b); }

struct Event {
    EventKind kind;
    OSType command = 0;      // Command
    ControlID control{0, 0}; // Command, TextInput, Draw: the control
    CGContext* context = nullptr;  // Draw
};

// The drawing context of a draw event; eventParameterNotFoundErr without one.
OSStatus getEventDrawContext(const Event& event, CGContext** context);

using EventHandlerProc = std::function<OSStatus(const Event& event, Window* window)>;
using ControlActionProc = std::function<void(Window* window, CControl* control, int16_t part)>;

class Window : public CControlListener {
public:
    // The window of that name in the nib, or null when there is none.
    static Window* createFromNib(const Nib& nib, const char* windowName);
    static Window* create(const WindowTable& table);
    ~Window() override;  // the window and its timers go; a modal loop for it ends
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& getName() const { return name; }
    CFrame* getFrame() const { return frame; }
    bool isOnScreen() const { return topWindow != 0; }
    unsigned long getNativeWindow() const { return topWindow; }
    bool isVisible() const { return visible; }
    // True once a close request went through the default handling.
    bool isClosed() const { return closed; }

    // Handlers for the kinds in the mask; the last installed hears first, and
    // eventNotHandledErr passes the event on (to the default handling last).
    void installEventHandler(uint32_t kinds, EventHandlerProc handler);
    // A custom view's draw handler.
    OSStatus installViewDrawHandler(ControlID id, EventHandlerProc handler);
    OSStatus setControlAction(ControlID id, ControlActionProc action);

    // Controls by {signature, id}: null, or errControlNotFound, when none.
    CControl* getControl(ControlID id) const;
    OSStatus getControlByID(ControlID id, CControl** control) const;
    // Values as whole numbers in the row's range: check boxes 0/1, sliders and
    // arrows minimum..maximum, pop-ups 1..items.
    int32_t getControlValue(ControlID id) const;
    OSStatus setControlValue(ControlID id, int32_t value);
    int32_t getControlMaximum(ControlID id) const;
    // The text of an edit or static text, or a button's title.
    std::string getControlText(ControlID id) const;
    OSStatus setControlText(ControlID id, const char* text);
    // Marks the control for redraw; drawNow redraws what is marked.
    void invalidateControl(ControlID id);
    void drawNow();

    void show();
    void hide();
    // Moves the window to the next place of a cascade from the screen's
    // top left.
    void cascade();
    // Asks the window to close, as its close box does.
    void requestClose();

    // The loop's pass: window events, then a redraw.
    void processEvents();
    int connectionNumber() const;

    void valueChanged(CControl* control) override;

    // Sends an event through the window's handlers; the status of the first
    // that handled it, or eventNotHandledErr.
    OSStatus sendEvent(const Event& event);

private:
    struct Entry;
    class PopupButton;
    class LittleArrows;
    class CustomView;

    explicit Window(const WindowTable& table);
    bool build(const WindowTable& table);
    void openNativeWindow(const WindowTable& table);
    const Entry* findEntry(ControlID id) const;
    const Entry* findEntry(const CControl* control) const;
    void defaultClose();
    void drawCustomView(CustomView* view, void* cairo, const CRect& where);

    std::string name;
    CFrame* frame = nullptr;
    std::vector<Entry> entries;
    struct Handler {
        uint32_t kinds;
        EventHandlerProc proc;
    };
    std::vector<Handler> handlers;
    Display* display = nullptr;
    unsigned long topWindow = 0;
    unsigned long deleteAtom = 0;
    bool visible = false;
    bool closed = false;
    bool nativeGone = false;
};

}  // namespace carbon
