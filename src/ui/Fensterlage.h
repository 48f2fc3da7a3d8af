#pragma once

// Where the program's windows stand: every box belongs to the window that
// asks, and every window opens fully on its screen, at the place and size it
// last had on this workstation.

#include "common/Fensterlagen.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>

class QWidget;

// The window a message box, question or preview belongs to: the modal
// dialog in front, else the active window of the program, else the window
// of the widget with the focus; rueckfall when the program has none in
// front. Under a window manager a box owned by some other window would bring
// that one to the front when it closes.
QWidget* fragendesFenster(QWidget* rueckfall);

// A window's frame rectangle moved and, if it must be, shrunk into the
// available area of a screen. The size never goes below minimum (the frame
// size the window cannot go below); then the top left corner stays inside.
QRect aufBildschirm(const QRect& rahmen, const QRect& verfuegbar, const QSize& minimum = {});

// Watches every top-level window of the application (an event filter on the
// application object). When one is shown it is put on the screen it is
// shown on: its minimum size no larger than that screen, the remembered
// place of the window (when there is one) or its own place, moved and shrunk
// into the available area with its frame. When one of the program's own
// windows is hidden, its place is remembered. Qt's standard dialogs are
// placed, not remembered. Without a store (nullptr) windows are only placed.
class Fensterplatzierung : public QObject {
    Q_OBJECT
public:
    explicit Fensterplatzierung(Fensterlagen* lagen, QObject* parent = nullptr);
    ~Fensterplatzierung() override;

    // Remembers the place of every visible window of the program now (at the
    // end of the program the windows are not hidden one by one).
    void alleMerken();
    // The key of a window in the store: its object name, else its class.
    static QString schluessel(const QWidget* fenster);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void platzieren(QWidget* fenster);
    void merken(QWidget* fenster);
    Fensterlagen* lagen_;
    // Windows placed at their remembered place in this run: a window shown
    // again keeps the place it had.
    QSet<QString> geholt_;
};

// The frame a window manager puts around a window of this program: of the
// window itself when it has one already, else of another window shown.
QMargins rahmenVon(const QWidget* fenster);
