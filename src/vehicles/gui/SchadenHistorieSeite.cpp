/*
 * Runs two pages of vehicle entries, damage and history, from one class whose differences sit in a
 * constant Konfiguration record. The constructor hands the record's texts, rights and messages to
 * Datensatzseite, then adds three file buttons, the list and the edit panel, all working on the
 * dataset the record selects. Attachments bypass the edit panel: dateiZuordnen writes
 * DOKUMENTENPFAD straight into the current row, and dateiZeigen reads it back and opens the file.
 * The remark captions come from ZTblSystem and are used for both the panel labels and the grid
 * columns.
 */
#include "vehicles/gui/SchadenHistorieSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "data/Regelhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"
#include "vehicles/gui/Zuordnungsdialoge.h"

#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

// Everything that differs between the two pages. Both records below are filled by position, so a
// new member must be inserted at the same place in each of them; many neighbours share a type, and
// the compiler would not notice two swapped values.
struct SchadenHistorieSeite::Konfiguration {
    const char* teil; // "Schaden" or "Historie" in the control names
    const char* seite;
    const char* ueberschrift;
    bool fett;
    // A pointer to a member, not to a dataset: it names which query to use and is resolved against
    // dienste.dm when the page is built.
    Dataset TDataModuleFuhrpark::*liste;
    Datensatzseite::Rechte rechte;
    const char* layout;
    const char* bemerkungsname; // SYSTEM column prefix of the remark captions
    const char *hinweisNeu, *hinweisAendern, *hinweisSpeichern, *hinweisLoeschen, *hinweisDok,
        *hinweisBild;
    // Numbers for Meldung. The first four go to the base class, the others are used by
    // dateiZuordnen and dateiZeigen.
    int neuFehler, speicherFehler, loeschFrage, loeschFehler;
    int ersetzenFrage, pfadFehler, keinEintrag, nichtsZuZeigen, oeffnenFehler;
    int dokumentFrage, bildFrage;
};

namespace {

const char* const kHinweisZeigen = "Zeigt das in der Tabelle markierte Dokument/Bild";

// Puts the page's part into a control name: "SpeedBtn", "Schaden" and "DokNeu" give
// SpeedBtnSchadenDokNeu. Both pages thereby get distinct object names from the same code.
QString name(const char* vorne, const char* teil, const char* hinten = "") {
    return QLatin1String(vorne) + QLatin1String(teil) + QLatin1String(hinten);
}

} // namespace

// The records are function statics, built on first use and alive until the program ends. That is
// why k_ may hold a reference and the destructor may still read it.
const SchadenHistorieSeite::Konfiguration& SchadenHistorieSeite::konfiguration(Art art) {
    static const Konfiguration schaden{
        "Schaden",
        "TabSheetMainSchadensverwaltung",
        "Schadensverwaltung",
        true,
        &TDataModuleFuhrpark::ZQuerySchadensmanagement,
        {&Arbeitsplatzrechte::SchadenSehen, &Arbeitsplatzrechte::SchadenAendern},
        "Schaden",
        "NAME_SCHADEN_BEMERKUNG",
        "Erstellen Sie einen neuen Schadensdatensatz für dieses Fahrzeug",
        "Aendern Sie den markierten Schadensdatensatz",
        "Speichern Sie den neuen oder geänderten Schadensdatensatz",
        "Löschen Sie nach einer Sicherheitsabfrage den markierten Schadensdatensatz",
        "Ordnen Sie diesem Schadensdatensatz ein neues Dokument zu und/oder löschen Sie die "
        "gespeicherte Zuordnung",
        "Ordnen Sie diesem Schadensdatensatz ein neues Bild zu und/oder löschen Sie die "
        "gespeicherte Zuordnung",
        1450,
        1451,
        1452,
        1453,
        1454,
        1455,
        1456,
        1457,
        1458,
        1462,
        1461};
    static const Konfiguration historie{
        "Historie",
        "TabSheetMainHistorie",
        "Historie",
        false,
        &TDataModuleFuhrpark::ZQueryHistorie,
        {&Arbeitsplatzrechte::HistorieSehen, &Arbeitsplatzrechte::HistorieAendern},
        // The history list keeps a layout of its own.
        "Historie",
        "NAME_HISTORIE_BEMERKUNG",
        "Erstellen Sie einen neuen Historiendatensatz für dieses Fahrzeug",
        "Aendern Sie den markierten Historiendatensatz",
        "Speichern Sie den neuen oder geänderten Historiendatensatz",
        "Löschen Sie nach einer Sicherheitsabfrage den markierten Historiendatensatz",
        "Ordnen Sie ein neues Dokument zu diesem Historiendatensatz und/oder löschen Sie die "
        "gespeicherte Zuordnung",
        "Ordnen Sie ein neues Bild zu diesem Historiendatensatz und/oder löschen Sie die "
        "gespeicherte Zuordnung",
        1475,
        1476,
        1477,
        1478,
        1479,
        1480,
        1481,
        1482,
        1483,
        1484,
        1485};
    return art == Art::Schaden ? schaden : historie;
}

