#pragma once

// Data-aware controls: each shows one field of the current row of a Dataset
// and writes what the user types back into it. Typing puts the dataset into
// edit state; a read-only dataset makes its controls read-only. Values that
// need converting (dates, numbers) are handed to the dataset when the row is
// saved, so half-typed input is never refused while typing.

#include "common/Feldpositionen.h"
#include "data/Dataset.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <functional>

class DatasetModell;
class Dialogdienst;
class QCalendarWidget;
class QFrame;

// What every data-aware control shares: the binding and its bookkeeping.
class Feldbindung : public QObject {
    Q_OBJECT
public:
    explicit Feldbindung(QWidget* control);
    ~Feldbindung() override;
    void binden(Dataset* ds, const QString& feld);
    Dataset* dataset() const { return ds_; }
    const QString& feldname() const { return feld_; }
    const Feld* feld() const;
    // The control's own read-only switch, on top of the dataset's.
    void setNurLesen(bool nurLesen);
    bool nurLesen() const;
    // The user changed the control: edit state, and remember to hand over.
    bool benutzerAenderung();
    bool hatAenderung() const { return geaendert_; }
    // Before the user changes the control: edit state; false when the
    // dataset refuses (the control then keeps the stored value).
    bool bearbeitenVorbereiten();
    // Read-only as the user sees it: own switch, dataset read-only, closed
    // or not writable, or no such field.
    bool wirksamNurLesen() const;
    // The field's value as the control shows it.
    QString anzeigetext() const;
    // Shows the stored value again and drops what the user typed.
    void anzeigenAktualisieren();
    // Hands the typed value over now; an error is shown and the input stays.
    void jetztUebernehmen();
    // Focus left the control: hand over while the row is being edited; a
    // value that does not convert stays pending and fails the post.
    void uebernehmenWennBearbeitet();
    // True while the binding itself puts a value into the control.
    bool zeigtGeradeAn() const { return zeigt_; }
    // Where errors of the first keystroke are shown; without one they are
    // only logged.
    void setDialogdienst(Dialogdienst* d) { dialoge_ = d; }
    // The label beside the control: messages about the field name it as the
    // user reads it. Without one they use the field's column title.
    void setBeschriftung(QLabel* label) { beschriftung_ = label; }
    QString bezeichnung() const;

    std::function<void()> anzeigen;       // show the field's value
    std::function<fb::Value()> wertHolen; // the control's value for the dataset
    std::function<void(bool)> nurLesenSetzen;

private:
    // fokusBeiFehler: a value that does not convert puts the cursor back
    // into the control (not when the focus is just leaving it).
    void uebernehmen(bool fokusBeiFehler = true);
    void aktualisieren();
    void datenGewechselt();
    bool wirdBearbeitet() const;
    void fehlerZeigen(const QString& text);
    // Brings the control's page forward and puts the cursor into it.
    void fokussieren();

    QWidget* control_;
    QPointer<QLabel> beschriftung_;
    Dialogdienst* dialoge_ = nullptr;
    bool zeigt_ = false;
    QPointer<Dataset> ds_;
    QString feld_;
    bool eigenesNurLesen_ = false;
    bool geaendert_ = false;
    bool intern_ = false;
    int uebernahmeId_ = -1;
    QList<QMetaObject::Connection> verbindungen_;
};

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void binden(Dataset* ds, const QString& feld) { bindung_.binden(ds, feld); }
    Feldbindung& bindung() { return bindung_; }
    // At most this many characters are typed, fewer when the column holds
    // fewer; 0 = as many as the column holds. Use it instead of
    // setMaxLength, which the binding sets from the column.
    void setHoechstlaenge(int zeichen);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    int laenge() const;
    Feldbindung bindung_;
    int hoechstlaenge_ = 0;
};

// A date field: "dd.MM.yyyy" text, a calendar button to pick a date.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    // Opens the calendar below the field (the button does the same).
    void kalenderZeigen();
    QCalendarWidget* kalender() const { return kalender_; }

private:
    void datumGewaehlt(const QDate& datum);
    QAction* kalenderKnopf_ = nullptr;
    QFrame* popup_ = nullptr;
    QCalendarWidget* kalender_ = nullptr;
};

class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    // Editable boxes accept any text; list-only boxes only their entries.
    explicit DBComboBox(bool editierbar = true, QWidget* parent = nullptr);
    void binden(Dataset* ds, const QString& feld) { bindung_.binden(ds, feld); }
    Feldbindung& bindung() { return bindung_; }
    // Replaces the entries, keeping the shown text.
    void eintraegeSetzen(const QStringList& eintraege);
    void showPopup() override;

