/*
 * Lays out a report as pages of positioned text runs, rules and pictures, in millimetres. Setzer
 * moves a vertical cursor down the content area: it reads the first data row, sets the opening
 * card, the picture, the list with its group and grand totals and then the closing card, starting
 * a new page when the next item does not fit. Messer measures text and decides line breaks and
 * font sizes, so heights are known before anything is placed. Headers and footers are added to a
 * finished page, because they may show the page count. The report is returned whole or handed on
 * page by page, where a counting run over the same data may come first. The remaining functions
 * format values, fill in placeholders and check whether a project's margins and columns fit its
 * paper.
 */
#include "reports/Berichtsdokument.h"

#include "base/Format.h"
#include "base/Geld.h"
#include "reports/Berichtsdaten.h"
#include "reports/Berichtsvariablen.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageSize>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

// Layout is in millimetres, font metrics are in points. Multiplying by this (about 0.3528) turns
// points into mm, dividing turns a column width into points for comparison with measured text.
constexpr double kMmProPunkt = 25.4 / 72.0;
constexpr double kZeilenabstand = 1.25; // line height / font size
constexpr double kZellenrand = 1.0;     // mm left and right inside a cell
// The smallest font a too narrow column shrinks to (points).
constexpr double kKleinsteSchrift = 4.0;

// A cell's text as laid out: its lines and the font size they take.
struct Eingepasst {
    QStringList zeilen;
    double punkt = 8.0;
};

// The text's lines as written (CR, LF or CR LF).
QStringList absaetze(const QString& text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

// Text widths are measured at 72 dpi, so one pixel is one point.
const QImage& messflaeche() {
    // Built once and used for the font metrics made here. 2835 dots per metre times 0.0254 is
    // about 72 dots per inch, which makes the pixel a point.
    static const QImage bild = [] {
        QImage b(1, 1, QImage::Format_RGB32);
        b.setDotsPerMeterX(2835);
        b.setDotsPerMeterY(2835);
        return b;
    }();
    return bild;
}

// The font's widths, each text measured once: a list repeats the same
// dates, plates and words on thousands of rows, and shaping a text costs far
// more than finding it again.
class Schriftmass {
public:
    explicit Schriftmass(const QFont& schrift) : m_(schrift, &messflaeche()) {}
    // Returns the width by value, so emptying the cache later cannot invalidate a result a caller
    // still holds. The key is the text alone, because each object stands for one font size and
    // weight.
    double weite(const QString& text) {
        const auto it = weiten_.constFind(text);
        if (it != weiten_.constEnd())
            return *it;
        // A bound on what is kept, for lists of texts that never repeat.
        if (weiten_.size() > 100000)
            weiten_.clear();
        const double w = m_.horizontalAdvance(text);
        weiten_.insert(text, w);
        return w;
    }
    // Not cached: it is used for the space and for single characters of a word that has to be
    // split.
    double zeichenweite(QChar c) const { return m_.horizontalAdvance(c); }

private:
    QFontMetricsF m_;
    QHash<QString, double> weiten_;
};

// Holds one Schriftmass per font size and weight and does the fitting on top of them. Widths come
// in and go out in mm; inside, comparisons are made in points.
class Messer {
public:
    double breite(const QString& text, double punkt, bool fett) {
        return metrik(punkt, fett).weite(text) * kMmProPunkt;
    }
    // Example: 8 pt gives 8 × 1.25 × 0.3528, about 3.53 mm. Page heights, row heights and the
    // project check all use this formula, so they agree with each other.
    static double zeilenhoehe(double punkt) { return punkt * kZeilenabstand * kMmProPunkt; }

    // Breaks text into lines no wider than breite (mm): at line breaks,
    // then between words, a word too long for a line between characters.
    // For running text (the card block's memo), where a long word may go on
    // over several lines.
    QStringList umbrechen(const QString& text, double breiteMm, double punkt, bool fett) {
        QStringList zeilen;
        Schriftmass& m = metrik(punkt, fett);
        const double max = breiteMm / kMmProPunkt;
        for (const QString& absatz : absaetze(text)) {
            // An empty paragraph has width 0 and goes through here as an empty line, so blank
            // lines in the text are kept and an empty text still gives one line.
            if (m.weite(absatz) <= max) {
                zeilen << absatz;
                continue;
            }
            // From here the line is filled greedily. zeilenbreite is kept by adding widths instead
            // of measuring the growing line again, which is exact only because the report font has
            // no kerning.
            QString zeile;
            double zeilenbreite = 0;
            const double leer = m.zeichenweite(QLatin1Char(' '));
            for (const QString& wort : absatz.split(QLatin1Char(' '))) {
                const double w = m.weite(wort);
                // A word joins the line if it fits together with the space before it. With max
                // 100, a line of 60, a space of 3 and a word of 37 still fit; a word of 38 starts
                // a new line.
                if (!zeile.isEmpty() && zeilenbreite + leer + w <= max) {
                    zeile += QLatin1Char(' ') + wort;
                    zeilenbreite += leer + w;
                    continue;
                }
                if (!zeile.isEmpty())
                    zeilen << zeile;
                zeile.clear();
                zeilenbreite = 0;
                if (w <= max) {
                    zeile = wort;
                    zeilenbreite = w;
                    continue;
                }
                // Too wide even for a line of its own, so the word is cut. What remains after the
                // last cut stays in zeile, and the next word may follow it on that line.
                for (const QChar c : wort) {
                    const double cw = m.zeichenweite(c);
                    // The test for an empty line puts at least one character on each line, even
                    // when the column is narrower than that character. Without it, empty lines
                    // would be added.
                    if (!zeile.isEmpty() && zeilenbreite + cw > max) {
                        zeilen << zeile;
                        zeile.clear();
                        zeilenbreite = 0;
                    }
                    zeile += c;
                    zeilenbreite += cw;
                }
            }
            zeilen << zeile;
        }
        return zeilen;
    }

    // Fits text into a list column: a word (or a time, a number) is never
    // split. When the widest word is wider than the column, the font
    // shrinks until it fits; then the text wraps between words (only when
    // mehrzeilig; numbers stay on one line). Only a word still too wide at
    // the smallest font is broken between characters, so a column a few
    // letters wide loses nothing.
    Eingepasst einpassen(const QString& text, double breiteMm, double punkt, bool fett,
                         bool mehrzeilig) {
        const double max = breiteMm / kMmProPunkt;
        // Most cells are one line that fits: no word is then wider than
        // the column (widths add up, there is no kerning), nothing shrinks
        // or wraps.
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
            metrik(punkt, fett).weite(text) <= max)
            return {{text}, punkt};
        // The slow path: the text has several paragraphs or is wider than the column at the wanted
        // size.
        const QStringList teile = absaetze(text);
        // Gives the widest piece that may not be split, in points at size pt: a word when wrapping
        // is allowed, a whole paragraph when it is not.
        auto breitestes = [&](double pt) {
            Schriftmass& m = metrik(pt, fett);
            double b = 0;
            for (const QString& absatz : teile) {
                if (!mehrzeilig) {
                    b = std::max(b, m.weite(absatz));
                    continue;
                }
                for (const QString& wort : absatz.split(QLatin1Char(' ')))
                    b = std::max(b, m.weite(wort));
            }
            return b;
        };
        double pt = punkt;
        // The lower bound is never above the requested size, so a font already smaller than
        // kKleinsteSchrift keeps its size and is not enlarged.
        const double kleinste = std::min(punkt, kKleinsteSchrift);
        // The first guess scales the size by the available width and rounds down to a quarter
        // point: 8 pt with a widest word of 60 in a column of 40 gives 5.33, so 5.25. From there
        // the loop goes down in steps of 0.25 until the word fits or the lower bound is reached.
        if (breitestes(pt) > max) {
            // Widths grow almost in proportion to the size; the steps catch
            // the rest (hinting, rounding).
            pt = std::max(kleinste, std::floor(punkt * max / breitestes(punkt) * 4) / 4);
            while (pt > kleinste && breitestes(pt) > max)
                pt = std::max(kleinste, pt - 0.25);
        }
        // Without wrapping, the lines are returned as they are, even if one is still wider than
        // the column at the smallest size.
        if (!mehrzeilig)
            return {teile, pt};
        return {umbrechen(text, breiteMm, pt, fett), pt};
    }

private:
    // Creates the metrics for a size and weight on first use. The returned reference stays valid
    // while others are added, because a std::map does not move its elements.
    Schriftmass& metrik(double punkt, bool fett) {
        const auto schluessel = std::make_pair(punkt, fett);
        auto it = metriken_.find(schluessel);
        if (it == metriken_.end())
            it = metriken_.emplace(schluessel, Schriftmass(berichtsschrift(punkt, fett))).first;
        return it->second;
    }
    std::map<std::pair<double, bool>, Schriftmass> metriken_;
};

