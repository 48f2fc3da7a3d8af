#pragma once

// The user handbook: Handbuch.pdf to read and print, Handbuch.html whose
// chapters are named after the windows, so F1 can open the one for the
// window in front. Both lie next to the program in the build tree and in
// share/tevano-fuhrpark of an installation.

#include <QObject>
#include <QSet>
#include <QStringList>

class Dialogdienst;
class QWidget;

// The folders searched, in order: the working folder (the program folder
// once started), the program folder, the installation's share folder.
QStringList handbuchOrdner();

// Full path of the first file of that name in the folders; empty if none.
QString handbuchDatei(const QString& name, const QStringList& ordner = handbuchOrdner());

// Opens "Handbuch.html#<window class>" through the file opener when F1 is
// pressed in any window of the program. A window without a chapter of its
// own (a message box, say) gets its parent window's chapter, and failing
// that the handbook's start. Installed once on the application.
class HandbuchTaste : public QObject {
    Q_OBJECT
public:
    explicit HandbuchTaste(Dialogdienst& dialoge, QStringList ordner = handbuchOrdner(),
                           QObject* parent = nullptr);

    // What F1 does in the window of w; false when nothing was opened (a
    // message has then been shown).
    bool kapitelOeffnen(const QWidget* w);

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    bool kapitelLesen(const QString& datei);

    Dialogdienst& dialoge_;
    QStringList ordner_;
    QString gelesen_; // the HTML file kapitel_ came from
    QSet<QString> kapitel_;
};
