/*
 * Shows the settings of the e-mail reminder as a form and carries them between the fields and the
 * settings file. The constructor builds the fields and has laden fill them; speichern goes the
 * other way through ausFeldern. stand packs all input fields into one string, and geaendert
 * compares it with gespeicherterStand_, which laden and a successful speichern renew. speichern
 * does not call pruefen, so a caller that wants the addresses checked first has to do that itself.
 */
#include "reminders/gui/ErinnerungSeite.h"

#include "base/Dialogdienst.h"
#include "ui/DBWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

ErinnerungSeite::ErinnerungSeite(Dialogdienst& dialoge, const QString& oeffentlich, QWidget* parent)
    : QWidget(parent), dialoge_(dialoge), oeffentlich_(oeffentlich) {
    setObjectName(QStringLiteral("ErinnerungSeite"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // Fields as wide as an address needs, not as the window.
    f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Gives each row its object name, tooltip and label in the same way. Only line edits get the
    // minimum width; spin boxes and the combo box keep their own size.
    const auto zeile = [&](const QString& text, QWidget* w, const QString& name,
                           const QString& hinweis) {
        w->setObjectName(name);
        w->setToolTip(hinweis);
        if (qobject_cast<QLineEdit*>(w))
            w->setMinimumWidth(380);
        auto* l = new QLabel(text, this);
        beschriftungZuordnen(l, w);
        f->addRow(l, w);
    };
    server_ = new QLineEdit(this);
    zeile(QStringLiteral("Mailserver:"), server_, QStringLiteral("EditMailServer"),
          QStringLiteral("Name oder Adresse des SMTP-Servers"));
    port_ = new QSpinBox(this);
    port_->setRange(1, 65535);
    zeile(QStringLiteral("Port:"), port_, QStringLiteral("SpinMailPort"),
          QStringLiteral("587 für STARTTLS, 465 für SMTPS, 25 für ein internes Relais"));
    sicherheit_ = new QComboBox(this);
    // The second argument is the word that MailsicherheitName returns and MailsicherheitAusName
    // understands. laden and ausFeldern rely on it, so the visible text may change but this word
    // may not.
    sicherheit_->addItem(QStringLiteral("STARTTLS"), QStringLiteral("starttls"));
    sicherheit_->addItem(QStringLiteral("SMTPS"), QStringLiteral("smtps"));
    sicherheit_->addItem(QStringLiteral("keine (internes Relais)"), QStringLiteral("keine"));
    zeile(QStringLiteral("Sicherheit:"), sicherheit_, QStringLiteral("CmbBoxMailSicherheit"),
          QStringLiteral("Verschlüsselung der Verbindung zum Mailserver"));
    absender_ = new QLineEdit(this);
    zeile(QStringLiteral("Absender:"), absender_, QStringLiteral("EditMailAbsender"),
          QStringLiteral("Adresse, von der die Erinnerungen kommen"));
    empfaenger_ = new QLineEdit(this);
    zeile(QStringLiteral("Empfänger:"), empfaenger_, QStringLiteral("EditMailEmpfaenger"),
          QStringLiteral("Adressen der Fuhrparkleitung, durch Komma getrennt"));
    benutzer_ = new QLineEdit(this);
    zeile(QStringLiteral("Benutzer:"), benutzer_, QStringLiteral("EditMailBenutzer"),
          QStringLiteral("Anmeldename am Mailserver; leer: ohne Anmeldung"));
    passwort_ = new QLineEdit(this);
    passwort_->setEchoMode(QLineEdit::Password);
    zeile(QStringLiteral("Passwort:"), passwort_, QStringLiteral("EditMailPasswort"),
          QStringLiteral("Wird nur in der Datei Erinnerung.ini dieser Installation gespeichert"));
    tage_ = new QSpinBox(this);
    tage_->setRange(0, 3650);
    zeile(QStringLiteral("Tage voraus:"), tage_, QStringLiteral("SpinMailTage"),
          QStringLiteral("Termine, die in so vielen Tagen fällig werden, kommen in die E-Mail"));
    fahrer_ = new QCheckBox(QStringLiteral("Fahrer mit E-Mail-Adresse erhalten ihre eigenen "
                                           "Termine"),
                            this);
    fahrer_->setObjectName(QStringLiteral("CheckMailFahrer"));
    // The check box carries its own text, so it gets an empty label and does not go through zeile.
    f->addRow(QString(), fahrer_);
    v->addLayout(f);
    warnung_ = new QLabel(this);
    warnung_->setObjectName(QStringLiteral("LblMailWarnung"));
    warnung_->setWordWrap(true);
    warnung_->setStyleSheet(QStringLiteral("color: #b00000;"));
    v->addWidget(warnung_);
    auto* hinweis = new QLabel(QStringLiteral("Versand täglich, z. B. per cron: "
                                              "fuhrpark-cli erinnern"),
                               this);
    hinweis->setObjectName(QStringLiteral("LblMailHinweis"));
    v->addWidget(hinweis);
    v->addStretch(1);
    // Must come last, because laden writes to the fields and to warnung_, which all have to exist
    // by then. It can show an error dialog while the page is still being built.
    laden();
}

void ErinnerungSeite::laden() {
    Erinnerungseinstellungen e;
    QString fehler;
    // After a failed read the fields are filled all the same, from what e then holds.
    if (!ErinnerungseinstellungenLesen(oeffentlich_, &e, &fehler))
        dialoge_.fehler(fehler);
    const Mailzugang& z = e.zugang;
    server_->setText(z.server);
    port_->setValue(z.port);
    // All three security values have an entry. A new one without an entry would give -1 and leave
    // the box without a selection.
    sicherheit_->setCurrentIndex(sicherheit_->findData(MailsicherheitName(z.sicherheit)));
    absender_->setText(z.absender);
    empfaenger_->setText(e.empfaenger.join(QStringLiteral(", ")));
    benutzer_->setText(z.benutzer);
    passwort_->setText(z.passwort);
    tage_->setValue(e.tage);
    fahrer_->setChecked(e.fahrerBenachrichtigen);
    // Taken from the fields and not from e, because a widget may adjust a value: 5000 days become
    // 3650 in the spin box. Compared with e, the page would look changed before anyone touched it.
    gespeicherterStand_ = stand();
    warnungZeigen();
}

// The separator is a control character, so that "ab" and "c" in neighbouring fields differ from
// "a" and "bc". The texts go in untrimmed, so a blank added at the end counts as a change. The
// string contains the password and must not be logged or shown.
QString ErinnerungSeite::stand() const {
    return QStringList{server_->text(),
                       QString::number(port_->value()),
                       sicherheit_->currentData().toString(),
                       absender_->text(),
                       empfaenger_->text(),
                       benutzer_->text(),
                       passwort_->text(),
                       QString::number(tage_->value()),
                       fahrer_->isChecked() ? QStringLiteral("J") : QStringLiteral("N")}
        .join(QChar(0x1f));
}

bool ErinnerungSeite::geaendert() const {
    // Typing a value and then restoring the old one counts as unchanged.
    return stand() != gespeicherterStand_;
}

Erinnerungseinstellungen ErinnerungSeite::ausFeldern() const {
    Erinnerungseinstellungen e;
    Mailzugang& z = e.zugang;
    z.server = server_->text().trimmed();
    z.port = port_->value();
    // Without a selection the data is empty, the name is not recognised and STARTTLS is used, not
    // an unencrypted connection.
    z.sicherheit = MailsicherheitAusName(sicherheit_->currentData().toString())
                       .value_or(Mailsicherheit::Starttls);
    z.absender = absender_->text().trimmed();
    z.benutzer = benutzer_->text().trimmed();
    // Not trimmed like the other texts, because blanks can belong to a password.
    z.passwort = passwort_->text();
    e.empfaenger = AdressenAusText(empfaenger_->text());
    e.tage = tage_->value();
    e.fahrerBenachrichtigen = fahrer_->isChecked();
    return e;
}

QString ErinnerungSeite::pruefen() const {
    // Checks the trimmed values that speichern would write, not the raw field texts.
    const Erinnerungseinstellungen e = ausFeldern();
    // An empty sender passes, and so does an empty list of recipients, so a page not filled in yet
    // can be saved.
    if (!e.zugang.absender.isEmpty() && !AdresseGueltig(e.zugang.absender))
        return QStringLiteral("E-Mail-Erinnerung: Die Absenderadresse \"%1\" ist ungültig.")
            .arg(e.zugang.absender);
    for (const QString& a : e.empfaenger)
        if (!AdresseGueltig(a))
            return QStringLiteral("E-Mail-Erinnerung: Die Empfängeradresse \"%1\" ist ungültig.")
                .arg(a);
    return {};
}

bool ErinnerungSeite::speichern(QString* fehler) {
    const bool ok = ErinnerungseinstellungenSpeichern(oeffentlich_, ausFeldern(), fehler);
    // After a failure the old state stays, so geaendert still reports the unsaved input.
    if (ok)
        gespeicherterStand_ = stand();
    // Asked again after success and failure alike, so that the warning fits the file as it now is.
    warnungZeigen();
    return ok;
}

void ErinnerungSeite::warnungZeigen() {
    const QString w = ErinnerungsdateiWarnung(oeffentlich_);
    warnung_->setText(w);
    // Hidden when empty, so that the label takes no room in the layout.
    warnung_->setVisible(!w.isEmpty());
}
