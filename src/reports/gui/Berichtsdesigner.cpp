/*
 * Lets the user edit a report project beside a live preview of its pages. The controls write into
 * one working copy, projekt_; an edit updates the state line at once and restarts a short timer,
 * whose timeout lays the report out again and paints the chosen page. The list editors refer
 * directly to the vectors inside projekt_, so a new project is assigned into it and the controls
 * are refilled afterwards, with laden_ flags keeping that refill from counting as an edit. Only
 * saving writes to disk, and it then copies projekt_ to gespeichert_.
 */
#include "reports/gui/Berichtsdesigner.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "reports/Berichtsrenderer.h"
#include "reports/gui/Berichtsaufruf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Wait after the last edit before the preview is laid out again. Edits at 0, 100 and 200 ms
// restart the timer twice and lead to one layout at about 450 ms.
constexpr int kVorschauVerzoegerungMs = 250;
const QString kUngespeichertFrage =
    QStringLiteral("Die Änderungen am Bericht wurden noch nicht gespeichert.\r"
                   "Sollen sie jetzt gespeichert werden?");

// Text fields that take variables carry this property; a double click in
// the field list inserts into the last of them that had the focus.
const char* const kNimmtVariablen = "nimmtVariablen";

// The inner line edits of spin boxes and of the editable combo box are not made here and lack the
// property, so merkeTextfeld passes over them.
QLineEdit* textfeld(const QString& name, QWidget* parent, bool variablen = true) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setProperty(kNimmtVariablen, variablen);
    return e;
}

QComboBox* auswahl(const QString& name, const QStringList& eintraege, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(eintraege);
    return c;
}

// The order of the entries is part of the data: the editors cast the index to Ausrichtung and
// back, so it must follow the order of that enum.
QComboBox* ausrichtungsliste(const QString& name, QWidget* parent) {
    return auswahl(
        name, {QStringLiteral("Links"), QStringLiteral("Mitte"), QStringLiteral("Rechts")}, parent);
}

// The index is cast to Feldformat and back, so a new entry needs its place in the enum as well.
// Choosing "Zahl", for example, stores static_cast<Feldformat>(2).
QComboBox* formatliste(const QString& name, QWidget* parent) {
    return auswahl(name,
                   {QStringLiteral("Text"), QStringLiteral("Datum"), QStringLiteral("Zahl"),
                    QStringLiteral("Geld")},
                   parent);
}

// The box rounds to one decimal and clamps to its range, but only in the display: while a form is
// loading nothing is written back. A width of 12.34 shows as 12,3 and stays 12.34 in the project
// until the user changes the box.
QDoubleSpinBox* zahlfeld(const QString& name, double von, double bis, double schritt,
                         const QString& einheit, QWidget* parent) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(von, bis);
    s->setSingleStep(schritt);
    s->setDecimals(1);
    s->setSuffix(einheit);
    s->setLocale(QLocale(QLocale::German, QLocale::Germany));
    return s;
}

