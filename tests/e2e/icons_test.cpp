// The window's pictures reach the program only as resources of lexidor_assets. A file left out of the resource
// list, a picture drawn at the wrong size, without transparency, in the wrong colour or with its arrow turned the
// wrong way shows up here, before anyone looks at the window.
//
// QIcon(":/missing") is not null, so every check goes through QPixmap/QImage and the resource bytes themselves.

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Tint { Green, Blue, Any };
// Which half of the picture holds the taller column of pure white: the head of an arrow; an I stands in the middle.
enum class Weight { Left, Centre, Right, Any };

std::ostream& operator<<(std::ostream& os, Tint t) {
    return os << (t == Tint::Green ? "green" : t == Tint::Blue ? "blue" : "any");
}
std::ostream& operator<<(std::ostream& os, Weight w) {
    return os << (w == Weight::Left ? "left" : w == Weight::Right ? "right" : w == Weight::Centre ? "centre" : "any");
}

struct Picture {
    const char* path;
    int size;
    Tint tint;
    Weight weight;
};

// clang-format off
const Picture kPictures[] = {
    {":/icons/imgFind.ico",     48, Tint::Any,   Weight::Any},
    {":/icons/imgFirst.ico",    24, Tint::Green, Weight::Left},
    {":/icons/imgPrevious.ico", 24, Tint::Blue,  Weight::Left},
    {":/icons/imgNext.ico",     24, Tint::Blue,  Weight::Right},
    {":/icons/imgLast.ico",     24, Tint::Green, Weight::Right},
    {":/icons/imgInfo.ico",     24, Tint::Blue,  Weight::Centre},
    {":/icons/list.ico",        16, Tint::Green, Weight::Any},
};
// clang-format on

std::uint32_t le(const QByteArray& b, qsizetype at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

// One image of an .ico file as stored: directory entry and BITMAPINFOHEADER, colour rows and the 1-bit mask.
struct IcoImage {
    int size = 0;
    int directoryBits = 0;
    int headerBits = 0;
    int headerHeight = 0;
    bool lengthMatches = false;      // colour + mask exactly fill the stored length
    bool maskAgreesWithAlpha = true; // mask set where alpha is 0, clear where alpha is 255
};

std::vector<IcoImage> readIco(const QByteArray& b) {
    std::vector<IcoImage> images;
    if (b.size() < 6 || le(b, 0, 2) != 0 || le(b, 2, 2) != 1) {
        return images;
    }
    const int count = static_cast<int>(le(b, 4, 2));
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        if (b.size() < entry + 16) {
            break;
        }
        IcoImage im;
        im.size = le(b, entry, 1) == 0 ? 256 : static_cast<int>(le(b, entry, 1));
        im.directoryBits = static_cast<int>(le(b, entry + 6, 2));
        const auto length = static_cast<qsizetype>(le(b, entry + 8, 4));
        const auto offset = static_cast<qsizetype>(le(b, entry + 12, 4));
        if (offset + 40 > b.size() || offset + length > b.size()) {
            break;
        }
        im.headerHeight = static_cast<int>(le(b, offset + 8, 4));
        im.headerBits = static_cast<int>(le(b, offset + 14, 2));
        const int s = im.size;
        const qsizetype maskStride = (s + 31) / 32 * 4;
        im.lengthMatches = length == 40 + qsizetype{s} * s * 4 + maskStride * s;
        if (im.headerBits == 32 && im.lengthMatches) {
            const qsizetype colour = offset + 40;
            const qsizetype mask = colour + qsizetype{s} * s * 4;
            for (int y = 0; y < s; ++y) {
                for (int x = 0; x < s; ++x) {
                    const auto alpha = static_cast<unsigned char>(b[colour + (qsizetype{y} * s + x) * 4 + 3]);
                    const bool transparent =
                        (static_cast<unsigned char>(b[mask + y * maskStride + x / 8]) >> (7 - x % 8)) & 1;
                    if ((alpha == 0 && !transparent) || (alpha == 255 && transparent)) {
                        im.maskAgreesWithAlpha = false;
                    }
                }
            }
        }
        images.push_back(im);
    }
    return images;
}

