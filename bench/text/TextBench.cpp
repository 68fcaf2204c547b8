// Converters and display shaping on the real Myanmar UI text, against ICU's "my-Zawgyi" and
// "Zawgyi-my" transliterators on the same lines. Also prints how often the converters agree with
// the reference Zawgyi text, round-trip, and how well detection does, and after the run the
// comparisons of like with like (the Win Myanmar maps have no counterpart in ICU, so only their
// own speeds are shown).
//
// The corpus is read by path: $LORRA_CORPUS_DIR, else ../shared/corpus beside the repository.

#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"

#include <benchmark/benchmark.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lists run in parallel by index: line i of the Zawgyi list is the reference for line i of the
// Unicode list, and the Win Myanmar list is built one for one from the Zawgyi list. Dropping or
// reordering lines in one of them would break the pairing.
struct Corpus {
    std::vector<std::string> unicode;
    std::vector<std::string> zawgyi; // the reference converter's Zawgyi for the same lines
    std::vector<std::string> win;    // our Win Myanmar of the Zawgyi lines
    // Sums of the UTF-8 line lengths without line ends, one per list, so that a benchmark can
    // state its throughput without measuring the lines again.
    std::size_t unicodeBytes = 0, zawgyiBytes = 0, winBytes = 0;
};

// Blank lines are kept, since the two corpus files are matched by line number. A file that cannot
// be opened gives an empty list, not an error.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary, so a CR from a CRLF line end would otherwise stay in the
        // text, be converted and be counted in the byte totals.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The environment variable wins whenever it is set; the folder is not checked here but by the
