// The formats' writers over entries in memory, their files made in memory, for the tests that read them back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictd/dictd_writer.h"
#include "shared/entries.h"
#include "stardict/stardict_writer.h"
#include "table/table_writer.h"

namespace lexidor::test {

// The writer sees only an EntryList over the entries and a MemoryFiles to write to, so no folder
// is needed. The files come back in one vector, from which FileOf picks one by its suffix. Without
// forms given, an empty WordForms is passed.
inline std::vector<formats::OutputFile> StarDictFiles(const std::vector<formats::Entry>& entries,
                                                      std::string_view bookname, const formats::WordForms& forms = {}) {
    formats::EntryList list(entries);
    formats::MemoryFiles files;
    formats::WriteStarDict(list, bookname, files, {}, forms);
    // The vector is a member of a local, so a plain return would copy it with every file's bytes;
    // the move hands them over.
    return std::move(files.files);
}
inline std::vector<formats::OutputFile> DictdFiles(const std::vector<formats::Entry>& entries,
                                                   const formats::DictdInfo& info,
                                                   const formats::WordForms& forms = {}) {
    formats::EntryList list(entries);
    formats::MemoryFiles files;
    formats::WriteDictd(list, info, files, {}, forms);
    return std::move(files.files);
}
// The forms of the writers' tests: those of "abúzus, …" repeat its variants and one another.
inline void TestForms(std::string_view headword, std::vector<std::string>& forms) {
    // The forms are appended, so what the caller already holds stays. Any other headword adds
    // none, and "abúzu" comes twice.
    if (headword.starts_with("abúzus, ")) {
        forms.insert(forms.end(), {"abúzus", "abusus", "abúzu", "Abúzy", "abúzu"});
    }
}
inline std::string TsvText(formats::EntrySource& entries) {
    formats::MemoryFiles files;
    formats::WriteTsv(entries, files.Create(".tsv"));
    // This relies on the writer's one file being the first in the list.
    return std::move(files.files.front().bytes);
}
inline std::string TsvText(const std::vector<formats::Entry>& entries) {
    formats::EntryList list(entries);
    // The list has a name because the other overload takes a non-const reference, which a
    // temporary cannot bind to.
    return TsvText(list);
}
// The entries of a lexidor.dat, all at once.
inline std::vector<formats::Entry> EntriesOf(const std::filesystem::path& dat) {
    formats::DatEntries source(dat);
    std::vector<formats::Entry> entries;
    source.ForEach([&](const formats::EntryView& entry) {
        // Both parts are copied into strings, so the entries stay valid after the source goes at
        // the return.
        entries.push_back({std::string(entry.word), std::string(entry.meaning)});
    });
    return entries;
}
inline std::string FileOf(const std::vector<formats::OutputFile>& files, std::string_view suffix) {
    for (const auto& file : files) {
        if (file.suffix == suffix) {
            return file.bytes;
        }
    }
    // A missing suffix fails the test without ending it: the caller goes on with an empty string,
    // so later expectations may fail too.
    ADD_FAILURE() << "no " << suffix;
    return "";
}

} // namespace lexidor::test