QByteArray resourceBytes(const char* path) {
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void expectStoredAs32BitWithMask(const QByteArray& bytes, const std::vector<int>& sizes) {
    const auto images = readIco(bytes);
    ASSERT_EQ(images.size(), sizes.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        EXPECT_EQ(images[i].size, sizes[i]);
        EXPECT_EQ(images[i].directoryBits, 32);
        EXPECT_EQ(images[i].headerBits, 32);
        EXPECT_EQ(images[i].headerHeight, 2 * sizes[i]) << "colour and mask together are twice the height";
        EXPECT_TRUE(images[i].lengthMatches) << "the stored length is 32-bit colour plus a 1-bit mask";
        EXPECT_TRUE(images[i].maskAgreesWithAlpha);
    }
}

// Compares the tallest column of pure white in the left half with the one in the right half: an arrow's head is
// about three times as tall as its shaft, while an I or a question mark stands on the middle.
Weight whiteWeight(const QImage& img) {
    int left = 0, right = 0;
    for (int x = 0; x < img.width(); ++x) {
        int count = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 255 && qRed(p) >= 245 && qGreen(p) >= 245 && qBlue(p) >= 245) {
                ++count;
            }
        }
        int& half = 2 * x < img.width() ? left : right;
        half = std::max(half, count);
    }
    const int margin = img.height() / 8;
    if (left > right + margin) {
        return Weight::Left;
    }
    if (right > left + margin) {
        return Weight::Right;
    }
    return Weight::Centre;
}

Tint tintOf(const QImage& img) {
    long long green = 0, blue = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) < 255) {
                continue;
            }
            green += qGreen(p);
            blue += qBlue(p);
        }
    }
    return green > blue ? Tint::Green : Tint::Blue;
}

TEST(Icons, ControlPicturesLoadAtTheirSizeWithTransparencyAndTheirLook) {
    for (const Picture& pic : kPictures) {
        SCOPED_TRACE(pic.path);
        ASSERT_TRUE(QFile::exists(QString::fromLatin1(pic.path))) << "not in the resources";
        const QPixmap pixmap(QString::fromLatin1(pic.path));
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(pic.size, pic.size));
        expectStoredAs32BitWithMask(resourceBytes(pic.path), {pic.size});

        const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corners are transparent";
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                opaque += qAlpha(img.pixel(x, y)) == 255;
            }
        }
        EXPECT_GT(opaque, pic.size * pic.size / 8) << "the picture itself is opaque";
        if (pic.tint != Tint::Any) {
            EXPECT_EQ(tintOf(img), pic.tint);
        }
        if (pic.weight != Weight::Any) {
            EXPECT_EQ(whiteWeight(img), pic.weight);
        }
    }
}

TEST(Icons, ApplicationIconHoldsFiveSizesOfTheBlueButton) {
    const std::vector<int> sizes = {64, 48, 32, 24, 16};
    expectStoredAs32BitWithMask(resourceBytes(":/icons/lexidor.ico"), sizes);

    const QIcon icon(QStringLiteral(":/icons/lexidor.ico"));
    std::set<int> available;
    for (const QSize& s : icon.availableSizes()) {
        available.insert(s.width());
    }
    EXPECT_EQ(available, std::set<int>(sizes.begin(), sizes.end()));
    for (int s : sizes) {
        SCOPED_TRACE(s);
        const QImage img = icon.pixmap(QSize(s, s)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(s, s));
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
        EXPECT_EQ(tintOf(img), Tint::Blue);
        // The question mark's dot and stem sit on the middle column.
        EXPECT_EQ(whiteWeight(img), Weight::Centre);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
