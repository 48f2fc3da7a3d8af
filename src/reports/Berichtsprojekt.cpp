/*
 * Reads, checks, writes and finds report projects, which are stored as JSON. projektLaden fetches
 * the bytes and hands them to projektAusJson, which checks marker, version and list sizes and then
 * lets a Leser read the fields; projektAlsJson is the way back and uses the same keywords. A Leser
 * does not stop at an error but remembers the first one and goes on with defaults, so its state
 * has to be checked before the project is used. projektdateiFinden picks the path by searching the
 * folders before the projects compiled into the program.
 */
#include "reports/Berichtsprojekt.h"

#include "base/Dateilesen.h"
#include "base/Fehlertexte.h"
#include "data/Konfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

// The delivered projects are compiled into the core library, a static
// library whose resources must be registered by hand.
static void berichtsRessourcen() {
    // The macro declares a function of the global namespace, so it cannot be used inside a
    // namespace; that is why this function stands outside the unnamed one.
    Q_INIT_RESOURCE(berichte);
}

namespace {

// The static variable makes the registration run once, at the first call, also when several
// threads arrive together. Functions that touch paths under ":/berichte/" call this first.
void ressourcenRegistrieren() {
    static const bool registriert = (berichtsRessourcen(), true);
    (void)registriert;
}

// Marks a file as a report project. A different text here would make projektAusJson refuse the
// files already saved.
const QString kFormatname = QStringLiteral("tevano-bericht");
// The version written to new files and also the highest one that is read.
constexpr int kVersion = 1;

// These keywords are part of the file format and must match the ones Leser::ausrichtung compares
// with. A value not named in the switch is written as "links".
QString ausrichtungText(Ausrichtung a) {
    switch (a) {
    case Ausrichtung::Mitte:
        return QStringLiteral("mitte");
    case Ausrichtung::Rechts:
        return QStringLiteral("rechts");
    case Ausrichtung::Links:
        break;
    }
    return QStringLiteral("links");
}

// Used for writing and, through Leser::format, for reading, so the keywords exist in one place
// only.
QString formatText(Feldformat f) {
    switch (f) {
    case Feldformat::Datum:
        return QStringLiteral("datum");
    case Feldformat::Zahl:
        return QStringLiteral("zahl");
    case Feldformat::Geld:
        return QStringLiteral("geld");
    case Feldformat::Text:
        break;
    }
    return QStringLiteral("text");
}

// Reading: every wrong type or unknown keyword is an error with the place it
// was found, so a spoilt file is refused instead of half-read.
struct Leser {
    // The first error found, with its place; empty while everything read was valid.
    QString fehler;

    // True while no error has been recorded, so a failure is tested with !fehlt().
    bool fehlt() const { return fehler.isEmpty(); }
    // Keeps the first message only. Reading goes on with defaults after an error, and later
    // complaints could be mere consequences of the first.
    void melden(const QString& ort, const QString& was) {
        if (fehler.isEmpty())
            fehler = QStringLiteral("%1: %2").arg(ort, was);
    }