namespace {

// Describes the four standard buttons for the base class. Captions are the same on both pages;
// object names and hints are not.
Datensatzseite::Leiste leisteFuer(const char* teil, const char* neu, const char* aendern,
                                  const char* speichern, const char* loeschen) {
    Datensatzseite::Leiste l;
    l.neu = {name("SpeedBtn", teil, "Neu"), QStringLiteral("&Neu"), QString::fromUtf8(neu)};
    l.aendern = {name("SpeedBtn", teil, "Aendern"), QString::fromUtf8("&Ändern"),
                 QString::fromUtf8(aendern)};
    l.speichern = {name("SpeedBtn", teil, "Speichern"), QStringLiteral("&Speichern"),
                   QString::fromUtf8(speichern)};
    l.loeschen = {name("SpeedBtn", teil, "Loeschen"), QString::fromUtf8("L&öschen"),
                  QString::fromUtf8(loeschen)};
    return l;
}

} // namespace

// The base class is initialised before the members, so its arguments must ask konfiguration(art)
// each time; k_ is not bound yet at that point and may be used only from the body on.
SchadenHistorieSeite::SchadenHistorieSeite(const Fensterdienste& dienste, Art art, QWidget* parent)
    : Datensatzseite(
          dienste, QLatin1String(konfiguration(art).seite), dienste.dm.*konfiguration(art).liste,
          leisteFuer(konfiguration(art).teil, konfiguration(art).hinweisNeu,
                     konfiguration(art).hinweisAendern, konfiguration(art).hinweisSpeichern,
                     konfiguration(art).hinweisLoeschen),
          {Meldung(konfiguration(art).neuFehler), Meldung(konfiguration(art).speicherFehler),
           Meldung(konfiguration(art).loeschFrage), Meldung(konfiguration(art).loeschFehler)},
          konfiguration(art).rechte, parent),
      art_(art), k_(konfiguration(art)) {
    using S = Schaltung;
    auto* dok = knopfHinzufuegen({name("SpeedBtn", k_.teil, "DokNeu"), QStringLiteral("&Neu/Dok."),
                                  QString::fromUtf8(k_.hinweisDok)},
                                 Knopfart::Aendernd);
    auto* bild = knopfHinzufuegen({name("SpeedBtn", k_.teil, "BildNeu"),
                                   QStringLiteral("&Neu/Bild"), QString::fromUtf8(k_.hinweisBild)},
                                  Knopfart::Aendernd);
    auto* zeigen =
        knopfHinzufuegen({name("SpeedBtn", k_.teil, "DokBildZeigen"),
                          QStringLiteral("Dok./Bild &zeigen"), QString::fromUtf8(kHinweisZeigen)},
                         Knopfart::Zeigend);
    // One row per event with seven entries, as many as the four standard buttons and the three
    // added above. The last three entries agree within every row, so the file buttons are switched
    // together: off during Neu and Aendern, on again after Speichern and Cancel.
    setKnopftabelle({
        {Ereignis::Neu, {S::Aus, S::Aus, S::An, S::An, S::Aus, S::Aus, S::Aus}},
        {Ereignis::Aendern, {S::Aus, S::An, S::An, S::Aus, S::Aus, S::Aus, S::Aus}},
        {Ereignis::Speichern, {S::An, S::An, S::An, S::An, S::An, S::An, S::An}},
        {Ereignis::Loeschen,
         {S::An, S::Bleibt, S::Bleibt, S::Bleibt, S::Bleibt, S::Bleibt, S::Bleibt}},
        {Ereignis::Cancel, {S::An, S::An, S::An, S::An, S::An, S::An, S::An}},
    });
    connect(dok, &QToolButton::clicked, this, [this] { dateiZuordnen(true); });
    connect(bild, &QToolButton::clicked, this, [this] { dateiZuordnen(false); });
    connect(zeigen, &QToolButton::clicked, this, &SchadenHistorieSeite::dateiZeigen);

    // Heading in front of the bar.
    auto* kopf = new QLabel(QLatin1String(k_.ueberschrift), this);
    kopf->setObjectName(name("Lbl", k_.teil, "Ueberschrift"));
    QFont f = kopf->font();
    f.setBold(k_.fett);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    kopf->setFont(f);
    inhalt()->insertWidget(0, kopf);

    Dataset& ds = liste();
    // The list: read-only, the plate and the time of day hidden.
    grid_ = new DBGrid(this);
    grid_->setObjectName(name("DBGrid", k_.teil));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setDialogdienst(&dienste_.dialoge);
    // A field can be absent from the dataset, hence the null check here and on the fields below;
    // an absent one is simply skipped.
    for (const char* verborgen : {"KENNZEICHEN", "UHRZEIT"})
        if (Feld* feld = ds.feld(QLatin1String(verborgen)))
            feld->sichtbar = false;
    // The column is spelled BEARBEITUNSNUMMER here and in the edit panel's binding, and the two
    // must stay alike.
    if (Feld* feld = ds.feld(QStringLiteral("BEARBEITUNSNUMMER")))
        feld->anzeigebreite = 30;
    if (Feld* feld = ds.feld(QStringLiteral("KOSTEN"))) {
        feld->anzeigebreite = 15;
        feld->anzeigeformat = QStringLiteral("##########.00");
    }
    if (Feld* feld = ds.feld(QStringLiteral("DOKUMENTENPFAD")))
        feld->anzeigename = QStringLiteral("DOK./BILDPFAD");
    // Hands the dataset its own field order back, so no column moves. It comes after the field
    // settings above and before the grid is bound.
    ds.setFeldreihenfolge(ds.feldreihenfolge());
    grid_->binden(&ds);
    inhalt()->addWidget(grid_, 1);
    const QString layout = QLatin1String(k_.layout);
    // The key given here must be the one the destructor signs off with; both take it from
    // k_.layout.
    dienste_.layouts.registrieren(layout, &ds, grid_);
    // The layout name is captured by value because the local variable is gone when the click
    // arrives. Question 4 is asked only if FeldpositionenSpeichernAnbieten agrees first.
    connect(grid_, &DBGrid::rechtsklick, this, [this, layout] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, layout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });

    // The edit panel.
    auto* panel = new QFrame(this);
    panel->setObjectName(name("Pan", k_.teil));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(panel);
    // Creates one caption and field pair: the label goes to the given column, the edit field to
    // the one right of it. It returns the label so that the remark captions can be replaced later.
    // The locals are captured by reference, so it must not outlive the constructor.
    auto feldAnlegen = [&](DBEdit* e, const char* feld, const char* spalte_, const QString& label,
                           int zeile, int spalte) -> QLabel* {
        e->setParent(panel);
        e->setObjectName(name("DBEdit", k_.teil, feld));
        e->binden(&ds, QLatin1String(spalte_));
        e->bindung().setDialogdienst(&dienste_.dialoge);
        auto* l = new QLabel(label, panel);
        beschriftungZuordnen(l, e);
        g->addWidget(l, zeile, spalte);
        g->addWidget(e, zeile, spalte + 1);
        return l;
    };
    datum_ = new DBDateEdit;
    feldAnlegen(datum_, "Datum", "DATUM", QStringLiteral("Datum"), 0, 0);
    feldAnlegen(new DBEdit, "KmStand", "KMSTAND", QStringLiteral("Km. Stand"), 1, 0);
    feldAnlegen(new DBEdit, "Bearbeitungsnummer", "BEARBEITUNSNUMMER",
                QStringLiteral("Bearbeitungsnummer"), 2, 0);
    feldAnlegen(new DBEdit, "Kosten", "KOSTEN", QStringLiteral("Kosten"), 3, 0);
    // Remarks fill rows 0 to 2 of columns 2 and 3, beside the other fields. For i = 1 the control
    // part is "Bemerkung2" and the column BEMERKUNG2. Both byte arrays are named variables, so the
    // pointers passed on stay valid during the call.
    for (int i = 0; i < 3; ++i) {
        const QByteArray feld = "Bemerkung" + QByteArray::number(i + 1);
        const QByteArray spalte = feld.toUpper();
        bemerkungLabels_[i] = feldAnlegen(new DBEdit, feld.constData(), spalte.constData(),
                                          QStringLiteral("Bemerkung%1").arg(i + 1), i, 2);
        bemerkungLabels_[i]->setObjectName(name("Lbl", k_.teil, feld.constData()));
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);
    inhalt()->addWidget(panel);
    setEditbereich(panel);
    setListenansicht(grid_, false);
    setFokusfeld(datum_);
    // Must follow the loop above, since it writes to the three labels without a null check.
    bemerkungenBeschriften();

    // The list's movements set the buttons (the scroll rules do too).
    connect(&ds, &Dataset::aktuelleZeileGewechselt, this, &SchadenHistorieSeite::listeBewegt);
    // Sets the row-dependent buttons for the state the list has now; the connection covers only
    // later movements.
    zeilenknoepfeSetzen();
}

