/*
 * Stores report variables in a map whose key is the shortened name in upper case; setzen, enthaelt
 * and wert build that key in the same way, so that lookups match.
 */
#include "reports/Berichtsvariablen.h"

#include <algorithm>

void Berichtsvariablen::setzen(const QString& name, const QString& wert) {
    // Shortened before upper-casing, which can lengthen a name ("ß" becomes "SS"); the lookups
    // keep the same order.
    const QString n = name.left(kMaxNamenlaenge);
    werte_[n.toUpper()] = Eintrag{n, wert.left(kMaxWertlaenge)};
}

bool Berichtsvariablen::enthaelt(const QString& name) const {
    return werte_.count(name.left(kMaxNamenlaenge).toUpper()) > 0;
}

QString Berichtsvariablen::wert(const QString& name) const {
    const auto it = werte_.find(name.left(kMaxNamenlaenge).toUpper());
    return it == werte_.end() ? QString() : it->second.wert;
}

QStringList Berichtsvariablen::namen() const {
    // The map is keyed by the upper-case name: already sorted without case.
    QStringList n;
    n.reserve(static_cast<qsizetype>(werte_.size()));
    for (const auto& [schluessel, e] : werte_)
        n << e.name;
    return n;
}
