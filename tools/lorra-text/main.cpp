// lorra-text: converts Myanmar text line by line between Unicode, Zawgyi and Win Myanmar, guesses
// the encoding, and shapes text into the app's display and device forms.

#include "text/CodePointList.h"
#include "text/MyBreak.h"
#include "text/Quorin.h"
#include "text/Utf8.h"
#include "text/VD_CodeConverter.h"
#include "tools/lorra-text/LineReader.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using lorra_text::CodePointList;
using lorra_text::Utf8;
using lorra_text_tool::LineReader;
using Sorvane::Quorin;

// What a command does to one line: UTF-16 in, UTF-16 out, or a word such as "unicode".
struct LineCommand {
    std::function<std::u16string(std::u16string_view)> convert;
    std::function<std::string(std::u16string_view)> describe; // set for detect only
    // Converts lines joined by U+000A as `convert` converts each; set where that is faster.
    std::function<std::u16string(std::u16string_view)> convertLines = nullptr;
};

// One instance is shared by all subcommands, which works because exactly one of them runs.
struct Options {
    std::vector<std::string> files;
    bool codepoints = false;
    bool inputCodepoints = false;
    std::size_t maxLineBytes = 16 * 1024 * 1024;
};

// A line's buffers are kept for the next line up to this size; a longer line's go back at once,
// so that only one copy of a long line is held while the next copy is made.
constexpr std::size_t kKeptBuffer = 1 << 20;

template <class Text>
void Release(Text& text) {
    if (text.capacity() > kKeptBuffer) Text().swap(text);
}

// Writes `text` as UTF-8 (or as code points) in pieces, never as one whole copy of the line.
void Write(std::u16string_view text, bool codepoints) {
    constexpr std::size_t kPiece = 64 * 1024;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min(kPiece, text.size() - at);
        // A surrogate pair stays in one piece.
        if (at + n < text.size() && text[at + n - 1] >= 0xD800 && text[at + n - 1] <= 0xDBFF) --n;
        const std::u16string_view piece = text.substr(at, n);
        if (codepoints) {
            if (at > 0) std::cout << ' ';
            std::cout << CodePointList::Format(piece);
        } else {
            std::cout << Utf8::FromUtf16(piece);
        }
        at += n;
    }
}

