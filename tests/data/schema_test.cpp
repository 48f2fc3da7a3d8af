/*
 * Compares the tables of newly created databases with the columns the program relies on. The
 * actual columns are read from Firebird's system tables, the expected ones are expanded from a
 * short notation, and both end up as the same simple records, which are compared position by
 * position. Further tests look at the rows a new database starts with, copy a vehicle from the
 * main to the private database, and check how the schema text is split into statements. A change
 * to a table therefore has to be made in the schema and in the expected list here.
 */
#include "data/Schema.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Describes one column in the form shared by spalten and erwartet. Types are plain text, so a
// mismatch is readable in the test output.
struct Spalte {
    QString name;
    QString typ; // "VARCHAR(30)", "INTEGER", ...
    // True for a column declared NOT NULL.
    bool pflicht = false;
};

// Columns of a table as the database's own system tables describe them.
std::vector<Spalte> spalten(fb::Connection& c, const QString& tabelle) {
    fb::Transaction t(c, {.readOnly = true});
    // Column names are stored padded with blanks, hence the TRIM. The type is not kept with the
    // column but with the field definition it refers to, which the join brings in. Sorting by
    // position matters, because the comparison goes by index.
    fb::Statement s(c, t,
                    "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                    "F.RDB$CHARACTER_LENGTH, RF.RDB$NULL_FLAG "
                    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                    "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                    "WHERE RF.RDB$RELATION_NAME = :T ORDER BY RF.RDB$FIELD_POSITION");
    // The name is matched as stored. Firebird keeps unquoted names in upper case, so callers have
    // to pass them that way.
    s.set("T", tabelle);
    fb::ResultSet rs = s.query();
    std::vector<Spalte> out;
    // An unknown table gives no rows and thus an empty list, which the callers notice by the
    // number of columns.
    while (rs.next()) {
        Spalte sp;
        sp.name = rs.value(0).toString();
        // The numbers are Firebird's own type codes in RDB$FIELD_TYPE.
        switch (rs.value(1).toInt()) {
        case 37:
            // The length counts characters, not bytes. A VARCHAR(30) therefore reads the same in
            // the main and the private database, even if their character sets need different
            // numbers of bytes.
            sp.typ = QString("VARCHAR(%1)").arg(rs.value(3).toInt());
            break;
        case 14:
            sp.typ = QString("CHAR(%1)").arg(rs.value(3).toInt());
            break;
        case 7:
            sp.typ = "SMALLINT";
            break;
        case 8:
            sp.typ = "INTEGER";
            break;
        case 27:
            sp.typ = "DOUBLE";
            break;
        case 12:
            sp.typ = "DATE";
            break;
        case 13:
            sp.typ = "TIME";
            break;
        case 35:
            sp.typ = "TIMESTAMP";
            break;
        case 261:
            // Subtype 1 is text, which the expected lists call MEMO. Any other subtype is reported
            // as BLOB.
            sp.typ = rs.value(2).toInt() == 1 ? "MEMO" : "BLOB";
            break;
        default:
            // A type without a name here keeps its number, for example TYP16 for a BIGINT. It then
            // fails the comparison with a hint instead of passing for something else.
            sp.typ = QString("TYP%1").arg(rs.value(1).toInt());
        }
        // The flag is 1 for a required column and is otherwise normally null, which counts as not
        // required.
        sp.pflicht = rs.value(4).toInt() == 1;
        out.push_back(sp);
    }
    return out;
}

// Builds an expected column list from the compact notation of the data
// model: "NAME:TYP", "NAME!:TYP" for required, "PRAEFIX#1-25:TYP" for ranges.
std::vector<Spalte> erwartet(const QStringList& muster) {
    std::vector<Spalte> out;
    for (const QString& m : muster) {
        // Cut at the first colon: "NAME!:VARCHAR(50)" gives "NAME!" and "VARCHAR(50)". The mark
        // for required columns is then taken off the end of the name.
        const QString teil = m.section(':', 0, 0);
        const QString typ = m.section(':', 1);
        const bool pflicht = teil.endsWith('!');
        QString name = pflicht ? teil.chopped(1) : teil;
        // "TERMIN#1-50:VARCHAR(20)" becomes TERMIN1 to TERMIN50, both ends included. Type and
        // required mark apply to the whole range, so columns that differ in either have to be
        // written out singly.
        if (name.contains('#')) {
            const QString praefix = name.section('#', 0, 0);
            const QString bereich = name.section('#', 1).section('_', 0, 0);
            // Text from an underscore after the range onwards follows the number: "A#1-2_X" would
            // give A1_X and A2_X. Underscores before the # belong to the prefix and do no harm.
            const QString suffix = name.section('#', 1).contains('_')
                                       ? "_" + name.section('#', 1).section('_', 1)
                                       : QString();
            for (int i = bereich.section('-', 0, 0).toInt(); i <= bereich.section('-', 1).toInt();
                 ++i)
                out.push_back({praefix + QString::number(i) + suffix, typ, pflicht});
        } else {
            out.push_back({name, typ, pflicht});
        }
    }
    return out;
}

// Compares name, type and required mark at each position, so the order of the columns counts too.
// One column too many or too few is reported by the size alone.
void vergleichen(fb::Connection& c, const QString& tabelle, const std::vector<Spalte>& soll) {
    const auto ist = spalten(c, tabelle);
    // Ends this function only, not the test that called it, so the remaining tables are still
    // compared. It also keeps the loop from reading past the end of ist.
    ASSERT_EQ(ist.size(), soll.size()) << tabelle.toStdString();
    for (size_t i = 0; i < soll.size(); ++i) {
        EXPECT_EQ(ist[i].name, soll[i].name) << tabelle.toStdString() << " #" << i;
        EXPECT_EQ(ist[i].typ, soll[i].typ)
            << tabelle.toStdString() << "." << ist[i].name.toStdString();
        EXPECT_EQ(ist[i].pflicht, soll[i].pflicht)
            << tabelle.toStdString() << "." << ist[i].name.toStdString();
    }
}

// Type texts for use in the column patterns. FLAG serves both for yes/no columns and for single
// characters such as a separator.
const QString T30 = "VARCHAR(30)", T50 = "VARCHAR(50)", T100 = "VARCHAR(100)", FLAG = "VARCHAR(1)";

// The patterns expand to 130 columns: 40 written singly and 90 from the five ranges. The free
// fields come in two ranges, because numbers 16 to 25 stand further back in the table and are
// longer than 1 to 15. The TERMIN columns are text, although dates are among the things stored in
// them.
std::vector<Spalte> stammdatenSoll() {
    return erwartet({"KENNZEICHEN!:" + T30,
                     "INFO:" + T100,
                     "HERSTELLER:" + T30,
                     "MARKE:" + T30,
                     "TYP:" + T30,
                     "AUFBAU:" + T30,
                     "FAHRGESTELLNUMMER:" + T30,
                     "FARBE:" + T30,
                     "HUBRAUM:" + T30,
                     "KW:" + T30,
                     "BAUJAHR:" + T30,
                     "KAUFDATUM:DATE",
                     "ERSTZULASSUNGSDATUM:DATE",
                     "ANSCHAFFUNGSWERT:DOUBLE",
                     "KMSTAND:INTEGER",
                     "SCHLUESSELNUMMER:" + T30,
                     "VERSPOLNUMMER:" + T30,
                     "UMWELTPLAKETTE:" + T30,
                     "RADIOCODE:" + T30,
                     "TANKKARTENPIN:" + T30,
                     "AUSSTATTUNG#1-5:" + T30,
                     "GRUPPE:" + T30,
                     "KOSTENSTELLE:" + T30,
                     "STANDORT:" + T30,
                     "VORLAGE_DATUM:DATE",
                     "VORLAGE_INFO:" + T50,
                     "SEIT:DATE",
                     "GEAENDERTAM:DATE",
                     "GEAENDERTVON:DATE",
                     "FREIFELD#1-15:" + T30,
                     "TERMIN#1-50:VARCHAR(20)",
                     "MEMO:MEMO",
                     "KSTPAUSCH_KM:DOUBLE",
                     "SCHADSTOFF_KM:DOUBLE",
                     "LEASINGGESELLSCHAFT:" + T100,
                     "LEASING_BEGINN:DATE",
                     "LEASING_ENDE:DATE",
                     "LEASINGDAUER_MONATE:INTEGER",
                     "LEASINGFAHRZEUG:" + FLAG,
                     "FAHRZEUG_AKTIV:" + FLAG,
                     "POOLFAHRZEUG:" + FLAG,
                     "FIXKOSTEN#1-10:DOUBLE",
                     "FREIFELD#16-25:" + T50,
                     "FAHRERNAME:" + T50,
                     "ANTRIEBSART:" + T30});
}

// Each test gets databases of its own, so one may insert rows without disturbing the others.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    TestDatenbanken db;
};

