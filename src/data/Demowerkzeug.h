#pragma once

// What every writer of the demo fleet shares: the options, one random
// sequence, the installation's settings, the prepared INSERTs and the
// description of drivers and vehicles the writers hand to each other. The
// writers themselves live next to their subsystems; the fleet is assembled
// in vehicles/DemoFuhrpark.

#include "data/DemoTabellen.h"
#include "fb/Firebird.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

constexpr int kDemoHoechstzahlFahrzeuge = 100000;

struct DemoOptionen {
    int fahrzeuge = 100;
    quint32 seed = 1;
    QDate heute = QDate::currentDate();
    // Owner of the bookings; the workstation name of the private database.
    QString arbeitsplatz;
};

// Rows written per table, in the order the tables were filled.
using DemoErgebnis = std::vector<std::pair<QString, qint64>>;

namespace demo {

using fb::Value;

QString u(const char* s);
QString datumText(const QDate& d);
Value geld(qint64 cent);
Value hundertstel(qint64 n);

// std::mt19937 produces the same numbers everywhere; the distributions of the
// standard library do not, so ranges are cut with integer arithmetic here.
// The order in which C++ evaluates function arguments and the operands of +
// is unspecified, so callers give every draw a statement of its own; otherwise
// another compiler would build another fleet from the same seed.
class Zufall {
public:
    explicit Zufall(quint32 seed) : g_(seed) {}

    int zahl(int von, int bis) {
        const quint64 breite = static_cast<quint64>(qint64(bis) - qint64(von) + 1);
        return static_cast<int>(qint64(von) + qint64((quint64(quint32(g_())) * breite) >> 32));
    }
    bool prozent(int p) { return zahl(0, 99) < p; }
    template <typename T, size_t N> const T& aus(const T (&liste)[N]) {
        return liste[zahl(0, int(N) - 1)];
    }
    template <typename T> const T& aus(const std::vector<T>& liste) {
        return liste[size_t(zahl(0, int(liste.size()) - 1))];
    }
    int eine(std::initializer_list<int> werte) {
        return werte.begin()[zahl(0, int(werte.size()) - 1)];
    }
    template <typename T, size_t N> int gewichtet(const T (&liste)[N]) {
        int summe = 0;
        for (const T& e : liste)
            summe += e.gewicht;
        int r = zahl(0, summe - 1);
        for (size_t i = 0; i < N; ++i) {
            r -= liste[i].gewicht;
            if (r < 0)
                return int(i);
        }
        return int(N) - 1;
    }
    QDate zwischen(const QDate& von, const QDate& bis) {
        return bis <= von ? von : von.addDays(zahl(0, int(von.daysTo(bis))));
    }
    QString ziffern(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + zahl(0, 9));
        return s;
    }
    QString buchstaben(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'A' + zahl(0, 25));
        return s;
    }

private:
    std::mt19937 g_;
};

struct Einstellungen {
    QString kostenart[21];
    QString antriebsart[11];
    QString fixkosten[11];
    QString fahrertermin[11];
    QString terminName[51];
    int terminIntervall[51] = {};
    int kmTermine = 0;
    int datumTermine = 0;
    int vorwarnTage = 0;
    int vorwarnKm = 0;
};

Einstellungen einstellungenLesen(fb::Connection& c, fb::Transaction& t);

// The drop-down of cost types as the cost page builds it for a vehicle's drive
// type; a cost entered there stores the position of its type in this list.
QStringList kostenartenDerSeite(const Einstellungen& e, const QString& antrieb);

// One INSERT, prepared once and executed for every row; values are set by
// column name and reset to null after each row.
class Einfueger {
public:
    Einfueger(fb::Connection& c, fb::Transaction& t, const QString& tabelle,
              const QStringList& spalten)
        : tabelle_(tabelle), werte_(size_t(spalten.size())), stmt_(c, t, text(tabelle, spalten)) {
        for (int i = 0; i < spalten.size(); ++i)
            index_.insert(spalten[i], i);
    }

