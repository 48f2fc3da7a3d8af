#include "ui/DBWidgets.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "data/DatasetModell.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

bool bearbeitungszustand(const Dataset* ds) {
    return ds && (ds->zustand() == Dataset::Zustand::Bearbeiten ||
                  ds->zustand() == Dataset::Zustand::Einfuegen);
}

// Keys that change the text of an edit; they need the edit state first.
bool aendertText(QKeyEvent* e) {
    static const QKeySequence::StandardKey aendernd[] = {QKeySequence::Paste,
                                                         QKeySequence::Cut,
                                                         QKeySequence::Undo,
                                                         QKeySequence::Redo,
                                                         QKeySequence::Delete,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfLine,
                                                         QKeySequence::DeleteCompleteLine,
                                                         QKeySequence::Backspace};
    for (auto k : aendernd)
        if (e->matches(k))
            return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

fb::Value textWert(const QString& t) {
    return t.isEmpty() ? fb::Value() : fb::Value(t);
}

// Characters a text control accepts for the field.
int feldlaenge(const Feld* f) {
    return f && f->typ == fb::ColumnType::Text && f->groesse > 0 ? f->groesse : 32767;
}

void fehlerAnzeigen(Dialogdienst* dialoge, const QString& text) {
    if (dialoge)
        dialoge->fehler(text);
    else
        qWarning("%s", qPrintable(text));
}

} // namespace

// ---------------------------------------------------------------------------
// Feldbindung

Feldbindung::Feldbindung(QWidget* control) : control_(control) {}

Feldbindung::~Feldbindung() {
    if (ds_ && uebernahmeId_ >= 0)
        ds_->uebernahmeAbmelden(uebernahmeId_);
}

void Feldbindung::binden(Dataset* ds, const QString& feld) {
    for (const auto& v : verbindungen_)
        disconnect(v);
    verbindungen_.clear();
    if (ds_ && uebernahmeId_ >= 0)
        ds_->uebernahmeAbmelden(uebernahmeId_);
    uebernahmeId_ = -1;
    ds_ = ds;
    feld_ = feld;
    geaendert_ = false;
    if (ds) {
        uebernahmeId_ = ds->uebernahmeAnmelden([this] { uebernehmen(); });
        auto neu = [this] {
            geaendert_ = false;
            aktualisieren();
        };
        verbindungen_ << connect(ds, &Dataset::geoeffnet, this, neu);
        verbindungen_ << connect(ds, &Dataset::geschlossen, this, neu);
        verbindungen_ << connect(ds, &Dataset::aktuelleZeileGewechselt, this, neu);
        // Reordering fields or re-reading keeps what the user is typing.
        verbindungen_ << connect(ds, &Dataset::neuGeladen, this, [this] { datenGewechselt(); });
        verbindungen_ << connect(ds, &Dataset::zeileGeaendert, this, [this](int zeile) {
            if (ds_ && zeile == ds_->aktuelleZeile())
                datenGewechselt();
        });
        verbindungen_ << connect(ds, &Dataset::zustandGewechselt, this, [this, neu](auto z) {
            if (z == Dataset::Zustand::Anzeigen || z == Dataset::Zustand::Geschlossen)
                neu();
            else
                datenGewechselt();
        });
        // A rule that sets this field overrides the typed text.
        verbindungen_ << connect(ds, &Dataset::feldGeaendert, this, [this, neu](const QString& n) {
            if (!intern_ && n.compare(feld_, Qt::CaseInsensitive) == 0)
                neu();
        });
    }
    aktualisieren();
}

const Feld* Feldbindung::feld() const {
    return ds_ ? ds_->feld(feld_) : nullptr;
}

void Feldbindung::setNurLesen(bool nurLesen) {
    eigenesNurLesen_ = nurLesen;
    if (nurLesenSetzen)
        nurLesenSetzen(wirksamNurLesen());
}

bool Feldbindung::nurLesen() const {
    return eigenesNurLesen_;
}

bool Feldbindung::wirksamNurLesen() const {
    return eigenesNurLesen_ || !ds_ || !ds_->istOffen() || ds_->nurLesen() ||
           ds_->basistabelle().isEmpty() || !feld();
}

bool Feldbindung::wirdBearbeitet() const {
    return bearbeitungszustand(ds_);
}

