#include "app/Bildschirmfotos.h"

#include "base/Logging.h"
#include "common/Datensatzpruefungen.h"
#include "costs/gui/FuhrparkKostenFormular.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/gui/DispoFFFormularNeu.h"
#include "disposition/gui/DispositionEingabeFormular.h"
#include "disposition/gui/DispositionsFormular.h"
#include "drivers/gui/FahrerFormular.h"
#include "duedates/Terminverwaltung.h"
#include "duedates/gui/FaelligFormular.h"
#include "duedates/gui/KalenderFormular.h"
#include "duedates/gui/TerminInfoDlg.h"
#include "duedates/gui/TerminverwaltungsFormular.h"
#include "help/gui/AboutBox.h"
#include "help/gui/HilfeFormular.h"
#include "import/Beispielabrechnung.h"
#include "import/gui/DatenImportFormular.h"
#include "import/gui/ImportKonfigurationsFormular.h"
#include "reports/Berichtsrenderer.h"
#include "reports/gui/Berichtsaufruf.h"
#include "reports/gui/Berichtsdesigner.h"
#include "reports/gui/ExportFormular.h"
#include "reports/gui/QtBerichtsausgabe.h"
#include "search/gui/NurSuchenFormular.h"
#include "search/gui/SuchFormular.h"
#include "settings/gui/EinstellungenFormular.h"
#include "settings/gui/PasswortDlg.h"
#include "shell/HauptFormular.h"
#include "ui/DBWidgets.h"
#include "ui/Fensterdienste.h"
#include "vehicles/gui/FixkostenMonatFormular.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Windows the tour opens after the main window, in this order. Each factory
// makes its window (not yet shown) from the services, at the size the window
// gives itself, so that it is placed on the screen as in the program; the
// tour shows it,
// photographs it with all its pages and closes it again. A new window joins
// the tour with one line here, e.g.
//   [](const Fensterdienste& d, QWidget* haupt) {
//       return std::make_unique<TTerminverwaltung>(d, haupt); },
using Fensterfabrik =
    std::function<std::unique_ptr<QWidget>(const Fensterdienste&, QWidget* hauptfenster)>;

// The vehicle sheet of the current vehicle as its print button would make
// it.
Berichtsjob stammdatenblatt(const Fensterdienste& d) {
    Berichtsdienst dienst(d.dm.ZConMain(), d.dm.ZConPrv(), *d.berichte);
    Berichtsauswahl auswahl = berichtsauswahl(d);
    auswahl.kennzeichen = d.dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    const Berichtsvorbereitung v = berichtVorbereiten(d.dm.ZConMain(), 2, auswahl);
    return dienst.jobVorbereiten(auftragFuerArt(*berichtsart(2), 0, false, v.quelle), v.angaben);
}

// The year with the most variable costs: the demo fleet's busiest year.
int demojahr(const Fensterdienste& d) {
    try {
        const fb::Value j =
            fb::queryValue(d.dm.ZConMain(),
                           QStringLiteral("SELECT FIRST 1 EXTRACT(YEAR FROM DATUM) FROM VARKOSTEN "
                                          "GROUP BY 1 ORDER BY COUNT(*) DESC"));
        if (!j.isNull())
            return j.toInt();
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << "photo tour: no cost year:" << f.text();
    }
    return QDate::currentDate().year();
}

