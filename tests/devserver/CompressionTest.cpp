// Compressed replies: gzip when the client takes it, never brotli compressed afresh per reply,
// and small replies as they are.
#include "tests/devserver/ServerFixture.h"

#include <zlib.h>

namespace devserver_test {
namespace {

// Checks that the server gzips a long song list only for clients whose Accept-Encoding allows it,
// and leaves short replies and refusals unpacked. The fixture writes a catalog with forty more
// songs into the content folder, so that the list is long enough. Each parameterized case fetches
// the list twice, once without the header as a reference and once with the header of the case, and
// compares the two. A gzip reply has to unpack to exactly the reference body, which is what this
// helper is for. It returns a marker text instead of partial output when the stream is broken or
// is not gzip.
std::string Gunzip(const std::string& packed) {
    z_stream z{};
    // Window bits of 15 plus 16 make zlib accept a gzip wrapper only, so a body in zlib or raw
    // deflate form ends in an error and not in a pass.
    inflateInit2(&z, 15 + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    // Each pass offers the whole buffer again and appends just the part that was filled. A
    // truncated stream cannot loop forever: with no input left inflate makes no progress, returns
    // Z_BUF_ERROR and ends the loop.
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : "<not gzip>";
}

// A song list long enough to be worth compressing.
class CompressionTest : public ServerTest {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        Json manifest = TestManifest();
        Json& songs = manifest["catalog"]["audio_content"];
        // A copy, not a reference, because push_back may move the array's elements while the loop
        // still needs the model.
        const Json model = songs[0];
        for (int i = 0; i < 40; ++i) {
            Json song = model;
            // Room for 22 fixed digits, two hex digits and the terminator: i = 39 gives an id
            // ending in 27.
            char id[25];
            std::snprintf(id, sizeof id, "6100000000000000000000%02x", i);
            song["id"] = id;
            song["index"] = 10 + i;
            songs.push_back(song);
        }
        WriteFile(fs::path(options.contentDir) / "catalog.json", manifest.dump());
    }

    HttpResult SongList(const std::string& acceptEncoding) const {
        std::map<std::string, std::string> headers;
        // An empty argument sends no header at all, which is a different request from one with an
        // empty header.
        if (!acceptEncoding.empty()) headers["Accept-Encoding"] = acceptEncoding;
        return client_->Get("/audio_contents?" +
                                TestClient::Query(With(AppFields(), {{"order_by", "index"},
                                                                     {"order", "1"},
                                                                     {"page_index", "0"},
                                                                     {"count_per_page", "120"}})),
                            headers);
    }
};

struct EncodingCase {
    const char* name;
    const char* acceptEncoding;
    bool gzip;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class EncodingTest : public CompressionTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, TheSongListIsCompressedWithGzipOnlyWhenTheClientTakesIt) {
    const HttpResult plain = SongList("");
    ASSERT_EQ(Code(plain), 200) << plain.body;
    // Guards the sample itself: a short list would say little about compression.
    ASSERT_GT(plain.body.size(), 4096u);
    EXPECT_EQ(plain.headers.count("content-encoding"), 0u);

    const HttpResult r = SongList(GetParam().acceptEncoding);
    ASSERT_EQ(r.status, 200);
    // Expected whether or not the reply is packed, since a cache must not hand one client's form
    // to another that sent a different header.
    EXPECT_EQ(r.headers.count("vary") ? r.headers.at("vary") : "", "Accept-Encoding");
    if (GetParam().gzip) {
        ASSERT_EQ(r.headers.count("content-encoding") ? r.headers.at("content-encoding") : "",
                  "gzip");
        EXPECT_LT(r.body.size(), plain.body.size() / 2);
        EXPECT_EQ(Gunzip(r.body), plain.body);
    } else {
        // The message calls at() on a header that is normally absent. That does not throw, because
        // the streamed part is evaluated only when the expectation fails.
        EXPECT_EQ(r.headers.count("content-encoding"), 0u) << r.headers.at("content-encoding");
        EXPECT_EQ(r.body, plain.body);
    }
}

// A weight of zero refuses a coding, and an entry that names gzip outranks the star, so "*,
// gzip;q=0" must stay plain while "*;q=0.5" is packed.
INSTANTIATE_TEST_SUITE_P(
    Headers, EncodingTest,
    ::testing::Values(EncodingCase{"TheAppsClient", "deflate, gzip, br, zstd", true},
                      EncodingCase{"GzipAlone", "gzip", true},
                      EncodingCase{"AnyWithAWeight", "*;q=0.5", true},
                      EncodingCase{"CapitalsAndWeights", "br;q=1.0, GZIP;q=0.8", true},
                      EncodingCase{"BrotliAlone", "br", false},
                      EncodingCase{"GzipRefused", "gzip;q=0, br", false},
                      EncodingCase{"AnyButGzip", "*, gzip;q=0", false},
                      EncodingCase{"Identity", "identity", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompressionTest, ASmallReplyGoesAsItIs) {
    const HttpResult r = client_->Get("/check_connection", {{"Accept-Encoding", "gzip, br"}});
    ASSERT_EQ(Code(r), 200) << r.body;
    EXPECT_LT(r.body.size(), 1024u);
    EXPECT_EQ(r.headers.count("content-encoding"), 0u);
    // Refusals too, although the HTTP library would compress them.
    const HttpResult refused =
        client_->Get("/check_connection?" + std::string(9000, 'a'), {{"Accept-Encoding", "br"}});
    EXPECT_EQ(refused.status, 414);
    EXPECT_EQ(refused.headers.count("content-encoding"), 0u);
    EXPECT_EQ(Code(refused), 414);
}

} // namespace
} // namespace devserver_test
