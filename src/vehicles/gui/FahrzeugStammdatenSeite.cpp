/*
 * Builds the scrolling form through which the user edits the current row of ZQueryStammdaten. The
 * constructor passes one Raster through the build functions, which append rows to three
 * independent groups; widths follow once all rows exist, then the renamed captions and the drive
 * types from ZTblSystem. The fields work through their bindings on the shared dataset, so the page
 * keeps pointers just to the three widgets it needs again later. The filter buttons do not search
 * themselves: they emit schnellfilter with a column and a term fetched at the moment of the click.
 */
#include "vehicles/gui/FahrzeugStammdatenSeite.h"

#include "base/Format.h"
#include "base/Logging.h"
#include "common/Nachschlagelisten.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <tuple>

// The page's grid: three groups of label, field and filter button side by
// side, each filled from its top.
struct FahrzeugStammdatenSeite::Raster {
    // Parent of the widgets placed in the grid; the scroll area shows it as its content.
    QWidget* inhalt = nullptr;
    // A group n owns the columns from 4n on: label, field, filter button. Columns 3 and 7 are the
    // gaps between the groups.
    QGridLayout* g = nullptr;
    // Next free row of each group. zeileHinzu advances it, so the row filled last is zeile[gruppe]
    // - 1.
    int zeile[3] = {0, 0, 0};
};

FahrzeugStammdatenSeite::FahrzeugStammdatenSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fahrzeugseite(dienste, QStringLiteral("TabSheetStammdaten"), nullptr, parent) {
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Needed during construction only. The widgets and the layout belong to their Qt parents and
    // outlive it, so no click handler may capture r.
    Raster r;
    r.inhalt = new QWidget;
    r.g = new QGridLayout(r.inhalt);
    r.g->setHorizontalSpacing(6);
    r.g->setVerticalSpacing(3);
    r.g->setContentsMargins(6, 6, 6, 6);
    // Hands the content widget to the scroll area, which deletes it from then on. The layout is
    // already installed; rows added below still resize the content because the area is set to be
    // resizable.
    scroll->setWidget(r.inhalt);
    aussen->addWidget(scroll);

    // Also sets antriebsart_, kennzeichen_ and info_, which the other functions use without a null
    // check.
    ersteGruppeAufbauen(r);
    zweiteGruppeAufbauen(r);
    // "Freifeld 11" to "Freifeld 20" of this page are columns 16 to 25; 11
    // to 15 stand on the leasing page.
    for (int i = 1; i <= 25; ++i)
        if (i <= 10 || i >= 16)
            textfeld(r, 2, QStringLiteral("Freifeld %1").arg(i <= 10 ? i : i - 5),
                     QStringLiteral("Freifeld%1").arg(i), QStringLiteral("FREIFELD%1").arg(i));

    // Must come after the last row: it walks the filled rows and derives the page's minimum width
    // from them.
    breitenSetzen(r, scroll);

    // Finds the labels by object name, so the free-field and equipment labels must exist by now.
    feldnamenAnwenden();
    antriebsartenFuellen();
}

// Appends one row to a group. A null label leaves the caption column empty, as for the check
// boxes. The counters are separate, so adding to one group does not shift the others.
void FahrzeugStammdatenSeite::zeileHinzu(Raster& r, int gruppe, QLabel* label,
                                         QWidget* feldWidget) {
    // Group 1, for example, starts at column 4, with its fields in column 5 and its filter buttons
    // in column 6.
    const int c = gruppe * 4;
    if (label) {
        beschriftungZuordnen(label, feldWidget);
        r.g->addWidget(label, r.zeile[gruppe], c, Qt::AlignRight | Qt::AlignVCenter);
    }
    r.g->addWidget(feldWidget, r.zeile[gruppe], c + 1);
    ++r.zeile[gruppe];
}

// Both object names derive from name: "Freifeld3" gives DBEditFreifeld3 and LblFreifeld3.
// feldnamenAnwenden looks for exactly these label names, so changing the pattern here would leave
// the default captions standing.
DBEdit* FahrzeugStammdatenSeite::textfeld(Raster& r, int gruppe, const QString& titel,
                                          const QString& name, const QString& spalte) {
    DBEdit* e = feld(r.inhalt, QStringLiteral("DBEdit") + name, spalte);
    zeileHinzu(r, gruppe, beschriftung(titel, QStringLiteral("Lbl") + name, r.inhalt), e);
    return e;
}

