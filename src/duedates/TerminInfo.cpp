/*
 * Loads and replaces single TERMININFO rows, carrying all columns as text in TerminInfoDaten, and
 * builds the list of selectable times. Reading and saving each use their own transaction, so
 * nothing stays locked while the details are being edited. Both address a row by the same pair,
 * plate and slot column name.
 */
#include "duedates/TerminInfo.h"

std::optional<TerminInfoDaten> TerminInfoLesen(fb::Connection& haupt, const QString& kennzeichen,
                                               const QString& terminname) {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT * FROM TERMININFO WHERE KENNZEICHEN = :P1 AND "
                                   "TERMINNAME = :P2"));
    s.set(QStringLiteral("P1"), kennzeichen).set(QStringLiteral("P2"), terminname);
    fb::ResultSet rs = s.query();
    if (!rs.next())
        return std::nullopt;
    // Captures rs by reference and reads its current row, so it may be called only after next()
    // has returned true.
    auto text = [&rs](const char* spalte) { return rs.value(QLatin1String(spalte)).toString(); };
    TerminInfoDaten d;
    d.kennzeichen = text("KENNZEICHEN");
    d.terminname = text("TERMINNAME");
    d.terminwert = text("TERMINWERT");
    d.terminVereinbart = text("TERMIN_VEREINBART");
    d.uhrzeitVereinbart = text("UHRZEIT_VEREINBART");
    d.terminVereinbartBis = text("TERMIN_VEREINBART_BIS");
    d.uhrzeitVereinbartBis = text("UHRZEIT_VEREINBART_BIS");
    d.freifelder = {text("FREIFELD1"), text("FREIFELD2"), text("FREIFELD3"), text("FREIFELD4")};
    d.memo = text("TERMINMEMO");
    return d;
}

void TerminInfoSpeichern(fb::Connection& haupt, const TerminInfoDaten& d) {
    fb::Transaction t(haupt);
    // For a pair without a row this deletes nothing, so first save and replacement take the same
    // path.
    fb::Statement loeschen(haupt, t,
                           QStringLiteral("DELETE FROM TERMININFO WHERE (KENNZEICHEN = :P1) AND "
                                          "(TERMINNAME = :P2)"));
    loeschen.set(QStringLiteral("P1"), d.kennzeichen).set(QStringLiteral("P2"), d.terminname);
    loeschen.execute();
    fb::Statement einfuegen(
        haupt, t,
        QStringLiteral("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME, TERMINWERT, "
                       "TERMIN_VEREINBART, UHRZEIT_VEREINBART, TERMIN_VEREINBART_BIS, "
                       "UHRZEIT_VEREINBART_BIS, FREIFELD1, FREIFELD2, FREIFELD3, FREIFELD4, "
                       "TERMINMEMO) VALUES(:P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10, "
                       ":P11, :P12)"));
    // The order must match the INSERT's column list, because binding goes by position: werte[2],
    // the slot value, becomes :P3 and lands in TERMINWERT. A new column needs an entry here, a
    // placeholder and a higher loop bound.
    const QString werte[] = {d.kennzeichen,          d.terminname,        d.terminwert,
                             d.terminVereinbart,     d.uhrzeitVereinbart, d.terminVereinbartBis,
                             d.uhrzeitVereinbartBis, d.freifelder[0],     d.freifelder[1],
                             d.freifelder[2],        d.freifelder[3],     d.memo};
    for (int i = 0; i < 12; ++i)
        einfuegen.set(QStringLiteral("P%1").arg(i + 1), werte[i]);
    einfuegen.execute();
    // Only now is the former row gone for good.
    t.commit();
}

QStringList TerminInfoUhrzeiten() {
    QStringList zeiten{QString()};
    // Counts half hours since midnight: 12 gives "6:00", 13 gives "6:30", 40 gives "20:00".
    // Minutes are padded to two digits, hours are not.
    for (int halbeStunde = 12; halbeStunde <= 40; ++halbeStunde)
        zeiten << QStringLiteral("%1:%2")
                      .arg(halbeStunde / 2)
                      .arg(halbeStunde % 2 ? 30 : 0, 2, 10, QLatin1Char('0'));
    return zeiten;
}
