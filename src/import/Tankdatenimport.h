#pragma once

// Fuel-card statements: read into the import table, check every row against
// the fleet, book the rows as odometer readings or as variable costs. The
// import window only shows and edits the table; the command line runs the
// same steps without it.
//
// Importwerte.cpp reads the values, Tankdatenimport.cpp the table and its
// readers, Importpruefung.cpp the check and Importbuchung.cpp the bookings.

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "costs/Kmpruefung.h"
#include "fb/Firebird.h"
#include "import/CSVReader.h"
#include "import/Importkonfiguration.h"
#include "import/Importwerte.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// Raises the vehicle's odometer to Kilometer when the stored reading is
// lower; never lowers it. False when Kilometer is no whole number, not
// exactly one vehicle has the plate, or the database refuses.
bool FahrzeugKmFortschreiben(fb::Connection& haupt, const QString& Kennzeichen,
                             const QString& Kilometer);

// The text of a statement file. A byte-order mark decides the encoding;
// without one, text that is valid UTF-8 is read as UTF-8 and everything else
// as Windows-1252. Zero bytes mean an encoding the import cannot read
// (UTF-16 without mark, or no text at all): nothing, with the reason.
std::optional<QString> ImportdateiText(const QByteArray& bytes, QString* grund = nullptr);

enum class Importformat { Csv, TxtFest };

// Why the check marked a row "Nicht buchbar"; one bit per failed test.
enum Pruefbefund : unsigned {
    BefundKennzeichen = 1u << 0,     // no plate, or none of the fleet
    BefundKostenzuordnung = 1u << 1, // product group without cost type
    BefundNichtNumerisch = 1u << 2,  // odometer, amount or quantity
    BefundDatum = 1u << 3,           // date cell is no date
    BefundDoppelt = 1u << 4,         // the cost is booked already
    BefundFeldanzahl = 1u << 5,      // csv line with values beyond the header's columns
    BefundZuLang = 1u << 6,          // a text longer than its database column
    BefundZeichen = 1u << 7,         // a text with a character outside Windows-1252
};

// A row whose odometer reading does not fit the vehicle's other readings:
// a warning, the row can still be booked.
struct KmWarnung {
    KmVerstoss verstoss;
    int km = 0;
    QString text; // names the conflicting entry
};

// Widths of the VARKOSTEN columns the booking fills from a statement's text.
constexpr int kBelegnummerLaenge = 50;
constexpr int kBemerkungLaenge = 50;

// The statement as read: title row 0 and data rows 1..N. Column 0 holds the
// row number; the data columns follow (csv: the file's columns, txt: the
// twelve fields), then "Nicht buchbar" and "Gebucht".
class Importtabelle {
public:
    Importformat format() const { return format_; }
    int zeilenanzahl() const { return gitter_.rowCount(); }
    int datenzeilen() const { return qMax(0, gitter_.rowCount() - 1); }
    int spaltenanzahl() const { return gitter_.columnCount(); }
    const QString& zelle(int zeile, int spalte) const { return gitter_.cell(zeile, spalte); }
    QString titel(int spalte) const { return gitter_.cell(0, spalte); }

    // The window may change the value cells of data rows; the passes read
    // the cells as they stand.
    bool editierbar(int zeile, int spalte) const;
    bool zelleAendern(int zeile, int spalte, const QString& text);

    // Column of a field, -1 when the statement has none.
    int spalte(Importfeld f) const { return spalten_[static_cast<size_t>(f)]; }
    int spalteNichtBuchbar() const { return nichtBuchbar_; }
    int spalteGebucht() const { return gebucht_; }
    bool nichtBuchbar(int zeile) const;
    bool gebucht(int zeile) const;
    // Grows with every change the window makes and every file read: a check
    // stands for the table as long as it does not change.
    quint64 stand() const { return stand_; }
    // Pruefbefund bits of the last check.
    unsigned befund(int zeile) const;
    // "Km-Stand unplausibel" of the last check; nullptr for a plausible row.
    const KmWarnung* kmWarnung(int zeile) const;
    // The value cells of a row (column 1 up to the last data column).
    QStringList werte(int zeile) const;

private:
    friend class Tankdatenimport;
    void neu(Importformat format);
    void setzen(int zeile, int spalte, const QString& text) {
        gitter_.setCell(zeile, spalte, text);
    }
    bool zuVieleWerte(int zeile) const;

