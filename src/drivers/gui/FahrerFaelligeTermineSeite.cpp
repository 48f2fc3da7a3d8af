/*
 * Runs the driver due-date check on request and shows, sorts and prints its result. The check
 * rebuilds a table in the private database, and the grid displays that table through a dataset of
 * the data module, which is closed during the rebuild and reopened afterwards. The heading and the
 * key date for the report are taken from the same check, so both describe the rows on screen. From
 * a row the user can jump to its driver in the main driver list.
 */
#include "drivers/gui/FahrerFaelligeTermineSeite.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"
#include "drivers/Fahrertermine.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBerichtFahrertermine = 10;

QToolButton* knopf(QWidget* parent, const char* name, const QString& text,
                   const QString& hinweis = {}) {
    return werkzeugknopf(QLatin1String(name), text, hinweis, parent);
}

// Strips the sort marker, an arrow and a space, from a column title: "▲ NAME" becomes "NAME", and
// a title without a marker comes back unchanged.
QString ohneMarke(const QString& titel) {
    return titel.startsWith(QStringLiteral("▲ ")) || titel.startsWith(QStringLiteral("▼ "))
               ? titel.mid(2)
               : titel;
}

} // namespace

FahrerFaelligeTermineSeite::FahrerFaelligeTermineSeite(
    const Fensterdienste& dienste, std::function<std::array<QString, 10>()> terminnamen,
    QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetFahrerFaelligeTermine"), nullptr, parent),
      terminnamen_(std::move(terminnamen)) {
    auto* l = new QVBoxLayout(this);
    auto* tb = new QHBoxLayout;
    auto* pruefen = knopf(this, "SpeedBtnFahrerTerminePruefen", QStringLiteral("&Termine prüfen"),
                          QStringLiteral("Prüft alle Fahrertermine und zeigt die fälligen Termine "
                                         "in der Liste"));
    connect(pruefen, &QToolButton::clicked, this, &FahrerFaelligeTermineSeite::aufbauen);
    auto* fahrer = knopf(this, "SpeedBtnFahrerFaelligeTerminlisteFahrer", QStringLiteral("&Fahrer"),
                         QStringLiteral("Zeigt den zum Termin gehörigen Fahrer"));
    connect(fahrer, &QToolButton::clicked, this, &FahrerFaelligeTermineSeite::fahrerZeigen);
    auto* druckknopf = knopf(this, "SpeedBtnFahrerTerminlisteDrucken", QStringLiteral("&Drucken"),
                             QStringLiteral("Druckt die Terminliste"));
    // Printing and preview share one method and differ only in the target passed to the report.
    connect(druckknopf, &QToolButton::clicked, this, [this] { drucken(true); });
    auto* vorschau = knopf(this, "SpeedBtnFahrerTerminlisteVorschau", QStringLiteral("&Vorschau"),
                           QStringLiteral("Zeigt die Terminliste zunächst in der Vorschau"));
    connect(vorschau, &QToolButton::clicked, this, [this] { drucken(false); });
    for (QToolButton* b : {pruefen, fahrer, druckknopf, vorschau})
        tb->addWidget(b);
    tb->addStretch(1);
    l->addLayout(tb);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelFahrerFaelligeTermine"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* pl = new QHBoxLayout(panel);
    ueberschrift_ = beschriftung(QStringLiteral("Fällige Fahrertermine"),
                                 QStringLiteral("LblFahrerFaelligeTermine"), panel);
    QFont f = ueberschrift_->font();
    f.setBold(true);
    ueberschrift_->setFont(f);
    pl->addWidget(ueberschrift_);
    pl->addStretch(1);
    auto* vl = beschriftung(QStringLiteral("Vorwarnzeit/Tage 0..99:"),
                            QStringLiteral("LblFahrerVorwarnzeit"), panel);
    pl->addWidget(vl);
    auto* vorwarn = new DBEdit(panel);
    vorwarn->setObjectName(QStringLiteral("DBEditFahrerVorwarnzeit"));
    // 0 to 99 days and nothing else: the value is stored with the
    // workstation's settings, whose save would fail on anything else.
    vorwarn->setHoechstlaenge(2);
    // The pattern also accepts an empty field, which must be possible while typing;
    // FahrerVorwarntage later reads it as 0 days.
    vorwarn->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), vorwarn));
    vorwarn->bindung().setDialogdienst(&dienste_.dialoge);
    vorwarn->binden(&dienste_.dm.ZTblSystemPrv, QStringLiteral("FAHRER_VORWARNZEIT_FILTER"));
    mindestbreiteFuer(vorwarn, QStringLiteral("000"));
    vorwarn->setMaximumWidth(feldbreite(vorwarn, QStringLiteral("0000")));
    beschriftungZuordnen(vl, vorwarn);
    vorwarnzeit_ = vorwarn;
    pl->addWidget(vorwarn);
    l->addWidget(panel);

    grid_ = new DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridFahrerFaelligeTermine"));
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&dienste_.dm.ZQueryFahrerFaelligeTermine);
    // The captions are set again after each sort, so that the clicked column shows its arrow
    // together with its readable title.
    connect(grid_, &DBGrid::titelGeklickt, this, [this](const QString& feld) {
        TitelklickSortierung(dienste_.dm.ZQueryFahrerFaelligeTermine, feld,
                             [this](const QString& text) { dienste_.dialoge.fehler(text); });
        beschriften();
    });
    l->addWidget(grid_, 1);
}

