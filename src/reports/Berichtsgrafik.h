#pragma once

// The chart pictures of the chart reports, drawn without widgets from the
// same series the windows' charts show: a bar chart (fleet costs per
// vehicle, a vehicle's costs per year) and a pie chart (a vehicle's cost
// shares). Written as SVG (QSvgGenerator) or, by the file's extension, as
// PNG.

#include <QColor>
#include <QString>

#include <vector>

struct Grafikwert {
    QString beschriftung;
    double wert = 0.0;
    QColor farbe; // invalid: a colour of the default series
};

struct Grafikdaten {
    enum class Art { Balken, Torte };
    Art art = Art::Balken;
    QString titel;
    QString achseX, achseY; // bar charts
    QString legendentitel;
    bool prozentZeigen = false; // marks with label and percentage
    std::vector<Grafikwert> werte;
};

// Writes the picture; false and a German message when it cannot be written.
bool grafikSchreiben(const Grafikdaten& daten, const QString& datei, QString* fehler);
