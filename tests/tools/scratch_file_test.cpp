// The scratch file: what is appended reads back from where Append said, and nothing of it outlives it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "atomic_file.h" // WriteError
#include "scratch_file.h"

namespace {

namespace fs = std::filesystem;
using lexidor::tools::ScratchFile;
using lexidor::tools::WriteError;

// The system's folder for temporary files, set for a test and put back after it.
class TempFolder {
public:
    // The old value is copied into a string before Set, because the pointer from getenv may not
    // survive a change to the variable.
    explicit TempFolder(const fs::path& folder) {
        if (const char* old = std::getenv(kVariable)) {
            old_ = old;
        }
        Set(folder.string().c_str());
    }
    // A variable that was unset before is unset again, not left as an empty string.
    ~TempFolder() { Set(old_ ? old_->c_str() : nullptr); }

private:
#ifdef _WIN32
    static constexpr const char* kVariable = "TMP";
    // On Windows, _putenv_s with an empty value removes the variable.
    static void Set(const char* value) { _putenv_s(kVariable, value ? value : ""); }
#else
    static constexpr const char* kVariable = "TMPDIR";
    static void Set(const char* value) {
        if (value) {
            setenv(kVariable, value, 1);
        } else {
            unsetenv(kVariable);
        }
    }
#endif
    std::optional<std::string> old_;
};

TEST(ScratchFile, ReadsBackWhatWasAppendedAndLeavesNothing) {
    // Worked out before TempFolder redirects the temporary path; the clock count keeps the folders
    // of separate runs apart.
    const fs::path folder =
        fs::temp_directory_path() /
        ("lexidor-scratch-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    {
        // Declared before scratch, so it is destroyed after it; both are gone when the folder is
        // checked for leftovers.
        const TempFolder temp(folder);
        ScratchFile scratch;
        const std::string big(3 << 20, 'b'); // more than one write of a buffer
        EXPECT_EQ(scratch.Append("abc"), 0u);
        // An empty append still returns the current end, 3, and does not move it: the next one
        // starts at 3 too.
        EXPECT_EQ(scratch.Append(""), 3u);
        EXPECT_EQ(scratch.Append(big), 3u);
        EXPECT_EQ(scratch.Append("de"), 3u + big.size());
        std::string back(5, '\0');
        // Offset 1 of "abc" gives "bc"; the second read starts on the last 'b' of big and crosses
        // into "de", giving "bcbde".
        scratch.ReadAt(1, back.data(), 2);
        scratch.ReadAt(3 + big.size() - 1, back.data() + 2, 3);
        EXPECT_EQ(back, "bcbde");
        std::string all(big.size(), '\0');
        scratch.ReadAt(3, all.data(), all.size());
        // Compared as a bool so that a failure does not print megabytes.
        EXPECT_TRUE(all == big);
    }
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

TEST(ScratchFile, NamesTheFolderItCannotUse) {
    const fs::path missing = fs::temp_directory_path() / "lexidor-no-such-folder" / "below";
    const TempFolder temp(missing);
    try {
        ScratchFile scratch;
        FAIL() << "a scratch file in a missing folder";
    } catch (const WriteError& e) {
        // Only the fixed words are matched, as the reason in the brackets may differ between
        // systems.
        EXPECT_NE(std::string(e.what()).find("cannot create a temporary file in it ("), std::string::npos) << e.what();
    }
}

} // namespace