TEST_F(SchemaTest, MainTablesHaveTheirColumnsInOrder) {
    vergleichen(db.haupt(), "STAMMDATEN", stammdatenSoll());
    vergleichen(db.haupt(), "FAHRER",
                erwartet({"NUMMER!:INTEGER",
                          "NAME!:" + T50,
                          "INFO:" + T100,
                          "VORNAME:" + T50,
                          "STRASSE:" + T50,
                          "ORT:" + T50,
                          "PLZ:VARCHAR(10)",
                          "GEBURTSDATUM:DATE",
                          "TELEFON:" + T50,
                          "FAX:" + T50,
                          "MOBIL:" + T50,
                          "EMAIL:" + T100,
                          "GRUPPE:" + T30,
                          "STANDORT:" + T30,
                          "FUEHRERSCHEINKLASSEN#1-10:VARCHAR(20)",
                          "GUELTIGBIS#1-10:DATE",
                          "BESCHRAENKUNGEN#1-10:" + T50,
                          "FUEHRERSCHEINNUMMER:" + T50,
                          "FUEHRERSCHEINBEHOERDE:" + T50,
                          "FUEHRERSCHEINDATUM:DATE",
                          "FUEHRERSCHEINVORLAGE#1-5:DATE",
                          "VORLAGEDATUM:DATE",
                          "VORLAGEINFO:" + T50,
                          "SEIT:DATE",
                          "GEAENDERTAM:DATE",
                          "GEAENDERTVON:" + T50,
                          "FREIFELD#1-15:" + T50,
                          "MEMO:MEMO"}));
    // Beginning and end of a booking are stored twice, as separate date and time and as one
    // timestamp. Code that writes bookings has to keep the two in step.
    vergleichen(db.haupt(), "DISPOSITION",
                erwartet({"KENNZEICHEN!:" + T30, "DATUM_VON:DATE", "DATUM_BIS:DATE",
                          "UHRZEIT_VON:TIME", "UHRZEIT_BIS:TIME", "FAHRER_NUMMER:INTEGER",
                          "FAHRER:" + T50, "BEMERKUNG#1-5:" + T50, "BESITZER:" + T30,
                          "DATUM_UHRZEIT_VON:TIMESTAMP", "DATUM_UHRZEIT_BIS:TIMESTAMP"}));
    vergleichen(db.haupt(), "VARKOSTEN",
                erwartet({"KENNZEICHEN!:" + T30, "DATUM!:DATE", "BELEGNUMMER!:" + T50,
                          "KMSTAND:INTEGER", "KOSTENART:" + T50, "KOSTEN:DOUBLE", "MENGE:DOUBLE",
                          "BEMERKUNG#1-5:" + T50, "KOSTENINDEX:INTEGER"}));
    // The plate is not required here, unlike in the other vehicle tables of this test, and the
    // kind of cost is a number where VARKOSTEN has text.
    vergleichen(db.haupt(), "FIXKOSTEN",
                erwartet({"KENNZEICHEN:" + T30, "KOSTEN:DOUBLE", "KOSTENART:SMALLINT",
                          "GUELTIG_DATUM:DATE", "SPEICHERDATUM:DATE"}));
    // SCHADEN and HISTORIE have the same columns, so one list serves both. A column added to only
    // one of them needs separate lists.
    const auto schaden = erwartet({"KENNZEICHEN!:" + T30, "DATUM!:DATE", "UHRZEIT!:TIME",
                                   "KMSTAND:INTEGER", "BEARBEITUNSNUMMER:" + T50, "KOSTEN:DOUBLE",
                                   "BEMERKUNG#1-3:" + T50, "DOKUMENTENPFAD:VARCHAR(255)"});
    vergleichen(db.haupt(), "SCHADEN", schaden);
    vergleichen(db.haupt(), "HISTORIE", schaden);
    // The two tables differ only in the name of the path column. The table name is turned into a
    // QString for the comparison, since comparing two C strings with == would compare addresses.
    for (const char* t : {"BILDER", "DOKUMENTE"})
        vergleichen(db.haupt(), t,
                    erwartet({"KENNZEICHEN!:" + T30, "SORTIERUNG:INTEGER", "BEMERKUNG#1-3:" + T100,
                              QString(t) == "BILDER" ? "BILDPFAD:VARCHAR(255)"
                                                     : "DOKUMENTENPFAD:VARCHAR(255)",
                              "DATUM:DATE"}));
    // Documents refer to the driver by name and not by number, and their remarks are much shorter
    // than those of the vehicle's documents: 25 characters against 100.
    vergleichen(db.haupt(), "DOKUMENTE_FAHRER",
                erwartet({"NAME!:" + T50, "SORTIERUNG:INTEGER", "BEMERKUNG#1-3:VARCHAR(25)",
                          "DOKUMENTENPFAD:VARCHAR(255)", "DATUM:DATE"}));
    // The remarks are written out instead of given as a range, because only the first is required.
    vergleichen(db.haupt(), "HISTORIE_FAHRER",
                erwartet({"NAME!:" + T50, "DATUM!:DATE", "BETRAG:DOUBLE", "BEMERKUNG1!:" + T100,
                          "BEMERKUNG2:" + T100, "BEMERKUNG3:" + T100}));
}