QString Feldbindung::anzeigetext() const {
    const Feld* f = feld();
    if (!f || !ds_->istOffen())
        return {};
    return DatasetModell::anzeigetext(*f, ds_->wert(f->name));
}

void Feldbindung::fehlerZeigen(const QString& text) {
    fehlerAnzeigen(dialoge_, text);
}

bool Feldbindung::bearbeitenVorbereiten() {
    if (wirksamNurLesen())
        return false;
    if (wirdBearbeitet())
        return true;
    try {
        if (ds_->bearbeiten())
            return true;
    } catch (const Abbruch&) {
    } catch (const fb::Error& e) {
        fehlerZeigen(Datenbankfehlertext(e));
    }
    geaendert_ = false;
    aktualisieren();
    return false;
}

bool Feldbindung::benutzerAenderung() {
    if (!bearbeitenVorbereiten())
        return false;
    geaendert_ = true;
    return true;
}

QString Feldbindung::bezeichnung() const {
    if (beschriftung_) {
        QString t = beschriftung_->text().trimmed();
        if (t.endsWith(QLatin1Char(':')))
            t.chop(1);
        if (!t.isEmpty())
            return t;
    }
    const Feld* f = feld();
    return f ? f->anzeigename : feld_;
}

void Feldbindung::fokussieren() {
    // Every tab widget on the way up shows the page that holds the control;
    // a page sits in the tab widget's own stack.
    for (QWidget* seite = control_; seite && !seite->isWindow(); seite = seite->parentWidget()) {
        QWidget* stapel = seite->parentWidget();
        auto* tabs = stapel ? qobject_cast<QTabWidget*>(stapel->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(seite) >= 0 && tabs->currentWidget() != seite)
            tabs->setCurrentWidget(seite);
    }
    control_->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(control_))
        e->selectAll();
}

void Feldbindung::uebernehmen(bool fokusBeiFehler) {
    if (!geaendert_ || !ds_ || !wertHolen)
        return;
    if (!wirdBearbeitet() || !feld()) {
        geaendert_ = false;
        return;
    }
    // Conversion errors go to the caller: the post fails and the input stays.
    // The message names the field by its label and the cursor goes back into
    // it, so the user sees at once what to correct.
    fb::Value wert;
    try {
        wert = ds_->umgewandelt(feld_, wertHolen(), bezeichnung());
    } catch (const fb::Error&) {
        if (fokusBeiFehler)
            fokussieren();
        throw;
    }
    intern_ = true;
    try {
        ds_->setWert(feld_, wert);
    } catch (...) {
        intern_ = false;
        throw;
    }
    intern_ = false;
    geaendert_ = false;
}

void Feldbindung::jetztUebernehmen() {
    try {
        uebernehmen();
        aktualisieren();
    } catch (const Abbruch&) {
    } catch (const fb::Error& e) {
        fehlerZeigen(Datenbankfehlertext(e));
    }
}

void Feldbindung::uebernehmenWennBearbeitet() {
    if (!geaendert_ || !wirdBearbeitet())
        return;
    try {
        uebernehmen(false);
        aktualisieren(); // shows the value as stored ("1.3.24" becomes "01.03.2024")
    } catch (const Abbruch&) {
    } catch (const fb::Error&) {
        // Stays pending; the post reports it.
    }
}

void Feldbindung::anzeigenAktualisieren() {
    geaendert_ = false;
    aktualisieren();
}

void Feldbindung::datenGewechselt() {
    if (geaendert_ && wirdBearbeitet()) {
        if (nurLesenSetzen)
            nurLesenSetzen(wirksamNurLesen());
        return;
    }
    geaendert_ = false;
    aktualisieren();
}

void Feldbindung::aktualisieren() {
    if (nurLesenSetzen)
        nurLesenSetzen(wirksamNurLesen());
    if (!anzeigen || zeigt_)
        return;
    zeigt_ = true;
    try {
        anzeigen();
    } catch (const fb::Error& e) {
        qWarning("%s", qPrintable(e.text())); // e.g. a memo that cannot be read
    }
    zeigt_ = false;
}