// Writes up to six decimals without trailing zeros and with a decimal comma: 12.5 becomes
// "12.500000", then "12.5", then "12,5". For 100 the zeros after the point go, then the point
// itself; the loop stops at the point, so the zeros of the 100 remain.
QString zahlAlsFreiText(double d) {
    QString t = QString::number(d, 'f', 6);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0'))))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// Times as the grids and the export writers show them: hours and minutes.
QString alsText(const fb::Value& v) {
    switch (v.kind()) {
    case fb::Value::Kind::Double:
        return zahlAlsFreiText(v.toDouble());
    case fb::Value::Kind::Time:
        return KurzeUhrzeit(v.toTime());
    case fb::Value::Kind::Timestamp:
        return KurzerZeitpunkt(v.toDateTime());
    default:
        return v.toString();
    }
}

// Gives no number for null, for dates and times and for the other kinds not listed. Callers then
// show the value as text or leave it out of a sum, so null is not counted as zero.
std::optional<double> alsZahl(const fb::Value& v) {
    switch (v.kind()) {
    case fb::Value::Kind::Null:
        return std::nullopt;
    case fb::Value::Kind::Int32:
    case fb::Value::Kind::Int64:
    case fb::Value::Kind::Double:
        return v.toDouble();
    case fb::Value::Kind::Text:
        return ZahlAusText(v.toString());
    default:
        return std::nullopt;
    }
}

// Placeholders in braces; a brace without its partner stays as it is.
template <typename Nachschlagen>
QString ersetzen(const QString& vorlage, Nachschlagen&& nachschlagen) {
    if (!vorlage.contains(QLatin1Char('{')))
        return vorlage;
    QString r;
    r.reserve(vorlage.size());
    qsizetype i = 0;
    // One pass from left to right: the text before a brace is copied, the trimmed name is looked
    // up, and reading goes on behind the closing brace. Inserted values are not searched again, so
    // braces inside a value are not replaced here.
    while (i < vorlage.size()) {
        const qsizetype auf = vorlage.indexOf(QLatin1Char('{'), i);
        if (auf < 0) {
            r += QStringView(vorlage).mid(i);
            break;
        }
        const qsizetype zu = vorlage.indexOf(QLatin1Char('}'), auf + 1);
        if (zu < 0) {
            r += QStringView(vorlage).mid(i);
            break;
        }
        r += QStringView(vorlage).mid(i, auf - i);
        r += nachschlagen(vorlage.mid(auf + 1, zu - auf - 1).trimmed());
        i = zu + 1;
    }
    return r;
}

// Tells a plain field name from a template in a column's definition. Anything with a character
// outside letters, digits, "_" and "/", such as a brace or a space, is treated as a template by
// zelle.
bool istFeldname(const QString& feld) {
    if (feld.isEmpty())
        return false;
    for (const QChar c : feld)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('/')))
            return false;
    return true;
}

