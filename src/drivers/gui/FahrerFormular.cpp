#include "drivers/gui/FahrerFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "common/Nachschlagelisten.h"
#include "data/Regelhilfen.h"
#include "drivers/Fahrerdokumente.h"
#include "drivers/Fahrertermine.h"
#include "drivers/gui/FahrerDokumenteSeite.h"
#include "drivers/gui/FahrerHistorieSeite.h"
#include "reports/Berichtstexte.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2 - Fahrerverwaltung");
const QString kLayout = QStringLiteral("Fahrer");
const QString kFaelligeSeite = QStringLiteral("Fällige Temine");
constexpr int kBerichtFahrerstammdaten = 3;
constexpr int kBerichtFahrertermine = 10;

bool bearbeitet(const Dataset& ds) {
    return ds.zustand() == Dataset::Zustand::Bearbeiten ||
           ds.zustand() == Dataset::Zustand::Einfuegen;
}

QToolButton* knopf(QWidget* parent, const char* name, const QString& text,
                   const QString& hinweis = {}) {
    return werkzeugknopf(QLatin1String(name), text, hinweis, parent);
}

QString ohneMarke(const QString& titel) {
    return titel.startsWith(QStringLiteral("▲ ")) || titel.startsWith(QStringLiteral("▼ "))
               ? titel.mid(2)
               : titel;
}

} // namespace

TFahrerFormular::TFahrerFormular(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dienste_(dienste), dm_(dienste.dm) {
    setObjectName(QStringLiteral("FahrerFormular"));
    setWindowTitle(kTitel);
    resize(1180, 720);
    dokumentStarten = &dateiMitStandardprogrammOeffnen;

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);
    haupt->addWidget(werkzeugleisteAufbauen());

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("SplitterMainFahrer"));
    splitter_->addWidget(listeAufbauen());

    seiten_ = new QTabWidget(this);
    seiten_->setObjectName(QStringLiteral("PageCtrlFahrer"));
    stammdatenSeite_ = new QWidget(seiten_);
    stammdatenSeite_->setObjectName(QStringLiteral("TabSheetMainStammdaten"));
    auto* sl = new QVBoxLayout(stammdatenSeite_);
    sl->setContentsMargins(2, 2, 2, 2);
    innereSeiten_ = new QTabWidget(stammdatenSeite_);
    innereSeiten_->setObjectName(QStringLiteral("PageCtrlFahrerStammdaten"));
    innereSeiten_->addTab(stammdatenAufbauen(), QStringLiteral("Stammdaten"));
    innereSeiten_->addTab(termineAufbauen(), QStringLiteral("Termine/Fü.schein"));
    memoSeite_ = memoAufbauen();
    innereSeiten_->addTab(memoSeite_, QStringLiteral("Memo"));
    dokumente_ = new FahrerDokumenteSeite(
        dienste_, [this](const QString& pfad) { return dokumentStarten(pfad); }, this);
    connect(dokumente_, &FahrerDokumenteSeite::verschieben, this,
            &TFahrerFormular::dokumentVerschieben);
    innereSeiten_->addTab(dokumente_, QStringLiteral("Dokumente"));
    historie_ = new FahrerHistorieSeite(dienste_, this);
    innereSeiten_->addTab(historie_, QStringLiteral("Historie"));
    sl->addWidget(innereSeiten_, 1);

    // Status bar: record number, memo indicator, edit mode.
    auto* statusleiste = new QFrame(stammdatenSeite_);
    statusleiste->setObjectName(QStringLiteral("StatusBarFahrer"));
    auto* stl = new QHBoxLayout(statusleiste);
    stl->setContentsMargins(0, 0, 0, 0);
    auto panel = [statusleiste, stl](const char* name, int breite) {
        auto* l = new QLabel(statusleiste);
        l->setObjectName(QLatin1String(name));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(breite);
        stl->addWidget(l);
        return l;
    };
    status_ = panel("PanFahrerStatus", 140);
    memoLed_ = panel("PanFahrerMemoLED", 60);
    memoLed_->setText(QStringLiteral("Memo"));
    memoLed_->setAutoFillBackground(true);
    bearbeitungsmodus_ = panel("PanFahrerGlobalEdit", 80);
    stl->addStretch(1);
    sl->addWidget(statusleiste);
    seiten_->addTab(stammdatenSeite_, QStringLiteral("Stammdaten"));

    faelligSeite_ = faelligeTermineAufbauen();
    seiten_->addTab(faelligSeite_, kFaelligeSeite);
    splitter_->addWidget(seiten_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({splitterPosition_, 800});
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos) {
        if (pos < width() - 50)
            splitterPosition_ = pos;
    });
    haupt->addWidget(splitter_, 1);

    connect(seiten_, &QTabWidget::currentChanged, this, &TFahrerFormular::seiteGewechselt);
    connect(innereSeiten_, &QTabWidget::currentChanged, this, [this] {
        if (innereSeiten_->currentWidget() == memoSeite_)
            memo_->setFocus();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
        // The calendar takes the focus when clicked; the date field that had
        // it before stays the target. Any other control ends that.
        if (jetzt == kalender_ || (jetzt && kalender_->isAncestorOf(jetzt)))
            return;
        letztesTerminfeld_ = nullptr;
        for (DBDateEdit* f : terminfelder_)
            if (f == jetzt)
                letztesTerminfeld_ = f;
    });

    beschriftungenLesen();
    modusAnzeigen();
    sortierungAnzeigen();
    dm_.setFahrerfenster(this);
    dienste_.layouts.registrieren(kLayout, &dm_.ZQueryFahrer, liste_);

    // FormCreate: the master data pages in front, the calendar on today.
    seiten_->setCurrentWidget(stammdatenSeite_);
    innereSeiten_->setCurrentIndex(0);
    kalender_->setSelectedDate(QDate::currentDate());
    name_->setFocus();
}

