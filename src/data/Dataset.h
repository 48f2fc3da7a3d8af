#pragma once

// The program's record set: a statement on one connection, its rows, a
// current row and the states browse / edit / insert. Rows are fetched when
// they are needed and memo columns are read when they are accessed. Changes
// are written through generated statements on the statement's single base
// table. In a table with a key (a vehicle's plate, a driver's name) a row is
// identified by RDB$DB_KEY and its key, and an update writes only the fields
// the user changed, so the last writer wins field by field. In a table
// without a key, RDB$DB_KEY and all original values identify the row, so an
// update or delete touches exactly the row the user sees even where two rows
// are identical. A post or delete is one unit of work with the rules it
// triggers (see Arbeitseinheit).

#include "fb/Firebird.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Raised by a record rule to stop an operation after its own message: the
// dataset stays in the state it was in.
struct Abbruch {};

struct Feld {
    QString name;
    fb::ColumnType typ = fb::ColumnType::Text;
    int groesse = 0;      // characters of a text column
    bool pflicht = false; // NOT NULL in the table
    QString anzeigename;  // column title; the name by default
    bool sichtbar = true;
    int anzeigebreite = 0; // characters; 0 = from the size
    QString anzeigeformat; // e.g. "######0.00" or "hh:mm"
    bool ausgerichtetRechts = false;
    int spalte = 0; // index in the row
    bool istMemo() const { return typ == fb::ColumnType::TextBlob; }
    bool istZahl() const {
        return typ == fb::ColumnType::Int16 || typ == fb::ColumnType::Int32 ||
               typ == fb::ColumnType::Int64 || typ == fb::ColumnType::Double;
    }
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class Zustand { Geschlossen, Anzeigen, Bearbeiten, Einfuegen };

    // The events, in the order in which they fire.
    enum class Ereignis {
        NachOeffnen,
        VorEinfuegen,
        NeuerDatensatz,
        NachEinfuegen,
        VorBearbeiten,
        NachBearbeiten,
        VorSpeichern,
        NachSpeichern,
        VorAbbrechen,
        NachAbbrechen,
        VorLoeschen,
        NachLoeschen,
        VorBlaettern,
        NachBlaettern,
        DatenGeaendert,
        VorSchliessen,
    };
    using Regel = std::function<void(Dataset&)>;
    // What to do with a row whose changes are not saved yet when the user
    // leaves it (another master row, closing the window, read-only mode).
    enum class Offenes { Speichern, Verwerfen, Bleiben };
    using Rueckfrage = std::function<Offenes(Dataset&)>;
    // Returns true when it handled the error (shown its own message): the
    // failed post ends silently and the dataset stays in edit state.
    using Speicherfehlerregel = std::function<bool(Dataset&, const fb::Error&)>;

