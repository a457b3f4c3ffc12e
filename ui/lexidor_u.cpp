#include "lexidor_u.h"

#include "ui_lexidor_u.h"

#include "lexidor_contact.h"
#include "widgets/clickable_image.h"
#include "widgets/letter_label.h"
#include "widgets/meaning_pane.h"
#include "widgets/messages.h"
#include "widgets/range_list_model.h"
#include "widgets/result_list.h"
#include "widgets/search_edit.h"
#include "widgets/splitter.h"

#include <lexidor/cp1250.h>
#include <lexidor/paging.h>
#include <lexidor/platform.h>
#include <lexidor/text.h>

#include <QCloseEvent>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QScreen>

#include <new>
#include <stdexcept>
#include <utility>

using lexidor::ui::ClickableImage;
using lexidor::ui::LetterLabel;

namespace {

QString FromCp1250(std::string_view bytes) {
    return QString::fromStdU16String(lexidor::Cp1250ToUtf16(bytes));
}

// Font A ("Arial", 13 pixels, bold) and font B (16 pixels). Where Arial is missing, Liberation Sans has the same
// metrics and stands in.
QFont WindowFont(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

const QColor kLime(0, 255, 0);

} // namespace

TForm1::TForm1(std::filesystem::path dataFile, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), dataFile_(std::move(dataFile)) {
    ui->setupUi(this);
    ApplyLooks();
    SetUpRangeBox();
    SetUpSplitter();
    BindEvents();
    ui->edtFind->setFocus(Qt::OtherFocusReason);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::ApplyLooks() {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));

    // Title bar: system menu, minimise and close; no maximise. The width is fixed, the height has a minimum.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/lexidor.ico")));
    resize(487, 313);
    setMinimumSize(487, 313);
    setMaximumWidth(487);
    move(485, 484);

    // The .ui format knows fonts only in points; the window's fonts are given in pixels.
    const QFont fontA = WindowFont(13);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtFind, ui->cmbPocet, ui->cmbOdDo, ui->cmbDruhHledani,
                                                      ui->Label1, ui->LVVysledek, ui->LVVysledek->header()}) {
        w->setFont(fontA);
    }
    for (LetterLabel* letter : ui->Panel5->findChildren<LetterLabel*>()) {
        letter->setFont(fontA);
    }
    ui->mm->setFont(WindowFont(16));

    // The result list and the meaning pane take the colour of the panels, not of edit fields.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->LVVysledek, ui->mm}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        w->setPalette(pal);
    }

    const QIcon listPicture(QStringLiteral(":/icons/list.ico"));
    ui->LVVysledek->setRowIcon(listPicture);
    ui->LVVysledek->headerItem()->setIcon(0, listPicture);
    ui->LVVysledek->header()->resizeSection(0, 460);
}

void TForm1::SetUpRangeBox() {
    // The range box lists its ranges from a model; a drop-down list of 100,000 ranges must not measure them all.
    ranges_ = new lexidor::ui::RangeListModel(this);
    ui->cmbOdDo->setModel(ranges_);
    ui->cmbOdDo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* view = qobject_cast<QListView*>(ui->cmbOdDo->view())) {
        view->setUniformItemSizes(true);
    }
    ranges_->SetRanges(0, 1);
    ui->cmbOdDo->setCurrentIndex(0);
}

void TForm1::SetUpSplitter() {
    // The splitter may leave the result panel 28 pixels and shut the meaning panel; neither control's own
    // minimum may then push the window taller.
    ui->LVVysledek->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    ui->mm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    ui->Splitter1->SetControls(ui->Panel4, ui->Panel2);
}

void TForm1::BindEvents() {
    connect(ui->imgFind, &ClickableImage::clicked, this, &TForm1::imgFindClick);
    connect(ui->edtFind, &lexidor::ui::SearchEdit::keyDown, this, &TForm1::edtFindKeyDown);
    connect(ui->imgInfo, &ClickableImage::clicked, this, &TForm1::imgInfoClick);
    for (ClickableImage* picture : {ui->imgFirst, ui->imgPrevious, ui->imgNext, ui->imgLast}) {
        connect(picture, &ClickableImage::clicked, this, [this, picture] { imgFirstClick(picture); });
    }
    // The boxes report only the user's choices (activated, also for the same item again); filling and selecting
    // from code report nothing, so ShowPage never runs twice through the range box.
    connect(ui->cmbPocet, &QComboBox::activated, this, &TForm1::cmbPocetChange);
    connect(ui->cmbOdDo, &QComboBox::activated, this, &TForm1::cmbOdDoChange);
    for (LetterLabel* letter : ui->Panel5->findChildren<LetterLabel*>()) {
        connect(letter, &LetterLabel::clicked, this, [this, letter] { Label7Click(letter); });
        connect(letter, &LetterLabel::mouseMoved, this, [this, letter] { Label7MouseMove(letter); });
        connect(letter, &LetterLabel::mouseLeft, this, [this, letter] { Label7MouseLeave(letter); });
    }
    connect(ui->LVVysledek, &QTreeWidget::itemSelectionChanged, this, &TForm1::LVVysledekChange);
    connect(ui->mm, &lexidor::ui::MeaningPane::changed, this, &TForm1::mmChange);
}

