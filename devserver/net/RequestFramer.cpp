/*
 * Works out from the bytes received so far where a request ends. It finds the blank line after the
 * head, learns from the header lines how the body is delimited, then either compares a plain
 * length with what has arrived or walks the chunks. Nothing is kept between calls: after NeedMore
 * the caller asks again with the longer text, and the scan starts over from the first byte. Limits
 * are tested on announced sizes too, so a refusal need not wait for the body to arrive.
 */
#include "devserver/net/RequestFramer.h"

#include <cstdint>
#include <string>

namespace devserver {
namespace {

using State = Framing::State;

Framing Result(State state, size_t length = 0) {
    Framing f;
    f.state = state;
    f.length = length;
    return f;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Decimal digits only; false when empty, not a number or beyond 64 bits.
bool ParseLength(std::string_view text, uint64_t& value) {
    // Nineteen digits reach at most 9999999999999999999, below the 64-bit maximum of
    // 18446744073709551615, so the sum below cannot wrap. Longer texts are refused even when they
    // begin with zeros.
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The chunks from `at` on: the end of the last one (and of any trailer lines), or a refusal.
Framing FrameChunks(std::string_view received, size_t at, const FramingLimits& limits) {
    // Bounds a size line whose end has not arrived, so endless text there is not waited for.
    constexpr size_t kMaxSizeLine = 1024;
    uint64_t body = 0;
    for (;;) {
        const size_t lineEnd = received.find("\r\n", at);
        if (lineEnd == std::string_view::npos)
            return Result(received.size() - at > kMaxSizeLine ? State::Malformed : State::NeedMore);
        std::string_view line = Trim(received.substr(at, lineEnd - at));
        uint64_t size = 0;
        size_t digits = 0;
        for (; digits < line.size() && HexDigit(line[digits]) >= 0; ++digits) {
            // Tested before the next digit is taken in, so size stays within 16 times the limit
            // plus 15 and a long run of digits cannot wrap round to a small number.
            if (size > limits.maxBodyBytes) return Result(State::BodyTooLarge);
            size = size * 16 + uint64_t(HexDigit(line[digits]));
        }
        // Reading stops at the first character that is no hex digit, so "1a;x=y" counts as 26.
        if (digits == 0) return Result(State::Malformed);
        body += size;
        if (body > limits.maxBodyBytes) return Result(State::BodyTooLarge);
        at = lineEnd + 2;
        if (size == 0) break;
        // The 2 is the line end that must follow the data.
        if (received.size() < at + size + 2) return Result(State::NeedMore);
        if (received.substr(at + size, 2) != "\r\n") return Result(State::Malformed);
        at += size + 2;
    }
    // Trailer lines, up to the empty line that ends the request.
    for (size_t trailers = 0;;) {
        const size_t lineEnd = received.find("\r\n", at);
        if (lineEnd == std::string_view::npos)
            return Result(trailers + received.size() - at > limits.maxHeadBytes
                              ? State::HeadTooLarge
                              : State::NeedMore);
        trailers += lineEnd - at + 2;
        if (trailers > limits.maxHeadBytes) return Result(State::HeadTooLarge);
        const bool last = lineEnd == at;
        at = lineEnd + 2;
        if (last) return Result(State::Complete, at);
    }
}

} // namespace

Framing FrameRequest(std::string_view received, const FramingLimits& limits) {
    // A head whose end lies beyond the limit is refused just like one that has outgrown the limit
    // without an end.
    const size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string_view::npos || headEnd + 4 > limits.maxHeadBytes)
        return Result(received.size() > limits.maxHeadBytes || headEnd != std::string_view::npos
                          ? State::HeadTooLarge
                          : State::NeedMore);
    const size_t bodyStart = headEnd + 4;

    bool chunked = false, hasLength = false, expectsContinue = false;
    uint64_t length = 0;
    // The header lines: after the request line, up to the empty line.
    for (size_t at = received.find("\r\n") + 2; at < headEnd + 2;) {
        // The last header line ends with the first half of the blank line mark at headEnd, so a
        // line end is found on each pass.
        const size_t lineEnd = received.find("\r\n", at);
        const std::string_view line = received.substr(at, lineEnd - at);
        at = lineEnd + 2;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (SameName(name, "Transfer-Encoding")) {
            // The only coding a request body may come in here.
            if (!SameName(value, "chunked")) return Result(State::Malformed);
            chunked = true;
        } else if (SameName(name, "Content-Length")) {
            // A repeated length is accepted when it gives the same number; two different ones
            // would leave the end of the body in doubt.
            uint64_t value64 = 0;
            if (!ParseLength(value, value64) || (hasLength && value64 != length))
                return Result(State::Malformed);
            hasLength = true;
            length = value64;
        } else if (SameName(name, "Expect")) {
            expectsContinue = SameName(value, "100-continue");
        }
    }

    Framing framing;
    if (chunked) {
        // As the library that reads the request does: the chunks win over a length.
        framing = FrameChunks(received, bodyStart, limits);
    } else if (length > limits.maxBodyBytes) {
        // Refusing a huge length here keeps it out of the addition in the next test, which could
        // wrap round.
        framing = Result(State::BodyTooLarge);
    } else if (received.size() < bodyStart + length) {
        framing = Result(State::NeedMore);
    } else {
        framing = Result(State::Complete, bodyStart + size_t(length));
    }
    // Tiny chunks could make the framing many times the body; the bytes kept stay bounded.
    if (framing.state == State::NeedMore &&
        received.size() > bodyStart + 2 * limits.maxBodyBytes + 4096)
        framing = Result(State::BodyTooLarge);
    // A request that is already complete or refused must not be told to go on sending.
    framing.expectsContinue = expectsContinue && framing.state == State::NeedMore;
    return framing;
}

} // namespace devserver
