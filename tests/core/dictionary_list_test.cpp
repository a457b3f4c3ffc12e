/*
 * Checks which dictionary files a lookup is given and in what order, how a folder that cannot be
 * listed is told, and where the user's own folder lies. The listing tests build a temporary tree
 * and compare paths relative to it, so the expected names do not depend on where the tree stands.
 * The last test, left out on Windows, changes environment variables of the whole process and puts
 * them back at its end.
 */
#include "lexidor/dictionary_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "lexidor/platform.h"
#include "temp_dir.h"

namespace lexidor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const DictionaryList& list, const fs::path& root) {
    std::vector<std::string> names;
    for (const fs::path& file : list.files) {
        // generic_string writes "/" on every platform, so the file a.dat in the folder own under
        // root gives "own/a.dat" on Windows too.
        names.push_back(fs::relative(file, root).generic_string());
    }
    return names;
}

TEST(ListDictionaries, TheOneBesideFirstThenTheUsersDatFilesByName) {
    test::TempDir dir;
    const fs::path beside = *dir / "bin" / "lexidor.dat";
    const fs::path folder = *dir / "own";
    fs::create_directories(beside.parent_path());
    fs::create_directories(folder / "old.dat"); // a folder, not a dictionary
    for (const char* name : {"b.dat", "a.dat", "notes.txt", "c.dat.bak", "10.dat"}) {
        test::WriteBytes(folder / name, "x\xA4y\r\n");
    }
    struct Case {
        bool besideExists;
        bool folderExists;
        std::vector<std::string> files;
    } cases[] = {
        {true, true, {"bin/lexidor.dat", "own/10.dat", "own/a.dat", "own/b.dat"}},
        {false, true, {"own/10.dat", "own/a.dat", "own/b.dat"}},
        {true, false, {"bin/lexidor.dat"}},
        // Nothing anywhere: the file beside, so that the lookup says it is missing.
        {false, false, {"bin/lexidor.dat"}},
    };
    // The rows share one tree, so each must write or remove the file beside itself; what the row
    // before left would otherwise decide the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.besideExists) + std::to_string(c.folderExists));
        if (c.besideExists) {
            test::WriteBytes(beside, "x\xA4y\r\n");
        } else {
            fs::remove(beside);
        }
        // "none" is never created: a missing folder adds no files and, as the check on problems
        // shows, is no problem to tell.
        const DictionaryList list = ListDictionaries(beside, c.folderExists ? folder : *dir / "none");
        EXPECT_EQ(Names(list, *dir), c.files);
        EXPECT_TRUE(list.problems.empty());
    }
}

TEST(ListDictionaries, AFolderThatCannotBeListedIsToldAndTheFileBesideStillAsked) {
    test::TempDir dir;
    const fs::path beside = *dir / "lexidor.dat";
    test::WriteBytes(beside, "x\xA4y\r\n");
    test::WriteBytes(*dir / "file", "not a folder");
    const DictionaryList list = ListDictionaries(beside, *dir / "file");
    EXPECT_EQ(Names(list, *dir), std::vector<std::string>{"lexidor.dat"});
    ASSERT_EQ(list.problems.size(), 1u);
    // rfind from position 0 can match only at the start, so this compares the prefix and leaves
    // the system's reason after it free.
    EXPECT_EQ(list.problems[0].rfind("Cannot read folder \"" + PathToUtf8(*dir / "file") + "\". ", 0), 0u);
}

#ifndef _WIN32
TEST(UserDictionaryDir, FollowsTheBaseDirectoryRules) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Copied before the loop, since setenv and unsetenv may invalidate what getenv returned;
    // afterwards the old pointers only tell whether each variable was set.
    const std::string savedData = data ? data : "";
    const std::string savedHome = home ? home : "";
    struct Case {
        const char* data; // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/eva", "/data/lexidor"},
        {nullptr, "/home/eva", "/home/eva/.local/share/lexidor"},
        {"relative", "/home/eva", "/home/eva/.local/share/lexidor"},
        {"", "/home/eva", "/home/eva/.local/share/lexidor"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(UserDictionaryDir(), fs::path(c.expected));
    }
    data ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}
#endif

} // namespace
} // namespace lexidor