TEST_F(SchemaTest, TyresImportSettingsAndLookupTables) {
    // The list grows to 77 columns: the plate, five for each of two variants on seven axes, which
    // makes 70, and six for the vehicle as a whole.
    QStringList reifen = {"KENNZEICHEN:" + T30};
    for (int a = 1; a <= 7; ++a)
        for (QString s : {"SO", "WI"}) {
            const QString p = QString("ACHSE%1_").arg(a);
            // One name breaks the pattern: on axis 7 the SO column for the profile has a 1 at its
            // end, giving ACHSE7_REIFEN_PROFIL_MM_SO1. The other 13 profile columns go without it.
            reifen << p + "REIFENTYP_" + s + ":" + T30 << p + "REIFEN_KM_" + s + ":INTEGER"
                   << p + "REIFEN_LINKS_DATUM_" + s + ":DATE"
                   << p + "REIFEN_PROFIL_MM_" + s + (a == 7 && s == "SO" ? "1" : "") + ":DOUBLE"
                   << p + "REIFEN_BEMERKUNG_" + s + ":" + T100;
        }
    reifen << "REIFENGROESSE_SO:" + T50 << "REIFENGROESSE_WI:" + T50 << "REIFENPREIS_SO:DOUBLE"
           << "REIFENPREIS_WI:DOUBLE"
           << "REIFENBEMERKUNG_SO:" + T100 << "REIFENBEMERKUNG_WI:" + T100;
    vergleichen(db.haupt(), "REIFEN", erwartet(reifen));

    QStringList imp = {"TANKGESELLSCHAFT!:" + T30, "DATEITYP:" + T30, "SATZART:" + T30,
                       "FELDTRENNER:" + FLAG, "FELDBEGRENZERZEICHEN:" + FLAG};
    // The two columns of each number stand next to each other in the table: WARENGRUPPE1,
    // VARKOSTEN1, WARENGRUPPE2 and so on. Two ranges would give them in a different order, so they
    // are built in a loop.
    for (int i = 1; i <= 20; ++i)
        imp << QString("WARENGRUPPE%1:").arg(i) + T30 << QString("VARKOSTEN%1:").arg(i) + T30;
    imp << "DATUMSFORMAT:" + T30 << "NETTOKOSTENZUORDNEN:" + FLAG
        << "BETRAEGE_NACHKOMMASTELLEN:SMALLINT"
        << "MENGE_NACHKOMMASTELLEN:SMALLINT"
        << "DEZIMALTRENNER:" + FLAG;
    for (const char* f : {"KENNZEICHEN", "SATZART", "KMSTAND", "RECHNUNGSDATUM", "BELEGNUMMER",
                          "ARTIKELBEZEICHNUNG", "WARENGRUPPENSCHLUESSEL", "MENGE", "NETTOWARENWERT",
                          "UMSATZSTEUERSATZ", "UMSATZSTEUERBETRAG", "BRUTTOWARENWERT"})
        imp << QString("FELDNAME_%1:").arg(f) + T100;
    vergleichen(db.haupt(), "TIMPORTKONFIG", erwartet(imp));

    const std::pair<const char*, const char*> listen[] = {
        {"N_GRUPPEN", "GRUPPE"},
        {"N_GRUPPEN_FAHRER", "GRUPPE"},
        {"N_KOSTENSTELLEN", "KOSTENSTELLE"},
        {"N_LEASINGGESELLSCHAFTEN", "LEASINGGESELLSCHAFT"},
        {"N_STANDORTE", "STANDORT"},
        {"N_REIFENTYP", "REIFENTYP"},
        {"BENUTZER", "NAME"}};
    for (const auto& [tabelle, spalte] : listen) {
        const auto ist = spalten(db.haupt(), tabelle);
        // Has to hold before the first entry is read, as a missing table would give an empty list.
        ASSERT_EQ(ist.size(), 1u) << tabelle;
        EXPECT_EQ(ist[0].name, spalte);
    }
    const auto info = spalten(db.haupt(), "TERMININFO");
    ASSERT_EQ(info.size(), 12u);
    EXPECT_EQ(info.back().name, "TERMINMEMO");
    EXPECT_EQ(info.back().typ, "MEMO");
}

