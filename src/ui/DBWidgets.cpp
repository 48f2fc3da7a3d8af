/*
 * Edit, date, combo, check and memo controls that show and change one field of a dataset through a
 * shared binding. Each control gives its binding callbacks to show the value and read it back. On
 * user input the dataset is put into edit state first, then the input is marked as pending; it is
 * converted and stored when the control is left, when a choice is complete, or when the dataset
 * asks for it. Dataset signals redraw the control but spare pending input where the edit goes on.
 * Flags keep the controls' own changes from being taken for the user's.
 */
#include "ui/DBWidgets.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "data/DatasetModell.h"
#include "ui/DBWidgetHilfen.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using dbwidgets::bearbeitungszustand;
using dbwidgets::fehlerAnzeigen;

namespace {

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
    // matches compares the modifiers too, so these two keys are also tested by themselves,
    // whatever else is held down.
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    // Tab and Escape carry control characters as their text. These are not printable and so do not
    // start an edit.
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

// Empty input is passed on as a default-constructed value, not as a string of length zero.
fb::Value textWert(const QString& t) {
    return t.isEmpty() ? fb::Value() : fb::Value(t);
}

// Characters a text control accepts for the field.
int feldlaenge(const Feld* f) {
    // Only text fields with a known size limit the input. Others, and a missing field, get the
    // default maximum of a QLineEdit.
    return f && f->typ == fb::ColumnType::Text && f->groesse > 0 ? f->groesse : 32767;
}

} // namespace

// ---------------------------------------------------------------------------
// Feldbindung

Feldbindung::Feldbindung(QWidget* control) : control_(control) {}

// The registered handler captures this, so it must leave the dataset before the binding dies. A
// negative id means that nothing is registered.
Feldbindung::~Feldbindung() {
    if (ds_ && uebernahmeId_ >= 0)
        ds_->uebernahmeAbmelden(uebernahmeId_);
}

// Undoes the old binding completely before the new one begins, and drops input that was not yet
// handed over. Null leaves the control unbound.
void Feldbindung::binden(Dataset* ds, const QString& feld) {
    for (const auto& v : verbindungen_)
        disconnect(v);
    verbindungen_.clear();
    // Needs the old ds_, so it has to come before the assignment below.
    if (ds_ && uebernahmeId_ >= 0)
        ds_->uebernahmeAbmelden(uebernahmeId_);
    uebernahmeId_ = -1;
    ds_ = ds;
    feld_ = feld;
    geaendert_ = false;
    if (ds) {
        // Lets the dataset collect input the control still holds, as after a click on a navigator
        // button, which does not take the focus from the edit.
        uebernahmeId_ = ds->uebernahmeAnmelden([this] { uebernehmen(); });
        // Discards pending input and shows the stored value. datenGewechselt is the gentler
        // counterpart that keeps input while an edit is running.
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
            // intern_ is set while uebernehmen writes this field. Without the test the control's
            // own write would come back as a foreign change.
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

// Joins the control's own switch with the reasons on the dataset's side. The tests for a missing
// dataset stand before the calls that need one.
bool Feldbindung::wirksamNurLesen() const {
    return eigenesNurLesen_ || !ds_ || !ds_->istOffen() || ds_->nurLesen() ||
           ds_->basistabelle().isEmpty() || !feld();
}

bool Feldbindung::wirdBearbeitet() const {
    return bearbeitungszustand(ds_);
}

QString Feldbindung::anzeigetext() const {
    const Feld* f = feld();
    // Covers a missing dataset as well, because feld() then returns null and ds_ is not touched.
    if (!f || !ds_->istOffen())
        return {};
    return DatasetModell::anzeigetext(*f, ds_->wert(f->name));
}

void Feldbindung::fehlerZeigen(const QString& text) {
    fehlerAnzeigen(dialoge_, text);
}

// Brings the dataset into edit state and says whether the change may go ahead. Starting the edit
// can re-read the row and redraw the control, so callers that already hold new text must keep it
// and put it back.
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
    // Reached when the edit was refused or failed. The control returns to the stored value, and
    // the caller must drop the key or change.
    geaendert_ = false;
    aktualisieren();
    return false;
}

// Marks the input as pending only once the edit state is reached, since uebernehmen discards the
// mark outside an edit. For a read-only field it returns false without redrawing, so callers that
// already changed the display restore it themselves.
bool Feldbindung::benutzerAenderung() {
    if (!bearbeitenVorbereiten())
        return false;
    geaendert_ = true;
    return true;
}

// A label "Name:" gives "Name". If there is no label, or nothing is left of its text as with ":",
// the field's display name is used, and for an unknown field its raw name.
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
    // Follows the switching of pages, because a control on a hidden page would not get the focus
    // at once.
    control_->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(control_))
        e->selectAll();
}