QString TForm1::InfoText() {
    const QStringList lines{
        QStringLiteral("Aplikace: Lexidor cizích slov"),
        QStringLiteral("Verze: 1.0"),
        QStringLiteral("Datum: 5.2.2006"),
        QStringLiteral("Autor: Brelk"),
        QStringLiteral("Kontakt: ") + QString::fromUtf8(lexidor::ui::kContact),
        QString(),
        QStringLiteral("Info: Veškerá slova s významy jsou uložená v souboru \"lexidor.dat\"."),
        QStringLiteral("Tento soubor lze libovolně modifikovat v případě zachování správného"),
        QStringLiteral("zápisu: \"slovo¤vyznam\". V textu významu je středník následovaný"),
        QStringLiteral("mezerou nahrazován za přechod na další řádek!"),
    };
    return lines.join(u'\n');
}

void TForm1::FormCreate() {
    if (!lexidor::FileExists(dataFile_)) {
        lexidor::ui::ShowMessageBox(nullptr, QStringLiteral("Chyba"),
                                    QStringLiteral("Soubor \"lexidor.dat\" s daty nenalezen!"), QMessageBox::Warning);
        // Quitting is ignored before the loop runs, so the program asks Refused() and never enters it.
        refused_ = true;
        return;
    }
    FoundList = std::make_unique<lexidor::FoundList>();
    Dictionary = std::make_unique<lexidor::Dictionary>();
    try {
        *Dictionary = lexidor::LoadDictionary(dataFile_);
    } catch (const lexidor::NotEnoughMemory& failure) {
        lexidor::ui::ShowErrorReport(TooLargeText(dataFile_, failure.Bytes()));
    } catch (const std::bad_alloc&) {
        // The lines did not fit beside the text.
        std::error_code ec;
        const std::uint64_t size = std::filesystem::file_size(dataFile_, ec);
        lexidor::ui::ShowErrorReport(TooLargeText(dataFile_, ec ? 0 : size));
    } catch (const std::exception& failure) {
        lexidor::ui::ShowErrorReport(QString::fromUtf8(failure.what()));
    }
}

QString TForm1::TooLargeText(const std::filesystem::path& file, std::uint64_t bytes) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    return QStringLiteral("Slovník \"%1\" je příliš velký: jeho %2 bajtů se nevejde do paměti")
        .arg(QString::fromStdString(lexidor::PathToUtf8(ec ? file : full)),
             QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(static_cast<qulonglong>(bytes)));
}

void TForm1::FormClose() {
    FoundList.reset();
    Dictionary.reset();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

QPoint TForm1::PlaceOnScreen(const QRect& frame, const QRect& available) {
    int x = std::min(frame.x(), available.x() + available.width() - frame.width());
    int y = std::min(frame.y(), available.y() + available.height() - frame.height());
    return {std::max(x, available.x()), std::max(y, available.y())};
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) {
        return;
    }
    placed_ = true;
    if (const QScreen* where = screen()) {
        const QRect frame = frameGeometry();
        const QPoint shift = PlaceOnScreen(frame, where->availableGeometry()) - frame.topLeft();
        if (!shift.isNull()) {
            move(pos() + shift);
        }
    }
}

void TForm1::SearchWords(const QString& query, lexidor::SearchMode mode) {
    if (!FoundList) {
        return;
    }
    try {
        const std::optional<std::string> bytes = lexidor::Utf16ToCp1250(query.toStdU16String());
        if (!bytes || !Dictionary) {
            FoundList->clear();
            return;
        }
        lexidor::SearchWords(*Dictionary, *bytes, mode, *FoundList);
    } catch (...) {
        // A scan that fails ends silently with what it had found so far.
    }
}

char TForm1::BaseLetter(std::string_view line) const {
    return lexidor::BaseLetter(line);
}

