#include "popup_window.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "popup_texts.h"

namespace lexidor::popup {
namespace {

QString FromCp1250(std::string_view bytes) {
    return QString::fromStdU16String(Cp1250ToUtf16(bytes));
}

// A paragraph with a small gap below it instead of the rich text's default 12 pixels above and below: the
// popup should be no taller than its text.
QString Paragraph(const QString& html) {
    return QStringLiteral("<p style=\"margin-top:0; margin-bottom:6px\">") + html + QStringLiteral("</p>");
}

} // namespace

QString PopupHtml(const QString& word, const WordLookup& lookup, const QStringList& names) {
    QString html;
    if (!lookup.formOf.empty()) {
        QStringList headwords;
        for (const std::string& headword : lookup.formOf) {
            headwords << FromCp1250(headword);
        }
        html += Paragraph(QStringLiteral("<i>") + FormOfText(word, headwords).toHtmlEscaped() + QStringLiteral("</i>"));
    }
    for (const FoundEntry& entry : lookup.entries) {
        QString text = QStringLiteral("<b>") + FromCp1250(entry.word).toHtmlEscaped() + QStringLiteral("</b>");
        if (names.size() > 1) {
            text += QStringLiteral(" <i>(") +
                    FromDictionaryText(names.value(static_cast<qsizetype>(entry.dictionary))).toHtmlEscaped() +
                    QStringLiteral(")</i>");
        }
        // The meaning's "; " turns into CR LF as in the window's meaning pane, and each of them into a break.
        const QStringList lines = FromCp1250(MeaningForDisplay(entry.meaning)).split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
            text += QStringLiteral("<br>") + line.toHtmlEscaped();
        }
        html += Paragraph(text);
    }
    if (lookup.entries.empty()) {
        html += Paragraph(NothingFoundText(word).toHtmlEscaped());
        if (!lookup.nearWords.empty()) {
            QStringList near;
            for (const std::string& nearWord : lookup.nearWords) {
                near << FromCp1250(nearWord);
            }
            html += Paragraph(NearWordsText(near).toHtmlEscaped());
        }
    }
    for (const DictionaryProblem& problem : lookup.problems) {
        html += Paragraph(QStringLiteral("<i>") +
                          UnreadableDictionaryText(names.value(static_cast<qsizetype>(problem.dictionary)),
                                                   QString::fromUtf8(problem.reason))
                              .toHtmlEscaped() +
                          QStringLiteral("</i>"));
    }
    return html;
}

QString MessageHtml(const QString& message) {
    return Paragraph(message.toHtmlEscaped());
}

QRect PopupGeometry(QSize size, std::optional<QPoint> pointer, const QRect& available) {
    size = size.boundedTo(available.size());
    if (!pointer) {
        return {available.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1), size};
    }
    // Off the pointer by a gap, so that the pointer does not hide the first letters.
    constexpr int kGap = 16;
    int x = pointer->x() + kGap;
    if (x + size.width() > available.right() + 1) {
        x = pointer->x() - kGap - size.width();
    }
    int y = pointer->y() + kGap;
    if (y + size.height() > available.bottom() + 1) {
        y = pointer->y() - kGap - size.height();
    }
    x = std::clamp(x, available.left(), available.right() + 1 - size.width());
    y = std::clamp(y, available.top(), available.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

PopupWindow::PopupWindow(const QString& title, const QString& html, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), text_(new QTextBrowser(this)) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The text's frame is the window's border: the window manager draws none.
    text_->setFrameShape(QFrame::Box);
    // No larger than its text: a scroll area would otherwise ask for a few lines more than one entry needs.
    text_->setMinimumSize(1, 1);
    text_->setOpenLinks(false);
    text_->setHtml(html);
    text_->setAccessibleName(title);
    layout->addWidget(text_);
}

QSize PopupWindow::WantedSize() const {
    const QFontMetrics metrics = text_->fontMetrics();
    const int frame = 2 * text_->frameWidth();
    const int width = metrics.averageCharWidth() * 48 + frame;
    // Laid out on a copy: the browser lays its own document out at its width of the moment, not yet the window's.
    const std::unique_ptr<QTextDocument> document(text_->document()->clone());
    document->setTextWidth(width - frame - text_->verticalScrollBar()->sizeHint().width());
    const int height = static_cast<int>(document->size().height()) + frame;
    return {width, std::clamp(height, metrics.lineSpacing() * 3, metrics.lineSpacing() * 18)};
}

void PopupWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // Closed once the focus has gone elsewhere; a window that never had it (no window manager gave it) stays.
        if (isActiveWindow()) {
            wasActive_ = true;
        } else if (wasActive_) {
            reject();
        }
    }
    QDialog::changeEvent(event);
}

} // namespace lexidor::popup