    // A missing key gives vorgabe without an error, a value of another type gives vorgabe and an
    // error. JSON null counts as another type, not as missing. zahl, wahr and liste follow the
    // same rule.
    QString text(const QJsonObject& o, const char* name, const QString& ort,
                 const QString& vorgabe = {}) {
        const QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined())
            return vorgabe;
        if (!v.isString()) {
            melden(ort, QStringLiteral("„%1“ muss ein Text sein.").arg(QLatin1String(name)));
            return vorgabe;
        }
        return v.toString();
    }
    // Both limits are allowed values. With limits 0 and 6, a 6 is taken, while a 7 is reported and
    // replaced by vorgabe.
    double zahl(const QJsonObject& o, const char* name, const QString& ort, double vorgabe,
                double min, double max) {
        const QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined())
            return vorgabe;
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max) {
            melden(ort, QStringLiteral("„%1“ muss eine Zahl zwischen %2 und %3 sein.")
                            .arg(QLatin1String(name))
                            .arg(min)
                            .arg(max));
            return vorgabe;
        }
        return v.toDouble();
    }
    // Only a JSON true or false is accepted; 0, 1 or a quoted "true" is an error.
    bool wahr(const QJsonObject& o, const char* name, const QString& ort, bool vorgabe = false) {
        const QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined())
            return vorgabe;
        if (!v.isBool()) {
            melden(ort, QStringLiteral("„%1“ muss true oder false sein.").arg(QLatin1String(name)));
            return vorgabe;
        }
        return v.toBool();
    }
    // Keywords are compared exactly, so "Links" with a capital is unknown. After a wrong type,
    // text has already reported the error and returns "links", so no second one arises.
    Ausrichtung ausrichtung(const QJsonObject& o, const QString& ort) {
        const QString t = text(o, "ausrichtung", ort, QStringLiteral("links"));
        if (t == QLatin1String("links"))
            return Ausrichtung::Links;
        if (t == QLatin1String("mitte"))
            return Ausrichtung::Mitte;
        if (t == QLatin1String("rechts"))
            return Ausrichtung::Rechts;
        melden(ort, QStringLiteral("unbekannte Ausrichtung „%1“.").arg(t));
        return Ausrichtung::Links;
    }
    Feldformat format(const QJsonObject& o, const QString& ort) {
        const QString t = text(o, "format", ort, QStringLiteral("text"));
        // A new Feldformat has to be added to this list as well as to formatText, or files that
        // use it are refused.
        for (Feldformat f :
             {Feldformat::Text, Feldformat::Datum, Feldformat::Zahl, Feldformat::Geld})
            if (t == formatText(f))
                return f;
        melden(ort, QStringLiteral("unbekanntes Format „%1“.").arg(t));
        return Feldformat::Text;
    }
    QJsonArray liste(const QJsonObject& o, const char* name, const QString& ort) {
        const QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined())
            return {};
        if (!v.isArray()) {
            melden(ort, QStringLiteral("„%1“ muss eine Liste sein.").arg(QLatin1String(name)));
            return {};
        }
        return v.toArray();
    }
    // After an error the empty object lets the caller carry on: each field read from it takes its
    // default, and the recorded error still has the project refused at the end.
    QJsonObject objekt(const QJsonValue& v, const QString& ort) {
        if (!v.isObject()) {
            melden(ort, QStringLiteral("Eintrag muss ein Objekt sein."));
            return {};
        }
        return v.toObject();
    }

    // Reads header or footer lines. A missing list gives no lines and is no error.
    std::vector<Textzeile> textzeilen(const QJsonObject& o, const char* name) {
        std::vector<Textzeile> zeilen;
        const QJsonArray a = liste(o, name, QLatin1String(name));
        for (int i = 0; i < a.size(); ++i) {
            // Counted from 1 for the reader of the message: the first header line is "kopf, Zeile
            // 1".
            const QString ort = QStringLiteral("%1, Zeile %2").arg(QLatin1String(name)).arg(i + 1);
            const QJsonObject z = objekt(a.at(i), ort);
            Textzeile t;
            t.text = text(z, "text", ort);
            t.ausrichtung = ausrichtung(z, ort);
            t.schriftgroesse = zahl(z, "schriftgroesse", ort, 9.0, 4, 72);
            t.fett = wahr(z, "fett", ort);
            zeilen.push_back(t);
        }
        return zeilen;
    }
    // Reads the card block or the closing lines in the same way as textzeilen.
    std::vector<Kartenzeile> kartenzeilen(const QJsonObject& o, const char* name) {
        std::vector<Kartenzeile> zeilen;
        const QJsonArray a = liste(o, name, QLatin1String(name));
        for (int i = 0; i < a.size(); ++i) {
            const QString ort = QStringLiteral("%1, Zeile %2").arg(QLatin1String(name)).arg(i + 1);
            const QJsonObject z = objekt(a.at(i), ort);
            Kartenzeile k;
            k.beschriftung = text(z, "beschriftung", ort);
            k.wert = text(z, "wert", ort);
            k.format = format(z, ort);
            // The number is checked as a double and then cut to a whole one: 2.7 becomes 2.
            k.nachkommastellen = static_cast<int>(zahl(z, "nachkommastellen", ort, 2, 0, 6));
            k.ohneBeschriftungWeglassen = wahr(z, "ohneBeschriftungWeglassen", ort);
            zeilen.push_back(k);
        }
        return zeilen;
    }
};

