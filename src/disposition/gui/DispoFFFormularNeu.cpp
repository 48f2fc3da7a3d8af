/*
 * Runs the window that lists pool vehicles for a chosen range of days. User input (calendar, time
 * fields, radio buttons, recompute button) and window activation all end in SteuerungInit, which
 * checks the period, closes the shared query tabelle_, has the work table rewritten, reopens the
 * query and then updates labels, buttons and search list. The last accepted period is kept so that
 * a refused choice can be rolled back, and rechnet_ keeps a second computation from starting
 * inside a running one. The calendar reports only clicks, not programmatic changes, which the
 * rollback relies on.
 */
#include "disposition/gui/DispoFFFormularNeu.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/Buchungsvorschlag.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "search/gui/TabellenTextsuche.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/QtDialogdienst.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Key of the grid's column layout; registering, loading, saving and deregistering must all use the
// same one.
const QString kLayout = QStringLiteral("DispoFF");
const QColor kRot(255, 0, 0);

} // namespace

// Searches linearly and compares the values as text, exactly and with case. A database error is
// logged, an Abbruch is swallowed silently, and both end in false.
bool ZeileWaehlen(Dataset& ds, const QString& feld, const QString& wert) {
    try {
        if (!ds.istOffen())
            return false;
        const int spalte = ds.feldIndex(feld);
        if (spalte < 0)
            return false;
        // The loop below sees only fetched rows, so without this a match further down would be
        // missed.
        ds.allesHolen();
        for (int i = 0; i < ds.geholteZeilen(); ++i)
            if (ds.wertIn(i, spalte).toString() == wert) {
                ds.geheZu(i);
                // Success is reported only if the dataset really stands on the row found.
                return ds.aktuelleZeile() == i;
            }
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Zeile nicht gefunden:" << e.text();
    } catch (const Abbruch&) {
    }
    return false;
}

// ------------------------------------------------------------ day range