// Converts the control's value for the field, then writes it. The pending mark goes only after
// both steps have worked, so an exception from either leaves the input there to be corrected.
void Feldbindung::uebernehmen(bool fokusBeiFehler) {
    if (!geaendert_ || !ds_ || !wertHolen)
        return;
    // Without an edit or without its field the input has no target, so the mark is dropped and no
    // error is raised.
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
    // Tells the feldGeaendert handler that this write comes from the control. Both ways out reset
    // the flag; left set, it would hide later changes made by rules.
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

// For input that is complete in one step, such as a picked date or a ticked box. An error skips
// aktualisieren, so the rejected input stays visible.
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
        // With false a value that cannot be converted does not pull the focus back, and the user
        // can go on to another field.
        uebernehmen(false);
        aktualisieren(); // shows the value as stored ("1.3.24" becomes "01.03.2024")
    } catch (const Abbruch&) {
    } catch (const fb::Error&) {
        // Stays pending; the post reports it.
    }
}

// Drops pending input before showing the stored value, whereas aktualisieren alone leaves the mark
// as it is.
void Feldbindung::anzeigenAktualisieren() {
    geaendert_ = false;
    aktualisieren();
}

// While input is pending in a running edit, only the read-only state is brought up to date and the
// display is left alone.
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
    // Ends a nested call, since filling the control can send signals that lead back here.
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
        // Without the focus a long text shows its beginning, not its end. With the focus the
        // cursor is left to the user.
        if (!hasFocus())
            setCursorPosition(0);
    };
    bindung_.wertHolen = [this] { return textWert(text()); };
    bindung_.nurLesenSetzen = [this](bool n) { setReadOnly(n); };
    // Changes that bypass the keyboard (context menu, drag and drop).
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Keystrokes arrive here too, with the edit already started by keyPressEvent; for a mouse
        // paste or drop it starts only now. Once input is pending there is nothing left to mark.
        if (bindung_.zeigtGeradeAn() || bindung_.hatAenderung())
            return;
        // Starting the edit can redraw the field and wipe the new text, so text and cursor are
        // kept to be put back.
        const QString t = text();
        const int pos = cursorPosition();
        if (!bindung_.benutzerAenderung()) {
            bindung_.anzeigenAktualisieren();
            return;
        }
        if (text() != t) {
            // setText sends textChanged but not textEdited, so this handler is not entered again.
            setText(t);
            setCursorPosition(pos);
        }
    });
    connect(this, &QLineEdit::editingFinished, &bindung_, &Feldbindung::uebernehmenWennBearbeitet);
}

// The smaller limit wins: an own limit of 10 on a field of 40 gives 10, one of 50 gives 40. An own
// limit of 0 means none, and setHoechstlaenge turns negative numbers into 0.
int DBEdit::laenge() const {
    const int spalte = feldlaenge(bindung_.feld());
    return hoechstlaenge_ > 0 ? qMin(hoechstlaenge_, spalte) : spalte;
}

void DBEdit::setHoechstlaenge(int zeichen) {
    hoechstlaenge_ = qMax(0, zeichen);
    setMaxLength(laenge());
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    // Escape is used up only while input is pending. Pressed again, it goes to the base class as
    // usual.
    if (e->key() == Qt::Key_Escape && bindung_.hatAenderung()) {
        bindung_.anzeigenAktualisieren(); // back to the stored value
        selectAll();
        return;
    }
    // The edit must begin before the base class changes the text, because beginning it can redraw
    // the field. A refused key is accepted so that it does not travel on to the parent widget.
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
    // Three rows of four day boxes, with x at 8, 13, 18 and 23 and y at 15, 19 and 23.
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
    // Wraps the callback set by DBEdit instead of replacing it, so the edit itself is still
    // switched and the button follows. The copy has to be taken before the assignment.
    auto alt = bindung().nurLesenSetzen;
    bindung().nurLesenSetzen = [this, alt](bool n) {
        alt(n);
        kalenderKnopf_->setEnabled(!n);
    };
    // The wrapped callback runs only at the next refresh, so the button's first state is set by
    // hand.
    kalenderKnopf_->setEnabled(!bindung().wirksamNurLesen());
}

