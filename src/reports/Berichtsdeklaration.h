#pragma once

// The variables each project gets besides the fields of its data. The
// values that live in windows (captions, labels of the evaluation windows,
// the current record of a list) are handed in through Berichtsangaben,
// filled at the moment of printing by the one preparation per report kind
// (reports/Berichtsvorbereitung.h) that the windows and the command line
// share, so both print the same texts.

#include "reports/Berichtsvariablen.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// A record's columns as name and text, in column order.
using Berichtszeile = std::vector<std::pair<QString, QString>>;

// The sum labels of the fleet cost window and of the vehicle evaluation
// page, as texts.
struct Kostensummentexte {
    QString gesamtkosten, fixkosten, varkosten, gefKm, dieselL, benzinL, elektroKwh;
};

struct Berichtsangaben {
    // The job's current record: for the list reports the current row of the
    // window's list, for the one-record reports the record printed. When not
    // set, the first row of the job's data is taken. A provider may throw
    // (a column that is missing): the declarations stop there.
    std::function<Berichtszeile()> aktuelleZeile;
    // The current vehicle of the main window's list (vehicle reports 7-9).
    // When not set, the first row of the job's data is taken.
    std::function<Berichtszeile()> aktuellesFahrzeug;

    QDate programmstart;                 // TERMINE_AKTUELLES_DATUM
    std::array<QString, 50> terminnamen; // NAME_TERMIN1..50 of SYSTEM
    // The legend of the due-date list: its marks, and what the window's
    // colours stand for (TERMINE_LEGENDE_ZEICHEN, TERMINE_LEGENDE_FARBEN).
    QString terminlegendeZeichen, terminlegendeFarben;

    // Appointment details (TermInfo.lst).
    std::array<QString, 4> terminInfoFreifelder; // NAME_TERMININFO_FREIFELD1..4
    QString terminInfoLabel1, terminInfoLabel2;
    QString terminBezeichnung, terminWert;

    std::array<QString, 15> stammdatenFreifelder; // LblFreifeld1..15
    std::array<QString, 15> fahrerFreifelder;     // LblFreifeld1Fahrer..15
    std::array<QString, 10> fahrerterminnamen;    // LblNameFahrerTermin1..10

    std::array<QString, 20> kostenarten; // NAME_VARKOSTEN_KOSTENART1..20

    // Fleet cost window.
    QString sicht, filter;
    Kostensummentexte fuhrparkSummen;

    // Vehicle evaluation page.
    QString fahrzeugSicht;       // "Jahr 2024"
    QString auswertungszeitraum; // heading LblFahrzeugauswertungTop
    std::array<QString, 20> fahrzeugSummeKosten;
    Kostensummentexte fahrzeugSummen;
    QString verbrauchLiter100Km, verbrauchKwh100Km, kostenProKm;

    QDate stichtag; // limit date of the last driver due-date check

    // The folder chart pictures are written to (shared documents + "Tevano/").
    QString grafikordner;
};

// Declares the variables of the project (file name only, case-insensitive)
// into *variablen, which is emptied first; a project without declarations
// leaves it untouched. An error in the middle ends the declarations of the
// project; what was declared stays. Returns false after such an error.
bool variablenDeklarieren(const QString& projektdatei, const Berichtsangaben& angaben,
                          Berichtsvariablen& variablen);

// The path GRAFIKPFAD receives for a chart report's picture file.
QString grafikpfad(const Berichtsangaben& angaben, const QString& grafikdatei);