Tagesbereichskalender::Tagesbereichskalender(QWidget* parent) : QCalendarWidget(parent) {
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setGridVisible(false);
    // The Shift state is read at the moment of the click and passed on, so that tagKlicken itself
    // does not depend on the keyboard.
    connect(this, &QCalendarWidget::clicked, this, [this](const QDate& tag) {
        tagKlicken(tag, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
}

// Takes the two days in either order and cuts the range to 365 days, both ends counted. From 1 Jan
// 2024 to 31 Dec 2024 daysTo gives 365, so the end moves to 1 Jan + 364 = 30 Dec 2024. It does not
// emit bereichGewaehlt, so callers can set a range without starting a computation.
void Tagesbereichskalender::setBereich(const QDate& ersterTag, const QDate& letzterTag) {
    erster_ = std::min(ersterTag, letzterTag);
    letzter_ = std::max(ersterTag, letzterTag);
    if (erster_.daysTo(letzter_) >= kHoechstensTage)
        letzter_ = erster_.addDays(kHoechstensTage - 1);
    // A later Shift+click therefore extends from the first day of the range set here.
    anker_ = erster_;
    markieren();
    // markieren selects the last day; the page shown is to be the month of the first one.
    setCurrentPage(erster_.year(), erster_.month());
}

// A plain click moves the anchor, a Shift+click leaves it, so several Shift+clicks in a row each
// replace the range instead of adding to it. An invalid day changes nothing; any other click emits
// bereichGewaehlt, even if the range stays the same.
void Tagesbereichskalender::tagKlicken(const QDate& tag, bool erweitern) {
    if (!tag.isValid())
        return;
    if (erweitern && anker_.isValid()) {
        // The range grows from the anchor, at most kHoechstensTage days.
        QDate bis = tag;
        // Too long a range is cut on the side clicked. With the anchor on 1 Jan 2023, a click on 1
        // Mar 2024 ends at anchor + 364 = 31 Dec 2023; a click too far back ends at anchor - 364.
        if (std::abs(anker_.daysTo(bis)) >= kHoechstensTage)
            bis = anker_.addDays(bis > anker_ ? kHoechstensTage - 1 : -(kHoechstensTage - 1));
        erster_ = std::min(anker_, bis);
        letzter_ = std::max(anker_, bis);
    } else {
        anker_ = tag;
        erster_ = tag;
        letzter_ = tag;
    }
    markieren();
    emit bereichGewaehlt();
}

// The calendar keeps a text format per date until it is replaced, so the days marked last time are
// remembered and reset before the new range is coloured.
void Tagesbereichskalender::markieren() {
    QTextCharFormat leer;
    // Nothing has been marked before the first call, and markiertVon_ is then invalid.
    if (markiertVon_.isValid())
        for (QDate d = markiertVon_; d <= markiertBis_; d = d.addDays(1))
            setDateTextFormat(d, leer);
    QTextCharFormat bereich;
    bereich.setBackground(palette().color(QPalette::Highlight));
    bereich.setForeground(palette().color(QPalette::HighlightedText));
    // The isValid check also ends the loop for an unset range: addDays on an invalid date stays
    // invalid and would never pass letzter_.
    for (QDate d = erster_; d.isValid() && d <= letzter_; d = d.addDays(1))
        setDateTextFormat(d, bereich);
    markiertVon_ = erster_;
    markiertBis_ = letzter_;
    // setSelectedDate would otherwise emit selectionChanged for a change that the user did not
    // make.
    const QSignalBlocker still(this);
    setSelectedDate(letzter_);
}

// ------------------------------------------------------------ sort header

Sortierkopf::Sortierkopf(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // A header view that is created by hand does not react to clicks unless told to.
    setSectionsClickable(true);
    setHighlightSections(false);
}

void Sortierkopf::setSortfeld(const QString& feldname) {
    sortfeld_ = feldname;
    viewport()->update();
}

// The sort name is compared with the field name in the UserRole and with the visible title,
// ignoring case; either match is enough. An empty sort name has to be ruled out first, since it
// would equal the empty text of a column without a field name.
bool Sortierkopf::istFett(int spalte) const {
    if (!model() || sortfeld_.isEmpty())
        return false;
    const QString feld = model()->headerData(spalte, Qt::Horizontal, Qt::UserRole).toString();
    const QString titel = model()->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
    return feld.compare(sortfeld_, Qt::CaseInsensitive) == 0 ||
           titel.compare(sortfeld_, Qt::CaseInsensitive) == 0;
}

// Bold is switched on or off for each section before the base class draws it, so the font of one
// title does not carry over to the next.
void Sortierkopf::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QFont f = font();
    f.setBold(istFett(logicalIndex));
    painter->setFont(f);
    QHeaderView::paintSection(painter, rect, logicalIndex);
}

// ------------------------------------------------------------ window

TDispoFFFormularNeu::TDispoFFFormularNeu(const Fensterdienste& dienste, QWidget* parent)
    : QWidget(parent, Qt::Window), dienste_(dienste), tabelle_(dienste.dm.ZQueryDispoFFahrzeuge) {
    setObjectName(QStringLiteral("DispoFFFormularNeu"));
    setWindowTitle(
        QStringLiteral("TEVANO Fuhrpark 2 - Fuhrpark-Disposition (Freie Poolfahrzeuge - )"));
    resize(1000, 640);
    // Creates the widgets that the following lines read, so it has to come first.
    aufbauen();
    const QDate heute = QDate::currentDate();
    // Today plus 30 days makes a range of 31 days. No signal is sent, so nothing is computed yet;
    // that happens when the window is first activated.
    kalender_->setBereich(heute, heute.addDays(30));
    // The starting values also serve as the first fallback, in case the very first check in
    // SteuerungInit refuses the period.
    gueltigErster_ = kalender_->ersterTag();
    gueltigLetzter_ = kalender_->letzterTag();
    gueltigVon_ = uhrzeitVon_->time();
    gueltigBis_ = uhrzeitBis_->time();
    // No times are passed because the time check box starts unticked.
    periode_ = ZeitraumErmitteln(gueltigErster_, gueltigLetzter_, std::nullopt);
    dienste_.layouts.registrieren(kLayout, &tabelle_, grid_);
    // An activation that comes back from a modal dialog (a message of this
    // window, the booking dialog) computes nothing: the message would come
    // again and again.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        // Focus coming back to this window leaves the flag alone, so event() can still see what
        // kind of window had the focus before.
        if (w && w == windowHandle())
            return;
        // A null window means that the focus left the application; it counts as not modal, so
        // returning from another program recomputes.
        vorigesFensterModal_ = w && w->modality() != Qt::NonModal;
    });
    // anzahl_ is still 0 here, so show, search and new booking start disabled.
    knoepfeSetzen();
}

