#include "data/Dataset.h"

#include "data/Arbeitseinheit.h"

#include <QPointer>

#include <QRegularExpression>

#include <algorithm>

namespace {

// Alias of the extra key column that setSql puts in front of the table's own columns.
const QString kSchluessel = QStringLiteral("DB_KEY__");

// Null equals null and nothing else. Values of different kinds are compared by their text, so the
// number 5 and the text "5" count as equal; callers that care about the kind compare it as well.
bool gleich(const fb::Value& a, const fb::Value& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.kind() == b.kind())
        return a == b;
    return a.toString() == b.toString();
}

} // namespace

// One rule list per event, sized by the last one. VorSchliessen has to stay the highest value of
// Ereignis, because regel and ausloesen index this vector without a bounds check.
Dataset::Dataset(const QString& name, QObject* parent)
    : QObject(parent), name_(name), regeln_(static_cast<size_t>(Ereignis::VorSchliessen) + 1) {
    setObjectName(name);
}

// Leaves the master's detail list, so that detailsKlaeren there does not call a destroyed dataset.
// Rules for closing do not run here; who needs them calls schliessen first.
Dataset::~Dataset() {
    masterEntfernen();
    endeLesen();
}

// Works out from the statement whether rows can be written back. "SELECT * FROM STAMMDATEN S WHERE
// ..." becomes "SELECT S.RDB$DB_KEY AS DB_KEY__, S.* FROM STAMMDATEN S WHERE ...". A statement of
// another form is read unchanged and leaves mitSchluessel_ false, which makes the dataset
// read-only in pruefeSchreibbar. An open dataset is closed and not reopened.
void Dataset::setSql(const QString& sql) {
    if (istOffen())
        schliessen();
    sql_ = sql;
    // "SELECT * FROM TABELLE ..." (also with an alias, "AS" or not) is
    // written back through that table; the key of each row comes along in an
    // extra column.
    static const QRegularExpression stern(
        QStringLiteral(
            R"(^\s*SELECT\s+\*\s+FROM\s+([A-Za-z_][A-Za-z0-9_$]*)(\s+(?:AS\s+)?([A-Za-z_][A-Za-z0-9_$]*))?(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Words that may follow the table name without being an alias. The pattern cannot tell them
    // apart, so in "FROM BILDER WHERE ..." it first takes WHERE as the alias.
    static const QStringList schluesselwoerter = {
        QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
        QStringLiteral("JOIN"),  QStringLiteral("LEFT"),  QStringLiteral("INNER"),
        QStringLiteral("ROWS"),  QStringLiteral("FIRST"), QStringLiteral("UNION"),
        QStringLiteral("PLAN"),  QStringLiteral("FOR"),   QStringLiteral("HAVING"),
        QStringLiteral("WITH")};
    const auto m = stern.match(sql);
    basistabelle_.clear();
    mitSchluessel_ = false;
    lesesql_ = sql;
    if (m.hasMatch()) {
        basistabelle_ = m.captured(1).toUpper();
        QString alias = m.captured(3);
        QString rest = m.captured(4);
        if (!alias.isEmpty() && schluesselwoerter.contains(alias.toUpper())) {
            // Puts the keyword back in front of the rest. For "FROM BILDER WHERE Kennzeichen =
            // ..." group 2 is " WHERE" and group 4 " Kennzeichen = ..."; joined they give the
            // condition again, and the table name itself qualifies the columns.
            rest = m.captured(2) + rest;
            alias.clear();
        }
        const QString qualifizierer = alias.isEmpty() ? m.captured(1) : alias;
        lesesql_ = QStringLiteral("SELECT %1.RDB$DB_KEY AS %2, %1.* FROM %3%4%5")
                       .arg(qualifizierer, kSchluessel, m.captured(1),
                            alias.isEmpty() ? QString() : QStringLiteral(" ") + alias, rest);
        mitSchluessel_ = true;
    }
}

void Dataset::setTabelle(const QString& tabelle) {
    setSql(QStringLiteral("SELECT * FROM ") + tabelle);
}

// ":p1" and "P1" are the same entry, stored as "P1"; setting it again replaces the value. The
// value reaches the statement when startCursor next runs, so an open dataset shows the change
// after a reload.
void Dataset::setParameter(const QString& name, const fb::Value& wert) {
    const QString n = (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toUpper();
    for (auto& [k, v] : parameter_)
        if (k == n) {
            v = wert;
            return;
        }
    parameter_.emplace_back(n, wert);
}

void Dataset::parameterLeeren() {
    parameter_.clear();
}

// Replaces an earlier link; a null master just removes it. The link does not read anything by
// itself: the master's value is bound at the next start of the cursor. The parameter name is
// upper-cased like those in setParameter.
void Dataset::setMaster(Dataset* master, const QString& parameter, const QString& masterfeld) {
    masterEntfernen();
    master_ = master;
    masterParameter_ = parameter.toUpper();
    masterFeld_ = masterfeld;
    if (!master)
        return;
    // The master needs this list to settle unsaved detail rows before it moves.
    master->details_.push_back(this);
    masterVerbindungen_ << connect(master, &Dataset::aktuelleZeileGewechselt, this,
                                   [this] { masterGewechselt(); });
    masterVerbindungen_ << connect(master, &Dataset::neuGeladen, this,
                                   [this] { masterGewechselt(); });
    // A changed field in the master's current row may be the linked one. Changes in other rows do
    // not concern the detail.
    masterVerbindungen_ << connect(master, &Dataset::zeileGeaendert, this, [this](int zeile) {
        if (master_ && zeile == master_->aktuelleZeile())
            masterGewechselt();
    });
    masterVerbindungen_ << connect(master, &Dataset::geschlossen, this,
                                   [this] { masterGewechselt(); });
    // destroyed comes from the QObject destructor, when the Dataset part of the master, including
    // details_, is already gone. So this forgets the pointer and does not call masterEntfernen,
    // which would reach into that list.
    masterVerbindungen_ << connect(master, &QObject::destroyed, this, [this] {
        master_ = nullptr;
        masterVerbindungen_.clear();
    });
}

void Dataset::masterEntfernen() {
    for (const auto& v : masterVerbindungen_)
        disconnect(v);
    masterVerbindungen_.clear();
    if (master_)
        std::erase(master_->details_, this);
    master_ = nullptr;
}

void Dataset::setNurLesen(bool nurLesen) {
    nurLesen_ = nurLesen;
}

void Dataset::regel(Ereignis e, Regel r) {
    regeln_[static_cast<size_t>(e)].push_back(std::move(r));
}

// The returned number is the handle for uebernahmeAbmelden. Whoever registers must sign off before
// anything the function refers to goes away, because speichern and offeneZeileKlaeren call it
// whenever a row is open for editing.
int Dataset::uebernahmeAnmelden(std::function<void()> f) {
    const int id = naechsteUebernahme_++;
    uebernahmen_[id] = std::move(f);
    return id;
}

void Dataset::uebernahmeAbmelden(int id) {
    uebernahmen_.erase(id);
}

void Dataset::uebernahmenAusfuehren() {
    // Copy: handing over may register or remove controls.
    const auto uebernahmen = uebernahmen_;
    for (const auto& [id, f] : uebernahmen)
        f();
}

void Dataset::speicherfehlerRegel(Speicherfehlerregel r) {
    speicherfehlerRegeln_.push_back(std::move(r));
}

// Rules run in the order they were registered. An exception from one, Abbruch included, skips the
// remaining ones and reaches the caller.
void Dataset::ausloesen(Ereignis e) {
    // Copy: a rule may add rules.
    const auto regeln = regeln_[static_cast<size_t>(e)];
    for (const auto& r : regeln)
        r(*this);
}

// Null when there is no master, when it is closed or when it has no current row. In SQL a
// comparison with null is not true, so a detail with "= :Kennzeichen" then comes back empty.
fb::Value Dataset::masterWert() const {
    if (!master_ || !master_->istOffen() || master_->aktuelleZeile() < 0)
        return {};
    return master_->wert(masterFeld_);
}

// ---------------------------------------------------------------------------
// Opening and reading

void Dataset::oeffnen() {
    if (istOffen())
        return;
    // Comes before any signal or change of state: if the connection is missing or the statement
    // fails, the exception leaves the dataset closed and views undisturbed.
    startCursor();
    emit wirdNeuGeladen();
    felderAnlegen(cursor_->columns());
    zeilen_.clear();
    zustand_ = Zustand::Anzeigen;
    // Views are already told to rebuild by wirdNeuGeladen and neuGeladen. The append signals would
    // report the same rows a second time inside that pair.
    stillLaden_ = true;
    holeWeitere(paket_);
    stillLaden_ = false;
    aktuell_ = zeilen_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = zeilen_.empty();
    emit geoeffnet();
    emit neuGeladen();
    emit zustandGewechselt(zustand_);
    ausloesen(Ereignis::NachOeffnen);
    ausloesen(Ereignis::NachBlaettern);
    emit aktuelleZeileGewechselt(aktuell_);
    datenGeaendert();
}

// The closing rules run first, while the current row can still be read. Closing itself neither
// saves nor asks; callers that want to keep an open edit use offeneAenderungenKlaeren beforehand.
void Dataset::schliessen() {
    if (!istOffen())
        return;
    ausloesen(Ereignis::VorSchliessen);
    endeLesen();
    emit wirdNeuGeladen();
    zeilen_.clear();
    sicherung_.reset();
    aktuell_ = -1;
    zustand_ = Zustand::Geschlossen;
    eof_ = bof_ = true;
    emit neuGeladen();
    emit geschlossen();
    emit zustandGewechselt(zustand_);
}

bool Dataset::istLeer() {
    if (!istOffen())
        return true;
    holeBis(0);
    return zeilen_.empty();
}

void Dataset::pruefeOffen() const {
    if (!istOffen())
        throw fb::Error(QStringLiteral("Datenmenge %1 ist nicht geöffnet").arg(name_));
}

void Dataset::pruefeSchreibbar() const {
    pruefeOffen();
    if (nurLesen_)
        throw fb::Error(QStringLiteral("Datenmenge %1 kann nicht geändert werden").arg(name_));
    if (!mitSchluessel_)
        throw fb::Error(
            QStringLiteral("Datenmenge %1 hat keine Tabelle, in die geschrieben werden kann")
                .arg(name_));
}

// Leaving a row that is being changed saves it first; if that fails, the
// row stays and the move does not happen.
void Dataset::pruefeAnzeigen() {
    if (zustand_ == Zustand::Bearbeiten || zustand_ == Zustand::Einfuegen) {
        if (!speichern())
            throw Abbruch{};
    }
}

// ---------------------------------------------------------------------------
// Fields

Feld* Dataset::feld(const QString& name) {
    int i = feldIndex(name);
    return i < 0 ? nullptr : &felder_[static_cast<size_t>(i)];
}

const Feld* Dataset::feld(const QString& name) const {
    int i = feldIndex(name);
    return i < 0 ? nullptr : &felder_[static_cast<size_t>(i)];
}

int Dataset::feldIndex(const QString& name) const {
    for (size_t i = 0; i < felder_.size(); ++i)
        if (felder_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QStringList Dataset::feldreihenfolge() const {
    QStringList out;
    for (int i : reihenfolge_)
        out << felder_[static_cast<size_t>(i)].name;
    return out;
}

// Unknown and repeated names are skipped and fields not named go to the end, so reihenfolge_ holds
// each field exactly once. For the fields A, B, C the list C, X, C gives C, A, B. The reload
// signals make views rebuild their columns.
void Dataset::setFeldreihenfolge(const QStringList& namen) {
    std::vector<int> neu;
    for (const QString& n : namen) {
        int i = feldIndex(n);
        if (i >= 0 && std::find(neu.begin(), neu.end(), i) == neu.end())
            neu.push_back(i);
    }
    for (int i = 0; i < static_cast<int>(felder_.size()); ++i)
        if (std::find(neu.begin(), neu.end(), i) == neu.end())
            neu.push_back(i);
    emit wirdNeuGeladen();
    reihenfolge_ = neu;
    emit neuGeladen();
}

// ---------------------------------------------------------------------------
// Values

void Dataset::setWert(const QString& feldname, const fb::Value& wert) {
    if (zustand_ != Zustand::Bearbeiten && zustand_ != Zustand::Einfuegen)
        throw fb::Error(QStringLiteral("Datenmenge %1 ist nicht im Bearbeitungs- oder "
                                       "Einfügemodus")
                            .arg(name_));
    const int i = feldIndex(feldname);
    if (i < 0)
        throw fb::Error(QStringLiteral("Feld %1 nicht gefunden in %2").arg(feldname, name_));
    const fb::Value neu = umwandeln(felder_[static_cast<size_t>(i)], wert);
    Zeile& z = zeilen_[static_cast<size_t>(aktuell_)];
    // Must come before the assignment. If a memo were set to null while still unread, the next
    // leseMemo would take the null for "not set" and bring the stored text back.
    leseMemo(z, i);
    // Setting an equal value of the same kind is no change: geaendert_ stays as it is, and leaving
    // the row later asks no needless question. It also ends the echo when a control writes back
    // what it has just been shown.
    if (gleich(z.werte[static_cast<size_t>(i)], neu) &&
        z.werte[static_cast<size_t>(i)].kind() == neu.kind())
        return;
    z.werte[static_cast<size_t>(i)] = neu;
    geaendert_ = true;
    emit zeileGeaendert(aktuell_);
    emit feldGeaendert(felder_[static_cast<size_t>(i)].name);
    datenGeaendert();
}

void Dataset::datenGeaendert() {
    ausloesen(Ereignis::DatenGeaendert);
    emit inhaltGeaendert();
}

// ---------------------------------------------------------------------------
// Navigation

void Dataset::blaettern(int ziel) {
    // While abbrechen takes a new row out of the list, a view may move its own selection and call
    // back here. That must not move the dataset.
    if (entfernenLaeuft_)
        return;
    pruefeOffen();
    // Saving may fail, and then Abbruch leaves this method with the current row unchanged. The
    // same goes for an unsettled detail or a refusing rule further down.
    pruefeAnzeigen();
    holeBis(ziel);
    if (zeilen_.empty()) {
        aktuell_ = -1;
        eof_ = bof_ = true;
        return;
    }
    // A target beyond either end is moved to the nearest row: with 10 rows, 15 becomes 9.
    ziel = qBound(0, ziel, static_cast<int>(zeilen_.size()) - 1);
    if (ziel == aktuell_)
        return;
    // Has to happen before aktuell_ changes. The signal after the move makes details read again,
    // and masterGewechselt cancels a detail row still being edited.
    detailsKlaeren();
    ausloesen(Ereignis::VorBlaettern);
    aktuell_ = ziel;
    ausloesen(Ereignis::NachBlaettern);
    emit aktuelleZeileGewechselt(aktuell_);
    datenGeaendert();
}

void Dataset::erster() {
    blaettern(0);
    // Set here and not in blaettern, which returns early when the first row is already current.
    bof_ = true;
    eof_ = zeilen_.empty();
}

void Dataset::letzter() {
    pruefeOffen();
    pruefeAnzeigen();
    // The last row is known only after the whole result has been fetched, which can take a while
    // for a large table.
    allesHolen();
    blaettern(static_cast<int>(zeilen_.size()) - 1);
    eof_ = true;
    bof_ = zeilen_.empty();
}

void Dataset::naechster() {
    pruefeOffen();
    pruefeAnzeigen();
    holeBis(aktuell_ + 1);
    // On the last row this stays put and sets eof_. A loop that starts at the first row and runs
    // until eof_ therefore handles the last row too.
    if (aktuell_ + 1 >= static_cast<int>(zeilen_.size())) {
        eof_ = true;
        return;
    }
    blaettern(aktuell_ + 1);
    bof_ = false;
    eof_ = false;
}

void Dataset::vorheriger() {
    pruefeOffen();
    if (aktuell_ <= 0) {
        bof_ = true;
        return;
    }
    blaettern(aktuell_ - 1);
    bof_ = false;
    eof_ = false;
}

void Dataset::geheZu(int zeile) {
    blaettern(zeile);
    bof_ = aktuell_ <= 0;
    eof_ = zeilen_.empty();
}

// Searches from the first row on, fetching packets until there is a match. teilText means the
// value begins with the text, not that it contains it: "AB" finds "AB-1" but not "XAB". Null can
// be found by the exact comparison alone. Without a match the current row stays; with one, geheZu
// may throw Abbruch if the row cannot be left.
bool Dataset::suchen(const QString& feldname, const fb::Value& wert, bool ohneGrossKlein,
                     bool teilText) {
    pruefeOffen();
    const int f = feldIndex(feldname);
    if (f < 0)
        throw fb::Error(QStringLiteral("Feld %1 nicht gefunden in %2").arg(feldname, name_));
    const auto cs = ohneGrossKlein ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString gesucht = wert.toString();
    for (int i = 0;; ++i) {
        holeBis(i);
        if (i >= static_cast<int>(zeilen_.size()))
            return false;
        const fb::Value v = wertIn(i, f);
        bool treffer;
        if (teilText)
            treffer = !v.isNull() && v.toString().startsWith(gesucht, cs);
        else if (ohneGrossKlein)
            treffer = !v.isNull() && v.toString().compare(gesucht, cs) == 0;
        else
            treffer = gleich(v, wert);
        if (treffer) {
            geheZu(i);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------
// Re-reading and refreshing

bool Dataset::zeileNeuLesen(int zeile) {
    Zeile& z = zeilen_[static_cast<size_t>(zeile)];
    if (!mitSchluessel_ || z.dbKey.isEmpty())
        return true;
    if (!lesen_)
        lesen_ = std::make_unique<fb::Transaction>(*verbindung_,
                                                   fb::TransactionOptions{.readOnly = true});
    fb::Statement s(*verbindung_, *lesen_,
                    QStringLiteral("SELECT RDB$DB_KEY AS %1, %2.* FROM %2 WHERE RDB$DB_KEY = :K")
                        .arg(kSchluessel, basistabelle_));
    s.set(QStringLiteral("K"), z.dbKey);
    fb::ResultSet rs = s.query();
    if (!rs.next())
        return false;
    // The statement may list the columns in another order than the table.
    std::vector<fb::ColumnInfo> spalten = rs.columns();
    Zeile neu;
    neu.werte.resize(felder_.size());
    neu.memos.resize(felder_.size());
    neu.memoGelesen.assign(felder_.size(), true);
    neu.dbKey = z.dbKey;
    for (size_t i = 0; i < felder_.size(); ++i) {
        const int sp = rs.indexOf(felder_[i].name);
        // A field that is not a column of the base table cannot come from this statement and keeps
        // its value.
        if (sp < 0) {
            neu.werte[i] = z.werte[i];
            continue;
        }
        if (felder_[i].istMemo() || felder_[i].typ == fb::ColumnType::Blob) {
            neu.memos[i] = rs.blob(sp);
            neu.memoGelesen[i] = neu.memos[i].isNull();
        } else {
            neu.werte[i] = rs.value(sp);
        }
    }
    neu.original = neu.werte;
    z = std::move(neu);
    return true;
}

// Reads everything again and drops an edit in progress, so callers save or cancel first. With
// positionHalten the row with the same key becomes current again, wherever it now stands;
// otherwise the first one does.
void Dataset::neuLaden(bool positionHalten) {
    QByteArray schluessel;
    int alt = aktuell_;
    if (positionHalten && aktuell_ >= 0 && aktuell_ < static_cast<int>(zeilen_.size()))
        schluessel = zeilen_[static_cast<size_t>(aktuell_)].dbKey;
    emit wirdNeuGeladen();
    endeLesen();
    zeilen_.clear();
    sicherung_.reset();
    stillLaden_ = true;
    int ziel = -1;
    try {
        startCursor();
        // Loads at least as far as the old position, where the row most likely still is.
        holeWeitere(qMax(paket_, alt + 1));
        ziel = zeilen_.empty() ? -1 : 0;
        if (!schluessel.isEmpty()) {
            int gefunden = -1;
            for (int i = 0;; ++i) {
                if (i >= static_cast<int>(zeilen_.size()) && !holeWeitere(paket_))
                    break;
                if (zeilen_[static_cast<size_t>(i)].dbKey == schluessel) {
                    gefunden = i;
                    break;
                }
            }
            // The row is gone: stay at the same place in the list. If row 7 was the last and rows
            // 0 to 6 remain, row 6 becomes current.
            ziel = gefunden >= 0 ? gefunden : qMin(alt, static_cast<int>(zeilen_.size()) - 1);
        }
    } catch (...) {
        stillLaden_ = false;
        aktuell_ = -1;
        emit neuGeladen();
        throw;
    }
    stillLaden_ = false;
    aktuell_ = ziel;
    zustand_ = Zustand::Anzeigen;
    eof_ = zeilen_.empty();
    bof_ = aktuell_ <= 0;
    emit neuGeladen();
    emit zustandGewechselt(zustand_);
    ausloesen(Ereignis::NachBlaettern);
    emit aktuelleZeileGewechselt(aktuell_);
    datenGeaendert();
}

void Dataset::aktualisieren() {
    pruefeOffen();
    if (verbindung_ && Arbeitseinheit::offen(*verbindung_)) {
        // Inside a save or delete the list is read again once the work is
        // committed; a read now would not see it.
        QPointer<Dataset> ich(this);
        Arbeitseinheit::nachAbschluss(
            *verbindung_,
            [ich] {
                // By the time the work is done the dataset may be destroyed, closed or in editing
                // again; in the last case a reload would throw away what is being typed.
                if (ich && ich->istOffen() && ich->zustand() == Zustand::Anzeigen)
                    ich->neuLaden(true);
            },
            this);
        return;
    }
    pruefeAnzeigen();
    neuLaden(true);
}

void Dataset::zeileMitSchluesselNeuLesen(const QByteArray& dbKey) {
    if (!istOffen() || dbKey.isEmpty())
        return;
    for (size_t i = 0; i < zeilen_.size(); ++i)
        if (zeilen_[i].dbKey == dbKey) {
            // The row being edited is left alone, because reading it again would replace the typed
            // values.
            if (zustand_ != Zustand::Anzeigen && static_cast<int>(i) == aktuell_)
                return;
            zeileNeuLesen(static_cast<int>(i));
            emit zeileGeaendert(static_cast<int>(i));
            return;
        }
}

// Each detail settles its own details the same way, so the whole chain below this dataset is
// covered. Works on a copy because rules run meanwhile may link or unlink details.
void Dataset::detailsKlaeren() {
    const auto details = details_;
    for (Dataset* d : details)
        if (!d->offeneAenderungenKlaeren())
            throw Abbruch{};
}

// Returns true when nothing is open any more. Without an installed question a changed row is
// saved. False means the row stays in editing, because saving was refused or the answer was to
// stay.
bool Dataset::offeneZeileKlaeren() {
    if (zustand_ != Zustand::Bearbeiten && zustand_ != Zustand::Einfuegen)
        return true;
    uebernahmenAusfuehren(); // what controls still hold counts as typed
    Offenes was = Offenes::Speichern;
    if (!geaendert_)
        was = Offenes::Verwerfen; // nothing typed, nothing to lose
    else if (rueckfrage_)
        was = rueckfrage_(*this);
    switch (was) {
    case Offenes::Speichern:
        return speichern();
    case Offenes::Verwerfen:
        abbrechen();
        return true;
    case Offenes::Bleiben:
        break;
    }
    return false;
}

// For callers that want to leave or close: Abbruch becomes false here, while a database error
// still comes through. Details go first, since their rows belong to the master row that is settled
// after them.
bool Dataset::offeneAenderungenKlaeren() {
    if (!istOffen())
        return true;
    try {
        detailsKlaeren();
        return offeneZeileKlaeren();
    } catch (const Abbruch&) {
        return false;
    }
}

void Dataset::masterGewechselt() {
    if (!istOffen())
        return;
    const fb::Value neu = masterWert();
    // One reload of the master sends several signals that all lead here. The comparison lets the
    // first one read and the rest return.
    if (gleich(neu, letzterMasterWert_) && neu.kind() == letzterMasterWert_.kind())
        return;
    if (zustand_ != Zustand::Anzeigen)
        abbrechen(); // a detail row being changed belongs to the old master row
    neuLaden(false);
}

// ---------------------------------------------------------------------------
// Changes

bool Dataset::neuerDatensatz(int position) {
    pruefeSchreibbar();
    try {
        pruefeAnzeigen();
        detailsKlaeren();
        ausloesen(Ereignis::VorEinfuegen);
        if (!zeilen_.empty())
            ausloesen(Ereignis::VorBlaettern);
    } catch (const Abbruch&) {
        return false;
    }
    Zeile z;
    z.werte.resize(felder_.size());
    z.memos.resize(felder_.size());
    z.memoGelesen.assign(felder_.size(), true);
    z.neu = true;
    position = qBound(0, position, static_cast<int>(zeilen_.size()));
    // For abbrechen. When inserting at row 4 with row 4 current, the old row moves to 5, but once
    // the new one is removed it is at 4 again, so the number needs no correction.
    zeileVorEinfuegen_ = aktuell_;
    emit zeileWirdEingefuegt(position);
    zeilen_.insert(zeilen_.begin() + position, std::move(z));
    emit zeileEingefuegt(position);
    aktuell_ = position;
    zustand_ = Zustand::Einfuegen;
    geaendert_ = false;
    eof_ = bof_ = false;
    emit zustandGewechselt(zustand_);
    // Runs after the state has changed, because rules that fill in defaults use setWert, which
    // refuses outside editing.
    ausloesen(Ereignis::NeuerDatensatz);
    ausloesen(Ereignis::NachEinfuegen);
    ausloesen(Ereignis::NachBlaettern);
    emit aktuelleZeileGewechselt(aktuell_);
    datenGeaendert();
    return true;
}

bool Dataset::einfuegen() {
    pruefeOffen();
    return neuerDatensatz(aktuell_ < 0 ? 0 : aktuell_);
}

bool Dataset::anhaengen() {
    pruefeOffen();
    pruefeSchreibbar();
    try {
        pruefeAnzeigen();
    } catch (const Abbruch&) {
        return false;
    }
    // Needed so that the position handed on is the real end; with rows still on the server, later
    // packets would be appended behind the new row.
    allesHolen();
    return neuerDatensatz(static_cast<int>(zeilen_.size()));
}

// Opens the current row for changes. True also when it is already open; without a current row it
// appends a new one. False means a rule refused.
bool Dataset::bearbeiten() {
    pruefeSchreibbar();
    if (zustand_ == Zustand::Bearbeiten || zustand_ == Zustand::Einfuegen)
        return true;
    if (aktuell_ < 0)
        return anhaengen();
    try {
        ausloesen(Ereignis::VorBearbeiten);
    } catch (const Abbruch&) {
        return false;
    }
    // Starts from the row's present state, so that the originals bedingung compares with are fresh
    // and a change made elsewhere since the list was read does not block saving.
    if (neuLesenVorBearbeiten_) {
        if (!zeileNeuLesen(aktuell_)) {
            neuLaden(true);
            throw fb::Error(QStringLiteral(
                "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
        }
        emit zeileGeaendert(aktuell_);
    }
    Zeile& z = zeilen_[static_cast<size_t>(aktuell_)];
    for (size_t i = 0; i < felder_.size(); ++i)
        leseMemo(z, static_cast<int>(i)); // the saved copy must hold every value
    // abbrechen restores this copy, and speichern takes the old key and original values for its
    // condition from it.
    sicherung_ = z;
    zustand_ = Zustand::Bearbeiten;
    geaendert_ = false;
    emit zustandGewechselt(zustand_);
    ausloesen(Ereignis::NachBearbeiten);
    datenGeaendert();
    return true;
}

// Builds the WHERE part that finds the row only if it is still as it was read. Without key fields
// all plain columns are compared, so a change made elsewhere to any of them matches no row. With
// key fields those alone count: for KENNZEICHEN as first field the result is "RDB$DB_KEY = :K__
// AND KENNZEICHEN = :O0__". Memos are left out of the comparison.
QString Dataset::bedingung(const Zeile& z,
                           std::vector<std::pair<QString, fb::Value>>& werte) const {
    QStringList teile;
    teile << QStringLiteral("RDB$DB_KEY = :K__");
    werte.emplace_back(QStringLiteral("K__"), z.dbKey);
    for (size_t i = 0; i < felder_.size(); ++i) {
        const Feld& f = felder_[i];
        if (f.istMemo() || f.typ == fb::ColumnType::Blob || i >= z.original.size())
            continue;
        if (!schluesselfelder_.isEmpty() &&
            !schluesselfelder_.contains(f.name, Qt::CaseInsensitive))
            continue;
        // "= NULL" is not true in SQL even for a null column, hence IS NULL.
        if (z.original[i].isNull()) {
            teile << f.name + QStringLiteral(" IS NULL");
        } else {
            const QString p = QStringLiteral("O%1__").arg(i);
            teile << f.name + QStringLiteral(" = :") + p;
            werte.emplace_back(p, z.original[i]);
        }
    }
    return teile.join(QStringLiteral(" AND "));
}

// Writes the open row and runs the rules around it. True when it is saved or nothing was open,
// false when a rule refused or an error rule dealt with the failure; other errors are thrown. In
// the failing cases before the commit the row stays in editing with the typed values.
bool Dataset::speichern() {
    if (zustand_ != Zustand::Bearbeiten && zustand_ != Zustand::Einfuegen)
        return true;
    uebernahmenAusfuehren();
    // The post, the rules it triggers and what they write are one unit.
    Arbeitseinheit einheit(*verbindung_);
    try {
        ausloesen(Ereignis::VorSpeichern);
    } catch (const Abbruch&) {
        return false;
    }
    const int zeile = aktuell_;
    Zeile& z = zeilen_[static_cast<size_t>(zeile)];
    const Zustand vorher = zustand_;
    try {
        std::vector<std::pair<QString, fb::Value>> werte;
        QString sql;
        if (zustand_ == Zustand::Einfuegen) {
            QStringList spalten, platzhalter;
            for (size_t i = 0; i < felder_.size(); ++i) {
                // Columns left null are not named, so the database can apply its defaults to them.
                if (z.werte[i].isNull())
                    continue;
                const QString p = QStringLiteral("N%1__").arg(i);
                spalten << felder_[i].name;
                platzhalter << QStringLiteral(":") + p;
                werte.emplace_back(p, z.werte[i]);
            }
            if (spalten.isEmpty())
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING RDB$DB_KEY")
                          .arg(basistabelle_);
            else
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING RDB$DB_KEY")
                          .arg(basistabelle_, spalten.join(QStringLiteral(", ")),
                               platzhalter.join(QStringLiteral(", ")));
        } else {
            // Only what the user changed is written.
            QStringList zuweisungen;
            for (size_t i = 0; i < felder_.size(); ++i) {
                // With one changed field, say number 4, the statement sets that one column through
                // :N4__. The prefixes N, O and K keep new values, original values and the key
                // apart in the shared parameter list. With no change at all no statement runs, but
                // the rules after saving still do.
                if (i < z.original.size() && gleich(z.werte[i], z.original[i]))
                    continue;
                const QString p = QStringLiteral("N%1__").arg(i);
                zuweisungen << felder_[i].name + QStringLiteral(" = :") + p;
                werte.emplace_back(p, z.werte[i]);
            }
            if (!zuweisungen.isEmpty()) {
                const QString wo = bedingung(*sicherung_, werte);
                sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(basistabelle_, zuweisungen.join(QStringLiteral(", ")), wo);
            }
        }
        if (!sql.isEmpty()) {
            fb::Statement s(*verbindung_, einheit.transaktion(), sql);
            for (const auto& [n, v] : werte)
                s.set(n, v);
            const int64_t n = s.execute();
            if (zustand_ == Zustand::Einfuegen) {
                z.dbKey = s.output(0).toBytes();
            } else if (n == 0) {
                // No row met the condition. With key fields set, a foreign change to other columns
                // cannot be the cause, hence the two messages.
                throw fb::Error(
                    schluesselfelder_.isEmpty()
                        ? QStringLiteral(
                              "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                              "geändert oder gelöscht. Bitte brechen Sie die Änderung ab und "
                              "bearbeiten Sie ihn erneut.")
                        : QStringLiteral("Der Datensatz wurde inzwischen an einem anderen "
                                         "Arbeitsplatz gelöscht. Ihre Eingaben sind noch nicht "
                                         "gespeichert."));
            }
        }
    } catch (const fb::Error& e) {
        einheit.verwerfen();
        if (zustand_ == Zustand::Einfuegen)
            z.dbKey.clear();
        // The first rule that returns true has dealt with the error, and the caller just gets
        // false. If none does, the error goes on.
        for (const auto& r : speicherfehlerRegeln_)
            if (r(*this, e))
                return false;
        throw;
    }
    // Copies of the row as typed and of its saved state, taken before both are overwritten, so
    // that zurueck can restore the editing state.
    const Zeile eingegeben = z;
    const std::optional<Zeile> sicherung = sicherung_;
    z.neu = false;
    z.original = z.werte;
    sicherung_.reset();
    zustand_ = Zustand::Anzeigen;
    geaendert_ = false;
    emit zustandGewechselt(zustand_);
    emit zeileGeaendert(zeile);
    // Undoes the post in the list when a later rule or the commit fails: the
    // row is in the database neither, and what was typed is still there.
    auto zurueck = [&] {
        einheit.verwerfen();
        // Rules may have moved the current row or changed the list meanwhile, hence the check and
        // the reset of aktuell_.
        if (zeile < static_cast<int>(zeilen_.size())) {
            zeilen_[static_cast<size_t>(zeile)] = eingegeben;
            // The insert was rolled back, so the key it returned belongs to no row.
            if (vorher == Zustand::Einfuegen)
                zeilen_[static_cast<size_t>(zeile)].dbKey.clear();
            aktuell_ = zeile;
        }
        sicherung_ = sicherung;
        zustand_ = vorher;
        geaendert_ = true;
        emit zustandGewechselt(zustand_);
        emit zeileGeaendert(zeile);
    };
    try {
        ausloesen(Ereignis::NachSpeichern);
        // What the database made of the values (defaults, conversions), read
        // once the row is committed.
        QPointer<Dataset> ich(this);
        const QByteArray key = z.dbKey;
        Arbeitseinheit::nachAbschluss(*verbindung_, [ich, key] {
            if (ich)
                ich->zeileMitSchluesselNeuLesen(key);
        });
        einheit.abschliessen();
    } catch (const Abbruch&) {
        zurueck();
        return false;
    } catch (const fb::Error& e) {
        if (einheit.festgeschrieben()) {
            datenGeaendert();
            throw; // saved; only reading it again afterwards failed
        }
        zurueck();
        for (const auto& r : speicherfehlerRegeln_)
            if (r(*this, e))
                return false;
        throw;
    }
    datenGeaendert();
    return true;
}

// Takes back the open edit: a new row leaves the list, a changed one gets its saved copy back. The
// rules before cancelling still see the row in editing.
void Dataset::abbrechen() {
    if (zustand_ != Zustand::Bearbeiten && zustand_ != Zustand::Einfuegen)
        return;
    ausloesen(Ereignis::VorAbbrechen);
    const bool warNeu = zustand_ == Zustand::Einfuegen;
    // The state changes first: a view that moves its current row while the
    // new row leaves the list must neither post it nor move the dataset.
    zustand_ = Zustand::Anzeigen;
    geaendert_ = false;
    if (warNeu) {
        const int zeile = aktuell_;
        entfernenLaeuft_ = true;
        emit zeileWirdEntfernt(zeile);
        zeilen_.erase(zeilen_.begin() + zeile);
        emit zeileEntfernt(zeile);
        entfernenLaeuft_ = false;
        const int anzahl = static_cast<int>(zeilen_.size());
        // Back to the row that was current before inserting. If there was none, the nearest
        // remaining one is taken, or -1 when the list is empty.
        aktuell_ = zeileVorEinfuegen_ >= 0 && zeileVorEinfuegen_ < anzahl ? zeileVorEinfuegen_
                                                                          : qMin(zeile, anzahl - 1);
    } else if (sicherung_) {
        zeilen_[static_cast<size_t>(aktuell_)] = *sicherung_;
        emit zeileGeaendert(aktuell_);
    }
    sicherung_.reset();
    eof_ = zeilen_.empty();
    bof_ = aktuell_ <= 0;
    emit zustandGewechselt(zustand_);
    ausloesen(Ereignis::NachAbbrechen);
    if (warNeu)
        ausloesen(Ereignis::NachBlaettern); // the row shown before is current again
    emit aktuelleZeileGewechselt(aktuell_);
    datenGeaendert();
}

// Deletes the current row. A new row was never stored, so cancelling is enough. False means there
// was no row or a rule refused; a failing delete throws. Unsaved changes to the row are dropped
// first.
bool Dataset::loeschen() {
    pruefeOffen();
    if (zustand_ == Zustand::Einfuegen) {
        abbrechen();
        return true;
    }
    pruefeSchreibbar();
    if (aktuell_ < 0)
        return false;
    if (zustand_ == Zustand::Bearbeiten)
        abbrechen();
    // The rules' deletes of dependent rows and this delete are one unit: when
    // the row cannot be deleted, its dependents stay too.
    Arbeitseinheit einheit(*verbindung_);
    try {
        ausloesen(Ereignis::VorLoeschen);
        ausloesen(Ereignis::VorBlaettern);
    } catch (const Abbruch&) {
        return false;
    }
    const int zeile = aktuell_;
    {
        std::vector<std::pair<QString, fb::Value>> werte;
        // Uses the same condition as saving: without key fields, a row changed elsewhere since it
        // was read is not deleted, and the user is told.
        const QString wo = bedingung(zeilen_[static_cast<size_t>(zeile)], werte);
        fb::Statement s(*verbindung_, einheit.transaktion(),
                        QStringLiteral("DELETE FROM %1 WHERE %2").arg(basistabelle_, wo));
        for (const auto& [n, v] : werte)
            s.set(n, v);
        if (s.execute() == 0)
            throw fb::Error(
                schluesselfelder_.isEmpty()
                    ? QStringLiteral("Der Datensatz wurde inzwischen an einem anderen "
                                     "Arbeitsplatz geändert oder gelöscht und wurde deshalb "
                                     "nicht gelöscht.")
                    : QStringLiteral("Der Datensatz wurde inzwischen an einem anderen "
                                     "Arbeitsplatz gelöscht."));
    }
    try {
        emit zeileWirdEntfernt(zeile);
        zeilen_.erase(zeilen_.begin() + zeile);
        emit zeileEntfernt(zeile);
        // The following row moves up into the freed place and may still be on the server. If the
        // deleted row was the last, for instance row 4 of 0 to 4, row 3 becomes current.
        holeBis(zeile);
        aktuell_ = qMin(zeile, static_cast<int>(zeilen_.size()) - 1);
        eof_ = zeilen_.empty();
        ausloesen(Ereignis::NachLoeschen);
        ausloesen(Ereignis::NachBlaettern);
        einheit.abschliessen();
    } catch (...) {
        if (einheit.festgeschrieben())
            throw; // deleted; only reading again afterwards failed
        // The row is still in the database: show the list as it is there.
        const bool aeusserste = einheit.istAeusserste();
        einheit.verwerfen();
        if (aeusserste)
            neuLaden(false);
        throw;
    }
    // Sent after the unit is complete, so details read for the new current row once the delete has
    // gone through.
    emit aktuelleZeileGewechselt(aktuell_);
    datenGeaendert();
    return true;
}