QCheckBox* haken(const QString& name, const QString& text, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QString mitPlatzhalter(const QString& text) {
    return text.isEmpty() ? QStringLiteral("(leer)") : text;
}

// A list of lines of one kind (header lines, columns, card lines) with the
// buttons to add, remove and move them, and a form for the chosen line. The
// form's controls write through aendern(); laden fills them.
template <typename T> class Listeneditor : public QWidget {
public:
    using Beschriftung = std::function<QString(const T&)>;

    // The editor keeps a reference to zeilen and edits that vector in place, so the vector must
    // stay at its address while the editor is in use. The form starts without rows; the caller
    // adds its controls through formular() and sets laden, and a later neuAufbauen() fills list
    // and form.
    Listeneditor(const QString& praefix, std::vector<T>& zeilen, T vorlage, Beschriftung text,
                 QWidget* parent)
        : QWidget(parent), zeilen_(zeilen), vorlage_(std::move(vorlage)), text_(std::move(text)) {
        // The list on top, its buttons, the chosen line's form below.
        auto* v = new QVBoxLayout(this);
        liste_ = new QListWidget(this);
        liste_->setObjectName(QStringLiteral("List") + praefix);
        v->addWidget(liste_, 1);
        auto* knoepfe = new QHBoxLayout;
        const std::pair<const char*, const char*> namen[] = {{"Neu", "Neu"},
                                                             {"Loeschen", "Löschen"},
                                                             {"Hoch", "Nach oben"},
                                                             {"Runter", "Nach unten"}};
        QPushButton* k[4];
        for (int i = 0; i < 4; ++i) {
            k[i] = new QPushButton(QString::fromUtf8(namen[i].second), this);
            k[i]->setObjectName(QStringLiteral("Btn") + praefix + QLatin1String(namen[i].first));
            // Push buttons in a QDialog are autodefault unless told otherwise, and Enter in a text
            // field would then click one of them.
            k[i]->setAutoDefault(false);
            knoepfe->addWidget(k[i]);
        }
        knoepfe->addStretch(1);
        v->addLayout(knoepfe);
        formularflaeche_ = new QWidget(this);
        formular_ = new QFormLayout(formularflaeche_);
        formular_->setContentsMargins(0, 0, 0, 0);
        formular_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        v->addWidget(formularflaeche_);

        connect(liste_, &QListWidget::currentRowChanged, this, [this](int) { formLaden(); });
        connect(k[0], &QPushButton::clicked, this, [this] {
            // A new line goes below the chosen one, or to the end when none is chosen. With row 1
            // chosen it becomes row 2, and the old row 2 moves to 3.
            const int neu = zeile() < 0 ? static_cast<int>(zeilen_.size()) : zeile() + 1;
            zeilen_.insert(zeilen_.begin() + neu, vorlage_);
            neuAufbauen(neu);
            gemeldet();
        });
        connect(k[1], &QPushButton::clicked, this, [this] {
            const int i = zeile();
            if (i < 0)
                return;
            zeilen_.erase(zeilen_.begin() + i);
            // The choice moves to the line that took the removed one's place, or to the new last
            // line. Removing row 2 of three leaves two lines, and min(2, 1) chooses row 1;
            // removing the only line gives -1, no choice.
            neuAufbauen(std::min(i, static_cast<int>(zeilen_.size()) - 1));
            gemeldet();
        });
        connect(k[2], &QPushButton::clicked, this, [this] { verschieben(-1); });
        connect(k[3], &QPushButton::clicked, this, [this] { verschieben(+1); });
    }

    QFormLayout* formular() { return formular_; }
    int zeile() const { return liste_->currentRow(); }
    void setZeile(int i) { liste_->setCurrentRow(i); }

    // Applies an edit of the form to the chosen line.
    void aendern(const std::function<void(T&)>& f) {
        const int i = zeile();
        // Filling the form makes its controls emit their change signals. Without the laden_ check,
        // values the spin boxes had rounded or clamped would be written into the line and reported
        // as an edit.
        if (laden_ || i < 0 || i >= static_cast<int>(zeilen_.size()))
            return;
        f(zeilen_[i]);
        // Only this row's caption changes. A rebuild of the list would reload the form during
        // typing and set its text fields anew.
        liste_->item(i)->setText(text_(zeilen_[i]));
        gemeldet();
    }

    // After the lines were replaced as a whole; keeps the chosen row where
    // it can.
    void neuAufbauen(int auswahl = -2) {
        // -2 stands for "keep the chosen row", since -1 already means no row. The row has to be
        // read before clear(), which drops it.
        if (auswahl == -2)
            auswahl = zeile();
        laden_ = true;
        liste_->clear();
        for (const T& z : zeilen_)
            liste_->addItem(text_(z));
        laden_ = false;
        // Lines without a choice get the first one, and a choice beyond the end falls back to the
        // last: row 4 with three lines left becomes row 2. An empty vector ends at -1.
        if (auswahl < 0 && !zeilen_.empty())
            auswahl = 0;
        auswahl = std::min(auswahl, static_cast<int>(zeilen_.size()) - 1);
        liste_->setCurrentRow(auswahl);
        // setCurrentRow emits nothing when the row number stays the same, as with -1 in an empty
        // list, so the form is loaded explicitly as well.
        formLaden();
    }

    // Fills the form's controls from a line. It is called with laden_ set, so the signals it
    // causes do not come back as edits.
    std::function<void(const T&)> laden;
    // Called after an edit, insertion, removal or move is complete, when vector and list agree
    // again. Rebuilding the list or choosing another row does not call it.
    std::function<void()> geaendert;

private:
    void formLaden() {
        const int i = zeile();
        // List and vector can differ for a moment, as between an erase and the rebuild, so the row
        // is checked against the vector and not just against -1.
        const bool da = i >= 0 && i < static_cast<int>(zeilen_.size());
        formularflaeche_->setEnabled(da);
        laden_ = true;
        // Without a chosen line the form is disabled and shows the template's values, so nothing
        // of a removed line remains visible.
        if (laden)
            laden(da ? zeilen_[i] : vorlage_);
        laden_ = false;
    }
    void verschieben(int richtung) {
        const int i = zeile();
        const int ziel = i + richtung;
        // The first line cannot move up nor the last one down; with no row chosen nothing happens
        // either.
        if (i < 0 || ziel < 0 || ziel >= static_cast<int>(zeilen_.size()))
            return;
        std::swap(zeilen_[i], zeilen_[ziel]);
        // The choice follows the moved line, so repeated clicks carry the same line further.
        neuAufbauen(ziel);
        gemeldet();
    }
    void gemeldet() {
        if (geaendert)
            geaendert();
    }

    // Belongs to the caller. Assigning a whole new project replaces the contents but not the
    // vector object, so the reference stays valid; list and form show the old lines until
    // neuAufbauen() runs.
    std::vector<T>& zeilen_;
    T vorlage_;
    Beschriftung text_;
    QListWidget* liste_ = nullptr;
    QWidget* formularflaeche_ = nullptr;
    QFormLayout* formular_ = nullptr;
    // Set while code, not the user, fills the form; aendern() then ignores the controls' signals.
    bool laden_ = false;
};

// The prefix goes into the object names, which keeps header and footer controls apart: "Kopf"
// gives EditKopfText, "Fuss" gives EditFussText. Each control changes just its own member of the
// chosen line, so the others keep what the project holds.
Listeneditor<Textzeile>* textzeilenEditor(const QString& praefix, std::vector<Textzeile>& zeilen,
                                          QWidget* parent) {
    auto* e = new Listeneditor<Textzeile>(
        praefix, zeilen, Textzeile{}, [](const Textzeile& z) { return mitPlatzhalter(z.text); },
        parent);
    auto* text = textfeld(QStringLiteral("Edit") + praefix + QStringLiteral("Text"), e);
    auto* ausrichtung = ausrichtungsliste(QStringLiteral("CmbBox") + praefix + "Ausrichtung", e);
    auto* groesse = zahlfeld(QStringLiteral("Spin") + praefix + "Schriftgroesse", 5, 40, 0.5,
                             QStringLiteral(" pt"), e);
    auto* fett = haken(QStringLiteral("CheckBox") + praefix + "Fett", QStringLiteral("Fett"), e);
    e->formular()->addRow(QStringLiteral("Text:"), text);
    e->formular()->addRow(QStringLiteral("Ausrichtung:"), ausrichtung);
    e->formular()->addRow(QStringLiteral("Schriftgröße:"), groesse);
    e->formular()->addRow(QString(), fett);
    QObject::connect(text, &QLineEdit::textChanged, e,
                     [e](const QString& t) { e->aendern([&](Textzeile& z) { z.text = t; }); });
    QObject::connect(ausrichtung, &QComboBox::currentIndexChanged, e, [e](int i) {
        e->aendern([&](Textzeile& z) { z.ausrichtung = static_cast<Ausrichtung>(i); });
    });
    QObject::connect(groesse, &QDoubleSpinBox::valueChanged, e,
                     [e](double v) { e->aendern([&](Textzeile& z) { z.schriftgroesse = v; }); });
    QObject::connect(fett, &QCheckBox::toggled, e,
                     [e](bool an) { e->aendern([&](Textzeile& z) { z.fett = an; }); });
    // The control pointers are captured by value because the function outlives this scope. The
    // controls are children of the editor that stores the function, so they live as long as it
    // does.
    e->laden = [=](const Textzeile& z) {
        text->setText(z.text);
        ausrichtung->setCurrentIndex(static_cast<int>(z.ausrichtung));
        groesse->setValue(z.schriftgroesse);
        fett->setChecked(z.fett);
    };
    return e;
}

// Serves the card lines and the closing lines, which share the type Kartenzeile; the prefix
// separates their object names. A row shows caption and value, so a line without a caption and
// with the value {KM} reads "(leer): {KM}".
Listeneditor<Kartenzeile>* kartenEditor(const QString& praefix, std::vector<Kartenzeile>& zeilen,
                                        QWidget* parent) {
    auto* e = new Listeneditor<Kartenzeile>(
        praefix, zeilen, Kartenzeile{},
        [](const Kartenzeile& z) {
            return mitPlatzhalter(z.beschriftung) + QStringLiteral(": ") + z.wert;
        },
        parent);
    auto* beschriftung = textfeld(QStringLiteral("Edit") + praefix + "Beschriftung", e);
    auto* wert = textfeld(QStringLiteral("Edit") + praefix + "Wert", e);
    auto* format = formatliste(QStringLiteral("CmbBox") + praefix + "Format", e);
    auto* stellen = new QSpinBox(e);
    stellen->setObjectName(QStringLiteral("Spin") + praefix + "Nachkommastellen");
    stellen->setRange(0, 6);
    auto* weglassen = haken(QStringLiteral("CheckBox") + praefix + "OhneBeschriftung",
                            QStringLiteral("Weglassen, wenn die Beschriftung leer ist"), e);
    e->formular()->addRow(QStringLiteral("Beschriftung:"), beschriftung);
    e->formular()->addRow(QStringLiteral("Wert:"), wert);
    e->formular()->addRow(QStringLiteral("Format:"), format);
    e->formular()->addRow(QStringLiteral("Nachkommastellen:"), stellen);
    e->formular()->addRow(QString(), weglassen);
    QObject::connect(beschriftung, &QLineEdit::textChanged, e, [e](const QString& t) {
        e->aendern([&](Kartenzeile& z) { z.beschriftung = t; });
    });
    QObject::connect(wert, &QLineEdit::textChanged, e,
                     [e](const QString& t) { e->aendern([&](Kartenzeile& z) { z.wert = t; }); });
    QObject::connect(format, &QComboBox::currentIndexChanged, e, [e](int i) {
        e->aendern([&](Kartenzeile& z) { z.format = static_cast<Feldformat>(i); });
    });
    QObject::connect(stellen, &QSpinBox::valueChanged, e,
                     [e](int v) { e->aendern([&](Kartenzeile& z) { z.nachkommastellen = v; }); });
    QObject::connect(weglassen, &QCheckBox::toggled, e, [e](bool an) {
        e->aendern([&](Kartenzeile& z) { z.ohneBeschriftungWeglassen = an; });
    });
    // The reverse of the handlers above: a member added to the form needs its line here too, or
    // the control would keep showing the value of the line chosen before.
    e->laden = [=](const Kartenzeile& z) {
        beschriftung->setText(z.beschriftung);
        wert->setText(z.wert);
        format->setCurrentIndex(static_cast<int>(z.format));
        stellen->setValue(z.nachkommastellen);
        weglassen->setChecked(z.ohneBeschriftungWeglassen);
    };
    return e;
}

// Names a column by its title, else by the field pattern of its listing, else by its field. An
// untitled column of KENNZEICHEN that is 25 mm wide reads "KENNZEICHEN  (25 mm)"; with nothing to
// name it, "(leer)" takes that place.
QString spaltentext(const Berichtsspalte& s) {
    QString name = s.titel;
    if (name.isEmpty())
        name = s.aufzaehlung ? s.aufzaehlung->feld : s.feld;
    return QStringLiteral("%1  (%2 mm)").arg(mitPlatzhalter(name), QLocale().toString(s.breite));
}

// Works like the editors above, but has to deal with two kinds of column: one with a single field
// or expression, and one whose optional aufzaehlung spans numbered fields. The form shows the
// field text for the first and a read-only label for the second.
Listeneditor<Berichtsspalte>* spaltenEditor(std::vector<Berichtsspalte>& spalten, QWidget* parent) {
    const QString p = QStringLiteral("Spalte");
    auto* e = new Listeneditor<Berichtsspalte>(p, spalten, Berichtsspalte{}, spaltentext, parent);
    auto* feld = textfeld(QStringLiteral("EditSpalteFeld"), e);
    feld->setToolTip(QStringLiteral("Ein Feldname (KENNZEICHEN) oder ein Ausdruck mit Feldern "
                                    "und Variablen in Klammern ({HERSTELLER} {TYP})"));
    auto* aufzaehlung = new QLabel(e);
    aufzaehlung->setObjectName(QStringLiteral("LblSpalteAufzaehlung"));
    auto* titel = textfeld(QStringLiteral("EditSpalteTitel"), e);
    auto* breite =
        zahlfeld(QStringLiteral("SpinSpalteBreite"), 3, 400, 1, QStringLiteral(" mm"), e);
    auto* ausrichtung = ausrichtungsliste(QStringLiteral("CmbBoxSpalteAusrichtung"), e);
    auto* format = formatliste(QStringLiteral("CmbBoxSpalteFormat"), e);
    auto* stellen = new QSpinBox(e);
    stellen->setObjectName(QStringLiteral("SpinSpalteNachkommastellen"));
    stellen->setRange(0, 6);
    auto* summe = haken(QStringLiteral("CheckBoxSpalteSumme"), QStringLiteral("Summe bilden"), e);
    auto* weglassen = haken(QStringLiteral("CheckBoxSpalteOhneTitel"),
                            QStringLiteral("Weglassen, wenn der Titel leer ist"), e);
    e->formular()->addRow(QStringLiteral("Feld/Ausdruck:"), feld);
    e->formular()->addRow(QString(), aufzaehlung);
    e->formular()->addRow(QStringLiteral("Titel:"), titel);
    e->formular()->addRow(QStringLiteral("Breite:"), breite);
    e->formular()->addRow(QStringLiteral("Ausrichtung:"), ausrichtung);
    e->formular()->addRow(QStringLiteral("Format:"), format);
    e->formular()->addRow(QStringLiteral("Nachkommastellen:"), stellen);
    e->formular()->addRow(QString(), summe);
    e->formular()->addRow(QString(), weglassen);
    QObject::connect(feld, &QLineEdit::textChanged, e, [e](const QString& t) {
        // A listing takes its fields from aufzaehlung, so the text field must not write to feld
        // for such a column.
        e->aendern([&](Berichtsspalte& s) {
            if (!s.aufzaehlung)
                s.feld = t;
        });
    });
    QObject::connect(titel, &QLineEdit::textChanged, e, [e](const QString& t) {
        e->aendern([&](Berichtsspalte& s) { s.titel = t; });
    });
    QObject::connect(breite, &QDoubleSpinBox::valueChanged, e,
                     [e](double v) { e->aendern([&](Berichtsspalte& s) { s.breite = v; }); });
    QObject::connect(ausrichtung, &QComboBox::currentIndexChanged, e, [e](int i) {
        e->aendern([&](Berichtsspalte& s) { s.ausrichtung = static_cast<Ausrichtung>(i); });
    });
    QObject::connect(format, &QComboBox::currentIndexChanged, e, [e](int i) {
        e->aendern([&](Berichtsspalte& s) { s.format = static_cast<Feldformat>(i); });
    });
    QObject::connect(stellen, &QSpinBox::valueChanged, e, [e](int v) {
        e->aendern([&](Berichtsspalte& s) { s.nachkommastellen = v; });
    });
    QObject::connect(summe, &QCheckBox::toggled, e,
                     [e](bool an) { e->aendern([&](Berichtsspalte& s) { s.summieren = an; }); });
    QObject::connect(weglassen, &QCheckBox::toggled, e, [e](bool an) {
        e->aendern([&](Berichtsspalte& s) { s.ohneTitelWeglassen = an; });
    });
    e->laden = [=](const Berichtsspalte& s) {
        // A column listing numbered fields keeps its listing; only its
        // title, width and look are edited here.
        feld->setEnabled(!s.aufzaehlung);
        // The field text is blanked for a listing, which also removes what the column chosen
        // before had left there.
        feld->setText(s.aufzaehlung ? QString() : s.feld);
        aufzaehlung->setVisible(s.aufzaehlung.has_value());
        if (s.aufzaehlung) {
            QString f = s.aufzaehlung->feld;
            // The number takes the place of each # in the pattern: with KM#, von 1 and bis 12 the
            // label reads "Aufzählung der Felder KM1 bis KM12". QString(f) makes a copy for each
            // end, because replace() changes the string it is called on and the second call would
            // find no # left.
            aufzaehlung->setText(
                QStringLiteral("Aufzählung der Felder %1 bis %2")
                    .arg(
                        QString(f).replace(QLatin1Char('#'), QString::number(s.aufzaehlung->von)),
                        QString(f).replace(QLatin1Char('#'), QString::number(s.aufzaehlung->bis))));
        }
        titel->setText(s.titel);
        breite->setValue(s.breite);
        ausrichtung->setCurrentIndex(static_cast<int>(s.ausrichtung));
        format->setCurrentIndex(static_cast<int>(s.format));
        stellen->setValue(s.nachkommastellen);
        summe->setChecked(s.summieren);
        weglassen->setChecked(s.ohneTitelWeglassen);
    };
    return e;
}

} // namespace

