/*
 * Builds a scrollable form of captions and controls bound to the current row of ZQueryFahrer. All
 * the work is done once in the constructor: small lambdas create, name and bind a control, and
 * feld places it beside its caption in a grid of two caption-and-control pairs. The captions of
 * sortable fields are also kept in sortbeschriftungen_, so that the owner of the driver list can
 * reach them by sort key.
 */
#include "drivers/gui/FahrerStammdatenSeite.h"

#include "common/Nachschlagelisten.h"
#include "data/DataModuleFuhrpark.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <tuple>

FahrerStammdatenSeite::FahrerStammdatenSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetFahrerStammdaten"), nullptr, parent) {
    auto* rahmen = new QScrollArea(this);
    rahmen->setWidgetResizable(true);
    rahmen->setFrameShape(QFrame::NoFrame);
    auto* innen = new QWidget(rahmen);
    auto* g = new QGridLayout(innen);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    Dataset* fa = &dienste_.dm.ZQueryFahrer;

    // Each logical column takes two grid columns, the caption and then the control: spalte 0 fills
    // grid columns 0 and 1, spalte 1 fills 2 and 3. The caption is returned so that a caller can
    // keep it as a sort caption.
    auto feld = [&](int zeile, int spalte, const QString& text, const QString& labelName,
                    QWidget* edit) {
        auto* l = beschriftung(text, labelName, innen);
        beschriftungZuordnen(l, edit);
        g->addWidget(l, zeile, spalte * 2);
        g->addWidget(edit, zeile, spalte * 2 + 1);
        return l;
    };
    // A bound control of the driver's row, named for the tests and layouts.
    auto gebunden = [&](auto* e, const char* name, const QString& spalte) {
        e->setObjectName(QLatin1String(name));
        // The dialog service is handed over first, so the binding already has it when binden
        // connects it to the dataset.
        e->bindung().setDialogdienst(&dienste_.dialoge);
        e->binden(fa, spalte);
        return e;
    };
    auto edit = [&](const char* name, const QString& spalte) {
        return gebunden(new DBEdit(innen), name, spalte);
    };
    auto datum = [&](const char* name, const QString& spalte) {
        return gebunden(new DBDateEdit(innen), name, spalte);
    };
    // The parameter spalte is the driver's own column that holds the choice; tabelle and
    // listenspalte say where the entries offered come from.
    auto box = [&](const char* name, const QString& spalte, const QString& tabelle,
                   const QString& listenspalte) {
        auto* b = gebunden(new DBComboBox(true, innen), name, spalte);
        // Entries are fetched when the box announces that its list is opening, not while the page
        // is built. The captures are copies because this lambda outlives the constructor, whose
        // locals are gone by then. If the filling reports failure, the box keeps the entries it
        // had.
        connect(b, &DBComboBox::listeWirdGeoeffnet, this, [this, b, tabelle, listenspalte] {
            QStringList eintraege;
            if (NachschlagelisteFuellen(dienste_.dm.ZTblDropdown, tabelle, listenspalte, eintraege))
                b->eintraegeSetzen(eintraege);
        });
        return b;
    };

    name_ = edit("DBEditNameFahrer", QStringLiteral("NAME"));
    sortbeschriftungen_[QStringLiteral("Name")] =
        feld(0, 0, QStringLiteral("Name"), QStringLiteral("LblNameFahrer"), name_);
    sortbeschriftungen_[QStringLiteral("Gruppe")] =
        feld(1, 0, QStringLiteral("Gruppe"), QStringLiteral("LblGruppeFahrer"),
             box("DBCmbBoxGruppeFahrer", QStringLiteral("GRUPPE"),
                 QStringLiteral("N_GRUPPEN_FAHRER"), QStringLiteral("Gruppe")));
    feld(2, 0, QStringLiteral("Info"), QStringLiteral("LblInfoFahrer"),
         edit("DBEditInfoFahrer", QStringLiteral("INFO")));
    sortbeschriftungen_[QStringLiteral("Standort")] =
        feld(3, 0, QStringLiteral("Standort"), QStringLiteral("LblStandortFahrer"),
             box("DBCmbBoxStandortFahrer", QStringLiteral("STANDORT"),
                 QStringLiteral("N_STANDORTE"), QStringLiteral("Standort")));
    // Address and phone: caption, control and column.
    const std::tuple<const char*, const char*, const char*, const char*> adresse[] = {
        {"Strasse", "LblStrasseFahrer", "DBEditStrasseFahrer", "STRASSE"},
        {"Plz.", "LblPlzFahrer", "DBEditPlzFahrer", "PLZ"},
        {"Ort", "LblOrtFahrer", "DBEditOrtFahrer", "ORT"},
        {"Telefon", "LblTelefonFahrer", "DBEditTelefonFahrer", "TELEFON"},
        {"Mobil", "LblMobilFahrer", "DBEditMobilFahrer", "MOBIL"},
        {"Fax", "LblFaxFahrer", "DBEditFaxFahrer", "FAX"},
    };
    // Rows 0 to 3 are taken above, so the six entries fill rows 4 to 9 and the fixed numbers go on
    // at 10. A further entry here would land on the birth date's row unless the later rows move
    // down.
    int zeile = 4;
    for (const auto& [text, label, name, spalte] : adresse)
        feld(zeile++, 0, QString::fromUtf8(text), QLatin1String(label),
             edit(name, QLatin1String(spalte)));
    feld(10, 0, QStringLiteral("Geburtsdatum"), QStringLiteral("LblGeburtsdatumFahrer"),
         datum("DBEditGeburtsdatumFahrer", QStringLiteral("GEBURTSDATUM")));
    auto* nummer = edit("DBEditNummerFahrer", QStringLiteral("NUMMER"));
    nummer->bindung().setNurLesen(true);
    nummer->setToolTip(QStringLiteral("Die Fahrernummer wird automatisch vergeben"));
    feld(11, 0, QStringLiteral("Nummer"), QStringLiteral("LblNummerFahrer"), nummer);
    auto* seit = datum("DBEditSeitFahrer", QStringLiteral("SEIT"));
    seit->bindung().setNurLesen(true);
    feld(12, 0, QStringLiteral("Seit"), QStringLiteral("LblSeitFahrer"), seit);
    auto* geaendert = datum("DBEditGeaendertAmFahrer", QStringLiteral("GEAENDERTAM"));
    geaendert->bindung().setNurLesen(true);
    feld(13, 0, QStringLiteral("Geändert Am"), QStringLiteral("LblGeaendertAmFahrer"), geaendert);
    feld(14, 0, QStringLiteral("Führersch.-Nr."), QStringLiteral("LblFuehrerscheinNrFahrer"),
         edit("DBEditFuehrerscheinNrFahrer", QStringLiteral("FUEHRERSCHEINNUMMER")));
    feld(15, 0, QStringLiteral("Führersch.-Datum"), QStringLiteral("LblFuehrerscheinDatumFahrer"),
         datum("DBEditFuehrerscheinDatumFahrer", QStringLiteral("FUEHRERSCHEINDATUM")));
    feld(16, 0, QStringLiteral("Führersch.-Beh."), QStringLiteral("LblFuehrerscheinBehFahrer"),
         edit("DBEditFuehrerscheinBehFahrer", QStringLiteral("FUEHRERSCHEINBEHOERDE")));
    // The free fields fill the second pair of columns from the top: field 1 sits in row 0 and is
    // bound to FREIFELD1, field 15 sits in row 14 and is bound to FREIFELD15.
    for (int i = 1; i <= 15; ++i) {
        // A named array, because edit takes a bare pointer and the bytes must live until the call
        // is over.
        const QByteArray name = QStringLiteral("DBEditFreifeld%1Fahrer").arg(i).toLatin1();
        QLabel* l = feld(i - 1, 1, QStringLiteral("Freifeld %1").arg(i),
                         QStringLiteral("LblFreifeld%1Fahrer").arg(i),
                         edit(name.constData(), QStringLiteral("FREIFELD%1").arg(i)));
        // Of the free fields, the first alone is a sort key.
        if (i == 1)
            sortbeschriftungen_[QStringLiteral("Freifeld1")] = l;
    }
    // Grid columns 1 and 3 hold the controls; spare width goes to them and the captions stay
    // narrow.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Row 16 is the last one used, so the empty row 17 takes spare height and keeps the fields
    // together at the top.
    g->setRowStretch(17, 1);
    // The scroll area takes ownership of innen, and needs its layout to be in place before this
    // call.
    rahmen->setWidget(innen);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(rahmen);
}

void FahrerStammdatenSeite::nameFokussieren() {
    name_->setFocus();
}