    CsvGrid gitter_;
    Importformat format_ = Importformat::Csv;
    std::array<int, kAnzahlImportfelder> spalten_{};
    int nichtBuchbar_ = 13;
    int gebucht_ = 14;
    std::vector<unsigned> befunde_;                     // by row
    std::vector<std::optional<KmWarnung>> kmWarnungen_; // by row
    std::vector<bool> zuVieleWerte_;                    // by row (csv)
    quint64 stand_ = 0;
};

// Counters of the last check pass. The duplicate counter also grows with
// the duplicates a cost booking finds, as its summary shows them.
struct Pruefzaehler {
    int gueltig = 0;
    int steuer = 0;
    int fehlerhaft = 0;
    int kennzeichen = 0;
    int kostenzuordnung = 0;
    int nichtNumerisch = 0;
    int doppelt = 0;
    int feldanzahl = 0; // csv rows with values beyond the header's columns
    int zuLang = 0;     // rows with a text longer than its column
    // csv rows with an empty record type while the configuration names
    // one: neither checked nor booked, and listed with their reason.
    int ohneSatzart = 0;
    int unplausibel = 0; // rows with an implausible odometer reading (a warning)
};

// A row the booking could not book, and why.
struct Buchungsfehler {
    int zeile = 0;
    QString grund;
};

// One reason the booking met, with the rows it struck (ascending).
struct Buchungsursache {
    QString grund;
    std::vector<int> zeilen;
};

// The user's answers to the booking's confirmations. The core asks nothing:
// the import window asks messages 52, 63 and 80 itself and passes the
// answers, fuhrpark-cli passes its flags. Nothing is confirmed by default.
struct Buchungsfreigabe {
    bool kmBestaetigt = false;     // message 52: book the odometer readings
    bool kostenBestaetigt = false; // message 63: book the variable costs
    // Message 80: book a fixed-width statement even when the check the cost
    // booking runs first marks rows.
    bool trotzFehlern = false;
};

// The check a cost booking runs first. A fixed-width statement is checked
// again; a csv statement books its rows not marked "Nicht buchbar" as the
// last check left them, without asking.
struct Kostenvorpruefung {
    // False when nothing can be booked (not read, nothing to book, or the
    // check failed; the reason was shown).
    bool moeglich = false;
    std::vector<int> fehlerhafteZeilen; // marked "Nicht buchbar" by the check
    quint64 tabellenstand = 0;          // Importtabelle::stand() of the check
};

struct Buchungsergebnis {
    // False when the booking did not start (not confirmed, nothing checked,
    // or faulty rows and booking them was not allowed).
    bool ausgefuehrt = false;
    // Not started because the check before a fixed-width cost booking marked
    // rows and Buchungsfreigabe::trotzFehlern was not given.
    bool fehlerhafteZeilen = false;
    // A row ended the booking early (its date cell is no date) or the
    // database failed; the rows booked before stay booked.
    bool abgebrochen = false;
    int gebucht = 0;
    int doppelt = 0; // found by this booking
    int fehlgeschlagen = 0;
    int uebersprungen = 0;              // marked "Nicht buchbar", or (costs) booked already
    std::vector<Buchungsfehler> fehler; // the failed rows with their reasons
    // Odometer readings: the rows booked (the table marks booked costs).
    std::vector<int> gebuchteZeilen;
    // The same, once per reason in the order first met: a database that
    // refuses every row (a full disk) gives one reason, not one per row.
    std::vector<Buchungsursache> ursachen;
    QString text;       // the summary shown
    QString fehlerText; // the failed rows by reason, shown as a warning
};

class Tankdatenimport {
public:
    Tankdatenimport(fb::Connection& haupt, Dialogdienst& dialoge, Fortschritt& fortschritt);

    // Loads the configuration (the current one when no name is given).
    // On failure shows message 62 and disables "Datenimport".
    bool konfigurationLaden(const std::optional<QString>& tankgesellschaft = std::nullopt);
    void konfigurationSetzen(const ImportKonfiguration& k);
    const ImportKonfiguration& AktuelleImportKonfiguration() const { return konfig_; }
    bool datenimportMoeglich() const { return konfigGeladen_; }
    // "Datenformat: " and the company.
    QString datenformatText() const;