TFahrerFormular::~TFahrerFormular() {
    dienste_.layouts.abmelden(kLayout);
    dm_.setFahrerfenster(nullptr);
}

QWidget* TFahrerFormular::werkzeugleisteAufbauen() {
    auto* tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("ToolBarFahrerMain"));
    auto* schliessen = knopf(tb, "SpeedBtnFahrerSchliessen", QStringLiteral("Schließen"),
                             QStringLiteral("Fahrerverwaltung schließen"));
    connect(schliessen, &QToolButton::clicked, this, &TFahrerFormular::reject);
    tb->addWidget(schliessen);
    auto* suchen = knopf(tb, "SpeedBtnFahrerSuchen", QStringLiteral("S&uchen"),
                         QStringLiteral("Fahrer suchen"));
    connect(suchen, &QToolButton::clicked, this, &TFahrerFormular::schnellsucheGewuenscht);
    tb->addWidget(suchen);

    sortiermenue_ = new QMenu(this);
    sortiermenue_->setObjectName(QStringLiteral("PopupMenuFahrerSortierung"));
    for (const char* feld : {"Name", "Gruppe", "Standort", "Freifeld1"}) {
        QAction* a = sortiermenue_->addAction(QLatin1String(feld));
        a->setObjectName(QStringLiteral("Sortierung") + QLatin1String(feld));
        a->setCheckable(true);
        a->setChecked(sortfeld_ == QLatin1String(feld));
        const QString f = QLatin1String(feld);
        connect(a, &QAction::triggered, this, [this, f] { FahrerSortierungSetzen(f); });
    }
    auto* sortierung = knopf(tb, "SpeedBtnFahrerSortierung", QStringLiteral("Sortierung"),
                             QStringLiteral("Sortierung der Fahrerliste"));
    connect(sortierung, &QToolButton::clicked, this, [this, sortierung] {
        sortiermenue_->popup(sortierung->mapToGlobal(QPoint(0, sortierung->height())));
    });
    tb->addWidget(sortierung);
    tb->addSeparator();

    navigator_ = new DBNavigator(tb);
    navigator_->setObjectName(QStringLiteral("DBNavFahrer"));
    navigator_->setDialogdienst(&dienste_.dialoge);
    navigator_->setHinweise({QStringLiteral("Erster Fahrer"), QStringLiteral("Vorheriger Fahrer"),
                             QStringLiteral("Nächster Farher"), QStringLiteral("Letzter Fahrer"),
                             QStringLiteral("Neuer Fahrer"), QStringLiteral("Fahrer löschen"),
                             QStringLiteral("Fahrer/Änderung speichern"),
                             QStringLiteral("Fahrer/Änderung nicht speichern"),
                             QStringLiteral("Fahrer-Stammdaten vom Server neu lesen")});
    navigator_->binden(&dm_.ZQueryFahrer);
    connect(navigator_, &DBNavigator::vorAktion, this,
            [this](DBNavigator::Knopf k, bool* abfangen) {
                if (k == DBNavigator::Loeschen) {
                    *abfangen = true;
                    fahrerLoeschen();
                }
            });
    tb->addWidget(navigator_);
    tb->addSeparator();
    auto* drucken = knopf(tb, "SpeedBtnFahrerstammdatenDrucken", QStringLiteral("Drucken"),
                          QStringLiteral("Druckt die Stammdaten des aktuellen Fahrers"));
    connect(drucken, &QToolButton::clicked, this, [this] { stammdatenDrucken(true); });
    tb->addWidget(drucken);
    auto* vorschau = knopf(tb, "SpeedBtnFahrerstammdatenVorschau", QStringLiteral("Vorschau"),
                           QStringLiteral("Zeigt die Fahrer-Stammdaten zunächst in der Vorschau"));
    connect(vorschau, &QToolButton::clicked, this, [this] { stammdatenDrucken(false); });
    tb->addWidget(vorschau);
    tb->addSeparator();
    schreibschutz_ = knopf(tb, "SpeedBtnFahrerSchreibschutz", QStringLiteral("Schreibschutz"),
                           QStringLiteral("Fahrer-Stammdaten ändern möglich/nicht möglich"));
    connect(schreibschutz_, &QToolButton::clicked, this, [this] {
        if (!dienste_.rechte().FahrerstammdatenAendern) {
            dienste_.dialoge.information(Meldung(451));
            return;
        }
        FahrerSchreibschutzSetzen(!nurLesen_);
    });
    tb->addWidget(schreibschutz_);
    return tb;
}

