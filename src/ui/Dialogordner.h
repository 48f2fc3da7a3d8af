#pragma once

// Where file and print dialogs start: in the folder the user last chose in
// one of them, kept per workstation in a small file, or else in the user's
// documents folder, never in the program's folder, which is the working
// folder while the program runs.

#include <QString>

class Dialogordner {
public:
    // speicherdatei keeps the last folder between runs; without one it is
    // kept for this run only.
    explicit Dialogordner(QString speicherdatei = {});

    // The folder a dialog starts in: vorgabe when the caller names an
    // existing folder, else the last folder used, else the documents folder.
    QString start(const QString& vorgabe = {}) const;
    // Notes the folder of a file the user chose.
    void merken(const QString& datei);

    // The user's documents folder, or the home folder when it is missing.
    static QString dokumente();

private:
    QString speicherdatei_;
    mutable QString zuletzt_;
    mutable bool gelesen_ = false;
};

// Sets the working folder for as long as it lives and restores the old one
// afterwards. Qt's print dialog proposes its "print to file" name in the
// working folder, which otherwise is the program's folder.
class Arbeitsordner {
public:
    explicit Arbeitsordner(const QString& ordner);
    ~Arbeitsordner();
    Arbeitsordner(const Arbeitsordner&) = delete;
    Arbeitsordner& operator=(const Arbeitsordner&) = delete;

private:
    QString alt_;
};
