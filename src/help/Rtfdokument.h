#pragma once

// The help text as the program reads and writes it: paragraphs of runs with
// bold, italic, underline and a font size, and paragraphs that are items of
// a bulleted or numbered list. That is what WordPad and LibreOffice write
// for a plain document; everything else an RTF file may hold (tables,
// pictures, fields' instructions, style sheets) is skipped when reading.

#include <QByteArray>
#include <QString>

#include <vector>

struct RtfLauf {
    QString text; // '\n' is a line break inside the paragraph, '\t' a tab
    bool fett = false;
    bool kursiv = false;
    bool unterstrichen = false;
    int halbpunkte = 24; // font size in half points, as RTF counts (\fs24 = 12 pt)

    bool gleichesFormat(const RtfLauf& o) const {
        return fett == o.fett && kursiv == o.kursiv && unterstrichen == o.unterstrichen &&
               halbpunkte == o.halbpunkte;
    }
    bool operator==(const RtfLauf&) const = default;
};

enum class RtfListe { Keine, Punkte, Nummern };

struct RtfAbsatz {
    std::vector<RtfLauf> laeufe;
    RtfListe liste = RtfListe::Keine;

    QString text() const;
    bool operator==(const RtfAbsatz&) const = default;
};

struct RtfDokument {
    std::vector<RtfAbsatz> absaetze;

    // The plain text, paragraphs separated by '\n'.
    QString text() const;
    bool operator==(const RtfDokument&) const = default;
};

// Reads any byte sequence without failing: what is not understood is
// skipped, a group cut short ends with the text, a stray "}" is ignored,
// numbers are clamped to what makes sense and groups nested deeper than a
// real document ever is are skipped. The time taken grows with the length
// of the input and nothing else. A file without the rtf header is taken as
// plain text (UTF-8, or Windows-1252 where it is no valid UTF-8).
RtfDokument rtfLesen(const QByteArray& rtf);

// An RTF file that WordPad, Word and LibreOffice open: code page 1252,
// characters beyond ASCII as \uN, lists in the form WordPad writes.
QByteArray rtfSchreiben(const RtfDokument& dokument);
