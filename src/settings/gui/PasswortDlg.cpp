/*
 * Builds a modal password prompt and runs it on demand. passwortErfragen blocks in exec() and
 * reads the edit only after OK, so a cancelled prompt gives nullopt, while OK on an empty edit
 * gives an empty string; callers can tell the two apart.
 */
#include "settings/gui/PasswortDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Paßwort-Dialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Bitte das Paßwort eingeben:"), this);
    text->setObjectName(QStringLiteral("LblPassword"));
    v->addWidget(text);

    eingabe_ = new QLineEdit(this);
    eingabe_->setObjectName(QStringLiteral("EditPassword"));
    eingabe_->setEchoMode(QLineEdit::Password);
    // A star for every character, whatever the style shows by default.
    eingabe_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    eingabe_->setMaxLength(kMaxZeichen);
    text->setBuddy(eingabe_);
    v->addWidget(eingabe_);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    // As the default button it also answers Enter, so the entry can be confirmed without leaving
    // the edit.
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    v->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumWidth(260);
}

QString TPasswordDlg::passwort() const {
    return eingabe_->text();
}

void TPasswordDlg::showEvent(QShowEvent* e) {
    // Clearing happens on showing, not on closing, so passwort() still has the entry after exec()
    // returns. Whoever keeps a dialog for reuse must read it before showing the dialog again.
    eingabe_->clear();
    eingabe_->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(e);
}

std::optional<QString> passwortErfragen(QWidget* parent) {
    TPasswordDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.passwort();
}