// The demo's fuel-card statement, the newest of its company.
QString demoabrechnung(const Fensterdienste& d, const QString& gesellschaft) {
    const QDir ordner(Tankdatenordner(d.werte().OeffentlicheDokumente));
    const QStringList dateien =
        ordner.entryList({gesellschaft + QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    if (dateien.isEmpty())
        throw std::runtime_error("keine Beispiel-Tankabrechnung im Ordner " +
                                 ordner.path().toStdString());
    return ordner.filePath(dateien.last());
}

// The import's summaries are message boxes, which the tour must not meet:
// the windows of the import are filled with a service that shows nothing.
Fensterdienste ohneMeldungen(const Fensterdienste& d) {
    static StillerDialogdienst still;
    return Fensterdienste{d.dm, still, d.fortschritt, d.layouts, d.termine, d.berichte};
}

// The first listed slot of the due-date list, one with appointment details
// where there is one.
TerminAuswahl terminFuerFoto(const Fensterdienste& d) {
    TerminAuswahl a;
    try {
        fb::Transaction t(d.dm.ZConPrv(), {.readOnly = true});
        fb::Statement s(d.dm.ZConPrv(), t,
                        QStringLiteral("SELECT * FROM TERMINE ORDER BY KENNZEICHEN"));
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            for (int i = 1; i <= termine::kSlots; ++i) {
                const QString wert = rs.value(termine::Spaltenname(i)).toString();
                if (wert.isEmpty() || (!a.spalte.isEmpty() && !wert.startsWith(u'*')))
                    continue;
                a = {rs.value(QStringLiteral("KENNZEICHEN")).toString(), termine::Spaltenname(i),
                     rs.value(QStringLiteral("INFO")).toString(),
                     d.termine.Terminnamen[static_cast<size_t>(i - 1)],
                     Terminverwaltung::MarkeEntfernen(wert)};
                if (wert.startsWith(u'*'))
                    return a;
            }
        }
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << "photo tour: no due slot:" << f.text();
    }
    return a;
}

// The report designer and preview, the fleet costs and the bookings.
std::vector<Fensterfabrik> berichtsUndKostenfenster() {
    return {
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TBerichtsdesigner>(stammdatenblatt(d), d.dialoge, haupt);
            w->resize(haupt->size() * 0.95);
            return w;
        },
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TBerichtsvorschau>(stammdatenblatt(d).setzen(), haupt);
            w->resize(haupt->size() * 0.9);
            return w;
        },
        // The demo fleet's costs of the year with the most entries.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TFuhrparkKostenFormular>(d, haupt);
            w->setWindowFlag(Qt::Window);
            if (auto* jahr = w->findChild<QComboBox*>(QStringLiteral("CmbBoxJahr")))
                jahr->setCurrentText(QString::number(demojahr(d)));
            return w;
        },
        // The pool vehicles' bookings of the coming month, the main window's
        // vehicle first.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TDispositionsFormular>(d, haupt);
            return w;
        },
    };
}

// The quick search, the month of the older fixed costs, the export and the search window.
std::vector<Fensterfabrik> suchUndExportfenster() {
    return {
        // The quick search on the current vehicle's costs, and the month
        // dialog of the older fixed costs.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TNurSuchenFormular>(d, haupt);
            w->setZiel(&d.dm.ZQueryVarKosten,
                       haupt->findChild<DBGrid*>(QStringLiteral("DBGridVarKosten")));
            return w;
        },
        [](const Fensterdienste&, QWidget* haupt) -> std::unique_ptr<QWidget> {
            return std::make_unique<TFixkostenMonatFormular>(haupt);
        },
        // The export window as the fleet cost window's "Export" opens it.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TExportFormular>(d, haupt);
            // Shown without its modality: the tour closes modal windows as
            // unexpected messages.
            w->setModal(false);
            w->fuhrparkauswertungVorbelegen();
            return w;
        },
        // The search window in both modes: searching all fields, and a
        // filter on the odometer reading with a second line on the group.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TSuchFormular>(
                d, haupt->findChild<DBGrid*>(QStringLiteral("DBGridStammdaten")), haupt);
            w->setModus(TSuchFormular::Modus::Suchen);
            return w;
        },
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TSuchFormular>(
                d, haupt->findChild<DBGrid*>(QStringLiteral("DBGridStammdaten")), haupt);
            w->setModus(TSuchFormular::Modus::Filtern);
            w->CmbBoxFilterfeld1Einstellen(QStringLiteral("KMSTAND"));
            w->CmbBoxFilterbegriff1Einstellen(QStringLiteral("100000"));
            return w;
        },
    };
}

