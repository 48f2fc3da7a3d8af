// The navigator: buttons that move through, insert, delete, save and
// cancel the rows of a dataset.

#include "ui/DBWidgets.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "ui/DBWidgetHilfen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using dbwidgets::bearbeitungszustand;
using dbwidgets::fehlerAnzeigen;

namespace {

// The navigator's symbols, drawn so they look the same on every system.
QIcon navigatorSymbol(DBNavigator::Knopf k, const QColor& farbe) {
    // Everything is drawn on a grid of 32 by 32 pixels. The pixel ratio of 2 set at the end makes
    // that 16 by 16, the icon size the buttons ask for.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Fills a triangle centred on y = 16 with its tip at the first x and its upright side at the
    // second. The order gives the direction: (9, 22) points left, (23, 10) points right.
    auto dreieck = [&](qreal spitze, qreal basis) {
        QPainterPath pfad;
        pfad.moveTo(spitze, 16);
        pfad.lineTo(basis, 7);
        pfad.lineTo(basis, 25);
        pfad.closeSubpath();
        p.fillPath(pfad, farbe);
    };
    const QColor gruen(0x2e, 0x8b, 0x3a), rot(0xc0, 0x30, 0x30);
    switch (k) {
    case DBNavigator::Erster:
        p.fillRect(QRectF(7, 7, 3, 18), farbe);
        dreieck(11, 23);
        break;
    case DBNavigator::Vorheriger:
        dreieck(9, 22);
        break;
    case DBNavigator::Naechster:
        dreieck(23, 10);
        break;
    case DBNavigator::Letzter:
        dreieck(21, 9);
        p.fillRect(QRectF(22, 7, 3, 18), farbe);
        break;
    case DBNavigator::Einfuegen:
        p.fillRect(QRectF(7, 14, 18, 4), farbe);
        p.fillRect(QRectF(14, 7, 4, 18), farbe);
        break;
    case DBNavigator::Loeschen:
        p.fillRect(QRectF(7, 14, 18, 4), farbe);
        break;
    case DBNavigator::Speichern: {
        p.setPen(QPen(gruen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath haken;
        haken.moveTo(7, 17);
        haken.lineTo(13, 23);
        haken.lineTo(25, 9);
        p.drawPath(haken);
        break;
    }
    case DBNavigator::Abbrechen:
        p.setPen(QPen(rot, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    case DBNavigator::Aktualisieren: {
        p.setPen(QPen(farbe, 3, Qt::SolidLine, Qt::FlatCap));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // runs from 100 degrees over 290 to 390, that is 30, and leaves a gap of 70 degrees for
        // the arrowhead.
        p.drawArc(QRectF(7, 7, 18, 18), 100 * 16, 290 * 16);
        QPainterPath spitze;
        spitze.moveTo(13, 3);
        spitze.lineTo(20, 8);
        spitze.lineTo(13, 13);
        spitze.closeSubpath();
        p.fillPath(spitze, farbe);
        break;
    }
    default:
        break;
    }
    // Painting ends before the pixmap is changed and copied into the icon. The ratio is set only
    // now, because set earlier it would have scaled the coordinates above.
    p.end();
    pm.setDevicePixelRatio(2);
    QIcon icon(pm);
    return icon;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    // Entry i names the button whose enum value is i. This list, the hints below and the flags in
    // zustandAktualisieren must therefore share one order.
    static const char* const namen[AnzahlKnoepfe] = {"Erster",    "Vorheriger", "Naechster",
                                                     "Letzter",   "Einfuegen",  "Loeschen",
                                                     "Speichern", "Abbrechen",  "Aktualisieren"};
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    const QColor farbe = palette().color(QPalette::ButtonText);
    for (int i = 0; i < AnzahlKnoepfe; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(namen[i]));
        b->setIcon(navigatorSymbol(static_cast<Knopf>(i), farbe));
        b->setIconSize(QSize(16, 16));
        b->setFixedSize(26, 24);
        // Focus stays in the edit being typed into, whose input is handed
        // over when the row is saved.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { aktion(static_cast<Knopf>(i)); });
        l->addWidget(b);
        knoepfe_[i] = b;
    }
    setHinweise({QStringLiteral("Erster Datensatz"), QStringLiteral("Vorheriger Datensatz"),
                 QStringLiteral("Nächster Datensatz"), QStringLiteral("Letzter Datensatz"),
                 QStringLiteral("Datensatz einfügen"), QStringLiteral("Datensatz löschen"),
                 QStringLiteral("Daten speichern"), QStringLiteral("Bearbeitung abbrechen"),
                 QStringLiteral("Daten aktualisieren")});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Comes last, as it needs all entries of knoepfe_ to be filled.
    zustandAktualisieren();
}

// The old connections are cut first, or the previous dataset would go on refreshing these buttons.
// Null only unbinds, which switches all buttons off.
void DBNavigator::binden(Dataset* ds) {
    for (const auto& v : verbindungen_)
        disconnect(v);
    verbindungen_.clear();
    ds_ = ds;
    if (ds) {
        // Drops the signals' arguments: zustandAktualisieren reads everything afresh, so it does
        // not matter which signal came.
        auto z = [this] { zustandAktualisieren(); };
        verbindungen_ << connect(ds, &Dataset::zustandGewechselt, this, z);
        verbindungen_ << connect(ds, &Dataset::aktuelleZeileGewechselt, this, z);
        verbindungen_ << connect(ds, &Dataset::neuGeladen, this, z);
        verbindungen_ << connect(ds, &Dataset::zeilenAngefuegt, this, z);
        verbindungen_ << connect(ds, &Dataset::zeileEingefuegt, this, z);
        verbindungen_ << connect(ds, &Dataset::zeileEntfernt, this, z);
        // destroyed is sent from inside the destructor. The queued call runs later from the event
        // loop, not in the middle of the teardown.
        verbindungen_ << connect(ds, &QObject::destroyed, this, z, Qt::QueuedConnection);
    }
    zustandAktualisieren();
}

// Takes the texts in button order. A shorter list leaves the remaining tool tips as they were, and
// surplus entries are ignored.
void DBNavigator::setHinweise(const QStringList& neun) {
    for (int i = 0; i < AnzahlKnoepfe && i < neun.size(); ++i)
        knoepfe_[i]->setToolTip(neun[i]);
}

// Derives all buttons from the dataset's present state and keeps nothing between calls, so calling
// it once too often does no harm.
void DBNavigator::zustandAktualisieren() {
    const Dataset* ds = ds_;
    const bool offen = ds && ds->istOffen();
    const bool aendern = offen && !ds->nurLesen() && !ds->basistabelle().isEmpty();
    const bool bearbeitet = bearbeitungszustand(ds);
    const int zeile = offen ? ds->aktuelleZeile() : -1;
    const int zeilen = offen ? ds->geholteZeilen() : 0;
    const bool hoch = offen && zeile > 0;
    // The last fetched row need not be the last of the result. On row 99 of 100 fetched rows,
    // forward stays enabled until allesGeholt is true; then 99 < 99 fails and it goes off.
    const bool runter = offen && zeile >= 0 && (zeile < zeilen - 1 || !ds->allesGeholt());
    // Inserting also works on an empty result, while deleting needs a current row. Saving and
    // cancelling need a running edit.
    const bool aktiv[AnzahlKnoepfe] = {hoch,
                                       hoch,
                                       runter,
                                       runter,
                                       aendern,
                                       aendern && zeile >= 0,
                                       aendern && bearbeitet,
                                       aendern && bearbeitet,
                                       offen};
    for (int i = 0; i < AnzahlKnoepfe; ++i)
        knoepfe_[i]->setEnabled(aktiv[i]);
}

void DBNavigator::aktion(Knopf k) {
    if (!ds_)
        return;
    // A listener sets this flag to keep the action below from running. The pointer leads to a
    // local variable, so it may be used only during the signal, through a direct connection.
    bool abfangen = false;
    emit vorAktion(k, &abfangen);
    // ds_ is tested a second time because a listener may have unbound the dataset meanwhile.
    if (abfangen || !ds_) {
        zustandAktualisieren();
        return;
    }
    try {
        switch (k) {
        case Erster:
            ds_->erster();
            break;
        case Vorheriger:
            ds_->vorheriger();
            break;
        case Naechster:
            ds_->naechster();
            break;
        case Letzter:
            ds_->letzter();
            break;
        case Einfuegen:
            ds_->einfuegen();
            break;
        case Loeschen:
            // A refusal only leaves the switch, so the buttons are still refreshed. The question
            // needs a dialog service; without one the row is deleted straight away.
            if (dialoge_ && !dialoge_->frage(QStringLiteral("Datensatz löschen?")))
                break;
            ds_->loeschen();
            break;
        case Speichern:
            ds_->speichern();
            break;
        case Abbrechen:
            ds_->abbrechen();
            break;
        case Aktualisieren:
            ds_->aktualisieren();
            break;
        default:
            break;
        }
    } catch (const Abbruch&) {
        // A rule stopped it after its own message.
    } catch (const fb::Error& e) {
        fehlerAnzeigen(dialoge_, Datenbankfehlertext(e));
    }
    // Also reached after an error caught above, since a failed action can leave the dataset in
    // another state than before.
    zustandAktualisieren();
}
