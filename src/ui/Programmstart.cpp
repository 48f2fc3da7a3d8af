#include "ui/Programmstart.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "data/DataModuleFuhrpark.h"
#include "ui/Eingabeauswahl.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

void ProgrammumgebungEinrichten(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("TEVANO Fuhrpark 2"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // German calendars, month names and numbers whatever the machine says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The dots of capital umlauts reach above the ascent a lightly hinted
    // font reports, and a label as high as its font cut them off ("Öl" read
    // "Ol"); fully hinted, the glyphs stay within the line.
    QFont schrift = QApplication::font();
    schrift.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(schrift);
    EingabeauswahlEinrichten(app);
    QtUebersetzungLaden(app);
}

bool QtUebersetzungLaden(QCoreApplication& app) {
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* uebersetzung = new QTranslator(&app);
    if (!uebersetzung->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                            QStringLiteral("_"), ordner)) {
        qCWarning(lcStart) << "Qt's German texts not found in" << ordner
                           << "- its dialogs speak English";
        delete uebersetzung;
        return false;
    }
    QCoreApplication::installTranslator(uebersetzung);
    return true;
}

QString StartfehlerText(const StartFehler& fehler) {
    const QString ursache = fehler.ursache.trimmed();
    if (ursache.isEmpty())
        return fehler.meldung;
    // "…, Fehlercode: " asks for the code right after it.
    if (fehler.meldung.trimmed().endsWith(QLatin1Char(':')))
        return fehler.meldung + ursache;
    return fehler.meldung + QLatin1Char('\n') + ursache;
}

bool DatenmodulStarten(TDataModuleFuhrpark& dm, const Startorte& orte, Dialogdienst& dialoge) {
    StartFehler fehler;
    if (dm.DataModuleCreate(orte, &fehler))
        return true;
    qCWarning(lcStart) << fehler.meldung << fehler.ursache;
    dialoge.fehler(StartfehlerText(fehler));
    return false;
}

QString Hauptfenstertitel(Verbindungsmodus modus) {
    QString titel = QStringLiteral("TEVANO Fuhrpark 2");
    if (modus != Verbindungsmodus::Server)
        titel += QStringLiteral(" (Lokal) ");
    return titel;
}