QWidget* TFahrerFormular::listeAufbauen() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelFahrerListe"));
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* breite =
        knopf(panel, "SpeedBtnFahrerTabellenSichtbarkeit", QStringLiteral("Tabellenbreite"),
              QStringLiteral("Fahrerliste breit oder schmal zeigen"));
    connect(breite, &QToolButton::clicked, this, &TFahrerFormular::tabellenbreite);
    l->addWidget(breite, 0, Qt::AlignLeft);
    liste_ = new DBGrid(panel);
    liste_->setObjectName(QStringLiteral("DBGridFahrerStammdaten"));
    liste_->setDialogdienst(&dienste_.dialoge);
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->binden(&dm_.ZQueryFahrer);
    connect(liste_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, kLayout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });
    l->addWidget(liste_, 1);
    return panel;
}

QWidget* TFahrerFormular::stammdatenAufbauen() {
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("TabSheetFahrerStammdaten"));
    auto* rahmen = new QScrollArea(seite);
    rahmen->setWidgetResizable(true);
    rahmen->setFrameShape(QFrame::NoFrame);
    auto* innen = new QWidget(rahmen);
    auto* g = new QGridLayout(innen);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    Dataset* fa = &dm_.ZQueryFahrer;

    auto feld = [&](int zeile, int spalte, const QString& text, const QString& labelName,
                    QWidget* edit) {
        auto* l = beschriftung(text, labelName, innen);
        beschriftungZuordnen(l, edit);
        g->addWidget(l, zeile, spalte * 2);
        g->addWidget(edit, zeile, spalte * 2 + 1);
        return l;
    };
    auto edit = [&](const char* name, const QString& spalte) {
        auto* e = new DBEdit(innen);
        e->setObjectName(QLatin1String(name));
        e->bindung().setDialogdienst(&dienste_.dialoge);
        e->binden(fa, spalte);
        return e;
    };
    auto datum = [&](const char* name, const QString& spalte) {
        auto* e = new DBDateEdit(innen);
        e->setObjectName(QLatin1String(name));
        e->bindung().setDialogdienst(&dienste_.dialoge);
        e->binden(fa, spalte);
        return e;
    };
    auto box = [&](const char* name, const QString& spalte, const QString& tabelle,
                   const QString& listenspalte) {
        auto* b = new DBComboBox(true, innen);
        b->setObjectName(QLatin1String(name));
        b->bindung().setDialogdienst(&dienste_.dialoge);
        b->binden(fa, spalte);
        connect(b, &DBComboBox::listeWirdGeoeffnet, this, [this, b, tabelle, listenspalte] {
            QStringList eintraege;
            if (NachschlagelisteFuellen(dm_.ZTblDropdown, tabelle, listenspalte, eintraege))
                b->eintraegeSetzen(eintraege);
        });
        return b;
    };

    name_ = edit("DBEditNameFahrer", QStringLiteral("NAME"));
    sortbeschriftungen_[QStringLiteral("Name")] =
        feld(0, 0, QStringLiteral("Name"), QStringLiteral("LblNameFahrer"), name_);
    sortbeschriftungen_[QStringLiteral("Gruppe")] =
        feld(1, 0, QStringLiteral("Gruppe"), QStringLiteral("LblGruppeFahrer"),
             box("DBCmbBoxGruppeFahrer", QStringLiteral("GRUPPE"),
                 QStringLiteral("N_GRUPPEN_FAHRER"), QStringLiteral("Gruppe")));
    feld(2, 0, QStringLiteral("Info"), QStringLiteral("LblInfoFahrer"),
         edit("DBEditInfoFahrer", QStringLiteral("INFO")));
    sortbeschriftungen_[QStringLiteral("Standort")] =
        feld(3, 0, QStringLiteral("Standort"), QStringLiteral("LblStandortFahrer"),
             box("DBCmbBoxStandortFahrer", QStringLiteral("STANDORT"),
                 QStringLiteral("N_STANDORTE"), QStringLiteral("Standort")));
    feld(4, 0, QStringLiteral("Strasse"), QStringLiteral("LblStrasseFahrer"),
         edit("DBEditStrasseFahrer", QStringLiteral("STRASSE")));
    feld(5, 0, QStringLiteral("Plz."), QStringLiteral("LblPlzFahrer"),
         edit("DBEditPlzFahrer", QStringLiteral("PLZ")));
    feld(6, 0, QStringLiteral("Ort"), QStringLiteral("LblOrtFahrer"),
         edit("DBEditOrtFahrer", QStringLiteral("ORT")));
    feld(7, 0, QStringLiteral("Telefon"), QStringLiteral("LblTelefonFahrer"),
         edit("DBEditTelefonFahrer", QStringLiteral("TELEFON")));
    feld(8, 0, QStringLiteral("Mobil"), QStringLiteral("LblMobilFahrer"),
         edit("DBEditMobilFahrer", QStringLiteral("MOBIL")));
    feld(9, 0, QStringLiteral("Fax"), QStringLiteral("LblFaxFahrer"),
         edit("DBEditFaxFahrer", QStringLiteral("FAX")));
    feld(10, 0, QStringLiteral("Geburtsdatum"), QStringLiteral("LblGeburtsdatumFahrer"),
         datum("DBEditGeburtsdatumFahrer", QStringLiteral("GEBURTSDATUM")));
    auto* nummer = edit("DBEditNummerFahrer", QStringLiteral("NUMMER"));
    nummer->bindung().setNurLesen(true);
    nummer->setToolTip(QStringLiteral("Die Fahrernummer wird automatisch vergeben"));
    feld(11, 0, QStringLiteral("Nummer"), QStringLiteral("LblNummerFahrer"), nummer);
    auto* seit = datum("DBEditSeitFahrer", QStringLiteral("SEIT"));
    seit->bindung().setNurLesen(true);
    feld(12, 0, QStringLiteral("Seit"), QStringLiteral("LblSeitFahrer"), seit);
    auto* geaendert = datum("DBEditGeaendertAmFahrer", QStringLiteral("GEAENDERTAM"));
    geaendert->bindung().setNurLesen(true);
    feld(13, 0, QStringLiteral("Geändert Am"), QStringLiteral("LblGeaendertAmFahrer"), geaendert);
    feld(14, 0, QStringLiteral("Führersch.-Nr."), QStringLiteral("LblFuehrerscheinNrFahrer"),
         edit("DBEditFuehrerscheinNrFahrer", QStringLiteral("FUEHRERSCHEINNUMMER")));
    feld(15, 0, QStringLiteral("Führersch.-Datum"), QStringLiteral("LblFuehrerscheinDatumFahrer"),
         datum("DBEditFuehrerscheinDatumFahrer", QStringLiteral("FUEHRERSCHEINDATUM")));
    feld(16, 0, QStringLiteral("Führersch.-Beh."), QStringLiteral("LblFuehrerscheinBehFahrer"),
         edit("DBEditFuehrerscheinBehFahrer", QStringLiteral("FUEHRERSCHEINBEHOERDE")));
    for (int i = 1; i <= 15; ++i) {
        const QByteArray name = QStringLiteral("DBEditFreifeld%1Fahrer").arg(i).toLatin1();
        QLabel* l = feld(i - 1, 1, QStringLiteral("Freifeld %1").arg(i),
                         QStringLiteral("LblFreifeld%1Fahrer").arg(i),
                         edit(name.constData(), QStringLiteral("FREIFELD%1").arg(i)));
        if (i == 1)
            sortbeschriftungen_[QStringLiteral("Freifeld1")] = l;
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(17, 1);
    rahmen->setWidget(innen);
    auto* l = new QVBoxLayout(seite);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(rahmen);
    return seite;
}

