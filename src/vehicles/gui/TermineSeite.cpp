/*
 * Builds the page that edits a vehicle's due-date slots, estimates the day each odometer slot
 * falls due and lets a calendar fill the date slots. The constructor creates the 50 fields and
 * stores them under slot number minus one; everything later relies on that index or on the number
 * in the field's object name. Changes in the vehicle dataset and the showing of the page both lead
 * to prognosenAnzeigen(), which does its database read only while the page is visible. Calendar
 * input takes another path: a focus watcher remembers the last slot field, and a double click
 * writes the date into that slot's column.
 */
#include "vehicles/gui/TermineSeite.h"

#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "duedates/Kilometerprognose.h"
#include "duedates/Terminverwaltung.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the first run of digits in the name, so "DBEditTermin26" gives "26". A name without
// digits gives "0", which is no slot number, so the calendar handler then writes nothing.
QString ziffernAus(const QString& name) {
    static const QRegularExpression ziffern(QStringLiteral("\\d+"));
    const auto m = ziffern.match(name);
    return m.hasMatch() ? m.captured(0) : QStringLiteral("0");
}

} // namespace

TermineSeite::TermineSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fahrzeugseite(dienste, QStringLiteral("TabSheetStammdatenTermine"),
                    &Arbeitsplatzrechte::TermineSehen, parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* leiste = new QHBoxLayout;
    auto* speichern = speichernKnopf(QStringLiteral("SpeedBtnTermineSpeichern"),
                                     QStringLiteral("Speichern Sie die Fahrzeugtermine"), 1540);
    auto* pruefen =
        werkzeugknopf(QStringLiteral("SpeedBtnTerminePruefen"), QStringLiteral("Termine prüfen"),
                      QStringLiteral("Prüft ihren Fuhrpark auf fällige Termine und ruft dann die "
                                     "Terminverwaltung auf"),
                      this);
    connect(pruefen, &QToolButton::clicked, this, &TermineSeite::terminePruefen);
    auto* vorgaben = werkzeugknopf(QStringLiteral("SpeedBtnTerminEinstellungen"),
                                   QStringLiteral("Terminvorgaben"), {}, this);
    auto* bezeichnungen = werkzeugknopf(QStringLiteral("SpeedBtnTerminBezeichnungen"),
                                        QStringLiteral("Terminbezeichnungen"), {}, this);
    connect(vorgaben, &QToolButton::clicked, this,
            [this] { emit einstellungenGewuenscht(QStringLiteral("Terminvorgaben")); });
    connect(bezeichnungen, &QToolButton::clicked, this,
            [this] { emit einstellungenGewuenscht(QStringLiteral("Terminbezeichnungen")); });
    for (QToolButton* b : {speichern, pruefen, vorgaben, bezeichnungen})
        leiste->addWidget(b);
    leiste->addStretch(1);
    v->addLayout(leiste);

    auto* h = new QHBoxLayout;
    auto* scroll = new QScrollArea(this);
    // The content widget grows with the viewport but is not squeezed below its minimum size, so
    // the minimum widths set on the fields below bring up scroll bars.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* bereich = new QWidget;
    auto* fv = new QVBoxLayout(bereich);
    fv->setContentsMargins(0, 0, 0, 0);
    for (int gruppe = 0; gruppe < 2; ++gruppe) {
        auto* box = new QGroupBox(gruppe == 0 ? QStringLiteral("Km. basierende Termine")
                                              : QStringLiteral("Datum basierende Termine"),
                                  bereich);
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        for (int k = 0; k < 25; ++k) {
            // Group 0 yields slots 1 to 25 and group 1 slots 26 to 50. The number goes into the
            // object name, from which kalenderDoppelklick() reads it back, so renaming the fields
            // would break the calendar transfer.
            const int nr = gruppe * 25 + k + 1;
            auto* l =
                beschriftung(QStringLiteral("Info"), QStringLiteral("LblTermin%1").arg(nr), box);
            // The field is bound to its column by this literal name, while the forecast and the
            // calendar reach the column through termine::Spaltenname(nr); the two have to agree.
            auto* e = feld(box, QStringLiteral("DBEditTermin%1").arg(nr),
                           QStringLiteral("TERMIN%1").arg(nr));
            e->setAlignment(Qt::AlignRight);
            // Never narrower than a date or a seven-digit reading: on a small
            // screen the page scrolls sideways instead of cutting values.
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                               12);
            e->setMaximumWidth(110);
            // Sends the field's key presses through eventFilter() of this page before the field
            // sees them.
            e->installEventFilter(this);
            beschriftungZuordnen(l, e);
            labels_[static_cast<size_t>(nr - 1)] = l;
            felder_[static_cast<size_t>(nr - 1)] = e;
            // Odometer slots have a third column: the forecast day.
            const int breite = gruppe == 0 ? 3 : 2;
            // Three slots per row. Slot 5 has k = 4 and sits in row 1 with label, field and
            // forecast in columns 3, 4 and 5; slot 30 also has k = 4 but takes columns 2 and 3, as
            // date slots have no forecast.
            g->addWidget(l, k / 3, (k % 3) * breite, Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(e, k / 3, (k % 3) * breite + 1);
            if (gruppe == 0) {
                auto* p = new QLabel(box);
                p->setObjectName(QStringLiteral("LblPrognose%1").arg(nr));
                // Reserves room for a full forecast, so the columns don't shift when the text
                // changes from one vehicle to the next.
                p->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("≈ 00.00.0000")));
                prognosen_[static_cast<size_t>(k)] = p;
                g->addWidget(p, k / 3, (k % 3) * breite + 2);
            }
        }
        fv->addWidget(box);
    }
    fv->addStretch(1);
    scroll->setWidget(bereich);
    h->addWidget(scroll, 1);
    kalender_ = new QCalendarWidget(this);
    kalender_->setObjectName(QStringLiteral("MonthCalendarStammdatenTermine"));
    kalender_->setToolTip(
        QStringLiteral("Klick in das zu ändernde Datum Termin-Feld, anschließend Doppelklick auf "
                       "den gewünschten Termin im Kalender"));
    kalender_->setSelectedDate(QDate::currentDate());
    kalender_->setGridVisible(true);
    kalender_->setMaximumWidth(280);
    kalender_->setMaximumHeight(220);
    // A double click in the calendar grid arrives as "activated".
    connect(kalender_, &QCalendarWidget::activated, this, &TermineSeite::kalenderDoppelklick);
    h->addWidget(kalender_, 0, Qt::AlignTop);
    v->addLayout(h, 1);

    // The calendar takes the focus when clicked: remember the slot before.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
        // Focus moving to anything but a slot field, or out of the program (null), matches no
        // entry and leaves the remembered slot as it was.
        for (DBEdit* e : felder_)
            if (e == jetzt)
                letztesTerminfeld_ = jetzt;
    });
    // Has to follow the loop above, because it dereferences all the labels and fields created
    // there.
    slotsEinrichten();
    // The forecast follows the vehicle and its saved slots.
    Dataset& st = fahrzeuge();
    // These signals also arrive while the page is hidden; prognosenAnzeigen() then returns at
    // once, and showEvent() catches up later.
    connect(&st, &Dataset::aktuelleZeileGewechselt, this, [this] { prognosenAnzeigen(); });
    connect(&st, &Dataset::neuGeladen, this, [this] { prognosenAnzeigen(); });
    connect(&st, &Dataset::zeileGeaendert, this, [this] { prognosenAnzeigen(); });
}

