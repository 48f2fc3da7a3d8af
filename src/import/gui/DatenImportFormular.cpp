/*
 * Shows a fuel-card statement in an editable grid and drives its import from file choice to
 * booking. Reading, checking and booking are done by one Tankdatenimport object; the window asks
 * the confirmations, hands over the answers and redraws. Grid and import share one table: the
 * model holds no copy, so after a pass changes the table the window has to tell the model, and
 * knoepfeSetzen() brings the buttons in line with the import's state. The usual path is loading
 * the configuration on show, choosing a file, correcting cells, checking again and booking. After
 * a booking that ran, the main lists are reloaded and gebucht is emitted.
 */
#include "import/gui/DatenImportFormular.h"

#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/DatasetModell.h"
#include "import/Beispielabrechnung.h"
#include "import/gui/ImportKonfigurationsFormular.h"
#include "ui/Bedienelemente.h"
#include "ui/QtDialogdienst.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2 - Datenimport");
const QColor kNichtBuchbar(255, 0, 0);
// A warning only: the row can be booked.
const QColor kKmUnplausibel(255, 230, 120);

} // namespace

// The import table as the grid shows it: the title row becomes the header,
// data row r the grid row r - 1.
class Importtabellenmodell : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy: the table lives inside the import object, which therefore has
    // to exist before the model and must not be replaced while the grid still reads from it.
    Importtabellenmodell(Importtabelle& t, QObject* parent) : QAbstractTableModel(parent), t_(t) {}

    int rowCount(const QModelIndex& p = {}) const override {
        // A valid parent means a cell is asked for its children; a flat table has none.
        return p.isValid() ? 0 : t_.datenzeilen();
    }
    int columnCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : t_.spaltenanzahl();
    }
    QVariant data(const QModelIndex& i, int rolle) const override {
        if (!i.isValid())
            return {};
        // Skips the title row: grid row 0 is table row 1, so a statement of 3 data rows shows grid
        // rows 0 to 2 and reads table rows 1 to 3.
        const int zeile = i.row() + 1;
        switch (rolle) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return t_.zelle(zeile, i.column());
        case Qt::BackgroundRole:
            // "Nicht buchbar" outranks the odometer warning. A row with both is red, yet its
            // tooltip still gives the warning's text.
            if (t_.nichtBuchbar(zeile))
                return kNichtBuchbar;
            return t_.kmWarnung(zeile) ? kKmUnplausibel : QColor(Qt::white);
        case Qt::ToolTipRole:
            if (const KmWarnung* w = t_.kmWarnung(zeile))
                return QStringLiteral("Km-Stand unplausibel: ") + w->text;
            return {};
        case Qt::ForegroundRole:
            // Fixed to black because the backgrounds are fixed too; a light text colour from a
            // dark desktop palette would vanish on the white cells.
            return QColor(Qt::black);
        default:
            return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int rolle) const override {
        if (o == Qt::Horizontal && rolle == Qt::DisplayRole)
            return Gridtitel(t_.titel(s));
        return QAbstractTableModel::headerData(s, o, rolle);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // The table decides which cells can be edited, so the grid offers an editor only where
        // zelleAendern() is meant to accept the text.
        if (i.isValid() && t_.editierbar(i.row() + 1, i.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& i, const QVariant& wert, int rolle) override {
        // The table is changed inside this condition. When it refuses the text, false is returned
        // and no change is announced. An accepted edit also raises the table's stand(), so a check
        // made before it no longer counts for a cost booking.
        if (!i.isValid() || rolle != Qt::EditRole ||
            !t_.zelleAendern(i.row() + 1, i.column(), wert.toString()))
            return false;
        emit dataChanged(i, i);
        return true;
    }
    // For a newly read file: the number of rows and columns may differ, which dataChanged cannot
    // tell the views, so they have to fetch everything again.
    void neuAufbauen() {
        beginResetModel();
        endResetModel();
    }
    // After a pass: marks and booked flags may have changed anywhere.
    void werteGeaendert() {
        // Without this guard an empty table would ask for row or column -1 and announce a range of
        // invalid indexes.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    Importtabelle& t_;
};

TDatenImportFormular::TDatenImportFormular(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dienste_(dienste) {
    setObjectName(QStringLiteral("DatenImportFormular"));
    setWindowTitle(kTitel);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 680);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 2, 4, 2);

    auto* kopf = new QHBoxLayout;
    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBarDatenimport"));
    leiste->setMovable(false);
    auto* schliessen =
        werkzeugknopf(QStringLiteral("ToolBtnDatenimportSchliessen"), QStringLiteral("&Schließen"),
                      QStringLiteral("Formular schließen"), leiste);
    connect(schliessen, &QToolButton::clicked, this, &QWidget::close);
    leiste->addWidget(schliessen);
    auto* konfig = werkzeugknopf(QStringLiteral("ToolBtnDatenimportKonfiguration"),
                                 QStringLiteral("Konfiguration"),
                                 QStringLiteral("Zeigt die Steuerdatei für die Buchungen"), leiste);
    connect(konfig, &QToolButton::clicked, this, &TDatenImportFormular::konfigurationZeigen);
    leiste->addWidget(konfig);
    datenimport_ = werkzeugknopf(
        QStringLiteral("ToolBtnDatenimport"), QStringLiteral("Datenimport"),
        QStringLiteral("Wählen Sie die zu importierende Datei und starten Sie den Datenimport"),
        leiste);
    connect(datenimport_, &QToolButton::clicked, this, &TDatenImportFormular::datenimportStarten);
    leiste->addWidget(datenimport_);
    pruefenKnopf_ =
        werkzeugknopf(QStringLiteral("ToolBtnDatenimportPruefen"), QStringLiteral("Prüfen"),
                      QStringLiteral("Prüfen Sie die importierten Daten"), leiste);
    connect(pruefenKnopf_, &QToolButton::clicked, this, &TDatenImportFormular::pruefen);
    leiste->addWidget(pruefenKnopf_);
    buchen_ = werkzeugknopf(QStringLiteral("ToolBtnDatenimportBuchen"), QStringLiteral("Buchen"),
                            {}, leiste);
    // A click only opens the menu; the button itself books nothing.
    buchen_->setPopupMode(QToolButton::InstantPopup);
    auto* menue = new QMenu(buchen_);
    menue->setObjectName(QStringLiteral("PopupMenuDatenimportBuchen"));
    kmBuchen_ = menue->addAction(QStringLiteral("Km.-Stände buchen"));
    kmBuchen_->setObjectName(QStringLiteral("KmStaendeBuchen1"));
    connect(kmBuchen_, &QAction::triggered, this, &TDatenImportFormular::kmStaendeBuchen);
    menue->addSeparator();
    kostenBuchen_ = menue->addAction(QStringLiteral("Var. Kosten buchen"));
    kostenBuchen_->setObjectName(QStringLiteral("VarKostenBuchen1"));
    connect(kostenBuchen_, &QAction::triggered, this, &TDatenImportFormular::varKostenBuchen);
    buchen_->setMenu(menue);
    leiste->addWidget(buchen_);
    kopf->addWidget(leiste);
    gesellschaft_ = new QLabel(this);
    gesellschaft_->setObjectName(QStringLiteral("LblTankdatenGesellschaft"));
    gesellschaft_->setText(QStringLiteral("Datenformat: "));
    kopf->addSpacing(12);
    kopf->addWidget(gesellschaft_);
    kopf->addStretch(1);
    v->addLayout(kopf);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("StringGridImport"));
    // Column 0 of the table already holds the row number.
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setWordWrap(false);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    v->addWidget(grid_, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanStatus"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* ph = new QHBoxLayout(panel);
    ph->setContentsMargins(6, 2, 6, 2);
    status_ = new QLabel(QStringLiteral("Anzahl Datensätze:"), panel);
    status_->setObjectName(QStringLiteral("LblStatusDatenimport"));
    ph->addWidget(status_);
    fortschritt_ = new QProgressBar(panel);
    fortschritt_->setObjectName(QStringLiteral("ProgBarDatenimport"));
    fortschritt_->setVisible(false);
    ph->addWidget(fortschritt_, 1);
    v->addWidget(panel);

    // The order matters: the import takes a reference to the progress object, the model one to the
    // import's table, and knoepfeSetzen() reads the import and every button created above.
    fortschrittsbalken_ = std::make_unique<Fensterfortschritt>(fortschritt_);
    import_ = std::make_unique<Tankdatenimport>(dienste_.dm.ZConMain(), dienste_.dialoge,
                                                *fortschrittsbalken_);
    modell_ = new Importtabellenmodell(import_->tabelle(), this);
    grid_->setModel(modell_);
    knoepfeSetzen();
}

// Defaulted here rather than in the class, where the types held by the unique_ptr members are
// complete and can be deleted.
TDatenImportFormular::~TDatenImportFormular() = default;

// Loads on each show, not once in the constructor, so a window opened again works with the
// configuration current at that time.
void TDatenImportFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    konfigurationLaden();
}

