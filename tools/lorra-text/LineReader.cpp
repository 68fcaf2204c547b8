/*
 * Splits the bytes of a descriptor into lines with a limit on their length. Next gathers a line
 * across chunks, and Fill replaces the chunk once it is used up. A line over the limit is reported
 * at once, and the following call to Next goes to Skip, which discards the rest and gives its line
 * break.
 */
#include "tools/lorra-text/LineReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lorra_text_tool {

// The chunk has at least one byte, since a read of zero bytes would look like the end of input.
// The descriptor stays the caller's to close.
LineReader::LineReader(int fd, std::size_t maxLineBytes, std::size_t chunkBytes)
    : fd_(fd), max_(maxLineBytes), chunk_(chunkBytes == 0 ? 1 : chunkBytes) {}

// Overwrites the chunk, so call it only when `pos_` has reached `end_`. End of input and errors
// are remembered and not read past.
bool LineReader::Fill() {
    if (eof_ || error_ != 0) return false;
    while (true) {
        ssize_t n = ::read(fd_, chunk_.data(), chunk_.size());
        if (n > 0) {
            pos_ = 0;
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        // A read interrupted by a signal is tried again.
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

LineReader::Result LineReader::Next(std::string& text, std::string_view& ending) {
    text.clear();
    ending = {};
    if (skipping_) return Skip(ending);
    bool any = false;
    while (true) {
        if (pos_ == end_ && !Fill()) {
            if (error_ != 0) return Result::Error;
            if (!any) return Result::End;
            break; // a last line without a line feed
        }
        any = true;
        const char* start = chunk_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t take = lf ? static_cast<std::size_t>(lf - start) : available;
        const std::size_t size = text.size() + take;
        const char last = take > 0 ? start[take - 1] : (text.empty() ? '\0' : text.back());
        // A final "\r" may turn out to be the line break: it is not counted yet.
        if (size - (last == '\r' ? 1 : 0) > max_) {
            lastSkippedWasCr_ = last == '\r';
            // A line feed found here stays unread so that Skip can find it.
            pos_ += take;
            skipping_ = true;
            text.clear();
            return Result::TooLong;
        }
        text.append(start, take);
        pos_ += take;
        if (lf) {
            ++pos_;
            ending = "\n";
            break;
        }
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
        ending = ending.empty() ? "\r" : "\r\n";
    }
    return Result::Line;
}

LineReader::Result LineReader::Skip(std::string_view& ending) {
    while (true) {
        if (pos_ == end_ && !Fill()) {
            skipping_ = false;
            if (error_ != 0) return Result::Error;
            ending = lastSkippedWasCr_ ? "\r" : "";
            return Result::Skipped;
        }
        const char* start = chunk_.data() + pos_;
        const std::size_t available = end_ - pos_;
        if (const char* lf = static_cast<const char*>(std::memchr(start, '\n', available))) {
            // When the line feed opens a chunk, its "\r" was the last byte of the chunk before.
            const bool cr = lf > start ? lf[-1] == '\r' : lastSkippedWasCr_;
            pos_ = static_cast<std::size_t>(lf - chunk_.data()) + 1;
            skipping_ = false;
            ending = cr ? "\r\n" : "\n";
            return Result::Skipped;
        }
        lastSkippedWasCr_ = start[available - 1] == '\r';
        pos_ = end_;
    }
}

} // namespace lorra_text_tool
