#pragma once

// Page "Dokumente" of the driver window: the PDF documents attached to the
// current driver (only their paths are stored) in the user's order. The
// page follows the driver's document list for its buttons.

#include "ui/Fensterseite.h"

#include <functional>

class DBGrid;
class QToolButton;

class FahrerDokumenteSeite : public Fensterseite {
    Q_OBJECT
public:
    // starten opens a document file with the system's application; true
    // when it started.
    FahrerDokumenteSeite(const Fensterdienste& dienste, std::function<bool(const QString&)> starten,
                         QWidget* parent = nullptr);

    // The lists have been opened: the buttons follow the right and the rows.
    void knoepfeSetzen();

    // The buttons' actions.
    void neu();
    void speichern();
    void loeschen();
    void zeigen();

signals:
    // The selected document should move one place up or down.
    void verschieben(bool nachOben);

private:
    // Documents may be added, changed, moved and deleted.
    bool darfAendern() const;
    void zeilenknoepfeSetzen();

    std::function<bool(const QString&)> starten_;
    DBGrid* grid_ = nullptr;
    QToolButton* loeschen_ = nullptr;
    QToolButton* oeffnen_ = nullptr;
    QList<QToolButton*> aenderer_;
};
