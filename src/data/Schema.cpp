/*
 * Loads the DDL texts compiled into the program and turns them into lists of single statements.
 * The main database's list comes straight from main.sql; for the private one the column block of
 * STAMMDATEN is first cut out of main.sql and put in place of a marker in private.sql, so both
 * databases share one definition. ausfuehren then runs such a list on an open connection. Missing
 * resources and failing statements reach the caller as fb::Error.
 */
#include "data/Schema.h"

#include <QFile>
#include <QRegularExpression>

// The DDL files are compiled into the core library, a static library whose
// resources must be registered by hand.
static void schemaRessourcen() {
    // Qt does not allow this macro inside a namespace, so the function stands outside schema.
    Q_INIT_RESOURCE(schema);
}

namespace schema {
namespace {

QString lesen(const QString& name) {
    // The static initialiser registers the resources once, before the first file is opened.
    static const bool registriert = (schemaRessourcen(), true);
    (void)registriert;
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Schema %1 fehlt im Programm").arg(name));
    return QString::fromUtf8(f.readAll());
}

} // namespace

QStringList anweisungen(const QString& ddl) {
    QStringList out;
    QString aktuell;
    for (const QString& zeile : ddl.split(QLatin1Char('\n'))) {
        const QString t = zeile.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("--")))
            continue;
        aktuell += zeile + QLatin1Char('\n');
        // A statement ends where a trimmed line ends with a semicolon. A semicolon in mid-line, or
        // one followed by a comment, does not split.
        if (t.endsWith(QLatin1Char(';'))) {
            aktuell = aktuell.trimmed();
            aktuell.chop(1);
            out << aktuell;
            aktuell.clear();
        }
    }
    if (!aktuell.trimmed().isEmpty())
        out << aktuell.trimmed();
    return out;
}

QStringList stammdatenSpalten() {
    const QString ddl = lesen(QStringLiteral("main.sql"));
    // The lazy match stops at the first line starting with ");", so that must be the table's own
    // closing line.
    static const QRegularExpression block(QStringLiteral(R"(CREATE TABLE STAMMDATEN \((.*?)\n\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = block.match(ddl);
    if (!m.hasMatch())
        throw fb::Error(QStringLiteral("STAMMDATEN fehlt im Schema"));
    QStringList spalten;
    for (QString s : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        s = s.simplified();
        if (!s.isEmpty())
            spalten << s;
    }
    return spalten;
}

QStringList hauptdatenbank() {
    return anweisungen(lesen(QStringLiteral("main.sql")));
}

QStringList privatdatenbank() {
    QString ddl = lesen(QStringLiteral("private.sql"));
    ddl.replace(QStringLiteral("@STAMMDATEN_SPALTEN@"),
                stammdatenSpalten().join(QStringLiteral(",\n    ")));
    return anweisungen(ddl);
}

void ausfuehren(fb::Connection& c, const QStringList& anweisungen) {
    // One transaction for the whole list: the commit is reached only when all statements have run.
    fb::Transaction t(c);
    for (const QString& a : anweisungen) {
        try {
            fb::Statement(c, t, a).execute();
        } catch (const fb::Error& e) {
            throw fb::Error(e.text() + QStringLiteral("\nin: ") + a.left(200), e.code(),
                            e.sqlCode(), e.details());
        }
    }
    t.commit();
}

} // namespace schema
