/*
 * Gives a database demo attachments: it paints three car pictures and writes two PDF documents
 * into a folder, then enters them for vehicles. DemoDateienAnlegen keeps that order, so a picture
 * that cannot be saved or a PDF that cannot be opened throws before the first entry is made. Up to
 * three vehicles, the first by KENNZEICHEN, get pictures and documents; the first of them also
 * gets one damage and one inspection. Dates derive from heute, which the caller passes in, and the
 * counts come back under one label per kind.
 */
#include "vehicles/DemoDateien.h"

#include "vehicles/Zuordnungen.h"

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTime>

namespace {

// A side view of a car on a road under a sky.
QImage fahrzeugbild(const QColor& lack, const QString& beschriftung) {
    // A new QImage holds undefined pixels; the sky down to y 300 and the road over the remaining
    // 120 rows together cover the whole 640 x 420.
    QImage bild(640, 420, QImage::Format_RGB32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient himmel(0, 0, 0, 300);
    himmel.setColorAt(0, QColor(120, 170, 230));
    himmel.setColorAt(1, QColor(215, 232, 250));
    p.fillRect(0, 0, 640, 300, himmel);
    p.fillRect(0, 300, 640, 120, QColor(90, 90, 95));
    p.setPen(QPen(QColor(240, 240, 240), 6, Qt::DashLine));
    p.drawLine(0, 380, 640, 380);

    // The underside lies on y 300, where the road begins. The wheels, centred on that line with
    // radius 42, are painted later, so they cover the body's lower edge and reach down to y 342.
    QPainterPath karosserie;
    karosserie.moveTo(90, 300);
    karosserie.lineTo(90, 240);
    karosserie.lineTo(180, 225);
    karosserie.lineTo(240, 160);
    karosserie.lineTo(420, 160);
    karosserie.lineTo(490, 225);
    karosserie.lineTo(560, 240);
    karosserie.lineTo(560, 300);
    karosserie.closeSubpath();
    p.setPen(QPen(lack.darker(160), 3));
    p.setBrush(lack);
    p.drawPath(karosserie);
    p.setBrush(QColor(200, 225, 245));
    p.drawPolygon(QPolygon({{255, 172}, {325, 172}, {325, 222}, {200, 222}}));
    p.drawPolygon(QPolygon({{337, 172}, {412, 172}, {465, 222}, {337, 222}}));
    p.setBrush(QColor(35, 35, 35));
    for (int x : {185, 465}) {
        p.drawEllipse(QPoint(x, 300), 42, 42);
        p.setBrush(QColor(170, 170, 175));
        p.drawEllipse(QPoint(x, 300), 18, 18);
        // The hub changed the brush; the next tyre needs the dark one again.
        p.setBrush(QColor(35, 35, 35));
    }
    QFont schrift = p.font();
    schrift.setPixelSize(26);
    schrift.setBold(true);
    p.setFont(schrift);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 20, 640, 40), Qt::AlignCenter, beschriftung);
    return bild;
}

void pdfSchreiben(const QString& datei, const QString& titel, const QStringList& zeilen) {
    QPdfWriter pdf(datei);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // The positions below are in dots, so they depend on this value: at 300 dpi the left offset of
    // 200 is about 17 mm.
    pdf.setResolution(300);
    pdf.setTitle(titel);
    pdf.setCreator(QStringLiteral("TEVANO Fuhrpark 2"));
    QPainter p(&pdf);
    // The painter opens the file; when that fails it stays inactive, and without this check the
    // drawing calls would have no effect.
    if (!p.isActive())
        throw fb::Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(datei));
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(200, 400, titel);
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    int y = 600;
    for (const QString& zeile : zeilen) {
        p.drawText(200, y, zeile);
        // An 11 point font is about 46 dots high at 300 dpi (11 / 72 x 300), so a step of 70
        // leaves a gap. Two lines have their baselines at 600 and 670.
        y += 70;
    }
    p.end();
}

QStringList ersteKennzeichen(fb::Connection& haupt, int anzahl) {
    QStringList r;
    fb::Transaction t(haupt, {.readOnly = true});
    // The order makes the choice repeatable for the same data; a table with fewer rows gives a
    // shorter list, an empty one an empty list.
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT FIRST %1 KENNZEICHEN FROM STAMMDATEN ORDER BY "
                                   "KENNZEICHEN")
                        .arg(anzahl));
    auto rs = s.query();
    while (rs.next())
        r << rs.value(0).toString();
    return r;
}

} // namespace