// Bundles the pointers to the list editors, whose template is known only in this source file. The
// widgets belong to their Qt parents, so nothing is deleted here; the pointers are null until the
// dialog's constructor sets them.
class TBerichtsdesigner::Editoren {
public:
    Listeneditor<Textzeile>* kopf = nullptr;
    Listeneditor<Textzeile>* fuss = nullptr;
    Listeneditor<Kartenzeile>* karte = nullptr;
    Listeneditor<Berichtsspalte>* spalten = nullptr;
    Listeneditor<Kartenzeile>* abschluss = nullptr;

    // Refreshes the editors after projekt_ was replaced. It needs all five pointers set, and each
    // editor keeps its chosen row where the new lines allow it.
    void neuAufbauen() {
        kopf->neuAufbauen();
        fuss->neuAufbauen();
        karte->neuAufbauen();
        spalten->neuAufbauen();
        abschluss->neuAufbauen();
    }
};

// Working copy and saved state both start as the job's project, so the dialog opens without a
// pending change. The controls are built first and filled at the end, when the last of them
// exists.
TBerichtsdesigner::TBerichtsdesigner(const Berichtsjob& job, Dialogdienst& dialoge, QWidget* parent)
    : QDialog(parent), job_(job), dialoge_(dialoge), projekt_(job.projekt),
      gespeichert_(job.projekt), editoren_(std::make_unique<Editoren>()) {
    setObjectName(QStringLiteral("TBerichtsdesigner"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2 - Berichtsdesigner - %1 (%2)")
                       .arg(job_.auftrag.titel, job_.auftrag.projektdatei));
    setSizeGripEnabled(true);
    resize(1200, 760);

    vorschauTakt_ = new QTimer(this);
    // Single shot: an edit leads to one new preview, not to a repeating one.
    vorschauTakt_->setSingleShot(true);
    vorschauTakt_->setInterval(kVorschauVerzoegerungMs);
    connect(vorschauTakt_, &QTimer::timeout, this, &TBerichtsdesigner::vorschauAktualisieren);

    auto* v = new QVBoxLayout(this);
    auto* teiler = new QSplitter(Qt::Horizontal, this);
    teiler->setObjectName(QStringLiteral("SplitterDesigner"));
    teiler->setChildrenCollapsible(false);

    auto* reiter = new QTabWidget(teiler);
    reiter->setObjectName(QStringLiteral("PageCtrlDesigner"));
    // Five tabs, all in view: the splitter then keeps the pane wide enough.
    reiter->tabBar()->setUsesScrollButtons(false);
    reiter->addTab(seiteAufbauen(), QStringLiteral("Seite"));
    auto* kopfFuss = new QWidget(reiter);
    kopfFuss->setObjectName(QStringLiteral("TabSheetKopfFuss"));
    auto* kf = new QVBoxLayout(kopfFuss);
    // The editors are bound to the vectors of projekt_, not to copies, so their edits are in the
    // project at once and saving needs no step that collects them.
    editoren_->kopf = textzeilenEditor(QStringLiteral("Kopf"), projekt_.kopf, kopfFuss);
    editoren_->fuss = textzeilenEditor(QStringLiteral("Fuss"), projekt_.fuss, kopfFuss);
    kf->addWidget(new QLabel(QStringLiteral("<b>Kopfzeilen</b> (auf jeder Seite oben)"), kopfFuss));
    kf->addWidget(editoren_->kopf, 1);
    kf->addWidget(new QLabel(QStringLiteral("<b>Fußzeilen</b> (auf jeder Seite unten)"), kopfFuss));
    kf->addWidget(editoren_->fuss, 1);
    reiter->addTab(kopfFuss, QStringLiteral("Kopf- und Fußzeilen"));
    editoren_->spalten = spaltenEditor(projekt_.spalten, reiter);
    editoren_->spalten->setObjectName(QStringLiteral("TabSheetSpalten"));
    reiter->addTab(editoren_->spalten, QStringLiteral("Spalten"));
    editoren_->karte = kartenEditor(QStringLiteral("Karte"), projekt_.karte, reiter);
    editoren_->karte->setObjectName(QStringLiteral("TabSheetKarte"));
    reiter->addTab(editoren_->karte, QStringLiteral("Kartenzeilen"));
    editoren_->abschluss = kartenEditor(QStringLiteral("Abschluss"), projekt_.abschluss, reiter);
    editoren_->abschluss->setObjectName(QStringLiteral("TabSheetAbschluss"));
    reiter->addTab(editoren_->abschluss, QStringLiteral("Abschluss"));
    // The callbacks are connected before the first neuAufbauen(), which is harmless because a
    // rebuild does not call them.
    editoren_->kopf->geaendert = [this] { bearbeitet(); };
    editoren_->fuss->geaendert = [this] { bearbeitet(); };
    editoren_->spalten->geaendert = [this] { bearbeitet(); };
    editoren_->karte->geaendert = [this] { bearbeitet(); };
    editoren_->abschluss->geaendert = [this] { bearbeitet(); };

    teiler->addWidget(reiter);
    teiler->addWidget(felderAufbauen());
    teiler->addWidget(vorschauAufbauen());
    teiler->setStretchFactor(0, 5);
    teiler->setStretchFactor(1, 2);
    teiler->setStretchFactor(2, 5);
    // The starting widths add up to the 1200 pixels of the dialog's initial size; Qt scales them
    // to the room there really is. The stretch factors 5, 2 and 5 govern how later resizing is
    // shared out.
    teiler->setSizes({520, 230, 450});
    v->addWidget(teiler, 1);

    auto* unten = new QHBoxLayout;
    zustand_ = new QLabel(this);
    zustand_->setObjectName(QStringLiteral("LblDesignerZustand"));
    zustand_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    unten->addWidget(zustand_, 1);
    // The order counts: the connections below address the buttons by index, k[0] for the first row
    // of this table to k[3] for the last.
    const std::tuple<const char*, const char*, const char*> knoepfe[] = {
        {"BtnOeffnen", "Öffnen…", "Eine andere Berichtsdatei laden"},
        {"BtnSpeichern", "Speichern", "Den Bericht im Arbeitsordner speichern"},
        {"BtnStandard", "Standard wiederherstellen",
         "Den Bericht so einstellen, wie er mit dem Programm ausgeliefert wurde"},
        {"BtnSchliessen", "Schließen", "Den Designer schließen"}};
    QPushButton* k[4];
    int i = 0;
    for (const auto& [name, text, hinweis] : knoepfe) {
        k[i] = new QPushButton(QString::fromUtf8(text), this);
        k[i]->setObjectName(QLatin1String(name));
        k[i]->setToolTip(QString::fromUtf8(hinweis));
        k[i]->setAutoDefault(false);
        unten->addWidget(k[i++]);
    }
    v->addLayout(unten);
    connect(k[0], &QPushButton::clicked, this, [this] { oeffnen(); });
    connect(k[1], &QPushButton::clicked, this, [this] { speichern(); });
    connect(k[2], &QPushButton::clicked, this, [this] { standardWiederherstellen(); });
    connect(k[3], &QPushButton::clicked, this, &TBerichtsdesigner::reject);

    // The signal reports focus changes of the whole application, so the slot has to sort out
    // widgets of other windows itself.
    connect(qApp, &QApplication::focusChanged, this, &TBerichtsdesigner::merkeTextfeld);

    seiteLaden();
    editoren_->neuAufbauen();
    zustandZeigen();
    // Paints the first preview directly instead of waiting for the timer. The viewport may not
    // have its final width yet; the resize event on showing the dialog starts the timer and
    // corrects the size.
    vorschauAktualisieren();
}

// Defined here because unique_ptr can delete Editoren only where the class is complete.
TBerichtsdesigner::~TBerichtsdesigner() = default;

// Builds the page tab without values, which come from seiteLaden(). The handlers connected here go
// through one local function, so the check of laden_ and the call of bearbeitet() stand in a
// single place.
QWidget* TBerichtsdesigner::seiteAufbauen() {
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("TabSheetSeite"));
    auto* f = new QFormLayout(seite);
    titel_ = textfeld(QStringLiteral("EditTitel"), seite);
    f->addRow(QStringLiteral("Titel:"), titel_);
    seitenformat_ = auswahl(QStringLiteral("CmbBoxSeitenformat"),
                            {QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"),
                             QStringLiteral("Letter")},
                            seite);
    f->addRow(QStringLiteral("Seitenformat:"), seitenformat_);
    querformat_ = haken(QStringLiteral("CheckBoxQuerformat"), QStringLiteral("Querformat"), seite);
    f->addRow(QString(), querformat_);
    // Left, top, right, bottom: the member pointers below and the values in seiteLaden() use the
    // same order, and a change in one place would swap margins.
    const char* randnamen[] = {"Links", "Oben", "Rechts", "Unten"};
    for (int i = 0; i < 4; ++i) {
        raender_[i] = zahlfeld(QStringLiteral("SpinRand") + QLatin1String(randnamen[i]), 0, 100, 1,
                               QStringLiteral(" mm"), seite);
        f->addRow(QStringLiteral("Rand %1:").arg(QString::fromLatin1(randnamen[i]).toLower()),
                  raender_[i]);
    }
    listenschrift_ =
        zahlfeld(QStringLiteral("SpinListenschrift"), 5, 24, 0.5, QStringLiteral(" pt"), seite);
    f->addRow(QStringLiteral("Schrift der Liste:"), listenschrift_);
    gruppenfeld_ = new QComboBox(seite);
    gruppenfeld_->setObjectName(QStringLiteral("CmbBoxGruppenfeld"));
    // Editable, so a field name that the current data lacks can still be typed and shown. The
    // blank first entry lets the user clear the grouping field.
    gruppenfeld_->setEditable(true);
    gruppenfeld_->addItem(QString());
    gruppenfeld_->addItems(job_.daten.felder());
    gruppenfeld_->setToolTip(QStringLiteral("Zeilen mit einem neuen Wert dieses Feldes beginnen "
                                            "eine Gruppe mit Überschrift und Zwischensummen"));
    f->addRow(QStringLiteral("Gruppieren nach:"), gruppenfeld_);
    gruppentitel_ = textfeld(QStringLiteral("EditGruppentitel"), seite);
    f->addRow(QStringLiteral("Gruppenüberschrift:"), gruppentitel_);
    summentitel_ = textfeld(QStringLiteral("EditSummentitel"), seite);
    f->addRow(QStringLiteral("Text der Summenzeile:"), summentitel_);
    grafikhoehe_ =
        zahlfeld(QStringLiteral("SpinGrafikhoehe"), 20, 400, 5, QStringLiteral(" mm"), seite);
    f->addRow(QStringLiteral("Höhe der Grafik:"), grafikhoehe_);

    // The handlers capture this function by value, since it is a local that is gone when they run.
    // The inner lambdas may hold references because they are called before the handler returns.
    auto aendern = [this](const std::function<void(Berichtsprojekt&)>& fn) {
        if (laden_)
            return;
        fn(projekt_);
        bearbeitet();
    };
    connect(titel_, &QLineEdit::textChanged, this,
            [=](const QString& t) { aendern([&](Berichtsprojekt& p) { p.titel = t; }); });
    connect(seitenformat_, &QComboBox::currentTextChanged, this,
            [=](const QString& t) { aendern([&](Berichtsprojekt& p) { p.seitenformat = t; }); });
    connect(querformat_, &QCheckBox::toggled, this,
            [=](bool an) { aendern([&](Berichtsprojekt& p) { p.querformat = an; }); });
    // Pointers to members let one loop connect the four margins; index 1, for example, pairs the
    // "SpinRandOben" box with randOben.
    double Berichtsprojekt::*rand[] = {&Berichtsprojekt::randLinks, &Berichtsprojekt::randOben,
                                       &Berichtsprojekt::randRechts, &Berichtsprojekt::randUnten};
    for (int i = 0; i < 4; ++i) {
        // A copy made in each pass, so each handler keeps the member of its own margin.
        auto glied = rand[i];
        connect(raender_[i], &QDoubleSpinBox::valueChanged, this,
                [=](double w) { aendern([&](Berichtsprojekt& p) { p.*glied = w; }); });
    }
    connect(listenschrift_, &QDoubleSpinBox::valueChanged, this,
            [=](double w) { aendern([&](Berichtsprojekt& p) { p.listenschrift = w; }); });
    connect(gruppenfeld_, &QComboBox::currentTextChanged, this, [=](const QString& t) {
        // Blanks around a typed name would make it differ from the field's name, so "TYP " is
        // stored as "TYP".
        aendern([&](Berichtsprojekt& p) { p.gruppenfeld = t.trimmed(); });
    });
    connect(gruppentitel_, &QLineEdit::textChanged, this,
            [=](const QString& t) { aendern([&](Berichtsprojekt& p) { p.gruppentitel = t; }); });
    connect(summentitel_, &QLineEdit::textChanged, this,
            [=](const QString& t) { aendern([&](Berichtsprojekt& p) { p.summentitel = t; }); });
    connect(grafikhoehe_, &QDoubleSpinBox::valueChanged, this,
            [=](double w) { aendern([&](Berichtsprojekt& p) { p.grafikhoehe = w; }); });
    return seite;
}