// Qt has already marked the widget visible when this event arrives, so the isVisible() check in
// prognosenAnzeigen() passes.
void TermineSeite::showEvent(QShowEvent* e) {
    Fahrzeugseite::showEvent(e);
    prognosenAnzeigen();
}

void TermineSeite::prognosenAnzeigen() {
    // Read only while the page shows: one vehicle's readings each time.
    if (!isVisible())
        return;
    Dataset& st = fahrzeuge();
    QString kennzeichen;
    // Without an open dataset or a current row the plate stays empty, and the loop below clears
    // every forecast.
    if (st.istOffen() && st.aktuelleZeile() >= 0)
        kennzeichen = st.text(QStringLiteral("KENNZEICHEN"));
    Kilometerverlauf verlauf;
    QString fehler;
    if (!kennzeichen.isEmpty()) {
        try {
            verlauf = KilometerverlaufLesen(dienste_.dm.ZConMain(), kennzeichen);
        } catch (const fb::Error& f) {
            // A failed read doesn't stop the refresh: the history stays empty, and the error
            // becomes the tooltip of each slot that holds a reading.
            qCWarning(lcOberflaeche) << "forecast of" << kennzeichen << "not read:" << f.text();
            fehler = QStringLiteral("Keine Prognose: ") + Datenbankfehlertext(f);
        }
    }
    // prognosen_ has 25 entries, so kKmSlots must not exceed that.
    for (int nr = 1; nr <= termine::kKmSlots; ++nr) {
        QLabel* p = prognosen_[static_cast<size_t>(nr - 1)];
        // slotsEinrichten() handles only captions and fields; the forecast label of an inactive
        // slot is hidden here.
        p->setVisible(dienste_.termine.TerminAktiv[static_cast<size_t>(nr - 1)]);
        // The plate is tested first so that no column is read when there is no current row.
        const auto km = kennzeichen.isEmpty()
                            ? std::nullopt
                            : termine::KmWert(st.text(termine::Spaltenname(nr)).trimmed());
        // A slot without a usable reading shows nothing, whereas a reading for which no day can be
        // forecast shows a dash.
        if (!km) {
            p->clear();
            p->setToolTip({});
            continue;
        }
        const auto d = verlauf.prognose(*km);
        p->setText(d ? QStringLiteral("≈ ") + KurzesDatum(*d) : QStringLiteral("–"));
        p->setToolTip(fehler.isEmpty() ? PrognoseText(verlauf, *km) : fehler);
    }
}

