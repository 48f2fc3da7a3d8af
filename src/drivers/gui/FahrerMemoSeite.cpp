/*
 * Shows one text field bound to the MEMO column of ZQueryFahrer, under a save button that goes
 * through AktuellenFahrerSpeichern. The page keeps no driver of its own: display and saving both
 * work on the dataset's current row.
 */
#include "drivers/gui/FahrerMemoSeite.h"

#include "data/DataModuleFuhrpark.h"
#include "drivers/gui/Fahrerseitenhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QToolButton>
#include <QVBoxLayout>

FahrerMemoSeite::FahrerMemoSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetFahrerMemo"), nullptr, parent) {
    auto* l = new QVBoxLayout(this);
    auto* speichern =
        werkzeugknopf(QStringLiteral("SpeedBtnFahrerMemoSpeichern"), QStringLiteral("&Speichern"),
                      QStringLiteral("Speichert das Memo"), this);
    connect(speichern, &QToolButton::clicked, this,
            [this] { AktuellenFahrerSpeichern(dienste_, 1870); });
    l->addWidget(speichern, 0, Qt::AlignLeft);
    memo_ = new DBMemo(this);
    memo_->setObjectName(QStringLiteral("DBMemoFahrer"));
    memo_->bindung().setDialogdienst(&dienste_.dialoge);
    memo_->binden(&dienste_.dm.ZQueryFahrer, QStringLiteral("MEMO"));
    // Connected after binden, so a text change during the binding is not passed on.
    connect(memo_, &QPlainTextEdit::textChanged, this, &FahrerMemoSeite::memoGeaendert);
    l->addWidget(memo_, 1);
}

// Nothing is trimmed, so blanks alone count as text.
bool FahrerMemoSeite::hatText() const {
    return !memo_->toPlainText().isEmpty();
}

void FahrerMemoSeite::fokussieren() {
    memo_->setFocus();
}
