// Renders the game's logo from its drawing to a PNG:
//   logo_maker [<logo.svg> <out.png> [height in pixels] [font folder]]
// The drawing names the Lexend fonts, which scripts/setup fetches; they are
// registered first so the lettering never falls back to another face. The
// default height is twice the largest height the main menu gives the logo,
// so it stays sharp on screens that scale by two.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int DEFAULT_HEIGHT = 440;

bool register_fonts(const QString& folder) {
    bool lexend = false;
    for (const QString& name : QDir(folder).entryList({"Lexend-*.ttf"}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(QDir(folder).filePath(name));
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains("Lexend")) lexend = true;
    }
    return lexend;
}

QImage render(QSvgRenderer& drawing, int height) {
    const QSizeF box = drawing.viewBoxF().size();
    const int width = static_cast<int>(box.width() * height / box.height() + 0.5);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    drawing.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing only: no window system needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 1 && argc < 3) {
        std::fprintf(stderr, "usage: logo_maker [<logo.svg> <out.png> [height] [font folder]]\n");
        return 2;
    }
    const QString source = argc >= 3 ? QString(argv[1]) : QString(LOGO_SOURCE);
    const QString output = argc >= 3 ? QString(argv[2]) : QString(LOGO_OUTPUT);
    const int height = argc >= 4 ? std::atoi(argv[3]) : DEFAULT_HEIGHT;
    const QString fonts = argc >= 5 ? QString(argv[4]) : QString(LOGO_FONT_DIR);
    if (height < 16) {
        std::fprintf(stderr, "logo_maker: height %d is too small\n", height);
        return 2;
    }
    if (!register_fonts(fonts)) {
        std::fprintf(stderr, "logo_maker: no Lexend fonts in %s (run scripts/setup)\n",
                     qPrintable(fonts));
        return 1;
    }
    QSvgRenderer drawing(source);
    if (!drawing.isValid()) {
        std::fprintf(stderr, "logo_maker: cannot read %s\n", qPrintable(source));
        return 1;
    }
    const QImage image = render(drawing, height);
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "logo_maker: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s: %d x %d\n", qPrintable(output), image.width(), image.height());
    return 0;
}
