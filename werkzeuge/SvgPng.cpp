// Draws an SVG file into square PNGs of the given sizes.
//
//   svg-png EINGABE.svg AUSGABEORDNER GROESSE...
//
// writes AUSGABEORDNER/GROESSExGROESSE/NAME.png for each size, the layout of
// an icon theme's apps folders.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Returns 2 for wrong arguments and 1 when reading or writing a file fails. Sizes are handled one
// by one, so PNGs written before a bad size remain.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("Aufruf: svg-png EINGABE.svg AUSGABEORDNER GROESSE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s ist kein lesbares SVG.\n", qPrintable(args[1]));
        return 1;
    }
    // Only the last suffix is replaced: "a.b.svg" becomes "a.b.png".
    const QString name = QFileInfo(args[1]).completeBaseName() + QStringLiteral(".png");
    for (int i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int g = args[i].toInt(&ok);
        if (!ok || g < 8 || g > 1024) {
            std::fprintf(stderr, "Ungültige Größe: %s\n", qPrintable(args[i]));
            return 2;
        }
        QImage bild(g, g, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before drawing.
        bild.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&bild);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p);
        }
        // One argument fills both %2 places, so 48 gives the folder 48x48.
        const QString ordner = QStringLiteral("%1/%2x%2").arg(args[2]).arg(g);
        const QString ziel = ordner + QLatin1Char('/') + name;
        // mkpath creates missing parent folders and also succeeds if the folder already exists.
        if (!QDir().mkpath(ordner) || !bild.save(ziel, "PNG")) {
            std::fprintf(stderr, "%s konnte nicht geschrieben werden.\n", qPrintable(ziel));
            return 1;
        }
    }
    return 0;
}
