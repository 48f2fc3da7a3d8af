#pragma once

// The import configurations: one TIMPORTKONFIG row per fuel company, listed
// in a grid and edited there or in the fields below it, with a preview of
// how a statement file is read with the row as it is being edited. The row
// current when the window closes becomes the configuration of the import.

#include "data/Fensteranbindung.h"
#include "import/Importkonfiguration.h"
#include "ui/Fensterdienste.h"

#include <QDialog>

class DBGrid;
class DBNavigator;
class QLabel;
class QTableWidget;

// The configuration as the dataset's current row holds it, with the
// cost-type names of SYSTEM.
ImportKonfiguration ImportKonfigurationAusDataset(const Dataset& ds,
                                                  const std::array<QString, 20>& kostenartNamen);

class TImportKonfigurationsFormular : public QDialog, public ImportKonfigAnbindung {
    Q_OBJECT
public:
    explicit TImportKonfigurationsFormular(const Fensterdienste& dienste,
                                           QWidget* parent = nullptr);
    ~TImportKonfigurationsFormular() override;

    // Reads the file with the row being edited into the preview grid;
    // false when it could not be read (the reason was shown).
    bool vorschauLesen(const QString& datei);
    void vorschauWaehlen();

    void gridFokussieren() override;

signals:
    void geschlossen();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* felderAufbauen();
    void spaltenEinrichten();
    void aufAktuelleStellen();
    // NAME_VARKOSTEN_KOSTENART1 ... 20 of SYSTEM.
    void kostenartNamenLesen();

    Fensterdienste dienste_;
    Dataset& ds_;
    DBGrid* grid_ = nullptr;
    DBNavigator* navigator_ = nullptr;
    QTableWidget* vorschau_ = nullptr;
    QLabel* vorschauStatus_ = nullptr;
    std::array<QString, kAnzahlImportKostenarten> kostenartNamen_;
};
