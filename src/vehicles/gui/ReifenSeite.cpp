/*
 * Builds the tyre page as two tabs, summer and winter, whose controls are bound to the same
 * dataset, ZQueryReifen. The page starts locked. aendernUmschalten opens both panels, and either
 * speichern or a second press on the same button locks them again through bearbeitenBeenden. The
 * distance labels are not bound to a column: ReifenLaufleistungAnzeigen computes them from the
 * vehicle's KMSTAND and the axle readings whenever one of the two datasets signals a change. Index
 * 0 means summer and index 1 winter in both member arrays.
 */
#include "vehicles/gui/ReifenSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAendernHinweis = QStringLiteral("Aendern Sie die Reifendaten des Fahrzeugs");
const QString kCancelHinweis =
    QString::fromUtf8("Abbrechen - verwerfen Sie die gemachten Änderungen");

// "So"/"Wi" in control names, "SO"/"WI" in columns.
QString satzkuerzel(bool sommer) {
    return sommer ? QStringLiteral("So") : QStringLiteral("Wi");
}

// Fills a column pattern with axle and set, the set in upper case: "ACHSE%1_REIFEN_KM_%2" with
// axle 3 and winter gives ACHSE3_REIFEN_KM_WI. The edit fields and the distance computation both
// take their names from here, so an exception added here reaches both.
QString spalte(const char* muster, int achse, bool sommer) {
    // Axle 7's summer tread is stored in a column with a trailing 1.
    if (QLatin1String(muster) == QLatin1String("ACHSE%1_REIFEN_PROFIL_MM_%2") && achse == 7 &&
        sommer)
        return QStringLiteral("ACHSE7_REIFEN_PROFIL_MM_SO1");
    return QString::fromLatin1(muster).arg(achse).arg(satzkuerzel(sommer).toUpper());
}

} // namespace

ReifenSeite::ReifenSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fahrzeugseite(dienste, QStringLiteral("TabSheetMainReifenverwaltung"),
                    &Arbeitsplatzrechte::ReifenSehen, parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* kopf = new QLabel(QStringLiteral("Reifenverwaltung"), this);
    kopf->setObjectName(QStringLiteral("LblReifenUeberschrift"));
    QFont f = kopf->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    kopf->setFont(f);
    v->addWidget(kopf);

    auto* leiste = new QHBoxLayout;
    aendernKnopf_ = werkzeugknopf(QStringLiteral("SpeedBtnReifenAendern"),
                                  QString::fromUtf8("&Ändern"), kAendernHinweis, this);
    speichernKnopf_ =
        werkzeugknopf(QStringLiteral("SpeedBtnReifenSpeichern"), QStringLiteral("&Speichern"),
                      QStringLiteral("Speichern Sie die neuen oder geänderten Reifendaten"), this);
    // Saving stays off until aendernUmschalten opens the panels.
    speichernKnopf_->setEnabled(false);
    leiste->addWidget(aendernKnopf_);
    leiste->addWidget(speichernKnopf_);
    leiste->addStretch(1);
    v->addLayout(leiste);
    connect(aendernKnopf_, &QToolButton::clicked, this, &ReifenSeite::aendernUmschalten);
    connect(speichernKnopf_, &QToolButton::clicked, this, &ReifenSeite::speichern);

    auto* reifen = new QTabWidget(this);
    reifen->setObjectName(QStringLiteral("PageCtrlReifen"));
    // Summer comes first, so tab 0 is the summer set, just as index 0 is in panels_ and
    // laufleistung_.
    for (const bool sommer : {true, false})
        reifen->addTab(satzAufbauen(sommer),
                       sommer ? QStringLiteral("Sommerreifen") : QStringLiteral("Winterreifen"));
    reifen->setCurrentIndex(0);
    v->addWidget(reifen, 1);

    // The distances follow the vehicle and its tyre row.
    Dataset& r = dienste_.dm.ZQueryReifen;
    // A braced list needs elements of one type, so a signal can join this loop only if its
    // signature matches the other three.
    for (auto signal : {&Dataset::neuGeladen, &Dataset::geoeffnet, &Dataset::geschlossen})
        connect(&r, signal, this, [this] { ReifenLaufleistungAnzeigen(); });
    connect(&r, &Dataset::aktuelleZeileGewechselt, this, [this] { ReifenLaufleistungAnzeigen(); });
    // A saved (or dropped) tyre row shows its distances again.
    connect(&r, &Dataset::zustandGewechselt, this, [this](Dataset::Zustand z) {
        if (z == Dataset::Zustand::Anzeigen)
            ReifenLaufleistungAnzeigen();
    });
    // A change of vehicle needs its own connection, because KMSTAND comes from the vehicle dataset
    // and not from the tyre row.
    connect(&fahrzeuge(), &Dataset::aktuelleZeileGewechselt, this,
            [this] { ReifenLaufleistungAnzeigen(); });
    // The connections react only to later changes, so the first display needs a direct call. It
    // must follow satzAufbauen, which fills laufleistung_; the method clears those labels without
    // a null check.
    ReifenLaufleistungAnzeigen();
}

