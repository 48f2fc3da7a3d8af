#pragma once

// Sub-page "Stammdaten" of the vehicle: identity, technical and
// organisational data and the free fields of the current vehicle.

#include "vehicles/gui/Fahrzeugseite.h"

#include <functional>

class DBComboBox;
class DBEdit;
class QLabel;
class QScrollArea;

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
    struct Raster;
    void zeileHinzu(Raster& r, int gruppe, QLabel* label, QWidget* feldWidget);
    DBEdit* textfeld(Raster& r, int gruppe, const QString& titel, const QString& name,
                     const QString& spalte);
    void filterKnopf(Raster& r, int gruppe, const QString& name, const QString& hinweis,
                     const QString& spalte, std::function<QString()> begriff);
    void ersteGruppeAufbauen(Raster& r);
    void zweiteGruppeAufbauen(Raster& r);
    void breitenSetzen(Raster& r, QScrollArea* scroll);
    void antriebsartenFuellen();

    DBEdit* kennzeichen_ = nullptr;
    DBEdit* info_ = nullptr;
    DBComboBox* antriebsart_ = nullptr;
};