// The drivers, the import and the due dates.
std::vector<Fensterfabrik> fahrerImportUndTerminfenster() {
    return {
        // The drivers, with the falling-due list checked on its first visit.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TFahrerFormular>(d, haupt);
            // Once shown: a driver with documents, so that page shows some.
            QTimer::singleShot(0, w.get(), [&dm = d.dm] {
                try {
                    const fb::Value name = fb::queryValue(
                        dm.ZConMain(), QStringLiteral("SELECT FIRST 1 NAME FROM DOKUMENTE_FAHRER "
                                                      "ORDER BY NAME"));
                    if (!name.isNull() && dm.ZQueryFahrer.istOffen())
                        dm.ZQueryFahrer.suchen(QStringLiteral("NAME"), name);
                } catch (const fb::Error& f) {
                    qCWarning(lcOberflaeche) << "photo tour: no driver document:" << f.text();
                }
            });
            return w;
        },
        // The demo statement read and checked.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TDatenImportFormular>(ohneMeldungen(d), haupt);
            w->konfigurationLaden();
            if (!w->dateiImportieren(
                    demoabrechnung(d, w->import().AktuelleImportKonfiguration().TANKGESELLSCHAFT)))
                throw std::runtime_error("die Beispiel-Tankabrechnung wurde nicht gelesen");
            return w;
        },
        // The demo configuration, its preview showing the demo statement.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TImportKonfigurationsFormular>(ohneMeldungen(d), haupt);
            if (!w->vorschauLesen(demoabrechnung(
                    d, d.dm.ZQueryImportKonfig.text(QStringLiteral("TANKGESELLSCHAFT")))))
                throw std::runtime_error("die Vorschau der Beispiel-Tankabrechnung fehlt");
            return w;
        },
        // The demo fleet's due dates, coloured, with the workshop watch on
        // the coming seven days so that agreed appointments show in red.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            d.termine.WerkstattmodusSetzen(Werkstattmodus::SiebenTage);
            auto w = std::make_unique<TTerminverwaltungsFormular>(d, haupt);
            w->setWindowFlag(Qt::Window);
            return w;
        },
        // Everything due of the demo fleet and its drivers, the most urgent
        // first.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TFaelligFormular>(d, haupt);
            w->resize(haupt->size() * 0.95);
            return w;
        },
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TTerminInfoDlg>(d, haupt);
            w->setModal(false); // a modal dialog would count as an unexpected message
            w->setAuswahl(terminFuerFoto(d));
            return w;
        },
        [](const Fensterdienste&, QWidget* haupt) -> std::unique_ptr<QWidget> {
            return std::make_unique<TKalenderFormular>(haupt);
        },
    };
}

// A booking, the free pool vehicles and the settings.
std::vector<Fensterfabrik> buchungsUndEinstellungsfenster() {
    return {
        // A new booking of the first pool vehicle for a demo driver.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            static Dispositionsdaten daten;
            daten.DispoModus = Dispositionsmodus::Neu;
            daten.KennzeichenFest = true;
            auto w = std::make_unique<TDispositionEingabeFormular>(d, daten, haupt);
            w->setModal(false); // a modal dialog would count as an unexpected message
            const QStringList fahrzeuge =
                PoolFahrzeugListeFuellen(d.dm.ZConMain(), PoolQuelle::AktuelleFahrzeugliste,
                                         d.werte().Fahrzeugliste)
                    .value_or(QStringList());
            const QStringList fahrer = FahrerListeFuellen(d.dm.ZConMain()).value_or(QStringList());
            w->fahrzeugeSetzen(fahrzeuge);
            w->fahrerSetzen(fahrer);
            const QDate morgen = QDate::currentDate().addDays(1);
            w->Init(fahrzeuge.isEmpty() ? QString() : BezeichnungAusEintrag(fahrzeuge.first()),
                    morgen, morgen, QTime(8, 0), QTime(17, 0), QString(), QString(), QString(),
                    QStringLiteral("Kundenbesuch Nord"), QStringLiteral("Vertrieb"),
                    fahrer.isEmpty() ? QString() : BezeichnungAusEintrag(fahrer.first()));
            return w;
        },
        // The free pool vehicles of a day.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TDispoFFFormularNeu>(d, haupt);
            // Tomorrow: the demo bookings leave most pool vehicles free then.
            const QDate morgen = QDate::currentDate().addDays(1);
            if (auto* k =
                    w->findChild<Tagesbereichskalender*>(QStringLiteral("DispoFFNeuMonthCalendar")))
                k->setBereich(morgen, morgen);
            w->SteuerungInit(WelcheFahrzeuge::Frei);
            return w;
        },
        // The settings password dialog.
        [](const Fensterdienste&, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TPasswordDlg>(haupt);
            w->setModal(false); // a modal dialog would count as an unexpected message
            return w;
        },
        // The settings, every page.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<TEinstellungenFormular>(d, haupt);
            w->setModal(false); // a modal dialog would count as an unexpected message
            return w;
        },
        // "Erste Schritte" with the shipped help text, and the about box.
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            auto w = std::make_unique<THilfeFormular>(d, haupt);
            if (!w->laden())
                throw std::runtime_error("der Hilfetext wurde nicht gelesen");
            return w;
        },
        [](const Fensterdienste& d, QWidget* haupt) -> std::unique_ptr<QWidget> {
            return std::make_unique<TAboutBox>(d, haupt);
        },
    };
}

