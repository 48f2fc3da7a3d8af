#include "help/Rtfdokument.h"

#include "fb/Win1252.h"
#include "reports/Exportschreiber.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>

QString RtfAbsatz::text() const {
    QString t;
    for (const RtfLauf& l : laeufe)
        t += l.text;
    return t;
}

QString RtfDokument::text() const {
    QStringList zeilen;
    for (const RtfAbsatz& a : absaetze)
        zeilen << a.text();
    return zeilen.join(QLatin1Char('\n'));
}

namespace {

// Deeper than any editor nests; beyond it the contents are skipped, so a
// file of a million "{" costs no memory.
constexpr int kHoechsteTiefe = 100;
// Font sizes as Word accepts them: 1 to 1638 points.
constexpr int kKleinsteHalbpunkte = 2;
constexpr int kGroessteHalbpunkte = 3276;
// Numbers beyond this are clamped; control words have no sense for them.
constexpr int64_t kGroessteZahl = 1'000'000'000;

enum class Ziel {
    Text,          // the document's own text
    Ueberspringen, // font table, pictures, anything we do not show
    Listentext,    // the marker text of a list item ("·", "1.")
    Listenangabe,  // WordPad's {\*\pn ...}: the kind of the list
};

struct Zustand {
    bool fett = false;
    bool kursiv = false;
    bool unterstrichen = false;
    int halbpunkte = 24;
    int uc = 1; // characters that follow \uN for readers without Unicode
    Ziel ziel = Ziel::Text;
    bool stern = false; // "\*" seen: an unknown destination is skipped