// Quick filters preset the search window with a column and a term; the
// button stands beside the last row of its group.
void FahrzeugStammdatenSeite::filterKnopf(Raster& r, int gruppe, const QString& name,
                                          const QString& hinweis, const QString& spalte,
                                          std::function<QString()> begriff) {
    auto* b = werkzeugknopf(name, QStringLiteral("F"), hinweis, r.inhalt);
    b->setFixedWidth(22);
    // begriff is stored and called on each click, not here, so the term reflects what the page
    // shows or what day it is at that time.
    connect(b, &QToolButton::clicked, this,
            [this, spalte, begriff] { emit schnellfilter(spalte, begriff()); });
    // The counter already points past the row just added, so a button must be created straight
    // after its field. VORLAGE_DATUM is the tenth row of group 1: the counter then stands at 10
    // and the button lands in row 9, column 6.
    r.g->addWidget(b, r.zeile[gruppe] - 1, gruppe * 4 + 2);
}

// Identity, drop-downs, technical data and equipment.
void FahrzeugStammdatenSeite::ersteGruppeAufbauen(Raster& r) {
    // These two fields are kept as members because the functions at the end of the file change
    // their focus, tool tips and read-only state.
    kennzeichen_ = textfeld(r, 0, QStringLiteral("Kennzeichen"), QStringLiteral("Kennzeichen"),
                            QStringLiteral("KENNZEICHEN"));
    info_ = textfeld(r, 0, QStringLiteral("Info"), QStringLiteral("Info"), QStringLiteral("INFO"));
    // Drop-downs: caption, name, column, lookup table and its column (none:
    // the list is fixed), quick filter.
    struct Box {
        const char *titel, *name, *spalte, *tabelle, *tabellenspalte, *filter;
    };
    const Box boxen[] = {
        {"Gruppe", "Gruppe", "GRUPPE", "N_GRUPPEN", "Gruppe", "SpeedBtnFilterGruppe"},
        {"Standort", "Standort", "STANDORT", "N_STANDORTE", "Standort", "SpeedBtnFilterStandort"},
        {"Kostenstelle", "Kostenstelle", "KOSTENSTELLE", "N_KOSTENSTELLEN", "Kostenstelle",
         "SpeedBtnFilterKostenstelle"},
        {"Fahrer", "Fahrer", "FAHRERNAME", "FAHRER", "Name", nullptr},
        {"Antriebsart", "Antriebsart", "ANTRIEBSART", nullptr, nullptr, "SpeedBtnAntriebsart"}};
    for (const Box& b : boxen) {
        // True for the boxes with a lookup table, which is all of them but Antriebsart. It decides
        // below whether the list is read whenever it opens or filled once at the end of
        // construction.
        const bool frei = b.tabelle != nullptr;
        auto* box = new DBComboBox(frei, r.inhalt);
        box->setObjectName(QStringLiteral("DBCmbBox") + QLatin1String(b.name));
        // Ties the width to the six characters set next instead of the longest entry, so a long
        // name in a lookup table cannot widen the whole page.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(6);
        box->binden(&fahrzeuge(), QLatin1String(b.spalte));
        zeileHinzu(r, 0,
                   beschriftung(QLatin1String(b.titel),
                                QStringLiteral("Lbl") + QLatin1String(b.name), r.inhalt),
                   box);
        // Fahrer has no quick filter. The handler may hold the box by pointer because box and
        // button share the same parent.
        if (b.filter)
            filterKnopf(r, 0, QLatin1String(b.filter),
                        QStringLiteral("Schnellfilter: %1 mit dem angezeigten Wert")
                            .arg(QLatin1String(b.spalte)),
                        QLatin1String(b.spalte), [box] { return box->currentText(); });
        // One member holds the box with the fixed list, so a second entry without a table would
        // overwrite it and the first box would stay empty.
        if (frei)
            nachschlagelisteBinden(box, QLatin1String(b.tabelle), QLatin1String(b.tabellenspalte));
        else
            antriebsart_ = box;
    }
    // Caption, column, object name. textfeld expects the name before the column, so the loop below
    // swaps the last two.
    const std::tuple<const char*, const char*, const char*> technik[] = {
        {"Hersteller", "HERSTELLER", "Hersteller"},
        {"Marke", "MARKE", "Marke"},
        {"Modell/Typ", "TYP", "Typ"},
        {"Aufbau", "AUFBAU", "Aufbau"},
        {"Fahrgestellnr.", "FAHRGESTELLNUMMER", "Fahrgestellnummer"},
        {"Farbe", "FARBE", "Farbe"},
        {"Hubraum", "HUBRAUM", "Hubraum"},
        {"KW", "KW", "KW"},
        {"Baujahr", "BAUJAHR", "Baujahr"}};
    for (const auto& [titel, spalte, name] : technik)
        textfeld(r, 0, QString::fromUtf8(titel), QLatin1String(name), QLatin1String(spalte));
    // The equipment closes the first group, so that no group is taller than
    // the page at the usual screen heights.
    for (int i = 1; i <= 5; ++i)
        textfeld(r, 0, QStringLiteral("Ausstattung%1").arg(i),
                 QStringLiteral("Ausstattung%1").arg(i), QStringLiteral("AUSSTATTUNG%1").arg(i));
}