std::vector<Fensterfabrik> weitereFenster() {
    std::vector<Fensterfabrik> alle = berichtsUndKostenfenster();
    for (auto teil :
         {&suchUndExportfenster, &fahrerImportUndTerminfenster, &buchungsUndEinstellungsfenster}) {
        std::vector<Fensterfabrik> fabriken = teil();
        alle.insert(alle.end(), fabriken.begin(), fabriken.end());
    }
    return alle;
}

constexpr int kSichtbarMs = 10000;    // until a shown window is exposed
constexpr int kErsterAufbauMs = 500;  // deferred start-up work of a window
constexpr int kSeitenwechselMs = 150; // deferred work after a page change
constexpr int kWaechterTaktMs = 250;  // how often to look for message boxes

void warten(int ms) {
    QEventLoop schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    schleife.exec();
}

// A caption as part of a file name: no mnemonic ampersands, umlauts
// transliterated, everything but letters and digits one underscore.
QString namensteil(QString text) {
    text.remove(QLatin1Char('&'));
    static const std::pair<QChar, const char*> umlaute[] = {
        {QChar(0xE4), "ae"}, {QChar(0xF6), "oe"}, {QChar(0xFC), "ue"}, {QChar(0xC4), "Ae"},
        {QChar(0xD6), "Oe"}, {QChar(0xDC), "Ue"}, {QChar(0xDF), "ss"}};
    for (const auto& [umlaut, ersatz] : umlaute)
        text.replace(umlaut, QLatin1String(ersatz));
    QString teil;
    for (const QChar c : text) {
        const bool erlaubt = c.unicode() < 128 && c.isLetterOrNumber();
        if (erlaubt)
            teil += c;
        else if (!teil.isEmpty() && !teil.endsWith(QLatin1Char('_')))
            teil += QLatin1Char('_');
    }
    while (teil.endsWith(QLatin1Char('_')))
        teil.chop(1);
    return teil.isEmpty() ? QStringLiteral("Seite") : teil;
}

class Rundgang {
public:
    explicit Rundgang(const QString& ziel) : ziel_(ziel) {
        // A message box would stop the tour in its own event loop: it is
        // reported and closed, and the tour counts as failed.
        QObject::connect(&waechter_, &QTimer::timeout, [this] { meldungenSchliessen(); });
        waechter_.start(kWaechterTaktMs);
    }

    bool zielAnlegen(const QString& ziel) {
        if (!ziel.isEmpty() && QDir().mkpath(ziel))
            return true;
        fehler(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(ziel));
        return false;
    }