TEST_F(SchemaTest, SettingsRowsExistOnceWithTheirColumns) {
    const auto system = spalten(db.haupt(), "SYSTEM");
    QStringList namen;
    for (const auto& s : system)
        namen << s.name;
    // Mostly the last column of a numbered group, so a group that ends too early is noticed by
    // name.
    for (const char* n :
         {"NAME_FREIFELD25", "NAME_ANTRIEBSART10", "NAME_VARKOSTEN_KOSTENART20", "NAME_TERMIN50",
          "TERMININTERVALL_TERMIN50", "NAME_FAHRERTERMINBEZ10", "ANZAHL_SICHTBARER_DATUM_TERMINE",
          "TERMINUEBERZIEHUNG_KM", "NAME_TERMININFO_FREIFELD4", "DOKVERWALTUNG_FAHRER_SORTZAHL",
          "AKT_TANKDATENTYP", "UMLAUTE", "KM_TAGESGRENZE"})
        EXPECT_TRUE(namen.contains(n)) << n;
    // One summand for each group of columns, 225 in all. A new settings column has to be added
    // here, otherwise the test fails.
    EXPECT_EQ(namen.size(),
              25 + 5 + 10 + 10 + 20 + 5 + 3 + 3 + 3 + 15 + 10 + 50 + 50 + 2 + 4 + 4 + 3 + 2 + 1);
    // The settings are read without a condition, so there has to be exactly one row.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM SYSTEM").toInt(), 1);
    // Joining with || gives null as soon as one part is null, so this also shows that none of the
    // three names is missing.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT NAME_VARKOSTEN_KOSTENART1 || '/' || "
                                         "NAME_VARKOSTEN_KOSTENART2 || '/' || "
                                         "NAME_VARKOSTEN_KOSTENART3 FROM SYSTEM")
                  .toString(),
              "Benzin/Diesel/Strom");

    // The groups add up to 35 columns, 19 of which are the rights counted below.
    const auto prv = spalten(db.privat(), "SYSTEMPRV");
    EXPECT_EQ(prv.size(), 1u + 19 + 4 + 9 + 1 + 1);
    EXPECT_EQ(fb::queryValue(db.privat(), "SELECT COUNT(*) FROM SYSTEMPRV").toInt(), 1);
    // The chart's row count is the workstation's own, apart from the due dates.
    EXPECT_EQ(
        fb::queryValue(db.privat(), "SELECT ANZAHL_SICHTBARER_FAHRZEUGE FROM SYSTEMPRV").toString(),
        "20");
    // A new workstation starts with the due-date window, as before.
    EXPECT_EQ(fb::queryValue(db.privat(), "SELECT FAELLIG_BEIM_START FROM SYSTEMPRV").toString(),
              "N");
    // Every right granted on a new workstation.
    QStringList rechte;
    // The rights are collected from the table by their prefix, so a new one is included in the
    // check without being listed here.
    for (const auto& s : prv)
        if (s.name.startsWith("R_"))
            rechte << s.name + " = 'J'";
    EXPECT_EQ(rechte.size(), 19);
    // The conditions are joined with AND and the table has one row, so the count is 1 only if each
    // right is 'J'. A right left null would make it 0.
    EXPECT_EQ(
        fb::queryValue(db.privat(), "SELECT COUNT(*) FROM SYSTEMPRV WHERE " + rechte.join(" AND "))
            .toInt(),
        1);
}