QWidget* TFahrerFormular::termineAufbauen() {
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("TabSheetFahrerTermine"));
    auto* l = new QVBoxLayout(seite);
    auto* tb = new QHBoxLayout;
    auto* speichern = knopf(seite, "SpeedBtnFahrerTermineSpeichern", QStringLiteral("&Speichern"),
                            QStringLiteral("Speichert die Fahrertermine"));
    connect(speichern, &QToolButton::clicked, this, [this] { fahrerSpeichern(1820); });
    tb->addWidget(speichern);
    auto* bezeichnungen = knopf(
        seite, "SpeedBtnFahrerTerminbezeichnungen", QStringLiteral("Termin-/Feldbezeichnungen"),
        QStringLiteral("Hier öffnen sich die Einstellungen mit den Fahrer-Feldbezeichnungen"));
    connect(bezeichnungen, &QToolButton::clicked, this,
            [this] { emit einstellungenGewuenscht(QStringLiteral("Fahrer Feldbezeichnungen")); });
    tb->addWidget(bezeichnungen);
    tb->addStretch(1);
    l->addLayout(tb);

    auto* mitte = new QHBoxLayout;
    auto* g = new QGridLayout;
    g->addWidget(beschriftung(QStringLiteral("Terminbezeichnung"),
                              QStringLiteral("LblFahrerTerminSpalte1"), seite),
                 0, 0);
    g->addWidget(beschriftung(QStringLiteral("Datum/Gültig bis"),
                              QStringLiteral("LblFahrerTerminSpalte2"), seite),
                 0, 1);
    g->addWidget(beschriftung(QStringLiteral("Bemerkung/Beschränkung"),
                              QStringLiteral("LblFahrerTerminSpalte3"), seite),
                 0, 2);
    for (int i = 1; i <= 10; ++i) {
        auto* name = beschriftung(QStringLiteral("Termin%1").arg(i),
                                  QStringLiteral("LblNameFahrerTermin%1").arg(i), seite);
        auto* datum = new DBDateEdit(seite);
        datum->setObjectName(QStringLiteral("DBEditFahrerTermin%1").arg(i));
        datum->bindung().setDialogdienst(&dienste_.dialoge);
        datum->binden(&dm_.ZQueryFahrer, QStringLiteral("GUELTIGBIS%1").arg(i));
        mindestbreiteFuer(datum, QStringLiteral("00.00.00000"));
        beschriftungZuordnen(name, datum);
        auto* bemerkung = new DBEdit(seite);
        bemerkung->setObjectName(QStringLiteral("DBEditFahrerTerminBemerkung%1").arg(i));
        bemerkung->bindung().setDialogdienst(&dienste_.dialoge);
        bemerkung->binden(&dm_.ZQueryFahrer, QStringLiteral("BESCHRAENKUNGEN%1").arg(i));
        g->addWidget(name, i, 0);
        g->addWidget(datum, i, 1);
        g->addWidget(bemerkung, i, 2);
        terminnamen_[static_cast<size_t>(i - 1)] = name;
        terminfelder_[static_cast<size_t>(i - 1)] = datum;
    }
    g->setColumnStretch(2, 1);
    g->setRowStretch(11, 1);
    mitte->addLayout(g, 1);
    kalender_ = new QCalendarWidget(seite);
    kalender_->setObjectName(QStringLiteral("MonthCalendarFahrer"));
    kalender_->setGridVisible(true);
    kalender_->setFirstDayOfWeek(Qt::Monday);
    connect(kalender_, &QCalendarWidget::clicked, this, &TFahrerFormular::kalenderGeklickt);
    mitte->addWidget(kalender_, 0, Qt::AlignTop);
    l->addLayout(mitte, 1);
    return seite;
}