// Disabling the page also disables its children, so the buttons and the calendar go with the
// fields. Forecasts are still refreshed, as they depend on visibility alone.
void TermineSeite::rechteAnwenden(const Arbeitsplatzrechte& rechte) {
    setEnabled(rechte.TermineAendern);
}

void TermineSeite::slotsEinrichten() {
    // Visible are the active slots, captioned with their names.
    const Terminverwaltung& t = dienste_.termine;
    for (int i = 1; i <= termine::kSlots; ++i) {
        const auto k = static_cast<size_t>(i - 1);
        labels_[k]->setVisible(t.TerminAktiv[k]);
        felder_[k]->setVisible(t.TerminAktiv[k]);
        // A slot without a configured name keeps the caption it was built with.
        if (!t.Terminnamen[k].isEmpty())
            labels_[k]->setText(t.Terminnamen[k]);
    }
}

bool TermineSeite::eventFilter(QObject* o, QEvent* e) {
    // Due-date fields take digits, the decimal comma and the point only.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        if (k->key() == Qt::Key_Backspace)
            return false;
        // Return, Tab and Delete carry a control character as text and would fail the test below,
        // so they are let through by key code. Arrow and function keys have no text and pass as
        // well.
        if (!text.isEmpty() && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter &&
            k->key() != Qt::Key_Tab && k->key() != Qt::Key_Delete) {
            const QChar c = text.at(0);
            const bool erlaubt =
                text.size() == 1 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                     c == QLatin1Char(',') || c == QLatin1Char('.'));
            // Returning true swallows the key: "7" reaches the field, "x" does not. Only the
            // single character is judged, not the value it produces.
            return !erlaubt;
        }
    }
    return Fahrzeugseite::eventFilter(o, e);
}

// Also runs when Return is pressed on a date, since Qt emits "activated" for that too.
void TermineSeite::kalenderDoppelklick() {
    const QDate datum = kalender_->selectedDate();
    QWidget* f = letztesTerminfeld_;
    // The pointer is null until a slot field has had the focus; number 0 then skips the write.
    // Slot 12 skips it as well, slot 26 is the first one written.
    const int nr = f ? ziffernAus(f->objectName()).toInt() : 0;
    // Odometer slots 1 to 25 are never written by the calendar.
    if (f && nr > 25 && nr <= termine::kSlots) {
        try {
            Dataset& st = fahrzeuge();
            // The value is set only if the dataset agrees to go into edit mode.
            if (st.bearbeiten())
                st.setWert(termine::Spaltenname(nr), KurzesDatum(datum));
        } catch (const fb::Error& e) {
            // The transfer is a convenience; the date is still on the
            // clipboard to paste.
            qCWarning(lcOberflaeche) << "calendar transfer:" << e.text();
        } catch (const Abbruch&) {
            qCWarning(lcOberflaeche) << "calendar transfer refused by a record rule";
        }
    }
    // Stands after the try block so that the date is copied even when no date slot was chosen or
    // the write was refused.
    QGuiApplication::clipboard()->setText(KurzesDatum(datum));
}
