#pragma once

// The photo tour (hidden option --bildschirmfotos DIR): shows every window
// with each of its tab pages and sub-pages in turn and writes one PNG per
// state into DIR, then the program ends. Names are the window's class and
// the page captions, e.g. "THauptFormular-Stammdaten-Termine.png". Each file
// written is printed on stdout, one per line. scripts/screenshots.sh runs the
// tour on a fresh demo installation under Xvfb.

#include <QString>
#include <QStringList>

#include <optional>

class THauptFormular;
struct Fensterdienste;

// The folder given with --bildschirmfotos DIR or --bildschirmfotos=DIR.
std::optional<QString> BildschirmfotoZiel(const QStringList& argumente);

// Shows the main window in place of the usual start, photographs it and the
// further windows of the tour, and returns the program's exit code: 0 when
// every picture was written.
int BildschirmfotoRundgang(const QString& ziel, THauptFormular& haupt,
                           const Fensterdienste& dienste);