// The layout service was given pointers to the table and the grid, so it is deregistered before
// the grid is destroyed with the window. The table is only a reference into the data module and is
// therefore closed, not deleted.
TDispoFFFormularNeu::~TDispoFFFormularNeu() {
    dienste_.layouts.abmelden(kLayout);
    if (tabelle_.istOffen())
        tabelle_.schliessen();
}

void TDispoFFFormularNeu::aufbauen() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 2, 4, 2);
    v->addWidget(leisteAufbauen());

    auto* oben = new QHBoxLayout;
    kalender_ = new Tagesbereichskalender(this);
    kalender_->setObjectName(QStringLiteral("DispoFFNeuMonthCalendar"));
    kalender_->setToolTip(QStringLiteral("Klick: ein Tag; Umschalt+Klick: Zeitraum bis zu diesem "
                                         "Tag"));
    oben->addWidget(kalender_);
    connect(kalender_, &Tagesbereichskalender::bereichGewaehlt, this,
            &TDispoFFFormularNeu::kalenderGeklickt);

    oben->addLayout(steuerungAufbauen(), 1);
    v->addLayout(oben);

    ueberschrift_ = new QLabel(this);
    ueberschrift_->setObjectName(QStringLiteral("LblDispoFFNeuTabelleUeberschrift"));
    ueberschrift_->setVisible(false);
    v->addWidget(ueberschrift_);

    grid_ = new DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridDispoFFNeu"));
    kopf_ = new Sortierkopf(grid_);
    kopf_->setObjectName(QStringLiteral("DBGridDispoFFNeuKopf"));
    grid_->setHorizontalHeader(kopf_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&tabelle_);
    v->addWidget(grid_, 1);
    // The question whether to save is asked only if the layout service offers saving at all; its
    // answer is then handed on with the layout key.
    connect(grid_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, kLayout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });

    statuszeileAufbauen(v);
}

QWidget* TDispoFFFormularNeu::leisteAufbauen() {
    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBarDispoFF"));
    schliessen_ = werkzeugknopf(QStringLiteral("ToolBtnSchliessen"), QStringLiteral("&Schließen"),
                                QString(), leiste);
    zeigen_ =
        werkzeugknopf(QStringLiteral("ToolBtnDispoFFZeigen"), QStringLiteral("&Zeigen"),
                      QStringLiteral("Zeigt das markierte Fahrzeug im HauptFormular"), leiste);
    suchen_ = werkzeugknopf(QStringLiteral("ToolBtnDispoFFSuchen"), QStringLiteral("Suchen"),
                            QString(), leiste);
    neu_ = werkzeugknopf(QStringLiteral("ToolBtnDispoFFNeu"), QStringLiteral("Dispo &neu"),
                         QStringLiteral("Erstellen Sie eine neue Disposition für das markierte "
                                        "Fahrzeug"),
                         leiste);
    for (QToolButton* k : {schliessen_, zeigen_, suchen_, neu_})
        leiste->addWidget(k);
    // Closing hides the window, and hideEvent then closes the table.
    connect(schliessen_, &QToolButton::clicked, this, &QWidget::close);
    connect(zeigen_, &QToolButton::clicked, this, &TDispoFFFormularNeu::zeigen);
    connect(suchen_, &QToolButton::clicked, this, &TDispoFFFormularNeu::suchen);
    connect(neu_, &QToolButton::clicked, this, &TDispoFFFormularNeu::neu);
    return leiste;
}