    // Shows the window, then writes a picture of it, or of each of its pages
    // when it has any.
    void fenster(QWidget& w) {
        w.show();
        QElapsedTimer uhr;
        uhr.start();
        while (!(w.windowHandle() && w.windowHandle()->isExposed()) && uhr.elapsed() < kSichtbarMs)
            warten(50);
        if (!w.windowHandle() || !w.windowHandle()->isExposed()) {
            fehler(QStringLiteral("Das Fenster %1 wird nicht angezeigt.").arg(klasse(w)));
            return;
        }
        warten(kErsterAufbauMs);
        rahmenPruefen(w);
        const QStringList name{klasse(w)};
        if (!seitenDurchgehen(w, w, name))
            foto(w, name);
    }

    // Every window stands with its frame inside the screen it is shown on;
    // the frames are listed in Fensterrahmen.txt beside the pictures, one
    // line "class x y width height" each, the screen's area first.
    void rahmenPruefen(const QWidget& w) {
        const QRect rahmen = w.frameGeometry();
        const QScreen* bildschirm = w.screen();
        const QRect verfuegbar = bildschirm ? bildschirm->availableGeometry() : QRect();
        QFile liste(ziel_.absoluteFilePath(QStringLiteral("Fensterrahmen.txt")));
        const bool neu = !rahmenListe_;
        rahmenListe_ = true;
        if (liste.open(neu ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append)) {
            QTextStream aus(&liste);
            if (neu)
                aus << "Bildschirm " << verfuegbar.x() << ' ' << verfuegbar.y() << ' '
                    << verfuegbar.width() << ' ' << verfuegbar.height() << '\n';
            aus << klasse(w) << ' ' << rahmen.x() << ' ' << rahmen.y() << ' ' << rahmen.width()
                << ' ' << rahmen.height() << '\n';
        } else {
            fehler(QStringLiteral("Die Liste der Fensterrahmen kann nicht geschrieben werden."));
        }
        if (!verfuegbar.contains(rahmen))
            fehler(QStringLiteral("Das Fenster %1 (%2, %3, %4 x %5) liegt nicht ganz auf dem "
                                  "Bildschirm (%6 x %7).")
                       .arg(klasse(w))
                       .arg(rahmen.x())
                       .arg(rahmen.y())
                       .arg(rahmen.width())
                       .arg(rahmen.height())
                       .arg(verfuegbar.width())
                       .arg(verfuegbar.height()));
    }

    // A picture made without a window (a report page), named like a photo.
    void bild(const QImage& b, const QStringList& name) {
        const QString pfad = dateiname(name);
        if (b.isNull() || !b.save(pfad, "PNG")) {
            fehler(QStringLiteral("Das Bild %1 kann nicht geschrieben werden.").arg(pfad));
            return;
        }
        geschrieben(pfad);
    }

    void fehler(const QString& text) {
        ok_ = false;
        qCWarning(lcOberflaeche) << "photo tour:" << text;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }

    // Called with each page made current, before its photo.
    std::function<void(QWidget&)> seiteGezeigt;

    int ergebnis() const {
        if (bilder_ == 0)
            std::fputs("Es wurde kein Bild geschrieben.\n", stderr);
        return ok_ && bilder_ > 0 ? 0 : 1;
    }

private:
    static QString klasse(const QWidget& w) {
        return namensteil(QString::fromLatin1(w.metaObject()->className()));
    }

    // The tab widgets of the area that are not inside another tab widget of
    // the area; their own sub-tabs are walked when their page is current.
    static QList<QTabWidget*> obersteReiter(QWidget& bereich) {
        QList<QTabWidget*> oberste;
        for (QTabWidget* reiter : bereich.findChildren<QTabWidget*>()) {
            bool verschachtelt = false;
            for (QWidget* p = reiter->parentWidget(); p && p != &bereich; p = p->parentWidget())
                verschachtelt = verschachtelt || qobject_cast<QTabWidget*>(p);
            if (!verschachtelt)
                oberste.append(reiter);
        }
        return oberste;
    }

