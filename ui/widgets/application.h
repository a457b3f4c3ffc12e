// The application object: a failure that escapes an event handler reaches the standard error report, and the
// program goes on with the next event.
#pragma once

#include <QApplication>

namespace lexidor::ui {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace lexidor::ui
