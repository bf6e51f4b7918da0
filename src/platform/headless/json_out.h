// JSON text written straight into a string, with no tree of values in between: the state dump
// writes thousands of values a line. Numbers and strings come out as the JSON library writes
// them, so a line reads the same whichever of the two made it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

class JsonOut {
public:
    explicit JsonOut(std::string& out) : out_(out) {}

    // An object's members and an array's items: key() or item() before each value.
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view k);
    void item() { separate(); }

    void value(std::string_view s) { string(out_, s); }
    void value(const char* s) { string(out_, s); }
    void value(bool b) { out_ += b ? "true" : "false"; }
    void value(int v) { integer(out_, v); }
    void value(std::uint32_t v) { integer(out_, v); }
    void value(std::uint64_t v) { integer(out_, v); }
    void value(std::int64_t v) { integer(out_, v); }
    // A float as the shortest decimal that reads back as the same float; a double as the
    // shortest that reads back as the same double (non-finite values as null).
    void value(float f) { floating(out_, f); }
    void value(double d) { floating(out_, d); }
    void null() { out_ += "null"; }
    // Text that is already JSON.
    void raw(std::string_view json) { out_ += json; }

    static void string(std::string& out, std::string_view s);
    static void integer(std::string& out, std::int64_t v);
    static void integer(std::string& out, std::uint64_t v);
    static void integer(std::string& out, int v) { integer(out, static_cast<std::int64_t>(v)); }
    static void integer(std::string& out, std::uint32_t v) {
        integer(out, static_cast<std::uint64_t>(v));
    }
    static void floating(std::string& out, float f);
    static void floating(std::string& out, double d);

private:
    void open(char c) {
        out_ += c;
        first_ = true;
    }
    void close(char c) {
        out_ += c;
        first_ = false;
    }
    void separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }

    std::string& out_;
    bool first_ = true;
};

}  // namespace tv
