/*
 * Lets the user enter one booking, hands it to the booking check and closes only when the check
 * accepts it. The constructor builds the widgets once; callers then fill the two lists, call Init
 * and show the dialog, in that order, because showing it takes the snapshots that Reset and the
 * discard question compare with. The date pickers react to user changes, so code that sets them
 * raises setzt_ meanwhile. OK and copy both end in bestaetigen, which gathers the widgets into one
 * record and acts on the result of the check.
 */
#include "disposition/gui/DispositionEingabeFormular.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "common/Datensatzpruefungen.h"
#include "data/DataModuleFuhrpark.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper limit for the text of the five free fields; the line edits refuse further characters, so
// bestaetigen passes on at most 50 per field.
constexpr int kFeldlaenge = 50;

// Indexed with the numeric value of DispoModus in aktivieren, so the order here must match that
// enumeration. The texts hold umlauts and are therefore read as UTF-8.
const char* const kModusText[] = {"(Neu)", "(Ändern)", "(Löschen)", "(Kopieren)"};

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    return l;
}

} // namespace

// dienste is kept as a copy, daten as a reference: the data object must outlive the dialog.
// aufbauen has to run first, since the two steps after it use widgets that it creates.
TDispositionEingabeFormular::TDispositionEingabeFormular(const Fensterdienste& dienste,
                                                         Dispositionsdaten& daten, QWidget* parent)
    : QDialog(parent), dienste_(dienste), daten_(daten) {
    setObjectName(QStringLiteral("DispositionEingabeFormular"));
    setWindowTitle(QStringLiteral("Fahrzeugdisposition "));
    aufbauen();
    // The date steps start with both dates.
    beide_->setChecked(true);
    freifeldnamenLesen();
}

void TDispositionEingabeFormular::aufbauen() {
    auto* v = new QVBoxLayout(this);
    // The dialog keeps the size its layout asks for and can't be resized by hand. When aktivieren
    // shows or hides buttons, the size follows by itself.
    v->setSizeConstraint(QLayout::SetFixedSize);

    // Vehicle.
    auto* fahrzeug = new QGroupBox(QStringLiteral("Kennzeichen"), this);
    auto* fl = new QHBoxLayout(fahrzeug);
    kennzeichen_ = new QComboBox(fahrzeug);
    kennzeichen_->setObjectName(QStringLiteral("CmbBoxKennzeichen"));
    kennzeichen_->setMinimumWidth(380);
    fl->addWidget(kennzeichen_);
    v->addWidget(fahrzeug);

    v->addWidget(zeitraumAufbauen());
    // Driver.
    auto* fahrer = new QGroupBox(QStringLiteral("Fahrer"), this);
    auto* fal = new QHBoxLayout(fahrer);
    fahrer_ = new QComboBox(fahrer);
    fahrer_->setObjectName(QStringLiteral("CmbBoxFahrer"));
    fal->addWidget(fahrer_);
    v->addWidget(fahrer);

    v->addWidget(weitereFelderAufbauen());
    knoepfeAufbauen(v);
}