std::vector<std::pair<QString, qint64>>
DemoDateienAnlegen(fb::Connection& haupt, const QString& ordner, const QDate& heute) {
    if (!QDir().mkpath(ordner))
        throw fb::Error(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner));
    const QDir d(ordner);
    const QString foto = d.absoluteFilePath(QStringLiteral("Fahrzeugfoto.jpg"));
    const QString seite = d.absoluteFilePath(QStringLiteral("Seitenansicht.bmp"));
    const QString schaden = d.absoluteFilePath(QStringLiteral("Schadensfoto Stoßfänger.jpg"));
    const QString schein = d.absoluteFilePath(QStringLiteral("Fahrzeugschein.pdf"));
    const QString bericht = d.absoluteFilePath(QStringLiteral("Inspektionsbericht.pdf"));
    const std::pair<QString, QImage> bilder[] = {
        {foto, fahrzeugbild(QColor(30, 80, 160), QStringLiteral("Fahrzeugfoto"))},
        {seite,
         fahrzeugbild(QColor(170, 40, 40), QStringLiteral("Seitenansicht")).scaled(320, 210)},
        {schaden, fahrzeugbild(QColor(80, 130, 60), QStringLiteral("Schaden vorn rechts"))},
    };
    // QImage::save picks the format from the suffix, so .jpg and .bmp in the names above decide
    // how each picture is stored.
    for (const auto& [datei, bild] : bilder)
        if (!bild.save(datei))
            throw fb::Error(
                QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(datei));
    pdfSchreiben(
        schein, QStringLiteral("Zulassungsbescheinigung Teil I"),
        {QStringLiteral("Demo-Dokument des Fuhrparks"),
         QStringLiteral("Ausgestellt am %1").arg(heute.toString(QStringLiteral("dd.MM.yyyy")))});
    pdfSchreiben(bericht, QStringLiteral("Inspektionsbericht"),
                 {QStringLiteral("Inspektion ohne Mängel durchgeführt"),
                  QStringLiteral("Nächste Inspektion in 12 Monaten")});

    qint64 nBilder = 0, nDokumente = 0, nSchaden = 0, nHistorie = 0;
    // Three vehicles give a count of 6 pictures and 6 documents. With none, the loop and the block
    // below are skipped and the four counts stay 0, though the files are written.
    const QStringList kennzeichen = ersteKennzeichen(haupt, 3);
    for (const QString& k : kennzeichen) {
        for (const QString& b : {foto, seite}) {
            ZuordnungEintragen(haupt, Zuordnungsart::Bild, k, b, heute);
            ++nBilder;
        }
        for (const QString& dok : {schein, bericht}) {
            ZuordnungEintragen(haupt, Zuordnungsart::Dokument, k, dok, heute);
            ++nDokumente;
        }
    }
    if (!kennzeichen.isEmpty()) {
        // The first vehicle gets a damage with its photo and an inspection
        // with its report, so that both pages show an attachment.
        const struct {
            const char* tabelle;
            int tageZurueck;
            const char* uhrzeit;
            // In cents, as a whole number; divided by 100 when bound, so 86450 is passed as
            // 864.50.
            qint64 kosten;
            const char* bemerkungen[3];
            QString datei;
            qint64* zaehler;
        } eintraege[] = {
            {"SCHADEN",
             12,
             "09:40:00",
             86450,
             {"Parkschaden", "unbekannt", "Teilkasko"},
             schaden,
             &nSchaden},
            {"HISTORIE",
             40,
             "14:15:00",
             31290,
             {"Inspektion", "Autohaus Schmidt", ""},
             bericht,
             &nHistorie},
        };
        for (const auto& e : eintraege) {
            // A table name cannot be a bound parameter, so it is put into the text; it comes from
            // the fixed list above, and one column list serves both tables.
            const QString sql =
                QStringLiteral("INSERT INTO %1 (KENNZEICHEN, DATUM, UHRZEIT, BEARBEITUNSNUMMER, "
                               "KOSTEN, BEMERKUNG1, BEMERKUNG2, BEMERKUNG3, DOKUMENTENPFAD) VALUES "
                               "(:K, :D, :U, :N, :B, :R1, :R2, :R3, :P)")
                    .arg(QLatin1String(e.tabelle));
            *e.zaehler += haupt.execute(
                sql, {{QStringLiteral("K"), kennzeichen.first()},
                      {QStringLiteral("D"), heute.addDays(-e.tageZurueck)},
                      {QStringLiteral("U"), QTime::fromString(QLatin1String(e.uhrzeit))},
                      {QStringLiteral("N"), QStringLiteral("V-%1").arg(heute.year())},
                      {QStringLiteral("B"), static_cast<double>(e.kosten) / 100.0},
                      {QStringLiteral("R1"), QString::fromUtf8(e.bemerkungen[0])},
                      {QStringLiteral("R2"), QString::fromUtf8(e.bemerkungen[1])},
                      {QStringLiteral("R3"), QString::fromUtf8(e.bemerkungen[2])},
                      {QStringLiteral("P"), e.datei}});
        }
    }
    return {{QStringLiteral("BILDER"), nBilder},
            {QStringLiteral("DOKUMENTE"), nDokumente},
            {QStringLiteral("SCHADEN (Dokument)"), nSchaden},
            {QStringLiteral("HISTORIE (Dokument)"), nHistorie}};
}
