// fuhrpark-cli has one usage table: the overview lists it, and every command
// prints its own line of it after a wrong call.

#include "support/Kommandozeile.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Lauf = CliLauf;

Lauf cli(const QStringList& args) {
    const Lauf l = cliAusfuehren(args, {}, {}, 30000);
    if (l.rc == -1)
        ADD_FAILURE() << "fuhrpark-cli did not finish: " << args.join(' ').toStdString();
    return l;
}

// One command as the overview lists it: "  NAME  ARGUMENTE: BESCHREIBUNG".
struct Uebersichtszeile {
    QString name, rest;
};

std::vector<Uebersichtszeile> uebersicht(const QString& text) {
    static const QRegularExpression zeile(QStringLiteral("^  (\\S+) +(.*)$"));
    std::vector<Uebersichtszeile> z;
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const auto m = zeile.match(l);
        if (m.hasMatch())
            z.push_back({m.captured(1), m.captured(2)});
    }
    return z;
}

TEST(CliUsage, OverviewListsEveryCommandOnStdoutOrOnStderrWithCode2) {
    const Lauf hilfe = cli({"--help"});
    EXPECT_EQ(hilfe.rc, 0);
    QStringList namen;
    for (const auto& z : uebersicht(hilfe.aus))
        namen << z.name;
    EXPECT_EQ(namen,
              (QStringList{"init-db",       "demo",    "info",           "csv",        "termine",
                           "fahrertermine", "faellig", "prognose",       "kalender",   "erinnern",
                           "fortschreiben", "kosten",  "fahrzeugkosten", "kmpruefung", "buchen",
                           "frei",          "import",  "bericht",        "fahrzeuge",  "export"}));

    const Lauf ohne = cli({});
    EXPECT_EQ(ohne.rc, 2);
    EXPECT_EQ(ohne.fehler, hilfe.aus);
    const Lauf unbekannt = cli({"gibtsnicht"});
    EXPECT_EQ(unbekannt.rc, 2);
    EXPECT_EQ(unbekannt.fehler, "Unbekannter Befehl: gibtsnicht\n" + hilfe.aus);
}

// The arguments in a command's usage line are the ones the overview shows
// for it, so the two cannot drift apart.
TEST(CliUsage, EveryCommandPrintsItsTableLineAfterAWrongCall) {
    const auto zeilen = uebersicht(cli({"--help"}).aus);
    ASSERT_FALSE(zeilen.empty());
    for (const auto& [name, rest] : zeilen) {
        SCOPED_TRACE(name.toStdString());
        // Rejected before any database is opened.
        const Lauf l = cli({name, "--gibt-es-nicht"});
        EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
        EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
        const QStringList err = l.fehler.trimmed().split(QLatin1Char('\n'));
        const QString kopf = "Aufruf: fuhrpark-cli " + name;
        ASSERT_TRUE(err.last().startsWith(kopf)) << l.fehler.toStdString();
        const QString argumente = err.last().mid(kopf.size()).trimmed();
        if (argumente.isEmpty()) {
            EXPECT_EQ(err.last(), kopf);
            EXPECT_FALSE(rest.contains(QLatin1String("--"))) << rest.toStdString();
        } else {
            EXPECT_TRUE(err.last().startsWith(kopf + " "));
            EXPECT_TRUE(rest.startsWith(argumente + ": ")) << rest.toStdString();
        }
        // The reason comes first, when the command gives one.
        if (err.size() > 1) {
            EXPECT_TRUE(err.first().contains(QLatin1String("--gibt-es-nicht")))
                << l.fehler.toStdString();
        }
    }
}

} // namespace
