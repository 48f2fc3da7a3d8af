/*
 * Builds the page on which a vehicle's variable cost rows are listed, entered, changed, copied and
 * searched. The grid and the edit fields are bound to the same dataset, so the fields show and
 * change the grid's current row, while the base class runs the buttons from the table the
 * constructor hands it. Before a row is saved its input passes through field checks, then a
 * duplicate check for new rows, then an odometer check that the user may overrule. Remark captions
 * and cost type names come from the system table, and the cost type list also depends on the drive
 * type of the vehicle currently selected in the master data.
 */
#include "costs/gui/VarKostenSeite.h"

#include "base/Dialogdienst.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "common/Feldpositionen.h"
#include "costs/Kmpruefung.h"
#include "costs/Kostenregeln.h"
#include "search/gui/NurSuchenFormular.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using S = Datensatzseite::Schaltung;
using E = Datensatzseite::Ereignis;

// Key of the grid's stored layout. Registering, the right-click saving and the sign-off in the
// destructor must all use the same one.
const QString kLayout = QStringLiteral("VarKosten");

Datensatzseite::Leiste leiste() {
    Datensatzseite::Leiste l;
    l.neu = {QStringLiteral("SpeedBtnVarKostenNeu"), QStringLiteral("&Neu"),
             QStringLiteral("Erstellen Sie einen neuen Kostendatensatz für dieses Fahrzeug")};
    l.aendern = {QStringLiteral("SpeedBtnVarKostenAendern"), QStringLiteral("&Ändern"),
                 QStringLiteral("Aendern Sie den markierten Kostendatensatz")};
    l.speichern = {QStringLiteral("SpeedBtnVarKostenSpeichern"), QStringLiteral("Sp&eichern"),
                   QStringLiteral("Speichern Sie den neuen oder geänderten Kostendatensatz")};
    l.loeschen = {
        QStringLiteral("SpeedBtnVarkostenLoeschen"), QStringLiteral("L&öschen"),
        QStringLiteral("Löschen Sie nach einer Sicherheitsabfrage den markierten Kostendatensatz")};
    return l;
}

Datensatzseite::Meldungen meldungen() {
    return {Meldung(1408), Meldung(1405), Meldung(1402), Meldung(1403)};
}

// True for a changed row as well as for a new one, that is, while input is pending that a copy
// would collide with.
bool bearbeitet(const Dataset& ds) {
    return ds.zustand() == Dataset::Zustand::Bearbeiten ||
           ds.zustand() == Dataset::Zustand::Einfuegen;
}

} // namespace

// Removes dots only when the whole text is a properly grouped number: one to three digits, then
// groups of exactly three, then optional decimals after a comma. "1.234,56" becomes "1234,56" and
// "1.234" becomes "1234", while "12.5" and "1.2345" come back unchanged, so a misplaced dot is not
// silently turned into a much larger number.
QString TausenderpunkteEntfernen(const QString& text) {
    static const QRegularExpression gruppiert(
        QStringLiteral(R"(^\s*[+-]?\d{1,3}(\.\d{3})+(,\d*)?\s*$)"));
    if (!gruppiert.match(text).hasMatch())
        return text;
    QString t = text;
    // The pattern has matched, so the dots left in the text are all group separators and can go
    // together.
    t.remove(QLatin1Char('.'));
    return t;
}

