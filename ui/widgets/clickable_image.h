// A picture that reports clicks and carries a numeric tag (the navigation pictures' tags are page commands).
// The picture is drawn at its natural size from the top left corner, neither stretched nor centred.
#pragma once

#include <QLabel>

namespace lexidor::ui {

class ClickableImage : public QLabel {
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

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int tag_ = 0;
    bool pressed_ = false;
    QString picture_;
};

} // namespace lexidor::ui