// ---------------------------------------------------------------------------
// DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), bindung_(this) {
    bindung_.anzeigen = [this] {
        // Setting the same text, length or alignment again would lose the
        // user's selection: the first keystroke re-reads the row before it
        // acts on the selection.
        const Feld* f = bindung_.feld();
        if (maxLength() != laenge())
            setMaxLength(laenge());
        const Qt::Alignment ausrichtung =
            (f && f->ausgerichtetRechts ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        if (alignment() != ausrichtung)
            setAlignment(ausrichtung);
        const QString t = bindung_.anzeigetext();
        if (t == text())
            return;
        setText(t);
        if (!hasFocus())
            setCursorPosition(0);
    };
    bindung_.wertHolen = [this] { return textWert(text()); };
    bindung_.nurLesenSetzen = [this](bool n) { setReadOnly(n); };
    // Changes that bypass the keyboard (context menu, drag and drop).
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (bindung_.zeigtGeradeAn() || bindung_.hatAenderung())
            return;
        const QString t = text();
        const int pos = cursorPosition();
        if (!bindung_.benutzerAenderung()) {
            bindung_.anzeigenAktualisieren();
            return;
        }
        if (text() != t) {
            setText(t);
            setCursorPosition(pos);
        }
    });
    connect(this, &QLineEdit::editingFinished, &bindung_, &Feldbindung::uebernehmenWennBearbeitet);
}

int DBEdit::laenge() const {
    const int spalte = feldlaenge(bindung_.feld());
    return hoechstlaenge_ > 0 ? qMin(hoechstlaenge_, spalte) : spalte;
}

void DBEdit::setHoechstlaenge(int zeichen) {
    hoechstlaenge_ = qMax(0, zeichen);
    setMaxLength(laenge());
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && bindung_.hatAenderung()) {
        bindung_.anzeigenAktualisieren(); // back to the stored value
        selectAll();
        return;
    }
    if (!isReadOnly() && aendertText(e) && !bindung_.bearbeitenVorbereiten()) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    // The dataset's read-only switch sends no signal.
    setReadOnly(bindung_.wirksamNurLesen());
    QLineEdit::focusInEvent(e);
}

// ---------------------------------------------------------------------------
// DBDateEdit

namespace {

QIcon kalenderSymbol(const QPalette& pal) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor linie = pal.color(QPalette::Text);
    p.setPen(QPen(linie, 2));
    p.setBrush(pal.color(QPalette::Base));
    p.drawRoundedRect(QRectF(4, 6, 24, 22), 2, 2);
    p.fillRect(QRectF(5, 7, 22, 6), QColor(0xc0, 0x30, 0x30));
    p.drawLine(QPointF(10, 3), QPointF(10, 9));
    p.drawLine(QPointF(22, 3), QPointF(22, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(linie);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(8 + c * 5, 15 + r * 4, 3, 2.5));
    p.end();
    pm.setDevicePixelRatio(2);
    return QIcon(pm);
}

} // namespace

DBDateEdit::DBDateEdit(QWidget* parent) : DBEdit(parent) {
    kalenderKnopf_ = addAction(kalenderSymbol(palette()), QLineEdit::TrailingPosition);
    kalenderKnopf_->setToolTip(QStringLiteral("Kalender"));
    kalenderKnopf_->setObjectName(QStringLiteral("KalenderKnopf"));
    connect(kalenderKnopf_, &QAction::triggered, this, &DBDateEdit::kalenderZeigen);
    auto alt = bindung().nurLesenSetzen;
    bindung().nurLesenSetzen = [this, alt](bool n) {
        alt(n);
        kalenderKnopf_->setEnabled(!n);
    };
    kalenderKnopf_->setEnabled(!bindung().wirksamNurLesen());
}

void DBDateEdit::kalenderZeigen() {
    if (bindung().wirksamNurLesen())
        return;
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("KalenderPopup"));
        popup_->setFrameShape(QFrame::StyledPanel);
        auto* l = new QVBoxLayout(popup_);
        l->setContentsMargins(1, 1, 1, 1);
        kalender_ = new QCalendarWidget(popup_);
        kalender_->setObjectName(QStringLiteral("Kalender"));
        kalender_->setLocale(QLocale(QLocale::German, QLocale::Germany));
        kalender_->setFirstDayOfWeek(Qt::Monday);
        kalender_->setGridVisible(true);
        kalender_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Its own size hint cuts the weekday names.
        kalender_->setMinimumWidth(
            kalender_->fontMetrics().horizontalAdvance(QStringLiteral("Mo.")) * 7 + 80);
        l->addWidget(kalender_);
        connect(kalender_, &QCalendarWidget::clicked, this, &DBDateEdit::datumGewaehlt);
        connect(kalender_, &QCalendarWidget::activated, this, &DBDateEdit::datumGewaehlt);
    }
    const auto d = DatumAusText(text());
    kalender_->setSelectedDate(d ? *d : QDate::currentDate());
    popup_->adjustSize();
    QPoint pos = mapToGlobal(QPoint(width() - popup_->width(), height()));
    if (const QScreen* s = screen()) {
        const QRect frei = s->availableGeometry();
        if (pos.y() + popup_->height() > frei.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        pos.setX(qBound(frei.left(), pos.x(), qMax(frei.left(), frei.right() - popup_->width())));
    }
    popup_->move(pos);
    popup_->show();
    kalender_->setFocus();
}