void DBDateEdit::kalenderZeigen() {
    // Asked again at the click, as the button's state may be older than the dataset's.
    if (bindung().wirksamNurLesen())
        return;
    // Built at first use and then kept. The edit is the parent, so Qt deletes the popup along with
    // it.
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
        // clicked covers the mouse and activated the Enter key; both lead to the same choice.
        connect(kalender_, &QCalendarWidget::clicked, this, &DBDateEdit::datumGewaehlt);
        connect(kalender_, &QCalendarWidget::activated, this, &DBDateEdit::datumGewaehlt);
    }
    // An empty edit, or text that is not a date, opens the calendar at today.
    const auto d = DatumAusText(text());
    kalender_->setSelectedDate(d ? *d : QDate::currentDate());
    popup_->adjustSize();
    // Lines up the right edges: under an edit 100 wide, a popup 240 wide starts 140 to the left of
    // it.
    QPoint pos = mapToGlobal(QPoint(width() - popup_->width(), height()));
    if (const QScreen* s = screen()) {
        const QRect frei = s->availableGeometry();
        // A popup that would run past the lower edge of the usable screen goes above the edit
        // instead.
        if (pos.y() + popup_->height() > frei.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        // qBound needs a lower bound that is not above the upper one. For a popup wider than the
        // screen, qMax ensures this and the popup starts at the left edge.
        pos.setX(qBound(frei.left(), pos.x(), qMax(frei.left(), frei.right() - popup_->width())));
    }
    popup_->move(pos);
    popup_->show();
    kalender_->setFocus();
}

void DBDateEdit::datumGewaehlt(const QDate& datum) {
    if (popup_)
        popup_->hide();
    // The edit starts before the text is set, or its redraw could wipe the chosen date. As setText
    // does not send textEdited, the input is marked by hand afterwards.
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
    // Text typed by the user must not become a new entry in the list.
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
    // QComboBox has no read-only mode of its own. nurLesen_ stands in for it, and the key, wheel
    // and popup handlers ask it.
    bindung_.nurLesenSetzen = [this](bool n) {
        nurLesen_ = n;
        if (QLineEdit* le = lineEdit())
            le->setReadOnly(n);
    };
    if (QLineEdit* le = lineEdit()) {
        connect(le, &QLineEdit::textEdited, this, [this, le] {
            if (bindung_.zeigtGeradeAn() || bindung_.hatAenderung())
                return;
            // Kept for the same reason as in DBEdit: starting the edit may redraw the line.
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
    // activated comes from the user's choice and not from setCurrentIndex, so showing a value does
    // not end up in auswahl.
    connect(this, qOverload<int>(&QComboBox::activated), this, &DBComboBox::auswahl);
}

// In a box without an edit line, a stored value missing from the list stands in the placeholder.
// It has to be read from there, or it would count as empty.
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
    // With the entries A and B, "B" selects index 1 and clears the placeholder, while "X" gives -1
    // and appears as the placeholder.
    setCurrentIndex(i);
    setPlaceholderText(i < 0 ? text : QString());
}

// Replaces the list but keeps the shown text. clear and addItems can change the selection and the
// edit line, so text and cursor are saved first and restored after.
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
    // Sent before the list opens, so that a listener can still fill it through eintraegeSetzen.
    emit listeWirdGeoeffnet();
    QComboBox::showPopup();
}

void DBComboBox::auswahl(int index) {
    if (bindung_.zeigtGeradeAn() || index < 0)
        return;
    // The text is taken before the edit begins, because a redraw may change the current selection.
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
    // These keys change the selection straight away and need the edit state just as typing does.
    // In an editable box Home and End only move the cursor, so they do not count there.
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
        // An ignored event goes on to the parent, which can then scroll.
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void DBComboBox::focusInEvent(QFocusEvent* e) {
    // Goes through the callback so that nurLesen_ and the edit line stay in step.
    bindung_.nurLesenSetzen(bindung_.wirksamNurLesen());
    QComboBox::focusInEvent(e);
}

void DBComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // Serves the box without an edit line, which has no editingFinished. If the input was already
    // handed over, the call does nothing.
    bindung_.uebernehmenWennBearbeitet();
}

// ---------------------------------------------------------------------------
// DBCheckBox

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), bindung_(this) {
    bindung_.anzeigen = [this] {
        // "J" and " j " show as ticked; an empty field and any other text show as not ticked.
        setChecked(
            bindung_.anzeigetext().trimmed().compare(QLatin1String("J"), Qt::CaseInsensitive) == 0);
    };
    bindung_.wertHolen = [this] { return fb::Value(isChecked() ? "J" : "N"); };
}