// callers' lookup of the files.
fs::path CorpusDir() {
    if (const char* dir = std::getenv("LORRA_CORPUS_DIR")) return dir;
    return fs::path(LORRA_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// Loads the corpus on the first call and keeps the outcome for the life of the process, a failure
// included: once null, it stays null. The static pointer keeps ownership, so callers must not
// delete what they get.
Corpus* TheCorpus() {
    static std::unique_ptr<Corpus> corpus = [] {
        const fs::path dir = CorpusDir();
        // Both files are needed, because half a corpus would leave the paired comparisons with
        // nothing to compare against.
        if (!fs::exists(dir / "my-unicode.txt") || !fs::exists(dir / "my-zawgyi-icu.txt"))
            return std::unique_ptr<Corpus>();
        auto c = std::make_unique<Corpus>();
        c->unicode = ReadLines(dir / "my-unicode.txt");
        c->zawgyi = ReadLines(dir / "my-zawgyi-icu.txt");
        for (const auto& l : c->unicode) c->unicodeBytes += l.size();
        for (const auto& l : c->zawgyi) {
            c->zawgyiBytes += l.size();
            // The Win Myanmar input comes from the converter under test, so a change in that
            // converter also changes what BM_WinMyanmarToZawgyi is fed.
            c->win.push_back(VD_CodeConverter::ConvertZawgyiToWinMyanmar(std::string_view(l)));
            c->winBytes += c->win.back().size();
        }
        return c;
    }();
    return corpus.get();
}

// One iteration is a pass over the whole list, so the time reported is per corpus and not per
// line. DoNotOptimize keeps the compiler from dropping a conversion whose result nobody reads.
template <typename F>
void RunOverLines(benchmark::State& state, const std::vector<std::string>& lines, std::size_t bytes,
                  F f) {
    for (auto _ : state) {
        for (const std::string& line : lines) benchmark::DoNotOptimize(f(line));
    }
    // Bytes handled over all iterations: 10 passes over 2000 bytes give 20000. The library turns
    // this into the bytes_per_second counter that FigureReporter picks up later.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// A macro and not a function, because it declares c in the benchmark's own scope and has to return
// from the benchmark itself. It comes before the timed loop, so loading is never part of a
// measurement.
#define NEED_CORPUS(state)                                                                         \
    Corpus* c = TheCorpus();                                                                       \
    if (c == nullptr) {                                                                            \
        (state).SkipWithError("corpus not found");                                                 \
        return;                                                                                    \
    }

void BM_UnicodeToZawgyi(benchmark::State& state) {
    NEED_CORPUS(state);
    RunOverLines(state, c->unicode, c->unicodeBytes, [](const std::string& l) {
        return VD_CodeConverter::ConvertUnicodeToZawgyi(std::string_view(l));
    });
}

void BM_ZawgyiToUnicode(benchmark::State& state) {
    NEED_CORPUS(state);
    RunOverLines(state, c->zawgyi, c->zawgyiBytes, [](const std::string& l) {
        return VD_CodeConverter::ConvertZawgyiToUnicode(std::string_view(l));
    });
}

void BM_ZawgyiToWinMyanmar(benchmark::State& state) {
    NEED_CORPUS(state);
    RunOverLines(state, c->zawgyi, c->zawgyiBytes, [](const std::string& l) {
        return VD_CodeConverter::ConvertZawgyiToWinMyanmar(std::string_view(l));
    });
}

void BM_WinMyanmarToZawgyi(benchmark::State& state) {
    NEED_CORPUS(state);
    RunOverLines(state, c->win, c->winBytes, [](const std::string& l) {
        return VD_CodeConverter::ConvertWinMyanmarToZawgyi(std::string_view(l));
    });
}

void BM_DetectEncoding(benchmark::State& state) {
    NEED_CORPUS(state);
    RunOverLines(state, c->zawgyi, c->zawgyiBytes, [](const std::string& l) {
        return VD_CodeConverter::DetectEncoding(std::string_view(l));
    });
}

// The argument, 0 or 1, becomes the last flag of processText; the two variants otherwise do the
// same work on the same lines.
void BM_ProcessText(benchmark::State& state) {
    NEED_CORPUS(state);
    const bool brk = state.range(0) != 0;
    RunOverLines(state, c->unicode, c->unicodeBytes, [brk](const std::string& l) {
        return Sorvane::Quorin::processText(std::string_view(l), Sorvane::Quorin::TEXT_UNICODE,
                                            true, brk);
    });
}

// A run of vowel signs E with no consonant to go in front of: the signs stay where they are, and
// the time must grow with the length of the run, not with its square.
void BM_Uni2XPSignRun(benchmark::State& state) {
    // The parentheses matter: this is the count-and-character constructor, while braces would ask
    // for a list of characters.
    const std::u16string run(static_cast<std::size_t>(state.range(0)), u'\u1031');
    for (auto _ : state)
        benchmark::DoNotOptimize(Sorvane::Quorin::Uni2XP(std::u16string_view(run)));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Vowel sign E then a consonant, over and over: each pair is reordered, the sign going in front
// of its consonant, which is the path the run without consonants never takes.
void BM_Uni2XPSignConsonantRun(benchmark::State& state) {
    std::u16string run;
    // The argument counts UTF-16 units and a pair takes two, so 30000 gives 15000 pairs. An odd
    // argument loses its last unit, which is why the items below are counted from the string's
    // real size.
    for (int64_t i = 0; i < state.range(0) / 2; ++i) run += u"\u1031\u1000";
    for (auto _ : state)
        benchmark::DoNotOptimize(Sorvane::Quorin::Uni2XP(std::u16string_view(run)));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(run.size()));
}

// Returns null when ICU does not know the id or cannot build its rules; the caller owns the
// result.
std::unique_ptr<icu::Transliterator> Icu(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    if (U_FAILURE(status)) return nullptr;
    return t;
}

void IcuOverLines(benchmark::State& state, const char* id, const std::vector<std::string>& lines,
                  std::size_t bytes) {
    // Built once, outside the timed loop, so the cost of compiling the transliteration rules does
    // not count against ICU's speed.
    auto t = Icu(id);
    if (!t) {
        state.SkipWithError("ICU transliterator not available");
        return;
    }
    // The conversions from UTF-8 and back are timed on purpose: our converters also take and
    // return UTF-8 strings, so both sides do the whole job.
    RunOverLines(state, lines, bytes, [&](const std::string& l) {
        icu::UnicodeString s = icu::UnicodeString::fromUTF8(l);
        t->transliterate(s);
        std::string out;
        s.toUTF8String(out);
        return out;
    });
}

void BM_IcuMyToZawgyi(benchmark::State& state) {
    NEED_CORPUS(state);
    IcuOverLines(state, "my-Zawgyi", c->unicode, c->unicodeBytes);
}

void BM_IcuZawgyiToMy(benchmark::State& state) {
    NEED_CORPUS(state);
    IcuOverLines(state, "Zawgyi-my", c->zawgyi, c->zawgyiBytes);
}

BENCHMARK(BM_UnicodeToZawgyi);
BENCHMARK(BM_ZawgyiToUnicode);
BENCHMARK(BM_ZawgyiToWinMyanmar);
BENCHMARK(BM_WinMyanmarToZawgyi);
BENCHMARK(BM_DetectEncoding);
// The argument name becomes part of the benchmark's name, as in "BM_ProcessText/break:0". The
// comparisons in main look runs up by that exact text, so a change here needs the same change
// there.
BENCHMARK(BM_ProcessText)->ArgName("break")->Arg(0)->Arg(1);
// The two sizes are a factor of ten apart, so that the ratio of their times shows how the cost
// grows.
BENCHMARK(BM_Uni2XPSignRun)
    ->ArgName("units")
    ->Arg(30000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uni2XPSignConsonantRun)
    ->ArgName("units")
    ->Arg(30000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuMyToZawgyi);
BENCHMARK(BM_IcuZawgyiToMy);

// Keeps each benchmark's figures (the median when it is repeated) for the comparisons printed
// after the run.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // A benchmark that reports no bytes leaves the speed at 0, which main takes as no figure to
    // compare.
    struct Figure {
        double bytesPerSecond = 0;
        double seconds = 0; // real time of one iteration
    };

    // Called by the library with one batch of runs at a time. A later figure replaces an earlier
    // one of the same name, and as the aggregates come after the single repetitions, the median is
    // what remains.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A skipped or failed run has no usable time. Leaving it out makes Find return null,
            // and the comparison that needs it is then not printed.
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Other aggregates, such as the mean and the standard deviation, share the run's name
            // and would overwrite the median.
            if (run.run_type != Run::RT_Iteration && !median) continue;
            Figure f;
            if (auto it = run.counters.find("bytes_per_second"); it != run.counters.end())
                f.bytesPerSecond = it->second.value;
            // The adjusted time is in the benchmark's own unit; dividing by the units per second
            // brings all to seconds, so 2.5 ms becomes 2.5 / 1000 = 0.0025.
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            figures[run.run_name.str()] = f;
        }
        // The base class still has to print the usual table.
        ConsoleReporter::ReportRuns(runs);
    }

    // The pointer leads into the map, so it is valid only while the reporter lives.
    const Figure* Find(const std::string& name) const {
        auto it = figures.find(name);
        return it == figures.end() ? nullptr : &it->second;
    }

    std::map<std::string, Figure> figures;
};

