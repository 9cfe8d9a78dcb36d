// Every file of the fuzzers' corpora (the seeds, and every input that once crashed a parser, kept
// after the fix) through the same entry functions the fuzzers call. A file that aborts or trips a
// sanitizer fails the test suite without a fuzzer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/entries.h"

namespace tdm::fuzz {
// Test names show the fuzzer's name rather than the entry's bytes.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.name;
}
}  // namespace tdm::fuzz

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(TANDRIMO_SOURCE_DIR) / "tests/fuzz/corpus";

class CorpusReplay : public ::testing::TestWithParam<tdm::fuzz::Entry> {};

TEST_P(CorpusReplay, EveryFileGoesThroughTheParser) {
    const tdm::fuzz::Entry& entry = GetParam();
    fs::path folder = kCorpus / std::string(entry.name);
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(folder))
        if (f.is_regular_file()) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "no seeds in " << folder;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        entry.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, CorpusReplay, ::testing::ValuesIn(tdm::fuzz::kEntries),
                         [](const ::testing::TestParamInfo<tdm::fuzz::Entry>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
