#pragma once

// Sub-page "Dokumente" of the vehicle's master data: the PDF documents
// attached to the current vehicle (only their paths are stored) in a
// user-defined order; a document opens in the desktop's PDF application.

#include "ui/Anhangseite.h"

class DokumenteSeite : public Anhangseite {
    Q_OBJECT
public:
    explicit DokumenteSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // Chooses a document and attaches it at once.
    void neu() override;

protected:
    void markiertesZeigen() override;
};
