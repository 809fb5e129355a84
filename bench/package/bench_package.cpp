// Package benchmark: pack and unpack throughput of a 50 MB tree of mixed files,
// mount time of 20 archives of 5,000 entries, and zlib level 1 against
// `gzip -1` on the same bytes.
//
//   bench_package [scratch folder]      (default: the system's temporary folder)
//
// Each run works in a folder of its own, so runs of several builds at once
// on one machine do not remove each other's files; a failed pack or mount
// ends the run with status 1.
#include <stdlib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/package/pac_archive.h"
#include "engine/package/pac_writer.h"
#include "engine/package/package_constants.h"
#include "engine/package/package_list.h"

#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/remove_on_interrupt.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
double Mb(uint64_t bytes) { return double(bytes) / 1e6; }

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// One file's content: text-like, random, zeros or structured records, as a
// content tree holds (meshes and motions compress, textures less so).
std::string MixedContent(std::mt19937& rng, size_t n, int kind) {
  std::string s(n, '\0');
  switch (kind % 4) {
    case 0: {
      static const char* words[] = {"frame ", "mesh ", "bone ", "0.5000 ", "-1.2500 ", "material ", "{\n", "}\n"};
      size_t i = 0;
      while (i < n) {
        const char* w = words[rng() % 8];
        for (const char* c = w; *c && i < n; ++c) s[i++] = *c;
      }
      break;
    }
    case 1:
      for (char& c : s) c = char(rng());
      break;
    case 2:
      break;
    default:
      for (size_t i = 0; i < n; ++i) s[i] = char((i % 28 < 12) ? (i / 28) & 0xFF : rng() % 4);
      break;
  }
  return s;
}

uint64_t MakeMixedTree(const fs::path& root, uint64_t total, std::string& all) {
  std::mt19937 rng(12345);
  uint64_t written = 0;
  for (int i = 0; written < total; ++i) {
    // Sizes from 512 bytes to about 2 MB, small files the most common.
    const size_t n = std::min<uint64_t>((512u << (rng() % 12)) + rng() % 1024, total - written);
    const std::string content = MixedContent(rng, n, i);
    WriteFile(root / ("dir" + std::to_string(i % 16)) / ("file" + std::to_string(i) + ".bin"), content);
    all += content;
    written += n;
  }
  return written;
}

bool Pack(const fs::path& src, const fs::path& out, uint32_t timeValue) {
  CPacWriter writer;
  if (writer.Create(out.string(), src.string(), 0, 2, pkgconst::PackageKeyPrefix(52)) != kPacCreateOk) return false;
  writer.SetTimeValue(timeValue);
  while (writer.AddNextEntry() >= 0) {
  }
  return writer.Finish() == 0;
}

