#pragma once
// Compression of replies: gzip at its fastest level, which the app's HTTP client asks for beside
// others. A reply is compressed once and kept so where the reply itself is kept.

#include <cstddef>
#include <string>
#include <string_view>

namespace devserver {

// Smaller replies go as they are: within one packet either way, the saving does not pay for
// the work on both ends.
inline constexpr size_t kCompressFromBytes = 1024;

// Whether an "Accept-Encoding" value takes gzip: named (or "x-gzip", or "*") without "q=0".
bool AcceptsGzip(std::string_view acceptEncoding);

// Whether replies of this content type are worth compressing (text, JSON, HTML).
bool IsCompressible(std::string_view contentType);

// `text` in the gzip format at the fastest level.
std::string Gzip(std::string_view text);

} // namespace devserver
