/*
 * Shows and edits the workshop appointment stored for one due-date slot of a vehicle. The
 * constructor builds the widgets once; each showing then runs TerminInfoLaden, which fills them
 * from the slot in auswahl_, so setAuswahl has to come before exec. The user enters dates only
 * through the calendar, with the radio buttons choosing the field, and they stay in the widgets
 * until Speichern collects them into one TerminInfoDaten. Deleting and printing work on the stored
 * row, found by plate and column name, not on what the fields show.
 */
#include "duedates/gui/TerminInfoDlg.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Systemtexte.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/TerminInfo.h"
#include "duedates/Terminverwaltung.h"
#include "reports/Berichtstexte.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// QPlainTextEdit has no length limit of its own, so memoAufbauen enforces this one; the free
// fields get theirs through setMaxLength.
constexpr int kMemoZeichen = 1000;
constexpr int kFreifeldZeichen = 100;

// Read-only, so the text can only come from the calendar, the stored row or the clear button.
QLineEdit* datumsfeld(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setToolTip(QStringLiteral("Doppelklicken Sie den gewünschten Termin im Kalender"));
    mindestbreiteFuer(e, QStringLiteral("00.00.00000"));
    return e;
}

// Not editable: a time is one of the list's entries or no selection. Index 0 is the state that
// both a slot without a stored row and the clear button go back to.
QComboBox* uhrzeitliste(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->addItems(TerminInfoUhrzeiten());
    return c;
}

} // namespace

