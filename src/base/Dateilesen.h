#pragma once

// Reading the files the program reads: each kind of file has a size that
// fits it, checked before a byte is read, and only plain files are read.
// A device such as /dev/zero, a named pipe or a folder is refused at once,
// instead of being read until memory runs out or waiting for a writer that
// never comes.

#include <QByteArray>
#include <QString>

#include <optional>

enum class Dateiart {
    Filter,          // saved search filter (*.tff)
    Berichtsprojekt, // report and export projects (*.lst)
    Konfiguration,   // Fuhrpini.txt, Datenbank.ini
    Importdatei,     // fuel-card statements
    Bild,            // pictures shown and printed
    Hilfetext,       // Hilfe.rtf
    Lizenztext,      // the libraries' copyright files, shown in the about box
};

// The largest file of the kind, in bytes.
qint64 DateiHoechstgroesse(Dateiart art);

// The whole file, or nothing and a German sentence naming the file and,
// where it is the cause, the limit: "Die Filterdatei "/dev/zero" ist keine
// gewöhnliche Datei, sondern ein Gerät, und wird nicht gelesen."
std::optional<QByteArray> DateiLesen(const QString& pfad, Dateiart art, QString* fehler);

// The same checks without reading, for readers that open the file
// themselves (QSettings, QImageReader). True when the file may be read.
bool DateiLesbar(const QString& pfad, Dateiart art, QString* fehler);
