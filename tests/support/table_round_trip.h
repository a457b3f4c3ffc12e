// A lexidor.dat written as a text table and read back by the import, in process, for the round-trip tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "importer.h"
#include "shared/entries.h"
#include "written_files.h"

namespace lexidor::test {

// lexidor.dat -> TSV -> lexidor-import, in process.
inline std::string TsvRoundTrip(const std::filesystem::path& dat, const std::filesystem::path& dir) {
    formats::DatEntries entries(dat);
    WriteBytes(dir / "out.tsv", TsvText(entries));
    EXPECT_EQ(entries.LeftOut(), 0u);
    std::string back;
    const auto summary = import::ImportTextTable(dir / "out.tsv", back);
    EXPECT_EQ(summary.replacedCount, 0u);
    EXPECT_EQ(summary.SkippedCount(), 0u);
    return back;
}

} // namespace lexidor::test