// The page's running state while the list is laid out.
class Setzer {
public:
    Setzer(const Berichtsprojekt& p, const Berichtsvariablen& v, Berichtsdatenquelle& d,
           const QString& titel, const QDate& heute)
        : p_(p), vars_(v), daten_(d), titel_(titel), heute_(heute) {
        // The content area is worked out once, from the margins and the header and footer heights.
        // The project, variables and data source are held by reference and must outlive this
        // object.
        dok_.seitengroesse = seitengroesseMm(p);
        links_ = p.randLinks;
        rechts_ = dok_.seitengroesse.width() - p.randRechts;
        double kopfhoehe = 0;
        for (const Textzeile& z : p.kopf)
            kopfhoehe += Messer::zeilenhoehe(z.schriftgroesse);
        double fusshoehe = 0;
        for (const Textzeile& z : p.fuss)
            fusshoehe += Messer::zeilenhoehe(z.schriftgroesse);
        // The 3 mm keep the content off the header; kopfUndFussSetzen draws its rule 1 mm into
        // that gap. projektPasstNicht computes the same heights, so a change here has to be made
        // there too.
        inhaltOben_ = p.randOben + kopfhoehe + (p.kopf.empty() ? 0 : 3);
        inhaltUnten_ =
            dok_.seitengroesse.height() - p.randUnten - fusshoehe - (p.fuss.empty() ? 0 : 3);
        if (inhaltUnten_ - inhaltOben_ < 20)
            inhaltUnten_ = inhaltOben_ + 20; // margins larger than the page: still lay out
    }

    // Headers and footers come after the whole layout, when the number of pages is known. The
    // document is moved out at the end, so one object serves for one run.
    Berichtsdokument setzen() {
        laufen();
        const int seiten = static_cast<int>(dok_.seiten.size());
        for (int n = 0; n < seiten; ++n)
            kopfUndFussSetzen(dok_.seiten[static_cast<size_t>(n)], n, seiten);
        dok_.titel = titel_;
        return std::move(dok_);
    }

    // Page by page: each page is handed on as soon as the next one starts,
    // with its header and footer for a report of seiten pages, and dropped.
    // Gives the number of pages.
    int seitenweiseSetzen(int seiten, const std::function<void(const Dokumentseite&)>& fertig) {
        // Without a taker only the pages are counted: the positions are
        // found as always, but nothing is put on a page.
        nurZaehlen_ = !fertig;
        // Called for a page that is complete. abgegeben_ counts the pages handed on before this
        // one and so is also its zero-based index: the first page gets 0 and is printed as 1.
        seitenziel_ = [&, seiten](Dokumentseite& s) {
            if (fertig) {
                kopfUndFussSetzen(s, abgegeben_, seiten);
                fertig(s);
            }
            ++abgegeben_;
        };
        laufen();
        // neueSeite hands a page on when its successor starts; the last page has no successor and
        // is handed on here.
        seitenziel_(seite());
        dok_.seiten.clear();
        return abgegeben_;
    }

    // The widths measured by another layout of the same report.
    void messerTeilen(const Setzer& anderer) { messer_ = anderer.messer_; }

    // Whether a header or footer line shows the number of pages.
    bool zeigtSeitenzahl() const {
        // Uses ersetzen purely as a scanner and drops its result. That way a placeholder is
        // recognised by the same rules as when it is filled in, with spaces around the name and in
        // upper or lower case.
        bool gefunden = false;
        auto pruefen = [&](const std::vector<Textzeile>& zeilen) {
            for (const Textzeile& z : zeilen)
                ersetzen(z.text, [&](const QString& name) {
                    if (name.compare(QLatin1String("SEITEN"), Qt::CaseInsensitive) == 0)
                        gefunden = true;
                    return QString();
                });
        };
        pruefen(p_.kopf);
        pruefen(p_.fuss);
        return gefunden;
    }

private:
    void laufen() {
        // The first row is read before anything is set, because the opening card already shows its
        // fields. The list then begins with this same row and must not advance before using it.
        daten_.oeffnen();
        hatZeile_ = daten_.naechster();
        if (hatZeile_)
            zeileMerken();
        // There has to be a page before anything is placed, since seite() takes the last one.
        neueSeite();
        karteSetzen(p_.karte);
        grafikSetzen();
        listeSetzen();
        karteSetzen(p_.abschluss);
        daten_.schliessen();
    }

