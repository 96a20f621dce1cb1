#include "ownconnection.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <cstdlib>

namespace x11 {

namespace {

struct Errors {
    unsigned long count = 0;
    int lastCode = 0;
};

int freeErrors(XExtData* data) {
    delete reinterpret_cast<Errors*>(data->private_data);
    data->private_data = nullptr;
    return 0;
}

// The connection's own record, found by its free function: no other data
// on the connection has it. Xlib frees it with the connection.
Errors* errorsOf(Display* display) {
    if (!display) return nullptr;
    XEDataObject object;
    object.display = display;
    for (XExtData* d = *XEHeadOfExtensionList(object); d; d = d->next)
        if (d->free_private == freeErrors) return reinterpret_cast<Errors*>(d->private_data);
    return nullptr;
}

// Called by Xlib for each error on the connection, those of requests with a
// reply too (which then return their failure): False drops it before the
// process-wide handler.
Bool keepError(Display* display, XErrorEvent* event, xError*) {
    if (Errors* e = errorsOf(display)) {
        e->count++;
        e->lastCode = event->error_code;
    }
    return False;
}

}  // namespace

Display* openOwnDisplay(const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    XExtCodes* codes = XAddExtension(display);
    auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));  // Xlib frees it
    Errors* errors = new Errors;
    if (!codes || !data) {
        delete errors;
        std::free(data);
        XCloseDisplay(display);
        return nullptr;
    }
    data->number = codes->extension;
    data->free_private = freeErrors;
    data->private_data = reinterpret_cast<XPointer>(errors);
    XEDataObject object;
    object.display = display;
    XAddToExtensionList(XEHeadOfExtensionList(object), data);
    // Error codes are one byte; 0 is no error.
    for (int code = 1; code < 256; code++) XESetWireToError(display, code, keepError);
    return display;
}

unsigned long errorCount(Display* display) {
    const Errors* e = errorsOf(display);
    return e ? e->count : 0;
}

int lastErrorCode(Display* display) {
    const Errors* e = errorsOf(display);
    return e ? e->lastCode : 0;
}

ErrorMark::ErrorMark(Display* d) : display(d) {
    XSync(display, False);
    start = errorCount(display);
}

bool ErrorMark::failed() {
    XSync(display, False);
    return errorCount(display) != start;
}

}  // namespace x11