// Copies the page settings from projekt_ into the controls. With laden_ set the handlers return
// early; otherwise each control would report an edit and the boxes would write back rounded
// values.
void TBerichtsdesigner::seiteLaden() {
    laden_ = true;
    titel_->setText(projekt_.titel);
    // A combo box that is not editable ignores setCurrentText with a text it does not list. A
    // format from the project file outside the four offered is therefore added first, or the box
    // would go on showing another one.
    if (seitenformat_->findText(projekt_.seitenformat) < 0)
        seitenformat_->addItem(projekt_.seitenformat);
    seitenformat_->setCurrentText(projekt_.seitenformat);
    querformat_->setChecked(projekt_.querformat);
    const double raender[] = {projekt_.randLinks, projekt_.randOben, projekt_.randRechts,
                              projekt_.randUnten};
    for (int i = 0; i < 4; ++i)
        raender_[i]->setValue(raender[i]);
    listenschrift_->setValue(projekt_.listenschrift);
    gruppenfeld_->setCurrentText(projekt_.gruppenfeld);
    gruppentitel_->setText(projekt_.gruppentitel);
    summentitel_->setText(projekt_.summentitel);
    grafikhoehe_->setValue(projekt_.grafikhoehe);
    // The height can be changed only when the project names a chart variable.
    grafikhoehe_->setEnabled(!projekt_.grafikvariable.isEmpty());
    laden_ = false;
}

