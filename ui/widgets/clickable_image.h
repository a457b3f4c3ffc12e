// A picture that reports clicks and carries a numeric tag (the navigation pictures' tags are page commands).
// The picture is drawn at its natural size from the top left corner, neither stretched nor centred.
#pragma once

#include "clickable_label.h"

namespace lexidor::ui {

class ClickableImage : public ClickableLabel {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit ClickableImage(QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // A resource path such as ":/icons/imgFind.ico"; a missing resource leaves the control blank.
    QString picture() const { return picture_; }
    void setPicture(const QString& path);

private:
    int tag_ = 0;
    QString picture_;
};

} // namespace lexidor::ui