// Runs the command over every line read from `fd`; false when a line or the input could not be
// read.
bool ProcessStream(int fd, const std::string& name, const LineCommand& command,
                   const Options& options) {
    LineReader reader(fd, options.maxLineBytes);
    bool ok = true;
    auto write = [&](std::u16string_view out, std::string_view ending) {
        std::cout << (options.codepoints ? CodePointList::Format(out) : Utf8::FromUtf16(out))
                  << ending;
    };
    // Lines waiting for one convertLines call, joined by U+000A, and their line endings.
    std::u16string batch;
    std::vector<std::string> endings;
    auto flush = [&] {
        if (endings.empty()) return;
        const std::u16string out = command.convertLines(batch);
        std::size_t begin = 0;
        if (options.codepoints) {
            for (const std::string& end : endings) {
                std::size_t stop = out.find(u'\n', begin);
                if (stop == std::u16string::npos) stop = out.size();
                write(std::u16string_view(out).substr(begin, stop - begin), end);
                begin = stop + 1;
            }
        } else {
            // The whole block in one piece; the line feeds between its lines become the endings.
            const std::string bytes = Utf8::FromUtf16(out);
            for (const std::string& end : endings) {
                std::size_t stop = bytes.find('\n', begin);
                if (stop == std::string::npos) stop = bytes.size();
                std::cout.write(bytes.data() + begin, static_cast<std::streamsize>(stop - begin));
                std::cout << end;
                begin = stop + 1;
            }
        }
        batch.clear();
        endings.clear();
    };
    std::string line;
    std::string_view ending;
    std::size_t number = 0;
    try {
        while (true) {
            const LineReader::Result result = reader.Next(line, ending);
            if (result != LineReader::Result::Line) flush();
            if (result == LineReader::Result::End) break;
            if (result == LineReader::Result::Error) {
                std::cerr << "lorra-text: " << name
                          << ": cannot read: " << std::strerror(reader.Error()) << "\n";
                return false;
            }
            if (result == LineReader::Result::TooLong) {
                ++number;
                ok = false;
                std::cerr << "lorra-text: " << name << ": line " << number << ": longer than "
                          << options.maxLineBytes << " bytes, skipped\n";
                continue;
            }
            if (result == LineReader::Result::Skipped) {
                // Keep output line N for input line N, as for any line that cannot be read.
                std::cout << ending;
                continue;
            }
            ++number;

            std::optional<std::u16string> text;
            if (options.inputCodepoints) {
                std::size_t column = 0;
                text = CodePointList::Parse(line, &column);
                if (!text) {
                    std::cerr << "lorra-text: " << name << ": line " << number
                              << ": malformed code point list at column " << column << "\n";
                }
            } else if (auto bad = Utf8::FindError(line)) {
                std::cerr << "lorra-text: " << name << ": line " << number
                          << ": invalid UTF-8 at byte " << *bad + 1 << "\n";
            } else {
                text = Utf8::ToUtf16(line);
            }
            Release(line);

            // Short lines are converted a block at a time; a long one alone and written in
            // pieces, so that it is never held in more copies than it must.
            static constexpr std::size_t limit = 16 * 1024; // units: 32 KB, which stays in cache
            if (text && command.convertLines && text->size() < limit &&
                text->find(u'\n') == std::u16string::npos) {
                if (!endings.empty()) batch += u'\n';
                batch += *text;
                endings.emplace_back(ending);
                if (batch.size() >= limit) flush();
                continue;
            }
            flush();
            if (!text) {
                // Keep output line N for input line N: a line that cannot be read gives an empty
                // one.
                ok = false;
                std::cout << ending;
            } else if (command.describe) {
                std::cout << command.describe(*text) << ending;
            } else {
                std::u16string out = command.convert(*text);
                text.reset();
                Write(out, options.codepoints);
                std::cout << ending;
            }
        }
    } catch (const std::bad_alloc&) {
        std::cerr << "lorra-text: " << name << ": line " << number + 1 << ": not enough memory\n";
        return false;
    }
    return ok;
}

// Handles the files in the order given and writes their results one after another to standard
// output. Any failure makes the status 2, but the remaining files are still processed.
int Run(const LineCommand& command, const Options& options) {
    bool ok = true;
    if (options.files.empty()) {
        // Standard input is not opened here, so it is not closed either.
        ok = ProcessStream(STDIN_FILENO, "<stdin>", command, options);
    } else {
        for (const std::string& file : options.files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                std::cerr << "lorra-text: " << file
                          << ": cannot open the file: " << std::strerror(errno) << "\n";
                // The loop goes on, so one missing file does not keep the others from being
                // converted.
                ok = false;
                continue;
            }
            // The call stands before `&& ok` on purpose: the other way round, an earlier failure
            // would short-circuit and leave this file unread.
            ok = ProcessStream(fd, file, command, options) && ok;
            ::close(fd);
        }
    }
    // Output may still sit in the stream's buffer. Flushing before the test lets a late write
    // failure, such as a full disk, show in the exit status.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "lorra-text: cannot write the output\n";
        return 2;
    }
    return ok ? 0 : 2;
}

