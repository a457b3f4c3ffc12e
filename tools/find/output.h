// How lexidor-find writes what it found: the entries as text, line numbers, JSON or a count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "buffered_output.h"
#include "json.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/text.h"

namespace lexidor::find {

enum class Format { Entries, Numbers, Json, Count };

using tools::Output;

// A line as people number it, from 1 as grep, compilers and editors do: the dictionary's first line (index 0) is 1.
inline void AppendLineNumber(std::string& out, std::size_t index) {
    AppendDecimal(out, index + 1);
}

// Writes entries in the chosen format as they come, each with its line number.
class EntryWriter {
public:
    EntryWriter(Format format, Output& output) : format_(format), output_(output), json_(output.Buffer(), 1, 0) {
        if (format_ == Format::Json) {
            json_.BeginArray();
        }
    }

    // When several dictionaries are asked: the entries that follow come from the one named name (UTF-8), and each
    // names it: "NAME<TAB>" begins its text or number line, a "dictionary" member its JSON object; with -c, each
    // dictionary's count is a line "NAME<TAB>N".
    //   "eng-ces.dat", then line 4 "house¤dům" -> "eng-ces.dat\thouse\tdům\n"; -n -> "eng-ces.dat\t5\n"
    void BeginDictionary(std::string_view name) {
        EndDictionary();
        FlushNumbers();
        dictionary_ = name;
        named_ = true;
        here_ = 0;
    }

    // n is the line's index in the dictionary; it is written counting from 1. formOf: the query (UTF-8) when the
    // line's headword is what it is a form of, which JSON tells as "form_of".
    void Add(std::size_t n, std::string_view line, std::string_view formOf = {}) {
        std::string& out = output_.Buffer();
        ++here_;
        if (named_ && (format_ == Format::Entries || format_ == Format::Numbers)) {
            out += dictionary_;
            out += '\t';
            if (format_ == Format::Numbers) {
                AppendLineNumber(out, n);
                out += '\n';
                ++written_;
                output_.MaybeFlush();
                return;
            }
        }
        switch (format_) {
        case Format::Numbers:
            // Gathered in a small array and handed on a few thousand at a time: a lookup with many hits would
            // otherwise spend more on appending each number to the string than on finding it.
            if (numbers_.size() - numbersUsed_ <= kMostDigits) {
                FlushNumbers();
            }
            {
                char* at = WriteDecimal(numbers_.data() + numbersUsed_, n + 1); // counted from 1, as AppendLineNumber
                *at++ = '\n';
                numbersUsed_ = static_cast<std::size_t>(at - numbers_.data());
            }
            ++written_;
            return;
        case Format::Entries:
            AppendCp1250AsUtf8(out, EntryWord(line));
            out += '\t';
            AppendCp1250AsUtf8(out, EntryMeaning(line));
            out += '\n';
            break;
        case Format::Json:
            // {"line":1,"word":"…","meaning":"…"}, one object a line.
            json_.BeginObject();
            if (named_) {
                json_.Key("dictionary");
                json_.String(dictionary_);
            }
            json_.Key("line");
            json_.Number(n + 1);
            json_.Key("word");
            json_.Field(EntryWord(line));
            json_.Key("meaning");
            json_.Field(EntryMeaning(line));
            if (!formOf.empty()) {
                json_.Key("form_of");
                json_.Text(formOf);
            }
            json_.EndObject();
            break;
        case Format::Count:
            break;
        }
        ++written_;
        output_.MaybeFlush();
    }

    // Closes the JSON array, or writes the count; returns how many entries were written (or counted).
    std::size_t Finish() {
        FlushNumbers();
        EndDictionary();
        if (format_ == Format::Json) {
            json_.EndArray();
            output_.Buffer() += '\n';
        } else if (format_ == Format::Count && !named_) {
            AppendDecimal(output_.Buffer(), written_);
            output_.Buffer() += '\n';
        }
        return written_;
    }

private:
    void EndDictionary() {
        if (named_ && format_ == Format::Count) {
            output_.Buffer() += dictionary_;
            output_.Buffer() += '\t';
            AppendDecimal(output_.Buffer(), here_);
            output_.Buffer() += '\n';
        }
    }
    void FlushNumbers() {
        output_.Buffer().append(numbers_.data(), numbersUsed_);
        numbersUsed_ = 0;
        output_.MaybeFlush();
    }

    Format format_;
    Output& output_;
    tools::JsonWriter json_;
    std::size_t written_ = 0;
    bool named_ = false;             // BeginDictionary was called: each entry names its dictionary
    std::string dictionary_;         // the name of the dictionary the entries come from
    std::size_t here_ = 0;           // the entries of that dictionary so far
    std::array<char, 8192> numbers_; // with Format::Numbers, the lines not yet handed to output_
    std::size_t numbersUsed_ = 0;
};

} // namespace lexidor::find
