// lexidor-popup: the command line and the run, kept apart from main so that tests call them in process.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "word_lookup.h"

namespace lexidor::popup {

inline constexpr const char* kProgram = "lexidor-popup";

struct PopupOptions {
    std::vector<std::string> dictionaries; // -d, UTF-8, in the order given
    std::optional<std::string> word;       // UTF-8
};

// Parses args (UTF-8, after the program's name). --help and --version write to out, a wrong argument goes to
// err; either way the program then ends with the status returned. Needs no display, so that --help works
// anywhere.
std::variant<int, PopupOptions> ParsePopupArguments(const std::vector<std::string>& args, std::FILE* out,
                                                    std::FILE* err);

// Whether args ask only for --help or --version, which are answered before the display is opened.
bool AsksHelpOrVersion(const std::vector<std::string>& args);

// Looks the word (or the selection) up and shows the popup until it is closed; needs a QApplication. Each problem
// also goes to err as "lexidor-popup: text". Returns 0 when entries were shown, 1 when nothing was found, 2 when
// nothing could be looked up or a dictionary could not be read and nothing was found. Where the dictionaries
// lack the word itself, the headwords it is a Czech inflected form of are looked for, by Hunspell's Czech
// dictionary (hunspell-cs) when it is installed.
int RunPopup(const PopupOptions& options, std::FILE* err);

} // namespace lexidor::popup