// Passes no name and so gets the current configuration. If loading fails, the import has shown the
// reason and knoepfeSetzen() disables the "Datenimport" button.
void TDatenImportFormular::konfigurationLaden() {
    import_->konfigurationLaden();
    gesellschaft_->setText(import_->datenformatText());
    knoepfeSetzen();
}

void TDatenImportFormular::konfigurationZeigen() {
    // Created at the first click and then reused, so the signal is connected once and each closing
    // reloads the configuration a single time.
    if (!konfiguration_) {
        konfiguration_ = new TImportKonfigurationsFormular(dienste_, this);
        // Closing it makes its current row the configuration of the import.
        connect(konfiguration_, &TImportKonfigurationsFormular::geschlossen, this,
                &TDatenImportFormular::konfigurationLaden);
    }
    // show() returns at once, unlike exec(). The modality blocks the other windows meanwhile, and
    // the new configuration arrives through the signal, not after this call.
    konfiguration_->setWindowModality(Qt::ApplicationModal);
    konfiguration_->show();
    konfiguration_->raise();
    konfiguration_->activateWindow();
}

void TDatenImportFormular::datenimportStarten() {
    const ImportKonfiguration& k = import_->AktuelleImportKonfiguration();
    QString datei;
    // Statement files are named after their company.
    if (k.DATEITYP == QLatin1String("csv") || k.DATEITYP == QLatin1String("txt (fest)")) {
        const bool csv = k.DATEITYP == QLatin1String("csv");
        // The placeholder takes the company: for a csv layout and the company "Abc" the dialog
        // lists "csv-Dateien (Abc*.csv)".
        const QString filter =
            csv ? QStringLiteral("csv-Dateien (%1*.csv)") : QStringLiteral("txt-Dateien (%1*.txt)");
        datei = dienste_.dialoge.dateiOeffnen(
            QStringLiteral("Datenimport"), Tankdatenordner(dienste_.werte().OeffentlicheDokumente),
            filter.arg(k.TANKGESELLSCHAFT));
        // Cancelling leaves the statement read before, with its marks, as it is.
        if (datei.isEmpty())
            return;
    }
    // An unknown layout is refused by the import itself, before any file.
    dateiImportieren(datei);
}