void DBDateEdit::datumGewaehlt(const QDate& datum) {
    if (popup_)
        popup_->hide();
    if (!datum.isValid() || !bindung().bearbeitenVorbereiten())
        return;
    setText(KurzesDatum(datum));
    if (bindung().benutzerAenderung())
        bindung().jetztUebernehmen();
}

// ---------------------------------------------------------------------------
// DBComboBox

DBComboBox::DBComboBox(bool editierbar, QWidget* parent) : QComboBox(parent), bindung_(this) {
    setEditable(editierbar);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    bindung_.anzeigen = [this] {
        const int max = feldlaenge(bindung_.feld());
        if (QLineEdit* le = lineEdit(); le && le->maxLength() != max)
            le->setMaxLength(max);
        textZeigen(bindung_.anzeigetext());
    };
    bindung_.wertHolen = [this] { return textWert(gezeigterText()); };
    bindung_.nurLesenSetzen = [this](bool n) {
        nurLesen_ = n;
        if (QLineEdit* le = lineEdit())
            le->setReadOnly(n);
    };
    if (QLineEdit* le = lineEdit()) {
        connect(le, &QLineEdit::textEdited, this, [this, le] {
            if (bindung_.zeigtGeradeAn() || bindung_.hatAenderung())
                return;
            const QString t = le->text();
            const int pos = le->cursorPosition();
            if (!bindung_.benutzerAenderung()) {
                bindung_.anzeigenAktualisieren();
                return;
            }
            if (le->text() != t) {
                le->setText(t);
                le->setCursorPosition(pos);
            }
        });
        connect(le, &QLineEdit::editingFinished, &bindung_,
                &Feldbindung::uebernehmenWennBearbeitet);
    }
    connect(this, qOverload<int>(&QComboBox::activated), this, &DBComboBox::auswahl);
}

