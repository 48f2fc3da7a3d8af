#pragma once

// Where the help text "Erste Schritte" lives. The program ships Hilfe.rtf
// (next to the program in the build tree, in ../share/tevano-fuhrpark when
// installed); once the text is saved, the installation's own copy in the
// public "Tevano" folder is the one everyone reads.

#include "help/Rtfdokument.h"

#include <QString>

#include <optional>

// OeffentlicheDokumente + "Tevano/Hilfe.rtf", or empty without a public folder.
QString HilfedateiDerInstallation(const QString& oeffentlich);

// The installation's copy when there is one, else the shipped one next to
// the program or below ../share/tevano-fuhrpark; empty when there is none.
QString HilfedateiFinden(const QString& oeffentlich, const QString& programmverzeichnis);

// The text of the file, or nothing and a German sentence in *fehler.
std::optional<RtfDokument> HilfetextLesen(const QString& datei, QString* fehler);

// Saves the text as the installation's copy (the "Tevano" folder is made
// when missing); the old copy stays whole when anything fails, which is
// then said in *fehler in German.
bool HilfetextSpeichern(const QString& oeffentlich, const RtfDokument& text, QString* fehler);
