#include "platform/headless/json_out.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace tv {

namespace {

// Digits and the position of the decimal point, written the way the JSON library writes a
// double: plain between 1e-4 and 1e15 (with ".0" on whole numbers), else with an exponent.
void formatDigits(std::string& out, const char* digits, int k, int decimalExponent) {
    constexpr int kMinExp = -4, kMaxExp = 15;
    const int n = k + decimalExponent;  // where the point goes, counted from the first digit
    if (k <= n && n <= kMaxExp) {
        out.append(digits, static_cast<std::size_t>(k));
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= kMaxExp) {
        out.append(digits, static_cast<std::size_t>(n));
        out += '.';
        out.append(digits + n, static_cast<std::size_t>(k - n));
    } else if (kMinExp < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out.append(digits, static_cast<std::size_t>(k));
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, static_cast<std::size_t>(k - 1));
        }
        int e = n - 1;
        out += e < 0 ? "e-" : "e+";
        e = std::abs(e);
        if (e < 10) out += '0';
        char buf[8];
        const auto r = std::to_chars(buf, buf + sizeof buf, e);
        out.append(buf, r.ptr);
    }
}

// Below this a whole number is its own shortest form, and is written without an exponent.
template <typename F>
constexpr F kPlainWhole = sizeof(F) == sizeof(float) ? F(16777216) : F(1e15);

template <typename F>
void shortest(std::string& out, F v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (std::signbit(v)) {
        out += '-';
        v = -v;
    }
    if (v == 0) {
        out += "0.0";
        return;
    }
    // colours, scales and pixel places are mostly whole: every whole number this small is exact
    // and no shorter digits read back as it
    if (v < kPlainWhole<F> && v == std::floor(v)) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
        out.append(buf, r.ptr);
        out += ".0";
        return;
    }
    // "d.ddde+XX": the shortest digits that read back as v, and their exponent
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* e = std::find(buf, r.ptr, 'e');
    char digits[24];
    int k = 0;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') digits[k++] = *p;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
    formatDigits(out, digits, k, exponent - (k - 1));
}

// Nothing in it to escape or to check as UTF-8 (nearly every key and name).
bool plain(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
    });
}

}  // namespace

void JsonOut::key(std::string_view k) {
    // a line has thousands of keys: a plain one goes in with its comma, quotes and colon at once
    char buf[64];
    if (k.size() + 4 <= sizeof buf && plain(k)) {
        std::size_t n = 0;
        if (!first_) buf[n++] = ',';
        first_ = false;
        buf[n++] = '"';
        std::memcpy(buf + n, k.data(), k.size());
        n += k.size();
        buf[n++] = '"';
        buf[n++] = ':';
        out_.append(buf, n);
        return;
    }
    separate();
    string(out_, k);
    out_ += ':';
}

void JsonOut::string(std::string& out, std::string_view s) {
    if (plain(s)) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    for (const char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            // UTF-8 (or what is not): checked and mended as the JSON library does it
            out += nlohmann::json(std::string(s))
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    out += '"';
    // runs with nothing to escape (nearly every key and name) go in whole
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void JsonOut::integer(std::string& out, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void JsonOut::integer(std::string& out, std::uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void JsonOut::floating(std::string& out, float f) { shortest(out, f); }
void JsonOut::floating(std::string& out, double d) { shortest(out, d); }

}  // namespace tv