TEST_F(SchemaTest, WorkTablesOfThePrivateDatabase) {
    vergleichen(db.privat(), "TERMINE",
                erwartet({"KENNZEICHEN!:" + T30, "INFO:" + T100, "KMSTAND:INTEGER",
                          "TERMIN#1-50:VARCHAR(20)"}));
    vergleichen(
        db.privat(), "FUHRPARKAUSWERTUNG",
        erwartet({"KENNZEICHEN!:" + T30, "BEZEICHNUNG:" + T100, "HERSTELLER:" + T30, "TYP:" + T30,
                  "GRUPPE:" + T30, "KOSTENSTELLE:" + T30, "STANDORT:" + T30, "GESAMTKOSTEN:DOUBLE",
                  "KOSTEN#1-20:DOUBLE", "KILOMETER:INTEGER", "DVERBRAUCHLITER:DOUBLE",
                  "DVERBRAUCHLITER100KM:DOUBLE", "ERTRAG:DOUBLE", "XINDEX:INTEGER"}));
    vergleichen(db.privat(), "FAHRER_FAELLIGETERMINE",
                erwartet({"FAHRER_NUMMER:INTEGER", "FAHRER_NAME:" + T50, "TERMINBEZEICHNUNG:" + T50,
                          "DATUMFAELLIG:DATE", "BEMERKUNG:" + T50}));
    // Only the number of columns is checked for these two tables, not their names or types.
    EXPECT_EQ(spalten(db.privat(), "FELDPOSITIONEN").size(), 4u);
    EXPECT_EQ(spalten(db.privat(), "SUCHBEGRIFFE").size(), 2u);
    vergleichen(db.privat(), "FENSTERLAGEN",
                erwartet({"FENSTER!:VARCHAR(60)", "X:INTEGER", "Y:INTEGER", "BREITE:INTEGER",
                          "HOEHE:INTEGER"}));
}

