#pragma once

// The libraries that ship with the program and their licences, as the about
// box shows them. A library added to the program gets its line here.

#include <QString>

#include <vector>

struct Bibliothekslizenz {
    QString name;    // "Qt"
    QString version; // as the running program has it; empty when unknown
    QString lizenz;  // the licence's name, "LGPL-3.0"
    QString hinweis; // what it means for the user, in a sentence or two
    QString paket;   // the Debian package whose copyright file has the full text
};

std::vector<Bibliothekslizenz> Bibliothekslizenzen();

// /usr/share/doc/<paket>/copyright when the machine has it, else empty.
QString Lizenzdatei(const Bibliothekslizenz& b);
