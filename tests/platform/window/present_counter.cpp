#include "present_counter.h"

#include <poll.h>

#include <cstdlib>

#if TALVON_HAVE_XDAMAGE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

struct PresentCounter::Connection {
    Display* dpy = nullptr;
    int event = 0;
    ~Connection() {
        if (dpy) XCloseDisplay(dpy);
    }
};

PresentCounter::PresentCounter(const std::string& display, const std::string& window)
    : c_(std::make_unique<Connection>()) {
    c_->dpy = XOpenDisplay(display.c_str());
    int error = 0;
    if (!c_->dpy || !XDamageQueryExtension(c_->dpy, &c_->event, &error)) {
        c_.reset();
        return;
    }
    XDamageCreate(c_->dpy, std::strtoul(window.c_str(), nullptr, 10), XDamageReportRawRectangles);
    // Xvfb draws the pointer into the window it is over, which is damage too, as big as the
    // picture it was drawn over: hidden while this connection is open, it draws nothing
    XFixesHideCursor(c_->dpy, DefaultRootWindow(c_->dpy));
    XSync(c_->dpy, False);
}

int PresentCounter::count(std::chrono::milliseconds span) {
    if (!c_) return 0;
    // what was drawn before this call is not part of the span
    XSync(c_->dpy, False);
    while (XPending(c_->dpy)) {
        XEvent ev;
        XNextEvent(c_->dpy, &ev);
    }
    int n = 0;
    Time last = 0;
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        while (XPending(c_->dpy)) {
            XEvent ev;
            XNextEvent(c_->dpy, &ev);
            if (ev.type != c_->event + XDamageNotify) continue;
            // One drawing may come as several rectangles: the last says so, and all carry the
            // server time of its request (two presents a millisecond apart would be 1,000 a
            // second, far from what this counts for).
            const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
            if (d->more || (n > 0 && d->timestamp == last)) continue;
            last = d->timestamp;
            ++n;
        }
        pollfd pfd{ConnectionNumber(c_->dpy), POLLIN, 0};
        ::poll(&pfd, 1, 2);
    }
    return n;
}

#else

struct PresentCounter::Connection {};
PresentCounter::PresentCounter(const std::string&, const std::string&) {}
int PresentCounter::count(std::chrono::milliseconds) { return 0; }

#endif

PresentCounter::~PresentCounter() = default;
bool PresentCounter::ok() const { return c_ != nullptr; }