QJsonObject textzeileJson(const Textzeile& t) {
    QJsonObject o{{QStringLiteral("text"), t.text},
                  {QStringLiteral("ausrichtung"), ausrichtungText(t.ausrichtung)},
                  {QStringLiteral("schriftgroesse"), t.schriftgroesse}};
    // Left out when false, because reading takes a missing key as false. The other optional
    // switches are written the same way.
    if (t.fett)
        o.insert(QStringLiteral("fett"), true);
    return o;
}

QJsonObject kartenzeileJson(const Kartenzeile& k) {
    QJsonObject o{{QStringLiteral("beschriftung"), k.beschriftung},
                  {QStringLiteral("wert"), k.wert},
                  {QStringLiteral("format"), formatText(k.format)}};
    // Written for number lines only. For other formats the value is not kept, and reading gives 2.
    if (k.format == Feldformat::Zahl)
        o.insert(QStringLiteral("nachkommastellen"), k.nachkommastellen);
    if (k.ohneBeschriftungWeglassen)
        o.insert(QStringLiteral("ohneBeschriftungWeglassen"), true);
    return o;
}

} // namespace

// Checks from coarse to fine: valid JSON, marker, version, list sizes, then the single fields.
// Gives either a whole project or nothing with a German reason; fehler may be null.
std::optional<Berichtsprojekt> projektAusJson(const QByteArray& inhalt, QString* fehler) {
    auto scheitern = [&](const QString& text) -> std::optional<Berichtsprojekt> {
        if (fehler)
            *fehler = text;
        return std::nullopt;
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(inhalt, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return scheitern(QStringLiteral("Die Datei ist kein Berichtsprojekt dieses Programms "
                                        "(kein lesbares Projektformat)."));
    const QJsonObject o = doc.object();
    // toString gives an empty text when the key is missing or not a text, so these cases fail the
    // comparison too.
    if (o.value(QStringLiteral("format")).toString() != kFormatname)
        return scheitern(QStringLiteral(
            "Die Datei ist kein Berichtsprojekt dieses Programms (Formatangabe fehlt)."));
    // A missing version, a text or a fraction such as 1.5 becomes 0 and is refused. The message
    // shows the value as it stands in the file.
    const int version = o.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > kVersion)
        return scheitern(QStringLiteral("Die Version %1 des Berichtsprojekts wird nicht "
                                        "unterstützt.")
                             .arg(o.value(QStringLiteral("version")).toVariant().toString()));

    // Counted before anything is read, so a file with tens of thousands of
    // columns is refused at once.
    const struct {
        const char* schluessel;
        const char* name;
        int max;
    } grenzen[] = {{"spalten", "Spalten", kMaxSpalten},
                   {"kopf", "Kopfzeilen", kMaxTextzeilen},
                   {"fuss", "Fußzeilen", kMaxTextzeilen},
                   {"karte", "Zeilen im Kopfblock", kMaxKartenzeilen},
                   {"abschluss", "Abschlusszeilen", kMaxKartenzeilen}};
    for (const auto& g : grenzen) {
        // A value that is not a list counts as 0 entries here and passes; Leser::liste reports it
        // afterwards.
        const qsizetype n = o.value(QLatin1String(g.schluessel)).toArray().size();
        if (n > g.max)
            return scheitern(QStringLiteral("Das Berichtsprojekt hat %1 %2; mehr als %3 sind "
                                            "nicht möglich.")
                                 .arg(n)
                                 .arg(QString::fromUtf8(g.name))
                                 .arg(g.max));
    }

    Leser l;
    // Starts with the defaults of Berichtsprojekt. Several reads below pass the current value as
    // vorgabe, so a missing key leaves it unchanged.
    Berichtsprojekt p;
    const QString seite = QStringLiteral("seite");
    // The page section may be missing as a whole, but if it is there it has to be an object.
    if (o.contains(seite)) {
        const QJsonObject s = l.objekt(o.value(seite), seite);
        p.seitenformat = l.text(s, "format", seite, p.seitenformat);
        // Compared exactly: "a4" is refused. The check also covers the default that is used when
        // the key is missing.
        if (!QStringList{"A3", "A4", "A5", "Letter"}.contains(p.seitenformat))
            l.melden(seite, QStringLiteral("unbekanntes Seitenformat „%1“.").arg(p.seitenformat));
        p.querformat = l.wahr(s, "querformat", seite);
        // Each margin is checked by itself only. Whether all of them together leave enough of the
        // page is a question for projektPasstNicht.
        p.randLinks = l.zahl(s, "randLinks", seite, p.randLinks, 0, 100);
        p.randOben = l.zahl(s, "randOben", seite, p.randOben, 0, 100);
        p.randRechts = l.zahl(s, "randRechts", seite, p.randRechts, 0, 100);
        p.randUnten = l.zahl(s, "randUnten", seite, p.randUnten, 0, 100);
    }
    p.titel = l.text(o, "titel", QStringLiteral("titel"));
    p.kopf = l.textzeilen(o, "kopf");
    p.fuss = l.textzeilen(o, "fuss");
    p.karte = l.kartenzeilen(o, "karte");
    p.abschluss = l.kartenzeilen(o, "abschluss");
    p.listenschrift = l.zahl(o, "listenschrift", QStringLiteral("listenschrift"), 8.0, 4, 72);
    p.gruppenfeld = l.text(o, "gruppenfeld", QStringLiteral("gruppenfeld"));
    p.gruppentitel = l.text(o, "gruppentitel", QStringLiteral("gruppentitel"));
    p.summentitel = l.text(o, "summentitel", QStringLiteral("summentitel"), p.summentitel);
    p.grafikvariable = l.text(o, "grafikvariable", QStringLiteral("grafikvariable"));
    p.grafikhoehe = l.zahl(o, "grafikhoehe", QStringLiteral("grafikhoehe"), 120, 10, 400);

    const QJsonArray spalten = l.liste(o, "spalten", QStringLiteral("spalten"));
    // Columns keep the order of the file. One with an error is added as well, which does no harm
    // because the whole project is dropped below.
    for (int i = 0; i < spalten.size(); ++i) {
        const QString ort = QStringLiteral("spalten, Spalte %1").arg(i + 1);
        const QJsonObject s = l.objekt(spalten.at(i), ort);
        Berichtsspalte b;
        b.feld = l.text(s, "feld", ort);
        b.titel = l.text(s, "titel", ort);
        b.breite = l.zahl(s, "breite", ort, 25, 1, 400);
        b.ausrichtung = l.ausrichtung(s, ort);
        b.format = l.format(s, ort);
        b.nachkommastellen = static_cast<int>(l.zahl(s, "nachkommastellen", ort, 2, 0, 6));
        b.summieren = l.wahr(s, "summieren", ort);
        b.ohneTitelWeglassen = l.wahr(s, "ohneTitelWeglassen", ort);
        // A column is either a numbered list, which brings its own field name, or a plain field.
        // With a list the column's own "feld" may be empty.
        if (s.contains(QStringLiteral("aufzaehlung"))) {
            const QJsonObject a = l.objekt(s.value(QStringLiteral("aufzaehlung")), ort);
            Aufzaehlung z;
            z.feld = l.text(a, "feld", ort);
            z.beschriftung = l.text(a, "beschriftung", ort);
            z.von = static_cast<int>(l.zahl(a, "von", ort, 1, 0, 1000));
            z.bis = static_cast<int>(l.zahl(a, "bis", ort, 1, 0, 1000));
            // The field name of a numbered list has to contain "#"; "Feld#" is accepted, "Feld" is
            // an error.
            if (!z.feld.contains(QLatin1Char('#')))
                l.melden(ort, QStringLiteral("die Aufzählung braucht „#“ im Feldnamen."));
            b.aufzaehlung = z;
        } else if (b.feld.trimmed().isEmpty()) {
            l.melden(ort, QStringLiteral("Feld oder Ausdruck fehlt."));
        }
        p.spalten.push_back(b);
    }
    // The one place where errors recorded by the Leser take effect. Anything read through it has
    // to come before this check.
    if (!l.fehlt())
        return scheitern(QStringLiteral("Das Berichtsprojekt ist fehlerhaft: %1").arg(l.fehler));
    return p;
}

// The counterpart of projektAusJson: a key added here needs its reading there. Keys are left out
// only where reading supplies the value again or where the value belongs to a feature that is not
// in use.
QByteArray projektAlsJson(const Berichtsprojekt& p) {
    QJsonObject o;
    o.insert(QStringLiteral("format"), kFormatname);
    o.insert(QStringLiteral("version"), kVersion);
    o.insert(QStringLiteral("titel"), p.titel);
    // Written in full, so a saved project keeps its page even if the defaults of Berichtsprojekt
    // change.
    o.insert(QStringLiteral("seite"), QJsonObject{{QStringLiteral("format"), p.seitenformat},
                                                  {QStringLiteral("querformat"), p.querformat},
                                                  {QStringLiteral("randLinks"), p.randLinks},
                                                  {QStringLiteral("randOben"), p.randOben},
                                                  {QStringLiteral("randRechts"), p.randRechts},
                                                  {QStringLiteral("randUnten"), p.randUnten}});
    QJsonArray kopf, fuss, karte, abschluss, spalten;
    for (const Textzeile& t : p.kopf)
        kopf.append(textzeileJson(t));
    for (const Textzeile& t : p.fuss)
        fuss.append(textzeileJson(t));
    for (const Kartenzeile& k : p.karte)
        karte.append(kartenzeileJson(k));
    for (const Kartenzeile& k : p.abschluss)
        abschluss.append(kartenzeileJson(k));
    for (const Berichtsspalte& s : p.spalten) {
        QJsonObject j{{QStringLiteral("feld"), s.feld},
                      {QStringLiteral("titel"), s.titel},
                      {QStringLiteral("breite"), s.breite},
                      {QStringLiteral("ausrichtung"), ausrichtungText(s.ausrichtung)},
                      {QStringLiteral("format"), formatText(s.format)}};
        // As in kartenzeileJson, the number of decimals is kept for number columns only.
        if (s.format == Feldformat::Zahl)
            j.insert(QStringLiteral("nachkommastellen"), s.nachkommastellen);
        if (s.summieren)
            j.insert(QStringLiteral("summieren"), true);
        if (s.ohneTitelWeglassen)
            j.insert(QStringLiteral("ohneTitelWeglassen"), true);
        // "feld" above is written even for a numbered list; reading then uses the field name
        // inside "aufzaehlung" and does not insist on the outer one.
        if (s.aufzaehlung)
            j.insert(QStringLiteral("aufzaehlung"),
                     QJsonObject{{QStringLiteral("feld"), s.aufzaehlung->feld},
                                 {QStringLiteral("beschriftung"), s.aufzaehlung->beschriftung},
                                 {QStringLiteral("von"), s.aufzaehlung->von},
                                 {QStringLiteral("bis"), s.aufzaehlung->bis}});
        spalten.append(j);
    }
    o.insert(QStringLiteral("kopf"), kopf);
    o.insert(QStringLiteral("fuss"), fuss);
    // An empty card block is left out and read back as an empty list, and so are empty closing
    // lines below.
    if (!karte.isEmpty())
        o.insert(QStringLiteral("karte"), karte);
    o.insert(QStringLiteral("spalten"), spalten);
    o.insert(QStringLiteral("listenschrift"), p.listenschrift);
    // The group title depends on the group field: without a field it is not written, and after
    // loading it is empty.
    if (!p.gruppenfeld.isEmpty()) {
        o.insert(QStringLiteral("gruppenfeld"), p.gruppenfeld);
        o.insert(QStringLiteral("gruppentitel"), p.gruppentitel);
    }
    // Written even when empty. Left out, it would come back as the default title of
    // Berichtsprojekt.
    o.insert(QStringLiteral("summentitel"), p.summentitel);
    if (!abschluss.isEmpty())
        o.insert(QStringLiteral("abschluss"), abschluss);
    // The picture height goes with the variable; without one, loading gives the height 120 again.
    if (!p.grafikvariable.isEmpty()) {
        o.insert(QStringLiteral("grafikvariable"), p.grafikvariable);
        o.insert(QStringLiteral("grafikhoehe"), p.grafikhoehe);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<Berichtsprojekt> projektLaden(const QString& pfad, QString* fehler) {
    // Has to come before the file is opened, since pfad may point to a project compiled into the
    // program.
    ressourcenRegistrieren();
    // A project is a few kilobytes; anything huge, or a device, is not one
    // of ours.
    QString lesefehler;
    const auto inhalt = DateiLesen(pfad, Dateiart::Berichtsprojekt, &lesefehler);
    if (!inhalt) {
        // The message of DateiLesen is passed on as it is; only errors in the contents get the
        // path put in front, below.
        if (fehler)
            *fehler = lesefehler;
        return std::nullopt;
    }
    QString grund;
    auto p = projektAusJson(*inhalt, &grund);
    if (!p && fehler)
        *fehler = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(pfad), grund);
    return p;
}

// The steps run in order and stop at the first failure. QSaveFile replaces the old project only in
// commit, so a failed open or write leaves that file as it was.
bool projektSpeichern(const Berichtsprojekt& p, const QString& pfad, QString* fehler) {
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(projektAlsJson(p)) < 0 || !f.commit()) {
        if (fehler)
            *fehler = QStringLiteral("Das Berichtsprojekt %1 kann nicht gespeichert werden: %2")
                          .arg(QDir::toNativeSeparators(pfad),
                               BetriebssystemUrsacheAusText(f.errorString()));
        return false;
    }
    return true;
}

namespace {

// The fallback is the current directory at the time of the call, so it can differ between calls if
// the process changes directory.
QString arbeitsordner(const Berichtsorte& orte) {
    return orte.arbeitsordner.isEmpty() ? QDir::currentPath() : orte.arbeitsordner;
}

} // namespace

// The first match wins: working folder, installed templates, shared templates, then the built-in
// project. A copy in the working folder therefore hides the others of the same name. The result is
// empty when none has the file.
QString projektdateiFinden(const QString& dateiname, const Berichtsorte& orte) {
    ressourcenRegistrieren();
    const QString eigene = QDir(arbeitsordner(orte)).filePath(dateiname);
    // isFile is false for a folder of the same name, so the search goes on past it.
    if (QFileInfo(eigene).isFile())
        return eigene;
    // An empty entry in orte stands for the default folder. "berichte" is appended without a
    // separator, so Programmverzeichnis() has to end with one, and so does Programmdaten() below.
    const QString installiert = QDir(orte.installierteVorlagen.isEmpty()
                                         ? Programmverzeichnis() + QStringLiteral("berichte")
                                         : orte.installierteVorlagen)
                                    .filePath(dateiname);
    if (QFileInfo(installiert).isFile())
        return installiert;
    const QString geteilt =
        QDir(orte.geteilteVorlagen.isEmpty() ? Programmdaten() + QStringLiteral("berichte")
                                             : orte.geteilteVorlagen)
            .filePath(dateiname);
    if (QFileInfo(geteilt).isFile())
        return geteilt;
    // A resource path, which projektLaden opens like any other file.
    const QString eingebaut = QStringLiteral(":/berichte/") + dateiname;
    if (QFileInfo(eingebaut).isFile())
        return eingebaut;
    return {};
}

// The place projektdateiFinden looks at first, so a project saved here is the one found next time,
// as long as the working folder stays the same. The file need not exist yet.
QString projektdateiZumSpeichern(const QString& dateiname, const Berichtsorte& orte) {
    return QDir(arbeitsordner(orte)).filePath(dateiname);
}

// Goes past the search, so it gives the built-in project even when a changed copy lies in one of
// the folders. An unknown name fails in projektLaden with its message.
std::optional<Berichtsprojekt> standardprojekt(const QString& dateiname, QString* fehler) {
    return projektLaden(QStringLiteral(":/berichte/") + dateiname, fehler);
}