// The layout registry was given the grid, which as a child widget is destroyed only after this
// body. Signing off here removes the entry while the grid still exists.
SchadenHistorieSeite::~SchadenHistorieSeite() {
    dienste_.layouts.abmelden(QLatin1String(k_.layout));
}

// Each caption is read on its own, so one that cannot be read does not affect the other two. For
// the damage page and i = 0 the setting is NAME_SCHADEN_BEMERKUNG1.
void SchadenHistorieSeite::bemerkungenBeschriften() {
    Dataset& ds = liste();
    for (int i = 0; i < 3; ++i) {
        QString titel;
        ohneFehler(lcFahrzeuge(), [&] {
            titel = dienste_.dm.ZTblSystem.text(QLatin1String(k_.bemerkungsname) +
                                                QString::number(i + 1));
        });
        // An empty setting and a failed read end up here alike and give the numbered default
        // caption.
        if (titel.isEmpty())
            titel = QStringLiteral("Bemerkung%1").arg(i + 1);
        bemerkungLabels_[i]->setText(titel);
        if (Feld* feld = ds.feld(QStringLiteral("BEMERKUNG%1").arg(i + 1)))
            feld->anzeigename = titel;
    }
    ds.setFeldreihenfolge(ds.feldreihenfolge());
}

// Fills a new entry before the user types. KENNZEICHEN ties it to the current vehicle. UHRZEIT has
// no field in the panel and is hidden in the list, so this is where the page sets it.
void SchadenHistorieSeite::neuVorbelegen(Dataset& ds) {
    ds.setWert(QStringLiteral("KENNZEICHEN"),
               dienste_.dm.ZQueryStammdaten.wert(QStringLiteral("KENNZEICHEN")));
    ds.setWert(QStringLiteral("DATUM"), QDate::currentDate());
    ds.setWert(QStringLiteral("UHRZEIT"), QTime::currentTime());
}

