#pragma once

// The due-date slots of the vehicles: validation on save, the rules that list
// a slot as due and rate its urgency, the rebuild of the private work table
// TERMINE, the due-date check and the advancing of a slot by its interval.
// One object holds the run-time state; the due-date window owns it.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Dialogdienst;
class Fortschritt;

namespace termine {

// A plate or slot name as the database compares it: without trailing blanks.
QStringView OhneEndleer(const QString& s);
// The key of an appointment-details row (TERMININFO): plate and slot name,
// each without its trailing blanks.
QString InfoSchluessel(const QString& kennzeichen, const QString& spalte);

inline constexpr int kSlots = 50;
// Slots 1-25 fall due at an odometer reading, 26-50 on a date.
inline constexpr int kKmSlots = 25;

inline bool IstKmSlot(int slot) {
    return slot >= 1 && slot <= kKmSlots;
}
// "TERMIN27" for slot 27.
QString Spaltenname(int slot);
// 1-50 for "TERMIN1" ... "TERMIN50" (any case), 0 for anything else.
int Slotnummer(const QString& spalte);

// A slot text as odometer value: a whole number within 32 bits.
std::optional<int> KmWert(const QString& text);
// A slot text as due date, in the short date format.
std::optional<QDate> Datumswert(const QString& text);

} // namespace termine

// Texts of TERMIN1 ... TERMIN50; index 0 is slot 1.
using Slottexte = std::array<QString, termine::kSlots>;
using Slotschalter = std::array<bool, termine::kSlots>;

// Watched period of the due-date window, counted back from the reference day.
enum class Zeitraum { Jahr, Monat, Woche, Tag };
// Workshop watch: agreed dates today, tomorrow, or in the coming seven days.
enum class Werkstattmodus { Heute, Morgen, SiebenTage };

struct TerminInfoStatus {
    bool vorhanden = false;          // a TERMININFO row exists: marker "*"
    bool imWerkstattfenster = false; // its agreed date is watched: marker "!"
};

enum class TerminInfoBeimFortschreiben { Behalten, Loeschen };

// A row of TERMINE as a listing shows it; an empty text stands for NULL.
struct Terminzeile {
    QString kennzeichen;
    QString info;
    qint64 kmStand = 0;
    Slottexte werte;
};

// The rows of TERMINE a rebuild found, in plate order as the database sorts
// them. When the rebuild wrote none of them, they are the list itself, and a
// listing that follows needs not read the table again: in the daily case,
// nothing changed since the last run.
class Terminbestand {
public:
    // True when the rows are the list as it stands after the rebuild.
    bool unveraendert() const { return unveraendert_; }
    // Each row in plate order; the row passed is reused between calls.
    void durchlaufen(const std::function<void(const Terminzeile&)>& zeile) const;

private:
    friend class Terminverwaltung;
    struct Eintrag {
        QString kennzeichen;
        std::string inhalt; // INFO, KMSTAND and the slots, in the form rows are compared in
    };
    std::vector<Eintrag> zeilen_;
    fb::Charset charset_ = fb::Charset::Utf8;
    bool unveraendert_ = false;
};

// Today's local date for an instant, remembered for the rest of that local
// day: the local date needs the time-zone rules, which the system reads
// anew for every question, while comparing two instants needs nothing. A
// listing rates thousands of slots against today; it asks the rules once.
// Past the day's end (midnight, in whatever length a clock change gave the
// day) or before its start (a clock set back) the date is worked out again.
class Tageskalender {
public:
    QDate datum(qint64 msSeitEpoche);
    // How often the date was worked out from the rules.
    int berechnungen() const { return berechnungen_; }

private:
    QDate tag_;
    qint64 von_ = 0, bis_ = 0; // the local day, [von_, bis_) in ms since the epoch
    int berechnungen_ = 0;
};

class Terminverwaltung {
public:
    using Uhr = std::function<QDate()>;

    // All messages go to dialoge; heute gives today's date (the system date
    // when empty).
    explicit Terminverwaltung(Dialogdienst& dialoge, Uhr heute = {});

    QDate Heute() const;

    // Slot activity, names and margins from SYSTEM, TermineFarbig from
    // SYSTEMPRV. Read once per run; the dates are left alone.
    void EinstellungenLaden(fb::Connection& haupt, fb::Connection& privat);

    // Validation of the record being saved: every slot, active or not, in
    // ascending order. Valid values are rewritten in place (0150 -> 150,
    // 1.2.2025 -> 01.02.2025). The first invalid one shows message 2 or 3 and
    // ends the check with false.
    static bool TerminwertePruefen(Slottexte& werte, Dialogdienst& dialoge);
    // True for empty or valid text, which is rewritten in its normal form.
    static bool DatumNormalisieren(QString& text);
    static bool ZahlNormalisieren(QString& text);
    // Text without a leading "*" or "!".
    static QString MarkeEntfernen(const QString& text);

