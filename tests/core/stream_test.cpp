// The file read piece by piece: with tiny buffers every line rule meets a piece's edge, and the lines, their
// numbers and the search results must be exactly those of the whole file loaded at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "found.h"
#include "lexidor/byte_buffer.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/input_file.h"
#include "lexidor/line_stream.h"
#include "lexidor/lines.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"
#include "naive_search.h" // a mode in messages
#include "random_text.h"
#include "search_parts.h"
#include "test_text.h"

namespace lexidor {
namespace {

using test::Cp;
namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        dir_ = fs::temp_directory_path() /
               ("lexidor-stream-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    ~TempFolder() { fs::remove_all(dir_); }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

using NumberedLines = std::vector<std::pair<std::size_t, std::string>>;

NumberedLines StreamedLines(const fs::path& path, std::size_t bufferSize) {
    LineStream stream(path, bufferSize);
    NumberedLines lines;
    LineBlock block;
    std::size_t expectedFirst = 0;
    while (stream.Next(block)) {
        EXPECT_GT(block.Count(), 0u) << "a block without lines";
        EXPECT_EQ(block.firstLine, expectedFirst) << "line numbers are not carried on";
        for (std::size_t i = 0; i < block.Count(); ++i) {
            lines.emplace_back(block.firstLine + i, std::string(block[i]));
        }
        expectedFirst = block.firstLine + block.Count();
    }
    return lines;
}

NumberedLines ResidentLines(const std::string& bytes) {
    const Dictionary dictionary = Dictionary::FromBytes(bytes);
    NumberedLines lines;
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        lines.emplace_back(i, std::string(dictionary[i]));
    }
    return lines;
}

// Texts whose rules can be split by a piece's edge; every buffer size from 1 byte up splits each of them
// everywhere, and the last sizes hold them whole.
TEST(LineStream, GivesTheLoadersLinesWhereverThePiecesEnd) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", Cp("čaj¤nápoj\r\nabakus¤počitadlo\r\nx¤y\r\n")},
        {"CR only", Cp("a¤b\rcc¤dd\r\reee¤f\r")},
        {"LF CR", "a\xA4"
                  "b\n\rc\xA4"
                  "d\n\r\n\r"},
        {"CR CR LF", "a\r\r\nb\r\r\n"},
        {"NUL inside a later piece", std::string("first\xA4line\r\nsecond\xA4li\0ne\r\nthird\r\n", 34)},
        {"NUL at the start", std::string("\0abc\r\n", 6)},
        {"trailing empty lines", "a\xA4"
                                 "b\r\n\r\n\n\r\r\n"},
        {"empty lines inside stay", "\r\n\r\na\r\n\r\n\r\nb\r\n\r\n"},
        {"no final break", "a\xA4"
                           "b\r\nlast\xA4line"},
        {"lines without a separator", "no separator\r\n\xA4"
                                      "only meaning\r\nword\xA4\r\n"},
        {"only breaks", "\r\n\n\r\r\n"},
        {"nothing", ""},
        {"a line longer than many pieces", std::string(100, 'w') + "\xA4" + std::string(300, 'm') + "\r\nx\r\n"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const fs::path path = folder.Write("lexidor.dat", c.bytes);
        const NumberedLines expected = ResidentLines(c.bytes);
        const Dictionary dictionary = Dictionary::FromBytes(c.bytes);
        for (const std::size_t size : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 16u, 64u, 1u << 20}) {
            {
                SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(size));
                EXPECT_EQ(StreamedLines(path, size), expected);
                // In stretches of uncut text: together they are the text up to its NUL, each begins a line, and
                // each first line's number counts the lines before it.
                LineStream stream(path, size);
                std::string_view text;
                std::size_t firstLine = 0;
                std::string joined;
                while (stream.NextText(text, firstLine)) {
                    EXPECT_FALSE(text.empty());
                    EXPECT_EQ(firstLine, CountLineEnds(joined.data(), joined.size()));
                    joined += text;
                }
                EXPECT_EQ(joined, dictionary.Text());
                // Unchecked stretches, whose lines and NUL the caller finds: the same text and the same numbers.
                LineStream unchecked(path, size, LineStream::kDefaultMaxLine);
                std::string joinedUnchecked;
                while (detail::UncheckedStretches::Next(unchecked, text, firstLine)) {
                    EXPECT_FALSE(text.empty());
                    EXPECT_EQ(firstLine, CountLineEnds(joinedUnchecked.data(), joinedUnchecked.size()));
                    std::size_t nul = 0;
                    const std::size_t ends = CountLineEnds(text.data(), text.size(), &nul);
                    detail::UncheckedStretches::Account(unchecked, ends, nul);
                    joinedUnchecked += text.substr(0, nul);
                }
                EXPECT_EQ(joinedUnchecked, dictionary.Text());
            }
        }
    }
}