QWidget* TFahrerFormular::memoAufbauen() {
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("TabSheetFahrerMemo"));
    auto* l = new QVBoxLayout(seite);
    auto* speichern = knopf(seite, "SpeedBtnFahrerMemoSpeichern", QStringLiteral("&Speichern"),
                            QStringLiteral("Speichert das Memo"));
    connect(speichern, &QToolButton::clicked, this, [this] { fahrerSpeichern(1870); });
    l->addWidget(speichern, 0, Qt::AlignLeft);
    memo_ = new DBMemo(seite);
    memo_->setObjectName(QStringLiteral("DBMemoFahrer"));
    memo_->bindung().setDialogdienst(&dienste_.dialoge);
    memo_->binden(&dm_.ZQueryFahrer, QStringLiteral("MEMO"));
    connect(memo_, &QPlainTextEdit::textChanged, this, &TFahrerFormular::memoAnzeigeAktualisieren);
    l->addWidget(memo_, 1);
    return seite;
}

QWidget* TFahrerFormular::faelligeTermineAufbauen() {
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("TabSheetFahrerFaelligeTermine"));
    auto* l = new QVBoxLayout(seite);
    auto* tb = new QHBoxLayout;
    auto* pruefen = knopf(seite, "SpeedBtnFahrerTerminePruefen", QStringLiteral("&Termine prüfen"),
                          QStringLiteral("Prüft alle Fahrertermine und zeigt die fälligen Termine "
                                         "in der Liste"));
    connect(pruefen, &QToolButton::clicked, this, &TFahrerFormular::FahrerTermineAufbauen);
    auto* fahrer =
        knopf(seite, "SpeedBtnFahrerFaelligeTerminlisteFahrer", QStringLiteral("&Fahrer"),
              QStringLiteral("Zeigt den zum Termin gehörigen Fahrer"));
    connect(fahrer, &QToolButton::clicked, this, &TFahrerFormular::terminFahrerZeigen);
    auto* drucken = knopf(seite, "SpeedBtnFahrerTerminlisteDrucken", QStringLiteral("&Drucken"),
                          QStringLiteral("Druckt die Terminliste"));
    connect(drucken, &QToolButton::clicked, this, [this] { terminlisteDrucken(true); });
    auto* vorschau = knopf(seite, "SpeedBtnFahrerTerminlisteVorschau", QStringLiteral("&Vorschau"),
                           QStringLiteral("Zeigt die Terminliste zunächst in der Vorschau"));
    connect(vorschau, &QToolButton::clicked, this, [this] { terminlisteDrucken(false); });
    for (QToolButton* b : {pruefen, fahrer, drucken, vorschau})
        tb->addWidget(b);
    tb->addStretch(1);
    l->addLayout(tb);

    auto* panel = new QFrame(seite);
    panel->setObjectName(QStringLiteral("PanelFahrerFaelligeTermine"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* pl = new QHBoxLayout(panel);
    faelligUeberschrift_ = beschriftung(QStringLiteral("Fällige Fahrertermine"),
                                        QStringLiteral("LblFahrerFaelligeTermine"), panel);
    QFont f = faelligUeberschrift_->font();
    f.setBold(true);
    faelligUeberschrift_->setFont(f);
    pl->addWidget(faelligUeberschrift_);
    pl->addStretch(1);
    auto* vl = beschriftung(QStringLiteral("Vorwarnzeit/Tage 0..99:"),
                            QStringLiteral("LblFahrerVorwarnzeit"), panel);
    pl->addWidget(vl);
    auto* vorwarn = new DBEdit(panel);
    vorwarn->setObjectName(QStringLiteral("DBEditFahrerVorwarnzeit"));
    // 0 to 99 days and nothing else: the value is stored with the
    // workstation's settings, whose save would fail on anything else.
    vorwarn->setHoechstlaenge(2);
    vorwarn->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), vorwarn));
    vorwarn->bindung().setDialogdienst(&dienste_.dialoge);
    vorwarn->binden(&dm_.ZTblSystemPrv, QStringLiteral("FAHRER_VORWARNZEIT_FILTER"));
    mindestbreiteFuer(vorwarn, QStringLiteral("000"));
    vorwarn->setMaximumWidth(feldbreite(vorwarn, QStringLiteral("0000")));
    beschriftungZuordnen(vl, vorwarn);
    vorwarnzeit_ = vorwarn;
    pl->addWidget(vorwarn);
    l->addWidget(panel);

    faellig_ = new DBGrid(seite);
    faellig_->setObjectName(QStringLiteral("DBGridFahrerFaelligeTermine"));
    faellig_->setDialogdienst(&dienste_.dialoge);
    faellig_->binden(&dm_.ZQueryFahrerFaelligeTermine);
    connect(faellig_, &DBGrid::titelGeklickt, this, [this](const QString& feld) {
        TitelklickSortierung(dm_.ZQueryFahrerFaelligeTermine, feld,
                             [this](const QString& text) { dienste_.dialoge.fehler(text); });
        faelligeTermineBeschriften();
    });
    l->addWidget(faellig_, 1);
    return seite;
}

