#pragma once

// The writers of the table-like export formats, one small class each behind
// one interface: Excel workbook (Office Open XML), HTML, MHTML (the HTML as a
// single-file web archive), RTF, csv (Windows-1252, ";") and XML. PDF is the
// report renderer's. A writer writes the whole file at the path it is given
// through a Zieldatei: the file appears only when it is complete, and a
// failure names the file and its cause.

#include "reports/Export.h"

#include <QByteArray>
#include <QString>

#include <memory>

class Exportschreiber {
public:
    virtual ~Exportschreiber() = default;
    // false and a German message in *fehler when the file cannot be written.
    virtual bool schreiben(const Exporttabelle& tabelle, const QString& datei,
                           QString* fehler) const = 0;
};

// The writer of a table-like format; nullptr for PDF.
std::unique_ptr<Exportschreiber> exportschreiberErzeugen(Exportformat format);

// The contents as the writers produce them, for the writers that build the
// file in memory (and for tests).
QByteArray exportAlsHtml(const Exporttabelle& tabelle);
QByteArray exportAlsMhtml(const Exporttabelle& tabelle);
QByteArray exportAlsRtf(const Exporttabelle& tabelle);
QByteArray exportAlsCsv(const Exporttabelle& tabelle);
QByteArray exportAlsXml(const Exporttabelle& tabelle);

// A cell's text as the text formats show it: German numbers ("-1234,50"
// without thousands points in csv), short dates, amounts with two decimals.
QString exportzelleAlsText(const fb::Value& wert, const Exportspalte& spalte, bool tausenderpunkte);

// Text for an RTF file: the RTF characters escaped, line breaks and tabs
// as control words, everything beyond ASCII as \uN with "?" for readers
// without Unicode. Also the help text's writer uses it.
QByteArray rtfText(const QString& text);

// An element name for XML made from a column name: characters an XML name
// cannot hold become "_", a name that cannot start one gets "_" in front.
QString xmlElementname(const QString& spaltenname);