// Beside the calendar: the time of day, the computation, which vehicles,
// and the order and search of the list.
QLayout* TDispoFFFormularNeu::steuerungAufbauen() {
    auto* steuerung = new QVBoxLayout;
    uhrzeitAktiv_ = new QCheckBox(QStringLiteral("Uhrzeit inaktiv"), this);
    uhrzeitAktiv_->setObjectName(QStringLiteral("ChkBoxUhrzeitAktiv"));
    steuerung->addWidget(uhrzeitAktiv_);
    uhrzeitPanel_ = new QWidget(this);
    uhrzeitPanel_->setObjectName(QStringLiteral("PanUhrzeit"));
    auto* up = new QHBoxLayout(uhrzeitPanel_);
    up->setContentsMargins(0, 0, 0, 0);
    // These defaults, 08:00 to 17:00, take effect only once the check box is ticked; until then
    // uhrzeiten() returns nothing.
    uhrzeitVon_ = new QTimeEdit(QTime(8, 0), uhrzeitPanel_);
    uhrzeitVon_->setObjectName(QStringLiteral("DateTimePckUhrzeitAnfang"));
    uhrzeitBis_ = new QTimeEdit(QTime(17, 0), uhrzeitPanel_);
    uhrzeitBis_->setObjectName(QStringLiteral("DateTimePckUhrzeitEnde"));
    for (QTimeEdit* t : {uhrzeitVon_, uhrzeitBis_})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    up->addWidget(new QLabel(QStringLiteral("von"), uhrzeitPanel_));
    up->addWidget(uhrzeitVon_);
    up->addWidget(new QLabel(QStringLiteral("bis"), uhrzeitPanel_));
    up->addWidget(uhrzeitBis_);
    up->addStretch(1);
    uhrzeitPanel_->setVisible(false);
    steuerung->addWidget(uhrzeitPanel_);
    connect(uhrzeitAktiv_, &QCheckBox::toggled, this, &TDispoFFFormularNeu::uhrzeitUmschalten);
    connect(uhrzeitVon_, &QTimeEdit::timeChanged, this, &TDispoFFFormularNeu::uhrzeitGeaendert);
    connect(uhrzeitBis_, &QTimeEdit::timeChanged, this, &TDispoFFFormularNeu::uhrzeitGeaendert);

    automatisch_ = new QCheckBox(QStringLiteral("Automatisch berechnen.."), this);
    automatisch_->setObjectName(QStringLiteral("ChkBoxDispoFFNeuAutomatisch"));
    automatisch_->setChecked(true);
    berechnen_ = new QPushButton(QStringLiteral("Neu be&rechnen"), this);
    berechnen_->setObjectName(QStringLiteral("BitBtnDispoFFNeuBerechnung"));
    berechnen_->setVisible(false);
    auto* rechnen = new QHBoxLayout;
    rechnen->addWidget(automatisch_);
    rechnen->addWidget(berechnen_);
    rechnen->addStretch(1);
    steuerung->addLayout(rechnen);
    connect(automatisch_, &QCheckBox::toggled, this, &TDispoFFFormularNeu::automatikUmschalten);
    connect(berechnen_, &QPushButton::clicked, this, [this] { SteuerungInit(auswahl()); });

    welche_ = new QGroupBox(QStringLiteral("Welche Fahrzeuge anzeigen"), this);
    welche_->setObjectName(QStringLiteral("RadioGrpDispoFFWelcheFahrzeuge"));
    // Without this the red Window colour set in auswahlGewechselt would not be painted.
    welche_->setAutoFillBackground(true);
    auto* wl = new QVBoxLayout(welche_);
    const char* const texte[] = {"Freie Fahrzeuge", "Reservierte Fahrzeuge", "Alle Fahrzeuge"};
    const char* const namen[] = {"RadioBtnDispoFFFrei", "RadioBtnDispoFFReserviert",
                                 "RadioBtnDispoFFAlle"};
    // The index carries the meaning: auswahl() reads button 1 as reserved, 2 as all, and anything
    // else as free.
    for (int i = 0; i < 3; ++i) {
        welcheKnopf_[i] = new QRadioButton(QLatin1String(texte[i]), welche_);
        welcheKnopf_[i]->setObjectName(QLatin1String(namen[i]));
        wl->addWidget(welcheKnopf_[i]);
    }
    // Checked before the signals are connected; otherwise auswahlGewechselt would run a
    // computation while labels and progress display do not exist yet.
    welcheKnopf_[0]->setChecked(true);
    for (QRadioButton* k : welcheKnopf_)
        connect(k, &QRadioButton::toggled, this, [this](bool an) {
            // Changing the choice toggles two buttons, one off and one on; reacting only to the
            // one switched on gives one computation per change.
            if (an)
                auswahlGewechselt();
        });
    steuerung->addWidget(welche_);

    auto* listen = new QGridLayout;
    listen->addWidget(new QLabel(QStringLiteral("Sortieren nach.."), this), 0, 0);
    sortfeld_ = new QComboBox(this);
    sortfeld_->setObjectName(QStringLiteral("CmbBoxDispoFFSortfeld"));
    listen->addWidget(sortfeld_, 0, 1);
    listen->addWidget(new QLabel(QStringLiteral("Suchen nach Kennzeichen.."), this), 1, 0);
    suchliste_ = new QComboBox(this);
    suchliste_->setObjectName(QStringLiteral("CmbBoxDispoFFSuchen"));
    listen->addWidget(suchliste_, 1, 1);
    listen->setColumnStretch(1, 1);
    steuerung->addLayout(listen);
    steuerung->addStretch(1);
    // activated comes only from a choice by the user, so filling the list in sortlisteFuellen does
    // not sort the table.
    connect(sortfeld_, &QComboBox::activated, this,
            [this](int i) { DBGridDispoFFNeu_NeuesSortfeld(sortfeld_->itemText(i)); });
    return steuerung;
}