// Period and date steps.
QWidget* TDispositionEingabeFormular::zeitraumAufbauen() {
    auto* zeitraum = new QGroupBox(
        QStringLiteral("Bitte wählen Sie den Zeitraum der Fahrzeugdisposition.."), this);
    auto* g = new QGridLayout(zeitraum);
    // The two helpers give the pickers the same display format and a calendar. The format also
    // fixes the number of parts that eventFilter counts: three in a date, two in a time.
    auto datum = [&](const QString& name) {
        auto* d = new QDateEdit(zeitraum);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    auto zeit = [&](const QString& name) {
        auto* t = new QTimeEdit(zeitraum);
        t->setObjectName(name);
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        return t;
    };
    datumVon_ = datum(QStringLiteral("DateTimePckDatumVon"));
    uhrzeitVon_ = zeit(QStringLiteral("DateTimePckUhrzeitAnfang"));
    datumBis_ = datum(QStringLiteral("DateTimePckDatumBis"));
    uhrzeitBis_ = zeit(QStringLiteral("DateTimePckUhrzeitEnde"));
    g->addWidget(label(QStringLiteral("Anfangsdatum"), zeitraum), 0, 0);
    g->addWidget(datumVon_, 0, 1);
    g->addWidget(label(QStringLiteral("Uhrzeit"), zeitraum), 0, 2);
    g->addWidget(uhrzeitVon_, 0, 3);
    g->addWidget(label(QStringLiteral("Enddatum"), zeitraum), 1, 0);
    g->addWidget(datumBis_, 1, 1);
    g->addWidget(label(QStringLiteral("Uhrzeit"), zeitraum), 1, 2);
    g->addWidget(uhrzeitBis_, 1, 3);
    g->setColumnStretch(4, 1);

    modus_ = new QGroupBox(QStringLiteral("Modus - Datum erhöhen"), zeitraum);
    modus_->setObjectName(QStringLiteral("RadioGrpModus"));
    auto* ml = new QHBoxLayout(modus_);
    beide_ = new QRadioButton(QStringLiteral("Beide"), modus_);
    beide_->setObjectName(QStringLiteral("RadioGrpModusBeide"));
    nurAnfang_ = new QRadioButton(QStringLiteral("Anfangsdatum"), modus_);
    nurAnfang_->setObjectName(QStringLiteral("RadioGrpModusAnfangsdatum"));
    nurEnde_ = new QRadioButton(QStringLiteral("Enddatum"), modus_);
    nurEnde_->setObjectName(QStringLiteral("RadioGrpModusEnddatum"));
    ml->addWidget(beide_);
    ml->addWidget(nurAnfang_);
    ml->addWidget(nurEnde_);
    g->addWidget(modus_, 2, 0, 1, 5);

    // Must come before the connections below, because schritteAufbauen creates minus_ and plus_.
    g->addLayout(schritteAufbauen(zeitraum), 3, 0, 1, 5);

    // clicked comes from the user alone; setChecked in the program doesn't send it. That is why
    // aktivieren calls richtungSetzen itself after it has checked plus_.
    connect(minus_, &QToolButton::clicked, this, [this] { richtungSetzen(false); });
    connect(plus_, &QToolButton::clicked, this, [this] { richtungSetzen(true); });
    // A new start date may pull the end date along. The handler stays silent while setzt_ is set;
    // otherwise Init or a date step, which set the start first, would have the end moved before
    // its own value arrives.
    connect(datumVon_, &QDateEdit::dateChanged, this, [this] {
        if (setzt_)
            return;
        statusLeeren();
        const Datumspaar p = AnfangsdatumGeaendert({datumVon_->date(), datumBis_->date()});
        // Only the end follows: setting the start again would put the
        // cursor of a date being typed back to its first part.
        if (p.bis != datumBis_->date()) {
            // Marks the change of the end date as one made by the program, so its handler below
            // doesn't treat it as input.
            setzt_ = true;
            datumBis_->setDate(p.bis);
            setzt_ = false;
        }
    });
    // A message in the status line refers to the values that were checked, so it goes away as soon
    // as the user changes one of them. datumVon_ is absent because its own handler above does
    // this. The casts give the list one element type.
    for (QDateTimeEdit* e :
         {static_cast<QDateTimeEdit*>(datumBis_), static_cast<QDateTimeEdit*>(uhrzeitVon_),
          static_cast<QDateTimeEdit*>(uhrzeitBis_)})
        connect(e, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (!setzt_)
                statusLeeren();
        });
    // Both the picker and the line edit inside it need the filter: mouse releases arrive at the
    // inner edit, key presses at the picker, and eventFilter handles the two kinds.
    for (QDateTimeEdit* e :
         {static_cast<QDateTimeEdit*>(datumVon_), static_cast<QDateTimeEdit*>(datumBis_),
          static_cast<QDateTimeEdit*>(uhrzeitVon_), static_cast<QDateTimeEdit*>(uhrzeitBis_)}) {
        e->installEventFilter(this);
        if (auto* zeile = e->findChild<QLineEdit*>())
            zeile->installEventFilter(this);
    }
    return zeitraum;
}

