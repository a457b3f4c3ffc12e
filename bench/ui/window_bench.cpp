// Speed of the main window against the core alone, on a written 1,000,000-line dictionary.
//   window_bench --benchmark_filter=...     (sets QT_QPA_PLATFORM=offscreen itself)
#include "lexidor_u.h"
#include "widgets/application.h"
#include "widgets/messages.h"

#include <lexidor/cp1250.h>
#include <lexidor/dictionary.h>
#include <lexidor/search.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kLines = 1000000;

// "a0000000¤význam 0; druhý řádek" .. in Windows-1250; every word starts with "a", so "a" finds every line.
// LEXIDOR_BENCH_DICTIONARY names another file instead (e.g. one of make_big_dictionary's, for the scale figures).
const std::filesystem::path& BigDictionary() {
    static QTemporaryDir dir;
    static const std::filesystem::path path = [] {
        if (const QByteArray given = qgetenv("LEXIDOR_BENCH_DICTIONARY"); !given.isEmpty()) {
            return std::filesystem::path(given.toStdString());
        }
        const std::filesystem::path file = dir.filePath(QStringLiteral("lexidor.dat")).toStdString();
        std::ofstream out(file, std::ios::binary);
        char line[96];
        for (int i = 0; i < kLines; ++i) {
            const int n = std::snprintf(line, sizeof line,
                                        "a%07d\xA4v\xFDznam %d; druh\xFD \xF8\xE1"
                                        "dek\r\n",
                                        i, i);
            out.write(line, n);
        }
        return file;
    }();
    return path;
}

const lexidor::Dictionary& LoadedDictionary() {
    static const lexidor::Dictionary dictionary = lexidor::LoadDictionary(BigDictionary());
    return dictionary;
}

// The window of the benchmarks, made at the first that needs it; main closes it while the application still runs
// (a window left to the statics' end outlives the application and crashes the exit).
std::unique_ptr<TForm1> window;

TForm1& Window() {
    if (!window) {
        window = std::make_unique<TForm1>(BigDictionary());
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    return *window;
}

template <typename T> T* Control(const char* name) {
    return Window().findChild<T*>(QString::fromLatin1(name));
}

// Queries: 0 "a" (every line), 1 "a00012" (10 lines), 2 "b" (none).
const char* const kQueries[] = {"a", "a00012", "b"};

void CoreSearch(benchmark::State& state) {
    const lexidor::Dictionary& dictionary = LoadedDictionary();
    lexidor::FoundList found;
    for (auto _ : state) {
        lexidor::SearchWords(dictionary, kQueries[state.range(0)], lexidor::smWordStarts, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(CoreSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Enter in the search box: the search, the range rebuild and the filled first page.
void EnterToFirstPage(benchmark::State& state) {
    QLineEdit* edit = Control<QLineEdit>("edtFind");
    QTreeWidget* list = Control<QTreeWidget>("LVVysledek");
    edit->setText(QString::fromLatin1(kQueries[state.range(0)]));
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_Return);
    }
    state.counters["rows"] = list->topLevelItemCount();
}
BENCHMARK(EnterToFirstPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A pasted paragraph of characters, in UTF-16 as the search box holds it.
QString Paragraph(std::int64_t characters) {
    const QString sentence = QStringLiteral("Slovo cizího původu, jehož význam vykládá tento slovník. ");
    QString paragraph;
    while (paragraph.size() < characters) {
        paragraph += sentence;
    }
    paragraph.truncate(static_cast<qsizetype>(characters));
    return paragraph;
}

// Enter with a paragraph of state.range(0) characters in the mode state.range(1) (starts, contains, meaning):
// the search box takes any length, and the search must cost about what a short query costs. CoreLongQuery is
// the search alone, which tells it from the line edit's own layout of the text.
void EnterLongQuery(benchmark::State& state) {
    QLineEdit* edit = Control<QLineEdit>("edtFind");
    QComboBox* modes = Control<QComboBox>("cmbDruhHledani");
    modes->setCurrentIndex(static_cast<int>(state.range(1)));
    edit->setText(Paragraph(state.range(0)));
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_Return);
    }
    modes->setCurrentIndex(0);
}
void CoreLongQuery(benchmark::State& state) {
    const lexidor::Dictionary& dictionary = LoadedDictionary();
    const std::optional<std::string> query = lexidor::Utf16ToCp1250(Paragraph(state.range(0)).toStdU16String());
    lexidor::FoundList found;
    for (auto _ : state) {
        lexidor::SearchWords(dictionary, *query, static_cast<lexidor::SearchMode>(state.range(1)), found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(EnterLongQuery)
    ->ArgsProduct({{1000, 18000, 36000, 117000}, {0, 1, 2}})
    ->ArgNames({"chars", "mode"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CoreLongQuery)
    ->ArgsProduct({{1000, 18000, 36000, 117000}, {0, 1, 2}})
    ->ArgNames({"chars", "mode"})
    ->Unit(benchmark::kMillisecond);

// Page size 20 -> 10 with every line found: 100,000 range texts rebuilt and the first page shown.
void PageSizeTo10(benchmark::State& state) {
    QLineEdit* edit = Control<QLineEdit>("edtFind");
    QComboBox* sizes = Control<QComboBox>("cmbPocet");
    QComboBox* ranges = Control<QComboBox>("cmbOdDo");
    edit->setText(QStringLiteral("a"));
    QTest::keyClick(edit, Qt::Key_Return);
    for (auto _ : state) {
        state.PauseTiming();
        sizes->setCurrentIndex(1); // from code: reports nothing
        state.ResumeTiming();
        QTest::keyClick(sizes, Qt::Key_Home); // the user's choice of "10"
    }
    state.counters["ranges"] = ranges->count();
    state.SetLabel(ranges->itemText(ranges->count() - 1).toStdString());
}
BENCHMARK(PageSizeTo10)->Unit(benchmark::kMillisecond);

void LoadDictionaryAlone(benchmark::State& state) {
    for (auto _ : state) {
        lexidor::Dictionary dictionary = lexidor::LoadDictionary(BigDictionary());
        benchmark::DoNotOptimize(dictionary.Count());
        state.PauseTiming();
        dictionary = lexidor::Dictionary();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadDictionaryAlone)->Unit(benchmark::kMillisecond);

// Window created (its FormCreate loads the dictionary) and shown.
void StartupToShownWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>(BigDictionary());
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            state.SkipWithError("window not exposed");
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToShownWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    lexidor::ui::Application app(argc, argv);
    lexidor::ui::SetMessageBoxHandler([](const lexidor::ui::MessageBoxRequest& box) {
        std::fprintf(stderr, "message box: %s\n", box.text.toLocal8Bit().constData());
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
