#pragma once

// Page "Dokumente" of the driver window: the PDF documents attached to the
// current driver (only their paths are stored) in the user's order. The
// page follows the driver's document list for its buttons.

#include "ui/Anhangseite.h"

#include <functional>

class FahrerDokumenteSeite : public Anhangseite {
    Q_OBJECT
public:
    // starten opens a document file with the system's application; true
    // when it started.
    FahrerDokumenteSeite(const Fensterdienste& dienste, std::function<bool(const QString&)> starten,
                         QWidget* parent = nullptr);

    // The lists have been opened: the buttons follow the right and the rows.
    void knoepfeSetzen();

    // Chooses a document and attaches it to the current driver.
    void neu() override;

signals:
    // The selected document should move one place up or down.
    void verschieben(bool nachOben);

protected:
    void markiertesZeigen() override;
    void geloescht() override { listeGeaendert(); }

private:
    std::function<bool(const QString&)> starten_;
};