// Quality figures, worked out once and untimed. This is also the first use of the corpus, so it is
// loaded before a benchmark starts.
void PrintFigures() {
    Corpus* c = TheCorpus();
    if (c == nullptr) {
        std::printf("corpus not found at %s: the text benchmarks are skipped\n",
                    CorpusDir().string().c_str());
        return;
    }
    // Only lines present in both files can be compared.
    const std::size_t n = std::min(c->unicode.size(), c->zawgyi.size());
    std::size_t roundTrip = 0, sameZawgyi = 0, unicodeDetected = 0, zawgyiLines = 0,
                zawgyiDetected = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& u = c->unicode[i];
        // The round trip starts from our own Zawgyi, not the reference's, so it can be exact even
        // where the two differ.
        const std::string z = VD_CodeConverter::ConvertUnicodeToZawgyi(std::string_view(u));
        if (VD_CodeConverter::ConvertZawgyiToUnicode(std::string_view(z)) == u) ++roundTrip;
        if (z == c->zawgyi[i]) ++sameZawgyi;
        if (VD_CodeConverter::DetectEncoding(std::string_view(u)) ==
            VD_CodeConverter::MyanmarFontType::Unicode)
            ++unicodeDetected;
        // A line that reads the same in both files gives detection nothing to tell apart, so it is
        // left out of this total. With 100 lines of which 20 are the same, 72 detected count as
        // 72/80, or 90.0%.
        if (c->zawgyi[i] != u) {
            ++zawgyiLines;
            if (VD_CodeConverter::DetectEncoding(std::string_view(c->zawgyi[i])) ==
                VD_CodeConverter::MyanmarFontType::Zawgyi)
                ++zawgyiDetected;
        }
    }
    // Multiplying by 100.0 first makes the division a floating-point one; an empty total gives 0
    // instead of dividing by zero.
    auto pct = [](std::size_t a, std::size_t b) { return b == 0 ? 0.0 : 100.0 * a / b; };
    std::printf("corpus: %zu lines, %zu bytes Unicode, %zu bytes Zawgyi\n", n, c->unicodeBytes,
                c->zawgyiBytes);
    std::printf("round trip Unicode -> Zawgyi -> Unicode exact: %zu/%zu (%.1f%%)\n", roundTrip, n,
                pct(roundTrip, n));
    std::printf("our Zawgyi equals the reference Zawgyi line: %zu/%zu (%.1f%%)\n", sameZawgyi, n,
                pct(sameZawgyi, n));
    std::printf("Unicode lines detected Unicode: %zu/%zu (%.1f%%)\n", unicodeDetected, n,
                pct(unicodeDetected, n));
    std::printf("Zawgyi lines (differing from their Unicode line) detected Zawgyi: %zu/%zu "
                "(%.1f%%)\n",
                zawgyiDetected, zawgyiLines, pct(zawgyiDetected, zawgyiLines));
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so what is left for the next check is unknown to
    // it.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PrintFigures();
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Each line compares two runs of this program that do the same work on the same input.
    std::printf("\n");
    // Prints nothing unless both runs left a speed, as when a filter picks only some benchmarks.
    // The ratio is ours over the other: 20 MiB/s against 5 gives 4.0x.
    auto speeds = [&](const char* what, const char* ours, const char* oursLabel, const char* other,
                      const char* otherLabel) {
        const auto *a = reporter.Find(ours), *b = reporter.Find(other);
        if (a == nullptr || b == nullptr || a->bytesPerSecond <= 0 || b->bytesPerSecond <= 0)
            return;
        std::printf("%s: %s %.2f MiB/s, %s %.2f MiB/s; %s is %.1fx as fast\n", what, oursLabel,
                    a->bytesPerSecond / 1048576, otherLabel, b->bytesPerSecond / 1048576, oursLabel,
                    a->bytesPerSecond / b->bytesPerSecond);
    };
    speeds("Unicode -> Zawgyi, corpus Unicode lines", "BM_UnicodeToZawgyi", "ours",
           "BM_IcuMyToZawgyi", "ICU my-Zawgyi");
    speeds("Zawgyi -> Unicode, corpus Zawgyi lines", "BM_ZawgyiToUnicode", "ours",
           "BM_IcuZawgyiToMy", "ICU Zawgyi-my");
    speeds("Display shaping to the device form, corpus Unicode lines", "BM_ProcessText/break:0",
           "without syllable breaks", "BM_ProcessText/break:1", "with syllable breaks");

    // Times of 2 ms and 20 ms give 10.0x, which is linear growth; quadratic growth would show as
    // about 100x.
    const auto *shortRun = reporter.Find("BM_Uni2XPSignRun/units:30000"),
               *longRun = reporter.Find("BM_Uni2XPSignRun/units:300000");
    if (shortRun != nullptr && longRun != nullptr && shortRun->seconds > 0) {
        std::printf(
            "Display form of a run of vowel signs E with no consonant: 300000 units %.2f ms, "
            "30000 units %.2f ms; 10x the units take %.1fx the time (linear: about 10)\n",
            longRun->seconds * 1e3, shortRun->seconds * 1e3, longRun->seconds / shortRun->seconds);
    }
    // The same check for the path that reorders, since a linear result without consonants says
    // nothing about it.
    const auto *shortPairs = reporter.Find("BM_Uni2XPSignConsonantRun/units:30000"),
               *longPairs = reporter.Find("BM_Uni2XPSignConsonantRun/units:300000");
    if (shortPairs != nullptr && longPairs != nullptr && shortPairs->seconds > 0) {
        std::printf(
            "Display form of vowel sign E + consonant pairs (each reordered): 300000 units %.2f "
            "ms, 30000 units %.2f ms; 10x the units take %.1fx the time (linear: about 10)\n",
            longPairs->seconds * 1e3, shortPairs->seconds * 1e3,
            longPairs->seconds / shortPairs->seconds);
    }
    benchmark::Shutdown();
    return 0;
}
