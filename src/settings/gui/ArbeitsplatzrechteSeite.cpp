/*
 * Shows this workstation's rights as check boxes over its SYSTEMPRV row and guards them with the
 * settings password. Access hangs on one thing, whether the panel is enabled: a matching entry
 * enables it, and saving or reopening the settings disables it again. Entries come through a
 * replaceable query function and go to the password object, which works on the SYSTEM row, so
 * rights and password live in two different datasets. Giving a new password is a separate dialogue
 * that neither needs nor changes the state of the panel.
 */
#include "settings/gui/ArbeitsplatzrechteSeite.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "data/DataModuleFuhrpark.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kKopfGesperrt = QStringLiteral("Arbeitsplatzeinstellungen (geschützt)");
const QString kKopfOffen = QStringLiteral("Arbeitsplatzeinstellungen (änderbar)");
const QString kAendern = QStringLiteral("Än&dern");
const QString kRechteSpeichern = QStringLiteral("Rechte speichern");
const QString kAbgebrochen = QStringLiteral("Der Vorgang wurde abgebrochen.");

// One line of the panel: what the rights are about, and the columns of its
// two rights (the vehicle master data has only the right to change; its
// box stands in the column of the changing rights).
struct Bereich {
    const char* text;
    // Null where an area has no separate right to look at it; the constructor then builds no box
    // but still counts the column.
    const char* sehen;
    const char* aendern;
};
// The column names serve twice, as the bound SYSTEMPRV column and as the tail of the box's object
// name, so a name changed here changes both. Nine areas with two rights and one with a single
// right make the nineteen boxes.
const Bereich kBereiche[] = {
    {"Fahrzeug-Stammdaten", nullptr, "R_STAMMDATEN_AENDERN"},
    {"Fahrer-Stammdaten", "R_FAHRERSTAMMDATEN_SEHEN", "R_FAHRERSTAMMDATEN_AENDERN"},
    {"Bilder", "R_BILDER_SEHEN", "R_BILDER_AENDERN"},
    {"Dokumente", "R_DOKUMENTE_SEHEN", "R_DOKUMENTE_AENDERN"},
    {"Termine", "R_TERMINE_SEHEN", "R_TERMINE_AENDERN"},
    {"Disposition", "R_DISPO_SEHEN", "R_DISPO_AENDERN"},
    {"Variable Kosten", "R_VARKOSTEN_SEHEN", "R_VARKOSTEN_AENDERN"},
    {"Historie", "R_HISTORIE_SEHEN", "R_HISTORIE_AENDERN"},
    {"Reifen", "R_REIFEN_SEHEN", "R_REIFEN_AENDERN"},
    {"Schäden", "R_SCHADEN_SEHEN", "R_SCHADEN_AENDERN"},
};

} // namespace

