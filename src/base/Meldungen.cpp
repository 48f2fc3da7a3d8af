/*
 * Turns a message number and a language into the text shown to the user. Constant tables hold the
 * German, Spanish and English texts; German is the reference, so a number absent there has no text
 * in any language. MeldungsText looks in German first, then in the table of the language asked
 * for, and writes to the caller's string only when it has a result. Spanish gaps are filled with a
 * German substitute sentence, English gaps leave the string as it was. Meldung is the short way to
 * the German text. Checks at compile time keep the tables searchable and the translations covered
 * by German.
 */
#include "base/Meldungen.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

// Every text is a UTF-8 literal in a table sorted by number; a lookup is a
// binary search and allocates only the QString it hands back. "\r" is the line
// break inside a message box. Blanks at the start or end of a text are
// deliberate: callers append a value (a count, a plate) to those messages.

namespace {

// One row of a table. The text points to a string literal, which lives as long as the program, so
// a row owns nothing and whole tables can be constexpr. A new row belongs at the place its number
// gives it, not at the end; gaps are allowed, as between 7 and 9.
struct Eintrag {
    int nr;
    const char* text;
};

// clang-format off
constexpr Eintrag kDeutsch[] = {
    {1, "Möchten Sie das Programm beenden"},
    {2, "Mindestens ein Km basierender Termin ist nicht numerisch oder leer"},
    {3, "Mindestens ein datumsbasierender Termin enthält kein gültiges Datum oder ist nicht leer"},
    {4, "Möchten Sie die Feldpositionen dieser Tabelle speichern"},
    {5, "Bitte geben Sie zunächst ein Kennzeichen für das neue Fehrzeuge ein, bevor es gespeichert wird.\rOder brechen Sie die Eingabe des neuen Fahrzeugs ab, indem Sie auf den X-Symbolknopf klicken"},
    {6, "Bitte speichern Sie zunächst das neue Fahrzeug oder brechen Sie die Eingabe des neuen Fahrzeugs ab, indem Sie auf den X-Symbolknopf klicken"},
    {7, "Bitte geben Sie anschließend das neue Kennzeichen ein!"},
    {9, "Dieses Kennzeichen ist schon vorhanden - bitte vergeben Sie eine anderes Kennzeichen oder brechen Sie die Eingabe des neuen Fahrzeugs ab, indem Sie auf den X-Symbolknopf klicken"},
    {11, "Achtung - ein Filter wird eingeschaltet - Sie können ihn über die Symbolleiste wider ausschalten"},
    {12, "Möchten Sie dieses Fahrzeug wirklich löschen"},
    {13, "Dieses Fahrzeug konnte nicht gelöscht werden"},
    {14, "Das Kennzeichen des Fahrzeugs wurde nicht erkannt - Operation wurde nicht ausgeführt"},
    {15, "Dieses Kennzeichen enthält nicht erlaubte Sonderzeichen"},
    {16, "Sie haben zu diesem Fahrzeug noch kein Bild gespeichert, das geöffnet werden könnte..\r\rTIP: Ordnen Sie diesem Fahrzeug über den \"Neu\"-Knopf und anschließend den \"Bildpfad in Datenbank\"-Knopf erst ein Bild zu, welches Sie anschließend über diesen Knopf öffnen können."},
    {17, "Das gewünschte Bild konnte nicht geladen werden\r\rTIP: überprüfen Sie, ob das Bild versehentlich gelöscht wurde oder der Datenpfad sich geändert hat."},
    {18, "Fehler beim Speichern der Bildinformationen - warscheinlich ist das Bild schon diesem Artikel zugeordnet"},
    {19, "Es wurde kein neues Bild geladen, dessen Pfad gespeichert werden könnte - laden Sie bitte zunächst ein neues Bild über den \"Neu\"-Knopf"},
    {20, "Der Datenexport in die Datei Export.dbf war erfolgreich"},
    {21, "Es befindet sich keine Bildzuordnung in der Tabelle oder das Löschen der Bildzuordnung ist fehlgeschlagen"},
    {22, "Fehler beim Laden des gewünschten Bildes"},
    {23, "Fehler beim Tauschen der Bilder - der Vorgang wurde nicht durchgeführt"},
    {24, "Tabellenanfang - kein Tausch möglich"},
    {25, "Tabellenende - kein Tausch möglich"},
    {26, "Möchten Sie die markierte Bildzuordnung löschen"},
    {35, "Es befindet sich keine Dokumentenzuordnungen in der Tabelle oder das Löschen der Dokumentenzuordnung ist fehlgeschlagen"},
    {36, "Möchten Sie die markierte Dokumentenzuordnung wirklich löschen"},
    {37, "Fehler beim Laden des gewünschten Dokuments"},
    {38, "Das gewünschte Dokument konnte nicht geladen werden\r\rTIP: überprüfen Sie, ob das Dokument versehentlich gelöscht wurde oder der Datenpfad sich geändert hat."},
    {39, "Sie haben zu diesem Fahrzeug noch kein Dokument gespeichert, das geöffnet werden könnte..\r\rTIP: Ordnen Sie diesem Fahrzeug über den \"Neu\"-Knopf erst ein Dokument zu, welches Sie anschließend über diesen Knopf öffnen können."},
    {40, "Fehler beim Speichern der Dokumenteninformationen - warscheinlich ist das Dokument schon diesem Fahrzeug zugeordnet"},
    {41, "Fehler beim Tauschen der Dokumente - der Vorgang wurde nicht durchgeführt"},
    {42, "Der Datenpfad zu diesem Dokument ist zu lang (> 255 Zeichen) und kann nicht in der Datenbank gespeichert werden\r\rTIP: Speichern Sie Ihre Dokumente in einem nicht so tief verschachtelten Verzeichnis."},
    {50, "Die Spalte für das Kennzeichen wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {51, "Die Spalte für den Km-Stand wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {52, "Möchten Sie die Kilometerstände jetzt buchen"},
    {53, "Kilometerstände wurden gebucht: "},
    {54, "Weitere fehlerhafte Datensätze: "},
    {55, " unbekannte Kennzeichen konnten nicht gebucht werden"},
    {56, " nicht numerische Km-Stände konnten nicht gebucht werden"},
    {57, " - Unbekanntes Datenimport-Format - der Datenimport ist so nicht möglich"},
    {58, "Beim csv-Importformat muss ein Feldtrenner angegeben werden - der Datenimport ist so nicht möglich"},
    {59, "Beim Datenimport ist ein schwerer Fehler aufgetreten"},
    {60, "Diese Tankgesellschaft ist schon vorhanden - bitte ändern Sie den Namen der Tankgesellschaft ab oder brechen Sie die Eingabe des neuen Konfigurationsdatensatzes ab, indem Sie auf den X-Symbolknopf klicken"},
    {61, "Fehler beim Lesen der Importdatei"},
    {62, "Fehler beim Lesen der Konfigurationsdatei"},
    {63, "Möchten Sie die var. Kosten jetzt buchen"},
    {64, "Anzahl gebuchter Datensätze: "},
    {65, "Fehlerhafte Import-Datensätze: "},
    {66, "Fehlerhafte Kennzeichen: "},
    {67, "Keine Kostenzuordnung: "},
    {68, "Identischer Kosten-Datensatz vorhanden: "},
    {69, "Anzahl Steuerdatensätze: "},
    {70, "Anzahl gültige Datensätze: "},
    {71, "Die Spalte für das Datum wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {72, "Vorsicht - Sie haben keine Satzart definiert - es werden alle Datensätze verarbeitet"},
    {73, "Die Spalte für die Belegnummer wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {74, "Die Spalte für die Artikelbezeichnung wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {75, "Die Spalte für den Warengruppenschlüssel wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {76, "Die Spalte für die Menge wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {77, "Die Spalte für den Nettowarenwert wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {78, "Die Spalte für den Mehrwertsteuerbetrag wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {79, "Die Spalte für den Bruttowarenwert wurde in der Importdatei nicht gefunden - überprüfen Sie die Bezeichnung in der Konfigurationsdatei"},
    {80, "Möchten Sie die Daten trotz fehlerhafter Datensätze buchen ?"},
    {81, "Anzahl importierter Datensätze: "},
    {82, "Nicht numerisch (Beträge/Mengen/Kilometer): "},
    {83, "Bei der Prüfung fehlerhafte Datensätze: "},
    {99, "Detailtabellen des Fahrzeugs konnten nicht gelöscht werden - löschen abgebrochen.."},
    {100, "Diese Disposition wurde von einem anderen Arbeitsplatz angelegt - Ihr Arbeitsplatz darf diese Disposition deshalb nicht ändern/löschen/kopieren"},
    {450, "Sie haben nicht das Recht, die Fahrer-Stammdaten aufzurufen"},
    {451, "Sie haben nicht das Recht, die Fahrer-Stammdaten zu ändern"},
    {500, "Nicht gefülltes oder fehlerhaftes TerminIntervall - Termin: "},
    {501, " Fehler beim aktualisieren der Fahrzeug-Stammdaten mit dem neuen Termin"},
    {502, "Es befinden sich keine Fahrzeugtermine in der Tabelle"},
    {503, "Es ist kein Termin markiert - bitte klicken Sie zunächst in das gewünschte Terminfeld"},
    {504, "Dieses Terminfeld ist leer.."},
    {505, "Fahrzeug: "},
    {506, "Möchten Sie wirklich alle fälligen Termine dieses Fahrzeugs fortschreiben"},
    {507, "Möchten Sie wirklich diesen Termin fortschreiben"},
    {508, "Möchten Sie wirklich die fälligen Termine aller Fahrzeuge fortschreiben"},
    {509, "Die Stammdaten konnten nicht auf das markierte Fahrzeug positioniert werden"},
    {510, "Es ist kein Terminfeld markiert oder das Terminfeld ist leer - bitte klicken Sie in ein Terminfeld mit einem fälligen Termin"},
    {511, "HINWEIS: Terminintervalle ändern Sie unter dem Menü <Optionen> <Einstellungen> -> Terminvorgaben...speichern nicht vergessen!!"},
    {512, "Fehlerhafter Überwachungszeitraum - Zeitraum wird auf \"Jahr\"+ gesetzt"},
    {513, "Es sind aktuell keine Fahrzeuge mit fälligen Terminen vorhanden.."},
    {550, "Möchten Sie diese Termin-Information wirklich löschen"},
    {551, "Fehler beim löschen der Termin-Information"},
    {552, "Fehler beim speichern der Termin-Information"},
    {575, "Der Suchbegriff wurde nicht (weiter) gefunden"},
    {600, "Datenxport der Fuhrparkauswertung nur nach Excel und XML Format"},
    {750, "Möchten Sie die Änderungen an den tabellarischen Ansichten (Feldbreite und Sortierung) zurücksetzen"},
    {751, "Die tabellarischen Ansichten wurden zurückgesetzt - bitte benden Sie das Programm und starten es erneut, damit die Änderungen wirksam werden"},
    {1376, "Fehler beim Speichern des Reifendatensatzes - wahrscheinlich ist ein gleicher Datensatz schon vorhanden"},
    {1400, "Bitte geben Sie ein (gültiges) Datum ein, da sonst eine zeiltliche Zuordnung der Kosten nicht möglich ist"},
    {1401, "Fehler beim Schreiben des Varkosten-Index"},
    {1402, "Möchten Sie den markierten Kostendatensatz wirklich löschen"},
    {1403, "Löschen des Kostendatensatzes nicht möglich"},
    {1404, "Bitte geben Sie den Kilometerstand des Fahrzeugs zu diesen Kosten ein"},
    {1405, "Fehler beim Speichern des Kostendatensatzes - wahrscheinlich ist ein gleicher Kostendatensatz schon vorhanden\rTIP: es gibt schon einen Kostendatensatz mit dem gleichen Datum, Belegnummer und der gleichen Kostenart zu diesem Fahrzeug. Ändern Sie also eines der genannten Felder oder löschen Sie diesen Datensatz."},
    {1406, "Bitte wählen Sie unbedingt die Kostenart dieser Kosten"},
    {1407, "Bitte geben Sie die Kosten (Betrag) dieser Kosten ein"},
    {1408, "Es ist eine Fehler bei der Neuanlage eines Datensatzes aufgetreten"},
    {1409, "Es ist eine Fehler beim Kopieren eines Datensatzes aufgetreten"},
    {1410, "Bitte geben Sie einen gültigen Kilometerstand zu diesen Kosten ein"},
    {1430, "Möchten Sie den markierten \"Ältere Fixkosten\" Datensatz wirklich löschen"},
    {1431, "Löschen des \"Ältere Fixkosten\" Datensatzes nicht möglich"},
    {1432, "Möchten Sie den vorhandenen \"Ältere Fixkosten\" Datensatz wirklich überschreiben"},
    {1433, "Es befindet sich bei diesem Fahrzeug kein \"Ältere Fixkosten\" Datensatz in der Tabelle"},
    {1434, "Zur Zeit ist die Speicherung der Fixkosten nicht nötig"},
    {1450, "Es ist ein Fehler bei der Neuanlage eines Datensatzes aufgetreten"},
    {1451, "Fehler beim Speichern des Schadensdatensatzes - wahrscheinlich ist ein gleicher Schadensdatensatz schon vorhanden"},
    {1452, "Möchten Sie den markierten Schadensdatensatz wirklich löschen"},
    {1453, "Löschen des Schadendatensatzes nicht möglich"},
    {1454, "Dem markierten Schadensdatensatz ist bereits ein Bild/Dokument zugeordnet - möchten Sie das Bild/Dokument wirklich ersetzten"},
    {1455, "Fehler beim Speichern des Bild/Dokumentenpfades"},
    {1456, "Bitte legen Sie zunächst mittels \"Neu\"-Knopf einen Schadensdatensatz für dieses Fahrzeuge an, bevor Sie diesem ein Bild/Dokument zuordnen"},
    {1457, "Dem markierten Schadensdatensatz wurde noch kein Bild/Dokument zugeordnet bzw. das Bild/Dokument wurde nicht gefunden"},
    {1458, "Fehler beim Öffnen des Bild/Dokuments"},
    {1459, "Fehler beim Löschen des Bild/Dokumentenpfades"},
    {1460, "Möchten Sie die gespeicherte Bild/Dokumentenzuordnung löschen"},
    {1461, "Möchten Sie diesem Schadensfall ein neues Bild zuordnen"},
    {1462, "Möchten Sie diesem Schadensfall ein neues Dokument zuordnen"},
    {1475, "Es ist ein Fehler bei der Neuanlage eines Datensatzes aufgetreten"},
    {1476, "Fehler beim Speichern des Historiendatensatzes - wahrscheinlich ist ein gleicher Datensatz schon vorhanden"},
    {1477, "Möchten Sie den markierten Historiendatensatz wirklich löschen"},
    {1478, "Löschen des Historiendatensatzes nicht möglich"},
    {1479, "Dem markierten Historiendatensatz ist bereits ein Bild/Dokument zugeordnet - möchten Sie das Bild/Dokument wirklich ersetzten"},
    {1480, "Fehler beim Speichern des Bild/Dokumentenpfades."},
    {1481, "Bitte legen Sie zunächst mittels \"Neu\"-Knopf einen Historiendatensatz für dieses Fahrzeuge an, bevor Sie diesem ein Bild/Dokument zuordnen"},
    {1482, "Dem markierten Historiendatensatz wurde noch kein Bild/Dokument zugeordnet bzw. das Bild/Dokument wurde nicht gefunden"},
    {1483, "Fehler beim Öffnen des Bild/Dokuments."},
    {1484, "Möchten Sie diesem Historiendatensatz ein neues Dokument zuordnen"},
    {1485, "Möchten Sie diesem Historiendatensatz ein neues Bild zuordnen"},
    {1500, "Möchten Sie diese Disposition wirklich löschen"},
    {1501, "\"Anfangsdatum/Uhrzeit\" einer Disposition kann nicht kleiner/gleich sein als \"Enddatum/Uhrzeit\""},
    {1502, "Dieses Fahrzeug ist in dem gewählten Zeitraum schon reserviert"},
    {1503, "Bitte wählen Sie ein Fahrzeug (Kennzeichen) für die neue Disposition"},
    {1504, "Das Ende der Disposition kann nicht gleich oder vor dem Anfang der Disposition liegen"},
    {1505, "Der gewählte Dispositionszeitraum liegt in der Vergangenheit"},
    {1520, "Zur Zeit ist die Speicherung der Leasinginformationen nicht nötig"},
    {1530, "Zur Zeit ist die Speicherung der Memo-Informationen nicht nötig"},
    {1540, "Zur Zeit ist die Speicherung der Fahrzeugtermine nicht nötig"},
    {1550, "FEHLER - Einfügen eines Kostendatensatzes nicht möglich"},
    {1600, "Filterfeld3 kann nicht ohne Filterfeld2 aktiviert werden"},
    {1601, "Filterfeld2 wurde aktiviert aber es wurde kein Wert eingegeben - bitte deaktivieren Sie Filterfeld2 oder geben Sie noche einen Wert ein"},
    {1602, "Filterfeld3 wurde aktiviert aber es wurde kein Wert eingegeben - bitte deaktivieren Sie Filterfeld3 oder geben Sie noche einen Wert ein"},
    {1603, "Die Filterdatei ist entweder fehlerhaft oder keine ZEMORA Lager 2 Filterdatei, der Filter kann nicht geladen werden"},
    {1604, "Dieser gespeicherte Filter kann nicht geladen werden"},
    {1605, "Fehler beim Schreiben der Filterdatei"},
    {1606, "Dieser Filter kann nicht gespeichert werden"},
    {1607, "Diese Filterung liefert kein Ergebnis - es verbleiben keine Fahrzeuge nach der Filterung"},
    {1608, "Diese Filterung liefert kein Ergebnis - es verbleiben keine Fahrzeuge nach der Filterung\rDer Filter wird gleich wieder ausgeschaltet"},
    {1800, "Möchten Sie diesen Fahrer wirklich löschen"},
    {1801, "Dieser Fahrer konnte nicht gelöscht werden"},
    {1802, "Der Fahrer Terminfilter wurde eingeschaltet"},
    {1803, "Der Fahrer Terminfilter wurde wieder ausgeschaltet"},
    {1804, "Es wurden keine Fahrer mit fälligen Terrminen gefunden, der Fahrer Terminfilter wird gleich wieder ausgeschaltet"},
    {1805, "Dieser Fahrername ist schon vorhanden - bitte ändern Sie den Namen ab oder brechen Sie die Eingabe des neuen Fahrers ab, indem Sie auf den X-Symbolknopf klicken"},
    {1806, "Detailtabellen des Fahrers konnten nicht gelöscht werden - löschen abgebrochen.."},
    {1820, "Zur Zeit ist die Speicherung der Fahrertermine nicht nötig"},
    {1830, "Fehler beim Speichern der Dokumenteninformationen - warscheinlich ist das Dokument schon diesem Fahrer zugeordnet"},
    {1831, "Sie haben zu diesem Fahrer noch kein Dokument gespeichert, das geöffnet werden könnte..\r\rTIP: Ordnen Sie diesem Fahrer über den \"Neu\"-Knopf erst ein Dokument zu, welches Sie anschließend über diesen Knopf öffnen können."},
    {1850, "Einfügen eines neuen Historiendatensatzes ist fehlgeschlagen"},
    {1851, "Speichern des Historiendatensatzes ist fehlgeschlagen"},
    {1852, "Möchten Sie den markierten Historiendatensatz wirklich löschen"},
    {1853, "Löschen des Historiendatensatzes ist fehlgeschlagen"},
    {1870, "Zur Zeit ist die Speicherung der Fahrermemos nicht nötig"},
    {1880, "Die Terminliste ist leer.."},
    {10000, "Fehler in der Function: "},
};

// Holds only the numbers that have been translated. Number 2, for example, is in the German table
// but not here, so a Spanish request for it ends in a substitute sentence. Adding a row here is
// enough to replace that sentence, because MeldungsText asks this table first. The number must
// exist in kDeutsch as well, or the build stops.
constexpr Eintrag kSpanisch[] = {
    {1, "Deseas terminar el programa"},
    {11, "Atención - filtro es encendido - mediante listado de símbolos se puede desconectar nuevamente el filtro"},
    {17, "La imagen seleccionada no ha podido ser cargada, se recomienda; Comprobar si la imagen se ha borrado erroneamente o si se ha modificado el recorrido de datos"},
    {18, "Fallos al guardar las informaciones de imágenes  - seguramente la imagen ya estará asignada al artículo"},
    {19, "No existe ninguna información de imagen disponibe para poder ser guardada - rogamos carguen primero una nueva imágen"},
    {20, "La exportación de datos al fichero de \"Export.dbf\" ha sido realizada correctamente"},
    {26, "Desea realmente borrar la parte marcado que aparece en la pantalla"},
};

// There is no substitute sentence for English: with any number other than 1, MeldungsText leaves
// the caller's string unchanged.
constexpr Eintrag kEnglisch[] = {
    {1, "Would you like to quit the program"},
};
// clang-format on

// Stand-ins for a missing Spanish text. The driver-rights, due-date,
// appointment, search, export, grid-layout and internal-error messages get the
// first one (with "nicht" twice), all others the second.
constexpr const char* kOhneUebersetzungA = "Diese Meldung wurde noch nicht nicht übersetzt";
constexpr const char* kOhneUebersetzungB = "Diese Meldung wurde noch nicht übersetzt";

// Compares neighbouring rows and demands a strictly larger number each time, so a repeated number
// fails just as a wrong order does. finde depends on this, since a binary search can miss an
// existing row in an unsorted table. Taking the array by reference keeps its length N, so no
// separate count has to be kept in step when rows are added.
template <std::size_t N> constexpr bool strengAufsteigend(const Eintrag (&tabelle)[N]) {
    // Starts at 1 because each step looks back at row i - 1. A table with one row, such as
    // kEnglisch, has no pair to compare and passes.
    for (std::size_t i = 1; i < N; ++i)
        if (tabelle[i - 1].nr >= tabelle[i].nr)
            return false;
    return true;
}

// Returns the text of nr, or a null pointer when the table has no such row; callers must test for
// that before they use the result. It is constexpr because alleDeutsch calls it during the build,
// and MeldungsText uses the same search at run time.
template <std::size_t N> constexpr const char* finde(const Eintrag (&tabelle)[N], int nr) {
    // Stops at the first row whose number is not below nr. In kDeutsch a search for 9 stops at row
    // 9, a search for 8 also stops at row 9, and a search for 10001 runs to the end.
    const auto it = std::lower_bound(std::begin(tabelle), std::end(tabelle), nr,
                                     [](const Eintrag& e, int n) { return e.nr < n; });
    // Both tests are needed, in this order. The end of the table must not be dereferenced, and a
    // row that was found may belong to the next higher number: 8 stops at row 9, the numbers
    // differ, and the result is null instead of the text of message 9.
    return it != std::end(tabelle) && it->nr == nr ? it->text : nullptr;
}

// Checks that each number of a translation exists in kDeutsch too. MeldungsText gives up as soon
// as German has no row, so a translated text without a German partner could never be shown.
template <std::size_t N> constexpr bool alleDeutsch(const Eintrag (&tabelle)[N]) {
    for (const Eintrag& e : tabelle)
        if (!finde(kDeutsch, e.nr))
            return false;
    return true;
}

// Evaluated by the compiler, so a misplaced or repeated row stops the build instead of making a
// message vanish while the program runs. Swapping rows 12 and 13 would already fail here. A table
// for a further language has to be added by hand to this check and to the next one.
static_assert(strengAufsteigend(kDeutsch) && strengAufsteigend(kSpanisch) &&
                  strengAufsteigend(kEnglisch),
              "message tables must be sorted by number without duplicates");
// The check runs in one direction only. German rows without a translation are normal and are dealt
// with in MeldungsText.
static_assert(alleDeutsch(kSpanisch) && alleDeutsch(kEnglisch),
              "every translated message needs its German text");

// Chooses between the two substitute sentences by number alone: true stands for
// kOhneUebersetzungA, false for kOhneUebersetzungB. MeldungsText asks only after the number was
// found in German and not in Spanish, so this function need not check whether a message exists.
constexpr bool spanischErsatzA(int nr) {
    // Both ends of a range belong to it: 500 and 513 give true, 499 and 514 give false. A new
    // message number outside these ranges gets the second sentence unless the condition is
    // extended.
    return (nr >= 450 && nr <= 451) || (nr >= 500 && nr <= 513) || (nr >= 550 && nr <= 552) ||
           nr == 575 || nr == 600 || (nr >= 750 && nr <= 751) || nr == 10000;
}

} // namespace

// Writes message nr into text, with sprache 0 for German, 1 for Spanish and 2 for English. The
// string keeps its former content when German does not know the number, when English has no row
// for it, or when sprache has another value. Nothing reports such a miss, so a caller that must
// notice it should pass in an empty string and test it afterwards, or pass a default text that may
// remain.
void MeldungsText(int sprache, int nr, QString& text) {
    // Looked up for every language, because this decides whether the number exists at all. Without
    // it an unknown number such as 8 would get a Spanish substitute sentence, as if the message
    // merely lacked its translation.
    const char* deutsch = finde(kDeutsch, nr);
    if (!deutsch)
        return;
    // Stays null on each path that finds nothing; the test at the end relies on that to leave the
    // caller's string alone.
    const char* gefunden = nullptr;
    switch (sprache) {
    case 0:
        gefunden = deutsch;
        break;
    case 1:
        // A real translation takes precedence: 11 has a row here and comes back in Spanish, while
        // 12 has none and goes on to the substitute.
        gefunden = finde(kSpanisch, nr);
        // Number 500 gets the first sentence, 12 the second. Once the German lookup has succeeded,
        // a Spanish request therefore always ends with some text, though that text may say nothing
        // about the actual message.
        if (!gefunden)
            gefunden = spanischErsatzA(nr) ? kOhneUebersetzungA : kOhneUebersetzungB;
        break;
    case 2:
        // May stay null, and neither German nor a substitute sentence steps in. Number 1 gives the
        // English question; number 2 leaves text as the caller passed it.
        gefunden = finde(kEnglisch, nr);
        break;
    // An unknown language number, negative ones included, does not fall back to German; gefunden
    // remains null.
    default:
        break;
    }
    // Without this test a null pointer would turn into an empty QString and wipe out what the
    // caller passed in. The literals are UTF-8, so they are decoded as such; a conversion by the
    // machine's locale could spoil umlauts and accents.
    if (gefunden)
        text = QString::fromUtf8(gefunden);
}

// Gives the German text by value, whatever language is in use elsewhere. Callers can append to it
// directly: Meldung(53) ends in a blank, so adding "12" gives "Kilometerstände wurden gebucht:
// 12". For a number that is not in the table the result is empty, and only the appended value
// would be seen.
QString Meldung(int nr) {
    // Must start empty, because MeldungsText does not touch it for an unknown number; that is how
    // such a number yields an empty result.
    QString text;
    // Language 0 takes the German row itself, so the substitute sentences cannot appear here.
    MeldungsText(0, nr, text);
    return text;
}
