/*
 * Builds and runs the SQL statements that fill the tables for the cost tests. A Fahrzeug collects
 * the properties of one vehicle through chained setters, and fahrzeug() turns it into a single
 * INSERT. The other functions each run one statement on the connection they are given. Two stream
 * operators for Qt texts stand outside the namespace, so that gtest can use them for its messages.
 */
#pragma once

// Vehicles, variable and fixed costs for the cost tests, written straight
// into the fixture's main database.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure messages for Qt texts.
inline std::ostream& operator<<(std::ostream& o, const QString& s) {
    // Has to be in the global namespace, where QString itself lives, or gtest would not find it by
    // argument-dependent lookup.
    return o << s.toStdString();
}
inline std::ostream& operator<<(std::ostream& o, const QStringList& l) {
    return o << "{" << l.join(QStringLiteral(", ")).toStdString() << "}";
}

namespace kostendaten {

// The setters return a reference to the object itself, so a temporary can be configured and passed
// on in one expression, as in fahrzeug(db, Fahrzeug("X").inaktiv()). Such a reference must not be
// kept beyond that statement.
struct Fahrzeug {
    explicit Fahrzeug(const QString& kz) : kennzeichen(kz) {}
    Fahrzeug& inaktiv() {
        aktiv = false;
        return *this;
    }
    Fahrzeug& mitGruppe(const QString& g) {
        gruppe = g;
        return *this;
    }
    Fahrzeug& mitStandort(const QString& s) {
        standort = s;
        return *this;
    }
    Fahrzeug& mitKostenstelle(const QString& k) {
        kostenstelle = k;
        return *this;
    }
    Fahrzeug& mitFixkosten(const std::vector<double>& f) {
        fixkosten = f;
        return *this;
    }
    // Unlike the reading in kosten(), a 0 given here is stored as 0. Only an empty optional leaves
    // the column empty.
    Fahrzeug& mitKmStand(std::optional<int> km) {
        kmStand = km;
        return *this;
    }
    Fahrzeug& mitInfo(const QString& i) {
        info = i;
        return *this;
    }

    QString kennzeichen;
    bool aktiv = true;
    QString gruppe, standort, kostenstelle;
    std::vector<double> fixkosten; // FIXKOSTEN1.. (the rest stays empty)
    std::optional<int> kmStand;
    QString info;
};

inline void fahrzeug(fb::Connection& haupt, const Fahrzeug& f) {
    QString spalten = QStringLiteral(
        "KENNZEICHEN, INFO, HERSTELLER, TYP, GRUPPE, STANDORT, KOSTENSTELLE, FAHRZEUG_AKTIV, "
        "KMSTAND");
    QString werte = QStringLiteral(":KZ, :INFO, 'Hersteller', 'Typ', :GR, :ST, :KS, :AKTIV, :KM");
    // An empty info is replaced by "Info " and the licence plate, so the column is filled in
    // either case.
    std::vector<std::pair<QString, fb::Value>> p = {
        {"KZ", f.kennzeichen},
        {"INFO", f.info.isEmpty() ? QStringLiteral("Info ") + f.kennzeichen : f.info},
        {"GR", f.gruppe},
        {"ST", f.standort},
        {"KS", f.kostenstelle},
        {"AKTIV", f.aktiv ? "J" : "N"},
        {"KM", f.kmStand ? fb::Value(*f.kmStand) : fb::Value()}};
    // Columns, placeholders and values must grow together. With {2000, 400} the statement gains
    // FIXKOSTEN1 and FIXKOSTEN2, :F1 and :F2, and two bound values. An entry beyond the last
    // FIXKOSTEN column of the table would make the INSERT fail.
    for (size_t i = 0; i < f.fixkosten.size(); ++i) {
        spalten += QStringLiteral(", FIXKOSTEN%1").arg(i + 1);
        werte += QStringLiteral(", :F%1").arg(i + 1);
        p.emplace_back(QStringLiteral("F%1").arg(i + 1), f.fixkosten[i]);
    }
    haupt.execute(QStringLiteral("INSERT INTO STAMMDATEN (%1) VALUES (%2)").arg(spalten, werte), p);
}

// One variable cost; kmStand 0 stores an empty reading.
inline void kosten(fb::Connection& haupt, const QString& kennzeichen, const QDate& datum,
                   int kmStand, const QString& kostenart, double betrag, double menge = 0.0) {
    // A negative reading is stored as empty too. A quantity that is left out is stored as 0, not
    // as empty.
    haupt.execute(
        "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, KOSTEN, "
        "MENGE) VALUES (:KZ, :D, 'ohne Belegnr.', :KM, :ART, :K, :M)",
        {{"KZ", kennzeichen},
         {"D", datum},
         {"KM", kmStand > 0 ? fb::Value(kmStand) : fb::Value()},
         {"ART", kostenart},
         {"K", betrag},
         {"M", menge}});
}

inline void fixkosten(fb::Connection& haupt, const QString& kennzeichen, const QDate& gueltigBis,
                      double summe) {
    // Writes a row to the table FIXKOSTEN, which is separate from the FIXKOSTEN1.. columns that
    // fahrzeug() fills. The one date serves both as the end of validity and as the date of saving.
    haupt.execute("INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM, SPEICHERDATUM) "
                  "VALUES (:KZ, :K, :G, :S)",
                  {{"KZ", kennzeichen}, {"K", summe}, {"G", gueltigBis}, {"S", gueltigBis}});
}

inline void kostenartBenennen(fb::Connection& haupt, int k, const QString& name) {
    // There is no WHERE, so every row of SYSTEM is changed. k becomes part of the column name and
    // must match an existing column. An empty name is stored as NULL.
    haupt.execute(QStringLiteral("UPDATE SYSTEM SET NAME_VARKOSTEN_KOSTENART%1 = :N").arg(k),
                  {{"N", name.isEmpty() ? fb::Value() : fb::Value(name)}});
}

} // namespace kostendaten