// The direction of the date steps, the steps themselves and the reset.
QLayout* TDispositionEingabeFormular::schritteAufbauen(QWidget* zeitraum) {
    auto* schritte = new QHBoxLayout;
    minus_ = new QToolButton(zeitraum);
    minus_->setObjectName(QStringLiteral("SpeedBtnDispositionModusMinus"));
    minus_->setText(QStringLiteral("-"));
    minus_->setToolTip(QStringLiteral("Datum senken"));
    minus_->setCheckable(true);
    plus_ = new QToolButton(zeitraum);
    plus_->setObjectName(QStringLiteral("SpeedBtnDispositionModusPlus"));
    plus_->setText(QStringLiteral("+"));
    plus_->setToolTip(QStringLiteral("Datum erhöhen"));
    plus_->setCheckable(true);
    plus_->setChecked(true);
    // The group keeps exactly one of the two buttons checked, and a click on the checked one
    // leaves it so. schritt can therefore read the direction from plus_ alone: not checked means
    // backwards.
    auto* richtung = new QButtonGroup(this);
    richtung->setExclusive(true);
    richtung->addButton(minus_);
    richtung->addButton(plus_);
    for (QToolButton* k : {minus_, plus_})
        k->setMinimumWidth(28);
    datumModus_ = new QLabel(QStringLiteral("Datum erhöhen um"), zeitraum);
    datumModus_->setObjectName(QStringLiteral("LblDatumModus"));
    schritte->addWidget(minus_);
    schritte->addWidget(datumModus_);
    schritte->addWidget(plus_);
    // This table and art below belong together by index: entry 1 is "1 Woche" here and
    // Datumsschritt::Woche there. A new step needs an entry in both and a higher loop limit.
    const std::pair<const char*, const char*> knoepfe[] = {{"BtnEinTagPlus", "1 Tag"},
                                                           {"BtnEineWochePlus", "1 Woche"},
                                                           {"BtnEinenMonatPlus", "1 Monat"},
                                                           {"BtnEinJahrPlus", "1 Jahr"}};
    const Datumsschritt art[] = {Datumsschritt::Tag, Datumsschritt::Woche, Datumsschritt::Monat,
                                 Datumsschritt::Jahr};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(knoepfe[i].second), zeitraum);
        b->setObjectName(QLatin1String(knoepfe[i].first));
        // Without this, Enter on a focused step button would press that button. With it, Enter
        // goes to the default button of the dialog; the same holds for the other buttons that
        // switch it off.
        b->setAutoDefault(false);
        // A copy for the lambda, which runs long after the loop and the local array are gone.
        const Datumsschritt s = art[i];
        connect(b, &QPushButton::clicked, this, [this, s] { schritt(s); });
        schritte->addWidget(b);
    }
    auto* reset = new QPushButton(QStringLiteral("Reset"), zeitraum);
    reset->setObjectName(QStringLiteral("BtnReset"));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &TDispositionEingabeFormular::zuruecksetzen);
    schritte->addWidget(reset);
    return schritte;
}

// Free fields: tour, cost centre, then free fields 1 to 3.
QWidget* TDispositionEingabeFormular::weitereFelderAufbauen() {
    auto* weitere = new QGroupBox(QStringLiteral("Weitere Felder"), this);
    auto* wl = new QGridLayout(weitere);
    // Maps the row on screen to the field number, counted from 0. Row 0 takes 3, so "Tour" stands
    // on top but is EditBemerkung4 and bemerkung_[3]; row 2 takes 0, which is "Freifeld1" and
    // bemerkung_[0].
    const int reihenfolge[] = {3, 4, 0, 1, 2};
    const char* const titel[] = {"Freifeld1", "Freifeld2", "Freifeld3", "Tour", "Kostenstelle"};
    for (int zeile = 0; zeile < 5; ++zeile) {
        const int i = reihenfolge[zeile];
        auto* l = label(QLatin1String(titel[i]), weitere);
        l->setObjectName(QStringLiteral("LblBemerkung%1").arg(i + 1));
        auto* e = new QLineEdit(weitere);
        e->setObjectName(QStringLiteral("EditBemerkung%1").arg(i + 1));
        e->setMaxLength(kFeldlaenge);
        l->setBuddy(e);
        wl->addWidget(l, zeile, 0);
        wl->addWidget(e, zeile, 1);
        // Stored under the field number and not the row, because Init and bestaetigen pair
        // bemerkung_[0] to bemerkung_[4] with Bemerkung1 to Bemerkung5.
        bemerkung_[i] = e;
        // Labels 0 to 2 are kept because freifeldnamenLesen may rename them. "Tour" and
        // "Kostenstelle" have fixed names.
        if (i < 3)
            freifeldLabel_[i] = l;
    }
    return weitere;
}