// These words are the output of detect. Any value other than the two named ones prints as "none".
const char* FontTypeName(VD_CodeConverter::MyanmarFontType type) {
    switch (type) {
    case VD_CodeConverter::MyanmarFontType::Unicode:
        return "unicode";
    case VD_CodeConverter::MyanmarFontType::Zawgyi:
        return "zawgyi";
    default:
        return "none";
    }
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    CLI::App app{
        "Converts Myanmar text line by line and shapes it for the app's Myanmar font.\n"
        "Each input line (from the files, or standard input) gives one output line; a\n"
        "line that cannot be read is reported on standard error with its file and line,\n"
        "gives an empty output line, and makes the exit status 2 (bytes and columns count\n"
        "from 1). A line longer than --max-line-bytes is reported and skipped the same\n"
        "way; a file that cannot be opened or read is reported and makes the exit status 2."};
    app.require_subcommand(1);

    Options options;
    int status = 0;
    std::string from = "unicode";
    bool shift = false;
    bool brk = false;

    auto add = [&](const std::string& name, const std::string& description,
                   std::function<LineCommand()> make) {
        CLI::App* sub = app.add_subcommand(name, description);
        sub->add_option("FILE", options.files, "Files to read (standard input when none)");
        sub->add_flag("--codepoints", options.codepoints,
                      "Print each output line as code points (U+1031 U+1000)");
        sub->add_flag("--input-codepoints", options.inputCodepoints,
                      "Read each input line as code points (U+1031 U+1000)");
        sub->add_option("--max-line-bytes", options.maxLineBytes,
                        "Longest line read, in bytes without its line break; longer lines are "
                        "reported and skipped. A line costs up to 5 times its length in memory "
                        "while it is converted (1 GiB lines: up to 5 GiB)")
            ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 40))
            ->capture_default_str();
        sub->callback([&, make] { status = Run(make(), options); });
        return sub;
    };

    add("uni2zg", "Unicode to Zawgyi", [] {
        return LineCommand{
            [](std::u16string_view t) { return VD_CodeConverter::ConvertUnicodeToZawgyi(t); },
            nullptr,
            [](std::u16string_view t) { return VD_CodeConverter::ConvertUnicodeToZawgyiLines(t); }};
    });
    add("zg2uni", "Zawgyi to Unicode", [] {
        return LineCommand{
            [](std::u16string_view t) { return VD_CodeConverter::ConvertZawgyiToUnicode(t); },
            nullptr,
            [](std::u16string_view t) { return VD_CodeConverter::ConvertZawgyiToUnicodeLines(t); }};
    });
    add("zg2win", "Zawgyi to Win Myanmar", [] {
        return LineCommand{
            [](std::u16string_view t) { return VD_CodeConverter::ConvertZawgyiToWinMyanmar(t); },
            nullptr};
    });
    add("win2zg", "Win Myanmar to Zawgyi", [] {
        return LineCommand{
            [](std::u16string_view t) { return VD_CodeConverter::ConvertWinMyanmarToZawgyi(t); },
            nullptr};
    });
    add("detect", "Print unicode, zawgyi or none for each line", [] {
        return LineCommand{nullptr, [](std::u16string_view t) {
                               return std::string(
                                   FontTypeName(VD_CodeConverter::DetectEncoding(t)));
                           }};
    });
    CLI::App* display =
        add("display", "Display shaping: the display form, or with --shift the device form", [&] {
            int kind = from == "zawgyi"    ? Quorin::TEXT_ZAWGYI
                       : from == "display" ? Quorin::TEXT_XPartial
                                           : Quorin::TEXT_UNICODE;
            return LineCommand{[kind, &shift, &brk](std::u16string_view t) {
                                   return Quorin::processText(t, kind, shift, brk);
                               },
                               nullptr};
        });
    display->add_option("--from", from, "Encoding of the input")
        ->check(CLI::IsMember({"unicode", "zawgyi", "display"}))
        ->capture_default_str();
    display->add_flag("--shift", shift, "Shift into the private-use area (the device form)");
    display->add_flag("--break", brk, "Insert syllable breaks (U+200B)");
    add("xp2zg", "Display form to Zawgyi", [] {
        return LineCommand{[](std::u16string_view t) { return Quorin::XP2ZG(t); }, nullptr};
    });
    add("shift", "Display form to device form (private-use area)", [] {
        return LineCommand{[](std::u16string_view t) { return Quorin::ShiftCodes(t); }, nullptr};
    });

    try {
        VD_CodeConverter::Prepare();
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "lorra-text: " << e.what() << "\n";
        return 1;
    }
    return status;
}
