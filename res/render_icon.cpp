// render-icon: draws the program's SVG icon as the raster images that
// desktops and Windows want, at build time.
//
//   render-icon ICON.svg OUT.png SIZE      one square PNG of SIZE pixels
//   render-icon ICON.svg OUT.ico SIZE...   a Windows icon holding one PNG per size

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLargestIcoSize = 256;  // an icon directory entry has one byte per side

QImage Render(QSvgRenderer& svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Drawn {
    int size;
    QByteArray png;
};

// An .ico file: a directory of entries, then the images. Windows (Vista on)
// takes PNG images in it; they keep the file small at 256 px.
QByteArray Ico(const std::vector<Drawn>& images) {
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto count = static_cast<quint16>(images.size());
    out << quint16(0) << quint16(1) << count;  // reserved, type 1 = icon, entries
    quint32 offset = 6 + 16 * quint32(count);
    for (const Drawn& image : images) {
        const auto side = static_cast<quint8>(image.size == kLargestIcoSize ? 0 : image.size);  // 0 means 256
        out << side << side << quint8(0) << quint8(0)  // no palette, reserved
            << quint16(1) << quint16(32)               // planes, bits per pixel
            << quint32(image.png.size()) << offset;
        offset += quint32(image.png.size());
    }
    for (const Drawn& image : images)
        out.writeRawData(image.png.constData(), int(image.png.size()));
    return file;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fputs("usage: render-icon ICON.svg OUT.png SIZE | render-icon ICON.svg OUT.ico SIZE...\n",
                   stderr);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const bool ico = out.endsWith(QLatin1String(".ico"));
    if (!ico && argc != 4) {
        std::fputs("render-icon: a PNG has one size\n", stderr);
        return 2;
    }
    std::vector<Drawn> images;
    images.reserve(std::size_t(argc - 3));
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size < 1 || (ico && size > kLargestIcoSize)) {
            std::fprintf(stderr, "render-icon: bad size '%s'\n", argv[i]);
            return 2;
        }
        images.push_back({size, Png(Render(svg, size))});
    }
    if (!Write(out, ico ? Ico(images) : images.front().png)) {
        std::fprintf(stderr, "render-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