// Buttons and status line.
void TDispositionEingabeFormular::knoepfeAufbauen(QVBoxLayout* v) {
    auto* knopfzeile = new QHBoxLayout;
    loeschen_ = new QPushButton(QStringLiteral("Löschen"), this);
    loeschen_->setObjectName(QStringLiteral("BitBtnDispoLoeschen"));
    loeschen_->setAutoDefault(false);
    kopieren_ = new QPushButton(QStringLiteral("Kopieren"), this);
    kopieren_->setObjectName(QStringLiteral("BitBtnDispoKopieren"));
    kopieren_->setAutoDefault(false);
    abbruch_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbruch_->setObjectName(QStringLiteral("BitBtnAbbruch"));
    abbruch_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtnOk"));
    // Start value only; aktivieren moves the default to the button that is visible in the current
    // mode.
    ok_->setDefault(true);
    // "Kopieren" takes the place of "OK" in the copy mode: the confirming
    // button stands at the same place, in the same width, in every mode.
    const int breite = std::max(
        {ok_->sizeHint().width(), kopieren_->sizeHint().width(), abbruch_->sizeHint().width()});
    for (QPushButton* b : {ok_, kopieren_, abbruch_})
        b->setMinimumWidth(breite);
    knopfzeile->addWidget(loeschen_);
    knopfzeile->addStretch(1);
    knopfzeile->addWidget(abbruch_);
    knopfzeile->addWidget(kopieren_);
    knopfzeile->addWidget(ok_);
    v->addLayout(knopfzeile);
    connect(ok_, &QPushButton::clicked, this, &TDispositionEingabeFormular::bestaetigen);
    connect(kopieren_, &QPushButton::clicked, this, &TDispositionEingabeFormular::bestaetigen);
    // The button is the user's clear choice: no question.
    connect(abbruch_, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("PanMessage"));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    // Reserves the height of one text line plus a margin of 6 pixels, so the line has its place
    // while it is empty.
    status_->setMinimumHeight(status_->fontMetrics().height() + 6);
    v->addWidget(status_);
}

// Replaces the preset labels of the three free fields by the names from the system table. It runs
// once, in the constructor, so a name changed later doesn't reach a dialog that already exists. If
// the table is closed or a name is blank, the preset text stays.
void TDispositionEingabeFormular::freifeldnamenLesen() {
    Dataset& system = dienste_.dm.ZTblSystem;
    for (int i = 0; i < 3; ++i) {
        // The try block stands inside the loop: an error with one name is logged, and the next
        // name is still read.
        try {
            if (!system.istOffen())
                return;
            const QString name =
                system.text(QStringLiteral("NAME_DISPO_FREIFELD%1").arg(i + 1)).trimmed();
            if (!name.isEmpty())
                freifeldLabel_[i]->setText(name);
        } catch (const fb::Error& e) {
            qCWarning(lcDisposition) << "Name des Freifelds nicht lesbar:" << e.text();
        }
    }
}

void TDispositionEingabeFormular::fahrzeugeSetzen(const QStringList& eintraege) {
    kennzeichen_->clear();
    kennzeichen_->addItems(eintraege);
    // A combo box selects its first entry when an empty list is filled. Setting -1 undoes this, so
    // that no vehicle is booked that nobody chose; bestaetigen turns -1 into an empty text.
    kennzeichen_->setCurrentIndex(-1);
}

void TDispositionEingabeFormular::fahrerSetzen(const QStringList& eintraege) {
    fahrer_->clear();
    fahrer_->addItems(eintraege);
    fahrer_->setCurrentIndex(-1);
}

