/*
 * Lets the user maintain the import configurations and try them out on a statement file. The
 * navigator, the grid and the bound fields work on one Dataset, the data module's
 * ZQueryImportKonfig, and so share its current row. The constructor reads the cost-type names,
 * builds and binds the widgets, and then moves to the configuration in use, opening the dataset if
 * necessary. The preview turns the current row into an ImportKonfiguration and runs a separate
 * Tankdatenimport with it. Closing first settles pending changes and then stores the current row's
 * company as the import's configuration.
 */
#include "import/gui/ImportKonfigurationsFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Fortschritt.h"
#include "base/Logging.h"
#include "data/DataModuleFuhrpark.h"
#include "data/DatasetModell.h"
#include "data/Feldkatalog.h"
#include "import/Tankdatenimport.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2 - Datenimport Konfiguration");
// Appended to the labels on the Feldnamen page and to the matching grid titles, so both read
// alike: KENNZEICHEN becomes "KENNZEICHEN (Feldname oder Beginn,Feldlänge)".
const QString kFeldnameZusatz = QStringLiteral(" (Feldname oder Beginn,Feldlänge)");

// The statement fields in the order the table lists them.
const char* const kFeldnamen[] = {
    "KENNZEICHEN",
    "SATZART",
    "KMSTAND",
    "RECHNUNGSDATUM",
    "BELEGNUMMER",
    "ARTIKELBEZEICHNUNG",
    "WARENGRUPPENSCHLUESSEL",
    "MENGE",
    "NETTOWARENWERT",
    "UMSATZSTEUERSATZ",
    "UMSATZSTEUERBETRAG",
    "BRUTTOWARENWERT",
};

// These are suggestions: the combo box filled from this list is editable, so a row may also hold a
// format that is not listed.
const QStringList kDatumsformate = {QStringLiteral("YYYYMMTT"),   QStringLiteral("TT.MM.YYYY"),
                                    QStringLiteral("YYMMTT"),     QStringLiteral("TTMMYY"),
                                    QStringLiteral("MMTTYYYY"),   QStringLiteral("TTMMYYYY"),
                                    QStringLiteral("YYYY.MM.TT"), QStringLiteral("MM.TT.YYYY")};

// The grid's columns: the table's order, product groups and cost types
// alternating.
QStringList spaltenreihenfolge() {
    // The names have to match the dataset's columns, because spaltenEinrichten hands them to
    // setFeldreihenfolge as they are.
    QStringList s{QStringLiteral("TANKGESELLSCHAFT"), QStringLiteral("DATEITYP"),
                  QStringLiteral("SATZART"), QStringLiteral("FELDTRENNER"),
                  QStringLiteral("FELDBEGRENZERZEICHEN")};
    // Column numbers start at 1, which gives WARENGRUPPE1, VARKOSTEN1, WARENGRUPPE2, VARKOSTEN2
    // and so on, so a group stands next to the cost type it is booked as.
    for (int i = 1; i <= kAnzahlWarengruppen; ++i)
        s << QStringLiteral("WARENGRUPPE%1").arg(i) << QStringLiteral("VARKOSTEN%1").arg(i);
    s << QStringLiteral("DATUMSFORMAT") << QStringLiteral("NETTOKOSTENZUORDNEN")
      << QStringLiteral("BETRAEGE_NACHKOMMASTELLEN") << QStringLiteral("MENGE_NACHKOMMASTELLEN")
      << QStringLiteral("DEZIMALTRENNER");
    for (const char* f : kFeldnamen)
        s << QStringLiteral("FELDNAME_") + QLatin1String(f);
    return s;
}

// Looks for the column first, so one that the dataset does not have reads as an empty string and
// ds.text is not called for it.
QString feldText(const Dataset& ds, const QString& feld) {
    return ds.feldIndex(feld) < 0 ? QString() : ds.text(feld);
}