    // Looks a name up in a fixed order: the report's own names, the current row if mitZeile is
    // set, the variables, then the first row. A name found in none of them becomes empty text.
    QString einsetzen(const QString& vorlage, bool mitZeile = true) {
        return ersetzen(vorlage, [&](const QString& name) -> QString {
            if (name.compare(QLatin1String("TITEL"), Qt::CaseInsensitive) == 0)
                return titel_;
            if (name.compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0)
                return KurzesDatum(heute_);
            // Page numbers are not known yet. The name is put back in braces and in capitals, the
            // exact form kopfUndFussSetzen replaces later.
            if (name.compare(QLatin1String("SEITE"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("SEITEN"), Qt::CaseInsensitive) == 0)
                return QLatin1Char('{') + name.toUpper() + QLatin1Char('}');
            if (mitZeile && hatZeile_ && daten_.hatFeld(name))
                return alsText(daten_.wert(name));
            if (vars_.enthaelt(name))
                return vars_.wert(name);
            // Fields of the first row stay available for header lines.
            for (const auto& [feld, wert] : ersteZeile_)
                if (feld.compare(name, Qt::CaseInsensitive) == 0)
                    return wert;
            return {};
        });
    }

    Dokumentseite& seite() { return dok_.seiten.back(); }

    void neueSeite() {
        // When pages are handed on, the single stored page is emptied and used again, so memory
        // does not grow with the length of the report. Otherwise a page is added and the earlier
        // ones are kept.
        if (seitenziel_ && !dok_.seiten.empty()) {
            seitenziel_(seite());
            dok_.seiten.back() = Dokumentseite();
        } else {
            dok_.seiten.emplace_back();
        }
        y_ = inhaltOben_;
    }

    // The 0.01 mm absorb rounding from many added heights, so a line that fits exactly is not
    // pushed to the next page.
    bool passt(double hoehe) const { return y_ + hoehe <= inhaltUnten_ + 0.01; }

    // Places text with its top at y_ but does not move y_; the caller does that. As positions
    // change in the same way when nothing is drawn, the counting run breaks pages at the same
    // places.
    void text(double x, double breite, double hoehe, const QString& t, Ausrichtung a, double pt,
              bool fett) {
        if (t.isEmpty() || nurZaehlen_)
            return;
        seite().texte.push_back(Textlauf{QRectF(x, y_, breite, hoehe), t, a, pt, fett});
    }

    void linie(double y, double staerke = 0.2) {
        if (nurZaehlen_)
            return;
        seite().linien.push_back(Linie{QPointF(links_, y), QPointF(rechts_, y), staerke});
    }

    // Sets label and value pairs in two columns. The contents are collected first, because the
    // widest label decides where the values of the whole block begin.
    void karteSetzen(const std::vector<Kartenzeile>& karte) {
        if (karte.empty())
            return;
        const double pt = p_.listenschrift + 1;
        const double zh = Messer::zeilenhoehe(pt);
        struct Fertig {
            QString beschriftung, wert;
        };
        std::vector<Fertig> zeilen;
        double labelbreite = 0;
        for (const Kartenzeile& k : karte) {
            const QString b = einsetzen(k.beschriftung);
            if (b.trimmed().isEmpty() && k.ohneBeschriftungWeglassen)
                continue;
            QString w;
            // A text value is a template and may mix words with several placeholders. The other
            // formats need the value itself, not its text, so a single name is looked up, with or
            // without braces around it.
            if (k.format == Feldformat::Text) {
                w = einsetzen(k.wert);
            } else {
                // A formatted line shows one field or variable.
                QString name = k.wert.trimmed();
                if (name.startsWith(QLatin1Char('{')) && name.endsWith(QLatin1Char('}')))
                    name = name.mid(1, name.size() - 2);
                fb::Value v;
                if (hatZeile_ && daten_.hatFeld(name))
                    v = daten_.wert(name);
                else
                    v = fb::Value(vars_.wert(name));
                w = wertFormatieren(v, k.format, k.nachkommastellen);
            }
            labelbreite = std::max(labelbreite, messer_->breite(b + QLatin1Char(':'), pt, true));
            zeilen.push_back({b, w});
        }
        // The label column is the widest label plus 3 mm, but at most half of the print width: on
        // 180 mm a label of 40 gives 43, one of 120 gives 90. This leaves room for the values.
        labelbreite = std::min(labelbreite + 3, (rechts_ - links_) / 2);
        const double wertX = links_ + labelbreite;
        const double wertBreite = rechts_ - wertX;
        y_ += 1;
        for (const Fertig& z : zeilen) {
            // An empty value still gives one line, so its label is printed. A long value may
            // continue on the next page, as the room is checked line by line.
            const QStringList teile = messer_->umbrechen(z.wert, wertBreite, pt, false);
            for (int i = 0; i < teile.size(); ++i) {
                if (!passt(zh))
                    neueSeite();
                if (i == 0 && !z.beschriftung.isEmpty())
                    text(links_, labelbreite, zh, z.beschriftung + QLatin1Char(':'),
                         Ausrichtung::Links, pt, true);
                text(wertX, wertBreite, zh, teile.at(i), Ausrichtung::Links, pt, false);
                y_ += zh;
            }
        }
        y_ += 3;
    }

    void grafikSetzen() {
        if (p_.grafikvariable.isEmpty())
            return;
        const QString pfad = vars_.wert(p_.grafikvariable);
        const double h = p_.grafikhoehe;
        // A break at the top of a page is skipped: a picture higher than the content area would
        // not fit there either and would only leave an empty page behind.
        if (!passt(h) && y_ > inhaltOben_)
            neueSeite();
        // A missing picture does not stop the report; a line of text naming the path takes its
        // place.
        if (pfad.isEmpty() || !QFileInfo(pfad).isFile()) {
            const double pt = p_.listenschrift + 1;
            text(links_, rechts_ - links_, Messer::zeilenhoehe(pt),
                 QStringLiteral("Die Grafik ist nicht vorhanden: %1").arg(pfad), Ausrichtung::Links,
                 pt, false);
            y_ += Messer::zeilenhoehe(pt) + 3;
            return;
        }
        seite().bilder.push_back(Bild{QRectF(links_, y_, rechts_ - links_, h), pfad});
        y_ += h + 4;
    }

    // A column as it appears in this report: its title filled in, its position and its width after
    // narrowing. s points into the project's columns, which must not change during the layout.
    struct Spalte {
        const Berichtsspalte* s;
        QString titel;
        double x = 0, breite = 0;
    };

    // Column titles: "/" starts a new line, as in the program's grids.
    void spaltentitelSetzen() {
        const double pt = p_.listenschrift;
        // Titles are fitted before they are placed, since the tallest one sets the height of the
        // whole row and decides about a page break.
        double hoehe = 0;
        std::vector<Eingepasst> titel;
        for (const Spalte& s : spalten_) {
            titel.push_back(
                messer_->einpassen(QString(s.titel).replace(QLatin1Char('/'), QLatin1Char('\n')),
                                   s.breite - 2 * kZellenrand, pt, true, true));
            hoehe = std::max(hoehe,
                             titel.back().zeilen.size() * Messer::zeilenhoehe(titel.back().punkt));
        }
        // Asks for room for two more list lines below the titles, so that they do not stand alone
        // at the foot of a page.
        if (!passt(hoehe + 2 * Messer::zeilenhoehe(pt)))
            neueSeite();
        const double oben = y_;
        for (size_t i = 0; i < spalten_.size(); ++i) {
            // The columns stand side by side, but text() places at y_. So y_ goes back to the top
            // for each column and is set below the tallest one afterwards.
            y_ = oben;
            const double zh = Messer::zeilenhoehe(titel[i].punkt);
            for (const QString& t : titel[i].zeilen) {
                text(spalten_[i].x + kZellenrand, spalten_[i].breite - 2 * kZellenrand, zh, t,
                     spalten_[i].s->ausrichtung, titel[i].punkt, true);
                y_ += zh;
            }
        }
        y_ = oben + hoehe + 0.5;
        linie(y_, 0.3);
        y_ += 0.8;
    }

    // Turns one cell of the current row into fitted lines. Nothing is placed here, as the row's
    // height must be known first.
    Eingepasst zelle(const Spalte& s) {
        const Berichtsspalte& b = *s.s;
        const double pt = p_.listenschrift;
        const double breite = s.breite - 2 * kZellenrand;
        if (b.aufzaehlung) {
            QStringList zeilen;
            const Aufzaehlung& a = *b.aufzaehlung;
            // One line per numbered field: with a field "X#" from 1 to 3, the values of X1, X2 and
            // X3 are read. Blank values are left out, so the numbers shown may have gaps.
            for (int n = a.von; n <= a.bis; ++n) {
                const QString nr = QString::number(n);
                const QString wert = aufzaehlungswertFormatieren(
                    daten_.wert(QString(a.feld).replace(QLatin1Char('#'), nr)), b.format,
                    b.nachkommastellen);
                if (wert.trimmed().isEmpty())
                    continue;
                const QString name =
                    einsetzen(QString(a.beschriftung).replace(QLatin1Char('#'), nr));
                zeilen << (name.isEmpty() ? wert : name + QStringLiteral(": ") + wert);
            }
            return messer_->einpassen(zeilen.join(QLatin1Char('\n')), breite, pt, false, true);
        }
        QString t;
        // A plain name is read as a value and can take the column's format. A template gives text
        // that is already complete, so the format is not applied to it.
        if (istFeldname(b.feld))
            t = wertFormatieren(daten_.wert(b.feld), b.format, b.nachkommastellen);
        else
            t = einsetzen(b.feld);
        // A number broken over two lines misreads; it stays on one.
        const bool zahl = b.format == Feldformat::Zahl || b.format == Feldformat::Geld;
        return messer_->einpassen(t, breite, pt, false, !zahl);
    }

    // summen runs parallel to spalten_ and holds ten-thousandths: 1234500 is shown as 123.45. The
    // title goes into the first column that is not summed; if there is none, it is not printed.
    void summenzeile(const QString& titel, const std::vector<int64_t>& summen) {
        const double pt = p_.listenschrift;
        const double zh = Messer::zeilenhoehe(pt);
        if (!passt(zh + 1))
            neueSeite();
        linie(y_ + 0.2, 0.2);
        y_ += 0.6;
        bool titelGesetzt = false;
        for (size_t i = 0; i < spalten_.size(); ++i) {
            const Spalte& s = spalten_[i];
            if (s.s->summieren) {
                const double wert = static_cast<double>(summen[i]) / 10000.0;
                const Eingepasst summe = messer_->einpassen(
                    wertFormatieren(fb::Value(wert), s.s->format, s.s->nachkommastellen),
                    s.breite - 2 * kZellenrand, pt, true, false);
                text(s.x + kZellenrand, s.breite - 2 * kZellenrand, zh, summe.zeilen.join(' '),
                     s.s->ausrichtung, summe.punkt, true);
            } else if (!titelGesetzt) {
                text(s.x + kZellenrand, s.breite - 2 * kZellenrand, zh, titel, Ausrichtung::Links,
                     pt, true);
                titelGesetzt = true;
            }
        }
        y_ += zh + 1.5;
    }

    void listeSetzen() {
        if (p_.spalten.empty())
            return;
        double gesamt = 0;
        // Columns whose title turns out blank can be left out altogether. From here on the sums
        // and cells use indexes into spalten_, not into the project's list.
        for (const Berichtsspalte& s : p_.spalten) {
            const QString titel = einsetzen(s.titel);
            if (titel.trimmed().isEmpty() && s.ohneTitelWeglassen)
                continue;
            spalten_.push_back({&s, titel, 0, s.breite});
            gesamt += s.breite;
        }
        // Columns wider than the page are narrowed in proportion.
        const double verfuegbar = rechts_ - links_;
        // Example: columns of 240 mm on 180 mm give a factor of 0.75, so a column of 40 becomes
        // 30. Columns narrower than the page are not stretched.
        const double faktor = gesamt > verfuegbar ? verfuegbar / gesamt : 1.0;
        double x = links_;
        for (Spalte& s : spalten_) {
            s.breite *= faktor;
            s.x = x;
            x += s.breite;
        }
        const bool summen = std::any_of(spalten_.begin(), spalten_.end(),
                                        [](const Spalte& s) { return s.s->summieren; });
        // Sums are kept as whole ten-thousandths, not as doubles, so small rounding errors do not
        // build up over many rows: 0.1 and 0.2 add up as 1000 and 2000.
        std::vector<int64_t> gesamtsumme(spalten_.size(), 0), gruppensumme(spalten_.size(), 0);
        const double pt = p_.listenschrift;
        const double zh = Messer::zeilenhoehe(pt);

        // Titles are set even when there are no rows. neueSeite does not repeat them, so the
        // breaks inside the loop call this again.
        spaltentitelSetzen();
        bool ersteGruppe = true;
        QString gruppe;
        QString gruppenname;
        while (hatZeile_) {
            if (!p_.gruppenfeld.isEmpty()) {
                const QString g = alsText(daten_.wert(p_.gruppenfeld));
                // A group ends where the field's text differs from the row before, so rows have to
                // arrive ordered by it; a value that comes back later opens a new group.
                // ersteGruppe is needed because a first group with empty text would equal the
                // initial gruppe.
                if (ersteGruppe || g != gruppe) {
                    // The subtotal comes before gruppenname is replaced, since it carries the name
                    // of the group just ended. Its sums then start again at zero.
                    if (!ersteGruppe && summen) {
                        summenzeile(QStringLiteral("%1 %2").arg(p_.summentitel, gruppenname),
                                    gruppensumme);
                        std::fill(gruppensumme.begin(), gruppensumme.end(), 0);
                    }
                    gruppe = g;
                    gruppenname = p_.gruppentitel.isEmpty() ? g : einsetzen(p_.gruppentitel);
                    // Three lines of room keep the group heading together with the start of its
                    // rows.
                    if (!passt(3 * zh)) {
                        neueSeite();
                        spaltentitelSetzen();
                    }
                    y_ += 0.8;
                    text(links_ + kZellenrand, rechts_ - links_, zh, gruppenname,
                         Ausrichtung::Links, pt + 0.5, true);
                    y_ += zh + 0.3;
                    ersteGruppe = false;
                }
            }
            // All cells are fitted before any is placed: the tallest decides the row's height, and
            // with it whether the row moves as a whole to the next page.
            std::vector<Eingepasst> zellen;
            double hoehe = zh;
            for (const Spalte& s : spalten_) {
                zellen.push_back(zelle(s));
                hoehe = std::max(hoehe, zellen.back().zeilen.size() *
                                            Messer::zeilenhoehe(zellen.back().punkt));
            }
            if (!passt(hoehe)) {
                neueSeite();
                spaltentitelSetzen();
            }
            const double oben = y_;
            for (size_t i = 0; i < spalten_.size(); ++i) {
                y_ = oben;
                const double zellenhoehe = Messer::zeilenhoehe(zellen[i].punkt);
                for (const QString& t : zellen[i].zeilen) {
                    text(spalten_[i].x + kZellenrand, spalten_[i].breite - 2 * kZellenrand,
                         zellenhoehe, t, spalten_[i].s->ausrichtung, zellen[i].punkt, false);
                    y_ += zellenhoehe;
                }
                // Adds the value as read, not the text shown in the cell. Null and text that is no
                // number are skipped, and an amount Geld does not accept adds nothing.
                if (spalten_[i].s->summieren) {
                    const auto z = alsZahl(daten_.wert(spalten_[i].s->feld));
                    if (z) {
                        const auto g = Geld::ausBetrag(*z);
                        const int64_t teil = g ? g->zehntausendstel() : 0;
                        gesamtsumme[i] += teil;
                        gruppensumme[i] += teil;
                    }
                }
            }
            y_ = oben + hoehe;
            if (!nurZaehlen_)
                seite().linien.push_back(
                    Linie{QPointF(links_, y_ + 0.2), QPointF(rechts_, y_ + 0.2), 0.05});
            y_ += 0.4;
            // Advancing comes last, after the cells and sums have used the row. When no row is
            // left, hatZeile_ becomes false, and einsetzen turns to the variables and the first
            // row for the closing card.
            hatZeile_ = daten_.naechster();
        }
        if (summen) {
            if (!p_.gruppenfeld.isEmpty() && !ersteGruppe)
                summenzeile(QStringLiteral("%1 %2").arg(p_.summentitel, gruppenname), gruppensumme);
            summenzeile(p_.summentitel, gesamtsumme);
        }
        y_ += 2;
    }

    // Keeps the first row as text, because headers, footers and the closing card may need its
    // fields when the source has moved on or is closed. Without any row the list stays empty.
    void zeileMerken() {
        for (const QString& f : daten_.felder())
            ersteZeile_.emplace_back(f, alsText(daten_.wert(f)));
    }

    // Writes to the given page with its own y and leaves the cursor alone. n is zero-based. seiten
    // may be 0 if the count is not shown.
    void kopfUndFussSetzen(Dokumentseite& s, int n, int seiten) {
        {
            auto seitentext = [&](const QString& t) {
                // The current row is left out on purpose of the lookup: pages handed on during the
                // list would otherwise show whatever row was being set, and a closed source would
                // be asked for values.
                QString r = einsetzen(t, false);
                r.replace(QStringLiteral("{SEITEN}"), QString::number(seiten));
                r.replace(QStringLiteral("{SEITE}"), QString::number(n + 1));
                return r;
            };
            // The lines of the header or footer from y downwards; y ends below them.
            auto zeilenSetzen = [&](const std::vector<Textzeile>& zeilen, double& y) {
                for (const Textzeile& z : zeilen) {
                    const double h = Messer::zeilenhoehe(z.schriftgroesse);
                    const QString t = seitentext(z.text);
                    if (!t.isEmpty())
                        s.texte.push_back(Textlauf{QRectF(links_, y, rechts_ - links_, h), t,
                                                   z.ausrichtung, z.schriftgroesse, z.fett});
                    // A line that turns out empty still takes its height, so the lines below it
                    // keep their place on each page.
                    y += h;
                }
            };
            double y = p_.randOben;
            zeilenSetzen(p_.kopf, y);
            if (!p_.kopf.empty())
                s.linien.push_back(Linie{QPointF(links_, y + 1), QPointF(rechts_, y + 1), 0.3});
            double fusshoehe = 0;
            for (const Textzeile& z : p_.fuss)
                fusshoehe += Messer::zeilenhoehe(z.schriftgroesse);
            // The footer is placed from the bottom edge upwards by its full height, so its last
            // line ends at the lower margin.
            y = dok_.seitengroesse.height() - p_.randUnten - fusshoehe;
            if (!p_.fuss.empty())
                s.linien.push_back(Linie{QPointF(links_, y - 1), QPointF(rechts_, y - 1), 0.2});
            zeilenSetzen(p_.fuss, y);
        }
    }

    const Berichtsprojekt& p_;
    const Berichtsvariablen& vars_;
    Berichtsdatenquelle& daten_;
    QString titel_;
    QDate heute_;
    Berichtsdokument dok_;
    // Shared so that the counting run and the real run can use the same measured widths.
    std::shared_ptr<Messer> messer_ = std::make_shared<Messer>();
    std::vector<Spalte> spalten_;
    std::vector<std::pair<QString, QString>> ersteZeile_;
    // Whether the source stands on a row. Row values are read in einsetzen and karteSetzen only
    // while this is true.
    bool hatZeile_ = false;
    std::function<void(Dokumentseite&)> seitenziel_; // empty: every page is kept
    int abgegeben_ = 0;
    bool nurZaehlen_ = false;
    // All in mm from the top left corner of the page. y_ is where the next item begins.
    double links_ = 0, rechts_ = 0, inhaltOben_ = 0, inhaltUnten_ = 0, y_ = 0;
};

} // namespace