void TDispoFFFormularNeu::statuszeileAufbauen(QVBoxLayout* v) {
    auto* status = new QHBoxLayout;
    anzahlLabel_ = new QLabel(QStringLiteral("Fahrzeuge:"), this);
    anzahlLabel_->setObjectName(QStringLiteral("LblDispoFFAnzahl"));
    zeitraumLabel_ = new QLabel(this);
    zeitraumLabel_->setObjectName(QStringLiteral("LblDispoFFZeitraum"));
    balken_ = new QProgressBar(this);
    balken_->setObjectName(QStringLiteral("ProgressBarDispoFF"));
    balken_->setTextVisible(false);
    balken_->setMaximumWidth(200);
    balken_->setVisible(false);
    for (QLabel* l : {anzahlLabel_, zeitraumLabel_}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
    }
    anzahlLabel_->setMinimumWidth(170);
    status->addWidget(anzahlLabel_);
    status->addWidget(zeitraumLabel_, 1);
    status->addWidget(balken_);
    v->addLayout(status);
    // SteuerungInit dereferences this without a check, so it must exist before the first
    // activation.
    fortschritt_ = std::make_unique<Fensterfortschritt>(balken_);
}

WelcheFahrzeuge TDispoFFFormularNeu::auswahl() const {
    if (welcheKnopf_[1]->isChecked())
        return WelcheFahrzeuge::Reserviert;
    if (welcheKnopf_[2]->isChecked())
        return WelcheFahrzeuge::Alle;
    return WelcheFahrzeuge::Frei;
}

std::optional<std::pair<QTime, QTime>> TDispoFFFormularNeu::uhrzeiten() const {
    if (!uhrzeitAktiv_->isChecked())
        return std::nullopt;
    return std::pair{uhrzeitVon_->time(), uhrzeitBis_->time()};
}

// Refreshes an open table and opens a closed one. Errors are only logged, so callers have to test
// istOffen afterwards instead of assuming an open table.
void TDispoFFFormularNeu::tabelleOeffnen() {
    try {
        if (tabelle_.istOffen())
            tabelle_.aktualisieren();
        else
            tabelle_.oeffnen();
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Freie Fahrzeuge nicht lesbar:" << e.text();
    }
}