    explicit Dataset(const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& name() const { return name_; }

    // --- Configuration (while closed) ----------------------------------------
    void setVerbindung(fb::Connection* c) { verbindung_ = c; }
    fb::Connection* verbindung() const { return verbindung_; }
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // A table dataset: "SELECT * FROM tabelle".
    void setTabelle(const QString& tabelle);
    QString basistabelle() const { return basistabelle_; }
    void setParameter(const QString& name, const fb::Value& wert);
    void parameterLeeren();
    const std::vector<std::pair<QString, fb::Value>>& parameter() const { return parameter_; }
    // Follows the current row of master: parameter := master's field.
    void setMaster(Dataset* master, const QString& parameter, const QString& masterfeld);
    void masterEntfernen();
    Dataset* master() const { return master_; }
    void setNurLesen(bool nurLesen);
    bool nurLesen() const { return nurLesen_; }
    // The columns that identify a row of the base table; empty: none, the row
    // is identified by all its original values.
    void setSchluesselfelder(const QStringList& felder) { schluesselfelder_ = felder; }
    const QStringList& schluesselfelder() const { return schluesselfelder_; }
    // Asked when changes not yet saved would be left behind; without it they
    // are saved.
    void setRueckfrage(Rueckfrage r) { rueckfrage_ = std::move(r); }
    // Settles unsaved changes of this row and of the detail rows that follow
    // it, asking where something was typed. False when the user chose to stay
    // or a save failed: the caller then does not go on.
    bool offeneAenderungenKlaeren();
    // Re-read the current row before it is edited (optimistic locking).
    void setVorBearbeitenNeuLesen(bool ja) { neuLesenVorBearbeiten_ = ja; }
    // How many rows one fetch brings.
    void setPaketgroesse(int n) { paket_ = n < 1 ? 1 : n; }

    // --- Rules ----------------------------------------------------------------
    void regel(Ereignis e, Regel r);
    // Controls hand their pending input over before the rules see the row.
    int uebernahmeAnmelden(std::function<void()> f);
    void uebernahmeAbmelden(int id);
    void speicherfehlerRegel(Speicherfehlerregel r);

    // --- Opening ----------------------------------------------------------------
    void oeffnen();
    void schliessen();
    bool istOffen() const { return zustand_ != Zustand::Geschlossen; }
    Zustand zustand() const { return zustand_; }
    // Re-runs the statement and keeps the current row when it still exists.
    void aktualisieren();

    // --- Fields ------------------------------------------------------------------
    const std::vector<Feld>& felder() const { return felder_; }
    Feld* feld(const QString& name);
    const Feld* feld(const QString& name) const;
    int feldIndex(const QString& name) const; // in felder(), -1 if missing
    // The display order of the fields (names); all fields, visible or not.
    QStringList feldreihenfolge() const;
    void setFeldreihenfolge(const QStringList& namen);

    // --- Rows ---------------------------------------------------------------------
    // Rows read so far; more come with holeWeitere() or when a row beyond is
    // reached.
    int geholteZeilen() const { return static_cast<int>(zeilen_.size()); }
    bool allesGeholt() const { return !cursor_; }
    int holeWeitere(int anzahl = 0);
    void allesHolen();
    // Number of rows of the statement as the server counts them.
    int datensatzanzahlServer();
    bool istLeer();

    int aktuelleZeile() const { return aktuell_; } // -1 when empty
    int datensatznummer() const { return aktuell_ + 1; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    void erster();
    void letzter();
    void naechster();
    void vorheriger();
    void geheZu(int zeile);
    bool suchen(const QString& feldname, const fb::Value& wert, bool ohneGrossKlein = false,
                bool teilText = false);

    // Values of the current row (or of the row being inserted).
    fb::Value wert(const QString& feldname) const;
    QString text(const QString& feldname) const { return wert(feldname).toString(); }
    fb::Value wertIn(int zeile, int spalte) const;
    // The value of the current row as it was read, before the changes being
    // edited; empty for a row being inserted.
    fb::Value originalwert(const QString& feldname) const;
    void setWert(const QString& feldname, const fb::Value& wert);
    // The value as the field would store it. A value that does not convert
    // throws fb::Error naming the field as bezeichnung, or by its column
    // title when bezeichnung is empty.
    fb::Value umgewandelt(const QString& feldname, const fb::Value& wert,
                          const QString& bezeichnung = {}) const;

    // --- Changes ----------------------------------------------------------------------
    // Each returns false when a rule stopped it.
    bool einfuegen(); // new row at the current position
    bool anhaengen(); // new row at the end
    bool bearbeiten();
    // Writes the row; false when a rule stopped it or a post error was
    // handled (the dataset then stays in edit or insert state).
    bool speichern();
    void abbrechen();
    // Deletes the current row; false when a rule stopped it.
    bool loeschen();
    bool istGeaendert() const { return geaendert_; }

signals:
    // Each change of the row list is announced before and reported after,
    // as item models need it.
    void geoeffnet();
    void geschlossen();
    void wirdNeuGeladen();
    void neuGeladen();
    void zeilenWerdenAngefuegt(int erste, int letzte);
    void zeilenAngefuegt(int erste, int letzte);
    void zeileWirdEingefuegt(int zeile);
    void zeileEingefuegt(int zeile);
    void zeileWirdEntfernt(int zeile);
    void zeileEntfernt(int zeile);
    void zeileGeaendert(int zeile);
    void aktuelleZeileGewechselt(int zeile);
    void zustandGewechselt(Dataset::Zustand zustand);
    void feldGeaendert(const QString& feldname);
    // After the rules of DatenGeaendert: windows follow the same moments.
    void inhaltGeaendert();

private:
    struct Zeile {
        std::vector<fb::Value> werte;
        std::vector<fb::Value> original; // as read; empty for a new row
        std::vector<fb::Blob> memos;     // per column, for memos not read yet
        std::vector<bool> memoGelesen;
        QByteArray dbKey;
        bool neu = false;
    };

    void ausloesen(Ereignis e);
    // Controls hand over what they still hold.
    void uebernahmenAusfuehren();
    // Throws Abbruch when a detail row's unsaved changes keep this row.
    void detailsKlaeren();
    bool offeneZeileKlaeren();
    void zeileMitSchluesselNeuLesen(const QByteArray& dbKey);
    void pruefeOffen() const;
    void pruefeAnzeigen();
    void pruefeSchreibbar() const;
    void holeBis(int zeile);
    Zeile leseZeile(const fb::ResultSet& rs) const;
    void felderAnlegen(const std::vector<fb::ColumnInfo>& spalten);
    void leseMemo(Zeile& z, int spalte) const;
    fb::Value umwandeln(const Feld& f, const fb::Value& v, const QString& bezeichnung = {}) const;
    fb::Value masterWert() const;
    bool zeileNeuLesen(int zeile);
    void blaettern(int ziel);
    bool neuerDatensatz(int position);
    // WHERE clause that finds exactly this row: its key and original values.
    QString bedingung(const Zeile& z, std::vector<std::pair<QString, fb::Value>>& werte) const;
    void neuLaden(bool positionHalten);
    void startCursor();
    void endeLesen();
    void masterGewechselt();
    void datenGeaendert();

    QString name_;
    fb::Connection* verbindung_ = nullptr;
    QString sql_;
    QString lesesql_;
    QString basistabelle_;
    bool mitSchluessel_ = false;
    std::vector<std::pair<QString, fb::Value>> parameter_;
    Dataset* master_ = nullptr;
    std::vector<Dataset*> details_;
    QStringList schluesselfelder_;
    Rueckfrage rueckfrage_;
    bool entfernenLaeuft_ = false; // a row leaves the list: views must not move it
    int zeileVorEinfuegen_ = -1;
    QString masterParameter_, masterFeld_;
    QList<QMetaObject::Connection> masterVerbindungen_;
    fb::Value letzterMasterWert_;
    bool nurLesen_ = false;
    bool neuLesenVorBearbeiten_ = true;
    int paket_ = 100;

    std::vector<std::vector<Regel>> regeln_;
    std::vector<Speicherfehlerregel> speicherfehlerRegeln_;
    std::map<int, std::function<void()>> uebernahmen_;
    int naechsteUebernahme_ = 0;

    Zustand zustand_ = Zustand::Geschlossen;
    std::vector<Feld> felder_;
    std::vector<int> reihenfolge_; // indexes into felder_
    mutable std::vector<Zeile> zeilen_;
    int aktuell_ = -1;
    bool eof_ = true, bof_ = true;
    bool geaendert_ = false;
    bool stillLaden_ = false;        // rows arrive inside a reset of the whole list
    std::optional<Zeile> sicherung_; // the row before edit, for cancel

    // The open cursor and the read-only transaction whose blobs the rows
    // refer to.
    std::unique_ptr<fb::Transaction> lesen_;
    std::unique_ptr<fb::Statement> abfrage_;
    std::unique_ptr<fb::ResultSet> cursor_;
};