// The line breaks are computed with this font; drawing the pages with another one would not match
// the measured widths.
QFont berichtsschrift(double punkt, bool fett) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(punkt);
    f.setBold(fett);
    // Without kerning the width of a text is the sum of its parts. umbrechen and the short way in
    // einpassen rely on this.
    f.setKerning(false);
    // No ligatures: text copied from a PDF or found by a search must be the
    // letters that were printed ("ff", not U+FB00). Latin text needs no
    // shaping.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Names are compared exactly; one that is not listed gives A4. Landscape swaps the sides, so A4
// becomes 297 × 210 mm.
QSizeF seitengroesseMm(const Berichtsprojekt& projekt) {
    QPageSize::PageSizeId id = QPageSize::A4;
    if (projekt.seitenformat == QLatin1String("A3"))
        id = QPageSize::A3;
    else if (projekt.seitenformat == QLatin1String("A5"))
        id = QPageSize::A5;
    else if (projekt.seitenformat == QLatin1String("Letter"))
        id = QPageSize::Letter;
    QSizeF s = QPageSize(id).size(QPageSize::Millimeter);
    if (projekt.querformat)
        s.transpose();
    return s;
}

// Returns a message for the user, or an empty string if the project fits. The checks run from
// width to height to columns, and the first one that fails is reported.
QString projektPasstNicht(const Berichtsprojekt& p, const Berichtsvariablen& v) {
    const QSizeF seite = seitengroesseMm(p);
    // Whole numbers are shown without decimals, others with one.
    auto mm = [](double wert) { return ZahlAlsText(wert, wert == std::floor(wert) ? 0 : 1, true); };
    const QString format =
        QStringLiteral("%1 %2 (%3 × %4 mm)")
            .arg(p.seitenformat, p.querformat ? QStringLiteral("quer") : QStringLiteral("hoch"),
                 mm(seite.width()), mm(seite.height()));
    const double breite = seite.width() - p.randLinks - p.randRechts;
    if (breite < kKleinsteDruckbreite)
        return QStringLiteral("Die Ränder links (%1 mm) und rechts (%2 mm) lassen auf %3 nur %4 mm "
                              "Breite zum Drucken; nötig sind mindestens %5 mm.")
            .arg(mm(p.randLinks), mm(p.randRechts), format, mm(std::max(0.0, breite)),
                 mm(kKleinsteDruckbreite));
    double kopf = 0, fuss = 0;
    for (const Textzeile& z : p.kopf)
        kopf += Messer::zeilenhoehe(z.schriftgroesse);
    for (const Textzeile& z : p.fuss)
        fuss += Messer::zeilenhoehe(z.schriftgroesse);
    const double kopfraum = kopf + (p.kopf.empty() ? 0 : 3);
    const double fussraum = fuss + (p.fuss.empty() ? 0 : 3);
    const double hoehe = seite.height() - p.randOben - p.randUnten - kopfraum - fussraum;
    // The height is rounded down in the message, so 19.6 is not reported as 20, and a negative one
    // is shown as 0.
    if (hoehe < kKleinsteDruckhoehe)
        return QStringLiteral("Die Ränder oben (%1 mm) und unten (%2 mm) lassen auf %3 mit Kopf- "
                              "und Fußzeilen (%4 mm) nur %5 mm Höhe zum Drucken; nötig sind "
                              "mindestens %6 mm.")
            .arg(mm(p.randOben), mm(p.randUnten), format, mm(std::round(kopfraum + fussraum)),
                 mm(std::max(0.0, std::floor(hoehe))), mm(kKleinsteDruckhoehe));
    // The columns the report shows; each may be narrowed to the smallest
    // width (or stays as narrow as it is).
    int anzahl = 0;
    double gesamt = 0;
    for (const Berichtsspalte& s : p.spalten) {
        // No data is open at this point, so titles are filled in from the variables alone. The
        // same test is needed again below, to leave the same columns out of the width check.
        if (s.ohneTitelWeglassen && textEinsetzen(s.titel, nullptr, v).trimmed().isEmpty())
            continue;
        ++anzahl;
        gesamt += s.breite;
    }
    // Uses the factor listeSetzen will apply. A column already narrower than the smallest width is
    // compared with its own width and so counts as too narrow once it has to shrink.
    if (gesamt > breite) {
        const double faktor = breite / gesamt;
        bool zuSchmal = false;
        for (const Berichtsspalte& s : p.spalten)
            if (!(s.ohneTitelWeglassen && textEinsetzen(s.titel, nullptr, v).trimmed().isEmpty()))
                zuSchmal =
                    zuSchmal || s.breite * faktor < std::min(s.breite, kKleinsteSpaltenbreite);
        if (zuSchmal)
            return QStringLiteral("Die %1 Spalten der Liste (zusammen %2 mm breit) passen nicht "
                                  "auf die %3 mm Druckbreite von %4: auf diese Breite verkleinert, "
                                  "würden Spalten schmaler als %5 mm.")
                .arg(anzahl)
                .arg(mm(gesamt), mm(breite), format, mm(kKleinsteSpaltenbreite));
    }
    return {};
}

