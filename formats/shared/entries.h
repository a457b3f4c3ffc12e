// lexidor.dat -> the entries every writer of another format takes (UTF-8 words and meanings, read from the file as
// they are needed and never held whole), and where a writer puts its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/cp1250.h" // Utf8Watch
#include "lexidor/dictionary.h"
#include "lexidor/input_file.h"
#include "lexidor/line_stream.h"

namespace lexidor::formats {

// One entry, in UTF-8. The meaning keeps the dictionary's "; " line breaks.
struct Entry {
    std::string word;
    std::string meaning;
};
// An entry given by a source: valid until the source gives the next one.
struct EntryView {
    std::string_view word;
    std::string_view meaning;
};

// How far a long job has come: done of total units (entries, or bytes of the input).
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// Further words a reader may look an entry up by, beside its headword's variants: the inflected forms of the
// export's --forms. Appends to forms (UTF-8) those of headword (UTF-8), for each entry once, in any order.
//   "abstrakce" -> "abstrakci", "abstrakcemi", ...
using WordForms = std::function<void(std::string_view headword, std::vector<std::string>& forms)>;

// The entries a writer takes: once in order, for what the writer holds (the headwords, the sizes of the articles),
// then each again by its number when its article is written. A writer holds no meaning; what it writes goes to its
// files as it is made.
class EntrySource {
public:
    virtual ~EntrySource() = default;
    // Calls each(entry) for every entry in order, once per source; progress hears how far it has read.
    virtual void ForEach(const std::function<void(const EntryView&)>& each, const Progress& progress = {}) = 0;
    // Entry i (0-based, in the order ForEach gave them), after ForEach.
    virtual EntryView At(std::size_t i) = 0;
};

// Entries in memory, for small sets.
class EntryList : public EntrySource {
public:
    explicit EntryList(const std::vector<Entry>& entries) : entries_(entries) {}
    void ForEach(const std::function<void(const EntryView&)>& each, const Progress& progress = {}) override;
    EntryView At(std::size_t i) override { return {entries_[i].word, entries_[i].meaning}; }

private:
    const std::vector<Entry>& entries_;
};

// The entries of a lexidor.dat in file order, read through a buffer: the first pass cuts the lines as
// LoadDictionary does and keeps only where each entry's line lies; At reads that line again. A line without "¤" or
// with an empty word has no headword another program could look up: it is left out and counted.
//   {"čaj¤nápoj", "", "no separator", "¤x"} -> entries {"čaj", "nápoj"}; 3 left out, the first at line 2
class DatEntries : public EntrySource {
public:
    // Opens the file as LoadDictionary does, with its checks and failure texts (LoadError).
    explicit DatEntries(const std::filesystem::path& dat);
    // progress counts bytes of the file. Throws LoadError when a read fails.
    void ForEach(const std::function<void(const EntryView&)>& each, const Progress& progress = {}) override;
    // Throws LoadError when the line cannot be read again as it was (the file changed meanwhile).
    EntryView At(std::size_t i) override;

    std::size_t Count() const noexcept { return lines_.size(); }
    std::size_t LeftOut() const noexcept { return leftOut_; }
    std::size_t FirstLeftOut() const noexcept { return firstLeftOut_; } // 1-based line number, when LeftOut() > 0
    // Whether the text read by ForEach looks like UTF-8 rather than Windows-1250, and its first character of more
    // than one byte: a file an editor saved as UTF-8, whose accented letters the export would write as two each.
    const Utf8Watch& Utf8() const noexcept { return utf8_; }

private:
    struct Line {
        std::uint64_t offset;
        std::uint32_t length;
    };
    struct Block {
        std::uint64_t number = ~std::uint64_t{0};
        std::uint64_t lastUse = 0;
        std::string bytes;
    };
    std::string_view ReadLine(const Line& line);

    std::optional<LineStream> stream_; // until ForEach has read it
    InputFile input_;                  // read at the entries' places, apart from the stream
    std::vector<Line> lines_;
    std::size_t leftOut_ = 0;
    std::size_t firstLeftOut_ = 0;
    Utf8Watch utf8_;
    std::vector<Block> blocks_; // the file's last read blocks: a sorted order stays near the file's
    std::uint64_t uses_ = 0;
    std::string spanning_; // a line across two blocks
    std::string word_, meaning_;
};

// Bytes a writer makes, in order; a header whose fields are known only at the end is written over its place.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::string_view bytes) = 0;
    // Writes bytes over bytes already written, from offset.
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
};

// The set of files a writer makes, each begun by its suffix (its name is the output's base name followed by it)
// and written to its end before the next is begun.
class OutputFiles {
public:
    virtual ~OutputFiles() = default;
    virtual ByteSink& Create(std::string_view suffix) = 0;
};

// A file made in memory.
struct OutputFile {
    std::string suffix; // ".idx", ".dict.dz", ...
    std::string bytes;
};
// Files made in memory, in the order they were begun.
class MemoryFiles : public OutputFiles {
public:
    MemoryFiles();
    ~MemoryFiles() override;
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;
    ByteSink& Create(std::string_view suffix) override;
    std::vector<OutputFile> files;

private:
    class Sink;
    std::vector<std::unique_ptr<Sink>> sinks_;
};

// A meaning with its "; " line breaks (taken by the dictionary's own rule, scanning on after each pair) as LF:
// "a; b;  c;d" -> "a\nb\n c;d"
std::string MeaningLines(std::string_view meaning);
// The same in pieces, for a meaning too long to copy: calls piece(bytes) for each line and each LF between them,
// in order. "a; b" -> "a", "\n", "b". Returns the size of the whole.
template <class Piece> std::uint64_t ForEachMeaningLinesPiece(std::string_view meaning, Piece&& piece) {
    std::uint64_t size = 0;
    bool first = true;
    ForEachMeaningLine(meaning, [&](std::string_view line) {
        if (!first) {
            piece(std::string_view("\n"));
            ++size;
        }
        first = false;
        piece(line);
        size += line.size();
    });
    return size;
}
// The size of MeaningLines(meaning), without making it.
std::uint64_t MeaningLinesSize(std::string_view meaning);

// The one-line form of a text for a header value (an .ifo line, a dictd meta entry): line breaks become blanks.
// "a\nb" -> "a b"
std::string OneLine(std::string_view text);

} // namespace lexidor::formats