// Dates, amounts and codes of the administration, the check boxes and the
// record's own dates.
void FahrzeugStammdatenSeite::zweiteGruppeAufbauen(Raster& r) {
    // Caption, column, object name and whether the field is a date. Names and columns may differ:
    // ERSTZULASSUNGSDATUM belongs to DBEditErstzulassung.
    const std::tuple<const char*, const char*, const char*, bool> verwaltung[] = {
        {"Kaufdatum", "KAUFDATUM", "Kaufdatum", true},
        {"Erstzulassung", "ERSTZULASSUNGSDATUM", "Erstzulassung", true},
        {"Anschaffungswert", "ANSCHAFFUNGSWERT", "Anschaffungswert", false},
        {"KmStand", "KMSTAND", "KmStand", false},
        {"Schlüsselnr.", "SCHLUESSELNUMMER", "Schluesselnummer", false},
        {"Ver.Pol.Nr.", "VERSPOLNUMMER", "Verspolnummer", false},
        {"Umweltplakette", "UMWELTPLAKETTE", "Umweltplakette", false},
        {"RadioCode", "RADIOCODE", "Radiocode", false},
        {"Tankkarten PIN", "TANKKARTENPIN", "Tankkartenpin", false},
        {"Vorlage/Datum", "VORLAGE_DATUM", "VorlageDatum", true},
        {"Vorlage/Info", "VORLAGE_INFO", "VorlageInfo", false},
        {"Kst.pausch/Km.", "KSTPAUSCH_KM", "KstPauschKm", false},
        {"Schadstoff/Km.(g)", "SCHADSTOFF_KM", "SchadstoffKm", false}};
    for (const auto& [titel, spalte, name, datum] : verwaltung) {
        // Done by hand instead of through textfeld, because feld creates a plain DBEdit. Naming
        // and binding must follow the same pattern as there.
        DBEdit* e = datum ? new DBDateEdit(r.inhalt) : new DBEdit(r.inhalt);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(name));
        e->binden(&fahrzeuge(), QLatin1String(spalte));
        zeileHinzu(r, 1,
                   beschriftung(QString::fromUtf8(titel),
                                QStringLiteral("Lbl") + QLatin1String(name), r.inhalt),
                   e);
        // Today's date is taken at the click, so the filter is still right when the program has
        // been running past midnight.
        if (QLatin1String(spalte) == QLatin1String("VORLAGE_DATUM"))
            filterKnopf(r, 1, QStringLiteral("SpeedBtnFilterWiedervorlage"),
                        QStringLiteral("Schnellfilter: Fahrzeug-Wiedervorlage mit dem heutigen "
                                       "Tagesdatum"),
                        QStringLiteral("VORLAGE_DATUM"),
                        [] { return KurzesDatum(QDate::currentDate()); });
    }
    // Caption, column, object name, tool tip, then the name and tool tip of the filter button. An
    // empty tool tip shows nothing.
    const std::tuple<const char*, const char*, const char*, const char*, const char*, const char*>
        haken[] = {{"Fahrzeug Aktiv", "FAHRZEUG_AKTIV", "DBCheckBoxFahrzeugAktiv", "",
                    "SpeedBtnFilterFahrzeugAktiv", "Schnellfilter: Aktive Fahrzeuge"},
                   {"Poolfahrzeug", "POOLFAHRZEUG", "DBCheckBoxPoolfahrzeug",
                    "Poolfahrzeug für die Fahrzeug-Disposition", "SpeedBtnFilterPoolfahrzeug",
                    "Schnellfilter: Alle Poolfahrzeuge"},
                   {"Leasingfahrzeug", "LEASINGFAHRZEUG", "DBCheckBoxLeasingfahrzeug", "",
                    "SpeedBtnFilterLeasingFahrzeug", "Schnellfilter: Alle Leasingfahrzeuge"}};
    for (const auto& [titel, spalte, name, hinweis, filter, filterhinweis] : haken) {
        auto* c = new DBCheckBox(QString::fromUtf8(titel), r.inhalt);
        c->setObjectName(QLatin1String(name));
        c->setToolTip(QString::fromUtf8(hinweis));
        c->binden(&fahrzeuge(), QLatin1String(spalte));
        if (QLatin1String(spalte) == QLatin1String("LEASINGFAHRZEUG"))
            c->setEnabled(false); // derived when the vehicle is saved
        // A check box carries its own caption, hence no label. The filter button is a widget of
        // its own and stays usable beside the disabled leasing box; all three filters search their
        // column for "J".
        zeileHinzu(r, 1, nullptr, c);
        filterKnopf(r, 1, QLatin1String(filter), QString::fromUtf8(filterhinweis),
                    QLatin1String(spalte), [] { return QStringLiteral("J"); });
    }
    for (const auto& [titel, spalte, name] :
         {std::tuple{"Angelegt", "SEIT", "Seit"},
          std::tuple{"Geändert", "GEAENDERTAM", "Geaendertam"}}) {
        DBEdit* e =
            feld(r.inhalt, QStringLiteral("DBEdit") + QLatin1String(name), QLatin1String(spalte));
        // Both dates are for display: the binding is read-only and the widget cannot take the
        // focus.
        e->bindung().setNurLesen(true);
        e->setEnabled(false);
        zeileHinzu(r, 1, beschriftung(QString::fromUtf8(titel), {}, r.inhalt), e);
    }
}

