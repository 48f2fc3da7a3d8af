#pragma once

// The writers of the table-like export formats, one small class each behind
// one interface: Excel workbook (Office Open XML), HTML, MHTML (the HTML as a
// single-file web archive), RTF, csv (Windows-1252, ";") and XML. PDF is the
// report renderer's. A writer takes the rows one by one and writes them
// through a Zieldatei as they come, so no copy of the whole table or file is
// held: the file appears only when it is complete, and a failure names the
// file and its cause.

#include "reports/Export.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <vector>

// One file being written. Destroyed before beenden(), it leaves the target
// as it was.
class Exportstrom {
public:
    virtual ~Exportstrom() = default;
    // false when the file cannot take the row; beenden() then names the
    // cause.
    virtual bool zeile(const std::vector<fb::Value>& werte) = 0;
    // Writes what follows the rows and puts the file in place; false and a
    // German message in *fehler when any of it failed.
    virtual bool beenden(QString* fehler) = 0;
};

class Exportschreiber {
public:
    virtual ~Exportschreiber() = default;
    // Opens the target and writes what comes before the rows; nullptr and a
    // German message in *fehler when the file cannot be written.
    virtual std::unique_ptr<Exportstrom> beginnen(const QString& titel,
                                                  const std::vector<Exportspalte>& spalten,
                                                  const QString& datei, QString* fehler) const = 0;
    // The whole table at once; false and a German message in *fehler when
    // the file cannot be written.
    bool schreiben(const Exporttabelle& tabelle, const QString& datei, QString* fehler) const;
};

// The writer of a table-like format; nullptr for PDF.
std::unique_ptr<Exportschreiber> exportschreiberErzeugen(Exportformat format);

// The contents as the writers produce them, in memory (for tests).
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
