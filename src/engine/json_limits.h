// JSON from outside (scene files, replays, input scripts) read in two passes: the first builds
// nothing and counts the values and the nesting, so a text that would build too big or too deep
// a tree is refused before any of it is built (the core has no exceptions: a failed allocation
// ends the program), and the parser's own message is kept without exceptions.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace tv {

struct JsonLimits {
    int depth = 100;                 // deepest nesting of arrays and objects
    std::size_t values = 2'000'000;  // most values (each array, object, string, number...)
};

namespace detail {

template <class J>
struct CountingSax : nlohmann::json_sax<J> {
    using Base = nlohmann::json_sax<J>;
    JsonLimits limits;
    std::string message;
    int depth = 0;
    std::size_t values = 0;
    bool tooDeep = false, tooMany = false;
    bool one() {
        if (++values <= limits.values) return true;
        tooMany = true;
        return false;
    }
    bool enter() {
        if (!one()) return false;
        if (++depth <= limits.depth) return true;
        tooDeep = true;
        return false;
    }
    bool null() override { return one(); }
    bool boolean(bool) override { return one(); }
    bool number_integer(typename Base::number_integer_t) override { return one(); }
    bool number_unsigned(typename Base::number_unsigned_t) override { return one(); }
    bool number_float(typename Base::number_float_t, const typename Base::string_t&) override {
        return one();
    }
    bool string(typename Base::string_t&) override { return one(); }
    bool binary(typename Base::binary_t&) override { return one(); }
    bool start_object(std::size_t) override { return enter(); }
    bool key(typename Base::string_t&) override { return true; }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // without the parser's "last read: '...'": the bytes of a file that is not what it
        // should be (a link to some other file) are never repeated in an error
        message = ex.what();
        if (const std::size_t at = message.find("; last read: "); at != std::string::npos) {
            const std::size_t next = message.find("; ", at + 2);
            message.erase(at, next == std::string::npos ? std::string::npos : next - at);
        }
        return false;
    }
};

}  // namespace detail

// The tree of `text`, or one line saying why not ("malformed JSON: ...", "values nested deeper
// than N levels", "more than N JSON values"). `counted` (optional) gets the values counted, one
// past the limit when there are too many.
template <class J>
Result<J> parseJsonWithin(std::string_view text, JsonLimits limits, bool comments = false,
                          std::size_t* counted = nullptr) {
    detail::CountingSax<J> sax;
    sax.limits = limits;
    const bool ok = J::sax_parse(text.begin(), text.end(), &sax,
                                 nlohmann::detail::input_format_t::json, true, comments);
    if (counted) *counted = sax.values;
    if (!ok) {
        if (sax.tooDeep)
            return Error{"values nested deeper than " + std::to_string(limits.depth) + " levels"};
        if (sax.tooMany)
            return Error{"more than " + std::to_string(limits.values) + " JSON values"};
        return Error{"malformed JSON: " + (sax.message.empty() ? "parse error" : sax.message)};
    }
    J root = J::parse(text.begin(), text.end(), nullptr, false, comments);
    if (root.is_discarded()) return Error{"malformed JSON: parse error"};
    return root;
}

}  // namespace tv