// Rows alone are not enough: without a current row there is no entry that a file could be assigned
// to or read from.
bool SchadenHistorieSeite::hatEintraege() const {
    return hatZeilen(liste()) && liste().aktuelleZeile() >= 0;
}

// Asks up to three questions in turn: remove the stored path, choose a file, replace what is still
// stored. Every write goes through pfadSchreiben, which saves at once.
void SchadenHistorieSeite::dateiZuordnen(bool dokument) {
    Dialogdienst& dialoge = dienste_.dialoge;
    Dataset& ds = liste();
    // Needs the right to change and a page that is only browsing, because pfadSchreiben edits and
    // saves the current row itself and would clash with an entry open in the panel.
    if (!darfAendern() || zustand() != Zustand::Blaettern)
        return;
    if (!hatEintraege()) {
        dialoge.information(Meldung(k_.keinEintrag));
        return;
    }
    const QString pfadFeld = QStringLiteral("DOKUMENTENPFAD");
    // Returns true only when the row was stored. Any failure it catches leads to the rollback
    // below and false, and the caller then chooses the message.
    auto pfadSchreiben = [&](const fb::Value& wert) {
        try {
            ds.bearbeiten();
            ds.setWert(pfadFeld, wert);
            // A refused save is raised as an error, so it takes the same way through the log and
            // the rollback as a database fault.
            if (!ds.speichern())
                throw fb::Error(QStringLiteral("the entry was not saved"));
            return true;
        } catch (const std::exception& f) {
            qCWarning(lcFahrzeuge) << objectName() << "attachment path:" << f.what();
        } catch (const Abbruch&) {
        }
        // Leaves no half-edited row behind. A fault in the cancelling itself is dropped, since the
        // caller already learns of the failure through false.
        try {
            if (ds.zustand() == Dataset::Zustand::Bearbeiten)
                ds.abbrechen();
        } catch (const fb::Error&) {
        }
        return false;
    };
    // A default-constructed value clears the path. Declining or failing here does not end the
    // method; the question about a new file still follows.
    if (!ds.text(pfadFeld).isEmpty() && dialoge.frage(Meldung(1460)) && !pfadSchreiben(fb::Value()))
        dialoge.fehler(Meldung(1459));
    if (dialoge.frage(Meldung(dokument ? k_.dokumentFrage : k_.bildFrage))) {
        const QString datei = dokument ? dokumentWaehlen(dialoge) : bildWaehlen(dialoge);
        // An empty name means that no file was chosen, and nothing is written. The path is read
        // afresh: if it was removed just before, the replace question is skipped; if it was kept,
        // the user must confirm.
        if (!datei.isEmpty() &&
            (ds.text(pfadFeld).isEmpty() || dialoge.frage(Meldung(k_.ersetzenFrage))) &&
            !pfadSchreiben(datei))
            dialoge.fehler(Meldung(k_.pfadFehler));
    }
    programmverzeichnisSetzen(dienste_.werte());
}

// Separates two outcomes: a path that cannot be read is reported as an error, whereas no entry, no
// path or a file that no longer exists gives the same plain information.
void SchadenHistorieSeite::dateiZeigen() {
    QString pfad;
    try {
        if (hatEintraege())
            pfad = liste().text(QStringLiteral("DOKUMENTENPFAD"));
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << objectName() << "reading the path:" << f.text();
        dienste_.dialoge.fehler(Meldung(k_.oeffnenFehler));
        return;
    }
    if (pfad.isEmpty() || !QFileInfo::exists(pfad)) {
        dienste_.dialoge.information(Meldung(k_.nichtsZuZeigen));
        return;
    }
    dateiFuerBenutzerOeffnen(pfad, dienste_.dialoge, Meldung(k_.oeffnenFehler));
}