    // Reads the file by the configured layout and checks it. False when
    // nothing could be checked (the reason was shown).
    bool datenimport(const QString& datei);
    // Only the reading (and, for csv, locating the columns).
    bool dateiLesen(const QString& datei);
    // The check pass; true when no row was marked "Nicht buchbar".
    bool pruefen();
    // Books the odometer readings when freigabe.kmBestaetigt (message 52),
    // each vehicle in a transaction of its own. Vehicles another workstation
    // holds are waited for at most SperrWartezeitSekunden() in all; every
    // row not booked is in fehler with its reason, and shown as a warning.
    Buchungsergebnis kmStaendeBuchen(const Buchungsfreigabe& freigabe);
    // Books the rows as variable costs when freigabe.kostenBestaetigt
    // (message 63), batch by batch: each cost complete with its odometer
    // reading or not at all, each batch committed as a whole. A fixed-width
    // statement is checked again first; when that marks rows, it books only
    // with freigabe.trotzFehlern (message 80) and otherwise returns with
    // fehlerhafteZeilen set, so a caller may ask message 80 and call again.
    Buchungsergebnis varKostenBuchen(const Buchungsfreigabe& freigabe);
    // The same in two steps, for a caller that asks message 80 itself:
    // varKostenPruefen runs the check and returns the rows it marked, and
    // varKostenBuchen books with the answer in freigabe.trotzFehlern without
    // checking again. A table changed in between is checked again.
    Kostenvorpruefung varKostenPruefen();
    Buchungsergebnis varKostenBuchen(const Buchungsfreigabe& freigabe,
                                     const Kostenvorpruefung& pruefung);

    Importtabelle& tabelle() { return tabelle_; }
    const Importtabelle& tabelle() const { return tabelle_; }
    const Pruefzaehler& zaehler() const { return zaehler_; }
    // The summary of the last check pass.
    QString pruefungText() const;
    // Why the check does not check a row and no booking books it (a control
    // row, or a csv row without record type while the configuration names
    // one); empty for a row the check checks. Every row of the statement is
    // either checked or has its reason here.
    QString nichtGeprueftGrund(int zeile) const;
    // "Anzahl importierter Datensätze: " and N after a file was read.
    QString statusText() const { return status_; }
    bool pruefenMoeglich() const { return pruefenMoeglich_; }
    bool buchenMoeglich() const { return buchenMoeglich_; }

    // Up to this many existing costs in the statement's period are read
    // into memory for the duplicate check; with more, each row asks the
    // database.
    void setMaxVorgeladeneKosten(int n) { maxVorgeladen_ = n; }
    // How long a cost booking waits for a vehicle row another workstation
    // holds, in seconds.
    void setSperrWartezeit(int sekunden) { sperrWartezeit_ = sekunden; }
    // A cost booking commits its batch and lets the other workstations have
    // their turn after this many rows at the latest.
    void setZeilenJeRunde(int zeilen) { zeilenJeRunde_ = zeilen; }

private:
    class Kostenbuchung;
    class Zeilenpruefung;
    void kostenbuchungMelden(Buchungsergebnis& e, int zeilen);
    void buchungAbbrechen(Buchungsergebnis& e, const QString& grund);
    bool csvLesen(const QString& datei);
    bool txtLesen(const QString& datei);
    bool dateiTextLesen(const QString& datei, QString* text, QString* grund) const;
    const QString& wert(int zeile, Importfeld f) const;
    const QString& satzart(int zeile) const;
    bool vonPruefungVerarbeitet(int zeile) const;
    bool ohneSatzart(int zeile) const;
    QString zeilenlisten() const;
    // The rows without record type into the booking's list of rows not
    // booked.
    void ohneSatzartMelden(Buchungsergebnis& e) const;
    bool zuBuchen(int zeile) const;
    bool pruefungAusfuehren();

    fb::Connection& haupt_;
    Dialogdienst& dialoge_;
    Fortschritt& fortschritt_;
    ImportKonfiguration konfig_;
    bool konfigGeladen_ = false;
    Importtabelle tabelle_;
    bool gelesen_ = false;
    bool pruefenMoeglich_ = false;
    bool buchenMoeglich_ = false;
    Pruefzaehler zaehler_;
    int kmTagesgrenze_ = kStandardKmTagesgrenze;
    QString status_;
    int maxVorgeladen_ = 250000;
    int sperrWartezeit_ = 10;
    int zeilenJeRunde_ = 100000;
};
