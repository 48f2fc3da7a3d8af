/*
 * Keeps one rectangle per window name in a table: speichern writes it and laden reads it back.
 */
#include "common/Fensterlagen.h"

#include "fb/Firebird.h"

std::optional<QRect> Fensterlagen::laden(const QString& fenster) const {
    fb::Transaction t(privat_);
    fb::Statement s(privat_, t,
                    QStringLiteral("SELECT X, Y, BREITE, HOEHE FROM FENSTERLAGEN WHERE FENSTER = "
                                   ":P1"));
    s.set(QStringLiteral("P1"), fenster);
    fb::ResultSet rs = s.query();
    std::optional<QRect> lage;
    // A missing row, a null in one of the four columns or a size of zero or less leaves lage
    // empty, so the caller gets nullopt and not a window without area.
    if (rs.next() && !rs.isNull(0) && !rs.isNull(1) && !rs.isNull(2) && !rs.isNull(3)) {
        const QRect r(rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(),
                      rs.value(3).toInt());
        if (r.width() > 0 && r.height() > 0)
            lage = r;
    }
    rs.close();
    t.commit();
    return lage;
}

void Fensterlagen::speichern(const QString& fenster, const QRect& lage) {
    // One statement covers both cases: MATCHING updates the window's row when there is one and
    // inserts it otherwise.
    privat_.execute(QStringLiteral("UPDATE OR INSERT INTO FENSTERLAGEN (FENSTER, X, Y, BREITE, "
                                   "HOEHE) VALUES (:P1, :P2, :P3, :P4, :P5) MATCHING (FENSTER)"),
                    {{QStringLiteral("P1"), fenster},
                     {QStringLiteral("P2"), lage.x()},
                     {QStringLiteral("P3"), lage.y()},
                     {QStringLiteral("P4"), lage.width()},
                     {QStringLiteral("P5"), lage.height()}});
}