// Builds one tab and enters its panel and its seven distance labels in the member arrays. The
// returned widget has no parent yet; addTab in the constructor takes it over.
QWidget* ReifenSeite::satzAufbauen(bool sommer) {
    const QString s = satzkuerzel(sommer);
    auto* seite = new QWidget;
    seite->setObjectName(sommer ? QStringLiteral("TabSheetSommerreifen")
                                : QStringLiteral("TabSheetWinterreifen"));
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(2, 2, 2, 2);
    auto* kopf = new QLabel(
        sommer ? QStringLiteral("Sommer-Reifen") : QStringLiteral("Winter-Reifen"), seite);
    kopf->setObjectName(QStringLiteral("LblReifenKopf") + s);
    // A label does not paint its background by default, so without this the coloured bar behind
    // the white text would be missing.
    kopf->setAutoFillBackground(true);
    kopf->setMargin(3);
    QPalette p = kopf->palette();
    p.setColor(QPalette::Window, sommer ? QColor(0, 128, 0) : QColor(0, 0, 160));
    p.setColor(QPalette::WindowText, Qt::white);
    kopf->setPalette(p);
    QFont fett = kopf->font();
    fett.setBold(true);
    kopf->setFont(fett);
    v->addWidget(kopf);

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanReifen") + s);
    // Only the panel is disabled, not the whole tab, so the coloured heading keeps its look.
    // Disabling the panel locks all fields inside it at once.
    panel->setEnabled(false);
    panels_[sommer ? 0 : 1] = panel;
    auto* g = new QGridLayout(panel);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    Dataset& r = dienste_.dm.ZQueryReifen;
    const QStringList titel = {
        QStringLiteral("Reifentyp:"), QStringLiteral("Profil/mm:"),
        QStringLiteral("Bemerkung:"), QStringLiteral("Mont.-Datum:"),
        QStringLiteral("Mont. Km.:"), QStringLiteral("Laufleistung Km. (ca.):")};
    // Titles occupy grid row 0 from column 1 on, because column 0 holds the axle captions. Index
    // 4, the mounting odometer, therefore stands in column 5, above the fields with the same
    // tooltip.
    for (int i = 0; i < titel.size(); ++i) {
        auto* l = new QLabel(titel[i], panel);
        l->setObjectName(QStringLiteral("LblReifenTitel%1%2").arg(i + 1).arg(s));
        if (i == 4)
            l->setToolTip(QStringLiteral("Montage Kilometerstand"));
        g->addWidget(l, 0, i + 1);
    }
    // The axle number is also the grid row, 1 to 7, below the titles in row 0. Only the label
    // array counts from 0, hence achse - 1 further down.
    for (int achse = 1; achse <= 7; ++achse) {
        const QString a = QString::number(achse);
        auto* l = new QLabel(QStringLiteral("%1. Achse:").arg(achse), panel);
        l->setObjectName(QStringLiteral("LblAchse%1%2").arg(achse).arg(s));
        g->addWidget(l, achse, 0);
        auto* typ = new DBComboBox(true, panel);
        typ->setObjectName(QStringLiteral("DBCmbBoxAchse%1Reifentyp%2").arg(a, s));
        typ->binden(&r, spalte("ACHSE%1_REIFENTYP_%2", achse, sommer));
        typ->bindung().setDialogdienst(&dienste_.dialoge);
        nachschlagelisteBinden(typ, QStringLiteral("N_REIFENTYP"), QStringLiteral("Reifentyp"));
        // A tyre name such as "Hankook Winter i*cept RS3" whole.
        typ->setMinimumContentsLength(20);
        typ->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        g->addWidget(typ, achse, 1);
        // Pairs of control name and column pattern, in grid order from column 2. The widget type,
        // length limit and width below are chosen by column number, so reordering these entries
        // means adapting those conditions too.
        const std::pair<const char*, const char*> felder[] = {
            {"DBEditAchse%1ProfilMM%2", "ACHSE%1_REIFEN_PROFIL_MM_%2"},
            {"DBEditAchse%1Bemerkung%2", "ACHSE%1_REIFEN_BEMERKUNG_%2"},
            {"DBEditAchse%1ReifenDatum%2", "ACHSE%1_REIFEN_LINKS_DATUM_%2"},
            {"DBEditAchse%1ReifenKm%2", "ACHSE%1_REIFEN_KM_%2"}};
        // Runs through 2 tread, 3 remark, 4 date and 5 odometer reading. Column 6 is left for the
        // computed distance.
        int sp = 2;
        for (const auto& [name, muster] : felder) {
            DBEdit* e = sp == 4 ? new DBDateEdit(panel) : new DBEdit(panel);
            e->setObjectName(QString::fromLatin1(name).arg(a, s));
            e->binden(&r, spalte(muster, achse, sommer));
            e->bindung().setDialogdienst(&dienste_.dialoge);
            if (sp == 5)
                e->setToolTip(QStringLiteral("Montage Kilometerstand"));
            // An axle's remark is a short note, however wide the column.
            if (sp == 3)
                e->setHoechstlaenge(30);
            // Numbers and dates whole; type and remark take the rest.
            if (sp != 3)
                mindestbreiteFuer(e, sp == 2   ? QStringLiteral("88,88")
                                     : sp == 4 ? QStringLiteral("88.88.88888")
                                               : QStringLiteral("8888888"));
            g->addWidget(e, achse, sp++);
        }
        auto* km = new QLabel(panel);
        km->setObjectName(QStringLiteral("LblAchse%1Reifen%2GelaufenKm").arg(a, s));
        km->setMinimumWidth(80);
        laufleistung_[sommer ? 0 : 1][achse - 1] = km;
        g->addWidget(km, achse, 6);
    }
    // Type and remark get the room; numbers and dates keep their width.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    const QString satz = sommer ? QStringLiteral("Sommer") : QStringLiteral("Winter");
    const std::tuple<const char*, QString, const char*> satzfelder[] = {
        {"R.-Größe:", QStringLiteral("DBEditReifengroesse") + satz, "REIFENGROESSE_%1"},
        {"R.-Preis:",
         sommer ? QStringLiteral("DBEditreifenpreisSommer")
                : QStringLiteral("DBEditReifenpreisWinter"),
         "REIFENPREIS_%1"},
        {"Bemerkungen:", QStringLiteral("DBEditReifenBemerkungen") + satz, "REIFENBEMERKUNG_%1"}};
    // The first row after axles 1 to 7. The three set fields take rows 8, 9 and 10, which leaves
    // zeile at 11 for the stretch that pushes everything upwards.
    int zeile = 8;
    for (const auto& [titelText, name, muster] : satzfelder) {
        auto* l = new QLabel(QString::fromUtf8(titelText), panel);
        auto* e = new DBEdit(panel);
        e->setObjectName(name);
        e->binden(&r, QString::fromLatin1(muster).arg(s.toUpper()));
        e->bindung().setDialogdienst(&dienste_.dialoge);
        beschriftungZuordnen(l, e);
        g->addWidget(l, zeile, 0);
        // Spans columns 1 to 3, so these fields are as wide as type, tread and remark together.
        g->addWidget(e, zeile, 1, 1, 3);
        ++zeile;
    }
    g->setRowStretch(zeile, 1);
    v->addWidget(panel, 1);
    return seite;
}

