#pragma once

// What the pictures and documents pages of vehicles and drivers share: a
// list of file paths attached to the current record in the user's order,
// the buttons to add, store, delete, show and move an entry, the rights and
// the button states that follow the list. What differs is passed in as an
// Anhangart; adding and showing an entry are each page's own.

#include "common/Sortierung.h"
#include "ui/Fensterseite.h"

#include <QLoggingCategory>
#include <QStringList>
#include <functional>

class DBGrid;
class Dataset;
class QHBoxLayout;
class QToolButton;
class TDataModuleFuhrpark;

// A button of the page: object name, caption and hint; whether it needs
// the right to change and whether it needs an entry.
struct Anhangknopf {
    const char* name;
    QString text;
    QString hinweis;
    bool aendernd = true;
    bool zeile = true;
};

struct Anhangart {
    QString seitenname;
    bool Arbeitsplatzrechte::*sehrecht;
    bool Arbeitsplatzrechte::*aenderrecht;
    Dataset TDataModuleFuhrpark::*liste;
    Sortierliste sortierliste;
    // "picture" or "document", for the log.
    const char* wort;
    Anhangknopf neu, aendern, loeschen, oeffnen, auf, ab;
    const char* gridname;
    // The caption of the DATUM column; empty: the field's own.
    QString datumsname;
    // Messages: nothing to delete, the question before deleting, nothing to show.
    int keinEintragLoeschen, loeschfrage, keinEintragZeigen;
    // The log the page writes to.
    const QLoggingCategory& (*protokoll)() = nullptr;
    // Stores the changed rows of the list.
    std::function<void(Dataset&)> speichern{};
    // Moves the marked entry; empty: swaps it in the sortierliste.
    std::function<void(bool nachOben)> verschieben{};
    // Fields of the list that are not shown.
    QStringList verborgen{QStringLiteral("KENNZEICHEN"), QStringLiteral("SORTIERUNG")};
    // The move arrows sit in the button bar instead of beside the list.
    bool pfeileInLeiste = false;
};

class Anhangseite : public Fensterseite {
    Q_OBJECT
public:
    Anhangseite(const Fensterdienste& dienste, const Anhangart& art, QWidget* parent);

    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;

    // The buttons' actions.
    virtual void neu() = 0;
    void aenderungenSpeichern();
    void loeschen();
    void zeigen();
    void verschieben(bool nachOben);

protected:
    Dataset& liste() const;
    bool hatEintraege() const;
    bool darfAendern() const { return darfAendern_; }
    // The list changed (another vehicle, another row, a refresh): the
    // buttons follow it. Each page calls it once at the end of its own
    // constructor.
    void listeGeaendert();
    // What a page does besides when the list changed.
    virtual void listeGefolgt(bool hatEintraege, bool darfAendern);
    // After a deletion was answered.
    virtual void geloescht() {}
    // Shows the marked entry; called only when the list has one.
    virtual void markiertesZeigen() = 0;

    // The button bar (the page may add to it) and the area holding the
    // move arrows and the list, which the page places.
    QHBoxLayout* leiste_ = nullptr;
    QWidget* listenbereich_ = nullptr;
    QToolButton* oeffnenKnopf() const { return oeffnen_; }

private:
    const Anhangart art_;
    bool darfAendern_ = true;
    DBGrid* grid_ = nullptr;
    QToolButton *neu_ = nullptr, *aendern_ = nullptr, *loeschen_ = nullptr, *oeffnen_ = nullptr,
                *auf_ = nullptr, *ab_ = nullptr;
};
