#pragma once

// The settings window: captions of fields and due-date slots, the slot
// definitions, cost types, lookup lists, colours and font sizes, the layout
// reset and the workstation's options, in the single row of SYSTEM (the
// installation) and of SYSTEMPRV (this workstation). Made once at start,
// hidden; making it applies the stored colours to the main window. Shown
// modally, on a page chosen by its caption.

#include "settings/Einstellungen.h"
#include "ui/Fensterdienste.h"

#include <QDialog>

#include <array>

class DBEdit;
class DBGrid;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;

class ArbeitsplatzrechteSeite;
class ErinnerungSeite;

// Asked when the window closes with changes not saved yet.
inline const QString kEinstellungenGeaendertFrage =
    QStringLiteral("Die Einstellungen wurden geändert und noch nicht gespeichert.\n"
                   "Sollen die Änderungen jetzt gespeichert werden?");

class TEinstellungenFormular : public QDialog {
    Q_OBJECT
public:
    // hauptfenster: the window the colours apply to (at creation and each
    // time this window closes); may be null.
    explicit TEinstellungenFormular(const Fensterdienste& dienste, QWidget* hauptfenster = nullptr);
    ~TEinstellungenFormular() override;

    // Shows the window modally on the page with this caption ("Terminvorgaben",
    // "Fahrer Feldbezeichnungen", ...); an empty or unknown caption keeps the
    // page last shown.
    int zeigen(const QString& seitentitel = {});
    // Puts the content of the page "Arbeitsplatzrechte" (object name
    // "TabSheetRechte") in place of what it held.
    void rechteseiteEinsetzen(QWidget* inhalt);

    // The colour settings in force for this run.
    const Farbeinstellungen& farben() const { return farben_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public slots:
    void done(int r) override;

private:
    QWidget* rechteseiteAufbauen();
    QWidget* allgemeinAufbauen();
    QWidget* kfzFelderAufbauen();
    QWidget* fahrerFelderAufbauen();
    QWidget* terminbezeichnungenAufbauen();
    QWidget* terminvorgabenAufbauen();
    QWidget* datenbankAufbauen();
    QWidget* farbenAufbauen();
    QWidget* dispositionAufbauen();
    QWidget* varKostenAufbauen();
    // A page inside a scroll area, with its object name.
    QWidget* seite(const QString& objektname, QWidget* inhalt);

    // A group of edits on the columns spalte1 ... spalteN of ds, labelled
    // "text 1" ... "text N", in rows of spalten; the first nurLesenBis are
    // read-only.
    QWidget* feldgruppe(QWidget* parent, const QString& titel, Dataset& ds, const QString& spalte,
                        int von, int bis, const QString& text, int spalten, int nurLesenBis = 0);
    DBEdit* edit(QWidget* parent, Dataset& ds, const QString& spalte, const QString& name = {});

    void startwerteAnwenden();
    void intervallnamenSetzen();
    void nachschlagelisteOeffnen(int nr);
    void nachschlagebegriffLoeschen();
    void ansichtenZuruecksetzen();
    void farbeWaehlen(Farbeinstellung& teil, bool hintergrund);
    void groesseGewaehlt(Farbeinstellung& teil, const QString& text);
    void beispieleZeigen();
    // False after the error was shown.
    bool speichern();
    // Something typed, ticked or chosen (colours included) is not saved.
    bool hatAenderungen() const;

    Fensterdienste dienste_;
    TDataModuleFuhrpark& dm_;
    QWidget* hauptfenster_;
    Farbeinstellungen farben_;

    QTabWidget* seiten_ = nullptr;
    QWidget* rechteseite_ = nullptr;
    ArbeitsplatzrechteSeite* rechte_ = nullptr;
    ErinnerungSeite* erinnerung_ = nullptr;
    QVBoxLayout* rechteLayout_ = nullptr;
    std::array<QLabel*, 50> intervallLabels_{};
    // Lookup lists: its own query on the main database.
    Dataset nachschlagen_{QStringLiteral("ZQueryNachschlagetabelle")};
    QButtonGroup* tabellenwahl_ = nullptr;
    DBGrid* nachschlageGrid_ = nullptr;
    QPushButton* loeschen_ = nullptr;
    QLabel* beispielInfozeile_ = nullptr;
    QLabel* beispielFelder_ = nullptr;
    QLabel* beispielTabelle_ = nullptr;
    std::array<QComboBox*, 3> groessen_{};
};