// A missing column and a NULL both give 0, so the result does not tell an unset number of decimals
// from an entered 0.
int feldZahl(const Dataset& ds, const QString& feld) {
    if (ds.feldIndex(feld) < 0)
        return 0;
    const fb::Value v = ds.wert(feld);
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

// Builds the configuration by column name through feldText and feldZahl, so a missing column ends
// up as an empty text or 0. It reads the current row, so the caller must have made sure there is
// one, as vorschauLesen does.
ImportKonfiguration ImportKonfigurationAusDataset(const Dataset& ds,
                                                  const std::array<QString, 20>& kostenartNamen) {
    ImportKonfiguration k;
    k.TANKGESELLSCHAFT = feldText(ds, QStringLiteral("TANKGESELLSCHAFT"));
    k.DATEITYP = feldText(ds, QStringLiteral("DATEITYP"));
    k.SATZART = feldText(ds, QStringLiteral("SATZART"));
    k.FELDTRENNER = feldText(ds, QStringLiteral("FELDTRENNER"));
    k.FELDBEGRENZERZEICHEN = feldText(ds, QStringLiteral("FELDBEGRENZERZEICHEN"));
    k.DATUMSFORMAT = feldText(ds, QStringLiteral("DATUMSFORMAT"));
    k.BETRAEGE_NACHKOMMASTELLEN = feldZahl(ds, QStringLiteral("BETRAEGE_NACHKOMMASTELLEN"));
    k.MENGE_NACHKOMMASTELLEN = feldZahl(ds, QStringLiteral("MENGE_NACHKOMMASTELLEN"));
    // "J" and "j" mean yes; anything else, an empty field or a missing column included, means no.
    k.nettoKostenZuordnen = feldText(ds, QStringLiteral("NETTOKOSTENZUORDNEN"))
                                .compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
    // The loop number is cast straight to the enum, so the Importfeld values have to run from 0 to
    // kAnzahlImportfelder - 1 without gaps.
    for (int f = 0; f < kAnzahlImportfelder; ++f) {
        const auto feld = static_cast<Importfeld>(f);
        k.feldname(feld) = feldText(ds, FeldnameSpalte(feld));
    }
    for (int i = 1; i <= kAnzahlWarengruppen; ++i) {
        const QString gruppe = feldText(ds, QStringLiteral("WARENGRUPPE%1").arg(i));
        const QString kosten = feldText(ds, QStringLiteral("VARKOSTEN%1").arg(i));
        // A pair counts only when both halves are filled, and the list closes up over the gaps.
        // With pairs 1 and 3 complete and 2 lacking its cost type, the list has two entries and
        // pair 3 sits at index 1, so an index is not the column number.
        if (!gruppe.isEmpty() && !kosten.isEmpty())
            k.warengruppen.push_back({gruppe, kosten});
    }
    k.kostenartNamen = kostenartNamen;
    return k;
}

// ds_ refers to the data module's query itself, so moving or editing here acts on the shared
// dataset. The sequence in the body matters: the cost-type names come before the fields that
// display them, and the geoeffnet connection before the step that may open the dataset.
TImportKonfigurationsFormular::TImportKonfigurationsFormular(const Fensterdienste& dienste,
                                                             QWidget* parent)
    : QDialog(parent), dienste_(dienste), ds_(dienste.dm.ZQueryImportKonfig) {
    setObjectName(QStringLiteral("ImportKonfigurationsFormular"));
    setWindowTitle(kTitel);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 700);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* kopf = new QHBoxLayout;
    navigator_ = new DBNavigator(this);
    navigator_->setObjectName(QStringLiteral("DBNavKonfiguration"));
    navigator_->setDialogdienst(&dienste_.dialoge);
    navigator_->setHinweise(
        {QStringLiteral("Erster Import-Datensatz"), QStringLiteral("Vorheriger Import-Datensatz"),
         QStringLiteral("Nächster Import-Datensatz"), QStringLiteral("Letzter Import-Datensatz"),
         QStringLiteral("Neuer Import-Datensatz"), QStringLiteral("Import-Datensatz löschen"),
         QStringLiteral("Import-Datensatz/Änderung speichern"),
         QStringLiteral("Import-Datensatz/Änderung nicht speichern"),
         QStringLiteral("Import-Datensätze vom Server neu lesen")});
    kopf->addWidget(navigator_);
    kopf->addStretch(1);
    auto* schliessen = new QPushButton(QStringLiteral("&Schliessen"), this);
    schliessen->setObjectName(QStringLiteral("BtnKonfigurationSchliessen"));
    connect(schliessen, &QPushButton::clicked, this, &QWidget::close);
    kopf->addWidget(schliessen);
    v->addLayout(kopf);

    // Read before the fields are built, because the labels on the Warengruppen page look the names
    // up as soon as a number appears in its edit field.
    kostenartNamenLesen();
    auto* splitter = new QSplitter(Qt::Vertical, this);
    grid_ = new DBGrid(splitter);
    grid_->setObjectName(QStringLiteral("DBGridKonfiguration"));
    grid_->setDialogdienst(&dienste_.dialoge);
    // Both objects need the filter: key presses arrive at the grid itself, mouse events at its
    // viewport. eventFilter handles one kind for each.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    splitter->addWidget(grid_);
    splitter->addWidget(felderAufbauen());
    // Extra height is shared 1 to 2 between the grid and the field pages.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    v->addWidget(splitter, 1);

    // Connected before aufAktuelleStellen, which may open the dataset; connected later, that first
    // opening would pass without the column order and titles being set.
    connect(&ds_, &Dataset::geoeffnet, this, [this] { spaltenEinrichten(); });
    navigator_->binden(&ds_);
    grid_->binden(&ds_);
    // Makes the window known to the data module, which can then reach it through
    // ImportKonfigAnbindung, for instance for gridFokussieren. The destructor takes the entry
    // back.
    dienste_.dm.setImportKonfigFenster(this);
    aufAktuelleStellen();
}