// Gives the columns their readable titles without losing the sort arrow. Does nothing while the
// list is closed, and skips a column the dataset does not have.
void FahrerFaelligeTermineSeite::beschriften() {
    Dataset& ds = dienste_.dm.ZQueryFahrerFaelligeTermine;
    if (!ds.istOffen())
        return;
    const std::pair<const char*, const char*> titel[] = {{"FAHRER_NUMMER", "NUMMER"},
                                                         {"FAHRER_NAME", "NAME"},
                                                         {"TERMINBEZEICHNUNG", "TERMINBEZEICHNUNG"},
                                                         {"DATUMFAELLIG", "DATUM/FAELLIG"},
                                                         {"BEMERKUNG", "BEMERKUNG/BESCHRÄNKUNG"}};
    // Looked up before any title is rewritten and over all fields, because one arrow anywhere
    // means the default arrow on the name column must not be added.
    bool markiert = false;
    for (const Feld& f : ds.felder())
        markiert = markiert || ohneMarke(f.anzeigename) != f.anzeigename;
    for (const auto& [spalte, text] : titel) {
        Feld* f = ds.feld(QLatin1String(spalte));
        if (!f)
            continue;
        // The arrow and its space are the first two characters and are carried over: "▼
        // DATUMFAELLIG" becomes "▼ DATUM/FAELLIG", and plain "BEMERKUNG" becomes
        // "BEMERKUNG/BESCHRÄNKUNG".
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

// Runs in a fixed order: read the warning days and names, close the list, rebuild the table,
// reopen the list. Rebuilding and reopening have separate error handling, so the list is opened
// again even when the check failed.
void FahrerFaelligeTermineSeite::aufbauen() {
    Dataset& liste = dienste_.dm.ZQueryFahrerFaelligeTermine;
    // Taken from the edit's text rather than from the settings record, so a value just typed
    // counts even if it has not been saved yet.
    const int tage = FahrerVorwarntage(vorwarnzeit_->text());
    const std::array<QString, 10> namen = terminnamen_();
    liste.schliessen();
    try {
        const FahrertermineErgebnis e = ::FahrerTermineAufbauen(
            dienste_.dm.ZConMain(), dienste_.dm.ZConPrv(), tage, QDate::currentDate(), namen);
        // Reached only after the rebuild has been committed. On an error the old key date and
        // heading stay, matching the old rows that the rollback leaves in the table.
        stichtag_ = e.grenze;
        ueberschrift_->setText(e.ueberschrift);
    } catch (const fb::Error& f) {
        // The list keeps the last complete check, and its heading with it.
        qCWarning(lcFahrer) << "driver due-date check:" << f.text();
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    try {
        liste.oeffnen();
        beschriften();
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
}

// Finds the driver of the selected row in the driver list and makes it the current one. If no
// driver matches, for instance because it was renamed or deleted since the last check, the current
// driver stays as it is.
void FahrerFaelligeTermineSeite::fahrerZeigen() {
    Dataset& liste = dienste_.dm.ZQueryFahrerFaelligeTermine;
    Dataset& fa = dienste_.dm.ZQueryFahrer;
    try {
        if (!hatZeilen(liste) || !fa.istOffen())
            return;
        const fb::Value nummer = liste.wert(QStringLiteral("FAHRER_NUMMER"));
        const QString name = liste.text(QStringLiteral("FAHRER_NAME"));
        // The search below covers only rows already fetched, so without this a driver further down
        // the list would not be found.
        fa.allesHolen();
        const int nr = fa.feldIndex(QStringLiteral("NUMMER"));
        const int nm = fa.feldIndex(QStringLiteral("NAME"));
        // Name and number must both agree, which tells apart drivers who share one of the two. The
        // numbers are compared as text, so differing column types in the two databases do not
        // matter.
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

// Hands the list as it stands to the report without running the check again, so the printout shows
// the state of the last one.
void FahrerFaelligeTermineSeite::drucken(bool drucker) {
    Dataset& liste = dienste_.dm.ZQueryFahrerFaelligeTermine;
    // Starts as true so that a list that cannot be read is treated like an empty one: the user
    // gets the message and no report is started.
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
    // The date the last successful check worked with, not one computed now; a warning time changed
    // since then does not affect it.
    auswahl.stichtag = stichtag_;
    // The list in the order the grid shows.
    auswahl.sql = liste.sql();
    // The captured reference is to the data module's dataset, not to a local object, so the
    // callback stays valid after this method returns.
    auswahl.aktuelleZeile = [&liste] { return datensatzzeile(liste); };
    berichtAusgeben(dienste_, kBerichtFahrertermine,
                    drucker ? Berichtsziel::Drucker : Berichtsziel::Vorschau, auswahl);
}
