// The word lookup's second try: when no headword is the query itself, the headwords the query is an inflected
// form of ("abstrakcemi" -> "abstrakce"), by lexidor_morph and Hunspell's Czech dictionary.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"
#include "lexidor/morph/morphology.h"

namespace lexidor::find {

// A line whose headword the query is a form of.
struct FormHit {
    std::size_t line = 0; // 0-based
    std::string text;     // the whole line
    std::string headword; // the variant the query is a form of
    bool guessed = false; // by flags borrowed from words that end alike
    bool exact = false;   // a form as typed, not only with case and accents forgiven
};

// The Czech morphology, read when a lookup first needs it (call once a run). Without hunspell-cs it says on err
// that forms are off, and gives nullptr. Throws std::runtime_error when its files cannot be read.
std::unique_ptr<morph::Morphology> CzechMorphology(std::FILE* err);

// The Czech morphology of a run of lookups, read before the first pass that may need it, so that the lookup
// gathers its candidates on the way (FormSearch::Pieces, Wants), and told of only where a lookup needs forms, as
// CzechMorphology tells it: that forms are off, once, or why its files cannot be read, each time.
class RunMorphology {
public:
    // The morphology, read at the first call; nullptr when it is off or cannot be read. Says nothing.
    const morph::Morphology* Ready();
    // Whether Ready() was called: a lookup after it gathers the candidates in its own pass at no cost.
    bool Read() const noexcept { return read_; }
    // For a lookup that needs forms: Ready(), having said on err that forms are off (the first time), or
    // throwing what reading the files threw.
    const morph::Morphology* Needed(std::FILE* err);

private:
    bool read_ = false;
    bool told_ = false;
    std::unique_ptr<morph::Morphology> morphology_;
    std::exception_ptr failure_;
};

// The headwords of a dictionary read block by block that query (Windows-1250) is a form of.
class FormSearch {
public:
    FormSearch(std::string_view query, const morph::Morphology& morphology);
    // Keeps the lines with a single-word variant the rules may make the query of (Wants), other than the query
    // itself with case and accents forgiven; line is counted from 0.
    void Offer(const LineBlock& block);
    void Offer(std::size_t line, std::string_view text);
    // Whether Offer keeps a line with this headword.
    bool Wants(std::string_view headword) const;
    // Folded texts of which every headword it wants holds one, for a scan (morph::FormQuery::Pieces); empty
    // when every headword must be asked.
    const std::vector<std::string>& Pieces() const noexcept { return test_.Pieces(); }
    // The lines found, most likely first, each once.
    std::vector<FormHit> Hits() const;

private:
    bool WantsVariant(std::string_view variant) const;

    std::string query_;
    std::string folded_;
    const morph::Morphology& morphology_;
    morph::FormQuery test_;
    struct Candidate {
        std::size_t line;
        std::size_t text; // into texts_
        std::string variant;
    };
    std::vector<Candidate> candidates_;
    std::vector<std::string> texts_;
};

// The lines of the dictionary file at path whose headwords query (Windows-1250) is a form of (FormSearch), the
// file read once more, by a scan for the candidates' pieces.
std::vector<FormHit> FindForms(const std::filesystem::path& path, std::string_view query,
                               const morph::Morphology& morphology);

// What the user is told, the likelier headwords first: "\"abstrakcemi\" is a form of \"abstrakce\"", and for
// borrowed flags "\"intrakcemi\" may be a form of \"intrakce\" (its endings guessed from words that end alike)";
// both: "\"státu\" is a form of \"stát\"; it may also be a form of \"stat\" (its endings ...)". query in UTF-8.
std::string FormMessage(std::string_view query, const std::vector<FormHit>& hits);

} // namespace lexidor::find