// Builds the tree of names that can be inserted, in three groups: data fields, the job's variables
// and the built-in page values. The names are read once, here, so the tree does not change when
// another project is opened.
QWidget* TBerichtsdesigner::felderAufbauen() {
    auto* flaeche = new QWidget(this);
    auto* v = new QVBoxLayout(flaeche);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Felder und Variablen"), flaeche));
    felder_ = new QTreeWidget(flaeche);
    felder_->setObjectName(QStringLiteral("TreeFelder"));
    felder_->setHeaderHidden(true);
    felder_->setIndentation(12);
    felder_->setToolTip(
        QStringLiteral("Doppelklick fügt {NAME} in das zuletzt gewählte Textfeld ein"));
    auto gruppe = [this](const QString& titel, const QStringList& namen,
                         const std::function<QString(const QString&)>& beispiel) {
        auto* g = new QTreeWidgetItem(felder_, {titel});
        // Headings are neither selectable nor given insert text, so a double click on one inserts
        // nothing.
        g->setFlags(Qt::ItemIsEnabled);
        for (const QString& n : namen) {
            auto* e = new QTreeWidgetItem(g, {n});
            // The text to insert is stored with its braces: the entry KENNZEICHEN carries
            // {KENNZEICHEN}.
            e->setData(0, Qt::UserRole, QStringLiteral("{%1}").arg(n));
            const QString wert = beispiel(n);
            if (!wert.isEmpty())
                e->setToolTip(0, wert.left(200));
        }
        g->setExpanded(true);
    };
    // Opening and stepping go through a local copy and not through job_.daten itself.
    Tabellendatenquelle daten = job_.daten;
    daten.oeffnen();
    // The first row supplies the example values in the tooltips; without any row the fields simply
    // have none.
    const bool ersteZeile = daten.naechster();
    gruppe(QStringLiteral("Felder"), job_.daten.felder(),
           [&](const QString& n) { return ersteZeile ? daten.wert(n).toString() : QString(); });
    gruppe(QStringLiteral("Variablen"), job_.variablen.namen(),
           [this](const QString& n) { return job_.variablen.wert(n); });
    // One table for names and explanations, so an entry added here appears in the tree together
    // with its tooltip.
    const std::pair<const char*, const char*> eingebaut[] = {{"SEITE", "Seitennummer"},
                                                             {"SEITEN", "Anzahl der Seiten"},
                                                             {"TITEL", "Titel des Berichts"},
                                                             {"DATUM", "Datum des Drucks"}};
    QStringList namen;
    for (const auto& [n, t] : eingebaut)
        namen << QLatin1String(n);
    gruppe(QStringLiteral("Seitenangaben"), namen, [&](const QString& n) {
        for (const auto& [name, text] : eingebaut)
            if (n == QLatin1String(name))
                return QString::fromUtf8(text);
        return QString();
    });
    // Closed only now, because the group of fields above still read its examples from the open
    // source.
    daten.schliessen();
    connect(felder_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* e, int) { einfuegen(e); });
    v->addWidget(felder_, 1);
    return flaeche;
}

