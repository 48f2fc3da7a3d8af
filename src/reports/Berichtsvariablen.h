#pragma once

// The variables a report may print besides the fields of its data: text
// values under names that are case-insensitive. A name keeps at most 255
// characters, a value at most 64 000; the rest is cut off.

#include <QString>
#include <QStringList>

#include <map>

class Berichtsvariablen {
public:
    static constexpr int kMaxNamenlaenge = 255;
    static constexpr int kMaxWertlaenge = 64000;

    // Declares (or re-declares) a variable.
    void setzen(const QString& name, const QString& wert);
    bool enthaelt(const QString& name) const;
    // Empty text for an unknown name.
    QString wert(const QString& name) const;
    // The names as declared, sorted alphabetically (case-insensitive).
    QStringList namen() const;
    int anzahl() const { return static_cast<int>(werte_.size()); }
    void leeren() { werte_.clear(); }

private:
    struct Eintrag {
        QString name; // as declared
        QString wert;
    };
    std::map<QString, Eintrag> werte_; // key: upper-case name
};