bool BenchPackUnpack(const fs::path& scratch) {
  const fs::path src = scratch / "mixed";
  std::string all;
  // A smoke run only shows that the bench still runs: a tenth of the bytes.
  const uint64_t total = MakeMixedTree(src, bench::Smoke() ? 5'000'000 : 50'000'000, all);
  const fs::path archive = scratch / "mixed.pac";

  auto t = Clock::now();
  if (!Pack(src, archive, 1)) {
    std::printf("pack failed\n");
    return false;
  }
  const double packSeconds = Seconds(t);
  const uint64_t archiveBytes = fs::file_size(archive);

  CPacArchive pac;
  pac.Open(archive.string());
  t = Clock::now();
  uint64_t unpacked = 0;
  for (int i = 1; i < pac.GetEntryCount(); ++i) {
    char* data = nullptr;
    uint32_t size = 0;
    if (pac.LoadByName(pac.GetEntry(i)->name, &data, &size) == 0) unpacked += size;
    FreeBuffer(data);
  }
  const double unpackSeconds = Seconds(t);
  std::printf("mixed tree: %.1f MB in %d files, archive %.1f MB (%.1f%%)\n", Mb(total), pac.GetEntryCount() - 1,
              Mb(archiveBytes), 100.0 * double(archiveBytes) / double(total));
  std::printf("  pack    %7.1f MB/s  (%.2f s, read + compress2 level 1 + write)\n", Mb(total) / packSeconds,
              packSeconds);
  std::printf("  unpack  %7.1f MB/s  (%.2f s, every entry through LoadByName)\n", Mb(unpacked) / unpackSeconds,
              unpackSeconds);

  // zlib level 1 in this process against gzip -1 on the same 50 MB.
  uLongf n = compressBound(uLong(all.size()));
  std::vector<Bytef> out(n);
  t = Clock::now();
  compress2(out.data(), &n, reinterpret_cast<const Bytef*>(all.data()), uLong(all.size()), 1);
  const double zlibSeconds = Seconds(t);
  const fs::path joined = scratch / "joined.bin";
  WriteFile(joined, all);
  const fs::path gz = scratch / "joined.bin.gz";
  const std::string command = "gzip -1 -c '" + joined.string() + "' > '" + gz.string() + "'";
  t = Clock::now();
  const int status = std::system(command.c_str());
  const double gzipSeconds = Seconds(t);
  std::printf("same %.1f MB as one buffer:\n", Mb(all.size()));
  std::printf("  zlib compress2 level 1  %7.1f MB/s  ratio %.1f%%\n", Mb(all.size()) / zlibSeconds,
              100.0 * double(n) / double(all.size()));
  if (status == 0) {
    std::printf("  gzip -1 (incl. start)   %7.1f MB/s  ratio %.1f%%\n", Mb(all.size()) / gzipSeconds,
                100.0 * double(fs::file_size(gz)) / double(all.size()));
  } else {
    std::printf("  gzip -1                 not available\n");
  }
  return true;
}

bool BenchMount(const fs::path& scratch) {
  const fs::path src = scratch / "many";
  for (int i = 0; i < 5000 - 1; ++i) {
    WriteFile(src / ("d" + std::to_string(i % 50)) / ("e" + std::to_string(i) + ".dat"), "entry " + std::to_string(i));
  }
  std::vector<std::string> archives;
  const int archiveCount = bench::Smoke() ? 2 : 20;
  for (int a = 0; a < archiveCount; ++a) {
    const fs::path out = scratch / ("many" + std::to_string(a) + ".pac");
    if (!Pack(src, out, 1000 + a)) {
      std::printf("pack failed\n");
      return false;
    }
    archives.push_back(out.string());
  }
  const auto t = Clock::now();
  MountPackageFiles(archives);
  const double seconds = Seconds(t);
  if (GetMountedPackageCount() != int(archives.size())) {
    std::printf("mount failed: %d of %d archives\n", GetMountedPackageCount(), int(archives.size()));
    UnmountPackages();
    return false;
  }
  std::printf("mount: %d archives of %d entries in %.1f ms\n", GetMountedPackageCount(),
              GetMountedPackage(0)->GetEntryCount(), seconds * 1000.0);
  // The worst lookup: a name no archive holds scans every table.
  auto l = Clock::now();
  const int lookups = 100;
  int found = 0;
  for (int i = 0; i < lookups; ++i) {
    for (int a = 0; a < GetMountedPackageCount(); ++a) found += GetMountedPackage(a)->FindEntry("data/none/missing.dat") >= 0;
  }
  if (found != 0) std::printf("unexpected hit\n");
  std::printf("  lookup of a missing name (all %d x %d entries scanned): %.2f ms\n", GetMountedPackageCount(),
              GetMountedPackage(0)->GetEntryCount(), Seconds(l) * 1000.0 / lookups);
  UnmountPackages();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[folder for the temporary archives]")) return 0;
  const bench::OwnHome home;
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  std::string pattern = (base / "tevora-bench-package-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::printf("no scratch folder in %s\n", base.c_str());
    return 1;
  }
  const fs::path scratch = pattern;
  bench::RemoveOnInterrupt(scratch);
  const bool ok = BenchPackUnpack(scratch) && BenchMount(scratch);
  std::printf("load average %s\n", bench::LoadAverage().c_str());
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
