#include "ui/Fensterlage.h"

#include "base/Logging.h"
#include "fb/Firebird.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QWidget* fragendesFenster(QWidget* rueckfall) {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* aktiv = QApplication::activeWindow())
        return aktiv;
    if (QWidget* fokus = QApplication::focusWidget())
        return fokus->window();
    return rueckfall ? rueckfall->window() : nullptr;
}

QRect aufBildschirm(const QRect& rahmen, const QRect& verfuegbar, const QSize& minimum) {
    QRect r = rahmen;
    r.setWidth(std::max(std::min(r.width(), verfuegbar.width()), minimum.width()));
    r.setHeight(std::max(std::min(r.height(), verfuegbar.height()), minimum.height()));
    // Right and bottom first, then left and top: a window larger than the
    // screen keeps its title bar and its left edge on it.
    if (r.right() > verfuegbar.right())
        r.moveRight(verfuegbar.right());
    if (r.bottom() > verfuegbar.bottom())
        r.moveBottom(verfuegbar.bottom());
    if (r.left() < verfuegbar.left())
        r.moveLeft(verfuegbar.left());
    if (r.top() < verfuegbar.top())
        r.moveTop(verfuegbar.top());
    return r;
}

namespace {

// Windows the placement looks after: windows and dialogs, not menus, tool
// tips or the parts of a combo box.
bool istFenster(const QWidget* w) {
    return w && w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

// The program's own windows (not Qt's standard dialogs) keep their place.
bool istProgrammfenster(const QWidget* w) {
    const char* klasse = w->metaObject()->className();
    return klasse[0] != 'Q';
}

// How often and how far apart a shown window is looked at again until its
// frame is known and where it should be.
constexpr int kNachpruefungen = 50;
constexpr int kNachpruefenMs = 100;

// Where the placement means a window's frame to stand.
constexpr const char* kZiel = "fensterlageZiel";

bool normalerZustand(const QWidget* w) {
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

QScreen* bildschirmFuer(const QWidget* w, const QRect& lage) {
    if (QScreen* s = QGuiApplication::screenAt(lage.center()))
        return s;
    if (QScreen* s = w->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

// Looks at a shown window again once the window manager has framed it: its
// least size fits the screen with the frame, its frame stands where the
// placement meant it to and inside the screen.
void nachpruefen(QWidget* w, int versuche) {
    if (!w->isVisible() || (w->windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QRect rahmen = w->frameGeometry();
    const QRect verfuegbar = bildschirmFuer(w, rahmen)->availableGeometry();
    const QSize rand = rahmen.size() - w->size();
    const auto nochmal = [w, versuche] {
        if (versuche > 0)
            QTimer::singleShot(kNachpruefenMs, w, [w, versuche] { nachpruefen(w, versuche - 1); });
    };
    // The window manager frames a window a moment after it is mapped;
    // without one (or on a busy machine) the frame stays unknown.
    if (rand.isNull() && versuche > 0) {
        nochmal();
        return;
    }
    // Now that the frame is known: a maximised window too must fit with it.
    const QSize groessteInnen = verfuegbar.size() - rand;
    if (w->minimumWidth() > groessteInnen.width() || w->minimumHeight() > groessteInnen.height()) {
        w->setMinimumSize(w->minimumSize().boundedTo(groessteInnen));
        // The window manager sizes a maximised window anew only when it is
        // maximised again.
        if (w->windowState() & Qt::WindowMaximized) {
            const Qt::WindowStates zustand = w->windowState();
            w->setWindowState(zustand & ~Qt::WindowMaximized);
            w->setWindowState(zustand);
            nochmal();
            return;
        }
    }
    if (!normalerZustand(w))
        return;
    const QVariant gemeint = w->property(kZiel);
    w->setProperty(kZiel, QVariant());
    if (gemeint.isValid() && gemeint.toPoint() != rahmen.topLeft() &&
        verfuegbar.contains(QRect(gemeint.toPoint(), rahmen.size()))) {
        w->move(gemeint.toPoint());
        nochmal();
        return;
    }
    if (verfuegbar.contains(rahmen))
        return;
    const QRect ziel = aufBildschirm(rahmen, verfuegbar, w->minimumSize() + rand);
    w->resize(ziel.size() - rand);
    w->move(ziel.topLeft());
    nochmal();
}

} // namespace

QMargins rahmenVon(const QWidget* fenster) {
    if (fenster && fenster->windowHandle()) {
        const QMargins m = fenster->windowHandle()->frameMargins();
        if (!m.isNull())
            return m;
    }
    // Not yet framed: the window manager frames the program's windows alike.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != fenster && w->isVisible() && istFenster(w) && w->windowHandle()) {
            const QMargins m = w->windowHandle()->frameMargins();
            if (!m.isNull())
                return m;
        }
    return {};
}

Fensterplatzierung::Fensterplatzierung(Fensterlagen* lagen, QObject* parent)
    : QObject(parent), lagen_(lagen) {
    qApp->installEventFilter(this);
}

Fensterplatzierung::~Fensterplatzierung() {
    qApp->removeEventFilter(this);
}

QString Fensterplatzierung::schluessel(const QWidget* fenster) {
    return fenster->objectName().isEmpty() ? QString::fromLatin1(fenster->metaObject()->className())
                                           : fenster->objectName();
}

bool Fensterplatzierung::eventFilter(QObject* o, QEvent* e) {
    if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && !e->spontaneous() &&
        o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (istFenster(w)) {
            if (e->type() == QEvent::Show)
                platzieren(w);
            else
                merken(w);
        }
    }
    return QObject::eventFilter(o, e);
}

void Fensterplatzierung::platzieren(QWidget* w) {
    const QMargins rahmen = rahmenVon(w);
    const QString name = schluessel(w);
    QRect lage(w->pos(), w->size());
    bool gemerkt = false;
    if (lagen_ && istProgrammfenster(w) && !geholt_.contains(name)) {
        geholt_.insert(name);
        try {
            if (const auto l = lagen_->laden(name)) {
                lage = *l;
                gemerkt = true;
            }
        } catch (const fb::Error& f) {
            qCWarning(lcOberflaeche) << "Fensterlage von" << name << "nicht gelesen:" << f.text();
        }
    }
    // A window that nobody placed stands in the middle of the window it
    // belongs to, or of the screen. (This comes before the dialog's own
    // centring, which would not know the frame; once moved here, the dialog
    // leaves its place alone.)
    if (!gemerkt && !w->testAttribute(Qt::WA_Moved)) {
        const QWidget* bezug = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        const QRect mitte = bezug && bezug->isVisible()
                                ? bezug->frameGeometry()
                                : bildschirmFuer(w, lage)->availableGeometry();
        lage.moveCenter(mitte.center());
    }
    const QRect verfuegbar = bildschirmFuer(w, lage)->availableGeometry();
    const QSize rahmenGroesse(rahmen.left() + rahmen.right(), rahmen.top() + rahmen.bottom());
    // No minimum larger than the screen: the window manager could not show
    // the frame whole.
    const QSize groessteInnen = verfuegbar.size() - rahmenGroesse;
    if (w->minimumWidth() > groessteInnen.width() || w->minimumHeight() > groessteInnen.height())
        w->setMinimumSize(w->minimumSize().boundedTo(groessteInnen));
    // The window manager tells the real frame once the window is mapped.
    QTimer::singleShot(0, w, [w] { nachpruefen(w, kNachpruefungen); });
    if (!normalerZustand(w))
        return;
    const QSize innenMinimum = w->minimumSize().expandedTo(
        w->layout() ? w->layout()->totalMinimumSize().boundedTo(groessteInnen) : QSize());
    const QRect ziel = aufBildschirm(QRect(lage.topLeft(), lage.size() + rahmenGroesse), verfuegbar,
                                     innenMinimum + rahmenGroesse);
    w->resize(ziel.size() - rahmenGroesse);
    // Not yet mapped, a window is placed by its inside under X11; once
    // mapped, by its frame (the check below sets the frame where it is
    // meant to be, should the guess be wrong).
    w->move(ziel.topLeft() + QPoint(rahmen.left(), rahmen.top()));
    w->setProperty(kZiel, ziel.topLeft());
}

void Fensterplatzierung::merken(QWidget* w) {
    if (!lagen_ || !istProgrammfenster(w) || !normalerZustand(w))
        return;
    try {
        lagen_->speichern(schluessel(w), QRect(w->pos(), w->size()));
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << "Fensterlage von" << schluessel(w)
                                 << "nicht gespeichert:" << f.text();
    }
}

void Fensterplatzierung::alleMerken() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && istFenster(w))
            merken(w);
}
