#pragma once

// What the due-date list's colours and marks mean, in words: the legend
// beside the grid and in the printed list, and the watched period as dates,
// so that "Monat" is not read as "the coming month".

#include "duedates/Terminverwaltung.h"

#include <QDate>
#include <QString>

// "überwacht: 03.12.2026 – 02.01.2027": the first and the last day whose
// date slots the list shows without pre-warning.
QString UeberwachterZeitraum(const QDate& beginn, const QDate& stichtag);

// The margins and the watch mode the texts name.
struct Terminschwellen {
    int vorwarnzeitTage = 0;
    int vorwarnungKm = 0;
    int ueberziehungTage = 0;
    int ueberziehungKm = 0;
    Werkstattmodus werkstatt = Werkstattmodus::Heute;

    static Terminschwellen von(const Terminverwaltung& tv);
};

// One text per colour and mark of the grid, without the colour's name.
struct Terminlegende {
    QString vorwarnung; // lime
    QString faellig;    // no colour
    QString ueberzogen; // yellow
    QString info;       // "*", bold
    QString werkstatt;  // "!", red and bold

    static Terminlegende fuer(const Terminschwellen& s);

    // The printed list has no colours: one line for the marks, one naming
    // the window's colours.
    QString zeichenzeile() const;
    QString farbenzeile() const;
};
