/*
 * Pins the message catalogue: which numbers exist, which text each language gives for them, and
 * how the texts are written. MeldungsText changes the caller's string only when it has something
 * to say, so the helper text turns "left alone" into an empty optional that the tests can tell
 * from a real result. Meldung gives the German text directly and an empty string for an unknown
 * number. The list kNummern is the reference for the full scan at the end, so a message added to
 * or removed from the catalogue has to be changed there as well.
 */
#include "base/Meldungen.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

const char* const kErsatzA = "Diese Meldung wurde noch nicht nicht übersetzt";
const char* const kErsatzB = "Diese Meldung wurde noch nicht übersetzt";

// Every message number the catalogue holds.
const std::set<int> kNummern = {
    1,    2,    3,    4,    5,    6,    7,    9,     11,   12,   13,   14,   15,   16,   17,   18,
    19,   20,   21,   22,   23,   24,   25,   26,    35,   36,   37,   38,   39,   40,   41,   42,
    50,   51,   52,   53,   54,   55,   56,   57,    58,   59,   60,   61,   62,   63,   64,   65,
    66,   67,   68,   69,   70,   71,   72,   73,    74,   75,   76,   77,   78,   79,   80,   81,
    82,   83,   99,   100,  450,  451,  500,  501,   502,  503,  504,  505,  506,  507,  508,  509,
    510,  511,  512,  513,  550,  551,  552,  575,   600,  750,  751,  1376, 1400, 1401, 1402, 1403,
    1404, 1405, 1406, 1407, 1408, 1409, 1410, 1430,  1431, 1432, 1433, 1434, 1450, 1451, 1452, 1453,
    1454, 1455, 1456, 1457, 1458, 1459, 1460, 1461,  1462, 1475, 1476, 1477, 1478, 1479, 1480, 1481,
    1482, 1483, 1484, 1485, 1500, 1501, 1502, 1503,  1504, 1505, 1520, 1530, 1540, 1550, 1600, 1601,
    1602, 1603, 1604, 1605, 1606, 1607, 1608, 1800,  1801, 1802, 1803, 1804, 1805, 1806, 1820, 1830,
    1831, 1850, 1851, 1852, 1853, 1870, 1880, 10000,
};

// Detects a change by comparing with the starting text. A message equal to vorher would therefore
// count as no message, so vorher must be something the catalogue does not contain.
std::optional<QString> text(int sprache, int nr, const QString& vorher) {
    QString t = vorher;
    MeldungsText(sprache, nr, t);
    if (t == vorher)
        return std::nullopt;
    return t;
}

} // namespace

// Which text a language and number select; nullptr means the caller's text
// stays as it was. Every case runs with an empty and with a pre-filled text.
TEST(Meldungen, ALanguageAndNumberSelectTheText) {
    struct Fall {
        int sprache;
        int nr;
        const char* erwartet;
    };
    const Fall faelle[] = {
        // German
        {0, 513, "Es sind aktuell keine Fahrzeuge mit fälligen Terminen vorhanden.."},
        {0, 1, "Möchten Sie das Programm beenden"},
        {0, 7, "Bitte geben Sie anschließend das neue Kennzeichen ein!"},
        {0, 10000, "Fehler in der Function: "},
        {0, 1430, "Möchten Sie den markierten \"Ältere Fixkosten\" Datensatz wirklich löschen"},
        // Spanish: every real translation
        {1, 1, "Deseas terminar el programa"},
        {1, 11,
         "Atención - filtro es encendido - mediante listado de símbolos se puede desconectar "
         "nuevamente el filtro"},
        {1, 17,
         "La imagen seleccionada no ha podido ser cargada, se recomienda; Comprobar si la imagen "
         "se ha borrado erroneamente o si se ha modificado el recorrido de datos"},
        {1, 18,
         "Fallos al guardar las informaciones de imágenes  - seguramente la imagen ya estará "
         "asignada al artículo"},
        {1, 19,
         "No existe ninguna información de imagen disponibe para poder ser guardada - rogamos "
         "carguen primero una nueva imágen"},
        {1, 20,
         "La exportación de datos al fichero de \"Export.dbf\" ha sido realizada correctamente"},
        {1, 26, "Desea realmente borrar la parte marcado que aparece en la pantalla"},
        // Spanish stand-ins, including the edges of each range
        {1, 2, kErsatzB},
        {1, 16, kErsatzB},
        {1, 99, kErsatzB},
        {1, 100, kErsatzB},
        {1, 450, kErsatzA},
        {1, 451, kErsatzA},
        {1, 500, kErsatzA},
        {1, 513, kErsatzA},
        {1, 550, kErsatzA},
        {1, 552, kErsatzA},
        {1, 575, kErsatzA},
        {1, 600, kErsatzA},
        {1, 750, kErsatzA},
        {1, 751, kErsatzA},
        {1, 10000, kErsatzA},
        {1, 1376, kErsatzB},
        {1, 1500, kErsatzB},
        {1, 1505, kErsatzB},
        {1, 1550, kErsatzB},
        {1, 1880, kErsatzB},
        // English has message 1 only
        {2, 1, "Would you like to quit the program"},
        {2, 2, nullptr},
        {2, 513, nullptr},
        {2, 10000, nullptr},
        // unknown languages
        {3, 1, nullptr},
        {-1, 1, nullptr},
        {1000, 513, nullptr},
        // numbers the catalogue does not hold, in every language (no stand-in either)
        {0, 27, nullptr},
        {1, 27, nullptr},
        {2, 27, nullptr},
        {3, 27, nullptr},
        {0, 0, nullptr},
        {1, 8, nullptr},
        {1, 101, nullptr},
        {1, 452, nullptr},
        {1, 514, nullptr},
        {1, 601, nullptr},
        {1, 752, nullptr},
        {1, 9999, nullptr},
        {0, 10001, nullptr},
        {1, -1, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "Sprache " << f.sprache << ", Meldung " << f.nr);
        // The pre-filled round catches a function that clears or appends to the caller's string;
        // with an empty start, clearing would go unnoticed.
        for (const QString& vorher : {QString(), QStringLiteral("vorher")}) {
            const std::optional<QString> t = text(f.sprache, f.nr, vorher);
            if (f.erwartet) {
                // This has to be an ASSERT, because the next line dereferences the optional.
                ASSERT_TRUE(t.has_value());
                EXPECT_EQ(*t, QString::fromUtf8(f.erwartet));
            } else {
                // The streamed text is evaluated only when the expectation fails, which is when t
                // holds a value, so the dereference is valid.
                EXPECT_FALSE(t.has_value()) << t->toStdString();
            }
        }
    }
}