// Also returns false without doing anything when called during a running computation, for instance
// through an activation caused by a message box. A computation that fails still goes through
// reopening, counting and updating, so that the window matches the table.
bool TDispoFFFormularNeu::SteuerungInit(WelcheFahrzeuge welche) {
    if (rechnet_)
        return false;
    rechnet_ = true;
    // Clears the flag on every way out, including an exception; a flag left set would block all
    // later computations.
    const auto ende = qScopeGuard([this] { rechnet_ = false; });
    // Noted before the table is closed, because the current row is needed again after reopening.
    const int zeile = tabelle_.aktuelleZeile();

    const FreiePeriode p =
        ZeitraumErmitteln(kalender_->ersterTag(), kalender_->letzterTag(), uhrzeiten());
    if (!PeriodePruefen(p, QDate::currentDate(), dienste_.dialoge)) {
        // Back to the last valid period; table and texts stay.
        const QSignalBlocker a(uhrzeitVon_), b(uhrzeitBis_);
        // setBereich sends no signal of its own, so only the two time fields need blockers.
        kalender_->setBereich(gueltigErster_, gueltigLetzter_);
        uhrzeitVon_->setTime(gueltigVon_);
        uhrzeitBis_->setTime(gueltigBis_);
        return false;
    }
    // From here on the period counts as accepted and becomes the new fallback, even if the
    // computation below fails.
    periode_ = p;
    gueltigErster_ = kalender_->ersterTag();
    gueltigLetzter_ = kalender_->letzterTag();
    gueltigVon_ = uhrzeitVon_->time();
    gueltigBis_ = uhrzeitBis_->time();
    setWindowTitle(PeriodenFenstertitel(welche, p));
    ueberschrift_->setText(PeriodenUeberschrift(welche, p));
    zeitraumLabel_->setText(PeriodenUeberschrift(welche, p));

    bool ok = true;
    try {
        // The query must not stay open on the rows that the computation is about to replace;
        // tabelleOeffnen opens it again.
        if (tabelle_.istOffen())
            tabelle_.schliessen();
        anzahl_ = FahrzeugtabelleBerechnen(dienste_.dm.ZConMain(), dienste_.dm.ZConPrv(), welche,
                                           p.beginn, p.ende, dienste_.werte().Fahrzeugliste,
                                           *fortschritt_);
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Freie Fahrzeuge nicht berechnet:" << e.text();
        ok = false;
    }
    tabelleOeffnen();
    if (!ok) {
        // What was written before the error stays; the count follows the table.
        anzahl_ = 0;
        try {
            // If the count fails too, anzahl_ stays 0 and the buttons are disabled.
            anzahl_ = tabelle_.istOffen() ? tabelle_.datensatzanzahlServer() : 0;
        } catch (const fb::Error& e) {
            qCWarning(lcDisposition) << "Freie Fahrzeuge nicht gezählt:" << e.text();
        }
    }
    // Needs both the new count and the reopened table, hence its place after them.
    knoepfeSetzen();
    try {
        // Returns to the former row number, limited to the last row: from row 7 with 5 vehicles
        // left, min(7, 4) goes to row 4, counted from 0. This keeps the position, not the vehicle.
        // A row of -1 means that there was no current row.
        if (zeile >= 0 && tabelle_.istOffen() && !tabelle_.istLeer())
            tabelle_.geheZu(std::min(zeile, std::max(0, anzahl_ - 1)));
    } catch (const fb::Error& e) {
        // The former row is gone; the first one stays current.
        qCWarning(lcDisposition) << "Frühere Zeile der freien Fahrzeuge nicht erreicht:"
                                 << e.text();
    }
    anzahlLabel_->setText(QStringLiteral("Anzahl Fahrzeuge: ") + QString::number(anzahl_));
    suchlisteFuellen();
    return ok;
}

// A new booking needs the right to change dispositions, at least one row, and the free vehicles as
// the current choice; showing and searching need only rows.
void TDispoFFFormularNeu::knoepfeSetzen() {
    const bool hatZeilen = anzahl_ > 0 && tabelle_.istOffen();
    zeigen_->setEnabled(hatZeilen);
    suchen_->setEnabled(hatZeilen);
    neu_->setEnabled(dienste_.rechte().DispoAendern && hatZeilen &&
                     auswahl() == WelcheFahrzeuge::Frei);
}

