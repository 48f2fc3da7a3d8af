#include "cli/CliGemeinsam.h"

#include <QMap>

#include <cstdio>

QTextStream& aus() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& fehler() {
    static QTextStream s(stderr);
    return s;
}

std::optional<Datenbankverbindungen> cliVerbinden() {
    StartFehler f;
    auto v = VerbindungenHerstellen(Startorte{}, &f);
    if (!v) {
        fehler() << f.meldung << "\n";
        if (!f.ursache.isEmpty())
            fehler() << "  (" << f.ursache.simplified() << ")\n";
        fehler().flush();
    }
    return v;
}

Argumente::Argumente(const QStringList& args, const QStringList& mitWert,
                     const QStringList& schalter) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            if (mitWert.contains(name)) {
                if (i + 1 >= args.size()) {
                    fehlerText_ = QStringLiteral("Zur Option %1 fehlt der Wert.").arg(a);
                    return;
                }
                werte_[name] = args[++i];
            } else if (schalter.contains(name)) {
                schalter_ << name;
            } else {
                fehlerText_ = QStringLiteral("Unbekannte Option: %1").arg(a);
                return;
            }
        } else {
            positionell_ << a;
        }
    }
}

std::optional<QString> Argumente::wert(const QString& name) const {
    auto it = werte_.find(name);
    if (it == werte_.end())
        return std::nullopt;
    return *it;
}