void TFahrerFormular::beschriftungenLesen() {
    try {
        const auto namen = FahrerterminNamenLesen(dm_.ZConMain());
        for (size_t i = 0; i < namen.size(); ++i)
            terminnamen_[i]->setText(namen[i]);
        Berichtsangaben a;
        systembeschriftungenLesen(dm_.ZConMain(), a);
        for (int i = 1; i <= 15; ++i) {
            const QString& n = a.fahrerFreifelder[static_cast<size_t>(i - 1)];
            if (!n.isEmpty())
                if (auto* l = findChild<QLabel*>(QStringLiteral("LblFreifeld%1Fahrer").arg(i)))
                    l->setText(n);
        }
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "captions of the driver window:" << f.text();
    }
}

void TFahrerFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    datensaetzeOeffnen();
    if (!rechteGeprueft_) {
        rechteGeprueft_ = true;
        if (!dienste_.rechte().FahrerstammdatenAendern) {
            FahrerSchreibschutzSetzen(true);
            schreibschutz_->setEnabled(false);
        }
    }
}

void TFahrerFormular::datensaetzeOeffnen() {
    try {
        Dataset& fa = dm_.ZQueryFahrer;
        if (!fa.istOffen()) {
            fa.setNurLesen(nurLesen_);
            fa.oeffnen();
        }
        // Documents and history are the driver's data: without the right
        // to change it they can only be looked at.
        for (Dataset* d : {&dm_.ZQueryFahrerDokumente, &dm_.ZQueryFahrerHistorie})
            if (!d->istOffen()) {
                d->setNurLesen(!detailsAenderbar());
                d->oeffnen();
            }
        // The driver is the one of the list; the order key is the arrows'.
        for (auto [d, feld] : {std::pair{&dm_.ZQueryFahrerDokumente, "NAME"},
                               std::pair{&dm_.ZQueryFahrerDokumente, "SORTIERUNG"},
                               std::pair{&dm_.ZQueryFahrerHistorie, "NAME"}})
            if (Feld* f = d->feld(QLatin1String(feld)); f && f->sichtbar) {
                f->sichtbar = false;
                d->setFeldreihenfolge(d->feldreihenfolge());
            }
        dienste_.layouts.FeldpositionenLaden(kLayout);
        fahrerGewechselt(fa.datensatznummer());
        dokumente_->knoepfeSetzen();
        historie_->knoepfeSetzen();
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    memoAnzeigeAktualisieren();
}

void TFahrerFormular::reject() {
    // What was typed and not saved yet is settled before the lists close.
    if (dm_.ZQueryFahrer.istOffen() && !dm_.ZQueryFahrer.offeneAenderungenKlaeren())
        return;
    QDialog::reject();
}

void TFahrerFormular::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    for (Dataset* d : {&dm_.ZQueryFahrerHistorie, &dm_.ZQueryFahrerDokumente, &dm_.ZQueryFahrer})
        d->schliessen();
}

bool TFahrerFormular::FahrerSchreibschutzSetzen(bool nurLesen) {
    if (!nurLesen && !dienste_.rechte().FahrerstammdatenAendern) {
        dienste_.dialoge.information(Meldung(451));
        return false;
    }
    Dataset& fa = dm_.ZQueryFahrer;
    if (fa.istOffen() && !fa.offeneAenderungenKlaeren())
        return false;
    nurLesen_ = nurLesen;
    modusAnzeigen();
    if (!fa.istOffen()) {
        fa.setNurLesen(nurLesen);
        return true;
    }
    const QString name = fa.text(QStringLiteral("NAME"));
    try {
        fa.schliessen();
        fa.setNurLesen(nurLesen);
        fa.oeffnen();
        if (!name.isEmpty())
            fa.suchen(QStringLiteral("NAME"), name);
        return true;
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
        return false;
    }
}