TImportKonfigurationsFormular::~TImportKonfigurationsFormular() {
    // Clears the entry only while it still points to this window, so a window that registered
    // later keeps its own.
    if (dienste_.dm.importKonfigFenster() == this)
        dienste_.dm.setImportKonfigFenster(nullptr);
}

// Returns the tab widget without a parent; the splitter takes ownership when the constructor adds
// it. The helpers edit and auswahl bind a field to ds_ as they create it, so the pages only
// arrange the fields and need no loading or storing of their own.
QWidget* TImportKonfigurationsFormular::felderAufbauen() {
    auto* seiten = new QTabWidget;
    seiten->setObjectName(QStringLiteral("PageCtrlKonfiguration"));

    // The object name is made from the column, for example DBEditSATZART, and auswahl does the
    // same with its own prefix.
    auto edit = [this](QWidget* p, const QString& feld) {
        auto* e = new DBEdit(p);
        e->setObjectName(QStringLiteral("DBEdit") + feld);
        e->bindung().setDialogdienst(&dienste_.dialoge);
        e->binden(&ds_, feld);
        return e;
    };
    auto auswahl = [this](QWidget* p, const QString& feld, const QStringList& eintraege,
                          bool editierbar) {
        auto* b = new DBComboBox(editierbar, p);
        b->setObjectName(QStringLiteral("DBCmbBox") + feld);
        b->bindung().setDialogdienst(&dienste_.dialoge);
        b->eintraegeSetzen(eintraege);
        b->binden(&ds_, feld);
        return b;
    };
    // Puts the label in column c and the field in c + 1. The label is created on the field's
    // parent, so the field must already have been made with its page as parent.
    auto zeile = [](QGridLayout* g, int r, int c, const QString& text, QWidget* feld) {
        auto* l = beschriftung(text, {}, feld->parentWidget());
        beschriftungZuordnen(l, feld);
        g->addWidget(l, r, c);
        g->addWidget(feld, r, c + 1);
    };

    // General: company, layout, record type, separators, date and amounts.
    auto* allgemein = new QWidget;
    allgemein->setObjectName(QStringLiteral("TabSheetKonfigurationAllgemein"));
    auto* ga = new QGridLayout(allgemein);
    zeile(ga, 0, 0, Anzeigename(QStringLiteral("TANKGESELLSCHAFT")),
          edit(allgemein, QStringLiteral("TANKGESELLSCHAFT")));
    // DATEITYP goes by the name DATEIAUFBAU here and, through spaltenEinrichten, in the grid
    // title. The box is not editable, and vorschauWaehlen compares the stored value with "txt
    // (fest)" literally, so this text and that comparison have to change together.
    zeile(ga, 1, 0, QStringLiteral("DATEIAUFBAU"),
          auswahl(allgemein, QStringLiteral("DATEITYP"),
                  {QStringLiteral("csv"), QStringLiteral("txt (fest)")}, false));
    zeile(ga, 2, 0, Anzeigename(QStringLiteral("SATZART")),
          edit(allgemein, QStringLiteral("SATZART")));
    zeile(ga, 3, 0, Anzeigename(QStringLiteral("FELDTRENNER")),
          auswahl(allgemein, QStringLiteral("FELDTRENNER"),
                  {QStringLiteral(","), QStringLiteral(";")}, true));
    zeile(ga, 4, 0, Anzeigename(QStringLiteral("FELDBEGRENZERZEICHEN")),
          auswahl(allgemein, QStringLiteral("FELDBEGRENZERZEICHEN"),
                  {QString(), QStringLiteral("\"")}, true));
    zeile(ga, 0, 2, Anzeigename(QStringLiteral("DATUMSFORMAT")),
          auswahl(allgemein, QStringLiteral("DATUMSFORMAT"), kDatumsformate, true));
    zeile(ga, 1, 2, Anzeigename(QStringLiteral("BETRAEGE_NACHKOMMASTELLEN")),
          edit(allgemein, QStringLiteral("BETRAEGE_NACHKOMMASTELLEN")));
    zeile(ga, 2, 2, Anzeigename(QStringLiteral("MENGE_NACHKOMMASTELLEN")),
          edit(allgemein, QStringLiteral("MENGE_NACHKOMMASTELLEN")));
    zeile(ga, 3, 2, Anzeigename(QStringLiteral("DEZIMALTRENNER")),
          edit(allgemein, QStringLiteral("DEZIMALTRENNER")));
    auto* netto = new DBCheckBox(Anzeigename(QStringLiteral("NETTOKOSTENZUORDNEN")), allgemein);
    netto->setObjectName(QStringLiteral("DBChkBoxNETTOKOSTENZUORDNEN"));
    netto->binden(&ds_, QStringLiteral("NETTOKOSTENZUORDNEN"));
    // The check box carries its own caption, so it goes straight into a field column with no label
    // beside it.
    ga->addWidget(netto, 4, 3);
    ga->setColumnStretch(1, 1);
    ga->setColumnStretch(3, 1);
    // Row 5 lies below the last used row and takes the spare height, which keeps the fields
    // together at the top.
    ga->setRowStretch(5, 1);
    seiten->addTab(allgemein, QStringLiteral("Allgemein"));

    // Where each field of a statement is found.
    auto* felder = new QWidget;
    felder->setObjectName(QStringLiteral("TabSheetKonfigurationFelder"));
    auto* gf = new QGridLayout(felder);
    int i = 0;
    for (const char* f : kFeldnamen) {
        const QString name = QLatin1String(f);
        // Fills two blocks of six rows, each block taking a label and a field column. MENGE has
        // index 7: row 7 % 6 = 1, label column (7 / 6) * 2 = 2, field column 3.
        zeile(gf, i % 6, (i / 6) * 2, name + kFeldnameZusatz,
              edit(felder, QStringLiteral("FELDNAME_") + name));
        ++i;
    }
    gf->setColumnStretch(1, 1);
    gf->setColumnStretch(3, 1);
    gf->setRowStretch(6, 1);
    seiten->addTab(felder, QStringLiteral("Feldnamen"));

    // Product groups and the cost-type numbers they are booked as.
    auto* gruppen = new QWidget;
    gruppen->setObjectName(QStringLiteral("TabSheetKonfigurationWarengruppen"));
    auto* gw = new QGridLayout(gruppen);
    gw->setVerticalSpacing(2);
    for (int n = 1; n <= kAnzahlWarengruppen; ++n) {
        // Ten groups to a block, five columns to a block: group label and field, number label and
        // field, cost-type name. Group 13 lands in row 2 from column 5 on, with its number field
        // in column 8 and the name in column 9. The stretches set after the loop cover two blocks,
        // so more than 20 groups would need further ones.
        const int r = (n - 1) % 10;
        const int c = ((n - 1) / 10) * 5;
        zeile(gw, r, c, Anzeigename(QStringLiteral("WARENGRUPPE%1").arg(n)),
              edit(gruppen, QStringLiteral("WARENGRUPPE%1").arg(n)));
        DBEdit* nummer = edit(gruppen, QStringLiteral("VARKOSTEN%1").arg(n));
        nummer->setMaximumWidth(60);
        zeile(gw, r, c + 2, Anzeigename(QStringLiteral("VARKOSTEN%1").arg(n)), nummer);
        // The name of the cost type the number stands for.
        auto* name = new QLabel(gruppen);
        name->setObjectName(QStringLiteral("LblKostenart%1").arg(n));
        name->setMinimumWidth(120);
        gw->addWidget(name, r, c + 4);
        // textChanged also fires when the text is set by code, so the name follows a change of row
        // as well as typing. Numbers count from 1 and the array from 0: "3" shows
        // kostenartNamen_[2], while 0, a number above kAnzahlImportKostenarten or text that is no
        // number clears the label. The label is the context object, so the connection ends with
        // it.
        connect(nummer, &QLineEdit::textChanged, name, [this, name](const QString& text) {
            bool ok = false;
            const int i = text.trimmed().toInt(&ok);
            name->setText(ok && i >= 1 && i <= kAnzahlImportKostenarten
                              ? kostenartNamen_[static_cast<size_t>(i - 1)]
                              : QString());
        });
    }
    for (int c : {1, 6})
        gw->setColumnStretch(c, 1);
    for (int c : {4, 9})
        gw->setColumnStretch(c, 1);
    // The page of product groups is the tallest, so it scrolls; being resizable, it still fills
    // the width when there is room.
    auto* rollen = new QScrollArea;
    rollen->setWidgetResizable(true);
    rollen->setWidget(gruppen);
    seiten->addTab(rollen, QStringLiteral("Warengruppen"));

    // How a statement is read with the row as it stands.
    auto* vorschau = new QWidget;
    vorschau->setObjectName(QStringLiteral("TabSheetKonfigurationVorschau"));
    auto* vv = new QVBoxLayout(vorschau);
    auto* vh = new QHBoxLayout;
    auto* lesen = new QPushButton(QStringLiteral("Importdatei lesen..."), vorschau);
    lesen->setObjectName(QStringLiteral("BtnKonfigurationVorschau"));
    lesen->setToolTip(QStringLiteral("Zeigt, wie eine Importdatei mit dieser Konfiguration "
                                     "gelesen wird"));
    connect(lesen, &QPushButton::clicked, this, &TImportKonfigurationsFormular::vorschauWaehlen);
    vh->addWidget(lesen);
    vorschauStatus_ = new QLabel(vorschau);
    vorschauStatus_->setObjectName(QStringLiteral("LblKonfigurationVorschau"));
    vh->addWidget(vorschauStatus_, 1);
    vv->addLayout(vh);
    vorschau_ = new QTableWidget(vorschau);
    vorschau_->setObjectName(QStringLiteral("StringGridKonfigurationVorschau"));
    vorschau_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vorschau_->verticalHeader()->setVisible(false);
    vorschau_->verticalHeader()->setDefaultSectionSize(vorschau_->fontMetrics().height() + 6);
    vorschau_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vv->addWidget(vorschau_, 1);
    seiten->addTab(vorschau, QStringLiteral("Vorschau"));
    return seiten;
}

