#pragma once

// The renderers of a laid-out report, one per output, behind one interface.
// PDF and printer/preview share the painting code: the painter renderer
// draws pages onto any QPainter (a QPdfWriter, a QPrinter, the preview's
// printer); text is drawn as text, so a PDF stays searchable.

#include "reports/Berichtsdokument.h"

#include <QString>

#include <memory>

class QPainter;
class QPagedPaintDevice;

enum class Berichtsformat { Pdf, Html, Text };

class Berichtsrenderer {
public:
    virtual ~Berichtsrenderer() = default;
    // Writes the document to the file; false and a German message on
    // failure (nothing half-written stays behind).
    virtual bool schreiben(const Berichtsdokument& dokument, const QString& datei,
                           QString* fehler) = 0;
};

// PDF through QPdfWriter, HTML (one block per page, runs in document order)
// and plain text (one line per text run, pages separated): the last two are
// what golden tests compare.
std::unique_ptr<Berichtsrenderer> rendererErzeugen(Berichtsformat format);

// Lays out the report and writes it as a PDF page by page, as the PDF
// renderer writes berichtSetzen's document, without holding the document:
// each page is drawn as soon as it is laid out (see
// berichtSeitenweiseSetzen). false and a German message on failure; the
// number of pages in *seitenzahl.
bool berichtSchreiben(const Berichtsprojekt& projekt, Berichtsdatenquelle& daten,
                      const Berichtsvariablen& variablen, const QString& berichtstitel,
                      const QDate& heute, const QString& datei, QString* fehler,
                      int* seitenzahl = nullptr);

// Draws the document onto a paged device already set to the document's page
// size (a QPrinter of the preview, a QPdfWriter): one device page per
// document page. The painter must be active on the device.
void seitenMalen(const Berichtsdokument& dokument, QPainter& maler, QPagedPaintDevice& geraet);
// One page onto a painter whose device has the given size in device pixels
// at the given resolution (dots per inch).
void seiteMalen(const Dokumentseite& seite, QPainter& maler, double dpi);

// The HTML and the text form as strings.
QString dokumentAlsHtml(const Berichtsdokument& dokument);
QString dokumentAlsText(const Berichtsdokument& dokument);