// Can arrive while the panels are open, so the save button depends on both the right and the edit
// mode. The dataset itself is also set read-only when the right is missing.
void ReifenSeite::rechteAnwenden(const Arbeitsplatzrechte& rechte) {
    darfAendern_ = rechte.ReifenAendern;
    dienste_.dm.ZQueryReifen.setNurLesen(!darfAendern_);
    speichernKnopf_->setEnabled(darfAendern_ && aendern_);
}

// The first press opens both panels, as both sets belong to the same row. The second press drops
// pending changes and reloads.
void ReifenSeite::aendernUmschalten() {
    if (!aendern_) {
        aendern_ = true;
        for (QWidget* p : panels_)
            p->setEnabled(true);
        aendernKnopf_->setText(QStringLiteral("&Cancel"));
        aendernKnopf_->setToolTip(kCancelHinweis);
        speichernKnopf_->setEnabled(darfAendern_);
        return;
    }
    Dataset& r = dienste_.dm.ZQueryReifen;
    try {
        // Only a row being edited or inserted has something to cancel; the reload afterwards runs
        // in either case.
        if (r.zustand() == Dataset::Zustand::Bearbeiten ||
            r.zustand() == Dataset::Zustand::Einfuegen)
            r.abbrechen();
        r.aktualisieren();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "tyres, cancel:" << f.text();
    }
    // Reached after a database error as well, so a failed reload cannot leave the page stuck in
    // edit mode.
    bearbeitenBeenden();
}