void TForm1::cmbPocetChange() {
    try {
        ranges_->Clear();
        if (!FoundList || FoundList->empty()) {
            ranges_->SetRanges(0, 1);
            ui->cmbOdDo->setCurrentIndex(0);
            ui->LVVysledek->clear();
            return;
        }
        std::size_t size = 0;
        if (!lexidor::ParseDecimal(ui->cmbPocet->currentText().toStdString(), size) || size == 0) {
            throw std::invalid_argument("page size");
        }
        ranges_->SetRanges(FoundList->size(), size);
        ui->cmbOdDo->setCurrentIndex(0);
        ShowPage(lexidor::pcFirst);
    } catch (...) {
        // A failed rebuild keeps what it had done; no message.
    }
}

void TForm1::ShowPage(lexidor::PageCommand command) {
    lexidor::ui::ResultList& list = *ui->LVVysledek;
    lexidor::ui::UpdateSuspension suspended(list);
    // The page's rows go into the list in one step; a failure part-way still leaves the rows made before it.
    std::vector<std::pair<QString, QString>> rows;
    try {
        list.clear();
        const long selected = lexidor::MovePage(command, ui->cmbOdDo->currentIndex(), ui->cmbOdDo->count());
        ui->cmbOdDo->setCurrentIndex(static_cast<int>(selected));
        const std::optional<lexidor::PageRange> range =
            lexidor::ParsePageRange(ui->cmbOdDo->currentText().toStdString());
        if (!range) {
            return;
        }
        if (!FoundList || FoundList->empty() || range->b < range->a || !Dictionary) {
            return;
        }
        rows.reserve(range->b - range->a + 1 <= 50 ? range->b - range->a + 1 : 0);
        for (std::size_t k = range->a - 1; k <= range->b - 1; ++k) {
            const std::size_t line = FoundList->at(k);
            rows.emplace_back(FromCp1250(lexidor::EntryWord(Dictionary->Line(line))),
                              QString::fromStdString(lexidor::DecimalText(line)));
        }
    } catch (...) {
        // A failed fill keeps the rows made so far; repainting resumes as the suspension ends.
    }
    try {
        list.AddRows(rows);
    } catch (...) {
    }
}

void TForm1::cmbOdDoChange() {
    ShowPage(lexidor::pcSelected);
}

void TForm1::imgFirstClick(ClickableImage* sender) {
    if (sender != nullptr) {
        ShowPage(static_cast<lexidor::PageCommand>(sender->tag())); // a tag outside the commands moves nothing
    }
}

void TForm1::imgFindClick() {
    SearchWords(ui->edtFind->text(), static_cast<lexidor::SearchMode>(ui->cmbDruhHledani->currentIndex()));
    cmbPocetChange();
}

void TForm1::edtFindKeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return;
    }
    imgFindClick();
    ui->edtFind->selectAll();
}

void TForm1::Label7Click(LetterLabel* sender) {
    if (sender == nullptr) {
        return;
    }
    SearchWords(sender->text(), lexidor::smInitialLetter);
    cmbPocetChange();
    ShowPage(lexidor::pcFirst);
}

int TForm1::PixelsForPoints(int points) const {
    return qRound(points * logicalDpiY() / 72.0);
}

// Face, boldness and box stay; only the size and the colour change.
void TForm1::SetLetterLook(LetterLabel* label, int points, const QColor& colour) {
    if (label == nullptr) {
        return;
    }
    QFont font = label->font();
    font.setPixelSize(PixelsForPoints(points));
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

void TForm1::Label7MouseMove(LetterLabel* sender) {
    SetLetterLook(sender, 13, kLime);
}

void TForm1::Label7MouseLeave(LetterLabel* sender) {
    SetLetterLook(sender, 10, Qt::black);
}

void TForm1::LVVysledekChange() {
    lexidor::ui::MeaningPane& pane = *ui->mm;
    try {
        pane.clear();
        if (ui->LVVysledek->selectedItems().isEmpty()) {
            return;
        }
        std::size_t line = 0;
        if (!lexidor::ParseDecimal(ui->LVVysledek->SelectedSecondValue().toStdString(), line) || !Dictionary) {
            throw std::invalid_argument("line number");
        }
        QString text = FromCp1250(lexidor::MeaningForDisplay(lexidor::EntryMeaning(Dictionary->Line(line))));
        // The display form breaks lines with CR LF; the pane's line break is LF alone.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        pane.SetText(text);
    } catch (...) {
        // The pane stays as it is, already emptied.
    }
}

void TForm1::mmChange() {
    ui->mm->SetVerticalScrollBar(ui->mm->VisualLineCount() > 3);
}

void TForm1::imgInfoClick() {
    lexidor::ui::ShowMessageBox(this, QStringLiteral("Informace"), InfoText(), QMessageBox::Information);
}
