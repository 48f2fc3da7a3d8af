#pragma once

// The demo fleet's drivers: company-car drivers and pool users with their
// licence data, due dates, history and a few documents.

#include "data/Demowerkzeug.h"

#include <QSet>

namespace demo {

class FahrerSchreiber : public Schreiber {
public:
    explicit FahrerSchreiber(Kontext& k);

    // A new driver of the plan; returns the driver's index.
    int neuerFahrer(int gruppe, int standort, bool poolnutzer);
    // Drivers without a company car, who book the pool vehicles.
    void poolnutzerAnlegen(int poolFahrzeuge);
    // Writes every planned driver with history and documents.
    void schreiben(DemoErgebnis& ergebnis);

    const std::vector<Fahrer>& fahrer() const { return fahrer_; }
    const std::vector<int>& poolnutzer() const { return poolnutzer_; }

private:
    static QStringList fahrerSpalten();
    static QString emailTeil(QString s);
    QString mobil();
    void fahrerSchreiben(const Fahrer& f, Einfueger& ein, Einfueger& hist);
    // A few drivers have documents attached: every fifth a copy of the
    // licence, every tenth also the signed instruction. Chosen by number, so
    // the random sequence of the rest of the fleet stays as it was. The files
    // live in the company's document folder, not in the demo.
    qint64 fahrerDokumente();
    // A due date of a recurring check: mostly ahead, a few due now or overdue.
    QDate faelligkeit(int monate);

    std::vector<Fahrer> fahrer_;
    std::vector<int> poolnutzer_;
    QSet<QString> fahrerNamen_;
};

} // namespace demo
