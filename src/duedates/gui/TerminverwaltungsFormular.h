#pragma once

// The due-date window: every vehicle with due or soon-due slots, one row per
// vehicle and one column per slot, the cells coloured by urgency. From here
// the user advances one slot, the listed slots of a vehicle or of all
// vehicles, opens a slot's appointment details, jumps to the vehicle in the
// main window and prints the list. Its list is the private work table
// TERMINE, rebuilt at every activation and after every change of the
// window's settings.

#include "ui/Fensterdienste.h"

#include <QDeadlineTimer>
#include <QMainWindow>
#include <QStyledItemDelegate>

#include <functional>

class DBGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class TKalenderFormular;
class TTerminInfoDlg;
class Terminverwaltung;
struct Zellenstil;

// Draws the cells of the due-date grid in the colours of their urgency.
class TerminZellenDelegat : public QStyledItemDelegate {
public:
    TerminZellenDelegat(DBGrid* grid, const Terminverwaltung& termine);
    // The style of a cell as it is drawn now; none when it keeps the
    // grid's default look (colours off, no rows, or nothing to mark).
    Zellenstil zellenstil(const QModelIndex& index) const;

    // The forecast of an odometer cell as its tooltip: prognose gives the
    // text for plate and slot reading.
    using Prognose = std::function<QString(const QString& kennzeichen, qint64 km)>;
    void setPrognose(Prognose prognose) { prognose_ = std::move(prognose); }
    // The tooltip of a cell; empty for any but a listed odometer slot.
    QString prognoseText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    DBGrid* grid_;
    const Terminverwaltung& termine_;
    Prognose prognose_;
};

class TTerminverwaltungsFormular : public QMainWindow {
    Q_OBJECT
public:
    explicit TTerminverwaltungsFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~TTerminverwaltungsFormular() override;

    // Shows the window (not modal) and brings it to the front.
    void zeigen();
    // Empties and refills the list for the window's settings (TermineAufbauen
    // with panels, progress bar, widths, layout and column visibility).
    void TermineNeuAufbauen();
    // The calendar window of the options menu.
    void kalenderZeigen();
    TKalenderFormular* kalender();

    // The handlers of the tool bar, in the order of the buttons.
    void MarkiertenTerminFortschreiben();
    void FahrzeugTermineFortschreiben();
    void AlleTermineFortschreiben();
    void ZeigeFahrzeug();
    void TerminInfoZeigen();
    void TermineDrucken(bool vorschau);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QWidget* werkzeugleisteAufbauen();
    QWidget* kopfAufbauen();
    void statusAufbauen();

    void aufbauPlanen();
    // After a handler: the list once more, and the activation the handler's
    // message boxes cause when they close is not another rebuild.
    void nachHandlung();
    bool TermineVorhanden();
    // Field of the selected column; empty after message 503.
    QString TerminfeldMarkiert();
    // Field of the marked due-date cell (empty when the list is empty or no
    // due-date column is marked, after the message); wert gets the cell's
    // value without its mark.
    QString markierterTermin(QString& wert);
    // Advances every listed slot of the current row; false for none.
    void zeileFortschreiben();
    void fahrzeuglisteAktualisieren();
    void SchwellenAnzeigen();
    void SpaltenbreitenSetzen();
    void TerminSpaltenBeschriften();
    void TerminSpaltenSichtbarkeit();
    void ersteSpalteWaehlen();
    void zeitraumGewaehlt(int index);
    void stichtagGewaehlt();
    void werkstattWechseln();
    QString spaltentitel(const QString& feld) const;

    Fensterdienste dienste_;
    Terminverwaltung& tv_;
    Dataset& ds_;
    bool ersteAktivierung_ = true;
    bool baut_ = false;
    bool aufbauGeplant_ = false;
    int beschaeftigt_ = 0;
    QDeadlineTimer aktivierungUebergehen_;

    QProgressBar* fortschritt_ = nullptr;
    QGroupBox* zeitraumPanel_ = nullptr;
    QComboBox* zeitraum_ = nullptr;
    QDateEdit* stichtag_ = nullptr;
    QLabel* stichtagLabel_ = nullptr;
    QLabel* werkstattLabel_ = nullptr;
    DBGrid* grid_ = nullptr;
    QLabel* anzahl_ = nullptr;
    QLabel* vorwarnTage_ = nullptr;
    QLabel* vorwarnKm_ = nullptr;
    QLabel* warnTage_ = nullptr;
    QLabel* warnKm_ = nullptr;
    QAction* farbig_ = nullptr;
    QAction* vorwarnungen_ = nullptr;
    TTerminInfoDlg* terminInfo_ = nullptr;
    TKalenderFormular* kalender_ = nullptr;
};