QWidget* TBerichtsdesigner::vorschauAufbauen() {
    auto* flaeche = new QWidget(this);
    auto* v = new QVBoxLayout(flaeche);
    v->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Vorschau, Seite"), flaeche));
    vorschauseite_ = new QSpinBox(flaeche);
    vorschauseite_->setObjectName(QStringLiteral("SpinVorschauSeite"));
    // One page until the first layout is done; vorschauAktualisieren() then sets the real range.
    vorschauseite_->setRange(1, 1);
    kopf->addWidget(vorschauseite_);
    seitenzahl_ = new QLabel(flaeche);
    seitenzahl_->setObjectName(QStringLiteral("LblVorschauSeiten"));
    kopf->addWidget(seitenzahl_);
    kopf->addStretch(1);
    v->addLayout(kopf);
    vorschauflaeche_ = new QScrollArea(flaeche);
    vorschauflaeche_->setObjectName(QStringLiteral("ScrollVorschau"));
    vorschauflaeche_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    vorschauflaeche_->setBackgroundRole(QPalette::Dark);
    vorschau_ = new QLabel;
    vorschau_->setObjectName(QStringLiteral("ImgVorschau"));
    vorschau_->setAlignment(Qt::AlignCenter);
    vorschau_->setWordWrap(true);
    // The label was made without a parent because the scroll area takes ownership of it here.
    vorschauflaeche_->setWidget(vorschau_);
    // The label keeps its own size so that a page larger than the viewport can be scrolled. In
    // return, each change of its text or picture has to be followed by adjustSize().
    vorschauflaeche_->setWidgetResizable(false);
    v->addWidget(vorschauflaeche_, 1);
    connect(vorschauseite_, &QSpinBox::valueChanged, this, [this](int) {
        // Setting a new range can move the page number and emit this signal in the middle of a
        // layout; laden_ keeps that from starting another one.
        if (!laden_)
            vorschauAktualisieren();
    });
    return flaeche;
}