// Null gives empty text in any format. A value that cannot be read as the wanted date or number is
// shown unchanged instead of being dropped.
QString wertFormatieren(const fb::Value& wert, Feldformat format, int nachkommastellen) {
    if (wert.isNull())
        return {};
    switch (format) {
    case Feldformat::Text:
        return alsText(wert);
    case Feldformat::Datum: {
        if (wert.kind() == fb::Value::Kind::Date)
            return KurzesDatum(wert.toDate());
        if (wert.kind() == fb::Value::Kind::Timestamp)
            return KurzesDatum(wert.toDateTime().date());
        const QString t = wert.toString();
        const auto d = DatumAusText(t);
        return d ? KurzesDatum(*d) : t;
    }
    case Feldformat::Zahl: {
        const auto z = alsZahl(wert);
        return z ? ZahlAlsText(*z, nachkommastellen, true) : wert.toString();
    }
    case Feldformat::Geld: {
        const auto z = alsZahl(wert);
        if (!z)
            return wert.toString();
        // Rounds through Geld and falls back to the plain number if Geld does not take the amount.
        // Two decimals are always shown; nachkommastellen is not used for money.
        const auto g = Geld::ausBetrag(*z);
        const double gerundet = g ? g->zweiNachkommastellen() : *z;
        return ZahlAlsText(gerundet, 2, true) + QStringLiteral(" €");
    }
    }
    return wert.toString();
}