void FahrzeugStammdatenSeite::breitenSetzen(Raster& r, QScrollArea* scroll) {
    // Each group's fields are as wide as their contents need: a whole
    // chassis number (17 characters) in the first, dates, amounts and short
    // codes in the second, the start of a free text in the third. Wider
    // windows give the surplus to all three.
    const QString muster[3] = {QString(17, QLatin1Char('M')), QString(15, QLatin1Char('0')),
                               QString(14, QLatin1Char('x'))};
    // Looks at the field column of each filled row. Combo boxes and check boxes are no QLineEdit,
    // so they fail the cast and keep their own minimum width.
    for (int gruppe = 0; gruppe < 3; ++gruppe)
        for (int z = 0; z < r.zeile[gruppe]; ++z)
            if (QLayoutItem* item = r.g->itemAtPosition(z, gruppe * 4 + 1))
                if (auto* e = qobject_cast<QLineEdit*>(item->widget()))
                    mindestbreiteFuer(e, muster[gruppe]);
    // The field columns of the three groups, with equal shares of the surplus.
    for (int c : {1, 5, 9})
        r.g->setColumnStretch(c, 1);
    r.g->setColumnMinimumWidth(3, 10);
    r.g->setColumnMinimumWidth(7, 10);
    // The first row below the longest group is empty and takes the spare height, so the rows stay
    // together at the top. With 21, 18 and 20 rows this is row 21.
    r.g->setRowStretch(std::max({r.zeile[0], r.zeile[1], r.zeile[2]}), 1);
    // The page scrolls up and down only: it is never narrower than its
    // groups, and the list beside it yields instead.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the vertical scroll bar is reserved in advance. Otherwise it would cover the right
    // edge of the content when it appears, and without a horizontal bar that part could not be
    // reached.
    scroll->setMinimumWidth(r.inhalt->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
}

// Reads up to ten names and skips the empty ones. This happens once per page, so a name changed
// later in ZTblSystem does not reach an existing page through this function.
void FahrzeugStammdatenSeite::antriebsartenFuellen() {
    QStringList eintraege;
    try {
        for (int i = 1; i <= 10; ++i) {
            const QString n =
                dienste_.dm.ZTblSystem.text(QStringLiteral("NAME_ANTRIEBSART%1").arg(i));
            if (!n.isEmpty())
                eintraege << n;
        }
        // The empty entry goes in before sorting, so WieBoxSortieren decides its place too.
        eintraege << QString();
        WieBoxSortieren(eintraege);
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << "drive types:" << f.text();
        // Replaces whatever was read before the failure, so a partial list is not offered. The
        // page still opens.
        eintraege = {QStringLiteral("F e h l e r")};
    }
    antriebsart_->eintraegeSetzen(eintraege);
}

// Does nothing while the page is hidden, for instance behind another tab, or while the field is
// disabled.
void FahrzeugStammdatenSeite::kennzeichenFokussieren() {
    if (kennzeichen_->isVisible() && kennzeichen_->isEnabled())
        kennzeichen_->setFocus();
}

void FahrzeugStammdatenSeite::kennzeichenEditierbar(bool editierbar) {
    // Changes the binding and not the enabled state, so kennzeichenFokussieren keeps working on a
    // locked plate. Unlocking also clears the tool tip that explains the lock.
    kennzeichen_->bindung().setNurLesen(!editierbar);
    kennzeichen_->setToolTip(
        editierbar
            ? QString()
            : QStringLiteral("Sie können das Kennzeichen eines gespeicherten Fahrzeugs nicht "
                             "mehr ändern"));
}

void FahrzeugStammdatenSeite::infoHinweis(const QString& text) {
    info_->setToolTip(text);
}

// Unlike kennzeichenFokussieren, this does not ask for visibility, so a call made while another
// tab is in front still reaches setFocus.
void FahrzeugStammdatenSeite::infoFokussieren() {
    if (info_->isEnabled())
        info_->setFocus();
}