// The search run piece by piece, for every mode, finds what the search of the whole file finds.
TEST(LineStream, SearchPieceByPieceFindsWhatTheWholeFileGives) {
    const std::string alphabet = "aAbBcC \xA4\xA4\r\n;\xE8\xC8\xE4\xE1";
    std::mt19937 random(1214);
    auto text = [&](std::size_t maxLength) { return test::RandomText(random, alphabet, maxLength); };
    TempFolder folder;
    for (int round = 0; round < 60; ++round) {
        std::string bytes = text(400);
        if (round % 3 == 2 && !bytes.empty()) {
            bytes[random() % bytes.size()] = '\0'; // the text ends there
        }
        const fs::path path = folder.Write("lexidor.dat", bytes);
        const Dictionary dictionary = Dictionary::FromBytes(bytes);
        for (int q = 0; q < 6; ++q) {
            const std::string query = text(q < 3 ? 1 : 4);
            for (const SearchMode mode : {smWordStarts, smWordContains, smMeaningContains, smInitialLetter}) {
                const std::size_t size = 1 + random() % 40;
                LineStream stream(path, size);
                FoundList streamed;
                LineBlock block;
                while (stream.Next(block)) {
                    SearchLines(block, query, mode, streamed);
                }
                ASSERT_EQ(streamed, test::Found(dictionary, query, mode))
                    << "mode " << mode << " query \"" << query << "\" buffer " << size << " round " << round;
                // Over unchecked stretches, the search counting the lines and finding the NUL itself.
                LineStream texts(path, size);
                FoundList counted;
                std::string_view stretch;
                std::size_t firstLine = 0;
                std::vector<TextMatch> matches;
                while (detail::UncheckedStretches::Next(texts, stretch, firstLine)) {
                    matches.clear();
                    std::size_t lineEnds = 0;
                    std::size_t nul = 0;
                    SearchTextToNul(stretch, firstLine, query, mode, matches, lineEnds, nul);
                    detail::UncheckedStretches::Account(texts, lineEnds, nul);
                    for (const TextMatch& match : matches) {
                        counted.push_back(match.line);
                        ASSERT_LE(match.offset + match.length, nul) << "a match past the NUL";
                    }
                }
                ASSERT_EQ(counted, test::Found(dictionary, query, mode))
                    << "unchecked, mode " << mode << " query \"" << query << "\" buffer " << size << " round " << round;
            }
        }
    }
}

// Empty lines are counted, never held: a megabyte of them between two entries goes through a buffer that may
// not grow past 64 bytes, and every line keeps its number; those at the end are still dropped.
TEST(LineStream, ManyEmptyLinesNeedNoRoom) {
    const std::size_t many = std::size_t{64} << 10;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"LF", "a\xA4"
               "b\n" +
                   std::string(many, '\n') +
                   "abd\xA4"
                   "c\n" +
                   std::string(many, '\n')},
        {"CR LF", "a\xA4"
                  "b\r\n" +
                      [&] {
                          std::string pairs;
                          for (std::size_t i = 0; i < many / 2; ++i) {
                              pairs += "\r\n";
                          }
                          return pairs;
                      }() +
                      "abd\xA4"
                      "c"},
        {"CR", "\r\r\ra\xA4"
               "b\r" +
                   std::string(many, '\r') + "abd\r\r"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        {
            SCOPED_TRACE(std::string(c.name));
            const fs::path path = folder.Write("lexidor.dat", c.bytes);
            LineStream stream(path, 16, 62);
            NumberedLines lines;
            std::size_t count = 0;
            LineBlock block;
            while (stream.Next(block)) {
                for (std::size_t i = 0; i < block.Count(); ++i) {
                    if (!block[i].empty()) {
                        lines.emplace_back(block.firstLine + i, std::string(block[i]));
                    }
                }
                count = block.firstLine + block.Count();
            }
            NumberedLines expected;
            const Dictionary dictionary = Dictionary::FromBytes(c.bytes);
            for (std::size_t i = 0; i < dictionary.Count(); ++i) {
                if (!dictionary[i].empty()) {
                    expected.emplace_back(i, std::string(dictionary[i]));
                }
            }
            EXPECT_EQ(lines, expected);
            EXPECT_EQ(count, dictionary.Count());
        }
    }
}