QString DBComboBox::gezeigterText() const {
    if (lineEdit())
        return lineEdit()->text();
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

void DBComboBox::textZeigen(const QString& text) {
    if (QLineEdit* le = lineEdit()) {
        if (le->text() == text)
            return;
        le->setText(text);
        if (!hasFocus())
            le->setCursorPosition(0);
        return;
    }
    // A stored value that the list does not offer is still shown, greyed.
    const int i = text.isEmpty() ? -1 : findText(text);
    setCurrentIndex(i);
    setPlaceholderText(i < 0 ? text : QString());
}

void DBComboBox::eintraegeSetzen(const QStringList& eintraege) {
    const QString t = gezeigterText();
    const int pos = lineEdit() ? lineEdit()->cursorPosition() : 0;
    clear();
    addItems(eintraege);
    if (QLineEdit* le = lineEdit()) {
        le->setText(t);
        le->setCursorPosition(qMin(pos, static_cast<int>(t.size())));
    } else {
        textZeigen(t);
    }
}

void DBComboBox::showPopup() {
    if (nurLesen_)
        return;
    emit listeWirdGeoeffnet();
    QComboBox::showPopup();
}

void DBComboBox::auswahl(int index) {
    if (bindung_.zeigtGeradeAn() || index < 0)
        return;
    const QString gewaehlt = itemText(index);
    if (!bindung_.hatAenderung() && gewaehlt == bindung_.anzeigetext())
        return; // the stored value again: nothing changes
    if (!bindung_.bearbeitenVorbereiten()) {
        bindung_.anzeigenAktualisieren();
        return;
    }
    // Preparing may have shown the re-read value.
    if (QLineEdit* le = lineEdit())
        le->setText(gewaehlt);
    else
        textZeigen(gewaehlt);
    if (bindung_.benutzerAenderung())
        bindung_.jetztUebernehmen();
}

void DBComboBox::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const bool blaettert = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp ||
                           k == Qt::Key_PageDown ||
                           (!isEditable() && (k == Qt::Key_Home || k == Qt::Key_End));
    const bool text = !e->text().isEmpty() && e->text().at(0).isPrint();
    const bool aendert = blaettert || (isEditable() ? aendertText(e) : text);
    if (aendert && (nurLesen_ || !bindung_.bearbeitenVorbereiten())) {
        e->accept();
        return;
    }
    if (k == Qt::Key_Escape && bindung_.hatAenderung()) {
        bindung_.anzeigenAktualisieren();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void DBComboBox::wheelEvent(QWheelEvent* e) {
    // Scrolling the form must not change a box the mouse passes over.
    if (nurLesen_ || !hasFocus() || !bindung_.bearbeitenVorbereiten()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void DBComboBox::focusInEvent(QFocusEvent* e) {
    bindung_.nurLesenSetzen(bindung_.wirksamNurLesen());
    QComboBox::focusInEvent(e);
}

void DBComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    bindung_.uebernehmenWennBearbeitet();
}

// ---------------------------------------------------------------------------
// DBCheckBox

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), bindung_(this) {
    bindung_.anzeigen = [this] {
        setChecked(
            bindung_.anzeigetext().trimmed().compare(QLatin1String("J"), Qt::CaseInsensitive) == 0);
    };
    bindung_.wertHolen = [this] { return fb::Value(isChecked() ? "J" : "N"); };
}

void DBCheckBox::nextCheckState() {
    if (bindung_.wirksamNurLesen() || !bindung_.bearbeitenVorbereiten())
        return;
    QCheckBox::nextCheckState();
    if (bindung_.benutzerAenderung())
        bindung_.jetztUebernehmen();
}

// ---------------------------------------------------------------------------
// DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), bindung_(this) {
    setTabChangesFocus(true);
    bindung_.anzeigen = [this] {
        const QString t = bindung_.anzeigetext();
        if (t == toPlainText())
            return;
        intern_ = true;
        setPlainText(t);
        intern_ = false;
    };
    bindung_.wertHolen = [this] { return textWert(toPlainText()); };
    bindung_.nurLesenSetzen = [this](bool n) { setReadOnly(n); };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::textGeaendert);
}

int DBMemo::maximaleLaenge() const {
    if (maxLaenge_ > 0)
        return maxLaenge_;
    const Feld* f = bindung_.feld();
    return f && f->typ == fb::ColumnType::Text ? f->groesse : 0;
}

void DBMemo::textGeaendert() {
    if (intern_ || bindung_.zeigtGeradeAn())
        return;
    const int max = maximaleLaenge();
    if (max > 0 && toPlainText().size() > max) {
        // Last resort for paths that bypass the key and paste checks.
        QTextCursor c(document());
        c.setPosition(max);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        intern_ = true;
        c.removeSelectedText();
        intern_ = false;
    }
    if (bindung_.hatAenderung())
        return;
    const QString t = toPlainText();
    const int pos = textCursor().position();
    if (!bindung_.benutzerAenderung()) {
        bindung_.anzeigenAktualisieren();
        return;
    }
    if (toPlainText() != t) {
        intern_ = true;
        setPlainText(t);
        intern_ = false;
        QTextCursor c = textCursor();
        c.setPosition(qMin(pos, static_cast<int>(t.size())));
        setTextCursor(c);
    }
}

void DBMemo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && bindung_.hatAenderung()) {
        bindung_.anzeigenAktualisieren();
        return;
    }
    const bool zeilenumbruch = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                               !(e->modifiers() & Qt::ControlModifier);
    const bool fuegtEin = zeilenumbruch || (!e->text().isEmpty() && e->text().at(0).isPrint());
    if (!isReadOnly() && (zeilenumbruch || aendertText(e))) {
        if (!bindung_.bearbeitenVorbereiten()) {
            e->accept();
            return;
        }
        const int max = maximaleLaenge();
        if (fuegtEin && max > 0 && !textCursor().hasSelection() && toPlainText().size() >= max) {
            QApplication::beep();
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText() || !bindung_.bearbeitenVorbereiten())
        return;
    QString t = source->text();
    const int max = maximaleLaenge();
    if (max > 0) {
        const int frei = max - static_cast<int>(toPlainText().size()) +
                         static_cast<int>(textCursor().selectedText().size());
        t = t.left(qMax(0, frei));
    }
    textCursor().insertText(t);
    ensureCursorVisible();
}

