// The standard error report: its full-stop rule, and a failure escaping an event handler reaching it.
#include "recorded_boxes.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

TEST(ErrorReport, FullStopRule) {
    // The last character decides. A letter or digit gets a full stop, so "a/b" and "1 - 2" grow
    // one whatever stands inside them, and "ř" shows that letters outside ASCII count too. Closing
    // punctuation, as in "x)" or "x-", and an empty text stay as they are.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Boom", "Boom."},   {"Done.", "Done."}, {"x)", "x)"}, {"Stop!", "Stop!"},      {"a/b", "a/b."},
        {"1 - 2", "1 - 2."}, {"x-", "x-"},       {"", ""},     {"Chyba ř", "Chyba ř."},
    };
    for (const auto& [description, shown] : cases) {
        EXPECT_EQ(lexidor::ui::ErrorReportText(description), shown) << description.toStdString();
    }
}

class Throwing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            throw std::runtime_error("Vnitřní chyba");
        }
        return QObject::event(e);
    }
};

TEST(ErrorReport, FailureEscapingAHandlerReachesTheReportAndTheProgramGoesOn) {
    // Must exist before the event is sent, so that the report is stored here instead of opening a
    // modal box that would block the test.
    RecordedBoxes recorded;
    Throwing target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QApplication::sendEvent(&target, &event));
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].caption, QStringLiteral("Lexidor cizích slov"));
    EXPECT_EQ(recorded.boxes[0].text, QStringLiteral("Vnitřní chyba."));
    EXPECT_EQ(recorded.boxes[0].icon, QMessageBox::Critical);
    // Posted events on the same object keep being handled.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    // Delivers the posted event at once, without an event loop. Its handler throws as well, hence
    // the second box.
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(recorded.boxes.size(), 2u);
}

} // namespace