// The default query asks for window() when it is called, not now: the page is put into its tab
// only after construction, so its top-level window is not yet the settings window here.
ArbeitsplatzrechteSeite::ArbeitsplatzrechteSeite(const Fensterdienste& dienste, QWidget* parent)
    : QWidget(parent), dienste_(dienste), passwort_(dienste.dm.ZTblSystem),
      abfrage_([this] { return passwortErfragen(window()); }) {
    setObjectName(QStringLiteral("TabSheetArbeitsplatzrechte"));
    Dataset* prv = &dienste_.dm.ZTblSystemPrv;

    auto* v = new QVBoxLayout(this);
    kopf_ = fetteBeschriftung(kKopfGesperrt, this);
    kopf_->setObjectName(QStringLiteral("LblKopfRechte"));
    // Taken before the heading is ever coloured, so that sperren() can go back to the normal look
    // and entsperren() can start from it.
    kopfPalette_ = kopf_->palette();
    v->addWidget(kopf_);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanRechte"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel_ = panel;
    auto* g = new QGridLayout(panel);
    g->setHorizontalSpacing(24);
    g->addWidget(fetteBeschriftung(QStringLiteral("Sehen"), panel), 0, 0);
    g->addWidget(fetteBeschriftung(QStringLiteral("Ändern"), panel), 0, 1);
    int zeile = 1;
    // Row 0 holds the two headings, so the areas fill rows 1 to 10. Column 0 takes the right to
    // see, column 1 the right to change.
    for (const Bereich& b : kBereiche) {
        const QString text = QString::fromUtf8(b.text);
        int spalte = 0;
        for (const char* recht : {b.sehen, b.aendern}) {
            if (recht) {
                auto* box = new DBCheckBox(
                    QStringLiteral("%1 %2").arg(text, spalte == 0 ? QStringLiteral("sehen")
                                                                  : QStringLiteral("ändern")),
                    panel);
                box->setObjectName(QStringLiteral("DBChkBox") + QLatin1String(recht));
                box->binden(prv, QLatin1String(recht));
                box->bindung().setDialogdienst(&dienste_.dialoge);
                g->addWidget(box, zeile, spalte);
            }
            // Counted even when no box was built; otherwise the single right of the vehicle master
            // data would slip into the column "Sehen".
            ++spalte;
        }
        ++zeile;
    }
    auto* name = new DBEdit(panel);
    name->setObjectName(QStringLiteral("DBEditArbeitsstationsname"));
    name->binden(prv, QStringLiteral("ARBEITSSTATIONSNAME"));
    name->bindung().setDialogdienst(&dienste_.dialoge);
    name->setToolTip(QStringLiteral("Name Ihres Arbeitsplatzes f. Dispositionen etc."));
    mindestbreiteFuer(name, QString(30, QLatin1Char('W')).left(22));
    auto* nameText = beschriftung(QStringLiteral("Arbeitsplatzname:"),
                                  QStringLiteral("LblArbeitsstationsname"), panel);
    nameText->setBuddy(name);
    name->bindung().setBeschriftung(nameText);
    // An empty row 11 of 8 pixels sets the name apart; the increment puts the name line itself in
    // row 12.
    g->setRowMinimumHeight(zeile++, 8);
    auto* namenszeile = new QHBoxLayout;
    namenszeile->setSpacing(8);
    namenszeile->addWidget(nameText);
    namenszeile->addWidget(name);
    namenszeile->addStretch();
    g->addLayout(namenszeile, zeile, 0, 1, 2);
    g->setColumnStretch(2, 1);
    v->addWidget(panel);

    auto* knoepfe = new QHBoxLayout;
    btnPassword_ = new QPushButton(kAendern, this);
    btnPassword_->setObjectName(QStringLiteral("BtnPassword"));
    btnPassword_->setToolTip(QStringLiteral("Nach Eingabe des Paßworts die Rechte ändern"));
    btnNeuesPasswort_ = new QPushButton(QStringLiteral("&Neues Paßwort vergeben"), this);
    btnNeuesPasswort_->setObjectName(QStringLiteral("BtnNeuesPasswort"));
    knoepfe->addWidget(btnPassword_);
    knoepfe->addWidget(btnNeuesPasswort_);
    knoepfe->addStretch();
    v->addLayout(knoepfe);
    v->addStretch();

    connect(btnPassword_, &QPushButton::clicked, this, &ArbeitsplatzrechteSeite::BtnPasswordClick);
    connect(btnNeuesPasswort_, &QPushButton::clicked, this,
            &ArbeitsplatzrechteSeite::BtnNeuesPasswortClick);
    // Comes last because it sets the texts, width and palette of widgets that must exist by then.
    // The page thus starts locked.
    sperren();
}

bool ArbeitsplatzrechteSeite::gesperrt() const {
    // There is no separate flag: the enabled state of the panel is the lock. Qt also reports a
    // widget as disabled while one of its parents is, which would count as locked here.
    return !panel_->isEnabled();
}

// Disabling the panel disables the boxes and the name field in it at once. Nothing is saved or
// dropped here, and a second call changes nothing, so it can run at every opening.
void ArbeitsplatzrechteSeite::sperren() {
    panel_->setEnabled(false);
    btnPassword_->setText(kAendern);
    btnPassword_->setFixedWidth(kKnopfbreiteGesperrt);
    kopf_->setText(kKopfGesperrt);
    kopf_->setPalette(kopfPalette_);
}

void ArbeitsplatzrechteSeite::entsperren() {
    panel_->setEnabled(true);
    btnPassword_->setText(kRechteSpeichern);
    btnPassword_->setFixedWidth(kKnopfbreiteOffen);
    kopf_->setText(kKopfOffen);
    // Starts from the kept palette, not the present one, so that only the text colour differs from
    // the locked look.
    QPalette rot = kopfPalette_;
    rot.setColor(QPalette::WindowText, Qt::red);
    kopf_->setPalette(rot);
}