// dienste_ is copied first because felderAufbauen already reads the captions from the database.
// The memo has to be built before the event filters are installed, as the loop at the end compares
// each child with memo_ and its viewport.
TTerminInfoDlg::TTerminInfoDlg(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dienste_(dienste) {
    setObjectName(QStringLiteral("TerminInfoDlg"));
    setWindowTitle(QStringLiteral("Termin-Informationen"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 6);

    v->addWidget(leisteAufbauen());

    auto* inhalt = new QVBoxLayout;
    inhalt->setContentsMargins(8, 4, 8, 0);
    ueberschrift_ = new QLabel(this);
    ueberschrift_->setObjectName(QStringLiteral("LblTerminInfo"));
    ueberschrift_->setAlignment(Qt::AlignCenter);
    QFont fett = ueberschrift_->font();
    fett.setBold(true);
    ueberschrift_->setFont(fett);
    fahrzeug_ = new QLabel(this);
    fahrzeug_->setObjectName(QStringLiteral("LblTerminInfo_Info"));
    fahrzeug_->setAlignment(Qt::AlignCenter);
    inhalt->addWidget(ueberschrift_);
    inhalt->addWidget(fahrzeug_);

    auto* mitte = new QHBoxLayout;
    mitte->addLayout(kalenderAufbauen());
    mitte->addLayout(felderAufbauen(), 1);
    inhalt->addLayout(mitte);
    memoAufbauen(inhalt);
    v->addLayout(inhalt, 1);

    // Enter moves on like Tab everywhere but in the memo.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != memo_ && w != memo_->viewport())
            w->installEventFilter(this);
}

QWidget* TTerminInfoDlg::leisteAufbauen() {
    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBarTerminInfo"));
    // reject is inherited from QDialog; its pointer converts to the TTerminInfoDlg member type, so
    // all four buttons fit one table and one connect.
    const struct {
        const char* name;
        const char* text;
        const char* hinweis;
        void (TTerminInfoDlg::*handlung)();
    } knoepfe[] = {
        {"ToolBtnSchliessen", "&Schliessen", "Formular schließen, Änderungen speichern",
         &TTerminInfoDlg::Speichern},
        {"ToolBtnAbbrechen", "&Abbrechen", "Formular schließen, Änderungen nicht speichern",
         &TTerminInfoDlg::reject},
        {"ToolBtnLoeschen", "&Löschen", "Diese gespeicherte Termin-Information löschen",
         &TTerminInfoDlg::Loeschen},
        {"ToolBtnDrucken", "&Drucken", "Report drucken", &TTerminInfoDlg::Drucken},
    };
    for (const auto& k : knoepfe) {
        auto* b = werkzeugknopf(QLatin1String(k.name), QString::fromUtf8(k.text),
                                QString::fromUtf8(k.hinweis), leiste);
        connect(b, &QToolButton::clicked, this, k.handlung);
        leiste->addWidget(b);
    }
    return leiste;
}

// The choice of the date to set, and the calendar that sets it.
QLayout* TTerminInfoDlg::kalenderAufbauen() {
    auto* links = new QVBoxLayout;
    auto* gruppe = new QGroupBox(QStringLiteral("Werkstatt-Termin von / bis"), this);
    gruppe->setObjectName(QStringLiteral("RadioGrpWerkstattTermin"));
    auto* gh = new QHBoxLayout(gruppe);
    // Both buttons share gruppe as parent, which makes them exclude each other, so
    // kalenderDoppelklick need only ask von_.
    von_ = new QRadioButton(QStringLiteral("von"), gruppe);
    von_->setObjectName(QStringLiteral("RadioBtnWerkstattTerminVon"));
    bis_ = new QRadioButton(QStringLiteral("bis"), gruppe);
    bis_->setObjectName(QStringLiteral("RadioBtnWerkstattTerminBis"));
    gh->addWidget(von_);
    gh->addWidget(bis_);
    gh->addStretch(1);
    links->addWidget(gruppe);
    kalender_ = new QCalendarWidget(this);
    kalender_->setObjectName(QStringLiteral("MonthCalendarTerminInfo"));
    kalender_->setToolTip(QStringLiteral("Wählen Sie per Doppelklick Ihren Werkstatt-Termin"));
    kalender_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    kalender_->setFirstDayOfWeek(Qt::Monday);
    kalender_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    kalender_->setGridVisible(true);
    // activated comes with a double click, while a single click only moves the selection and
    // leaves the date fields alone.
    connect(kalender_, &QCalendarWidget::activated, this, &TTerminInfoDlg::kalenderDoppelklick);
    links->addWidget(kalender_);
    return links;
}

// The workshop dates and times, and the free fields.
QLayout* TTerminInfoDlg::felderAufbauen() {
    auto* rechts = new QGridLayout;
    rechts->setVerticalSpacing(3);
    terminVon_ = datumsfeld(QStringLiteral("EditWerkstattTermin"), this);
    terminBis_ = datumsfeld(QStringLiteral("EditWerkstattTerminBis"), this);
    uhrzeitVon_ = uhrzeitliste(QStringLiteral("CmbBoxUhrzeit"), this);
    uhrzeitBis_ = uhrzeitliste(QStringLiteral("CmbBoxUhrzeitBis"), this);
    int z = 0;
    // Captures z by reference and moves it on: the four appointment rows take 0 to 3, the clear
    // button 4 and the free fields 5 to 8, which leaves row 9 for the stretch.
    auto zeile = [&](const QString& text, QWidget* feld) {
        auto* l = beschriftung(text, {}, this);
        l->setBuddy(feld);
        rechts->addWidget(l, z, 0);
        rechts->addWidget(feld, z, 1);
        ++z;
        return l;
    };
    zeile(QStringLiteral("Werkstatt-Termin"), terminVon_);
    zeile(QStringLiteral("Uhrzeit"), uhrzeitVon_);
    zeile(QStringLiteral("Werkstatt-Termin/bis"), terminBis_);
    zeile(QStringLiteral("Uhrzeit/bis"), uhrzeitBis_);
    auto* loeschen = new QPushButton(QStringLiteral("Datum/Uhrzeit l&öschen"), this);
    loeschen->setObjectName(QStringLiteral("BtnWerkstattTerminLoeschen"));
    // Push buttons in a QDialog are autoDefault; without this an Enter elsewhere in the dialog
    // could clear the appointment.
    loeschen->setAutoDefault(false);
    connect(loeschen, &QPushButton::clicked, this, &TTerminInfoDlg::datumUhrzeitLoeschen);
    rechts->addWidget(loeschen, z++, 1);

    // Captions of the free fields as the installation names them.
    std::array<QString, 4> namen;
    // A failed read leaves namen empty, and each field falls back to a numbered caption such as
    // "Freifeld 1". The dialog opens all the same.
    try {
        const QStringList texte = NummerierteSystemtexte(
            dienste_.dm.ZConMain(), QStringLiteral("NAME_TERMININFO_FREIFELD"), 4);
        for (int i = 0; i < 4; ++i)
            namen[static_cast<size_t>(i)] = texte[i];
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "captions of the appointment free fields not read:" << f.text();
    }
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("EditTerminInfoFreifeld%1").arg(i + 1));
        e->setMaxLength(kFreifeldZeichen);
        e->setMinimumWidth(240);
        freifelder_[static_cast<size_t>(i)] = e;
        const QString& name = namen[static_cast<size_t>(i)];
        QLabel* l = zeile(name.isEmpty() ? QStringLiteral("Freifeld %1").arg(i + 1) : name, e);
        l->setObjectName(QStringLiteral("LblTerminInfoFreifeld%1").arg(i + 1));
        freifeldLabels_[static_cast<size_t>(i)] = l;
    }
    rechts->setRowStretch(z, 1);
    rechts->setColumnStretch(1, 1);
    return rechts;
}