bool TDatenImportFormular::dateiImportieren(const QString& datei) {
    // The display is rebuilt on failure as well, so that grid, status and buttons match whatever
    // state the import was left in.
    const bool ok = import_->datenimport(datei);
    tabelleNeuZeigen();
    return ok;
}

void TDatenImportFormular::pruefen() {
    import_->pruefen();
    modell_->werteGeaendert();
    knoepfeSetzen();
}

void TDatenImportFormular::kmStaendeBuchen() {
    if (!dienste_.dialoge.frage(Meldung(52)))
        return;
    const Buchungsergebnis e = import_->kmStaendeBuchen({.kmBestaetigt = true});
    modell_->werteGeaendert();
    // A booking that ran may still have failed rows, but the readings it booked stay booked, so
    // the vehicle list is reloaded regardless. No costs were added, so their list is left alone.
    if (e.ausgefuehrt)
        hauptlistenAktualisieren(true, false);
}

void TDatenImportFormular::varKostenBuchen() {
    if (!dienste_.dialoge.frage(Meldung(63)))
        return;
    // The check before the booking (a fixed-width statement is checked
    // again) returns the rows it marked; with any, message 80 decides.
    const Kostenvorpruefung pruefung = import_->varKostenPruefen();
    // Announced before message 80 is asked, so the user can see the rows just marked red while
    // deciding.
    modell_->werteGeaendert();
    Buchungsfreigabe freigabe{.kostenBestaetigt = true};
    if (!pruefung.fehlerhafteZeilen.empty()) {
        // Declining books nothing; the marks of the check stay in the grid.
        if (!dienste_.dialoge.frage(Meldung(80)))
            return;
        freigabe.trotzFehlern = true;
    }
    // Handing over the check saves running it twice. Without marked rows trotzFehlern stays false,
    // so if the table has to be checked again and rows are marked then, a fixed-width booking does
    // not start.
    const Buchungsergebnis e = import_->varKostenBuchen(freigabe, pruefung);
    modell_->werteGeaendert();
    knoepfeSetzen();
    // Costs are booked together with their odometer readings, so both lists are out of date.
    if (e.ausgefuehrt)
        hauptlistenAktualisieren(true, true);
}

