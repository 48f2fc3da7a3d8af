#pragma once

// Sub-page "Stammdaten" of the vehicle: identity, technical and
// organisational data and the free fields of the current vehicle.

#include "vehicles/gui/Fahrzeugseite.h"

class DBComboBox;
class DBEdit;

class FahrzeugStammdatenSeite : public Fahrzeugseite {
    Q_OBJECT
public:
    explicit FahrzeugStammdatenSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // What the record rules ask of the plate and info fields.
    void kennzeichenFokussieren();
    void kennzeichenEditierbar(bool editierbar);
    void infoHinweis(const QString& text);
    // Focus on the info field when it can take it.
    void infoFokussieren();

signals:
    // A quick-filter button: the search window with this column and term.
    void schnellfilter(const QString& spalte, const QString& begriff);

private:
    void antriebsartenFuellen();

    DBEdit* kennzeichen_ = nullptr;
    DBEdit* info_ = nullptr;
    DBComboBox* antriebsart_ = nullptr;
};