// A line that outgrows the buffer makes it grow up to the limit; a longer one is an error that names the line,
// from a file and from a pipe alike, never an exhausted memory.
TEST(LineStream, ALineOverTheLimitIsAClearError) {
    constexpr std::size_t kMax = 100;
    const std::string longest(kMax, 'w');
    const struct {
        const char* name;
        std::string bytes;
        const char* error; // nullptr: read whole
    } cases[] = {
        {"the longest line, CR LF", "a\r\n" + longest + "\r\nb\r\n", nullptr},
        {"the longest line, CR", "a\r" + longest + "\rb", nullptr},
        {"the longest line, last", "a\n\n" + longest, nullptr},
        {"one byte more", "a\r\n\r\n" + longest + "x\r\nb\r\n", "Line 3 is longer than 100 bytes"},
        {"far more, no break", std::string(10 * kMax, 'w'), "Line 1 is longer than 100 bytes"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const fs::path path = folder.Write("lexidor.dat", c.bytes);
        for (const std::size_t size : {1u, 7u, 64u}) {
            {
                SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(size));
                std::string error;
                NumberedLines lines;
                try {
                    LineStream stream(path, size, kMax);
                    LineBlock block;
                    while (stream.Next(block)) {
                        for (std::size_t i = 0; i < block.Count(); ++i) {
                            lines.emplace_back(block.firstLine + i, std::string(block[i]));
                        }
                    }
                } catch (const LoadError& e) {
                    error = e.what();
                }
                // The stretches of uncut text grow and fail the same way.
                std::string textError;
                std::string joined;
                try {
                    LineStream stream(path, size, kMax);
                    std::string_view text;
                    std::size_t firstLine = 0;
                    while (stream.NextText(text, firstLine)) {
                        joined += text;
                    }
                } catch (const LoadError& e) {
                    textError = e.what();
                }
                EXPECT_EQ(textError, error);
                if (c.error == nullptr) {
                    EXPECT_EQ(error, "");
                    EXPECT_EQ(lines, ResidentLines(c.bytes));
                    EXPECT_EQ(joined, c.bytes);
                } else {
                    EXPECT_EQ(error, "Cannot open file \"" + path.string() + "\". " + c.error);
                }
            }
        }
    }
}

TEST(LineStream, OpensAndFailsAsTheLoaderDoes) {
    TempFolder folder;
    const fs::path missing = folder.path() / "missing.dat";
    try {
        LineStream stream(missing);
        FAIL() << "no error for a missing file";
    } catch (const LoadError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot open file \"" + missing.string() + "\". ", 0), 0u)
            << error.what();
    }
}

#ifndef _WIN32
// Only a regular file is read: a named pipe would hang the start until a writer came, a device such as
// /dev/zero would be read until memory ran out. Both fail at once with the open-failure text.
TEST(NotARegularFile, IsRefusedWithoutWaitingOrReading) {
    TempFolder folder;
    const fs::path fifo = folder.path() / "fifo.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zeroLink = folder.path() / "zero.dat";
    fs::create_symlink("/dev/zero", zeroLink);
    const fs::path fileLink = folder.path() / "link.dat";
    fs::create_symlink(folder.Write("real.dat", "a\xA4"
                                                "b\r\n"),
                       fileLink);
    fs::create_directory(folder.path() / "folder.dat");

    const struct {
        fs::path path;
        std::string reason;
    } refused[] = {
        {fifo, "Not a regular file"},
        {zeroLink, "Not a regular file"},
        {folder.path() / "folder.dat", std::strerror(EISDIR)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.string());
        const std::string text = "Cannot open file \"" + c.path.string() + "\". " + c.reason;
        try {
            (void)LoadDictionary(c.path);
            ADD_FAILURE() << "LoadDictionary read it";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.what(), text);
        }
        try {
            LineStream stream(c.path);
            ADD_FAILURE() << "LineStream opened it";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.what(), text);
        }
    }
    // A link to a regular file is fine.
    EXPECT_EQ(LoadDictionary(fileLink).Count(), 1u);
    EXPECT_EQ(StreamedLines(fileLink, 4), (NumberedLines{{0, "a\xA4"
                                                             "b"}}));
}

