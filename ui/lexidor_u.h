// The main window TForm1 (Form1). The layout is declared in lexidor_u.ui; this class binds the events to the
// handlers and keeps the two lists of a run: the Dictionary and the FoundList.
#pragma once

#include <QWidget>

#include <lexidor/dictionary.h>
#include <lexidor/paging.h>
#include <lexidor/search.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace Ui {
class TForm1;
}

namespace lexidor::ui {
class ClickableImage;
class LetterLabel;
class RangeListModel;
} // namespace lexidor::ui

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate on dataFile (the program passes DataFilePath()).
    explicit TForm1(std::filesystem::path dataFile, QWidget* parent = nullptr);
    ~TForm1() override;

    // True when FormCreate found no data file: the missing-file warning has been shown and the program must end
    // without showing the window.
    bool Refused() const { return refused_; }

    // The window opens at its designed place, 485, 484, when its frame fits there on the screen; on a smaller
    // screen it moves left and up just enough to lie inside the screen's available area, never past its top
    // left corner: frame 0,0 495x340 designed at 485,484 on 0,0 1366x728 -> 485,388.
    static QPoint PlaceOnScreen(const QRect& frame, const QRect& available);

    // The ten lines of the information box, joined by "\n"; line 5 ends in the build's contact address.
    static QString InfoText();
    // What the error report says when the dictionary does not fit in the memory: the file's full path and its
    // size, "Slovník "/x/lexidor.dat" je příliš velký: jeho 1 073 741 824 bajtů se nevejde do paměti".
    static QString TooLargeText(const std::filesystem::path& file, std::uint64_t bytes);

public slots:
    void FormCreate();
    void FormClose();
    void imgFindClick();
    void edtFindKeyDown(int key, Qt::KeyboardModifiers shift);
    void Label7Click(lexidor::ui::LetterLabel* sender);
    void Label7MouseMove(lexidor::ui::LetterLabel* sender);
    void Label7MouseLeave(lexidor::ui::LetterLabel* sender);
    void LVVysledekChange();
    void mmChange();
    void imgInfoClick();
    void cmbPocetChange();
    void cmbOdDoChange();
    void imgFirstClick(lexidor::ui::ClickableImage* sender);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The query is turned into Windows-1250, the dictionary's code page. A query holding a character that code
    // page cannot write (e.g. "ā") can occur in no line, so the search then finds nothing.
    void SearchWords(const QString& query, lexidor::SearchMode mode);
    char BaseLetter(std::string_view line) const;
    void ShowPage(lexidor::PageCommand command);

    // The window's frame, fonts, colours and the list's picture.
    void ApplyLooks();
    void SetUpRangeBox();
    void SetUpSplitter();
    void BindEvents();
    int PixelsForPoints(int points) const;
    void SetLetterLook(lexidor::ui::LetterLabel* label, int points, const QColor& colour);

    std::unique_ptr<Ui::TForm1> ui;
    lexidor::ui::RangeListModel* ranges_ = nullptr;
    std::filesystem::path dataFile_;
    bool refused_ = false;
    bool placed_ = false;
    // Created by FormCreate, released by FormClose; absent when the data file is missing.
    std::unique_ptr<lexidor::FoundList> FoundList;
    std::unique_ptr<lexidor::Dictionary> Dictionary;
};
