#pragma once
// Lines of a file descriptor, read in chunks of a fixed size so that memory stays bounded by the
// longest line allowed, whatever the input holds (a huge line, /dev/zero, a directory).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lorra_text_tool {

class LineReader {
public:
    enum class Result {
        Line,    // `text` holds the line, `ending` its line break
        TooLong, // the line passed the limit; the rest of it comes as Skipped
        Skipped, // end of a line that was too long: only `ending` is set
        End,     // no more input
        Error,   // reading failed; Error() gives the errno value
    };

    // `maxLineBytes` counts the bytes of a line without its line break ("\n" or "\r\n").
    LineReader(int fd, std::size_t maxLineBytes, std::size_t chunkBytes = 64 * 1024);

    // `ending` is "\n", "\r\n", or for a last line without a line feed "" or "\r".
    Result Next(std::string& text, std::string_view& ending);

    int Error() const { return error_; }

private:
    bool Fill();
    Result Skip(std::string_view& ending);

    int fd_;
    std::size_t max_;
    std::vector<char> chunk_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    int error_ = 0;
    bool skipping_ = false;
    bool lastSkippedWasCr_ = false;
};

} // namespace lorra_text_tool