    // Makes each page of each tab widget of the area current in turn,
    // depth-first, and photographs the window. Pages hidden or disabled by
    // the workstation's rights are left out. False when the area has no
    // tab widget.
    bool seitenDurchgehen(QWidget& fenster, QWidget& bereich, const QStringList& name) {
        const QList<QTabWidget*> alleReiter = obersteReiter(bereich);
        bool seitenGefunden = false;
        for (QTabWidget* reiter : alleReiter) {
            if (!reiter->isVisibleTo(&fenster))
                continue;
            seitenGefunden = true;
            const int vorher = reiter->currentIndex();
            for (int i = 0; i < reiter->count(); ++i) {
                if (!reiter->isTabVisible(i) || !reiter->isTabEnabled(i))
                    continue;
                const QStringList seitenname = name + QStringList{namensteil(reiter->tabText(i))};
                reiter->setCurrentIndex(i);
                warten(kSeitenwechselMs);
                if (QWidget* seite = reiter->widget(i)) {
                    if (seiteGezeigt)
                        seiteGezeigt(*seite);
                    seiteVorbereiten(*seite);
                }
                if (reiter->currentIndex() != i) {
                    fehler(QStringLiteral("Die Seite %1 l\u00e4sst sich nicht zeigen.")
                               .arg(seitenname.join(QLatin1Char('-'))));
                    continue;
                }
                foto(fenster, seitenname);
                if (QWidget* seite = reiter->widget(i))
                    seitenDurchgehen(fenster, *seite, seitenname);
            }
            reiter->setCurrentIndex(vorher);
            warten(kSeitenwechselMs);
        }
        return seitenGefunden;
    }

    // The picture page previews a picture only when asked: it is asked for
    // the marked one, so that its photo shows the preview.
    static void seiteVorbereiten(QWidget& seite) {
        if (seite.objectName() != QLatin1String("TabSheetBilder"))
            return;
        if (auto* zeigen = seite.findChild<QAbstractButton*>(QStringLiteral("SpeedBtnBildoeffnen"));
            zeigen && zeigen->isEnabled()) {
            zeigen->click();
            warten(kSeitenwechselMs);
        }
    }

    QString dateiname(const QStringList& name) {
        QString datei = name.join(QLatin1Char('-'));
        // Two pages of the same caption get a number.
        for (int n = 2; vergeben_.contains(datei); ++n)
            datei = name.join(QLatin1Char('-')) + QStringLiteral("-%1").arg(n);
        vergeben_.insert(datei);
        return ziel_.absoluteFilePath(datei + QStringLiteral(".png"));
    }

    void geschrieben(const QString& pfad) {
        ++bilder_;
        std::fprintf(stdout, "%s\n", qPrintable(QDir::toNativeSeparators(pfad)));
        std::fflush(stdout);
    }

    void foto(QWidget& fenster, const QStringList& name) {
        const QString pfad = dateiname(name);
        const QPixmap bild = fenster.grab();
        if (bild.isNull() || !bild.save(pfad, "PNG")) {
            fehler(QStringLiteral("Das Bild %1 kann nicht geschrieben werden.").arg(pfad));
            return;
        }
        geschrieben(pfad);
    }

    void meldungenSchliessen() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        QString text = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text += QStringLiteral(": ") + box->text();
        fehler(QStringLiteral("Unerwartete Meldung %1 (%2) geschlossen.")
                   .arg(klasse(*modal), text.simplified()));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QDir ziel_;
    QSet<QString> vergeben_;
    QTimer waechter_;
    int bilder_ = 0;
    bool rahmenListe_ = false;
    bool ok_ = true;
};

} // namespace

std::optional<QString> BildschirmfotoZiel(const QStringList& argumente) {
    const QString option = QStringLiteral("--bildschirmfotos");
    for (qsizetype i = 1; i < argumente.size(); ++i) {
        // Without a folder the tour fails rather than starting the program.
        if (argumente[i] == option)
            return i + 1 < argumente.size() ? argumente[i + 1] : QString();
        if (argumente[i].startsWith(option + QLatin1Char('=')))
            return argumente[i].mid(option.size() + 1);
    }
    return std::nullopt;
}