void TBerichtsdesigner::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The page fills the preview's width.
    if (vorschauTakt_)
        vorschauTakt_->start();
}

// Called after a change by the user has reached projekt_. The state line is cheap and follows at
// once, the costly layout waits; start() on a running timer begins the wait anew.
void TBerichtsdesigner::bearbeitet() {
    zustandZeigen();
    vorschauTakt_->start();
}

// Writes the whole line anew, so it also removes the hint that einfuegen() may have put there.
void TBerichtsdesigner::zustandZeigen() {
    QString text = QStringLiteral("Datei: ") + QDir::toNativeSeparators(job_.speicherpfad);
    if (geaendert())
        text += QStringLiteral("  (geändert, nicht gespeichert)");
    zustand_->setText(text);
}

void TBerichtsdesigner::setVorschauseite(int seite) {
    vorschauseite_->setValue(seite);
    // setValue clamps to the pages of the last layout and emits nothing if the number stays the
    // same. The direct call makes sure that the preview is current on return in that case too.
    vorschauAktualisieren();
}

void TBerichtsdesigner::vorschauAktualisieren() {
    // This run covers the edits made so far, so a waiting timer would only repeat the work.
    vorschauTakt_->stop();
    Berichtsdokument dokument;
    try {
        // Lays out the whole report from the unsaved working copy, since the page count is needed
        // even though only one page is painted.
        dokument = job_.setzen(projekt_);
    } catch (const Berichtsfehler& f) {
        // Picture and page count are reset along with the message, so they do not describe the
        // last layout that succeeded.
        vorschaubild_ = QImage();
        vorschauseiten_ = 0;
        vorschau_->setText(QStringLiteral("Die Vorschau kann nicht gesetzt werden:\n") + f.text());
        vorschau_->adjustSize();
        return;
    } catch (const std::exception& f) {
        // The log gets the exception's own text, the user the one from Ausnahmetext().
        qCWarning(lcOberflaeche) << "designer preview:" << f.what();
        vorschaubild_ = QImage();
        vorschauseiten_ = 0;
        vorschau_->setText(QStringLiteral("Die Vorschau kann nicht gesetzt werden:\n") +
                           Ausnahmetext(f));
        vorschau_->adjustSize();
        return;
    }
    vorschauseiten_ = static_cast<int>(dokument.seiten.size());
    laden_ = true;
    // If page 5 was shown and the report now has 3 pages, the box moves to 3 by itself, and the
    // painting below uses that number. max(1, ...) keeps the range valid for a report without
    // pages.
    vorschauseite_->setRange(1, std::max(1, vorschauseiten_));
    laden_ = false;
    seitenzahl_->setText(QStringLiteral("von %1").arg(vorschauseiten_));
    const QSizeF mm = dokument.seitengroesse;
    // Without a page there is nothing to index below, and a page width of zero would divide by
    // zero in the resolution.
    if (vorschauseiten_ == 0 || mm.width() <= 0 || mm.height() <= 0) {
        vorschaubild_ = QImage();
        vorschau_->setText(QStringLiteral("Der Bericht hat keine Seite."));
        vorschau_->adjustSize();
        return;
    }
    // The page as wide as the preview area.
    const int breite = std::max(240, vorschauflaeche_->viewport()->width() - 16 -
                                         vorschauflaeche_->verticalScrollBar()->sizeHint().width());
    // The resolution at which the page width fills breite pixels. For A4 upright, 210 mm wide, and
    // breite 620 this is 620 / (210 / 25.4), about 75 dpi, and the height becomes 297 / 25.4 *
    // 74.99, rounded to 877 pixels.
    const double dpi = breite / (mm.width() / 25.4);
    QImage bild(QSize(breite, qRound(mm.height() / 25.4 * dpi)), QImage::Format_RGB32);
    // QPainter converts point sizes with the image's own resolution. Without these two lines,
    // fonts given in points would not shrink along with the page.
    bild.setDotsPerMeterX(qRound(dpi / 0.0254));
    bild.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels, so the paper has to be painted first.
    bild.fill(Qt::white);
    {
        // The block ends the painter before the image is copied and turned into a pixmap.
        QPainter maler(&bild);
        maler.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
        // The box counts from 1, the vector from 0: page 3 is seiten[2]. The range set above keeps
        // the index within the vector.
        seiteMalen(dokument.seiten[vorschauseite_->value() - 1], maler, dpi);
    }
    vorschaubild_ = bild;
    vorschau_->setPixmap(QPixmap::fromImage(bild));
    vorschau_->adjustSize();
}

