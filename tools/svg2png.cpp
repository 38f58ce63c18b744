// Renders an SVG file to a PNG of the given size; used at build time for embedded pictures.
// With "keep-aspect" the drawing keeps its proportions and is centred on a transparent canvas.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Build machines often have no runtime folder; the offscreen platform's note about it would repeat
// once per picture. Everything else still reaches the build log.
static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int main(int argc, char* argv[])
{
    qInstallMessageHandler(messageHandler);
    qputenv("QT_QPA_PLATFORM", "offscreen"); // has the system fonts, unlike "minimal"
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool keepAspect = args.size() == 6 && args.at(5) == QLatin1String("keep-aspect");
    if (args.size() != 5 && !keepAspect) {
        std::fprintf(stderr, "usage: svg2png input.svg output.png width height [keep-aspect]\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg2png: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    if (keepAspect)
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(args.at(3).toInt(), args.at(4).toInt(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (keepAspect) {
        // Clip to the drawing's own box: shapes beyond it must not spill into the margins.
        QSizeF box = renderer.viewBoxF().size();
        box.scale(image.size(), Qt::KeepAspectRatio);
        painter.setClipRect(
            QRectF(QPointF((image.width() - box.width()) / 2, (image.height() - box.height()) / 2), box));
    }
    renderer.render(&painter);
    painter.end();
    if (!image.save(args.at(2), "PNG")) {
        std::fprintf(stderr, "svg2png: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