    // Listing tests against Stichtag, Zeitraumbeginn and the pre-warning
    // margins; a value that does not convert is not listed.
    bool DatumsterminFaellig(const QString& wert, bool mitVorwarnung) const;
    bool KmTerminFaellig(const QString& wert, qint64 kmStand, bool mitVorwarnung) const;
    bool DatumsterminFaellig(const QDate& faellig, bool mitVorwarnung) const;
    bool KmTerminFaellig(qint64 faellig, qint64 kmStand, bool mitVorwarnung) const;

    // Urgency of a grid cell: 0 none, 1 pre-warning, 2 due, 3 overdrawn.
    // Dates are rated against today, not against Stichtag.
    int TerminDringlichkeit(const QString& spalte, const QString& wert, qint64 kmStand,
                            const QDate& zeitraumbeginn) const;

    // Appointment details of one slot, looked up in TERMININFO.
    TerminInfoStatus TerminInfoPruefen(fb::Connection& haupt, const QString& kennzeichen,
                                       const QString& spalte) const;
    // Whether an agreed workshop date (text) lies in the workshop watch window.
    bool ImWerkstattfenster(const QString& terminVereinbart) const;

    // Empties and refills TERMINE of this workstation from all vehicles;
    // returns the number of vehicles listed. Progress steps once per vehicle.
    // Stored values that are neither date nor number are reported (message
    // 2 or 3, in plate order) once the walk is done, and count as empty. On a
    // database error TERMINE keeps its former rows and the error is thrown.
    // With liste, the stored rows are read in plate order and handed over
    // there (see Terminbestand).
    int TermineAufbauen(fb::Connection& haupt, fb::Connection& privat, bool mitVorwarnung,
                        Fortschritt& fortschritt, Terminbestand* liste = nullptr);
    // The due-date check: vehicles with at least one listed slot; writes
    // nothing, reports unreadable values like the rebuild.
    int FaelligeFahrzeugeZaehlen(fb::Connection& haupt, bool mitVorwarnung);

    // Advances one slot by its interval from SYSTEM in a transaction of its
    // own. Loeschen drops the slot's appointment details in the same
    // transaction, so they are only lost when the slot really moves on.
    // A vehicle row another workstation holds is waited for at most
    // SperrWartezeitSekunden(), the wait showing in fortschritt; then the
    // slot stays and the message says why.
    bool
    TerminFortschreiben(fb::Connection& haupt, const QString& kennzeichen, const QString& spalte,
                        const QString& wert,
                        TerminInfoBeimFortschreiben info = TerminInfoBeimFortschreiben::Behalten,
                        QString* neuerWert = nullptr, Fortschritt* fortschritt = nullptr);

    // Deletes the appointment details of one slot; message 551 on failure.
    static bool TerminInfoLoeschen(fb::Connection& haupt, const QString& kennzeichen,
                                   const QString& spalte, Dialogdienst& dialoge);

    static int Zeitraumtage(Zeitraum z);
    // Zeitraumbeginn = bezug - the period's days.
    void ZeitraumSetzen(Zeitraum z, const QDate& bezug);
    void WerkstattmodusSetzen(Werkstattmodus m);
    Werkstattmodus AktuellerWerkstattmodus() const;

    // Run-time state.
    Slotschalter TerminAktiv{};
    Slottexte TerminWerte;
    Slotschalter TerminSpalteBelegt{};
    Slottexte Terminnamen; // NAME_TERMIN1 ... NAME_TERMIN50
    QDate Stichtag;
    QDate Zeitraumbeginn;
    QDate Werkstattstichtag;
    bool VorwarnungenZeigen = true;
    bool TermineFarbig = false;
    int VorwarnzeitTage = 0;
    int VorwarnungKm = 0;
    int UeberziehungTage = 0;
    int UeberziehungKm = 0;
    // After a rebuild: a listed slot has an agreed workshop date in the watch
    // window (the window then shows its workshop label in red).
    bool WerkstattterminGefunden = false;

private:
    struct Fund {
        QString kennzeichen;
        int slot;
        int meldung; // 2 or 3
        QString text;
    };
    struct Durchlauf;
    int fahrzeugeDurchlaufen(fb::Connection& haupt, bool mitVorwarnung, Durchlauf& d);
    void meldungenZeigen(Durchlauf& d);

    Dialogdienst& dialoge_;
    Uhr heute_;
    mutable Tageskalender kalender_;
};