// The private table has to follow every change of STAMMDATEN, in the same order and with the same
// types. Lengths are compared in characters, so the different character sets of the two databases
// do not matter.
TEST_F(SchemaTest, FreeVehiclesTableMatchesTheVehicleTableColumnForColumn) {
    const auto stamm = spalten(db.haupt(), "STAMMDATEN");
    const auto frei = spalten(db.privat(), "FREIE_FAHRZEUGE");
    // The loop indexes both lists by the same number, so a difference in length has to stop the
    // test first.
    ASSERT_EQ(stamm.size(), frei.size());
    for (size_t i = 0; i < stamm.size(); ++i) {
        EXPECT_EQ(stamm[i].name, frei[i].name) << i;
        EXPECT_EQ(stamm[i].typ, frei[i].typ) << stamm[i].name.toStdString();
        EXPECT_EQ(stamm[i].pflicht, frei[i].pflicht) << stamm[i].name.toStdString();
    }
    // A vehicle row copies across unchanged, umlauts included.
    FB_OK({
        db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, KMSTAND, TERMIN50) "
                           "VALUES ('M-ÄÖ 12', 'Größe', 12000, '31.12.2027')");
        fb::Transaction tl(db.haupt(), {.readOnly = true});
        fb::Statement sel(db.haupt(), tl, "SELECT * FROM STAMMDATEN");
        fb::ResultSet rs = sel.query();
        ASSERT_TRUE(rs.next());
        QStringList namen, params;
        for (int i = 0; i < rs.columnCount(); ++i) {
            // The names come from the result itself, so the statement covers all columns without
            // listing them. Name and parameter share the index: the first column goes with :C0,
            // the last of the 130 with :C129.
            namen << rs.columns()[i].name;
            params << QString(":C%1").arg(i);
        }
        fb::Transaction ts(db.privat());
        fb::Statement ins(db.privat(), ts,
                          "INSERT INTO FREIE_FAHRZEUGE (" + namen.join(",") + ") VALUES (" +
                              params.join(",") + ")");
        for (int i = 0; i < rs.columnCount(); ++i)
            ins.set(QString("C%1").arg(i), rs.value(i));
        ins.execute();
        ts.commit();
    });
    // The umlauts were written through the main connection and are read back through the private
    // one, so they have passed from one character set to the other. A null in any of the three
    // columns would make the whole text null.
    EXPECT_EQ(fb::queryValue(db.privat(), "SELECT KENNZEICHEN || INFO || TERMIN50 FROM "
                                          "FREIE_FAHRZEUGE")
                  .toString(),
              QString::fromUtf8("M-ÄÖ 12Größe31.12.2027"));
}