// Remembers the target for einfuegen(). When the focus goes to the tree, the cast yields null and
// the field left before stays remembered, which is what makes a double click there work.
// isAncestorOf() rejects fields of other windows.
void TBerichtsdesigner::merkeTextfeld(QWidget*, QWidget* neu) {
    auto* feld = qobject_cast<QLineEdit*>(neu);
    if (feld && feld->property(kNimmtVariablen).toBool() && isAncestorOf(feld))
        letztesTextfeld_ = feld;
}

void TBerichtsdesigner::einfuegen(QTreeWidgetItem* eintrag) {
    const QString text = eintrag ? eintrag->data(0, Qt::UserRole).toString() : QString();
    if (text.isEmpty())
        return;
    // The remembered field may since have become hidden by a change of tab, or disabled because a
    // listing column was chosen. Text must not land where the user cannot see or edit it, so a
    // hint appears in the state line instead.
    if (!letztesTextfeld_ || !letztesTextfeld_->isEnabled() || !letztesTextfeld_->isVisible()) {
        zustand_->setText(QStringLiteral("Erst das Textfeld anklicken, in das %1 eingefügt "
                                         "werden soll.")
                              .arg(text));
        return;
    }
    // insert() writes at the cursor, replaces a selection and emits textChanged, so the new text
    // reaches the project through the same handler as typed text.
    letztesTextfeld_->insert(text);
    // The focus returns to the field, so the user can go on typing right behind the inserted name.
    letztesTextfeld_->setFocus();
}

// Shared by opening a file and restoring the standard. The assignment comes first because the
// controls are then filled from projekt_. gespeichert_ stays untouched: the file at speicherpfad
// still holds the old report until the user saves.
void TBerichtsdesigner::projektSetzen(const Berichtsprojekt& p) {
    projekt_ = p;
    seiteLaden();
    editoren_->neuAufbauen();
    zustandZeigen();
    vorschauAktualisieren();
}

// Returns true only when the file was written; schliessenErlaubt() relies on this to keep the
// dialog open after a failed save.
bool TBerichtsdesigner::speichern() {
    QString fehler;
    if (job_.speicherpfad.isEmpty()) {
        dialoge_.fehler(QStringLiteral("Für den Bericht \"%1\" ist kein Speicherort bekannt.")
                            .arg(job_.auftrag.projektdatei));
        return false;
    }
    if (!projektSpeichern(projekt_, job_.speicherpfad, &fehler)) {
        dialoge_.fehler(QStringLiteral("Der Bericht konnte nicht gespeichert werden.\r") + fehler);
        return false;
    }
    // Follows a successful write only, so after an error the saved state remains the old one.
    gespeichert_ = projekt_;
    zustandZeigen();
    return true;
}

// Takes over the content of the chosen file but not its path: a later save still goes to
// job_.speicherpfad, and the opened file is not changed. A file that cannot be loaded leaves the
// current project as it was.
bool TBerichtsdesigner::oeffnen() {
    const QString ordner = QFileInfo(job_.speicherpfad).absolutePath();
    const QString pfad =
        dialoge_.dateiOeffnen(QStringLiteral("Bericht öffnen"), ordner,
                              QStringLiteral("Berichte (*.lst);;Alle Dateien (*)"));
    // An empty path means that the user cancelled, which needs no message.
    if (pfad.isEmpty())
        return false;
    QString fehler;
    const std::optional<Berichtsprojekt> p = projektLaden(pfad, &fehler);
    if (!p) {
        dialoge_.fehler(
            QStringLiteral("Die Datei \"%1\" kann nicht als Bericht geöffnet werden.\r%2")
                .arg(QDir::toNativeSeparators(pfad), fehler));
        return false;
    }
    projektSetzen(*p);
    return true;
}

// Replaces just the working copy with the project shipped under the same file name; the file in
// the working folder changes only when the user saves.
bool TBerichtsdesigner::standardWiederherstellen() {
    QString fehler;
    const std::optional<Berichtsprojekt> p = standardprojekt(job_.auftrag.projektdatei, &fehler);
    if (!p) {
        dialoge_.fehler(QStringLiteral("Der ausgelieferte Bericht \"%1\" ist nicht vorhanden.\r%2")
                            .arg(job_.auftrag.projektdatei, fehler));
        return false;
    }
    projektSetzen(*p);
    return true;
}

// Decides whether the dialog may close, and asks only when there are changes. Saying no gives the
// changes up without touching the file.
bool TBerichtsdesigner::schliessenErlaubt() {
    if (!geaendert())
        return true;
    switch (dialoge_.meldung(MeldungsArt::Bestaetigung, kUngespeichertFrage,
                             Knoepfe::JaNeinAbbrechen)) {
    case Antwort::Ja:
        // Closing depends on the save: if it fails, its message has been shown and the dialog
        // stays open with the changes.
        return speichern();
    case Antwort::Nein:
        return true;
    // Cancelling, like any other answer, keeps the dialog open, so no change is lost without a
    // clear no.
    default:
        return false;
    }
}

// Escape, the "Schließen" button and, through QDialog's close event, the window's own close button
// arrive here, so one override puts the question about unsaved changes before each of them.
void TBerichtsdesigner::reject() {
    if (schliessenErlaubt())
        QDialog::reject();
}
