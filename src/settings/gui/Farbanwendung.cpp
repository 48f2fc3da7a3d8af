/*
 * Applies colour settings to a window's data controls by rewriting each control's palette and
 * font. The search goes through all nested children by control type; edits get the info-line or
 * data-field setting depending on their object name, combo boxes the data-field one and grids the
 * table one.
 */
#include "settings/gui/Farbanwendung.h"

#include "ui/DBWidgets.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>

void FarbeAnwenden(QWidget* w, const Farbeinstellung& f) {
    QPalette p = w->palette();
    // The Disabled group is left out, so a disabled control keeps the disabled colours it already
    // had.
    for (const auto gruppe : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(gruppe, QPalette::Text, f.schriftfarbe());
        p.setColor(gruppe, QPalette::WindowText, f.schriftfarbe());
        p.setColor(gruppe, QPalette::ButtonText, f.schriftfarbe());
        p.setColor(gruppe, QPalette::Base, f.hintergrundfarbe());
        p.setColor(gruppe, QPalette::Window, f.hintergrundfarbe());
    }
    w->setPalette(p);
    QFont font = w->font();
    // A size of 0 or less leaves the widget's current font size as it is.
    if (f.groesse > 0)
        font.setPointSize(f.groesse);
    w->setFont(font);
}

void FarbenAnwenden(QWidget* fenster, const Farbeinstellungen& farben) {
    if (!fenster)
        return;
    // Only the window's own controls, not those of the windows it owns
    // (the settings, the driver window).
    auto eigen = [fenster](QWidget* w) { return w->window() == fenster; };
    for (DBEdit* e : fenster->findChildren<DBEdit*>())
        if (eigen(e))
            FarbeAnwenden(e, e->objectName().startsWith(QLatin1String(kInfozeilenPraefix))
                                 ? farben.infozeile
                                 : farben.datenfeld);
    for (DBComboBox* b : fenster->findChildren<DBComboBox*>()) {
        if (!eigen(b))
            continue;
        FarbeAnwenden(b, farben.datenfeld);
        // Only an editable combo box has a line edit; otherwise lineEdit() returns null and the
        // box alone is coloured.
        if (QLineEdit* le = b->lineEdit())
            FarbeAnwenden(le, farben.datenfeld);
    }
    for (DBGrid* g : fenster->findChildren<DBGrid*>()) {
        if (!eigen(g))
            continue;
        FarbeAnwenden(g, farben.tabelle);
        // The titles keep the style's own colours.
        g->horizontalHeader()->setPalette(fenster->palette());
    }
}
