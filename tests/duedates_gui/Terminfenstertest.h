/*
 * Builds the fleet, the window and the helpers on which the due-date window's tests rest. The
 * preparation step writes settings, slots and one set of appointment details straight into the
 * databases, and the window built afterwards shows them. The helpers then work at two levels: some
 * read the grid and its dataset, which is what a user sees, while others query STAMMDATEN and
 * TERMININFO, which is what was really stored. Cells are addressed by number plate and field name,
 * so tests don't depend on row or column positions. All dates derive from one day held by the
 * fixture.
 */
#pragma once

// The due-date window over a small fleet chosen to show every urgency class
// and marker, for the window and dialog tests of this folder.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/DatasetModell.h"
#include "duedates/Terminverwaltung.h"
#include "duedates/Terminzellen.h"
#include "duedates/gui/TerminverwaltungsFormular.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"
#include "ui/FixierteSpalten.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace termintest {

inline std::string s(const QString& t) {
    return t.toStdString();
}

// Slots hold dates as text in this form, with day and month padded to two digits, so 7 March 2025
// becomes 07.03.2025. Expected values must go through here to match.
inline QString datum(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

inline const QColor kLime(0, 255, 0);
inline const QColor kGelb(255, 255, 0);
inline const QColor kRot(255, 0, 0);

class TerminverwaltungsFormularTest : public Einzelfenstertest<TTerminverwaltungsFormular> {
protected:
    // B-ZZ 9 at 60000 km: slot 1 due at 60000 (due), slot 26 twenty days
    // overdue (overdrawn), slot 27 due in ten days (pre-warned, no
    // interval). K-MM 5: slot 28 due today with details agreed for
    // tomorrow. M-AA 1: nothing due. Margins 30 days / 1000 km pre-warning,
    // 14 days / 500 km overdraw.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        // With these margins slot 26 of B-ZZ 9 is overdrawn because 20 days exceed 14, and slot 27
        // is pre-warned because 10 days lie within 30. Changing a margin here moves vehicles into
        // another urgency class.
        FB_OK(h.execute("UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 5, "
                        "ANZAHL_SICHTBARER_DATUM_TERMINE = 25, TERMINVORWARNZEIT_TAGE = 30, "
                        "TERMINVORWARNZEIT_KM = 1000, TERMINUEBERZIEHUNG_TAGE = 14, "
                        "TERMINUEBERZIEHUNG_KM = 500, TERMININTERVALL_TERMIN1 = 30000, "
                        "TERMININTERVALL_TERMIN26 = 12, TERMININTERVALL_TERMIN27 = NULL, "
                        "TERMININTERVALL_TERMIN28 = 6, NAME_TERMIN1 = 'Inspektion', "
                        "NAME_TERMIN26 = 'HU', NAME_TERMIN27 = 'UVV', NAME_TERMIN28 = 'AU'"));
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET TERMINE_FARBIG = 'J'"));
        // The reading is written as a number but the slot as text, since slot columns take
        // kilometres and dates alike.
        FB_OK(h.execute("UPDATE STAMMDATEN SET KMSTAND = 60000, TERMIN1 = '60000', "
                        "TERMIN26 = :A, TERMIN27 = :B WHERE KENNZEICHEN = 'B-ZZ 9'",
                        {{"A", datum(heute.addDays(-20))}, {"B", datum(heute.addDays(10))}}));
        // Slot 26 lies 100 days ahead, well beyond the 30 days of pre-warning, so this vehicle
        // also has a filled slot that is not due.
        FB_OK(h.execute("UPDATE STAMMDATEN SET KMSTAND = 1000, TERMIN28 = :A, TERMIN26 = :B "
                        "WHERE KENNZEICHEN = 'K-MM 5'",
                        {{"A", datum(heute)}, {"B", datum(heute.addDays(100))}}));
        // 89900 km remain until 90000, far more than the 1000 km of pre-warning.
        FB_OK(h.execute("UPDATE STAMMDATEN SET KMSTAND = 100, TERMIN1 = '90000' WHERE "
                        "KENNZEICHEN = 'M-AA 1'"));
        // Details belong to a slot through the plate and the slot's column name, not through its
        // number.
        FB_OK(h.execute("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME, TERMIN_VEREINBART) "
                        "VALUES ('K-MM 5', 'TERMIN28', :A)",
                        {{"A", datum(heute.addDays(1))}}));
    }
    void fensterOeffnen() override {
        fenster = std::make_unique<TTerminverwaltungsFormular>(*dienste);
        fenster->resize(1200, 700);
        fenster->show();
        QApplication::processEvents(); // the rebuild planned on showing
    }
    QString text(const QString& label) { return w<QLabel>(label)->text(); }
    DBGrid* grid() { return w<DBGrid>("DBGridTerminverwaltung"); }
    Dataset& ds() { return dm->ZQueryTerminePrv; }
    int spalte(const QString& feld) { return grid()->modell()->spalteVon(feld); }
    QStringList kennzeichen() {
        QStringList l;
        // Fetch everything first: the loop runs over the fetched rows, so a vehicle further down
        // would otherwise seem to be missing.
        ds().allesHolen();
        for (int z = 0; z < ds().geholteZeilen(); ++z)
            l << ds().wertIn(z, ds().feldIndex("KENNZEICHEN")).toString();
        return l;
    }
    // The cell of a vehicle's row and a field; selected.
    QModelIndex zelle(const QString& kz, const QString& feld) {
        // The position in the dataset is used as the grid's row, so both must keep the same order.
        // The checks don't stop the helper; a missing vehicle or field goes on as -1.
        const int z = kennzeichen().indexOf(kz);
        EXPECT_GE(z, 0) << s(kz);
        EXPECT_GE(spalte(feld), 0) << s(feld);
        const QModelIndex i = grid()->model()->index(z, spalte(feld));
        grid()->setCurrentIndex(i);
        QApplication::processEvents();
        return i;
    }
    QString zellentext(const QString& kz, const QString& feld) {
        const int z = kennzeichen().indexOf(kz);
        // The placeholder makes a comparison fail with a readable text when the vehicle has no
        // row. Unlike zelle(), this leaves the selection alone.
        return z < 0 ? QStringLiteral("<keine Zeile>")
                     : ds().wertIn(z, ds().feldIndex(feld)).toString();
    }
    Zellenstil stil(const QString& kz, const QString& feld) {
        auto* d = dynamic_cast<TerminZellenDelegat*>(grid()->itemDelegate());
        EXPECT_TRUE(d);
        // Asking for the style goes through zelle() and so moves the selection to that cell.
        return d ? d->zellenstil(zelle(kz, feld)) : Zellenstil{};
    }
    void klick(const QString& knopf) {
        QTest::mouseClick(w<QToolButton>(knopf), Qt::LeftButton);
        QApplication::processEvents();
    }
    void menue(const QString& aktion) {
        w<QAction>(aktion)->trigger();
        QApplication::processEvents();
    }
    QString slot(const QString& kz, int nr) {
        // Reads the stored slot, so it tells whether a command really changed the vehicle;
        // slot("K-MM 5", 28) selects TERMIN28.
        return wert(QStringLiteral("SELECT TERMIN%1 FROM STAMMDATEN WHERE KENNZEICHEN = '%2'")
                        .arg(nr)
                        .arg(kz));
    }
    int infos(const QString& kz, const QString& spalte) {
        // Here spalte is the parameter, a column name such as TERMIN28, and hides the method of
        // the same name.
        return wert(QStringLiteral("SELECT COUNT(*) FROM TERMININFO WHERE KENNZEICHEN = '%1' AND "
                                   "TERMINNAME = '%2'")
                        .arg(kz, spalte))
            .toInt();
    }

    const QDate heute = QDate::currentDate();
};

} // namespace termintest