void ReifenSeite::bearbeitenBeenden() {
    aendern_ = false;
    for (QWidget* p : panels_)
        p->setEnabled(false);
    aendernKnopf_->setText(QString::fromUtf8("&Ändern"));
    aendernKnopf_->setToolTip(kAendernHinweis);
    speichernKnopf_->setEnabled(false);
}

// Stores the row, reloads it and locks the panels. On a refused save, a database error or an
// Abbruch it returns before bearbeitenBeenden, so the panels stay open and the input can be
// corrected or cancelled.
void ReifenSeite::speichern() {
    if (!darfAendern_)
        return;
    Dataset& r = dienste_.dm.ZQueryReifen;
    try {
        // With no edit under way the save is skipped, and the press only reloads and ends the edit
        // mode.
        if ((r.zustand() == Dataset::Zustand::Bearbeiten ||
             r.zustand() == Dataset::Zustand::Einfuegen) &&
            !r.speichern())
            return; // the row keeps its state; a rule said why
        r.aktualisieren();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "tyres, save:" << f.text();
        dienste_.dialoge.fehler(Meldung(1376));
        return;
    } catch (const Abbruch&) {
        return;
    }
    bearbeitenBeenden();
}

// Clears every label first, so each early return leaves blanks and not the distances of the
// previous vehicle. A missing reading or row is no error and returns true.
bool ReifenSeite::ReifenLaufleistungAnzeigen() {
    for (auto& satz : laufleistung_)
        for (QLabel* l : satz)
            l->clear();
    try {
        Dataset& st = fahrzeuge();
        // A closed dataset or a missing current row counts as reading 0, which ends the method
        // just below.
        const qint64 k = st.istOffen() && st.aktuelleZeile() >= 0
                             ? st.wert(QStringLiteral("KMSTAND")).toInt64()
                             : 0;
        if (k <= 0)
            return true;
        Dataset& r = dienste_.dm.ZQueryReifen;
        if (!r.istOffen() || r.aktuelleZeile() < 0)
            return true;
        for (const bool sommer : {true, false})
            for (int achse = 1; achse <= 7; ++achse) {
                const qint64 m = r.wert(spalte("ACHSE%1_REIFEN_KM_%2", achse, sommer)).toInt64();
                // An axle without a positive mounting reading keeps its blank label. With the
                // vehicle at 85000, a mounting reading of 60000 shows 25000, while 90000 would
                // give a negative distance and shows 0.
                if (m > 0)
                    laufleistung_[sommer ? 0 : 1][achse - 1]->setText(
                        QString::number(qMax<qint64>(0, k - m)));
            }
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "tyre distances:" << f.text();
        return false;
    }
    return true;
}