// Call it before the dialog is shown, since aktivieren takes its snapshots from the widgets filled
// here.
void TDispositionEingabeFormular::Init(const QString& Kennzeichen, const QDate& DatumVon,
                                       const QDate& DatumBis, const QTime& UhrzeitVon,
                                       const QTime& UhrzeitBis, const QString& Bemerkung1,
                                       const QString& Bemerkung2, const QString& Bemerkung3,
                                       const QString& Bemerkung4, const QString& Bemerkung5,
                                       const QString& Fahrer) {
    // The entries are copied in list order, so the index that EintragSuchen returns is valid for
    // the combo box too.
    QStringList fahrzeuge;
    for (int i = 0; i < kennzeichen_->count(); ++i)
        fahrzeuge << kennzeichen_->itemText(i);
    if (const int i = EintragSuchen(Kennzeichen, fahrzeuge); i >= 0)
        kennzeichen_->setCurrentIndex(i);
    // Keeps the plate as passed in, even if no entry of the list matches it. aktivieren puts it
    // into the opening values that the check receives.
    altKennzeichen_ = Kennzeichen;
    // All four values belong together. Without the flag, the new start date would be compared with
    // the end date of the previous booking and could change it.
    setzt_ = true;
    datumVon_->setDate(DatumVon);
    datumBis_->setDate(DatumBis);
    uhrzeitVon_->setTime(UhrzeitVon);
    uhrzeitBis_->setTime(UhrzeitBis);
    setzt_ = false;
    const QString texte[] = {Bemerkung1, Bemerkung2, Bemerkung3, Bemerkung4, Bemerkung5};
    for (int i = 0; i < 5; ++i)
        bemerkung_[i]->setText(texte[i]);
    QStringList fahrer;
    for (int i = 0; i < fahrer_->count(); ++i)
        fahrer << fahrer_->itemText(i);
    if (const int i = EintragSuchen(Fahrer, fahrer); i >= 0)
        fahrer_->setCurrentIndex(i);
}

// Unpacks the record into the long form above, so both ways of filling the dialog follow the same
// rules.
void TDispositionEingabeFormular::Init(const TDispositionsdaten& s) {
    Init(s.Kennzeichen, s.DatumVon, s.DatumBis, s.UhrzeitVon, s.UhrzeitBis, s.Bemerkung1,
         s.Bemerkung2, s.Bemerkung3, s.Bemerkung4, s.Bemerkung5, s.Fahrer);
}

// aktivieren runs first, so that title, buttons and snapshots are ready before the base class
// handles the event.
void TDispositionEingabeFormular::showEvent(QShowEvent* e) {
    aktivieren();
    QDialog::showEvent(e);
}

// Prepares the reused dialog for this showing: it clears the old message, remembers the values set
// by Init, puts the direction back to forwards and arranges the buttons for the mode. The choice
// between both dates, start and end isn't touched and stays as last used.
void TDispositionEingabeFormular::aktivieren() {
    statusLeeren();
    // Two snapshots with different uses: oeffnung_ holds the plate and the period for Reset and
    // for the check, eingabeBeimOeffnen_ holds all entries so that reject can see a change.
    oeffnung_ = {altKennzeichen_, datumVon_->date(), datumBis_->date(), uhrzeitVon_->time(),
                 uhrzeitBis_->time()};
    eingabeBeimOeffnen_ = eingabestand();
    plus_->setChecked(true);
    richtungSetzen(true);
    const int modus = static_cast<int>(daten_.DispoModus);
    loeschen_->setVisible(false);
    // In copy mode kopieren_ replaces ok_ on screen and as the default button, so that Enter
    // triggers the one the user sees. In the other modes it is the reverse.
    const bool kopie = daten_.DispoModus == Dispositionsmodus::Kopieren;
    kopieren_->setVisible(kopie);
    ok_->setVisible(!kopie);
    (kopie ? kopieren_ : ok_)->setDefault(true);
    (kopie ? ok_ : kopieren_)->setDefault(false);
    // A mode outside 0 to 3 would read past the table, so it falls back to entry 0: a value of 4
    // gives "(Neu)".
    setWindowTitle(QStringLiteral("Fahrzeugdisposition ") +
                   QString::fromUtf8(kModusText[modus >= 0 && modus < 4 ? modus : 0]));
    // The caller has to set KennzeichenFest before each showing, because done clears it again.
    kennzeichen_->setEnabled(!daten_.KennzeichenFest);
    // The buttons shown for this mode in their places before the dialog
    // appears.
    layout()->activate();
}

