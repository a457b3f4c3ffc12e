// The window as drawn: every picture shows at its place, and a screenshot with results and a selected meaning
// is kept beside the test (lexidor-window.png) to be looked at.
#include "window_fixture.h"

#include "test_text.h"
#include "widgets/clickable_image.h"
#include "widgets/meaning_pane.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>

namespace {

using lexidor::test::Cp;

// Compares whole QRgb values, alpha included, so a pixel one shade off already counts; an image
// with no pixels gives 0.
int PixelsUnlike(const QImage& image, QRgb background) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return count;
}

TEST_F(WindowTest, PicturesAreDrawnAtTheirSizes) {
    Open(DatBytes({Cp("abak¤počítadlo; deska; tabulka; předmět; výpočet"), Cp("abdikace¤vzdání se trůnu"),
                   Cp("abeceda¤písmena")}));
    Search(QStringLiteral("ab"));
    ClickRow(0);
    // The first row's five meanings each take a line of their own, hence four line breaks; lines
    // wrapped at the pane's width add none.
    ASSERT_EQ(mm()->toPlainText().count(u'\n'), 4);
    const QImage shot = form->grab().toImage();
    // grab() renders in device pixels: at a ratio of 2 the shot is 974 by 626.
    ASSERT_EQ(shot.size(), QSize(487, 313) * shot.devicePixelRatio());
    EXPECT_TRUE(shot.save(QDir::current().filePath(QStringLiteral("lexidor-window.png"))));

    const QRgb face = form->palette().color(QPalette::Window).rgb();
    for (const char* name : {"imgFind", "imgInfo", "imgFirst", "imgPrevious", "imgNext", "imgLast"}) {
        SCOPED_TRACE(name);
        auto* picture = Find<lexidor::ui::ClickableImage>(name);
        ASSERT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), picture->size());
        const QImage drawn = picture->grab().toImage();
        // A loaded pixmap could still be left unpainted, so more than a quarter of the grabbed
        // pixels must differ from the plain window colour: for a 24 by 24 picture at ratio 1, at
        // least 145 of 576.
        EXPECT_GT(PixelsUnlike(drawn, face), drawn.width() * drawn.height() / 4);
    }
    const QIcon rowPicture = LVVysledek()->topLevelItem(0)->icon(0);
    ASSERT_FALSE(rowPicture.pixmap(16, 16).isNull());
    EXPECT_FALSE(LVVysledek()->headerItem()->icon(0).pixmap(16, 16).isNull());
    EXPECT_FALSE(form->windowIcon().pixmap(64, 64).isNull());
    EXPECT_FALSE(form->windowIcon().pixmap(16, 16).isNull());
}

} // namespace