void TFahrerFormular::modusAnzeigen() {
    bearbeitungsmodus_->setText(nurLesen_ ? QStringLiteral("Lesen") : QStringLiteral("Ändern"));
    bearbeitungsmodus_->setStyleSheet(nurLesen_
                                          ? QStringLiteral("background: #2e9d3a; color: white;")
                                          : QStringLiteral("background: #d03030; color: white;"));
}

void TFahrerFormular::FahrerSortierungSetzen(const QString& feld) {
    Dataset& fa = dm_.ZQueryFahrer;
    if (fa.istOffen() && !fa.offeneAenderungenKlaeren())
        return;
    const QString name = fa.istOffen() ? fa.text(QStringLiteral("NAME")) : QString();
    const QString sql =
        dm_.werte().FahrerlisteBasis + QStringLiteral("ORDER BY UPPER (") + feld + QLatin1Char(')');
    try {
        const bool offen = fa.istOffen();
        fa.schliessen();
        fa.setSql(sql);
        dm_.werte().FahrerlisteSql = sql;
        if (offen) {
            fa.oeffnen();
            if (!name.isEmpty())
                fa.suchen(QStringLiteral("NAME"), name);
        }
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
        return;
    }
    sortfeld_ = feld;
    sortierungAnzeigen();
}

void TFahrerFormular::sortierungAnzeigen() {
    for (auto it = sortbeschriftungen_.begin(); it != sortbeschriftungen_.end(); ++it) {
        QFont f = it.value()->font();
        const bool aktiv = it.key() == sortfeld_;
        f.setBold(aktiv);
        f.setUnderline(aktiv);
        it.value()->setFont(f);
    }
    for (QAction* a : sortiermenue_->actions())
        a->setChecked(a->text() == sortfeld_);
}

void TFahrerFormular::fahrerLoeschen() {
    Dataset& fa = dm_.ZQueryFahrer;
    if (!fa.istOffen() || fa.aktuelleZeile() < 0)
        return;
    if (!dienste_.dialoge.frage(Meldung(1800)))
        return;
    try {
        // A refusal of the rules (message 1806) has been shown already.
        fa.loeschen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "deleting the driver" << fa.text(QStringLiteral("NAME")) << f.text();
        dienste_.dialoge.fehler(Meldung(1801));
    }
}

void TFahrerFormular::stammdatenDrucken(bool drucker) {
    Dataset& fa = dm_.ZQueryFahrer;
    if (!fa.istOffen() || fa.aktuelleZeile() < 0)
        return;
    const fb::Value nummer = fa.wert(QStringLiteral("NUMMER"));
    try {
        if (fb::queryValue(dm_.ZConMain(),
                           QStringLiteral("SELECT COUNT(*) FROM Fahrer WHERE NUMMER = :P1"),
                           {{QStringLiteral("P1"), nummer}})
                .toInt() == 0)
            return;
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "driver for the report:" << f.text();
        return;
    }
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    auswahl.fahrer = nummer.toInt64();
    berichtAusgeben(dienste_, kBerichtFahrerstammdaten,
                    drucker ? Berichtsziel::Drucker : Berichtsziel::Vorschau, auswahl);
}

void TFahrerFormular::tabellenbreite() {
    const int breit = width() - 50;
    const int links = splitter_->sizes().value(0);
    const int neu = links >= breit ? splitterPosition_ : breit;
    splitter_->setSizes({neu, qMax(1, splitter_->width() - neu)});
}

void TFahrerFormular::memoAnzeigeAktualisieren() {
    const bool voll = !memo_->toPlainText().isEmpty();
    QPalette p = memoLed_->palette();
    p.setColor(QPalette::Window, voll ? QColor(Qt::red) : palette().color(QPalette::Button));
    memoLed_->setPalette(p);
}