bool ArbeitsplatzrechteSeite::pruefen(const QString& eingabe) {
    try {
        return passwort_.pruefen(eingabe);
    } catch (const fb::Error& e) {
        // The user sees the database message first, then the caller's own message for an entry
        // that does not match.
        dienste_.dialoge.fehler(Datenbankfehlertext(e));
        return false;
    }
}

// One button with two meanings, told apart by the lock: open means save and lock, locked means ask
// for the password and open.
void ArbeitsplatzrechteSeite::BtnPasswordClick() {
    if (!gesperrt()) {
        // What the user ticked goes into this workstation's row in one unit
        // of work. An error is only logged, the panel is locked anyway; the
        // row then shows what is stored, so that later posts of it work.
        Dataset& prv = dienste_.dm.ZTblSystemPrv;
        // Stays empty on success. A rule that stopped the post gives false and a database failure
        // throws; both end in this text, so one branch below handles them.
        QString fehler;
        try {
            if (!prv.speichern())
                fehler = QStringLiteral("eine Regel hat das Speichern verhindert");
        } catch (const fb::Error& e) {
            fehler = Datenbankfehlertext(e);
        }
        if (!fehler.isEmpty()) {
            qCWarning(lcOberflaeche) << "Arbeitsplatzrechte nicht gespeichert:" << fehler;
            try {
                // The typed values are dropped before the row is read again. The same row carries
                // settings bound on other pages, such as "Termine farbig markieren", so what is
                // pending there is saved or dropped along with the rights.
                prv.abbrechen();
                prv.aktualisieren();
            } catch (const fb::Error& e) {
                qCWarning(lcOberflaeche) << "SYSTEMPRV nicht neu gelesen:" << e.text();
            }
        }
        sperren();
        return;
    }
    const std::optional<QString> eingabe = abfrage_();
    // No value means the query was cancelled and ends silently. An empty entry is a value and goes
    // on to the check.
    if (!eingabe)
        return;
    if (!pruefen(*eingabe)) {
        dienste_.dialoge.fehler(QStringLiteral("Das Paßwort ist ungültig"));
        return;
    }
    entsperren();
}

// Nothing is written before setzen() at the end, so a cancel or a mismatch at any step leaves the
// stored password as it was.
void ArbeitsplatzrechteSeite::BtnNeuesPasswortClick() {
    Dialogdienst& d = dienste_.dialoge;
    d.information(QStringLiteral("Bitte geben Sie zunächst das bisherige Passwort ein."));
    const std::optional<QString> alt = abfrage_();
    if (!alt) {
        d.information(kAbgebrochen);
        return;
    }
    if (!pruefen(*alt)) {
        d.fehler(QStringLiteral("Das Passwort ist ungültig - der Vorgang wird abgebrochen."));
        return;
    }
    d.information(QStringLiteral("Bitte geben Sie jetzt das neue Passwort ein."));
    const std::optional<QString> neu = abfrage_();
    if (!neu) {
        d.information(kAbgebrochen);
        return;
    }
    d.information(kNeuesPasswortWiederholen);
    const std::optional<QString> wiederholt = abfrage_();
    if (!wiederholt) {
        d.information(kAbgebrochen);
        return;
    }
    // Letter case never matters for the password, so neither here.
    if (neu->toUpper() != wiederholt->toUpper()) {
        // "Haus1" and "Haus2" end here; "haus1" and "HAUS1" count as equal and go on.
        d.fehler(kNeuesPasswortVerschieden);
        return;
    }
    // Stays empty when setzen() returns false, and the message then has no second line.
    QString grund;
    try {
        if (passwort_.setzen(*neu)) {
            d.information(QStringLiteral("Das neue Passwort wurde gespeichert."));
            return;
        }
    } catch (const std::exception& e) {
        // The handler takes std::exception and not just fb::Error because building the hash can
        // fail with std::runtime_error.
        grund = Ausnahmetext(e);
    }
    d.fehler(QStringLiteral("Das neue Passwort konnte nicht gespeichert werden.") +
             (grund.isEmpty() ? QString() : QStringLiteral("\n") + grund));
}
