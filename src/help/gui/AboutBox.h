#pragma once

// The about box: version and build date, the versions of Qt and of the
// Firebird client and server, where the databases are, and the licences of
// the libraries that ship with the program.

#include "ui/Fensterdienste.h"

#include <QDialog>

class QUrl;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // A licence's full text, in a window of its own over the box.
    void lizenztextZeigen(const QUrl& datei);

private:
    Dialogdienst& dialoge_;
};

// "LOKAL/U", "LOKAL/C", "LOKAL/P" or "Server", as Fuhrpini.txt names them.
QString Modusname(Verbindungsmodus modus);
