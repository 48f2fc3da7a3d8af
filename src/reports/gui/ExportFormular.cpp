/*
 * Lets the user choose data, vehicle scope, format and target file, then either runs the export or
 * opens the report designer on the project that belongs to the choice. The radio buttons and the
 * format box hold the state; ExportDatenVorbereiten turns it into the query in abfrage_, which
 * ExportStarten rebuilds before use. During an export, laeuft_ and abbrechen_ connect the progress
 * callback with reject(), so that closing becomes a request to cancel. The fleet evaluation is
 * offered once fuhrparkauswertungVorbelegen has run, until the window closes.
 */
#include "reports/gui/ExportFormular.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "reports/Berichtsausgabe.h"
#include "reports/Rechtebedarf.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Dateioeffner.h"
#include "ui/QtDialogdienst.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the file name
// field could press one of them. Switching that off means an export starts only from a deliberate
// press.
QPushButton* knopf(const char* name, const QString& text, QWidget* eltern) {
    auto* k = new QPushButton(text, eltern);
    k->setObjectName(QLatin1String(name));
    k->setAutoDefault(false);
    return k;
}

} // namespace

// Builds the widgets first and connects the signals afterwards, so filling the format box cannot
// call formatGeaendert while datei_ does not exist yet. The initial selection at the end relies on
// both being in place.
TExportFormular::TExportFormular(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dienste_(dienste) {
    setObjectName(QStringLiteral("TExportFormular"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2 - Datenexport"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dateiZeigen = [](const QString& datei) { dateiMitStandardprogrammOeffnen(datei); };

    // The shared documents folder with "Tevano/", else the program's own.
    const QString oeffentlich = dienste_.werte().OeffentlicheDokumente;
    // Both branches end in a slash because formatGeaendert appends the default file name directly
    // to this path.
    curPath_ = !oeffentlich.isEmpty()
                   ? QDir(oeffentlich).filePath(QStringLiteral("Tevano")) + QLatin1Char('/')
                   : QDir(dienste_.werte().Programmverzeichnis).absolutePath() + QLatin1Char('/');

    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    auto* datenBox = new QGroupBox(QStringLiteral("Welche Daten exportieren"), this);
    datenBox->setObjectName(QStringLiteral("RadioGrpDaten"));
    auto* datenLayout = new QVBoxLayout(datenBox);
    // The button ids are the Exportdaten values, which lets daten() cast checkedId() back. The
    // loop must meet Fuhrparkauswertung once, since auswertungKnopf_ is used later without a null
    // check.
    datenGruppe_ = new QButtonGroup(this);
    for (const auto& d : exportdatenarten()) {
        auto* r = new QRadioButton(QLatin1String(d.eintrag).trimmed(), datenBox);
        r->setObjectName(QStringLiteral("RadioDaten%1").arg(static_cast<int>(d.daten)));
        datenGruppe_->addButton(r, static_cast<int>(d.daten));
        datenLayout->addWidget(r);
        if (d.daten == Exportdaten::Fuhrparkauswertung)
            auswertungKnopf_ = r;
    }
    oben->addWidget(datenBox, 2);

    auto* rechts = new QVBoxLayout;
    auto* fahrzeugBox = new QGroupBox(QStringLiteral("Filter"), this);
    fahrzeugBox->setObjectName(QStringLiteral("RadioGrpFahrzeuge"));
    auto* fahrzeugLayout = new QVBoxLayout(fahrzeugBox);
    fahrzeugGruppe_ = new QButtonGroup(this);
    // The position becomes the button id: 0 is the current vehicle, which aktuellesFahrzeug()
    // tests for, and 1 is all vehicles.
    const char* umfang[] = {"Aktuelles Fahrzeug", "Alle Fahrzeuge"};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(QLatin1String(umfang[i]), fahrzeugBox);
        r->setObjectName(QStringLiteral("RadioFahrzeuge%1").arg(i));
        fahrzeugGruppe_->addButton(r, i);
        fahrzeugLayout->addWidget(r);
    }
    rechts->addWidget(fahrzeugBox);
    auto* formatLabel = new QLabel(QStringLiteral("Export-Datenformat"), this);
    rechts->addWidget(formatLabel);
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("CmbBoxFormat"));
    // format() reads the enum from the item data, but the selection is set elsewhere with the enum
    // value as row index. The order of exportformate() therefore has to match the values of
    // Exportformat.
    for (const auto& f : exportformate())
        format_->addItem(QLatin1String(f.eintrag), static_cast<int>(f.format));
    formatLabel->setBuddy(format_);
    rechts->addWidget(format_);
    rechts->addStretch(1);
    oben->addLayout(rechts, 1);
    haupt->addLayout(oben);

    auto* dateiLabel = new QLabel(QStringLiteral("Exportdatei"), this);
    haupt->addWidget(dateiLabel);
    auto* dateiZeile = new QHBoxLayout;
    datei_ = new QLineEdit(this);
    datei_->setObjectName(QStringLiteral("EditExportdateiName"));
    datei_->setMinimumWidth(380);
    dateiLabel->setBuddy(datei_);
    dateiZeile->addWidget(datei_, 1);
    auto* pfad = knopf("SpeedBtnFileSelect", QStringLiteral("Exportpfad ändern"), this);
    dateiZeile->addWidget(pfad);
    haupt->addLayout(dateiZeile);
    zeigen_ = new QCheckBox(
        QStringLiteral("D&aten anschließend in externem Programm zeigen (wenn möglich)"), this);
    zeigen_->setObjectName(QStringLiteral("CheckShowFile"));
    haupt->addWidget(zeigen_);
    balken_ = new QProgressBar(this);
    balken_->setObjectName(QStringLiteral("ProgressBarExport"));
    balken_->setVisible(false);
    haupt->addWidget(balken_);

    auto* knoepfe = new QHBoxLayout;
    auto* designer = knopf("BitBtnDesigner", QStringLiteral("&Designer"), this);
    auto* exportieren = knopf("BitBtnExportieren", QStringLiteral("&Exportieren"), this);
    auto* schliessen = knopf("BitBtnSchliessen", QStringLiteral("&Schließen"), this);
    schliessen_ = schliessen;
    knoepfe->addWidget(designer);
    knoepfe->addStretch(1);
    knoepfe->addWidget(exportieren);
    knoepfe->addWidget(schliessen);
    haupt->addLayout(knoepfe);

    connect(pfad, &QPushButton::clicked, this, &TExportFormular::exportpfadAendern);
    connect(designer, &QPushButton::clicked, this, [this] { ExportStarten(true); });
    connect(exportieren, &QPushButton::clicked, this, [this] { ExportStarten(false); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(format_, &QComboBox::currentIndexChanged, this, &TExportFormular::formatGeaendert);
    // idClicked fires on user clicks, not on setChecked. Code that checks a button itself
    // therefore has to see to ExportDatenVorbereiten on its own.
    connect(datenGruppe_, &QButtonGroup::idClicked, this, [this](int id) {
        // The fleet evaluation goes to Excel unless XML is chosen.
        if (static_cast<Exportdaten>(id) == Exportdaten::Fuhrparkauswertung &&
            !formatErlaubt(Exportdaten::Fuhrparkauswertung, format()))
            format_->setCurrentIndex(static_cast<int>(Exportformat::Xls));
        ExportDatenVorbereiten();
    });
    connect(fahrzeugGruppe_, &QButtonGroup::idClicked, this, [this] { ExportDatenVorbereiten(); });

    // Start: vehicle master data of all vehicles as PDF.
    datenGruppe_->button(static_cast<int>(Exportdaten::FahrzeugStammdaten))->setChecked(true);
    fahrzeugGruppe_->button(1)->setChecked(true);
    format_->setCurrentIndex(static_cast<int>(Exportformat::Pdf));
    // currentIndexChanged is emitted only when the index really changes, so the file name is
    // filled by a direct call in case the PDF row was already current.
    formatGeaendert();
    auswertungKnopf_->setEnabled(false);
}

// Needs a checked button, as checkedId() is -1 without one. The constructor checks one, and the
// exclusive group then keeps one checked.
Exportdaten TExportFormular::daten() const {
    return static_cast<Exportdaten>(datenGruppe_->checkedId());
}

Exportformat TExportFormular::format() const {
    return static_cast<Exportformat>(format_->currentData().toInt());
}

bool TExportFormular::aktuellesFahrzeug() const {
    return fahrzeugGruppe_->checkedId() == 0;
}

QString TExportFormular::dateiname() const {
    return datei_->text();
}

// Preselects the fleet evaluation as an Excel export. Without the right for it nothing changes.
// The flag set here makes showEvent keep the button enabled and the choice intact;
// schliessenAufraeumen clears it, so the call is needed again for each opening.
void TExportFormular::fuhrparkauswertungVorbelegen() {
    if (!ExportErlaubt(Exportdaten::Fuhrparkauswertung, dienste_.rechte()))
        return;
    ausFuhrparkkosten_ = true;
    auswertungKnopf_->setEnabled(true);
    format_->setCurrentIndex(static_cast<int>(Exportformat::Xls));
    auswertungKnopf_->setChecked(true);
    formatGeaendert();
    ExportDatenVorbereiten();
}

// Runs on every change of format. A format the fleet evaluation does not allow is answered with a
// message and replaced by Excel, and the file name below then follows the corrected format.
void TExportFormular::formatGeaendert() {
    if (daten() == Exportdaten::Fuhrparkauswertung &&
        !formatErlaubt(Exportdaten::Fuhrparkauswertung, format())) {
        dienste_.dialoge.information(Meldung(600));
        // Without the blocker, setting the index would call this method again from inside itself.
        const QSignalBlocker still(format_);
        format_->setCurrentIndex(static_cast<int>(Exportformat::Xls));
    }
    // A file chosen earlier gives way to the format's default.
    datei_->setText(QDir::toNativeSeparators(
        curPath_ + QLatin1String(exportformatangaben(format()).standarddatei)));
}

// Collects the current state of the main window's lists and builds abfrage_ from it. It reads the
// selection at the moment of the call, so it has to run after a change of data or scope.
void TExportFormular::ExportDatenVorbereiten() {
    const Programmwerte& w = dienste_.werte();
    Exportumfeld umfeld;
    const Dataset& liste = dienste_.dm.ZQueryStammdaten;
    // The row selected in the master data list wins; the remembered licence plate serves only when
    // the list has no current row.
    umfeld.kennzeichen = liste.aktuelleZeile() >= 0 ? liste.text(QStringLiteral("KENNZEICHEN"))
                                                    : w.AktuellesKennzeichen;
    umfeld.fahrzeuglisteSql = w.Fahrzeugliste.sql;
    umfeld.fahrzeuglisteParameter = w.Fahrzeugliste.parameter;
    umfeld.fahrerlisteSql = w.FahrerlisteSql;
    // An active filter with an empty condition counts as no filter. The condition shares its
    // parameters with the vehicle list.
    if (w.FilterAktiv && !w.FilterBedingung.isEmpty())
        umfeld.filter = Exportfilter{w.FilterBedingung, w.Fahrzeugliste.parameter};
    abfrage_ = exportabfrage(daten(), aktuellesFahrzeug(), umfeld);
}

void TExportFormular::exportpfadAendern() {
    const auto& f = exportformatangaben(format());
    const QString gewaehlt = dienste_.dialoge.dateiSpeichern(
        QStringLiteral("Exportdatei"), datei_->text(),
        QStringLiteral("%1 (%2)").arg(QLatin1String(f.exporter),
                                      QString::fromLatin1(f.dateifilter).toLower()));
    // An empty result means no file was chosen, and the name in the field stays.
    if (!gewaehlt.isEmpty())
        datei_->setText(QDir::toNativeSeparators(gewaehlt));
}

// Returns true only when a file was written or the designer was opened and returned without an
// error. A declined question, a missing right, no data, a cancel and an error all give false.
bool TExportFormular::ExportStarten(bool designer) {
    if (!dienste_.dialoge.frage(
            designer ? QStringLiteral("Möchten Sie jetzt den Export-Designer aufrufen")
                     : QStringLiteral("Möchten Sie die Daten jetzt exportieren")))
        return false;
    // The window offers no choice without its right; one picked all the
    // same is refused as the page would be.
    for (const Recht recht : ExportRechte(daten()))
        if (!(dienste_.rechte().*recht)) {
            // The first missing right ends the start with its own refusal text; further ones are
            // not reported.
            dienste_.dialoge.fehler(RechtAngabe(recht).verweigerung);
            return false;
        }
    // Built afresh because the selection may have been changed by code rather than by a click. The
    // choice of connection below depends on the database this query names.
    ExportDatenVorbereiten();
    fb::Connection& verbindung = abfrage_.datenbank == Berichtsdatenbank::Privat
                                     ? dienste_.dm.ZConPrv()
                                     : dienste_.dm.ZConMain();
    const QString projekt = exportprojektdatei(daten(), format());
    if (designer) {
        try {
            if (!dienste_.berichte)
                throw Berichtsfehler(QStringLiteral("Die Berichtsausgabe ist nicht eingerichtet."));
            Berichtsauftrag auftrag;
            auftrag.titel = QStringLiteral("Datenexport");
            auftrag.projektdatei = projekt;
            auftrag.datenbank = abfrage_.datenbank;
            auftrag.sql = abfrage_.sql;
            auftrag.parameter = abfrage_.parameter;
            auftrag.designer = true;
            Berichtsdienst dienst(dienste_.dm.ZConMain(), dienste_.dm.ZConPrv(),
                                  *dienste_.berichte);
            const Wartecursor warten;
            Berichtsjob job = dienst.jobVorbereiten(auftrag, Berichtsangaben{});
            // The designer shows and saves the project as the export lays it out.
            exportprojektAuffrischen(daten(), job.projekt);
            // These come from the same function that supplies the real export, so the designer
            // works with the same variable names and values.
            const Berichtsvariablen exportvariablen = exportvariablenLesen(dienste_.dm.ZConMain());
            for (const QString& name : exportvariablen.namen())
                job.variablen.setzen(name, exportvariablen.wert(name));
            dienste_.berichte->designer(job);
            return true;
        } catch (const Berichtsfehler& f) {
            // The text of a report error is meant for the user and shown as it is, whereas a
            // database error goes to the log and the user sees the general message.
            dienste_.dialoge.fehler(f.text());
        } catch (const fb::Error& f) {
            qCWarning(lcBerichte) << "export designer:" << f.text();
            dienste_.dialoge.fehler(exportFehlgeschlagenText());
        }
        return false;
    }

    Exportauftrag auftrag;
    auftrag.daten = daten();
    auftrag.format = format();
    auftrag.datei = QDir::fromNativeSeparators(datei_->text().trimmed());
    // A relative name is resolved against the working directory, so writing and the later display
    // use the same full path. An empty name is passed on empty.
    if (!auftrag.datei.isEmpty())
        auftrag.datei = QFileInfo(auftrag.datei).absoluteFilePath();
    Fortschrittsbalken fortschritt(balken_);
    QString fehler;
    Exportergebnis ergebnis = Exportergebnis::Fehler;
    // While the export runs only "&Abbrechen" can be pressed; between two
    // records the window takes the click.
    laeuft_ = true;
    // Cleared for each run; a cancel left over from an earlier export would otherwise stop this
    // one at the first query of the callback.
    abbrechen_ = false;
    QList<QWidget*> gesperrt;
    // Only direct children are disabled, since a disabled group box takes its contents with it and
    // their own states survive. Widgets already disabled are left out of the list, so unlocking
    // does not enable them by mistake.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != schliessen_ && w != balken_ && w->isEnabled() && w->parentWidget() == this) {
            w->setEnabled(false);
            gesperrt << w;
        }
    schliessen_->setText(QStringLiteral("&Abbrechen"));
    int schritt = 0;
    auftrag.abgebrochen = [this, &schritt] {
        // Events are handled on every 64th call, so calls 1 to 63 merely return the flag and call
        // 64 lets a click reach reject(). This keeps the cost per record low.
        if (++schritt % 64 == 0)
            QCoreApplication::processEvents();
        return abbrechen_;
    };
    try {
        const Wartecursor warten;
        auftrag.variablen = exportvariablenLesen(dienste_.dm.ZConMain());
        Abfragedatenquelle quelle(verbindung, abfrage_.sql, abfrage_.parameter);
        ergebnis = exportieren(auftrag, quelle, fortschritt, &fehler);
    } catch (const fb::Error& f) {
        qCWarning(lcBerichte) << "export:" << f.text();
        ergebnis = Exportergebnis::Fehler;
        // Emptied so that the message below shows just the general text; the database's own
        // wording is in the log.
        fehler.clear();
    }
    laeuft_ = false;
    // The window is usable again before any result message or external program appears.
    for (QWidget* w : gesperrt)
        w->setEnabled(true);
    schliessen_->setText(QStringLiteral("&Schließen"));
    switch (ergebnis) {
    case Exportergebnis::Geschrieben:
        // The file is shown only after a successful write, and only if a display function is set.
        if (zeigen_->isChecked() && dateiZeigen)
            dateiZeigen(auftrag.datei);
        return true;
    case Exportergebnis::KeineDaten:
        dienste_.dialoge.information(exportKeineDatenText());
        return false;
    case Exportergebnis::Abgebrochen:
        dienste_.dialoge.information(exportAbgebrochenText());
        return false;
    case Exportergebnis::Fehler:
        dienste_.dialoge.fehler(fehler.isEmpty()
                                    ? exportFehlgeschlagenText()
                                    : exportFehlgeschlagenText() + QStringLiteral("\r") + fehler);
        return false;
    }
    return false;
}

// Adapts the data choices to the rights of the workstation. A forbidden choice that is checked
// gives way to the vehicle master data; as this emits no idClicked, the caller has to rebuild the
// query afterwards.
void TExportFormular::rechteAnwenden() {
    // The data of a page the workstation may not see is not offered, as
    // the page itself is hidden.
    for (const auto& d : exportdatenarten()) {
        const bool erlaubt = ExportErlaubt(d.daten, dienste_.rechte());
        QAbstractButton* knopf = datenGruppe_->button(static_cast<int>(d.daten));
        knopf->setVisible(erlaubt);
        if (!erlaubt) {
            // The fleet evaluation is left out of the enabling branch because its state depends on
            // ausFuhrparkkosten_, which showEvent applies beforehand.
            knopf->setEnabled(false);
            if (knopf->isChecked())
                datenGruppe_->button(static_cast<int>(Exportdaten::FahrzeugStammdaten))
                    ->setChecked(true);
        } else if (d.daten != Exportdaten::Fuhrparkauswertung) {
            knopf->setEnabled(true);
        }
    }
}

// The order matters: first the evaluation button follows its flag, then the rights may withdraw
// choices, and only then is the query built from what remains selected.
void TExportFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    auswertungKnopf_->setEnabled(ausFuhrparkkosten_);
    if (!ausFuhrparkkosten_ && daten() == Exportdaten::Fuhrparkauswertung)
        datenGruppe_->button(static_cast<int>(Exportdaten::FahrzeugStammdaten))->setChecked(true);
    rechteAnwenden();
    ExportDatenVorbereiten();
    if (parentWidget()) {
        // Centred on the window that opened it.
        const QRect eltern = parentWidget()->window()->frameGeometry();
        // Subtracting half the window's own size puts the two centres together. With a parent
        // centre at (599, 499) and a dialog of 500 x 400, whose own centre is (249, 199), the
        // window moves to (350, 300).
        move(eltern.center() - rect().center());
    }
}

// Resets what belongs to a single opening: the query and the fleet evaluation. Format and file
// name stay for the next time the same window is shown.
void TExportFormular::schliessenAufraeumen() {
    abfrage_ = {};
    ausFuhrparkkosten_ = false;
    auswertungKnopf_->setEnabled(false);
    if (daten() == Exportdaten::Fuhrparkauswertung)
        datenGruppe_->button(static_cast<int>(Exportdaten::FahrzeugStammdaten))->setChecked(true);
}

// The close button, Escape and the title bar all arrive here. During an export the window stays
// open and only the flag is set; the export callback returns it and the window must be closed
// separately afterwards.
void TExportFormular::reject() {
    if (laeuft_) {
        abbrechen_ = true;
        return;
    }
    QDialog::reject();
}

// accept() and a reject() outside an export both end here, so the cleanup runs whichever way the
// dialog finishes.
void TExportFormular::done(int r) {
    schliessenAufraeumen();
    QDialog::done(r);
}
