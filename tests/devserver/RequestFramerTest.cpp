// When a connection's next request has arrived whole: the rule that lets the server hand only
// complete requests to its workers.
#include "devserver/net/RequestFramer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using devserver::FrameRequest;
using devserver::Framing;
using State = Framing::State;

// One row of the table: the bytes received so far on a connection and the verdict they must give.
struct FrameCase {
    const char* name;
    // May stop short of a whole request or run on into the next one.
    std::string received;
    State state;
    size_t length; // of the request, when complete
    bool expectsContinue;
};

// googletest finds this by argument type and prints the name in failure messages instead of a dump
// of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kGet = "GET /check_connection HTTP/1.1\r\nHost: x\r\n\r\n";
// Stops right after the blank line though it announces 5 body bytes; the cases append as much of
// the body as they need.
const std::string kPost = "POST /user/register HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n";
const std::string kChunked =
    "POST /user/register HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
// The body "abcde" in two chunks. The ";x=y" is a chunk extension, to be skipped and not read as
// part of the size. On the wire this takes 8 + 11 + 5 = 24 bytes, and the expected length counts
// those, not the 5 decoded ones.
const std::string kChunks = "3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n";
// With a trailer field the request ends at the empty line after the trailer, not right after the
// "0" line.
const std::string kChunkAndTrailer = "1\r\na\r\n0\r\nX-T: 1\r\n\r\n";

class FramerTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FramerTest, FramesTheRequest) {
    // Small limits keep the oversized inputs short; the rows below depend on these two values.
    devserver::FramingLimits limits;
    limits.maxHeadBytes = 1024;
    limits.maxBodyBytes = 100;
    const FrameCase& c = GetParam();
    const Framing f = FrameRequest(c.received, limits);
    EXPECT_EQ(int(f.state), int(c.state));
    // The length has a meaning only for a complete request; the other rows just carry 0.
    if (c.state == State::Complete) {
        EXPECT_EQ(f.length, c.length);
    }
    // Checked in every row, so a flag set without an Expect header fails too.
    EXPECT_EQ(f.expectsContinue, c.expectsContinue);
}

// The limit rows sit close to the edge. A length of 101 is one above the body limit, and two
// chunks of hex 40 announce 64 + 64 = 128 bytes, which is refused at the second size line, before
// its data arrives. A length too big for 64 bits is malformed, not too large. With both headers
// present the chunked coding decides: the announced 500 would exceed the limit, yet the request is
// complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramerTest,
    ::testing::Values(
        FrameCase{"Empty", "", State::NeedMore, 0, false},
        FrameCase{"HalfAHead", "GET / HTTP/1.1\r\nHost:", State::NeedMore, 0, false},
        FrameCase{"GetWithoutBody", kGet, State::Complete, kGet.size(), false},
        FrameCase{"PipelinedSecondLeftAlone", kGet + kGet, State::Complete, kGet.size(), false},
        FrameCase{"BodyNotYetIn", kPost + "ab", State::NeedMore, 0, false},
        FrameCase{"BodyIn", kPost + "abcde", State::Complete, kPost.size() + 5, false},
        FrameCase{"NamesInAnyCase", "POST / HTTP/1.1\r\ncontent-LENGTH:  3 \r\n\r\nabc",
                  State::Complete,
                  std::string("POST / HTTP/1.1\r\ncontent-LENGTH:  3 \r\n\r\nabc").size(), false},
        FrameCase{"LengthAboveTheLimit", "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n",
                  State::BodyTooLarge, 0, false},
        FrameCase{"HugeLength", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
                  State::Malformed, 0, false},
        FrameCase{"LengthNotANumber", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n",
                  State::Malformed, 0, false},
        FrameCase{"TwoDifferentLengths",
                  "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
                  State::Malformed, 0, false},
        FrameCase{"HeadAboveTheLimit", "GET / HTTP/1.1\r\nX: " + std::string(1100, 'a'),
                  State::HeadTooLarge, 0, false},
        FrameCase{"ContinueAskedWhileTheBodyWaits",
                  "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n",
                  State::NeedMore, 0, true},
        FrameCase{"Chunks", kChunked + kChunks + kGet, State::Complete,
                  kChunked.size() + kChunks.size(), false},
        FrameCase{"ChunksWithATrailer", kChunked + kChunkAndTrailer, State::Complete,
                  kChunked.size() + kChunkAndTrailer.size(), false},
        FrameCase{"ChunkNotYetIn", kChunked + "a\r\nabc", State::NeedMore, 0, false},
        FrameCase{"LastChunkWithoutItsEnd", kChunked + "0\r\n", State::NeedMore, 0, false},
        FrameCase{"ChunksAboveTheLimit", kChunked + "40\r\n" + std::string(64, 'a') + "\r\n40\r\n",
                  State::BodyTooLarge, 0, false},
        FrameCase{"ChunkSizeNotHex", kChunked + "zz\r\n", State::Malformed, 0, false},
        FrameCase{"ChunkWithoutItsLineEnd", kChunked + "1\r\nab\r\n", State::Malformed, 0, false},
        FrameCase{"ChunksWinOverALength",
                  "POST / HTTP/1.1\r\nContent-Length: 500\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "0\r\n\r\n",
                  State::Complete,
                  std::string("POST / HTTP/1.1\r\nContent-Length: 500\r\nTransfer-Encoding: "
                              "chunked\r\n\r\n0\r\n\r\n")
                      .size(),
                  false},
        FrameCase{"OtherCoding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
                  State::Malformed, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
