#pragma once

// Sub-page "Dokumente" of the vehicle's master data: the PDF documents
// attached to the current vehicle (only their paths are stored) in a
// user-defined order; a document opens in the desktop's PDF application.

#include "ui/Fensterseite.h"

class DBGrid;
class QToolButton;

class DokumenteSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit DokumenteSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;

    // The buttons' actions.
    void neu();
    void aenderungenSpeichern();
    void loeschen();
    void zeigen();
    void verschieben(bool nachOben);

private:
    bool hatDokumente() const;
    // The list changed: the buttons follow it.
    void listeGeaendert();

    bool darfAendern_ = true;
    DBGrid* grid_ = nullptr;
    QToolButton *neu_ = nullptr, *aendern_ = nullptr, *loeschen_ = nullptr, *oeffnen_ = nullptr,
                *auf_ = nullptr, *ab_ = nullptr;
};
