#pragma once

// The chart pictures of the chart reports, drawn without widgets from the
// same series the windows' charts show: a bar chart (fleet costs per
// vehicle, a vehicle's costs per year) and a pie chart (a vehicle's cost
// shares). Written as SVG (QSvgGenerator) or, by the file's extension, as
// PNG.

#include <QColor>
#include <QPointF>
#include <QRectF>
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

// One text of a chart: drawn in rechteck, turned by drehung degrees about
// anker (rechteck is relative to anker).
struct Grafiktext {
    QString text;
    QPointF anker;
    QRectF rechteck;
    double drehung = 0.0;
    Qt::Alignment ausrichtung;
    // The place the text takes in the picture.
    QRectF umriss() const;
};

// Where everything of a chart goes, worked out before it is drawn.
struct Grafikaufbau {
    QRectF bild;                                     // the whole picture
    QRectF titel;                                    // the chart's title
    QRectF achsen;                                   // bar charts: the plot area
    QRectF kreis;                                    // pie charts: the pie
    std::vector<Grafiktext> beschriftungen;          // bars: the labels under the axis
    std::vector<Grafiktext> marken;                  // values on the bars, labels of the slices
    std::vector<std::pair<QPointF, QPointF>> linien; // from a slice to its label
    int ohneBeschriftung = 0;                        // bars left without a label for want of room
    Grafiktext hinweis;                              // the note saying how many, when any
};

Grafikaufbau grafikAufbauen(const Grafikdaten& daten);

// Writes the picture; false and a German message when it cannot be written.
bool grafikSchreiben(const Grafikdaten& daten, const QString& datei, QString* fehler);
