#pragma once
// Decides, from the bytes a connection has received so far, whether its next request has
// arrived whole (head and body), so that no worker thread waits on a slow client.

#include <cstddef>
#include <string_view>

namespace devserver {

struct FramingLimits {
    size_t maxHeadBytes = 32 * 1024;
    size_t maxBodyBytes = 1024 * 1024;
};

struct Framing {
    enum class State {
        NeedMore,     // not whole yet
        Complete,     // `length` bytes hold the whole request
        BodyTooLarge, // announced or sent body above the limit (413)
        HeadTooLarge, // no end of the head within the limit (431)
        Malformed     // a length or a chunk that cannot be read (400)
    };
    State state = State::NeedMore;
    size_t length = 0;
    // The head is whole and asks to be told to go on ("Expect: 100-continue").
    bool expectsContinue = false;
};

// `received` starts at the first byte of the request; bytes after it (a pipelined next
// request) are left alone. A body has the length "Content-Length" gives, or is read as chunks
// with "Transfer-Encoding: chunked"; without either a request has no body.
Framing FrameRequest(std::string_view received, const FramingLimits& limits);

} // namespace devserver
