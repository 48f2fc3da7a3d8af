#pragma once

// The base of the pages that list and edit records of the current vehicle
// with a bar of their own (variable costs; damages and history): New,
// Change (which turns into Cancel while changing), Save and Delete, the
// page's button-state table, and the three states browsing, creating and
// changing. A page adds its fields, its checks before saving, the default
// values of a new record and its own extra buttons; the routing of the bar
// to the dataset, the messages around it and the rights live here once.

#include "ui/Fensterseite.h"

#include <functional>
#include <vector>

class Dataset;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

class Datensatzseite : public Fensterseite {
    Q_OBJECT
public:
    enum class Zustand { Blaettern, Anlegen, Aendern };
    // What the state routine of a page is called with.
    enum class Ereignis { Neu, Kopieren, Aendern, Speichern, Loeschen, Cancel };
    // One cell of the button-state table.
    enum class Schaltung { An, Aus, Bleibt };
    // When a button may be enabled at all: beyond the table, the list's
    // current row and the workstation's change right decide.
    enum class Knopfart {
        Anlegen,  // needs the change right
        Aendernd, // needs a current row and the change right
        Zeigend,  // needs a current row
    };
    struct Knopfangaben {
        QString name, text, hinweis;
    };
    struct Leiste {
        Knopfangaben neu, aendern, speichern, loeschen;
        QString cancelText = QStringLiteral("&Cancel");
        QString cancelHinweis =
            QStringLiteral("Abbrechen - verwerfen Sie die gemachten Änderungen");
    };
    struct Meldungen {
        QString neuFehler, speicherFehler, loeschFrage, loeschFehler;
    };
    struct Rechte {
        bool Arbeitsplatzrechte::*sehen = nullptr;   // nullptr: always visible
        bool Arbeitsplatzrechte::*aendern = nullptr; // nullptr: always allowed
    };
    // One row of the table: the event and one cell per button in the order
    // of the bar (New, Change, Save, Delete, then the page's own buttons).
    struct Tabellenzeile {
        Ereignis ereignis;
        std::vector<Schaltung> knoepfe;
    };

    Datensatzseite(const Fensterdienste& dienste, const QString& objektname, Dataset& liste,
                   const Leiste& leiste, const Meldungen& meldungen, Rechte rechte,
                   QWidget* parent = nullptr);

    Zustand zustand() const { return zustand_; }
    Dataset& liste() const { return liste_; }
    bool darfAendern() const { return darfAendern_; }
    // Without the change right the changing buttons stay disabled whatever
    // happens; an entry being created or changed is dropped.
    void setDarfAendern(bool darf);

    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;

    // The list moved (or the page is shown): buttons that need a row follow
    // it. While creating or changing the table alone decides.
    void zeilenknoepfeSetzen();
    // Applies one row of the button-state table.
    void ereignisAnwenden(Ereignis ereignis);

    // The bar's actions, as the buttons trigger them.
    void neu();
    void aendernUmschalten();
    void speichern();
    void loeschen();

    QToolButton* neuKnopf() const { return knoepfe_[0].knopf; }
    QToolButton* aendernKnopf() const { return knoepfe_[1].knopf; }
    QToolButton* speichernKnopf() const { return knoepfe_[2].knopf; }
    QToolButton* loeschenKnopf() const { return knoepfe_[3].knopf; }

signals:
    void zustandGewechselt(Datensatzseite::Zustand zustand);

protected:
    // A page's own button in the bar, after the standard ones; its column in
    // the table follows theirs in the order of adding.
    QToolButton* knopfHinzufuegen(const Knopfangaben& angaben, Knopfart art);
    // Replaces the table; events without a row leave all buttons alone.
    void setKnopftabelle(std::vector<Tabellenzeile> tabelle);
    // Enabled while creating or changing.
    void setEditbereich(QWidget* bereich);
    // The page's list; disabled while creating or changing when sperren.
    void setListenansicht(QWidget* ansicht, bool sperrenBeimBearbeiten);
    // Gets the focus when creating or changing starts.
    void setFokusfeld(QWidget* feld) { fokusfeld_ = feld; }
    // Below the bar: where the page puts its content.
    QVBoxLayout* inhalt() const { return inhalt_; }
    QHBoxLayout* leistenlayout() const { return leistenlayout_; }

    // Starts creating a record: a new row, vorbelegen fills it, then the
    // state, the panel and the table's row for ereignis; on a database
    // error fehlertext is shown and the page stays browsing.
    void anlegenBeginnen(Ereignis ereignis, const std::function<void(Dataset&)>& vorbelegen,
                         const QString& fehlertext);

    // Default values of a record made by "New".
    virtual void neuVorbelegen(Dataset&) {}
    // Checks before saving; a failure shows its own message and returns
    // false, and the record stays as it is.
    virtual bool eingabenPruefen() { return true; }

private:
    struct Leistenknopf {
        QToolButton* knopf;
        Knopfart art;
    };
    void zustandSetzen(Zustand z);
    void schalten(const Leistenknopf& k, bool an);
    bool erlaubt(const Leistenknopf& k) const;
    void aendernBeschriften(bool alsCancel);

    Dataset& liste_;
    Leiste leiste_;
    Meldungen meldungen_;
    Rechte rechte_;
    std::vector<Leistenknopf> knoepfe_;
    std::vector<Tabellenzeile> tabelle_;
    Zustand zustand_ = Zustand::Blaettern;
    bool darfAendern_ = true;
    QWidget* editbereich_ = nullptr;
    QWidget* listenansicht_ = nullptr;
    bool listeSperren_ = false;
    QWidget* fokusfeld_ = nullptr;
    QVBoxLayout* inhalt_ = nullptr;
    QHBoxLayout* leistenlayout_ = nullptr;
};