// Formats whole numbers that may carry one leading mark: "*1250" is split into "*" and 1250, the
// number is formatted and the mark put back. Other formats than Zahl are shown as plain text.
QString aufzaehlungswertFormatieren(const fb::Value& wert, Feldformat format,
                                    int nachkommastellen) {
    if (format != Feldformat::Zahl || wert.isNull())
        return wertFormatieren(wert, Feldformat::Text, nachkommastellen);
    const QString text = alsText(wert).trimmed();
    const bool marke = !text.isEmpty() && !text.at(0).isDigit();
    const QString zahl = marke ? text.mid(1) : text;
    // The rest must consist of digits. "12a", "12,5" or a mark alone come back as they are, and so
    // does a number too large for 64 bits, because toLongLong then clears ok.
    bool ok = !zahl.isEmpty();
    for (const QChar c : zahl)
        ok = ok && c.isDigit();
    const qlonglong n = ok ? zahl.toLongLong(&ok) : 0;
    if (!ok)
        return text;
    return (marke ? text.left(1) : QString()) +
           ZahlAlsText(static_cast<double>(n), nachkommastellen, true);
}

// A simpler lookup than Setzer's: fields of the current row first, if daten is given, then the
// variables. Names such as TITEL or SEITE have no special meaning here.
QString textEinsetzen(const QString& vorlage, const Berichtsdatenquelle* daten,
                      const Berichtsvariablen& variablen) {
    return ersetzen(vorlage, [&](const QString& name) -> QString {
        if (daten && daten->hatFeld(name))
            return alsText(daten->wert(name));
        return variablen.wert(name);
    });
}

