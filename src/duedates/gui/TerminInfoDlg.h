#pragma once

// The appointment details of one listed slot: the agreed workshop date and
// times, four free fields and a memo, stored in TERMININFO. Opened modally
// from the due-date window for the slot selected there.

#include "ui/Fensterdienste.h"

#include <QDialog>

#include <array>

class QLayout;
class QVBoxLayout;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The slot the dialog works on, handed over by the due-date window.
struct TerminAuswahl {
    QString kennzeichen;
    QString spalte;     // "TERMIN27"
    QString info;       // the vehicle's INFO
    QString terminname; // NAME_TERMIN27 of SYSTEM
    QString wert;       // the slot's value without marker
};

class TTerminInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Result after "&Löschen", confirmed or not.
    static constexpr int kGeloescht = 99;

    explicit TTerminInfoDlg(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // Set before every showing; the dialog loads the slot's row when shown.
    void setAuswahl(const TerminAuswahl& auswahl) { auswahl_ = auswahl; }
    const TerminAuswahl& auswahl() const { return auswahl_; }

    void TerminInfoLaden();
    // "&Schliessen": stores the details as shown and closes with OK.
    void Speichern();
    // "&Löschen": asks, deletes on yes, closes with 99 in either case.
    void Loeschen();
    // "&Drucken": the stored row to the printer; nothing without one.
    void Drucken();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* leisteAufbauen();
    QLayout* kalenderAufbauen();
    QLayout* felderAufbauen();
    void memoAufbauen(QVBoxLayout* inhalt);
    void kalenderDoppelklick();
    void datumUhrzeitLoeschen();
    void uhrzeitWaehlen(QComboBox* box, const QString& text);

    Fensterdienste dienste_;
    TerminAuswahl auswahl_;
    QLabel* ueberschrift_ = nullptr;
    QLabel* fahrzeug_ = nullptr;
    QRadioButton* von_ = nullptr;
    QRadioButton* bis_ = nullptr;
    QCalendarWidget* kalender_ = nullptr;
    QLineEdit* terminVon_ = nullptr;
    QLineEdit* terminBis_ = nullptr;
    QComboBox* uhrzeitVon_ = nullptr;
    QComboBox* uhrzeitBis_ = nullptr;
    std::array<QLabel*, 4> freifeldLabels_{};
    std::array<QLineEdit*, 4> freifelder_{};
    QPlainTextEdit* memo_ = nullptr;
};