// A file that another program cuts short while it is read, through every way of reading it: the reading ends
// with an error that says what happened, not with a silent end at the new end of the file. The cut falls behind
// the reading, ahead of it off a page's start and on one, and far ahead.
TEST(LineStream, AFileCutShortWhileReadIsAClearError) {
    std::string bytes;
    while (bytes.size() < (std::size_t{10} << 20)) {
        bytes += "word\xA4meaning of it\r\n";
    }
    // Each reader reads a first stretch, has the file cut, reads on to the end and returns how much text it got.
    using Reader = std::function<std::size_t(LineStream&, const std::function<void()>&)>;
    const auto unchecked = [](auto&& search) {
        return [search](LineStream& stream, const std::function<void()>& cut) {
            std::string_view text;
            std::size_t firstLine = 0;
            std::size_t read = 0;
            for (bool first = true; detail::UncheckedStretches::Next(stream, text, firstLine); first = false) {
                std::size_t lineEnds = 0;
                std::size_t nul = text.size();
                search(text, firstLine, lineEnds, nul);
                detail::UncheckedStretches::Account(stream, lineEnds, nul);
                read += nul;
                if (first) {
                    cut();
                }
            }
            return read;
        };
    };
    const auto withQuery = [&](const char* query, SearchMode mode) {
        return unchecked([prepared = Query(query, mode)](std::string_view text, std::size_t firstLine,
                                                         std::size_t& lineEnds, std::size_t& nul) {
            std::vector<TextMatch> matches;
            SearchTextToNul(text, firstLine, prepared, matches, lineEnds, nul);
        });
    };
    const struct {
        const char* name;
        Reader read;
    } readers[] = {
        {"blocks",
         [](LineStream& stream, const std::function<void()>& cut) {
             LineBlock block;
             std::size_t read = 0;
             for (bool first = true; stream.Next(block); first = false) {
                 EXPECT_EQ(block.text.find('\0'), std::string_view::npos) << "a lost byte was taken for text";
                 read += block.text.size();
                 if (first) {
                     cut();
                 }
             }
             return read;
         }},
        {"stretches",
         [](LineStream& stream, const std::function<void()>& cut) {
             std::string_view text;
             std::size_t firstLine = 0;
             std::size_t read = 0;
             for (bool first = true; stream.NextText(text, firstLine); first = false) {
                 EXPECT_EQ(text.find('\0'), std::string_view::npos) << "a lost byte was taken for text";
                 read += text.size();
                 if (first) {
                     cut();
                 }
             }
             return read;
         }},
        {"stretches counted by the contains scan", withQuery("meaning", smWordContains)},
        {"stretches counted by the meaning scan", withQuery("of", smMeaningContains)},
        {"stretches counted by the letter walk", withQuery("w", smInitialLetter)},
        {"stretches counted by the forgiving scan",
         unchecked([](std::string_view text, std::size_t firstLine, std::size_t& lineEnds, std::size_t& nul) {
             std::vector<TextMatch> matches;
             FoldedSearch("MEANING", smMeaningContains).SearchTextToNul(text, firstLine, matches, lineEnds, nul);
         })},
        {"stretches counted by the near-word pass",
         unchecked([](std::string_view text, std::size_t firstLine, std::size_t& lineEnds, std::size_t& nul) {
             NearWordSearch near("wordxyz");
             if (!near.OfferUncheckedText(text, firstLine, lineEnds)) {
                 lineEnds = CountLineEnds(text.data(), text.size(), &nul);
             }
         })},
    };
    TempFolder folder;
    for (const auto& reader : readers) {
        {
            for (const std::size_t cut :
                 {std::size_t{1000}, (std::size_t{1} << 20) + 100, std::size_t{4} << 20, (std::size_t{5} << 20) + 3}) {
                SCOPED_TRACE(std::string(reader.name) + ", cut at " + std::to_string(cut));
                const fs::path path = folder.Write("lexidor.dat", bytes);
                std::string error;
                std::size_t read = 0;
                try {
                    LineStream stream(path, LineStream::kDefaultBufferSize, LineStream::kDefaultMaxLine);
                    read = reader.read(stream, [&] { fs::resize_file(path, cut); });
                } catch (const LoadError& e) {
                    error = e.what();
                }
                EXPECT_EQ(error, "Cannot open file \"" + path.string() + "\". " + kFileBecameShorter);
                EXPECT_LE(read, cut);
            }
        }
    }
    // A file read whole (LoadDictionary) that is cut after it was opened.
    const fs::path path = folder.Write("lexidor.dat", bytes);
    InputFile input(path);
    fs::resize_file(path, 1000);
    try {
        (void)ReadWhole(input);
        ADD_FAILURE() << "a file read short was taken whole";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.what(), "Cannot open file \"" + path.string() + "\". " + kFileBecameShorter);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define LEXIDOR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXIDOR_UNDER_ASAN 1
#endif
#endif

// A read whose memory runs out names how far it came. Standard input from /dev/zero never ends; a child process
// with a small address space reads it whole.
TEST(ReadWhole, OutOfMemorySaysHowManyBytesWereRead) {
#if defined(LEXIDOR_UNDER_ASAN)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#else
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        const int zero = ::open("/dev/zero", O_RDONLY);
        ::dup2(zero, STDIN_FILENO);
        const rlimit limit{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        std::string message = "no error";
        try {
            InputFile input = InputFile::StandardInput();
            (void)ReadWhole(input);
        } catch (const LoadError& error) {
            message = error.what();
        } catch (...) {
            message = "another error";
        }
        (void)!::write(pipeFds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        message.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string prefix = "Cannot read standard input. Not enough memory to read it (";
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    const std::size_t bytes = std::stoull(message.substr(prefix.size()));
    EXPECT_GE(bytes, std::size_t{1} << 20) << message; // far more than nothing was read before memory ran out
    EXPECT_EQ(message.substr(message.size() - 7), " bytes)") << message;
#endif
}
#endif

} // namespace
} // namespace lexidor