VarKostenSeite::VarKostenSeite(const Fensterdienste& dienste, QWidget* parent)
    : Datensatzseite(dienste, QStringLiteral("TabSheetMainVarKosten"), dienste.dm.ZQueryVarKosten,
                     leiste(), meldungen(),
                     {&Arbeitsplatzrechte::VarKostenSehen, &Arbeitsplatzrechte::VarKostenAendern},
                     parent) {
    Dataset& ds = liste();
    // The order in which Copy and Search are added matters: they follow the four standard buttons
    // and fill the fifth and sixth column of the button table below.
    kopieren_ =
        knopfHinzufuegen({QStringLiteral("SpeedBtnVarKostenKopieren"), QStringLiteral("K&opieren"),
                          QStringLiteral("Kopieren Sie den markierten Kostendatensatz")},
                         Knopfart::Aendernd);
    suchen_ = knopfHinzufuegen(
        {QStringLiteral("BitBtnVarKostenSuchen"), QStringLiteral("S&uchen"),
         QStringLiteral("Ermöglicht eine Suche in den var. Kosten dieses Fahrzeugs")},
        Knopfart::Zeigend);
    connect(kopieren_, &QToolButton::clicked, this, &VarKostenSeite::kopieren);
    connect(suchen_, &QToolButton::clicked, this, &VarKostenSeite::suchenZeigen);
    // Columns: New, Change, Save, Delete, Copy, Search. Save is left alone.
    setKnopftabelle({{E::Neu, {S::Aus, S::Aus, S::Bleibt, S::Bleibt, S::Aus, S::Aus}},
                     {E::Kopieren, {S::Aus, S::Aus, S::Bleibt, S::Bleibt, S::Aus, S::Aus}},
                     {E::Aendern, {S::Aus, S::Bleibt, S::Bleibt, S::Aus, S::Aus, S::Aus}},
                     {E::Speichern, {S::An, S::An, S::Bleibt, S::An, S::An, S::An}},
                     {E::Loeschen, {S::An, S::Bleibt, S::Bleibt, S::Bleibt, S::Bleibt, S::Bleibt}},
                     {E::Cancel, {S::An, S::An, S::Bleibt, S::An, S::An, S::An}}});

    grid_ = new DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridVarKosten"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&ds);
    inhalt()->addWidget(grid_, 1);
    setListenansicht(grid_, true);
    // The question is an argument of the call, so the user has answered it before the layout
    // function starts. Nothing is asked when the layout service does not offer saving.
    connect(grid_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, kLayout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });
    dienste_.layouts.registrieren(kLayout, &ds, grid_);

    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("PanVarKosten"));
    auto* g = new QGridLayout(panel);
    g->setVerticalSpacing(3);
    // Names a field, binds it to its column and hands it back, so that creating, binding and
    // storing fit in one expression. It captures locals by reference and must not outlive the
    // constructor.
    auto bind = [&](DBEdit* e, const char* name, const char* spalte) {
        e->setObjectName(QLatin1String(name));
        e->binden(&ds, QLatin1String(spalte));
        e->bindung().setDialogdienst(&dienste_.dialoge);
        return e;
    };
    datum_ = new DBDateEdit(panel);
    // The result is dropped here because bind returns a plain DBEdit pointer, which would not fit
    // the date field's own type.
    bind(datum_, "DBEditVarKostenDatum", "DATUM");
    belegnummer_ = bind(new DBEdit(panel), "DBEditVarKostenBelegnummer", "BELEGNUMMER");
    kmStand_ = bind(new DBEdit(panel), "DBEditVarKostenKmStand", "KMSTAND");
    // The combo box is no DBEdit, so bind cannot take it and the same steps are written out.
    kostenart_ = new DBComboBox(false, panel);
    kostenart_->setObjectName(QStringLiteral("DBCmbBoxVarKostenKostenart"));
    kostenart_->binden(&ds, QStringLiteral("KOSTENART"));
    kostenart_->bindung().setDialogdienst(&dienste_.dialoge);
    connect(kostenart_, &DBComboBox::listeWirdGeoeffnet, this, &VarKostenSeite::kostenartenFuellen);
    kosten_ = bind(new DBEdit(panel), "DBEditVarKostenKosten", "KOSTEN");
    menge_ = bind(new DBEdit(panel), "DBEditVarKostenMenge", "MENGE");
    for (DBEdit* zahl : {kosten_, menge_}) {
        // "1.234,56" is taken as 1234,56; anything else that is no number
        // is refused when the field is left, and the cursor stays in it.
        auto holen = zahl->bindung().wertHolen;
        // The previous getter was copied first and is held by value: the wrapper outlives this
        // loop pass, and calling the member itself from here would recurse without end. Values
        // that are not text, such as null, pass through untouched.
        zahl->bindung().wertHolen = [holen] {
            const fb::Value v = holen();
            return v.kind() == fb::Value::Kind::Text
                       ? fb::Value(TausenderpunkteEntfernen(v.toString()))
                       : v;
        };
        // The field is also the timer's context, so a call still waiting is dropped if the field
        // is destroyed first. A field without a change is not written to the dataset.
        connect(zahl, &QLineEdit::editingFinished, this, [zahl] {
            // After the focus change has ended, so the cursor can go back.
            QTimer::singleShot(0, zahl, [zahl] {
                if (zahl->bindung().hatAenderung())
                    zahl->bindung().jetztUebernehmen();
            });
        });
        zahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The cast gives the list a single element type, which a braced list in a range loop needs.
    for (DBEdit* e : {static_cast<DBEdit*>(datum_), kmStand_, kosten_, menge_})
        mindestbreiteFuer(e, QStringLiteral("0000000000,00"));
    // Has to follow the loop above, which sets the width taken over here.
    kostenart_->setMinimumWidth(datum_->minimumWidth());

    // Puts the caption in the given column and its field in the next one. Called with 0 and 2, it
    // yields two pairs side by side in columns 0 to 3.
    auto zeile = [&](int z, int spalte, const QString& titel, const QString& labelName,
                     QWidget* feld) {
        QLabel* l = beschriftung(titel, labelName, panel);
        beschriftungZuordnen(l, feld);
        g->addWidget(l, z, spalte, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(feld, z, spalte + 1);
    };
    zeile(0, 0, QStringLiteral("Belegdatum"), QStringLiteral("LblVarKostenDatum"), datum_);
    zeile(1, 0, QStringLiteral("Belegnummer"), QStringLiteral("LblVarKostenBelegnummer"),
          belegnummer_);
    zeile(2, 0, QStringLiteral("Km. Stand"), QStringLiteral("LblVarKostenKmStand"), kmStand_);
    zeile(3, 0, QStringLiteral("Kostenart"), QStringLiteral("LblVarKostenKostenart"), kostenart_);
    zeile(4, 0, QStringLiteral("Kosten"), QStringLiteral("LblVarKostenKosten"), kosten_);
    zeile(5, 0, QStringLiteral("Menge"), QStringLiteral("LblVarKostenMenge"), menge_);
    // Remark 1 goes to row 0 and remark 5 to row 4, beside the first five fields. The label names
    // built here are the ones beschriftungenSetzen searches for, so both must change together.
    for (int i = 1; i <= 5; ++i)
        zeile(i - 1, 2, QStringLiteral("Bemerkung%1").arg(i),
              QStringLiteral("LblVarKostenBemerkung%1").arg(i),
              bind(new DBEdit(panel),
                   qPrintable(QStringLiteral("DBEditVarKostenBemerkung%1").arg(i)),
                   qPrintable(QStringLiteral("BEMERKUNG%1").arg(i))));
    g->setColumnStretch(3, 1);
    g->setColumnMinimumWidth(3, 220);
    inhalt()->addWidget(panel);
    setEditbereich(panel);
    setFokusfeld(datum_);

    // Once now for a dataset that is already open, then again after each opening.
    formateSetzen();
    connect(&ds, &Dataset::geoeffnet, this, &VarKostenSeite::formateSetzen);
    beschriftungenSetzen();
    // The list follows the vehicle's drive type from the start.
    connect(&dienste_.dm.ZQueryStammdaten, &Dataset::aktuelleZeileGewechselt, this,
            &VarKostenSeite::kostenartenFuellen);
    // The signal above comes only with the next change of row, so the first filling is done by
    // hand.
    kostenartenFuellen();
}

// The registration refers to the grid, a child of this page. Signing off here comes before the
// base class destructor deletes the children.
VarKostenSeite::~VarKostenSeite() {
    dienste_.layouts.abmelden(kLayout);
}

// Columns the dataset does not have at the moment are skipped, so this may run before it is
// opened.
void VarKostenSeite::formateSetzen() {
    Dataset& ds = liste();
    if (Feld* f = ds.feld(QStringLiteral("KOSTEN"))) {
        f->anzeigeformat = QStringLiteral("##########.00");
        f->ausgerichtetRechts = true;
    }
    if (Feld* f = ds.feld(QStringLiteral("MENGE"))) {
        f->anzeigeformat = QStringLiteral("#########0.0");
        f->ausgerichtetRechts = true;
    }
    if (Feld* f = ds.feld(QStringLiteral("KOSTENINDEX")))
        f->sichtbar = false;
    if (ds.istOffen())
        ds.setFeldreihenfolge(ds.feldreihenfolge()); // the grid takes the formats
}

// Needs the labels the constructor has built, since it finds them by name. The try block lies
// inside the loop: one caption that cannot be read keeps its default and the others are still set.
void VarKostenSeite::beschriftungenSetzen() {
    Dataset& sys = dienste_.dm.ZTblSystem;
    for (int i = 1; i <= 5; ++i) {
        auto* l = findChild<QLabel*>(QStringLiteral("LblVarKostenBemerkung%1").arg(i));
        try {
            const QString name = sys.text(QStringLiteral("NAME_VARKOSTEN_BEMERKUNG%1").arg(i));
            // An empty name in the system table leaves the built-in caption, such as "Bemerkung1".
            if (l && !name.isEmpty())
                l->setText(name);
        } catch (const fb::Error& f) {
            qCWarning(lcOberflaeche) << "remark caption" << i << f.text();
        }
    }
}

void VarKostenSeite::kostenartenFuellen() {
    // Errors leave the list as far as it got.
    QStringList namen;
    // Read after the names, so it stays empty when one of them fails.
    QString antriebsart;
    try {
        for (int i = 1; i <= 20; ++i)
            namen << dienste_.dm.ZTblSystem.text(
                QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(i));
        antriebsart = dienste_.dm.ZQueryStammdaten.text(QStringLiteral("ANTRIEBSART"));
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "cost type list:" << f.text();
    }
    // Pads to 20 so that a name's position keeps matching its number. If reading the eighth name
    // fails, seven names are followed by 13 empty ones.
    while (namen.size() < 20)
        namen << QString();
    kostenart_->eintraegeSetzen(VarKostenartenListe(antriebsart, namen));
}

// Without a selected entry the placeholder counts as the cost type. The result is empty only if
// the text used is empty too, which eingabenPruefen then refuses.
QString VarKostenSeite::gezeigteKostenart() const {
    return kostenart_->currentIndex() >= 0 ? kostenart_->currentText()
                                           : kostenart_->placeholderText();
}

// Position in the list as currently filled, counted from 0; -1 for no cost type or for one the
// list does not contain. Of two equal names the first one counts.
int VarKostenSeite::kostenartIndex() const {
    const QString art = gezeigteKostenart();
    return art.isEmpty() ? -1 : kostenart_->findText(art);
}

// The plate comes from the current master data row, which ties the new cost row to the vehicle on
// display.
void VarKostenSeite::neuVorbelegen(Dataset& ds) {
    const QString kennzeichen = dienste_.dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    // The latest document date of the vehicle; today without costs.
    const fb::Value letztes = LetztesVarKostenDatum(dienste_.dm.ZConMain(), kennzeichen);
    ds.setWert(QStringLiteral("KENNZEICHEN"), kennzeichen);
    ds.setWert(QStringLiteral("DATUM"),
               letztes.isNull() ? fb::Value(QDate::currentDate()) : letztes);
}

// Takes over the cost type and the five remarks. The date becomes today's, unlike in
// neuVorbelegen, and document number, odometer, costs and quantity are not carried over.
void VarKostenSeite::kopieren() {
    Dataset& ds = liste();
    if (ds.aktuelleZeile() < 0 || bearbeitet(ds))
        return;
    // The source values are collected before the new row is begun, because afterwards the dataset
    // no longer stands on the row being copied. If one cannot be read, no row is begun at all.
    std::vector<std::pair<QString, fb::Value>> werte;
    try {
        werte.emplace_back(QStringLiteral("KOSTENART"), ds.wert(QStringLiteral("KOSTENART")));
        for (int i = 1; i <= 5; ++i) {
            const QString spalte = QStringLiteral("BEMERKUNG%1").arg(i);
            werte.emplace_back(spalte, ds.wert(spalte));
        }
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "copy:" << f.text();
        dienste_.dialoge.fehler(Meldung(1409));
        return;
    }
    const QString kennzeichen = dienste_.dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    // The function passed here refers to local variables and so has to run before kopieren
    // returns.
    anlegenBeginnen(
        Ereignis::Kopieren,
        [&](Dataset& neu) {
            neu.setWert(QStringLiteral("KENNZEICHEN"), kennzeichen);
            neu.setWert(QStringLiteral("DATUM"), QDate::currentDate());
            for (const auto& [spalte, wert] : werte)
                neu.setWert(spalte, wert);
        },
        Meldung(1409));
}

// Its result is always false, so a check can report, place the cursor and refuse the input in one
// return statement.
bool VarKostenSeite::fehler(int meldung, QWidget* feld) {
    dienste_.dialoge.fehler(Meldung(meldung));
    feld->setFocus();
    return false;
}

// The first failed check ends the run, so the user sees one message at a time. The date comes
// first because later steps here and in kmStandPlausibel use the parsed date without testing it
// again.
bool VarKostenSeite::eingabenPruefen() {
    Dataset& ds = liste();
    if (!DatumAusText(datum_->text()))
        return fehler(1400, datum_);
    // The odometer may stay empty. Otherwise it must be a whole number from 0 to 2147483647, which
    // lets kmStandPlausibel narrow it to int without loss; 2147483648 is refused.
    if (const QString km = kmStand_->text().trimmed(); !km.isEmpty()) {
        const std::optional<qint64> zahl = GanzzahlAusText(km);
        if (!zahl || *zahl < 0 || *zahl > std::numeric_limits<int>::max())
            return fehler(1410, kmStand_);
    }
    if (gezeigteKostenart().isEmpty())
        return fehler(1406, kostenart_);
    if (kosten_->text().trimmed().isEmpty())
        return fehler(1407, kosten_);
    // Only a new row is compared with the stored ones; a changed row is stored already and could
    // match itself.
    if (ds.zustand() == Dataset::Zustand::Einfuegen) {
        // The number as typed: an empty one is stored as "ohne Belegnr."
        // only when the row is saved, so the check does not see it.
        bool vorhanden = false;
        try {
            vorhanden = VarKostenVorhanden(
                dienste_.dm.ZConMain(),
                dienste_.dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN")),
                belegnummer_->text(), kostenartIndex(), *DatumAusText(datum_->text()));
        } catch (const fb::Error& f) {
            qCWarning(lcKosten) << "duplicate check:" << f.text();
            vorhanden = true; // unsure: not saved, the user may try again
        }
        if (vorhanden)
            return fehler(1405, kostenart_);
    }
    return kmStandPlausibel();
}

// Relies on eingabenPruefen having accepted date and odometer, since both are parsed again and
// dereferenced unchecked. True means the save may go on, either because nothing is wrong or
// because the user insists.
bool VarKostenSeite::kmStandPlausibel() {
    const QString kmText = kmStand_->text().trimmed();
    if (kmText.isEmpty())
        return true;
    Dataset& ds = liste();
    const int km = static_cast<int>(*GanzzahlAusText(kmText));
    const QDate datum = *DatumAusText(datum_->text());
    std::optional<KmVerstoss> verstoss;
    int grenze = kStandardKmTagesgrenze;
    try {
        fb::Connection& haupt = dienste_.dm.ZConMain();
        grenze = KmTagesgrenzeLesen(haupt);
        std::vector<KmAblesung> andere = KmAblesungenLesen(
            haupt, dienste_.dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN")));
        // A changed row is judged against the others, not against itself
        // as it was stored.
        if (ds.zustand() != Dataset::Zustand::Einfuegen) {
            // The stored values are needed here, as the fields may already hold new ones. Without
            // a stored date or reading the row has no entry to take out.
            const fb::Value altDatum = ds.originalwert(QStringLiteral("DATUM"));
            const fb::Value altKm = ds.originalwert(QStringLiteral("KMSTAND"));
            if (!altDatum.isNull() && !altKm.isNull()) {
                // Takes out one matching reading only. If another row has the same date and
                // odometer, its reading stays and is still compared.
                const auto alt = std::find_if(andere.begin(), andere.end(), [&](const auto& a) {
                    return a.datum == altDatum.toDate() && a.km == altKm.toInt();
                });
                if (alt != andere.end())
                    andere.erase(alt);
            }
        }
        verstoss = KmStandPruefen(andere, datum, km, grenze);
    } catch (const fb::Error& f) {
        // The save itself reports a database that cannot be read.
        qCWarning(lcKosten) << "odometer check:" << f.text();
        return true;
    }
    if (!verstoss)
        return true;
    const QString text = QStringLiteral("Der Km-Stand ist unplausibel.\n") +
                         KmVerstossText(*verstoss, km, grenze) +
                         QStringLiteral("\n\nMöchten Sie den Kostendatensatz trotzdem speichern?");
    // Any answer but yes keeps the row unsaved and puts the cursor in the odometer field.
    if (dienste_.dialoge.meldung(MeldungsArt::Warnung, text, Knoepfe::JaNein) == Antwort::Ja)
        return true;
    kmStand_->setFocus();
    return false;
}

// Created at the first search and reused afterwards; as a child of the page it is destroyed with
// it.
TNurSuchenFormular* VarKostenSeite::suchdialog() {
    if (!suchdialog_)
        suchdialog_ = new TNurSuchenFormular(dienste_, this);
    return suchdialog_;
}

void VarKostenSeite::suchenZeigen() {
    TNurSuchenFormular* dialog = suchdialog();
    // Set at each call, because the dialog is kept between searches.
    dialog->setZiel(&liste(), grid_);
    grid_->setFocus();
    dialog->zeigen(this);
}