int BildschirmfotoRundgang(const QString& ziel, THauptFormular& haupt,
                           const Fensterdienste& dienste) {
    Rundgang rundgang(ziel);
    if (!rundgang.zielAnlegen(ziel))
        return 1;
    // The start-up due-date question is a message, not a window of the tour.
    haupt.setTerminpruefungScharf(false);
    if (QScreen* bildschirm = haupt.screen())
        haupt.setGeometry(bildschirm->availableGeometry());
    haupt.setWindowState(haupt.windowState() | Qt::WindowMaximized);
    // The vehicle evaluation in the demo fleet's busiest year.
    if (auto* jahr = haupt.findChild<QComboBox*>(QStringLiteral("CmbBoxFahrzeugauswertungJahr")))
        jahr->setCurrentText(QString::number(demojahr(dienste)));
    // The booking page shows a pool vehicle with bookings to come, the
    // other pages the list's first vehicle.
    Dataset& fahrzeuge = dienste.dm.ZQueryStammdaten;
    const QString erstesFahrzeug = fahrzeuge.text(QStringLiteral("KENNZEICHEN"));
    QString poolfahrzeug;
    try {
        poolfahrzeug =
            fb::queryValue(dienste.dm.ZConMain(),
                           QStringLiteral("SELECT FIRST 1 D.KENNZEICHEN FROM DISPOSITION D JOIN "
                                          "STAMMDATEN S ON S.KENNZEICHEN = D.KENNZEICHEN WHERE "
                                          "S.POOLFAHRZEUG = 'J' AND D.DATUM_UHRZEIT_BIS >= "
                                          "CURRENT_TIMESTAMP GROUP BY D.KENNZEICHEN ORDER BY "
                                          "COUNT(*) DESC, D.KENNZEICHEN"))
                .toString();
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << "photo tour: no pool vehicle:" << f.text();
    }
    rundgang.seiteGezeigt = [&](QWidget& seite) {
        if (seite.parentWidget() == nullptr || seite.window() != &haupt)
            return;
        const bool buchungen = seite.objectName() == QLatin1String("TabSheetMainDisposition");
        const QString gewuenscht =
            buchungen && !poolfahrzeug.isEmpty() ? poolfahrzeug : erstesFahrzeug;
        if (gewuenscht.isEmpty() || fahrzeuge.text(QStringLiteral("KENNZEICHEN")) == gewuenscht)
            return;
        ZeileWaehlen(fahrzeuge, QStringLiteral("KENNZEICHEN"), gewuenscht);
        warten(kErsterAufbauMs);
    };
    rundgang.fenster(haupt);
    rundgang.seiteGezeigt = nullptr;
    for (const Fensterfabrik& fabrik : weitereFenster()) {
        try {
            std::unique_ptr<QWidget> w = fabrik(dienste, &haupt);
            rundgang.fenster(*w);
            w->close();
        } catch (const std::exception& f) {
            rundgang.fehler(QStringLiteral("Ein Fenster kann nicht erzeugt werden: %1")
                                .arg(QString::fromUtf8(f.what())));
        }
    }
    // The first page of the vehicle sheet as it goes to the printer.
    try {
        const Berichtsdokument dok = stammdatenblatt(dienste).setzen();
        if (dok.seiten.empty())
            throw Berichtsfehler(QStringLiteral("Der Bericht hat keine Seite."));
        const double dpi = 110;
        QImage seite(QSizeF(dok.seitengroesse * dpi / 25.4).toSize(), QImage::Format_RGB32);
        seite.setDotsPerMeterX(qRound(dpi / 0.0254));
        seite.setDotsPerMeterY(qRound(dpi / 0.0254));
        seite.fill(Qt::white);
        QPainter maler(&seite);
        seiteMalen(dok.seiten.front(), maler, dpi);
        maler.end();
        rundgang.bild(seite,
                      {QStringLiteral("Bericht"), namensteil(dok.titel), QStringLiteral("Seite1")});
    } catch (const std::exception& f) {
        rundgang.fehler(QStringLiteral("Die Berichtsseite kann nicht gezeichnet werden: %1")
                            .arg(QString::fromUtf8(f.what())));
    }
    return rundgang.ergebnis();
}