void TTerminInfoDlg::memoAufbauen(QVBoxLayout* inhalt) {
    auto* memoLabel = beschriftung(QStringLiteral("Memo:"), {}, this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoTerminInfo"));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setTabChangesFocus(false);
    memo_->setMinimumHeight(90);
    memoLabel->setBuddy(memo_);
    // setPlainText fires textChanged again, but the second call finds the text within the limit
    // and returns. Replacing the text resets the cursor, hence the saved position: with 1005
    // characters and the cursor at 1003 the text is cut to 1000 and the cursor lands at 1000.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = memo_->toPlainText();
        if (t.size() <= kMemoZeichen)
            return;
        QTextCursor c = memo_->textCursor();
        const int pos = c.position();
        memo_->setPlainText(t.left(kMemoZeichen));
        c = memo_->textCursor();
        c.setPosition(std::min(pos, kMemoZeichen));
        memo_->setTextCursor(c);
    });
    inhalt->addWidget(memoLabel);
    inhalt->addWidget(memo_, 1);
}

void TTerminInfoDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The dialog object is reused from slot to slot, so loading belongs to the showing and not to
    // the constructor.
    TerminInfoLaden();
}

// Installed on the children, so it sees the key before the widget does. Returning true swallows
// it: an Enter in a combo box or on a button only moves the focus.
bool TTerminInfoDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            k->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TTerminInfoDlg::uhrzeitWaehlen(QComboBox* box, const QString& text) {
    // A time from elsewhere that is not in the list selects nothing.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

// The entry widgets are written in both branches, so nothing of the slot shown before remains. A
// read error is reported and then treated like a slot without a stored row.
void TTerminInfoDlg::TerminInfoLaden() {
    von_->setChecked(true);
    ueberschrift_->setText(
        terminInfoUeberschrift(auswahl_.kennzeichen, auswahl_.terminname, auswahl_.wert));
    fahrzeug_->setText(auswahl_.info);
    std::optional<TerminInfoDaten> d;
    try {
        d = TerminInfoLesen(dienste_.dm.ZConMain(), auswahl_.kennzeichen, auswahl_.spalte);
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    if (d) {
        memo_->setPlainText(d->memo);
        terminVon_->setText(d->terminVereinbart);
        terminBis_->setText(d->terminVereinbartBis);
        uhrzeitWaehlen(uhrzeitVon_, d->uhrzeitVereinbart);
        uhrzeitWaehlen(uhrzeitBis_, d->uhrzeitVereinbartBis);
        for (size_t i = 0; i < 4; ++i) {
            freifelder_[i]->setText(d->freifelder[i]);
            freifelder_[i]->setCursorPosition(0); // the beginning of a long text
        }
        // If the text gives no date, the calendar starts at today.
        const auto datum = DatumAusText(d->terminVereinbart);
        kalender_->setSelectedDate(datum ? *datum : QDate::currentDate());
    } else {
        memo_->clear();
        terminVon_->clear();
        terminBis_->clear();
        uhrzeitVon_->setCurrentIndex(0);
        uhrzeitBis_->setCurrentIndex(0);
        // A new entry starts with a suggestion: for the terminname "Inspektion" the first free
        // field reads "Inspektion-Termin".
        freifelder_[0]->setText(auswahl_.terminname + QStringLiteral("-Termin"));
        for (size_t i = 1; i < 4; ++i)
            freifelder_[i]->clear();
        kalender_->setSelectedDate(QDate::currentDate());
    }
    memo_->moveCursor(QTextCursor::Start);
}

// The radio choice stays as it is after a double click, so a second one replaces the same field
// until the user switches to the other button.
void TTerminInfoDlg::kalenderDoppelklick() {
    (von_->isChecked() ? terminVon_ : terminBis_)->setText(KurzesDatum(kalender_->selectedDate()));
}

// Changes the form only; the stored row keeps its values until Speichern runs.
void TTerminInfoDlg::datumUhrzeitLoeschen() {
    terminVon_->clear();
    terminBis_->clear();
    uhrzeitVon_->setCurrentIndex(0);
    uhrzeitBis_->setCurrentIndex(0);
}

void TTerminInfoDlg::Speichern() {
    TerminInfoDaten d;
    d.kennzeichen = auswahl_.kennzeichen;
    // The row is identified by the column name, such as "TERMIN27", and not by the caption in
    // auswahl_.terminname; reading and deleting use the same pair of plate and column.
    d.terminname = auswahl_.spalte;
    d.terminwert = auswahl_.wert;
    d.terminVereinbart = terminVon_->text();
    d.uhrzeitVereinbart = uhrzeitVon_->currentText();
    d.terminVereinbartBis = terminBis_->text();
    d.uhrzeitVereinbartBis = uhrzeitBis_->currentText();
    for (size_t i = 0; i < 4; ++i)
        d.freifelder[i] = freifelder_[i]->text();
    d.memo = memo_->toPlainText();
    try {
        TerminInfoSpeichern(dienste_.dm.ZConMain(), d);
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "appointment details of" << d.kennzeichen << d.terminname
                             << "not saved:" << f.text();
        dienste_.dialoge.fehler(QStringLiteral("Fehler beim Speichern der TerminInfo"));
    }
    // The dialog never keeps the user from closing.
    accept();
}

// The answer only decides about the deletion. kGeloescht, 99, differs from QDialog's Rejected (0)
// and Accepted (1), so a caller can tell this exit apart.
void TTerminInfoDlg::Loeschen() {
    if (dienste_.dialoge.frage(Meldung(550)))
        Terminverwaltung::TerminInfoLoeschen(dienste_.dm.ZConMain(), auswahl_.kennzeichen,
                                             auswahl_.spalte, dienste_.dialoge);
    done(kGeloescht);
}

// The first read only tests whether a row is stored. The report gets plate and slot number,
// "TERMIN27" becoming 27, and not the fields, so edits not yet saved do not appear on paper.
void TTerminInfoDlg::Drucken() {
    try {
        if (!TerminInfoLesen(dienste_.dm.ZConMain(), auswahl_.kennzeichen, auswahl_.spalte))
            return;
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
        return;
    }
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    auswahl.kennzeichen = auswahl_.kennzeichen;
    auswahl.terminslot = termine::Slotnummer(auswahl_.spalte);
    berichtAusgeben(dienste_, 1, Berichtsziel::Drucker, auswahl);
}