// Qt calls this on a click, before the state changes, so returning early leaves the tick as it is.
// setChecked does not pass through here, so showing a value is not taken for input.
void DBCheckBox::nextCheckState() {
    if (bindung_.wirksamNurLesen() || !bindung_.bearbeitenVorbereiten())
        return;
    // Toggles from what is shown after preparing: if the row was re-read as N, the click gives J.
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
        // Setting the same text again would lose the cursor, the selection and the undo history.
        if (t == toPlainText())
            return;
        // Unlike textEdited of a line edit, textChanged also comes for changes made by code.
        // intern_ marks those as the memo's own.
        intern_ = true;
        setPlainText(t);
        intern_ = false;
    };
    bindung_.wertHolen = [this] { return textWert(toPlainText()); };
    bindung_.nurLesenSetzen = [this](bool n) { setReadOnly(n); };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::textGeaendert);
}

// A result of 0 means no limit, as for fields that are not text. An own limit replaces the field
// size here, whereas DBEdit takes the smaller of the two.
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
        // Cuts at the end of the document, wherever the insertion was: with a limit of 10 and 13
        // characters, the last 3 go. intern_ keeps the removal from leading back in here.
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
    // Beginning the edit may have put the stored text over the new one. setPlainText also moves
    // the cursor to the start, so it is set again from pos.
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
    // Enter carries a control character that aendertText does not count, so line breaks are tested
    // separately. With Ctrl held it is not treated as one.
    const bool zeilenumbruch = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                               !(e->modifiers() & Qt::ControlModifier);
    const bool fuegtEin = zeilenumbruch || (!e->text().isEmpty() && e->text().at(0).isPrint());
    if (!isReadOnly() && (zeilenumbruch || aendertText(e))) {
        if (!bindung_.bearbeitenVorbereiten()) {
            e->accept();
            return;
        }
        const int max = maximaleLaenge();
        // A full memo takes no further character. Deleting still works because it does not set
        // fuegtEin, and typing over a selection is let through because it makes room.
        if (fuegtEin && max > 0 && !textCursor().hasSelection() && toPlainText().size() >= max) {
            QApplication::beep();
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
    // The edit starts before the free space is counted, since starting it may change the text.
    if (isReadOnly() || !source || !source->hasText() || !bindung_.bearbeitenVorbereiten())
        return;
    QString t = source->text();
    const int max = maximaleLaenge();
    if (max > 0) {
        // The selection will be replaced, so its length is free as well: a limit of 100 with 95
        // present and 10 selected leaves 15. Longer text is cut to that, and a negative result
        // inserts nothing.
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
    // QPlainTextEdit has no editingFinished, so losing the focus is the moment to hand the input
    // over.
    bindung_.uebernehmenWennBearbeitet();
}

// ---------------------------------------------------------------------------

void beschriftungZuordnen(QLabel* label, QWidget* feld) {
    // A DBDateEdit matches this branch too, being a DBEdit. The label supplies the field's name
    // for conversion errors through bezeichnung; for other kinds of widgets nothing happens.
    if (auto* e = qobject_cast<DBEdit*>(feld))
        e->bindung().setBeschriftung(label);
    else if (auto* b = qobject_cast<DBComboBox*>(feld))
        b->bindung().setBeschriftung(label);
    else if (auto* c = qobject_cast<DBCheckBox*>(feld))
        c->bindung().setBeschriftung(label);
    else if (auto* m = qobject_cast<DBMemo*>(feld))
        m->bindung().setBeschriftung(label);
}
