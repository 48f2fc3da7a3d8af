#pragma once

// The remembered places and sizes of the windows of this workstation, in the
// private database (table FENSTERLAGEN, one row per window). The position is
// the frame's top left corner, the size the window's inner size.

#include <QRect>
#include <QString>

#include <optional>

namespace fb {
class Connection;
}

class Fensterlagen {
public:
    explicit Fensterlagen(fb::Connection& privat) : privat_(privat) {}
    // Errors are thrown as fb::Error.
    std::optional<QRect> laden(const QString& fenster) const;
    void speichern(const QString& fenster, const QRect& lage);

private:
    fb::Connection& privat_;
};
