// The pictures a program puts into a window, as the X server sees them: each present (a software
// renderer's image put, a GL swap) is one damage report of the X DAMAGE extension on the window.
// The pointer is hidden meanwhile: the server's drawing of it is damage too.
#pragma once

#include <chrono>
#include <memory>
#include <string>

class PresentCounter {
public:
    // `window`: the window's id in decimal, as xdotool prints it.
    PresentCounter(const std::string& display, const std::string& window);
    ~PresentCounter();
    PresentCounter(const PresentCounter&) = delete;
    PresentCounter& operator=(const PresentCounter&) = delete;

    // false without the extension (or its client library in this build): nothing is counted.
    bool ok() const;
    // Presents in the next `span` of real time (from the call on).
    int count(std::chrono::milliseconds span);

private:
    struct Connection;
    std::unique_ptr<Connection> c_;
};