void TDispoFFFormularNeu::kalenderGeklickt() {
    if (automatisch_->isChecked()) {
        SteuerungInit(auswahl());
        return;
    }
    // Manual: the old result no longer fits the days; empty until the
    // user recomputes.
    try {
        // Closed first, as in SteuerungInit, because the rows underneath are deleted. periode_
        // keeps the last computed period until the user recomputes.
        if (tabelle_.istOffen())
            tabelle_.schliessen();
        FreieFahrzeugeLeeren(dienste_.dm.ZConPrv());
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Freie Fahrzeuge nicht geleert:" << e.text();
    }
    tabelleOeffnen();
    // Set before knoepfeSetzen, which disables the buttons on a count of 0.
    anzahl_ = 0;
    knoepfeSetzen();
    anzahlLabel_->setText(QStringLiteral("Anzahl Fahrzeuge: 0"));
    suchlisteFuellen();
}

// In manual mode a new time waits for the next computation.
void TDispoFFFormularNeu::uhrzeitGeaendert() {
    if (automatisch_->isChecked())
        SteuerungInit(auswahl());
}

// Recomputes in manual mode too, unlike a change of the times themselves.
void TDispoFFFormularNeu::uhrzeitUmschalten() {
    const bool an = uhrzeitAktiv_->isChecked();
    uhrzeitPanel_->setVisible(an);
    uhrzeitAktiv_->setText(an ? QStringLiteral("Uhrzeit aktiv")
                              : QStringLiteral("Uhrzeit inaktiv"));
    SteuerungInit(auswahl());
}

// Switching the mode computes nothing by itself; it only changes the caption and shows or hides
// the recompute button.
void TDispoFFFormularNeu::automatikUmschalten() {
    const bool an = automatisch_->isChecked();
    automatisch_->setText(an ? QStringLiteral("Automatisch berechnen..")
                             : QStringLiteral("Manuell berechnen.."));
    berechnen_->setVisible(!an);
}

// Recomputes in manual mode as well. A default QPalette drops the group's own colours, so it takes
// on the inherited ones again.
void TDispoFFFormularNeu::auswahlGewechselt() {
    SteuerungInit(auswahl());
    QPalette pal = welche_->palette();
    if (auswahl() == WelcheFahrzeuge::Frei)
        pal = QPalette();
    else
        pal.setColor(QPalette::Window, kRot);
    welche_->setPalette(pal);
    // Needed again because SteuerungInit returns before setting the buttons when the period is
    // refused, although the choice has changed by then.
    knoepfeSetzen();
}

QColor TDispoFFFormularNeu::auswahlHintergrund() const {
    return welche_->palette().color(QPalette::Window);
}

// Called with the table just opened, as the entries come from its fields.
void TDispoFFFormularNeu::sortlisteFuellen() {
    const QSignalBlocker still(sortfeld_);
    sortfeld_->clear();
    for (const Feld& f : tabelle_.felder())
        sortfeld_->addItem(f.name);
    if (sortfeld_->count() > 0)
        sortfeld_->setCurrentIndex(0);
}

// Collects the plates of all rows and sorts them regardless of the grid's order. Without a
// KENNZEICHEN column, or with no rows, the list is empty and searching is disabled, which
// overrides what knoepfeSetzen decided.
void TDispoFFFormularNeu::suchlisteFuellen() {
    QStringList kennzeichen;
    try {
        if (tabelle_.istOffen() && !tabelle_.istLeer()) {
            tabelle_.allesHolen();
            const int spalte = tabelle_.feldIndex(QStringLiteral("KENNZEICHEN"));
            for (int i = 0; spalte >= 0 && i < tabelle_.geholteZeilen(); ++i)
                kennzeichen << tabelle_.wertIn(i, spalte).toString();
        }
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Suchliste nicht gefüllt:" << e.text();
    }
    kennzeichen.sort(Qt::CaseInsensitive);
    const QSignalBlocker still(suchliste_);
    suchliste_->clear();
    suchliste_->addItems(kennzeichen);
    suchen_->setEnabled(!kennzeichen.isEmpty());
}

// Sorting can report an error through the callback or throw a database error; both reach the user
// as a message. The column layout is loaded again after the sort.
void TDispoFFFormularNeu::DBGridDispoFFNeu_NeuesSortfeld(const QString& sortfeldname) {
    try {
        U_DBGridSort(tabelle_, sortfeldname, true,
                     [this](const QString& text) { dienste_.dialoge.fehler(text); });
    } catch (const fb::Error& e) {
        dienste_.dialoge.fehler(Datenbankfehlertext(e));
    }
    dienste_.layouts.FeldpositionenLaden(kLayout);
    kopf_->setSortfeld(sortfeldname);
}