// Line breaks are single carriage returns, blanks at either end stay, quotes
// are plain double quotes.
TEST(Meldungen, LineBreaksBlanksAndQuotesAreKeptAsWritten) {
    const QString m5 = Meldung(5);
    EXPECT_EQ(m5.count(QChar('\r')), 1);
    EXPECT_TRUE(m5.contains(QStringLiteral("gespeichert wird.\rOder brechen")));
    // A count of two together with the adjacent pair before TIP means that the blank line is the
    // only break in these texts.
    for (int nr : {16, 17, 38, 39, 42}) {
        const QString m = Meldung(nr);
        EXPECT_EQ(m.count(QChar('\r')), 2) << nr;
        EXPECT_TRUE(m.contains(QStringLiteral("\r\rTIP: "))) << nr;
    }
    for (int nr : {1405, 1608})
        EXPECT_EQ(Meldung(nr).count(QChar('\r')), 1) << nr;
    for (int nr : kNummern)
        EXPECT_FALSE(Meldung(nr).contains(QChar('\n'))) << nr;

    // Each of these begins or ends with a blank. Whole strings are compared, so trimming a text in
    // the catalogue fails here.
    const std::pair<int, const char*> mitLeerzeichen[] = {
        {53, "Kilometerstände wurden gebucht: "},
        {55, " unbekannte Kennzeichen konnten nicht gebucht werden"},
        {56, " nicht numerische Km-Stände konnten nicht gebucht werden"},
        {57, " - Unbekanntes Datenimport-Format - der Datenimport ist so nicht möglich"},
        {64, "Anzahl gebuchter Datensätze: "},
        {500, "Nicht gefülltes oder fehlerhaftes TerminIntervall - Termin: "},
        {501, " Fehler beim aktualisieren der Fahrzeug-Stammdaten mit dem neuen Termin"},
        {505, "Fahrzeug: "},
    };
    for (const auto& [nr, erwartet] : mitLeerzeichen)
        EXPECT_EQ(Meldung(nr), QString::fromUtf8(erwartet)) << nr;

    EXPECT_EQ(Meldung(1501),
              QString::fromUtf8("\"Anfangsdatum/Uhrzeit\" einer Disposition kann "
                                "nicht kleiner/gleich sein als \"Enddatum/Uhrzeit\""));
    EXPECT_EQ(Meldung(512), QString::fromUtf8("Fehlerhafter Überwachungszeitraum - Zeitraum wird "
                                              "auf \"Jahr\"+ gesetzt"));
}

// The catalogue holds exactly the listed numbers; every one has a German text,
// Meldung agrees with German MeldungsText, and Spanish always yields something.
TEST(Meldungen, TheCatalogueHoldsExactlyTheListedNumbers) {
    std::set<int> gefunden;
    // The scan starts below the smallest number, 1, and ends above the largest, 10000, so stray
    // entries at either end are found too.
    for (int nr = -5; nr <= 10005; ++nr) {
        const QString deutsch = Meldung(nr);
        std::optional<QString> ueber = text(0, nr, QString());
        // For an unknown number both sides are empty: the helper reports no change, value_or turns
        // that into an empty string, and Meldung returns one as well.
        EXPECT_EQ(ueber.value_or(QString()), deutsch) << nr;
        if (deutsch.isEmpty())
            continue;
        gefunden.insert(nr);
        // Qt puts the replacement character where bytes are not valid UTF-8, so its presence means
        // a text was stored or decoded in the wrong encoding.
        EXPECT_FALSE(deutsch.contains(QChar::ReplacementCharacter)) << nr;
        EXPECT_TRUE(text(1, nr, QString()).has_value()) << nr;
        EXPECT_EQ(text(2, nr, QString()).has_value(), nr == 1) << nr;
    }
    // Comparing whole sets fails both for a listed number without a text and for a text whose
    // number is not listed.
    EXPECT_EQ(gefunden, kNummern);
}
