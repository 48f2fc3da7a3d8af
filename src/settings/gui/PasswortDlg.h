#pragma once

// The entry of the settings password: a masked edit of at most ten
// characters, OK and "&Abbrechen". Every showing starts with an empty edit
// that has the cursor.

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxZeichen = 10;

    explicit TPasswordDlg(QWidget* parent = nullptr);

    QString passwort() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* eingabe_ = nullptr;
};

// Asks for the settings password: the entry, or nothing when cancelled.
// Windows take one of these so that tests can script the entries.
using Passwortabfrage = std::function<std::optional<QString>()>;

// Asks with a TPasswordDlg over parent, modally.
std::optional<QString> passwortErfragen(QWidget* parent);
