// Times both string file conversions, as the convert buttons run them on
// files, against a plain copy of the same bytes, for the largest pair the
// format allows (65535 records in 65535 bytes) and for a typical pair.
//
//   string_conversion_bench [runs]     (default 30; prints median times)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "conversion_runs.h"

namespace {

struct Pair {
  std::string stringFile;
  std::string indexFile;
};

void AppendValue(std::string& indexFile, unsigned value) {
  indexFile += static_cast<char>(value & 0xFF);
  indexFile += static_cast<char>(value >> 8);
}

// Every record one byte long: the most records and the most bytes at once.
Pair LargestPair() {
  Pair pair{std::string(65535, 'x'), {}};
  AppendValue(pair.indexFile, 65535);
  for (unsigned end = 0; end <= 65535; ++end) AppendValue(pair.indexFile, end);
  return pair;
}

// About what a game's theater holds: a few thousand short texts of 5 to 60
// bytes, with a few unused record numbers between them.
Pair TypicalPair() {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> length(5, 60), letter('a', 'z'), gap(0, 19);
  Pair pair;
  std::vector<unsigned> ends{0};
  while (pair.stringFile.size() < 60000 && ends.size() < 2000) {
    if (gap(random) == 0) ends.push_back(0);
    for (int byte = length(random); byte > 0; --byte) pair.stringFile += static_cast<char>(letter(random));
    ends.push_back(static_cast<unsigned>(pair.stringFile.size()));
  }
  AppendValue(pair.indexFile, static_cast<unsigned>(ends.size() - 1));
  for (unsigned end : ends) AppendValue(pair.indexFile, end);
  return pair;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::uintmax_t SizeOf(const std::filesystem::path& path) { return std::filesystem::file_size(path); }

// The plain copy the conversions are measured against: the same stream
// calls, reading one file and writing another, with no format work.
void CopyFile(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  char buffer[1 << 16];
  for (std::size_t got; in && out && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    std::fwrite(buffer, 1, got, out);
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
}

double MedianMicroseconds(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "string_conversion_bench: %s\n", what.c_str());
  std::exit(1);
}

void BenchPair(const char* name, const Pair& pair, const std::filesystem::path& folder, int runs) {
  const std::string wch = (folder / "strings.wch").string(), idx = (folder / "strings.idx").string(),
                    txt = (folder / "strings.txt").string(), copy = (folder / "copy.bin").string();
  WriteFile(wch, pair.stringFile);
  WriteFile(idx, pair.indexFile);
  const quillmend::ConversionPaths paths{wch, idx, txt};

  const double exportTime = MedianMicroseconds(runs, [&] {
    if (!quillmend::RunStringFileExport(paths, [](const std::string&) { return true; }).Succeeded()) Fail("the export failed");
  });
  const auto listingBytes = SizeOf(txt);
  // An import of the listing the pair already holds changes nothing, so the
  // runs take turns with a listing whose first text differs in one byte:
  // each of them replaces the pair.
  const std::string otherTxt = (folder / "other.txt").string();
  std::string otherListing = ReadFile(txt);
  otherListing[otherListing.find('\t') + 1] ^= 1;
  WriteFile(otherTxt, otherListing);
  const quillmend::ConversionPaths otherPaths{wch, idx, otherTxt};
  int importRun = 0;
  const double importTime = MedianMicroseconds(runs, [&] {
    const auto outcome = quillmend::RunTextListingImport(importRun++ % 2 == 0 ? otherPaths : paths);
    if (!outcome.Succeeded() || outcome.text.find("kept as") == std::string::npos) Fail("the import failed");
  });
  if (SizeOf(wch) != pair.stringFile.size() || SizeOf(idx) != pair.indexFile.size()) {
    Fail("the import did not give the pair back");
  }
  // The export reads the pair and writes the listing; the import the reverse.
  const double pairCopyTime = MedianMicroseconds(runs, [&] {
    CopyFile(wch, copy);
    CopyFile(idx, copy + "2");
  });
  const double listingCopyTime = MedianMicroseconds(runs, [&] { CopyFile(txt, copy); });

  std::printf("%s pair: %u records, %zu text bytes, index %zu bytes, listing %ju bytes\n", name,
              static_cast<unsigned char>(pair.indexFile[0]) | static_cast<unsigned char>(pair.indexFile[1]) << 8,
              pair.stringFile.size(), pair.indexFile.size(), listingBytes);
  std::printf("  %-28s %10.1f us   copy of the pair    %8.1f us   x%.1f\n", "export (pair -> listing)",
              exportTime, pairCopyTime, exportTime / pairCopyTime);
  std::printf("  %-28s %10.1f us   copy of the listing %8.1f us   x%.1f\n", "import (listing -> pair)",
              importTime, listingCopyTime, importTime / listingCopyTime);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("string_conversion_bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  std::printf("string file conversions, median of %d runs each, files in %s\n", runs, folder.string().c_str());
  BenchPair("largest", LargestPair(), folder, runs);
  BenchPair("typical", TypicalPair(), folder, runs);
  std::filesystem::remove_all(folder);
  return 0;
}
