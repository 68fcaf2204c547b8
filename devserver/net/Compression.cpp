/*
 * Answers the two questions that come before compressing a reply, whether the client takes gzip
 * and whether the content type gains from it, and does the compression itself in one pass over the
 * whole text. The three functions share no state and do not call each other, so Gzip compresses
 * whatever it is given.
 */
#include "devserver/net/Compression.h"

#include <zlib.h>

#include <cctype>
#include <stdexcept>

namespace devserver {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char above 127 can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The weight "q=…" of one list item; 1 when it has none, 0 when it cannot be read.
double Weight(std::string_view parameters) {
    // Steps over other parameters until the first "q=" is found.
    while (!parameters.empty()) {
        const size_t semicolon = parameters.find(';');
        std::string_view item = Trim(parameters.substr(0, semicolon));
        parameters.remove_prefix(semicolon == std::string_view::npos ? parameters.size()
                                                                     : semicolon + 1);
        if (item.size() < 2 || (item[0] != 'q' && item[0] != 'Q') || item[1] != '=') continue;
        try {
            return std::stod(std::string(item.substr(2)));
        } catch (...) {
            return 0;
        }
    }
    return 1;
}

} // namespace

bool AcceptsGzip(std::string_view acceptEncoding) {
    // -1 means not named, which differs from a weight of 0. "gzip;q=0, *" refuses gzip, because
    // its own entry outranks the star; "br, *;q=0.5" accepts it through the star; an empty header
    // accepts nothing.
    double gzip = -1, any = -1;
    while (!acceptEncoding.empty()) {
        const size_t comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding.remove_prefix(comma == std::string_view::npos ? acceptEncoding.size()
                                                                     : comma + 1);
        const size_t semicolon = item.find(';');
        const std::string name = Lower(Trim(item.substr(0, semicolon)));
        const double weight =
            semicolon == std::string_view::npos ? 1 : Weight(item.substr(semicolon + 1));
        if (name == "gzip" || name == "x-gzip") gzip = weight;
        if (name == "*") any = weight;
    }
    return gzip >= 0 ? gzip > 0 : any > 0;
}

bool IsCompressible(std::string_view contentType) {
    // Parameters are cut off first, so "Text/HTML; charset=utf-8" is judged as "text/html".
    const std::string type = Lower(Trim(contentType.substr(0, contentType.find(';'))));
    return type.rfind("text/", 0) == 0 || type == "application/json" ||
           type == "application/javascript" || type == "application/xml" || type == "image/svg+xml";
}

std::string Gzip(std::string_view text) {
    z_stream z{};
    // 15 window bits plus 16: the gzip wrapper rather than zlib's own.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start the gzip compressor");
    // deflateBound gives the most the output can take, so a single deflate call with Z_FINISH can
    // complete.
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    // Comes before the result is judged, so the compressor's memory is released on the throwing
    // path too.
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("gzip compression failed");
    // Cuts the spare room of the bound down to the bytes written.
    out.resize(z.total_out);
    return out;
}

} // namespace devserver