signals:
    // Just before the list opens: the owner refills it.
    void listeWirdGeoeffnet();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void auswahl(int index);
    void textZeigen(const QString& text);
    QString gezeigterText() const;
    Feldbindung bindung_;
    bool nurLesen_ = false;
};

// "J" when ticked, "N" otherwise.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& text = {}, QWidget* parent = nullptr);
    void binden(Dataset* ds, const QString& feld) { bindung_.binden(ds, feld); }
    Feldbindung& bindung() { return bindung_; }

protected:
    void nextCheckState() override;

private:
    Feldbindung bindung_;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void binden(Dataset* ds, const QString& feld) { bindung_.binden(ds, feld); }
    Feldbindung& bindung() { return bindung_; }
    void setMaximaleLaenge(int zeichen) { maxLaenge_ = zeichen; }
    // The limit in force: the own one, else the size of a text field.
    int maximaleLaenge() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void textGeaendert();
    Feldbindung bindung_;
    int maxLaenge_ = 0;
    bool intern_ = false;
};

// The nine buttons over a dataset: first, prior, next, last, insert, delete,
// post, cancel, refresh. Buttons are enabled as the dataset's state allows.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Knopf {
        Erster,
        Vorheriger,
        Naechster,
        Letzter,
        Einfuegen,
        Loeschen,
        Speichern,
        Abbrechen,
        Aktualisieren,
        AnzahlKnoepfe
    };
    explicit DBNavigator(QWidget* parent = nullptr);
    void binden(Dataset* ds);
    void setDialogdienst(Dialogdienst* d) { dialoge_ = d; }
    void setHinweise(const QStringList& neun);
    QToolButton* knopf(Knopf k) const { return knoepfe_[k]; }
    void zustandAktualisieren();

signals:
    // Emitted before the button acts; setting *abfangen stops its own action
    // (the main window handles delete itself).
    void vorAktion(DBNavigator::Knopf knopf, bool* abfangen);

private:
    void aktion(Knopf k);
    QList<QMetaObject::Connection> verbindungen_;
    QPointer<Dataset> ds_;
    Dialogdienst* dialoge_ = nullptr;
    QToolButton* knoepfe_[AnzahlKnoepfe] = {};
};

// A grid over a dataset: a table view over its model whose current row
// follows the dataset and the other way round. The current vehicle's row can
// be painted in its own colour.
class DBGrid : public QTableView, public GridSpalten {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void binden(Dataset* ds);
    // Whether a cell can be edited in place (double click, F2 or typing).
    void setBearbeitbar(bool bearbeitbar);
    Dataset* dataset() const { return ds_; }
    DatasetModell* modell() const { return modell_; }
    // Width of the column that shows the field, -1 when the grid has none.
    // Widths are kept by field name across reopening and reordering.
    int spaltenbreite(const QString& feldname) const override;
    void setSpaltenbreite(const QString& feldname, int breite) override;
    // Background of the current row (not of the focused cell); invalid = none.
    void setAktuelleZeileFarbe(const QColor& farbe);
    // Header titles as shown (after markers).
    QString spaltentitel(int spalte) const;
    QString feldInSpalte(int spalte) const;
    QColor aktuelleZeileFarbe() const { return aktuelleFarbe_; }
    // Where errors of moving to a row or of cell edits are shown; without
    // one they are only logged.
    void setDialogdienst(Dialogdienst* d) { dialoge_ = d; }
    Dialogdienst* dialogdienst() const { return dialoge_; }

signals:
    void rechtsklick();
    void titelGeklickt(const QString& feldname);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zeileFolgen();
    void spaltenbreitenSetzen();
    void spaltenUmordnen();
    int standardbreite(const Feld& f) const;

    QPointer<Dataset> ds_;
    DatasetModell* modell_ = nullptr;
    QColor aktuelleFarbe_;
    bool intern_ = false;
    bool spaltenAufbau_ = false;
    bool umordnenGeplant_ = false;
    int letzteSpalte_ = 0;
    QHash<QString, int> breiten_;
    Dialogdienst* dialoge_ = nullptr;
    QList<QMetaObject::Connection> verbindungen_;
};

// Ties a label to the data-aware control it names (DBEdit, DBComboBox,
// DBCheckBox, DBMemo); other widgets are left alone.
void beschriftungZuordnen(QLabel* label, QWidget* feld);