void DBMemo::focusInEvent(QFocusEvent* e) {
    setReadOnly(bindung_.wirksamNurLesen());
    QPlainTextEdit::focusInEvent(e);
}

void DBMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    bindung_.uebernehmenWennBearbeitet();
}

// ---------------------------------------------------------------------------
// DBNavigator

namespace {

// The navigator's symbols, drawn so they look the same on every system.
QIcon navigatorSymbol(DBNavigator::Knopf k, const QColor& farbe) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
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
    p.end();
    pm.setDevicePixelRatio(2);
    QIcon icon(pm);
    return icon;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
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
    zustandAktualisieren();
}

void DBNavigator::binden(Dataset* ds) {
    for (const auto& v : verbindungen_)
        disconnect(v);
    verbindungen_.clear();
    ds_ = ds;
    if (ds) {
        auto z = [this] { zustandAktualisieren(); };
        verbindungen_ << connect(ds, &Dataset::zustandGewechselt, this, z);
        verbindungen_ << connect(ds, &Dataset::aktuelleZeileGewechselt, this, z);
        verbindungen_ << connect(ds, &Dataset::neuGeladen, this, z);
        verbindungen_ << connect(ds, &Dataset::zeilenAngefuegt, this, z);
        verbindungen_ << connect(ds, &Dataset::zeileEingefuegt, this, z);
        verbindungen_ << connect(ds, &Dataset::zeileEntfernt, this, z);
        verbindungen_ << connect(ds, &QObject::destroyed, this, z, Qt::QueuedConnection);
    }
    zustandAktualisieren();
}

void DBNavigator::setHinweise(const QStringList& neun) {
    for (int i = 0; i < AnzahlKnoepfe && i < neun.size(); ++i)
        knoepfe_[i]->setToolTip(neun[i]);
}

void DBNavigator::zustandAktualisieren() {
    const Dataset* ds = ds_;
    const bool offen = ds && ds->istOffen();
    const bool aendern = offen && !ds->nurLesen() && !ds->basistabelle().isEmpty();
    const bool bearbeitet = bearbeitungszustand(ds);
    const int zeile = offen ? ds->aktuelleZeile() : -1;
    const int zeilen = offen ? ds->geholteZeilen() : 0;
    const bool hoch = offen && zeile > 0;
    const bool runter = offen && zeile >= 0 && (zeile < zeilen - 1 || !ds->allesGeholt());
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
    bool abfangen = false;
    emit vorAktion(k, &abfangen);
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
    zustandAktualisieren();
}

// ---------------------------------------------------------------------------
// DBGrid