    Einfueger& operator()(const QString& spalte, const Value& v) {
        const auto it = index_.constFind(spalte);
        if (it == index_.constEnd())
            throw fb::Error(QStringLiteral("Demo-Fuhrpark: Spalte %1.%2 fehlt in der Anweisung")
                                .arg(tabelle_, spalte));
        werte_[size_t(*it)] = v;
        return *this;
    }

    void ausfuehren() {
        for (size_t i = 0; i < werte_.size(); ++i) {
            stmt_.set(int(i), werte_[i]);
            werte_[i] = Value();
        }
        stmt_.execute();
        ++anzahl_;
    }

    const QString& tabelle() const { return tabelle_; }
    qint64 anzahl() const { return anzahl_; }

private:
    static QString text(const QString& tabelle, const QStringList& spalten) {
        QStringList p;
        for (int i = 1; i <= spalten.size(); ++i)
            p << QStringLiteral(":P%1").arg(i);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabelle, spalten.join(QStringLiteral(", ")), p.join(QStringLiteral(", ")));
    }

    QString tabelle_;
    std::vector<Value> werte_;
    QHash<QString, int> index_;
    fb::Statement stmt_;
    qint64 anzahl_ = 0;
};

QStringList nummeriert(const QString& muster, int von, int bis);
QStringList spalten(std::initializer_list<const char*> namen);

// Odometer readings of one vehicle over time: the fill-ups give points, other
// events are interpolated, so readings never fall as the date rises.
class Kilometer {
public:
    Kilometer(qint64 start, int km, int jahresKm) : jahresKm_(jahresKm) {
        punkte_.push_back({start, km});
    }
    void hinzu(qint64 tag, int km) { punkte_.push_back({tag, km}); }
    int letzter() const { return punkte_.back().km; }
    qint64 letzterTag() const { return punkte_.back().tag; }
    int am(const QDate& d) const {
        const qint64 tag = d.toJulianDay();
        if (tag <= punkte_.front().tag)
            return punkte_.front().km;
        auto it = std::upper_bound(punkte_.begin(), punkte_.end(), tag,
                                   [](qint64 t, const Punkt& p) { return t < p.tag; });
        if (it == punkte_.end())
            return punkte_.back().km + int((tag - punkte_.back().tag) * jahresKm_ / 365);
        const Punkt& b = *it;
        const Punkt& a = *(it - 1);
        return a.km + int(qint64(b.km - a.km) * (tag - a.tag) / (b.tag - a.tag));
    }

private:
    struct Punkt {
        qint64 tag;
        int km;
    };
    std::vector<Punkt> punkte_;
    int jahresKm_;
};

struct Fahrer {
    QString name;
    QString vorname;
    int nummer = 0;
    int gruppe = 0; // vehicle group that gives department and cost centre
    int standort = 0;
    bool poolnutzer = false;
};

struct Fahrzeug {
    QString kz;
    const Modell* modell;
    const Gruppe* gruppe;
    const Standort* standort;
    QString fahrer; // company-car driver, empty for pool vehicles
    QDate ez, seit, kostenAb, ende;
    int jahresKm;
    int km; // highest known reading
    QStringList seitenliste;
    QString antrieb;
    bool ganzjahresreifen;
};

// A fill-up; it gives the odometer a point and the fuel costs a quantity.
struct Tankung {
    QDate datum;
    int km;
    int menge; // hundredths of a litre or kWh
};

// One fleet being written: the transaction, the random sequence all writers
// draw from in turn, and what the options and the settings decide.
struct Kontext {
    Kontext(fb::Connection& c, fb::Transaction& t, const DemoOptionen& o);

    fb::Connection& c;
    fb::Transaction& t;
    Zufall z;
    QDate heute;
    Einstellungen e;
    QString besitzer;
    QDate einfuehrung;
    int anzahl;
};

// Base of the writers: the context under the names the writers use.
class Schreiber {
protected:
    explicit Schreiber(Kontext& k);

    QString telefon(const Standort& s);

    fb::Connection& c_;
    fb::Transaction& t_;
    Zufall& z_;
    const QDate& heute_;
    const Einstellungen& e_;
    const QString& besitzer_;
    const QDate& einfuehrung_;
    const int anzahl_;
};

} // namespace demo
