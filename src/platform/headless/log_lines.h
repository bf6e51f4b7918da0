// Log lines for a terminal: a run of identical lines is written once, and its repeats are
// counted in one more line when the run ends, so a line logged every frame is two lines, not
// thousands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tv {

class LogLines {
public:
    explicit LogLines(std::function<void(std::string_view)> write) : write_(std::move(write)) {}
    ~LogLines() { flush(); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    void line(std::string_view text) {
        if (!last_.empty() && text == last_) {
            ++repeats_;
            return;
        }
        flush();
        last_ = text;
        write_(text);
    }
    // Ends the current run, writing how often its line came again.
    void flush() {
        if (repeats_ == 0) return;
        write_("(the line above " + std::to_string(repeats_) + " more time" +
               (repeats_ == 1 ? "" : "s") + ")");
        repeats_ = 0;
    }

private:
    std::function<void(std::string_view)> write_;
    std::string last_;
    std::uint64_t repeats_ = 0;
};

}  // namespace tv
