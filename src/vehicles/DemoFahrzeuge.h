#pragma once

// The demo fleet's vehicles: the plan of groups, places, models and plates,
// then per vehicle its row, damages, history and tyres. The costs, due
// dates and bookings of a vehicle come from their subsystems' writers, in
// the order that keeps the random sequence of a seed as it is.

#include "data/Demowerkzeug.h"

#include <QSet>
#include <QTime>

#include <functional>

namespace demo {

class BuchungsSchreiber;
class FahrerSchreiber;
class KostenSchreiber;
class TerminSchreiber;

class FahrzeugSchreiber : public Schreiber {
public:
    FahrzeugSchreiber(Kontext& k, FahrerSchreiber& fahrer);

    // Draws groups, places, models, plates and company-car drivers.
    void planen();
    // Writes every planned vehicle; fortschritt(erledigt, gesamt) after each.
    void schreiben(KostenSchreiber& kosten, TerminSchreiber& termine, BuchungsSchreiber& buchungen,
                   const std::function<void(int, int)>& fortschritt);

    const Einfueger& stammdaten() const { return stammdaten_; }
    const Einfueger& schaden() const { return schaden_; }
    const Einfueger& historie() const { return historie_; }
    const Einfueger& reifen() const { return reifen_; }

private:
    struct Plan {
        int gruppe = 0;
        int standort = 0;
        bool aktiv = true;
        int modell = 0;
        QString kz;
        int fahrer = -1;
    };

    static QStringList stammdatenSpalten();
    static QStringList reifenSpalten();
    QString kennzeichen(const Standort& s, bool elektro);
    QString fahrgestellnummer(const Marke& m, int baujahr);
    int modellWaehlen(const Gruppe& g);
    QString antriebsart(Antrieb a) const;
    void fahrzeug(const Plan& p);
    // Fill-ups from the first registration on; each gives an odometer point.
    Kilometer fahrten(const Fahrzeug& f);
    QTime uhrzeit();
    void schaedenSchreiben(Fahrzeug& f, const Kilometer& km);
    void historie(Fahrzeug& f, const Kilometer& km, const QDate& d, const QString& ereignis,
                  const QString& stelle, const QString& bemerkung, qint64 cent = -1);
    void historieSchreiben(Fahrzeug& f, const Kilometer& km);
    void reifenSchreiben(const Fahrzeug& f, const Kilometer& km);

    FahrerSchreiber& fahrerdaten_;
    KostenSchreiber* kosten_ = nullptr;
    TerminSchreiber* termine_ = nullptr;
    BuchungsSchreiber* buchungen_ = nullptr;
    Einfueger stammdaten_;
    Einfueger schaden_;
    Einfueger historie_;
    Einfueger reifen_;
    std::vector<Plan> plaene_;
    QSet<QString> kennzeichen_;
    std::vector<Tankung> tankungen_;
    int schadennummer_ = 0;
};

} // namespace demo
