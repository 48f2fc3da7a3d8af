#pragma once

// The data export window: which data (vehicle master data, variable costs,
// history, damages, bookings, drivers, the fleet evaluation), for the
// current vehicle or all vehicles of the list, in which of seven formats,
// into which file. "&Designer" opens the export project in the report
// designer, "&Exportieren" writes the file.

#include "reports/Export.h"
#include "ui/Fensterdienste.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TExportFormular : public QDialog {
    Q_OBJECT
public:
    explicit TExportFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // The fleet cost window's preset: Excel and the fleet evaluation; the
    // choice stays possible until the window is closed.
    void fuhrparkauswertungVorbelegen();
    bool ausFuhrparkkosten() const { return ausFuhrparkkosten_; }

    Exportdaten daten() const;
    Exportformat format() const;
    bool aktuellesFahrzeug() const;
    QString dateiname() const;
    // The statement the export reads now.
    const Exportabfrage& abfrage() const { return abfrage_; }

    // "&Designer" and "&Exportieren"; true when a file was written resp.
    // the designer was opened.
    bool ExportStarten(bool designer);

    // How a written file is shown afterwards; the default opens it with the
    // desktop's program for its type. Tests put in a recorder.
    std::function<void(const QString&)> dateiZeigen;

    // While an export runs: "&Abbrechen" (and closing the window) stops it.
    bool exportLaeuft() const { return laeuft_; }
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void rechteAnwenden();
    void formatGeaendert();
    void ExportDatenVorbereiten();
    void exportpfadAendern();
    void schliessenAufraeumen();

    const Fensterdienste& dienste_;
    QString curPath_;
    Exportabfrage abfrage_;
    bool ausFuhrparkkosten_ = false;
    bool laeuft_ = false;
    bool abbrechen_ = false;

    QButtonGroup* datenGruppe_ = nullptr;
    QButtonGroup* fahrzeugGruppe_ = nullptr;
    QRadioButton* auswertungKnopf_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* datei_ = nullptr;
    QCheckBox* zeigen_ = nullptr;
    QProgressBar* balken_ = nullptr;
    QPushButton* schliessen_ = nullptr;
};
