// The import's headword policy: which headwords can be written, how each is written in Windows-1250, what
// the import notes of them for its summary, and the headwords its changes made equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lexidor/cp1250.h"
#include "shared/cp1250_writer.h"
#include "shared/printable.h"
#include "summary.h"

namespace lexidor::import {

// Examples kept of each kind of change.
inline constexpr std::size_t kExamples = 3;

// Counts an example and keeps it while fewer than kExamples are kept.
void Note(ImportSummary::Examples& examples, std::string example);

// Note for counts of many entries: the example is made only while one is wanted, and one that would show nothing
// (made "") is counted but not kept, so that the summary never gives `e.g. "" -> "-"`.
template <class MakeExample> void NoteWith(ImportSummary::Examples& examples, MakeExample&& make) {
    ++examples.count;
    if (examples.examples.size() < kExamples) {
        if (std::string example = make(); !example.empty()) { // "" when it would show nothing
            examples.examples.push_back(std::move(example));
        }
    }
}

// Why a headword cannot be written (it would break the line format); nullopt when it can. A headword of blanks
// alone is empty too, unless the word is taken as written (a text table's), when only no text at all is empty.
std::optional<SkipReason> CheckHeadword(std::string_view word, bool asWritten = false);

// Notes an entry that was not written: by its word when it has one, else by number ("line 3"), which number()
// makes only while an example is wanted (a table of a million empty words translates "line %s" three times).
template <class MakeNumber>
void NoteSkipped(ImportSummary& summary, SkipReason reason, MakeNumber&& number, const std::string& word) {
    NoteWith(summary.skipped[reason], [&] { return word.empty() ? number() : "\"" + word + "\" (" + number() + ")"; });
}

// Headwords the import made equal to another one: "ENTÊTEUR" written "ENTETEUR" beside an "ENTETEUR" of its own,
// " aber dalli" trimmed beside "aber dalli". Every written headword leaves a 64-bit hash of its written form; only
// the changed ones (few) keep their texts, and at the end each changed form is counted among all of them.
class EqualHeadwords {
public:
    explicit EqualHeadwords(std::size_t entries) { hashes_.reserve(entries); }

    // written: the Windows-1250 bytes; original: the UTF-8 they came from; changed: the two differ.
    void Add(std::string_view written, std::string_view original, bool changed) {
        hashes_.push_back(Hash(written));
        if (changed) {
            auto& form = changed_[std::string(written)];
            ++form.entries;
            form.originals.insert(std::string(original));
        }
    }

    // "2 headwords became equal", e.g. `"ENTÊTEUR", "ENTETEUR" -> "ENTETEUR"`.
    void Report(ImportSummary::Examples& equal) {
        if (changed_.empty()) {
            return; // nothing was made equal to anything
        }
        // How many written headwords have each changed form's hash: one pass over them all.
        std::unordered_map<std::uint64_t, std::size_t> sharing;
        for (const auto& [written, form] : changed_) {
            sharing.emplace(Hash(written), 0);
        }
        for (const auto hash : hashes_) {
            if (const auto it = sharing.find(hash); it != sharing.end()) {
                ++it->second;
            }
        }
        for (const auto& [written, form] : changed_) {
            const auto asWritten = Cp1250ToUtf8(written);
            const bool unchangedToo = sharing.at(Hash(written)) > form.entries;
            const std::size_t distinct = form.originals.size() + (unchangedToo ? 1 : 0);
            if (distinct < 2) {
                continue;
            }
            std::string example;
            for (const auto& original : form.originals) {
                example += (example.empty() ? "" : ", ") + Quoted(original);
            }
            if (unchangedToo) {
                example += ", " + Quoted(asWritten);
            }
            Note(equal, example + " -> " + Quoted(asWritten));
            equal.count += distinct - 2; // Note counted one
        }
    }

private:
    static std::uint64_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

    struct Form {
        std::size_t entries = 0;
        std::set<std::string> originals;
    };
    std::vector<std::uint64_t> hashes_;
    std::map<std::string, Form> changed_;
};

// Writes a headword that passed CheckHeadword into headword (emptied first) and notes what changed it.
void MakeHeadword(Cp1250Writer& writer, std::string& headword, std::string_view utf8, std::string_view shown,
                  ImportSummary& summary, EqualHeadwords& equal);

// The writer's counts of replaced and changed characters, into the summary.
void TakeWriterCounts(const Cp1250Writer& writer, ImportSummary& summary);

} // namespace lexidor::import