// Makes typing into the date and time pickers smoother. The object may be the picker itself or its
// inner edit, whose parent is the picker; anything else goes to the base class unchanged.
bool TDispositionEingabeFormular::eventFilter(QObject* o, QEvent* e) {
    // The picker's own edit gets the clicks, the picker the keys.
    auto* feld = qobject_cast<QDateTimeEdit*>(o);
    if (!feld && o->parent())
        feld = qobject_cast<QDateTimeEdit*>(o->parent());
    auto* zeile = feld ? feld->findChild<QLineEdit*>() : nullptr;
    if (!zeile)
        return QDialog::eventFilter(o, e);
    const QString text = zeile->text();
    // The part (day, month, year, hour, minute) that holds a position of
    // the text: the separators before it count the parts.
    auto teilAn = [&](int position) {
        // In "03.01.2027", position 4 has one separator before it, which gives part 1, the month.
        // Position 2, right before the first dot, still gives part 0, the day. The limit at the
        // end keeps the result within the parts the picker has.
        int teil = 0;
        for (int i = 0; i < position && i < text.size(); ++i)
            if (!text.at(i).isLetterOrNumber())
                ++teil;
        return std::min(teil, feld->sectionCount() - 1);
    };
    // If text is already selected, for example by dragging, the selection stays as the user made
    // it.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !zeile->hasSelectedText()) {
        // A click marks the part clicked, so that digits typed replace it
        // at once; without the mark they were added to the full part and
        // refused.
        feld->setCurrentSectionIndex(teilAn(zeile->cursorPosition()));
        feld->setSelectedSection(feld->currentSection());
    } else if (e->type() == QEvent::KeyPress) {
        // After a complete part the picker moves on by itself; the
        // separator typed next ("03.01.2027") belongs to that move and
        // must not skip the following part too.
        const QString taste = static_cast<QKeyEvent*>(e)->text();
        // After moving on, the picker has the next part selected, and then the start of the
        // selection counts. With "03" typed in "03.01.2027", "01" is selected and pos is 3; the
        // character before it is the dot, so a typed dot is swallowed. Within a part no separator
        // stands before pos, and the key reaches the picker.
        const int pos =
            zeile->hasSelectedText() ? zeile->selectionStart() : zeile->cursorPosition();
        if (taste.size() == 1 && !taste.at(0).isLetterOrNumber() && !taste.at(0).isSpace() &&
            pos > 0 && pos <= text.size() && text.at(pos - 1) == taste.at(0))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Gives the entries as eleven texts in fixed order: two list positions, two dates, two times and
// five free fields. Two results can then be compared with a plain !=. Direction and date choice
// are left out, so changing them doesn't count as input.
QStringList TDispositionEingabeFormular::eingabestand() const {
    QStringList stand{
        QString::number(kennzeichen_->currentIndex()), QString::number(fahrer_->currentIndex()),
        datumVon_->date().toString(Qt::ISODate),       datumBis_->date().toString(Qt::ISODate),
        uhrzeitVon_->time().toString(Qt::ISODate),     uhrzeitBis_->time().toString(Qt::ISODate)};
    for (const QLineEdit* e : bemerkung_)
        stand << e->text();
    return stand;
}

// The question comes only if the dialog is visible and the entries differ from the snapshot; a
// "no" keeps the dialog open. The cancel button calls the base class directly and so skips this
// method.
void TDispositionEingabeFormular::reject() {
    if (isVisible() && eingabestand() != eingabeBeimOeffnen_ &&
        !dienste_.dialoge.frage(
            QStringLiteral("Möchten Sie die Eingaben verwerfen und die Disposition schließen?")))
        return;
    QDialog::reject();
}

// accept and QDialog::reject both end here, so the fixed plate is released however the dialog is
// closed, and the next booking starts with a free choice.
void TDispositionEingabeFormular::done(int r) {
    daten_.KennzeichenFest = false;
    QDialog::done(r);
}

// Changes the two texts only. The direction itself lives in the checked state of plus_, which
// callers set separately.
void TDispositionEingabeFormular::richtungSetzen(bool erhoehen) {
    datumModus_->setText(erhoehen ? QStringLiteral("Datum erhöhen um")
                                  : QStringLiteral("Datum senken um"));
    modus_->setTitle(erhoehen ? QStringLiteral("Modus - Datum erhöhen")
                              : QStringLiteral("Modus - Datum senken"));
}

// Both dates are the answer whenever neither of the single choices is checked.
Datumsauswahl TDispositionEingabeFormular::auswahl() const {
    if (nurAnfang_->isChecked())
        return Datumsauswahl::Anfangsdatum;
    if (nurEnde_->isChecked())
        return Datumsauswahl::Enddatum;
    return Datumsauswahl::Beide;
}

// Sets both dates as one change. With setzt_ raised, the handler of the start date can't adjust
// the end between the two calls.
void TDispositionEingabeFormular::datenSetzen(const QDate& von, const QDate& bis) {
    setzt_ = true;
    datumVon_->setDate(von);
    datumBis_->setDate(bis);
    setzt_ = false;
}

// Moves the period by one step from what the pickers show now, so repeated clicks add up.
// DatumSchieben returns both dates, including one that isn't to move, and both are written back.
void TDispositionEingabeFormular::schritt(Datumsschritt s) {
    const Datumspaar p =
        DatumSchieben({datumVon_->date(), datumBis_->date()}, auswahl(), s, plus_->isChecked());
    datenSetzen(p.von, p.bis);
}

// Brings back the dates and times from the last showing. Vehicle, driver and free fields keep what
// the user entered.
void TDispositionEingabeFormular::zuruecksetzen() {
    setzt_ = true;
    datumVon_->setDate(oeffnung_.datumVon);
    datumBis_->setDate(oeffnung_.datumBis);
    uhrzeitVon_->setTime(oeffnung_.uhrzeitVon);
    uhrzeitBis_->setTime(oeffnung_.uhrzeitBis);
    setzt_ = false;
}

void TDispositionEingabeFormular::statusLeeren() {
    status_->clear();
}

void TDispositionEingabeFormular::bestaetigen() {
    DispositionsEingabe e;
    // An index of -1 means nothing is selected and is passed on as an empty text, for the vehicle
    // as for the driver.
    e.fahrzeug = kennzeichen_->currentIndex() >= 0 ? kennzeichen_->currentText() : QString();
    e.fahrer = fahrer_->currentIndex() >= 0 ? fahrer_->currentText() : QString();
    e.datumVon = datumVon_->date();
    e.datumBis = datumBis_->date();
    e.uhrzeitVon = uhrzeitVon_->time();
    e.uhrzeitBis = uhrzeitBis_->time();
    for (int i = 0; i < 5; ++i)
        e.bemerkung[static_cast<size_t>(i)] = bemerkung_[i]->text();
    // The record goes in together with the opening values. The outcome decides whether the dialog
    // closes; the messages to the user go through the dialog service passed here or through
    // statuszeile.
    const EingabeAusgang a =
        DispositionsEingabePruefen(dienste_.dm.ZConMain(), daten_, e, oeffnung_, dienste_.dialoge);
    switch (a.ergebnis) {
    case EingabeErgebnis::Uebernommen:
        accept();
        return;
    case EingabeErgebnis::EndeNichtNachAnfang:
        // The end held in the record after the check goes back into the pickers, under setzt_ so
        // that it doesn't count as input. The dialog stays open for another try.
        setzt_ = true;
        datumBis_->setDate(e.datumBis);
        uhrzeitBis_->setTime(e.uhrzeitBis);
        setzt_ = false;
        return;
    case EingabeErgebnis::Belegt:
        // The text stays until the user changes a date or a time, or the dialog is shown again.
        status_->setText(a.statuszeile);
        return;
    // The dialog stays open with all entries as they are, so the user can complete them and
    // confirm again.
    case EingabeErgebnis::KeinFahrzeug:
    case EingabeErgebnis::KennzeichenFehlt:
    case EingabeErgebnis::Pruefungsfehler:
        return;
    }
}
