#pragma once

// What the sub-pages of the vehicle's master data share: every field is
// bound to the current row of the vehicle list, each sub-page's "Speichern"
// posts that row, and captions the user renamed in the settings replace the
// defaults.

#include "ui/Fensterseite.h"

#include <functional>

class Dataset;
class DBComboBox;
class DBEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

class Fahrzeugseite : public Fensterseite {
    Q_OBJECT
public:
    using Fensterseite::Fensterseite;

protected:
    Dataset& fahrzeuge() const;
    DBEdit* feld(QWidget* parent, const QString& objektname, const QString& spalte) const;
    // "&Speichern" of a sub-page: posts the vehicle; with nothing to save,
    // the information message meldung.
    QToolButton* speichernKnopf(const QString& objektname, const QString& hinweis, int meldung);
    // The page's layout with that button alone on top.
    QVBoxLayout* layoutMitSpeichernKnopf(const QString& objektname, const QString& hinweis,
                                         int meldung);
    // Refills box from the lookup list whenever its list opens.
    void nachschlagelisteBinden(DBComboBox* box, const QString& tabelle, const QString& spalte);
    // Free-field and equipment labels of this page get the names of the
    // settings where those are not empty.
    void feldnamenAnwenden();

private:
    void speichern(int meldung);
};

// While a new vehicle is being inserted, seite of tabs cannot be left
// (warning 6). After every change that is allowed, nachWechsel gets the new
// page.
void neuesFahrzeugHaeltSeite(QTabWidget* tabs, QWidget* seite, Dataset& fahrzeuge,
                             Dialogdienst& dialoge, std::function<void(QWidget*)> nachWechsel = {});