namespace {

// Paints the current row and edits cells as text in the program's formats.
class GridDelegat : public QStyledItemDelegate {
public:
    explicit GridDelegat(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor farbe = grid_->aktuelleZeileFarbe();
        const Dataset* ds = grid_->dataset();
        if (farbe.isValid() && ds && index.row() == ds->aktuelleZeile() &&
            index != grid_->currentIndex())
            option->backgroundBrush = farbe;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        if (const Feld* f = grid_->modell()->feldInSpalte(index.column())) {
            if (f->typ == fb::ColumnType::Text && f->groesse > 0)
                e->setMaxLength(f->groesse);
            if (f->ausgerichtetRechts)
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return e;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        const Feld* f = grid_->modell()->feldInSpalte(index.column());
        const Dataset* ds = grid_->dataset();
        if (f && ds)
            e->setText(
                DatasetModell::anzeigetext(*f, ds->wertIn(index.row(), ds->feldIndex(f->name))));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString t = static_cast<QLineEdit*>(editor)->text();
        try {
            model->setData(index, t.isEmpty() ? QVariant() : QVariant(t));
        } catch (const Abbruch&) {
        } catch (const fb::Error& e) {
            fehlerAnzeigen(grid_->dialogdienst(), Datenbankfehlertext(e));
        }
    }

private:
    DBGrid* grid_;
};

} // namespace

void DBGrid::setBearbeitbar(bool bearbeitbar) {
    setEditTriggers(bearbeitbar
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new GridDelegat(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setBearbeitbar(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* kopf = horizontalHeader();
    kopf->setSectionsMovable(true);
    kopf->setSectionsClickable(true);
    kopf->setHighlightSections(false);
    kopf->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    kopf->setSectionResizeMode(QHeaderView::Interactive);
    kopf->setStretchLastSection(false);
    kopf->viewport()->installEventFilter(this);
    connect(kopf, &QHeaderView::sectionClicked, this, [this](int spalte) {
        const QString name = feldInSpalte(spalte);
        if (name.isEmpty())
            return;
        emit titelGeklickt(name);
        horizontalHeader()->viewport()->update(); // the title may carry a new marker
    });
    connect(kopf, &QHeaderView::sectionResized, this, [this](int spalte, int, int breite) {
        if (spaltenAufbau_)
            return;
        const QString name = feldInSpalte(spalte);
        if (!name.isEmpty())
            breiten_[name] = breite;
    });
    // A column dragged elsewhere moves its field in the dataset's field order,
    // which the stored layouts record. Done after the header has finished.
    connect(kopf, &QHeaderView::sectionMoved, this, [this] {
        if (spaltenAufbau_ || umordnenGeplant_)
            return;
        umordnenGeplant_ = true;
        QTimer::singleShot(0, this, [this] { spaltenUmordnen(); });
    });

    QHeaderView* zeilen = verticalHeader();
    const int hoehe = fontMetrics().height() + 6;
    zeilen->setSectionResizeMode(QHeaderView::Fixed);
    zeilen->setMinimumSectionSize(hoehe);
    zeilen->setDefaultSectionSize(hoehe);
    zeilen->setDefaultAlignment(Qt::AlignCenter);
    zeilen->setFixedWidth(qMax(16, fontMetrics().height() + 2));
}

void DBGrid::binden(Dataset* ds) {
    for (const auto& v : verbindungen_)
        disconnect(v);
    verbindungen_.clear();
    QItemSelectionModel* altesAuswahlmodell = selectionModel();
    DatasetModell* altesModell = modell_;
    ds_ = ds;
    modell_ = ds ? new DatasetModell(ds, this) : nullptr;
    setModel(modell_);
    delete altesAuswahlmodell;
    delete altesModell;
    if (!ds)
        return;
    verbindungen_ << connect(modell_, &QAbstractItemModel::modelAboutToBeReset, this,
                             [this] { spaltenAufbau_ = true; });
    verbindungen_ << connect(modell_, &QAbstractItemModel::modelReset, this, [this] {
        spaltenbreitenSetzen();
        zeileFolgen();
    });
    verbindungen_ << connect(ds, &Dataset::aktuelleZeileGewechselt, this,
                             [this] { zeileFolgen(); });
    verbindungen_ << connect(ds, &Dataset::zustandGewechselt, this, [this] {
        viewport()->update();
        verticalHeader()->viewport()->update();
    });
    spaltenbreitenSetzen();
    zeileFolgen();
}

int DBGrid::standardbreite(const Feld& f) const {
    int zeichen = f.anzeigebreite;
    if (zeichen <= 0) {
        switch (f.typ) {
        case fb::ColumnType::Text:
            zeichen = qBound(4, f.groesse, 20); // wider columns are dragged wider

            break;
        case fb::ColumnType::Date:
            zeichen = 10;
            break;
        case fb::ColumnType::Time:
            zeichen = 8;
            break;
        case fb::ColumnType::Timestamp:
            zeichen = 19;
            break;
        case fb::ColumnType::Int16:
        case fb::ColumnType::Int32:
            zeichen = 8;
            break;
        case fb::ColumnType::Int64:
        case fb::ColumnType::Double:
            zeichen = 12;
            break;
        default:
            zeichen = 30;
        }
    }
    const QFontMetrics fm = fontMetrics();
    int titel = 0;
    for (const QString& z : QString(f.anzeigename).split(QLatin1Char('/')))
        titel = qMax(titel, fm.horizontalAdvance(z));
    return qMin(400, qMax(zeichen * fm.horizontalAdvance(QLatin1Char('0')) + 10, titel + 14));
}

void DBGrid::spaltenbreitenSetzen() {
    spaltenAufbau_ = true;
    if (modell_)
        for (int i = 0; i < modell_->columnCount(); ++i) {
            const Feld* f = modell_->feldInSpalte(i);
            setColumnWidth(i, breiten_.value(f->name, standardbreite(*f)));
        }
    spaltenAufbau_ = false;
}

void DBGrid::spaltenUmordnen() {
    umordnenGeplant_ = false;
    if (!ds_ || !modell_)
        return;
    QHeaderView* kopf = horizontalHeader();
    QStringList sichtbar;
    for (int v = 0; v < kopf->count(); ++v)
        sichtbar << feldInSpalte(kopf->logicalIndex(v));
    // The header keeps moved sections across a model reset; the columns
    // follow the field order instead.
    spaltenAufbau_ = true;
    for (int i = 0; i < kopf->count(); ++i)
        if (kopf->visualIndex(i) != i)
            kopf->moveSection(kopf->visualIndex(i), i);
    spaltenAufbau_ = false;
    QStringList alle = ds_->feldreihenfolge();
    int j = 0;
    for (QString& n : alle)
        if (modell_->spalteVon(n) >= 0 && j < sichtbar.size())
            n = sichtbar[j++];
    ds_->setFeldreihenfolge(alle);
}

void DBGrid::zeileFolgen() {
    if (!ds_ || !modell_ || !selectionModel())
        return;
    const int zeile = ds_->aktuelleZeile();
    intern_ = true;
    if (zeile < 0 || zeile >= modell_->rowCount() || modell_->columnCount() == 0) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        const int spalte =
            qBound(0, currentIndex().isValid() ? currentIndex().column() : letzteSpalte_,
                   modell_->columnCount() - 1);
        const QModelIndex i = modell_->index(zeile, spalte);
        if (i != currentIndex())
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    }
    intern_ = false;
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) {
    QTableView::currentChanged(aktuell, vorher);
    if (aktuell.isValid())
        letzteSpalte_ = aktuell.column();
    viewport()->update();
    if (intern_ || !ds_ || !aktuell.isValid() || aktuell.row() == ds_->aktuelleZeile())
        return;
    try {
        ds_->geheZu(aktuell.row());
    } catch (const Abbruch&) {
        // The row being edited could not be saved; its rule said why.
    } catch (const fb::Error& e) {
        fehlerAnzeigen(dialoge_, Datenbankfehlertext(e));
    }
    if (ds_ && ds_->aktuelleZeile() != aktuell.row())
        QTimer::singleShot(0, this, [this] { zeileFolgen(); });
}

void DBGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        emit rechtsklick();
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

bool DBGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        emit rechtsklick();
        return true;
    }
    return QTableView::eventFilter(o, e);
}

int DBGrid::spaltenbreite(const QString& feldname) const {
    const int spalte = modell_ ? modell_->spalteVon(feldname) : -1;
    return spalte < 0 ? -1 : columnWidth(spalte);
}

void DBGrid::setSpaltenbreite(const QString& feldname, int breite) {
    const int spalte = modell_ ? modell_->spalteVon(feldname) : -1;
    if (spalte < 0) {
        breiten_[feldname] = breite; // for when the field is shown
        return;
    }
    breiten_[modell_->feldInSpalte(spalte)->name] = breite;
    spaltenAufbau_ = true;
    setColumnWidth(spalte, breite);
    spaltenAufbau_ = false;
}

void DBGrid::setAktuelleZeileFarbe(const QColor& farbe) {
    aktuelleFarbe_ = farbe;
    viewport()->update();
}

QString DBGrid::spaltentitel(int spalte) const {
    return modell_ ? modell_->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString()
                   : QString();
}

QString DBGrid::feldInSpalte(int spalte) const {
    const Feld* f = modell_ ? modell_->feldInSpalte(spalte) : nullptr;
    return f ? f->name : QString();
}

// ---------------------------------------------------------------------------

void beschriftungZuordnen(QLabel* label, QWidget* feld) {
    if (auto* e = qobject_cast<DBEdit*>(feld))
        e->bindung().setBeschriftung(label);
    else if (auto* b = qobject_cast<DBComboBox*>(feld))
        b->bindung().setBeschriftung(label);
    else if (auto* c = qobject_cast<DBCheckBox*>(feld))
        c->bindung().setBeschriftung(label);
    else if (auto* m = qobject_cast<DBMemo*>(feld))
        m->bindung().setBeschriftung(label);
}
