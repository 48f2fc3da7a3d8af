#pragma once

// How a window's print, preview and designer buttons start a report: the
// values every report gets, the current row of a list as the report sees
// it, and the call of ReportAusgeben under the wait cursor with the
// settings' "Druckdesigner aufrufen".

#include "reports/Berichtsausgabe.h"
#include "reports/Berichtsvorbereitung.h"

struct Fensterdienste;
class Dataset;
class QWidget;

// The hourglass while a report job runs; the normal cursor again when the
// job ends, however it ends.
class Wartecursor {
public:
    Wartecursor();
    ~Wartecursor();
    Wartecursor(const Wartecursor&) = delete;
    Wartecursor& operator=(const Wartecursor&) = delete;
};

// What every window hands to the report preparation besides its own
// choice: the day the program started and the folder of the chart pictures.
Berichtsauswahl berichtsauswahl(const Fensterdienste& dienste);

// The current row of a dataset, column by column, values as text.
Berichtszeile datensatzzeile(const Dataset& ds);

enum class Berichtsfehlerbehandlung {
    Zeigen,         // a German message box
    Protokollieren, // only the log (windows whose print commands swallow errors)
};

// Prepares kind art from the window's choice (reports/Berichtsvorbereitung.h)
// and runs ReportAusgeben(art, ziel, designer) through the dienste's report
// output, under the wait cursor. designer is the program's "Druckdesigner
// aufrufen". Errors are shown or logged, never thrown. True when the job was
// handed to the output without an error.
bool berichtAusgeben(const Fensterdienste& dienste, int art, Berichtsziel ziel,
                     const Berichtsauswahl& auswahl,
                     Berichtsfehlerbehandlung fehler = Berichtsfehlerbehandlung::Zeigen);
