#pragma once

// Small checks and pick lists on the main database that several windows,
// record rules and the import share.

#include "data/Fahrzeugliste.h"
#include "fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Dataset;

// Existence checks before an insert; the database compares exactly.
// Database errors reach the caller.
bool KennzeichenVorhanden(fb::Connection& haupt, const QString& kennzeichen);
bool FahrerVorhanden(fb::Connection& haupt, const QString& name);
// A driver with this number (none for a null number).
bool FahrerNummerVorhanden(fb::Connection& haupt, const fb::Value& nummer);
bool ImportKonfigVorhanden(fb::Connection& haupt, const QString& tankgesellschaft);

// The latest document date of a vehicle's variable costs; null without costs.
fb::Value LetztesVarKostenDatum(fb::Connection& haupt, const QString& kennzeichen);

// A variable cost with the same plate, date, receipt number and cost index.
bool VarKostenVorhanden(fb::Connection& haupt, const QString& kennzeichen,
                        const QString& belegnummer, int kostenindex, const QDate& datum);

// Fixed costs of a vehicle in the month and year of datum. The delete joins
// an open unit of work on haupt; false (the cause logged) on an error.
bool FixkostenMonatVorhanden(fb::Connection& haupt, const QString& kennzeichen, const QDate& datum);
bool FixkostenMonatLoeschen(fb::Connection& haupt, const QString& kennzeichen, const QDate& datum);

// Raised by KennzeichenErmitteln for an empty plate: the calling step is
// abandoned without a message.
struct StillerAbbruch {};

// Resolves a plate typed with or without blanks and hyphens to the stored
// one (letter case counts). Returns false and leaves the plate unchanged
// when no vehicle matches; throws StillerAbbruch for an empty plate.
bool KennzeichenErmitteln(fb::Connection& haupt, QString& kennzeichen);

// The same resolution for many plates: the stored plates are read once.
class KennzeichenVerzeichnis {
public:
    explicit KennzeichenVerzeichnis(fb::Connection& haupt);
    // As KennzeichenErmitteln; the first stored plate in the order the
    // database returned them wins.
    bool ermitteln(QString& kennzeichen) const;
    static QString kompakt(const QString& kennzeichen);

private:
    QHash<QString, QString> kompaktZuGespeichert_;
};

// Pick-list entries "KENNZEICHEN [INFO]" of pool vehicles, either of all
// vehicles or of the current vehicle list (its filter and order). Nothing on
// error (the box stays empty).
enum class PoolQuelle { AlleFahrzeuge, AktuelleFahrzeugliste };
std::optional<QStringList> PoolFahrzeugListeFuellen(fb::Connection& haupt, PoolQuelle quelle,
                                                    const FahrzeuglistenAbfrage& liste = {});
// Entries "NAME [INFO]" of all drivers.
std::optional<QStringList> FahrerListeFuellen(fb::Connection& haupt);

// The plate or name part of a pick-list entry; empty without brackets.
QString BezeichnungAusEintrag(const QString& eintrag);
// Position of the first entry whose plate or name part equals text, or -1.
int EintragSuchen(const QString& text, const QStringList& eintraege);

// The private database holds text in Windows-1252; a character outside it
// would become "?" there without a word. The message for the first such
// character of text, naming the field and the character; empty when every
// character fits.
QString ArbeitsplatzzeichenPruefen(const QString& feld, const QString& text);

// The same over fields of a record: the first field (in the given order)
// with such a character; empty when all fit. Fields the record lacks are
// skipped. The field is named by its title.
QString ArbeitsplatzzeichenPruefen(const Dataset& ds, const QStringList& spalten);

// Highest value of a column; 0 for an empty table or a failing statement.
int HoechsterWert(fb::Connection& haupt, const QString& tabelle, const QString& spalte);
