#pragma once

// Page "Dokumente" of the driver window: the PDF documents attached to the
// current driver (only their paths are stored) in the user's order. The
// page follows the driver's document list for its buttons.

#include "drivers/gui/FahrerDetailseite.h"

#include <functional>

class FahrerDokumenteSeite : public FahrerDetailseite {
    Q_OBJECT
public:
    // starten opens a document file with the system's application; true
    // when it started.
    FahrerDokumenteSeite(const Fensterdienste& dienste, std::function<bool(const QString&)> starten,
                         QWidget* parent = nullptr);

    // The buttons' actions.
    void neu();
    void speichern();
    void loeschen();
    void zeigen();

signals:
    // The selected document should move one place up or down.
    void verschieben(bool nachOben);

private:
    std::function<bool(const QString&)> starten_;
};
