#pragma once

// The fuel-card import window: reads a statement with the current import
// configuration, shows it in an editable grid with the faulty rows in red,
// checks it and books its odometer readings or its costs. The reading,
// checking and booking are the import core's; the window asks the
// confirmations and passes the answers in.

#include "base/Dialogdienst.h"
#include "import/Tankdatenimport.h"
#include "ui/Fensterdienste.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QTableView;
class QToolButton;
class TImportKonfigurationsFormular;
class Importtabellenmodell;

class TDatenImportFormular : public QDialog {
    Q_OBJECT
public:
    explicit TDatenImportFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~TDatenImportFormular() override;

    // Algorithms of the toolbar, callable without clicking.
    void konfigurationLaden();
    void datenimportStarten();
    // "Datenimport" with the file already chosen; false when nothing could
    // be checked.
    bool dateiImportieren(const QString& datei);
    void pruefen();
    void kmStaendeBuchen();
    void varKostenBuchen();
    void konfigurationZeigen();

    const Tankdatenimport& import() const { return *import_; }
    TImportKonfigurationsFormular* konfigurationsfenster() const { return konfiguration_; }

signals:
    // Rows were booked: the main window's lists may show old values.
    void gebucht();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void tabelleNeuZeigen();
    void spaltenbreitenAnpassen();
    void knoepfeSetzen();
    void hauptlistenAktualisieren(bool fahrzeuge, bool kosten);

    Fensterdienste dienste_;
    std::unique_ptr<Fortschritt> fortschrittsbalken_;
    std::unique_ptr<Tankdatenimport> import_;
    Importtabellenmodell* modell_ = nullptr;
    TImportKonfigurationsFormular* konfiguration_ = nullptr;

    QToolButton* datenimport_ = nullptr;
    QToolButton* pruefenKnopf_ = nullptr;
    QToolButton* buchen_ = nullptr;
    QAction* kmBuchen_ = nullptr;
    QAction* kostenBuchen_ = nullptr;
    QLabel* gesellschaft_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* fortschritt_ = nullptr;
    QTableView* grid_ = nullptr;
};