void TFahrerFormular::fahrerSpeichern(int meldungNichtsZuTun) {
    Dataset& fa = dm_.ZQueryFahrer;
    if (!fa.istOffen() || !bearbeitet(fa)) {
        dienste_.dialoge.information(Meldung(meldungNichtsZuTun));
        return;
    }
    try {
        fa.speichern();
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
}

void TFahrerFormular::kalenderGeklickt(const QDate& datum) {
    QGuiApplication::clipboard()->setText(KurzesDatum(datum));
    DBDateEdit* feld = letztesTerminfeld_;
    if (!feld)
        return;
    Dataset& fa = dm_.ZQueryFahrer;
    try {
        if (!fa.istOffen() || fa.nurLesen() || fa.aktuelleZeile() < 0)
            return;
        if (!bearbeitet(fa) && !fa.bearbeiten())
            return;
        fa.setWert(feld->bindung().feldname(), datum);
        feld->bindung().anzeigenAktualisieren();
        feld->setFocus();
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
}

void TFahrerFormular::seiteGewechselt() {
    if (seiten_->currentWidget() == faelligSeite_ && !termineGeprueft_) {
        termineGeprueft_ = true;
        FahrerTermineAufbauen();
    }
    faelligeTermineBeschriften();
}

void TFahrerFormular::faelligeTermineBeschriften() {
    Dataset& ds = dm_.ZQueryFahrerFaelligeTermine;
    if (!ds.istOffen())
        return;
    const std::pair<const char*, const char*> titel[] = {{"FAHRER_NUMMER", "NUMMER"},
                                                         {"FAHRER_NAME", "NAME"},
                                                         {"TERMINBEZEICHNUNG", "TERMINBEZEICHNUNG"},
                                                         {"DATUMFAELLIG", "DATUM/FAELLIG"},
                                                         {"BEMERKUNG", "BEMERKUNG/BESCHRÄNKUNG"}};
    bool markiert = false;
    for (const Feld& f : ds.felder())
        markiert = markiert || ohneMarke(f.anzeigename) != f.anzeigename;
    for (const auto& [spalte, text] : titel) {
        Feld* f = ds.feld(QLatin1String(spalte));
        if (!f)
            continue;
        const QString alt = f->anzeigename;
        const QString marke = ohneMarke(alt) != alt ? alt.left(2) : QString();
        f->anzeigename = marke + QString::fromUtf8(text);
    }
    // The list is ordered by name until a title click orders it otherwise.
    if (!markiert)
        if (Feld* f = ds.feld(QStringLiteral("FAHRER_NAME")))
            f->anzeigename = QStringLiteral("▲ NAME");
    ds.setFeldreihenfolge(ds.feldreihenfolge());
}

void TFahrerFormular::FahrerTermineAufbauen() {
    Dataset& liste = dm_.ZQueryFahrerFaelligeTermine;
    const int tage = FahrerVorwarntage(vorwarnzeit_->text());
    std::array<QString, 10> namen;
    for (size_t i = 0; i < namen.size(); ++i)
        namen[i] = terminnamen_[i]->text();
    liste.schliessen();
    try {
        const FahrertermineErgebnis e = ::FahrerTermineAufbauen(dm_.ZConMain(), dm_.ZConPrv(), tage,
                                                                QDate::currentDate(), namen);
        stichtag_ = e.grenze;
        faelligUeberschrift_->setText(e.ueberschrift);
    } catch (const fb::Error& f) {
        // The list keeps the last complete check, and its heading with it.
        qCWarning(lcFahrer) << "driver due-date check:" << f.text();
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    try {
        liste.oeffnen();
        faelligeTermineBeschriften();
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
}

void TFahrerFormular::terminFahrerZeigen() {
    Dataset& liste = dm_.ZQueryFahrerFaelligeTermine;
    Dataset& fa = dm_.ZQueryFahrer;
    try {
        if (!hatZeilen(liste) || !fa.istOffen())
            return;
        const fb::Value nummer = liste.wert(QStringLiteral("FAHRER_NUMMER"));
        const QString name = liste.text(QStringLiteral("FAHRER_NAME"));
        fa.allesHolen();
        const int nr = fa.feldIndex(QStringLiteral("NUMMER"));
        const int nm = fa.feldIndex(QStringLiteral("NAME"));
        for (int z = 0; z < fa.geholteZeilen(); ++z)
            if (fa.wertIn(z, nm).toString() == name &&
                fa.wertIn(z, nr).toString() == nummer.toString()) {
                fa.geheZu(z);
                return;
            }
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "driver of a due date:" << f.text();
    }
}

void TFahrerFormular::terminlisteDrucken(bool drucker) {
    Dataset& liste = dm_.ZQueryFahrerFaelligeTermine;
    bool leer = true;
    try {
        leer = !hatZeilen(liste);
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "driver due-date list:" << f.text();
    }
    if (leer) {
        dienste_.dialoge.information(Meldung(1880));
        return;
    }
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    auswahl.stichtag = stichtag_;
    // The list in the order the grid shows.
    auswahl.sql = liste.sql();
    auswahl.aktuelleZeile = [&liste] { return datensatzzeile(liste); };
    berichtAusgeben(dienste_, kBerichtFahrertermine,
                    drucker ? Berichtsziel::Drucker : Berichtsziel::Vorschau, auswahl);
}

void TFahrerFormular::stammdatenSeiteZeigen() {
    seiten_->setCurrentWidget(stammdatenSeite_);
    innereSeiten_->setCurrentIndex(0);
}

void TFahrerFormular::nameFokussieren() {
    name_->setFocus();
}

void TFahrerFormular::fahrerGewechselt(int datensatznummer) {
    status_->setText(QStringLiteral("Fahrer ") + QString::number(datensatznummer));
}

bool TFahrerFormular::detailsAenderbar() const {
    return dienste_.rechte().FahrerstammdatenAendern;
}
