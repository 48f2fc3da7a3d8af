/*
 * Builds the main window with its title, minimum size and a status bar label showing the number of
 * rows in STAMMDATEN. The count is read once, in the constructor, and does not follow later
 * changes.
 */
#include "vehicles/HauptFormular.h"

#include "data/Verbindungen.h"

#include <QLabel>
#include <QStatusBar>

THauptFormular::THauptFormular(Datenbankverbindungen& db, QWidget* parent)
    : QMainWindow(parent), db_(db) {
    setObjectName(QStringLiteral("HauptFormular"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2"));
    // Minimum client size; the window itself is shown maximised.
    setMinimumSize(1012, 758);
    PanMessages = new QLabel(this);
    PanMessages->setObjectName(QStringLiteral("PanMessages"));
    statusBar()->addWidget(PanMessages, 1);
    try {
        const int anzahl =
            fb::queryValue(db_.haupt, QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN")).toInt();
        PanMessages->setText(QStringLiteral("%1 Fahrzeuge").arg(anzahl));
    } catch (const fb::Error&) {
        // The count is mere information: after a database error the window still opens, with an
        // empty label.
        PanMessages->clear();
    }
}
