// The display labels of the columns, and that a dataset starts with them.

#include "data/Dataset.h"
#include "data/Feldkatalog.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

// The lookup ignores case and surrounding blanks, as the cases "kmstand" and " ERSTZULASSUNGSDATUM
// " show. A trailing number is carried into the label only for numbered columns, so FREIFELD12 has
// a label while KENNZEICHEN2 has none.
TEST(Feldkatalog, LabelsColumnsAndNumberedColumnsAndLeavesUnknownNamesAlone) {
    struct Fall {
        const char* spalte;
        const char* beschriftung; // empty: not in the catalogue
    };
    const Fall faelle[] = {
        {"KENNZEICHEN", "Kennzeichen"},
        {"kmstand", "Km-Stand"},
        {" ERSTZULASSUNGSDATUM ", "Erstzulassung"},
        {"GEAENDERTAM", "Geändert am"},
        {"FREIFELD12", "Freifeld 12"},
        {"TERMIN50", "Termin 50"},
        {"BEMERKUNG3", "Bemerkung 3"},
        {"WARENGRUPPE20", "Warengruppe 20"},
        {"GUELTIGBIS2", "Gültig bis 2"},
        // Nothing known: the name stays.
        {"GIBTESNICHT", ""},
        {"KENNZEICHEN2", ""},
        {"FELDNAME_MENGE", ""},
        {"", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.spalte);
        const QString spalte = QString::fromUtf8(f.spalte);
        EXPECT_EQ(Feldbeschriftung(spalte), QString::fromUtf8(f.beschriftung));
        // For an unknown column Feldbeschriftung returns an empty text, whereas Anzeigename falls
        // back to the name exactly as it was passed.
        EXPECT_EQ(Anzeigename(spalte),
                  *f.beschriftung ? QString::fromUtf8(f.beschriftung) : spalte);
    }
}

TEST(Feldkatalog, EveryColumnOfTheVehicleAndCostTablesHasALabel) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    for (const char* tabelle : {"STAMMDATEN", "VARKOSTEN", "FIXKOSTEN", "SCHADEN", "HISTORIE",
                                "FAHRER", "DISPOSITION", "TIMPORTKONFIG"}) {
        SCOPED_TRACE(tabelle);
        Dataset ds(QStringLiteral("ZQueryTest"));
        // Connection and SQL have to be set before oeffnen, and the field list is read after it.
        ds.setVerbindung(&db.haupt());
        ds.setSql(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabelle)));
        FB_OK(ds.oeffnen());
        // The columns come from the real tables, so a column added there without a label makes
        // this loop fail.
        for (const Feld& f : ds.felder()) {
            // The import's field positions are named by the window.
            if (f.name.startsWith(QLatin1String("FELDNAME_")) ||
                f.name == QLatin1String("DATEITYP"))
                continue;
            EXPECT_FALSE(Feldbeschriftung(f.name).isEmpty()) << f.name.toStdString();
            // A dataset starts with the label as its column title.
            EXPECT_EQ(f.anzeigename, Anzeigename(f.name));
            // Rules out the fallback to the raw name. The comparison is case-sensitive, so
            // "Kennzeichen" counts as different from KENNZEICHEN.
            EXPECT_NE(f.anzeigename, f.name) << f.name.toStdString();
        }
    }
}
