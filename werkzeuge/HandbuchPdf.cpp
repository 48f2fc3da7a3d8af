// Renders the HTML handbook into a PDF with QTextDocument and QPdfWriter.
//
//   handbuch-pdf EINGABE.html AUSGABE.pdf
//
// Pictures are taken relative to the HTML file. A picture that cannot be
// loaded fails the build instead of leaving an empty frame in the PDF.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
    // Build machines have no display; the offscreen platform draws fonts too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("Aufruf: handbuch-pdf EINGABE.html AUSGABE.pdf\n", stderr);
        return 2;
    }
    QFile eingabe(args[1]);
    if (!eingabe.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(eingabe.errorString()));
        return 1;
    }
    QTextDocument dokument;
    dokument.setBaseUrl(
        QUrl::fromLocalFile(QFileInfo(args[1]).absoluteDir().absolutePath() + QLatin1Char('/')));
    dokument.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    dokument.setHtml(QString::fromUtf8(eingabe.readAll()));

    // The pictures are loaded here and handed to the document under the
    // names the HTML uses, so the layout finds every one of them.
    int fehlend = 0;
    for (QTextBlock b = dokument.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString name = f.toImageFormat().name();
            const QImage bild(dokument.baseUrl().resolved(QUrl(name)).toLocalFile());
            if (bild.isNull()) {
                std::fprintf(stderr, "Bild fehlt: %s\n", qPrintable(name));
                ++fehlend;
                continue;
            }
            dokument.addResource(QTextDocument::ImageResource, QUrl(name), bild);
        }
    }
    if (fehlend > 0)
        return 1;

    QPdfWriter pdf(args[2]);
    pdf.setTitle(QStringLiteral("TEVANO Fuhrpark 2 – Handbuch"));
    pdf.setCreator(QStringLiteral("TEVANO Fuhrpark 2"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // print() lays the document out on the pages with margins of 2 cm of
    // its own and numbers the pages.
    dokument.print(&pdf);
    if (!QFileInfo(args[2]).isFile() || QFileInfo(args[2]).size() == 0) {
        std::fprintf(stderr, "%s wurde nicht geschrieben.\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