Berichtsdokument berichtSetzen(const Berichtsprojekt& projekt, Berichtsdatenquelle& daten,
                               const Berichtsvariablen& variablen, const QString& berichtstitel,
                               const QDate& heute) {
    Setzer s(projekt, variablen, daten, berichtstitel, heute);
    return s.setzen();
}

int berichtSeitenweiseSetzen(const Berichtsprojekt& projekt, Berichtsdatenquelle& daten,
                             const Berichtsvariablen& variablen, const QString& berichtstitel,
                             const QDate& heute,
                             const std::function<void(const Dokumentseite&)>& seiteFertig) {
    Setzer zaehler(projekt, variablen, daten, berichtstitel, heute);
    // The counting run costs a full pass over the data, so it is made only if a header or footer
    // shows the total. The source is then opened twice and must deliver the same rows both times,
    // or the printed total will be wrong.
    const int seiten = zaehler.zeigtSeitenzahl() ? zaehler.seitenweiseSetzen(0, nullptr) : 0;
    // A fresh object, because the columns, the first row and the page counter of a run stay in the
    // Setzer.
    Setzer setzer(projekt, variablen, daten, berichtstitel, heute);
    setzer.messerTeilen(zaehler);
    // A page passed to seiteFertig is emptied or dropped after the call, so the receiver must use
    // or copy it at once. With an empty seiteFertig the pages are merely counted.
    return setzer.seitenweiseSetzen(seiten, seiteFertig);
}