TEST_F(SchemaTest, NoUniquenessIsEnforcedByTheDatabase) {
    // The program checks plates and names itself; the database must accept
    // what the program decides (e.g. two identical cost rows).
    FB_OK({
        for (int i = 0; i < 2; ++i) {
            // The second round inserts the same plate and the same cost row again. Neither may
            // fail, so no primary key or unique index can be put on these columns.
            db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN) VALUES ('A-B 1')");
            db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KOSTEN) "
                               "VALUES ('A-B 1', '01.02.2024', '7', 10)");
        }
    });
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM VARKOSTEN").toInt(), 2);
    // Required columns are still enforced. The row names a vehicle that was never entered, but it
    // is the missing document number that has to make the insert fail.
    EXPECT_THROW(db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM) VALUES ('X', "
                                    "'01.01.2024')"),
                 fb::Error); // BELEGNUMMER is required
}

TEST(SchemaText, StatementsSplitAtTheirSemicolons) {
    // The comment contains a semicolon too. It must not split the text there, nor may the comment
    // turn up in a statement, so two remain.
    const QStringList a = schema::anweisungen(
        "-- Kommentar;\nCREATE TABLE A (X INTEGER);\n\nCREATE INDEX I ON A (X);\n");
    ASSERT_EQ(a.size(), 2);
    // The statements come without their semicolon and without the line breaks around them, ready
    // to be executed one at a time.
    EXPECT_EQ(a[0], "CREATE TABLE A (X INTEGER)");
    EXPECT_EQ(a[1], "CREATE INDEX I ON A (X)");
    // The same 130 columns that stammdatenSoll expands to. Each entry is a complete definition
    // with type and NOT NULL, not just a name.
    EXPECT_EQ(schema::stammdatenSpalten().size(), 130);
    EXPECT_EQ(schema::stammdatenSpalten().first(), "KENNZEICHEN VARCHAR(30) NOT NULL");
}

} // namespace
