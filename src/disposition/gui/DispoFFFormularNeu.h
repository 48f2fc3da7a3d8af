#pragma once

// The free pool vehicles window: which active pool vehicles are free (or
// reserved, or all of them) in a day range of the month calendar, with
// optional times; the result lies in the private work table FREIE_FAHRZEUGE
// and is listed in a grid. The selected vehicle can be booked through the
// booking dialog or shown in the main window. Made on first use, shown
// without being modal and kept for the program run.

#include "disposition/FreieFahrzeuge.h"
#include "ui/Fensterdienste.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DBGrid;
class Dataset;
class Fensterfortschritt;
class QLayout;
class QVBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;

// Moves ds to its first row whose field feld holds wert; false when there
// is none (the row stays) or the rows cannot be read.
bool ZeileWaehlen(Dataset& ds, const QString& feld, const QString& wert);

// A month calendar that selects a range of days: a click selects one day and
// anchors the range, a click with Shift held extends it from the
// anchor to the day clicked, at most 365 days. The range is highlighted.
class Tagesbereichskalender : public QCalendarWidget {
    Q_OBJECT
public:
    explicit Tagesbereichskalender(QWidget* parent = nullptr);
    static constexpr int kHoechstensTage = 365;

    void setBereich(const QDate& ersterTag, const QDate& letzterTag);
    QDate ersterTag() const { return erster_; }
    QDate letzterTag() const { return letzter_; }
    // As a click of the user: with erweitern the range grows from the anchor.
    void tagKlicken(const QDate& tag, bool erweitern);

signals:
    // The user chose another range.
    void bereichGewaehlt();

private:
    void markieren();
    QDate anker_;
    QDate erster_;
    QDate letzter_;
    QDate markiertVon_;
    QDate markiertBis_;
};

// A grid header that draws the title of the sort column bold.
class Sortierkopf : public QHeaderView {
    Q_OBJECT
public:
    explicit Sortierkopf(QWidget* parent = nullptr);
    void setSortfeld(const QString& feldname);
    const QString& sortfeld() const { return sortfeld_; }
    bool istFett(int spalte) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString sortfeld_;
};

class TDispoFFFormularNeu : public QWidget {
    Q_OBJECT
public:
    explicit TDispoFFFormularNeu(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~TDispoFFFormularNeu() override;

    // Recomputes the table for 0 free, 1 reserved, 2 all; false when the
    // period was refused (message 1504) or the computation failed.
    bool SteuerungInit(WelcheFahrzeuge welche);
    // Re-sorts the table by a column.
    void DBGridDispoFFNeu_NeuesSortfeld(const QString& sortfeldname);

    // The period of the last valid choice.
    const FreiePeriode& periode() const { return periode_; }
    WelcheFahrzeuge auswahl() const;
    // Background of the group "Welche Fahrzeuge anzeigen": red while
    // reserved or all vehicles are shown.
    QColor auswahlHintergrund() const;
    // Number of rows the last computation wrote.
    int anzahl() const { return anzahl_; }

    // Shows the vehicle in the main window: moves the vehicle list to the
    // plate and sets the booking chart to [beginn, beginn + tage]; false on
    // failure. Set by the main window.
    std::function<bool(const QString& kennzeichen, const QDateTime& beginn, int tage)>
        imHauptfensterZeigen;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;

private:
    void aufbauen();
    QWidget* leisteAufbauen();
    QLayout* steuerungAufbauen();
    void statuszeileAufbauen(QVBoxLayout* v);
    void kalenderGeklickt();
    void uhrzeitGeaendert();
    void uhrzeitUmschalten();
    void automatikUmschalten();
    void auswahlGewechselt();
    void knoepfeSetzen();
    void sortlisteFuellen();
    void suchlisteFuellen();
    void SortspalteMarkieren();
    void zeigen();
    void suchen();
    void neu();
    std::optional<std::pair<QTime, QTime>> uhrzeiten() const;
    QString markiertesKennzeichen() const;
    void tabelleOeffnen();

    Fensterdienste dienste_;
    Dataset& tabelle_;
    FreiePeriode periode_;
    QDate gueltigErster_;
    QDate gueltigLetzter_;
    QTime gueltigVon_;
    QTime gueltigBis_;
    bool ersteAktivierung_ = true;
    bool ersteAnzeige_ = true;
    bool rechnet_ = false;
    bool vorigesFensterModal_ = false;
    int anzahl_ = 0;

    QToolButton* schliessen_ = nullptr;
    QToolButton* zeigen_ = nullptr;
    QToolButton* suchen_ = nullptr;
    QToolButton* neu_ = nullptr;
    Tagesbereichskalender* kalender_ = nullptr;
    QCheckBox* uhrzeitAktiv_ = nullptr;
    QWidget* uhrzeitPanel_ = nullptr;
    QTimeEdit* uhrzeitVon_ = nullptr;
    QTimeEdit* uhrzeitBis_ = nullptr;
    QCheckBox* automatisch_ = nullptr;
    QPushButton* berechnen_ = nullptr;
    QGroupBox* welche_ = nullptr;
    QRadioButton* welcheKnopf_[3] = {};
    QComboBox* sortfeld_ = nullptr;
    QComboBox* suchliste_ = nullptr;
    DBGrid* grid_ = nullptr;
    Sortierkopf* kopf_ = nullptr;
    QLabel* ueberschrift_ = nullptr;
    QLabel* anzahlLabel_ = nullptr;
    QLabel* zeitraumLabel_ = nullptr;
    QProgressBar* balken_ = nullptr;
    std::unique_ptr<Fensterfortschritt> fortschritt_;
};