// Runs when the dataset reports that it was opened, so order and titles are applied again after a
// reopening. Fields are looked up by name and skipped when absent.
void TImportKonfigurationsFormular::spaltenEinrichten() {
    ds_.setFeldreihenfolge(spaltenreihenfolge());
    if (Feld* f = ds_.feld(QStringLiteral("DATEITYP")))
        f->anzeigename = QStringLiteral("DATEIAUFBAU");
    for (const char* name : kFeldnamen)
        if (Feld* f = ds_.feld(QStringLiteral("FELDNAME_") + QLatin1String(name)))
            f->anzeigename = QLatin1String(name) + kFeldnameZusatz;
}

// Positions again on showing, because the configuration in use may have changed since the
// constructor did so.
void TImportKonfigurationsFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    aufAktuelleStellen();
}

// Opens the list on the configuration the import uses now.
void TImportKonfigurationsFormular::aufAktuelleStellen() {
    try {
        if (!ds_.istOffen())
            ds_.oeffnen();
        // A row that is being edited or inserted is left alone, since a search would move away
        // from it.
        if (ds_.zustand() != Dataset::Zustand::Anzeigen)
            return;
        const QString aktuell = AktuellerTankdatentyp(dienste_.dm.ZConMain());
        // With no configuration chosen yet the dataset simply stays on the row it is on.
        if (!aktuell.isEmpty())
            ds_.suchen(QStringLiteral("TANKGESELLSCHAFT"), aktuell);
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
}

void TImportKonfigurationsFormular::closeEvent(QCloseEvent* e) {
    // Comes first because the user can refuse here: the event is then ignored, the window stays
    // open and the import's configuration is unchanged.
    if (!ds_.offeneAenderungenKlaeren()) {
        e->ignore();
        return;
    }
    // The current row becomes the configuration of the import.
    try {
        // Without an open dataset or a current row, as with an empty list, the previous choice
        // stays in force.
        if (ds_.istOffen() && ds_.aktuelleZeile() >= 0) {
            TankdatentypFestlegen(dienste_.dm.ZConMain(),
                                  ds_.text(QStringLiteral("TANKGESELLSCHAFT")));
            // An open ZTblSystem is read again after the choice has been stored; a closed one is
            // left closed.
            if (dienste_.dm.ZTblSystem.istOffen())
                dienste_.dm.ZTblSystem.aktualisieren();
        }
    } catch (const fb::Error& f) {
        // A database error is shown but does not hold the window open: closing goes on and
        // geschlossen is still emitted.
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    QDialog::closeEvent(e);
    emit geschlossen();
}

// The layout is chosen from its pick list only: typing into its grid
// column is swallowed.
bool TImportKonfigurationsFormular::eventFilter(QObject* o, QEvent* e) {
    // True for a valid index in the DATEITYP column. It asks the grid for the field name, so the
    // test still holds when the columns are in a different order.
    const auto imDateityp = [this](const QModelIndex& i) {
        return i.isValid() && grid_->feldInSpalte(i.column()) == QLatin1String("DATEITYP");
    };
    if (o == grid_ && e->type() == QEvent::KeyPress && imDateityp(grid_->currentIndex())) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        const bool zeichen = !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() <= 255;
        // Backspace and F2 are named because the character test misses them: Backspace gives a
        // control character below 32 and F2 gives no text. Enter, Tab and the arrow keys pass
        // through, so the grid can still be moved through by keyboard.
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_F2 || zeichen)
            return true;
    }
    if (o == grid_->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // A double-click would start editing the cell just as F2 would, so it is dropped over this
        // column; elsewhere it reaches the grid.
        if (imDateityp(grid_->indexAt(m->position().toPoint())))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void TImportKonfigurationsFormular::gridFokussieren() {
    grid_->setFocus();
}

void TImportKonfigurationsFormular::vorschauWaehlen() {
    const QString typ = feldText(ds_, QStringLiteral("DATEITYP"));
    // Only the fixed-width layout asks for txt files; any other value, an empty one too, offers
    // csv files.
    const QString filter = typ == QLatin1String("txt (fest)")
                               ? QStringLiteral("txt-Dateien (*.txt);;Alle Dateien (*)")
                               : QStringLiteral("csv-Dateien (*.csv);;Alle Dateien (*)");
    // An empty name means that no file was chosen, and the present preview stays as it is.
    const QString datei =
        dienste_.dialoge.dateiOeffnen(QStringLiteral("Importdatei lesen"), {}, filter);
    if (!datei.isEmpty())
        vorschauLesen(datei);
}

bool TImportKonfigurationsFormular::vorschauLesen(const QString& datei) {
    // The configuration is taken from the current row, so without one there is nothing to read
    // with and the old preview stays.
    if (!ds_.istOffen() || ds_.aktuelleZeile() < 0)
        return false;
    // What is still typed in a field counts as part of the row.
    for (DBEdit* e : findChildren<DBEdit*>())
        if (e->bindung().hatAenderung())
            e->bindung().jetztUebernehmen();
    // Read again for this preview, so names changed since the window was built are used. If that
    // fails, the previous names remain.
    kostenartNamenLesen();
    // The import object is given this progress sink, so it is declared first and outlives it.
    KeinFortschritt still;
    // A separate import object keeps the preview's configuration and table apart from those of the
    // import window.
    Tankdatenimport lesen(dienste_.dm.ZConMain(), dienste_.dialoge, still);
    lesen.konfigurationSetzen(ImportKonfigurationAusDataset(ds_, kostenartNamen_));
    const bool ok = lesen.dateiLesen(datei);

    // Shown as far as it was read, also when a column is missing.
    const Importtabelle& t = lesen.tabelle();
    // clear() drops cells and headers but keeps the dimensions, so both counts are set anew before
    // the cells are filled.
    vorschau_->clear();
    vorschau_->setColumnCount(t.spaltenanzahl());
    vorschau_->setRowCount(t.datenzeilen());
    QStringList titel;
    for (int s = 0; s < t.spaltenanzahl(); ++s)
        titel << Gridtitel(t.titel(s));
    // Set after the column count, because labels beyond the existing columns would be dropped.
    vorschau_->setHorizontalHeaderLabels(titel);
    for (int z = 1; z <= t.datenzeilen(); ++z)
        for (int s = 0; s < t.spaltenanzahl(); ++s)
            vorschau_->setItem(z - 1, s, new QTableWidgetItem(t.zelle(z, s)));
    vorschau_->resizeColumnsToContents();
    vorschauStatus_->setText(lesen.statusText());
    return ok;
}

void TImportKonfigurationsFormular::kostenartNamenLesen() {
    try {
        kostenartNamen_ = ImportKostenartNamen(dienste_.dm.ZConMain());
    } catch (const fb::Error& f) {
        // Logged without a dialog, since the names are only an aid. The assignment did not take
        // place, so the array keeps its earlier contents, which are empty strings at first.
        qCWarning(lcImport) << "Kostenartnamen nicht gelesen:" << f.text();
    }
}