    void schlicht() {
        fett = kursiv = unterstrichen = false;
        halbpunkte = 24;
    }
};

bool istBuchstabe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool istZiffer(char c) {
    return c >= '0' && c <= '9';
}
int hexwert(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose contents are never text of the document.
bool ueberspringen(const QByteArray& wort) {
    static const char* const ziele[] = {
        "fonttbl",      "colortbl",     "stylesheet",    "info",      "pict",
        "object",       "objdata",      "header",        "headerl",   "headerr",
        "headerf",      "footer",       "footerl",       "footerr",   "footerf",
        "footnote",     "annotation",   "fldinst",       "listtable", "listoverridetable",
        "rsidtbl",      "generator",    "xmlnstbl",      "themedata", "colorschememapping",
        "datastore",    "latentstyles", "filetbl",       "revtbl",    "userprops",
        "docvar",       "bkmkstart",    "bkmkend",       "shp",       "shpinst",
        "nonshppict",   "atnid",        "atnauthor",     "comment",   "pgdsctbl",
        "template",     "operator",     "author",        "title",     "subject",
        "keywords",     "company",      "falt",          "panose",    "leveltext",
        "levelnumbers", "mmathPr",      "wgrffmtfilter", "pntxta",    "pntxtb"};
    for (const char* z : ziele)
        if (wort == z)
            return true;
    return false;
}

class Leser {
public:
    explicit Leser(const QByteArray& rtf) : r_(rtf) {}

    RtfDokument lesen() {
        stapel_.push_back(Zustand{.ziel = Ziel::Ueberspringen});
        const qsizetype n = r_.size();
        while (i_ < n) {
            const char c = r_.at(i_++);
            if (c == '{') {
                gruppeAuf();
            } else if (c == '}') {
                gruppeZu();
            } else if (c == '\\') {
                steuerung();
            } else if (c == '\r' || c == '\n' || c == '\0') {
                // line ends of the file are no text
            } else {
                zeichen(win1252::decode(&c, 1));
            }
        }
        absatzEnde(false);
        return std::move(dok_);
    }

private:
    Zustand& z() { return stapel_.back(); }
    bool zuTief() const { return zuTief_ > 0; }

    void gruppeAuf() {
        uebrig_ = 0;
        if (zuTief() || static_cast<int>(stapel_.size()) >= kHoechsteTiefe) {
            ++zuTief_;
            return;
        }
        Zustand neu = z();
        neu.stern = false;
        if (stapel_.size() == 1)
            neu.ziel = Ziel::Text; // the rtf group; what lies outside is no text
        stapel_.push_back(neu);
    }

    void gruppeZu() {
        uebrig_ = 0;
        if (zuTief()) {
            --zuTief_;
            return;
        }
        if (stapel_.size() <= 1)
            return; // a stray "}" or the end of the rtf group
        const Ziel war = z().ziel;
        stapel_.pop_back();
        if (war == Ziel::Listentext && z().ziel != Ziel::Listentext) {
            // The marker the item shows decides: "1." or "a)" a numbered
            // list, anything else bullets.
            const QString m = listentext_.trimmed();
            const bool nummer = m.size() >= 2 && m.at(0).isLetterOrNumber() &&
                                (m.endsWith(QLatin1Char('.')) || m.endsWith(QLatin1Char(')')));
            liste_ = nummer ? RtfListe::Nummern : RtfListe::Punkte;
            listentext_.clear();
        }
    }

    // What follows a backslash: a control word with its number, or a symbol.
    void steuerung() {
        const qsizetype n = r_.size();
        if (i_ >= n)
            return;
        const char c = r_.at(i_);
        if (!istBuchstabe(c)) {
            ++i_;
            symbol(c);
            return;
        }
        QByteArray wort;
        while (i_ < n && istBuchstabe(r_.at(i_))) {
            if (wort.size() < 32)
                wort += r_.at(i_);
            ++i_;
        }
        bool hatZahl = false;
        bool negativ = false;
        int64_t zahl = 0;
        if (i_ < n && r_.at(i_) == '-' && i_ + 1 < n && istZiffer(r_.at(i_ + 1))) {
            negativ = true;
            ++i_;
        }
        while (i_ < n && istZiffer(r_.at(i_))) {
            hatZahl = true;
            zahl = std::min(kGroessteZahl, zahl * 10 + (r_.at(i_) - '0'));
            ++i_;
        }
        if (i_ < n && r_.at(i_) == ' ')
            ++i_;
        wortAusfuehren(wort, hatZahl, static_cast<int>(negativ ? -zahl : zahl));
    }

    void symbol(char c) {
        if (c == '\'') {
            int wert = 0;
            int ziffern = 0;
            while (ziffern < 2 && i_ < r_.size() && hexwert(r_.at(i_)) >= 0) {
                wert = wert * 16 + hexwert(r_.at(i_++));
                ++ziffern;
            }
            if (ziffern == 0)
                return;
            const char b = static_cast<char>(wert);
            zeichen(win1252::decode(&b, 1));
        } else if (c == '\\' || c == '{' || c == '}') {
            zeichen(QString(QLatin1Char(c)));
        } else if (c == '~') {
            zeichen(QString(QChar(0x00A0)));
        } else if (c == '_') {
            zeichen(QString(QChar(0x2011)));
        } else if (c == '*') {
            if (!zuTief())
                z().stern = true;
        } else if (c == '\r' || c == '\n') {
            // "\" before a line end is a paragraph end, as \par
            if (!zuTief() && z().ziel == Ziel::Text && uebrig_ == 0)
                absatzEnde(true);
        } else {
            // "\-" (optional hyphen), "\:" and others show nothing
            verbrauchen();
        }
    }

    // A character of the fallback after \uN is dropped.
    bool verbrauchen() {
        if (uebrig_ > 0) {
            --uebrig_;
            return true;
        }
        return false;
    }

    void wortAusfuehren(const QByteArray& w, bool hatZahl, int zahl) {
        if (w == "bin") {
            // Raw bytes follow, which may hold anything, braces too.
            const qsizetype rest = r_.size() - i_;
            i_ += std::clamp<qsizetype>(hatZahl ? zahl : 0, 0, rest);
            return;
        }
        if (zuTief())
            return;
        Zustand& s = z();
        if (s.stern) {
            s.stern = false;
            if (w == "pn" && s.ziel == Ziel::Text) {
                s.ziel = Ziel::Listenangabe;
                return;
            }
            s.ziel = Ziel::Ueberspringen;
            return;
        }
        if (s.ziel == Ziel::Ueberspringen)
            return;
        if (s.ziel == Ziel::Listenangabe) {
            if (w == "pnlvlblt")
                liste_ = RtfListe::Punkte;
            else if (w == "pnlvlbody" || w == "pndec" || w == "pnucltr" || w == "pnlcltr" ||
                     w == "pnucrm" || w == "pnlcrm")
                liste_ = RtfListe::Nummern;
            return;
        }
        if (s.ziel == Ziel::Listentext && (w == "pard" || w == "par" || w == "ls"))
            return; // LibreOffice starts its markers with \pard
        if (ueberspringen(w)) {
            s.ziel = Ziel::Ueberspringen;
            return;
        }
        if (w == "pntext" || w == "listtext") {
            s.ziel = Ziel::Listentext;
            return;
        }
        if (w == "u") {
            // A signed 16-bit number; a negative one counts from 65536.
            int u = zahl < 0 ? zahl + 65536 : zahl;
            if (u >= 0 && u <= 0xFFFF)
                zeichen(QString(QChar(static_cast<char16_t>(u))), true);
            uebrig_ = s.uc;
            return;
        }
        if (verbrauchen())
            return;
        if (w == "uc") {
            s.uc = std::clamp(zahl, 0, 10);
        } else if (w == "par" || w == "row") {
            if (s.ziel == Ziel::Text)
                absatzEnde(true);
        } else if (w == "pard") {
            liste_ = RtfListe::Keine;
        } else if (w == "ls") {
            if (hatZahl && zahl > 0 && liste_ == RtfListe::Keine)
                liste_ = RtfListe::Punkte;
        } else if (w == "plain") {
            s.schlicht();
        } else if (w == "b") {
            s.fett = !hatZahl || zahl != 0;
        } else if (w == "i") {
            s.kursiv = !hatZahl || zahl != 0;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" ||
                   w == "uldash") {
            s.unterstrichen = !hatZahl || zahl != 0;
        } else if (w == "ulnone") {
            s.unterstrichen = false;
        } else if (w == "fs") {
            s.halbpunkte =
                std::clamp(hatZahl ? zahl : 24, kKleinsteHalbpunkte, kGroessteHalbpunkte);
        } else if (w == "line") {
            zeichen(QStringLiteral("\n"), true);
        } else if (w == "tab" || w == "cell") {
            zeichen(QStringLiteral("\t"), true);
        } else if (w == "bullet") {
            zeichen(QString(QChar(0x2022)), true);
        } else if (w == "emdash") {
            zeichen(QString(QChar(0x2014)), true);
        } else if (w == "endash") {
            zeichen(QString(QChar(0x2013)), true);
        } else if (w == "lquote") {
            zeichen(QString(QChar(0x2018)), true);
        } else if (w == "rquote") {
            zeichen(QString(QChar(0x2019)), true);
        } else if (w == "ldblquote") {
            zeichen(QString(QChar(0x201C)), true);
        } else if (w == "rdblquote") {
            zeichen(QString(QChar(0x201D)), true);
        }
        // every other control word changes nothing we show
    }

    // unbedingt: from a control word, which the \uN fallback has already
    // accounted for.
    void zeichen(const QString& t, bool unbedingt = false) {
        if (!unbedingt && verbrauchen())
            return;
        if (zuTief())
            return;
        const Zustand& s = z();
        if (s.stern) {
            // "\*" followed by text instead of a control word
            z().stern = false;
            z().ziel = Ziel::Ueberspringen;
            return;
        }
        if (s.ziel == Ziel::Listentext) {
            if (listentext_.size() < 16)
                listentext_ += t;
            return;
        }
        if (s.ziel != Ziel::Text)
            return;
        RtfLauf neu;
        neu.fett = s.fett;
        neu.kursiv = s.kursiv;
        neu.unterstrichen = s.unterstrichen;
        neu.halbpunkte = s.halbpunkte;
        if (!absatz_.laeufe.empty() && absatz_.laeufe.back().gleichesFormat(neu)) {
            absatz_.laeufe.back().text += t;
        } else {
            neu.text = t;
            absatz_.laeufe.push_back(std::move(neu));
        }
    }

    // erzwungen: a \par, which ends even an empty paragraph; at the end of
    // the input only a paragraph with text is kept.
    void absatzEnde(bool erzwungen) {
        if (!erzwungen && absatz_.laeufe.empty())
            return;
        absatz_.liste = liste_;
        dok_.absaetze.push_back(std::move(absatz_));
        absatz_ = RtfAbsatz{};
    }

    const QByteArray& r_;
    qsizetype i_ = 0;
    std::vector<Zustand> stapel_;
    int zuTief_ = 0; // groups opened beyond kHoechsteTiefe
    int uebrig_ = 0; // fallback characters after \uN still to drop
    RtfListe liste_ = RtfListe::Keine;
    QString listentext_;
    RtfAbsatz absatz_;
    RtfDokument dok_;
};

RtfDokument klartext(const QByteArray& inhalt) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(inhalt);
    if (utf8.hasError())
        text = win1252::decode(inhalt);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RtfDokument d;
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < zeilen.size(); ++k) {
        if (k == zeilen.size() - 1 && zeilen[k].isEmpty())
            break; // the line end after the last line
        RtfAbsatz a;
        if (!zeilen[k].isEmpty())
            a.laeufe.push_back(RtfLauf{.text = zeilen[k]});
        d.absaetze.push_back(std::move(a));
    }
    return d;
}

