/*
 * Fills the page with one text field bound to the MEMO column and signals whether it holds text.
 */
#include "vehicles/gui/MemoSeite.h"

#include "ui/DBWidgets.h"

#include <QToolButton>
#include <QVBoxLayout>

MemoSeite::MemoSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fahrzeugseite(dienste, QStringLiteral("TabSheetMemo"), nullptr, parent) {
    QVBoxLayout* v =
        layoutMitSpeichernKnopf(QStringLiteral("SpeedBtnMemoSpeichern"),
                                QStringLiteral("Speichern Sie die Memoinformationen"), 1530);
    auto* memo = new DBMemo(this);
    memo->setObjectName(QStringLiteral("DBMemoFahrzeug"));
    memo->binden(&fahrzeuge(), QStringLiteral("MEMO"));
    v->addWidget(memo, 1);
    // Fires on every text change, not only when the state flips: typing "ab" emits true twice. A
    // single space counts as text.
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this, memo] { emit memoGeaendert(!memo->toPlainText().isEmpty()); });
}
