/*
 * Builds vehicle lists in memory and writes such a list into STAMMDATEN with one statement that is
 * executed once per vehicle. The list functions touch no database, so a test can still alter a
 * list before it hands it to anlegen.
 */
#include "support/Kleinflotte.h"

namespace flotte {

QList<Fahrzeug> nummeriert(int anzahl, const QString& memoMuster) {
    QList<Fahrzeug> liste;
    // Padding to three digits keeps text order equal to number order up to 999: i = 7 gives K-007
    // with KMSTAND 7000.
    for (int i = 0; i < anzahl; ++i)
        liste.append({QStringLiteral("K-%1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("Fahrzeug %1").arg(i), QString(), 1000 * i,
                      memoMuster.arg(i)});
    return liste;
}

QList<Fahrzeug> drei() {
    return {
        {QStringLiteral("M-AA 1"), QStringLiteral("Golf"), QStringLiteral("Vertrieb"), 5000, {}},
        {QStringLiteral("B-ZZ 9"),
         QStringLiteral("Passat"),
         QStringLiteral("Außendienst"),
         7000,
         {}},
        {QStringLiteral("K-MM 5"), QStringLiteral("Polo"), QStringLiteral("Verwaltung"), 100, {}}};
}

void anlegen(fb::Connection& haupt, const QList<Fahrzeug>& fahrzeuge) {
    fb::Transaction t(haupt);
    fb::Statement s(haupt, t,
                    "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, GRUPPE, KMSTAND, MEMO) VALUES "
                    "(:K, :I, :G, :KM, :M)");
    // Empty text is bound as NULL, so the vehicles of drei() get no memo at all.
    auto oderNull = [](const QString& text) {
        return text.isEmpty() ? fb::Value() : fb::Value(text);
    };
    for (const Fahrzeug& f : fahrzeuge) {
        s.set("K", f.kennzeichen);
        s.set("I", oderNull(f.info));
        s.set("G", oderNull(f.gruppe));
        s.set("KM", f.kmstand);
        s.set("M", oderNull(f.memo));
        s.execute();
    }
    t.commit();
}

} // namespace flotte
