// How lexidor-find writes what it found: the entries as text, line numbers, JSON or a count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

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

// The printers, one per output form (ripgrep's crates/printer is cut so): each takes the entries as they come,
// n the line's index in the dictionary (written counting from 1), and, when several dictionaries are asked, the
// name of the one they come from (BeginDictionary). Finish returns how many entries were written (or counted).

// What every printer keeps: where the bytes go, the dictionary named, the entries so far in all and in it.
struct PrinterState {
    explicit PrinterState(Output& out) : output(out) {}
    // "NAME<TAB>" before an entry of a named dictionary.
    void AppendName() {
        output.Buffer() += dictionary;
        output.Buffer() += '\t';
    }
    Output& output;
    bool named = false;     // BeginDictionary was called: each entry names its dictionary
    std::string dictionary; // the name of the dictionary the entries come from
    std::size_t written = 0;
    std::size_t here = 0; // the entries of that dictionary so far
};

// WORD<TAB>MEANING a line (NAME<TAB>WORD<TAB>MEANING when named).
class TextPrinter {
public:
    explicit TextPrinter(Output& output) : s_(output) {}
    void BeginDictionary(std::string_view name) {
        s_.dictionary = name;
        s_.named = true;
    }
    void Add(std::size_t, std::string_view line, std::string_view) {
        std::string& out = s_.output.Buffer();
        if (s_.named) {
            s_.AppendName();
        }
        AppendCp1250AsUtf8(out, EntryWord(line));
        out += '\t';
        AppendCp1250AsUtf8(out, EntryMeaning(line));
        out += '\n';
        ++s_.written;
        s_.output.MaybeFlush();
    }
    std::size_t Finish() { return s_.written; }

private:
    PrinterState s_;
};

// The line number a line (NAME<TAB>LINE when named).
class NumberPrinter {
public:
    explicit NumberPrinter(Output& output) : s_(output) {}
    void BeginDictionary(std::string_view name) {
        FlushNumbers();
        s_.dictionary = name;
        s_.named = true;
    }
    void Add(std::size_t n, std::string_view, std::string_view) {
        ++s_.written;
        if (s_.named) {
            s_.AppendName();
            AppendLineNumber(s_.output.Buffer(), n);
            s_.output.Buffer() += '\n';
            s_.output.MaybeFlush();
            return;
        }
        // Gathered in a small array and handed on a few thousand at a time: a lookup with many hits would
        // otherwise spend more on appending each number to the string than on finding it.
        if (numbers_.size() - numbersUsed_ <= kMostDigits) {
            FlushNumbers();
        }
        char* at = WriteDecimal(numbers_.data() + numbersUsed_, n + 1); // counted from 1, as AppendLineNumber
        *at++ = '\n';
        numbersUsed_ = static_cast<std::size_t>(at - numbers_.data());
    }
    std::size_t Finish() {
        FlushNumbers();
        return s_.written;
    }

private:
    void FlushNumbers() {
        s_.output.Buffer().append(numbers_.data(), numbersUsed_);
        numbersUsed_ = 0;
        s_.output.MaybeFlush();
    }

    PrinterState s_;
    std::array<char, 8192> numbers_; // the lines not yet handed to the output
    std::size_t numbersUsed_ = 0;
};

// A JSON array of {"line":1,"word":"…","meaning":"…"}, one object a line; "dictionary" when named, "form_of" (the
// query) when the line's headword is what the query is a form of.
class JsonPrinter {
public:
    explicit JsonPrinter(Output& output) : s_(output), json_(output.Buffer(), 1, 0) { json_.BeginArray(); }
    void BeginDictionary(std::string_view name) {
        s_.dictionary = name;
        s_.named = true;
    }
    void Add(std::size_t n, std::string_view line, std::string_view formOf) {
        json_.BeginObject();
        if (s_.named) {
            json_.Key("dictionary");
            json_.String(s_.dictionary);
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
        ++s_.written;
        s_.output.MaybeFlush();
    }
    std::size_t Finish() {
        json_.EndArray();
        s_.output.Buffer() += '\n';
        return s_.written;
    }

private:
    PrinterState s_;
    tools::JsonWriter json_;
};

// How many entries were found: N, or a line NAME<TAB>N for each dictionary when named.
class CountPrinter {
public:
    explicit CountPrinter(Output& output) : s_(output) {}
    void BeginDictionary(std::string_view name) {
        EndDictionary();
        s_.dictionary = name;
        s_.named = true;
        s_.here = 0;
    }
    void Add(std::size_t, std::string_view, std::string_view) {
        ++s_.here;
        ++s_.written;
    }
    std::size_t Finish() {
        EndDictionary();
        if (!s_.named) {
            AppendDecimal(s_.output.Buffer(), s_.written);
            s_.output.Buffer() += '\n';
        }
        return s_.written;
    }

private:
    void EndDictionary() {
        if (s_.named) {
            s_.AppendName();
            AppendDecimal(s_.output.Buffer(), s_.here);
            s_.output.Buffer() += '\n';
        }
    }
    PrinterState s_;
};

// The printer of the chosen form, for the search loop that does not care which it is.
//   "eng-ces.dat", then line 4 "house¤dům" -> "eng-ces.dat\thouse\tdům\n"; -n -> "eng-ces.dat\t5\n"
class EntryWriter {
public:
    EntryWriter(Format format, Output& output) : printer_(Make(format, output)) {}

    // The entries that follow come from the dictionary named name (UTF-8), and each names it.
    void BeginDictionary(std::string_view name) {
        std::visit([&](auto& printer) { printer.BeginDictionary(name); }, printer_);
    }
    // formOf: the query (UTF-8) when the line's headword is what it is a form of.
    void Add(std::size_t n, std::string_view line, std::string_view formOf = {}) {
        std::visit([&](auto& printer) { printer.Add(n, line, formOf); }, printer_);
    }
    // Closes the JSON array, or writes the count; returns how many entries were written (or counted).
    std::size_t Finish() {
        return std::visit([](auto& printer) { return printer.Finish(); }, printer_);
    }

private:
    using Printer = std::variant<TextPrinter, NumberPrinter, JsonPrinter, CountPrinter>;
    static Printer Make(Format format, Output& output) {
        switch (format) {
        case Format::Numbers:
            return Printer(std::in_place_type<NumberPrinter>, output);
        case Format::Json:
            return Printer(std::in_place_type<JsonPrinter>, output);
        case Format::Count:
            return Printer(std::in_place_type<CountPrinter>, output);
        case Format::Entries:
            break;
        }
        return Printer(std::in_place_type<TextPrinter>, output);
    }

    Printer printer_;
};

} // namespace lexidor::find