QByteArray laufSchreiben(const RtfLauf& l) {
    QByteArray r = "{\\fs" + QByteArray::number(l.halbpunkte);
    if (l.fett)
        r += "\\b";
    if (l.kursiv)
        r += "\\i";
    if (l.unterstrichen)
        r += "\\ul";
    QString t = l.text;
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return r + ' ' + rtfText(t) + '}';
}

} // namespace

RtfDokument rtfLesen(const QByteArray& rtf) {
    qsizetype anfang = 0;
    while (anfang < rtf.size() && QChar::isSpace(static_cast<uchar>(rtf.at(anfang))))
        ++anfang;
    // UTF-8's byte order mark in front of the header, as some tools write it.
    if (rtf.mid(anfang, 3) == "\xEF\xBB\xBF")
        anfang += 3;
    if (rtf.mid(anfang, 5) != "{\\rtf")
        return klartext(rtf);
    return Leser(rtf).lesen();
}

QByteArray rtfSchreiben(const RtfDokument& dokument) {
    QByteArray r;
    r += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    r += "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\n";
    r += "{\\*\\generator TEVANO Fuhrpark 2;}\\viewkind4\n";
    RtfListe vorige = RtfListe::Keine;
    int nummer = 0;
    for (const RtfAbsatz& a : dokument.absaetze) {
        // The items of one list share one definition, so that the
        // numbering goes on; anything else starts afresh.
        const bool weiter = a.liste != RtfListe::Keine && a.liste == vorige;
        if (!weiter)
            r += "\\pard\\plain\\f0";
        switch (a.liste) {
        case RtfListe::Keine:
            break;
        case RtfListe::Punkte:
            r += "{\\pntext\\f1\\'B7\\tab}";
            if (!weiter)
                r += "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720";
            break;
        case RtfListe::Nummern:
            nummer = weiter ? nummer + 1 : 1;
            r += "{\\pntext\\f0 " + QByteArray::number(nummer) + ".\\tab}";
            if (!weiter)
                r += "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}"
                     "\\fi-360\\li720";
            break;
        }
        // Each run is a group of its own, whose "{" ends the control word
        // before it.
        for (const RtfLauf& l : a.laeufe)
            if (!l.text.isEmpty())
                r += laufSchreiben(l);
        r += "\\par\n";
        vorige = a.liste;
    }
    r += "}\n";
    return r;
}
