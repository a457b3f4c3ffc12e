// Answers every modal box of the program while it lives, keeping the requests instead of showing them.
#pragma once

#include "widgets/messages.h"

#include <vector>

class RecordedBoxes {
public:
    RecordedBoxes() {
        previous_ = lexidor::ui::SetMessageBoxHandler(
            [this](const lexidor::ui::MessageBoxRequest& request) { boxes.push_back(request); });
    }
    ~RecordedBoxes() { lexidor::ui::SetMessageBoxHandler(previous_); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    std::vector<lexidor::ui::MessageBoxRequest> boxes;

private:
    lexidor::ui::MessageBoxHandler previous_;
};