void TDispoFFFormularNeu::SortspalteMarkieren() {
    // The column named after "ORDER BY" in the table's statement.
    const QString sql = tabelle_.sql();
    // For "... order by KENNZEICHEN DESC" the 8 characters of the keyword are skipped and the text
    // up to the next space is taken, giving KENNZEICHEN. Without an ORDER BY the name stays empty
    // and no title is bold.
    const int i = sql.indexOf(QStringLiteral("ORDER BY"), 0, Qt::CaseInsensitive);
    QString feld;
    if (i >= 0)
        feld = sql.mid(i + 8).trimmed().section(QLatin1Char(' '), 0, 0);
    kopf_->setSortfeld(feld);
}

// Empty when the table is closed or has no current row; zeigen treats that as a failure, neu just
// does nothing.
QString TDispoFFFormularNeu::markiertesKennzeichen() const {
    if (!tabelle_.istOffen() || tabelle_.aktuelleZeile() < 0)
        return {};
    return tabelle_.text(QStringLiteral("KENNZEICHEN"));
}

// No marked plate, an unset callback, a false result and an exception all lead to the same end: a
// message, and then the window closes.
void TDispoFFFormularNeu::zeigen() {
    bool ok = false;
    try {
        const QString kennzeichen = markiertesKennzeichen();
        const DispoAnzeigezeitraum z = FreiePeriodeImHauptfenster(periode_);
        ok = !kennzeichen.isEmpty() && imHauptfensterZeigen &&
             imHauptfensterZeigen(kennzeichen, z.beginn, z.tage);
    } catch (const std::exception& e) {
        qCWarning(lcDisposition) << "Fahrzeug nicht gezeigt:" << e.what();
    }
    if (!ok) {
        dienste_.dialoge.fehler(QStringLiteral(
            "Fehler bei der Lokalisierung des markierten Fahrzeugs - Formular wird geschlossen"));
        close();
    }
}

void TDispoFFFormularNeu::suchen() {
    try {
        TabellenTextsuche(tabelle_, *grid_, suchliste_->currentText(), false, true,
                          QStringLiteral("KENNZEICHEN"));
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Suche in den freien Fahrzeugen:" << e.text();
    }
}

// The days come from periode_, the last accepted period, while the times are read from the
// controls. The list is recomputed only if the booking dialog reports success.
void TDispoFFFormularNeu::neu() {
    const QString kennzeichen = markiertesKennzeichen();
    if (kennzeichen.isEmpty())
        return;
    if (Buchungsbefehle::von(dienste_).freiNeu(this, kennzeichen, periode_.beginn.date(),
                                               periode_.ende.date(), uhrzeiten()))
        SteuerungInit(auswahl());
}

// The table is opened on each show because hideEvent closes it. The one-time steps read its fields
// and rows, so they come after the opening.
void TDispoFFFormularNeu::showEvent(QShowEvent* e) {
    tabelleOeffnen();
    if (ersteAnzeige_) {
        ersteAnzeige_ = false;
        sortlisteFuellen();
        suchlisteFuellen();
        SortspalteMarkieren();
    }
    QWidget::showEvent(e);
}

// The window object lives on after hiding, so the query is closed here rather than left open until
// destruction.
void TDispoFFFormularNeu::hideEvent(QHideEvent* e) {
    if (tabelle_.istOffen())
        tabelle_.schliessen();
    QWidget::hideEvent(e);
}

// Each activation recomputes, in manual mode too, except during a computation or on return from a
// modal window. The first one also loads the saved column layout and marks the sort column before
// computing. The event is passed on to the base class in every case.
bool TDispoFFFormularNeu::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !rechnet_ && !vorigesFensterModal_) {
        if (ersteAktivierung_) {
            ersteAktivierung_ = false;
            dienste_.layouts.FeldpositionenLaden(kLayout);
            SortspalteMarkieren();
        }
        SteuerungInit(auswahl());
    }
    return QWidget::event(e);
}