// The model is reset first, because the header needs its new columns before widths can be set on
// them.
void TDatenImportFormular::tabelleNeuZeigen() {
    modell_->neuAufbauen();
    spaltenbreitenAnpassen();
    const QString s = import_->statusText();
    status_->setText(s.isEmpty() ? QStringLiteral("Anzahl Datensätze:") : s);
    knoepfeSetzen();
}

// Each column as wide as its widest text, plus a margin.
void TDatenImportFormular::spaltenbreitenAnpassen() {
    const Importtabelle& t = import_->tabelle();
    const QFontMetrics zellen(grid_->font());
    const QFontMetrics titel(grid_->horizontalHeader()->font());
    for (int s = 0; s < t.spaltenanzahl(); ++s) {
        // Titles are measured in the header's font and cells in the grid's, hence row 0 is left
        // out below. A widest text of 120 pixels gives a column of 130, an entirely empty column
        // 11. Every cell is measured: 10,000 rows of 15 columns take 150,000 measurements.
        int breite = std::max(1, titel.horizontalAdvance(t.titel(s)));
        for (int z = 1; z < t.zeilenanzahl(); ++z)
            breite = std::max(breite, zellen.horizontalAdvance(t.zelle(z, s)));
        grid_->setColumnWidth(s, breite + 10);
    }
}

// Buttons follow the state of the import, the two menu entries the user's rights. "Buchen" can
// thus open a menu whose entries are both disabled. Call this after each step that may change what
// the import allows.
void TDatenImportFormular::knoepfeSetzen() {
    datenimport_->setEnabled(import_->datenimportMoeglich());
    pruefenKnopf_->setEnabled(import_->pruefenMoeglich());
    buchen_->setEnabled(import_->buchenMoeglich());
    // Readings change the vehicles, costs the cost list.
    kmBuchen_->setEnabled(dienste_.rechte().StammdatenAendern);
    kostenBuchen_->setEnabled(dienste_.rechte().VarKostenAendern);
}

void TDatenImportFormular::hauptlistenAktualisieren(bool fahrzeuge, bool kosten) {
    TDataModuleFuhrpark& dm = dienste_.dm;
    // The booking is finished by now, so a database error while reloading is only shown. An error
    // in the vehicle list skips the cost list, but gebucht is emitted all the same. Lists that are
    // not open are not opened here.
    try {
        if (fahrzeuge && dm.ZQueryStammdaten.istOffen())
            dm.ZQueryStammdaten.aktualisieren();
        if (kosten && dm.ZQueryVarKosten.istOffen())
            dm.ZQueryVarKosten.aktualisieren();
    } catch (const fb::Error& e) {
        dienste_.dialoge.fehler(Datenbankfehlertext(e));
    }
    emit gebucht();
}
