/*
 * Drives real Qt message boxes, file dialogs and progress bars through the classes that wrap them.
 * A dialog call blocks in its own event loop, so a test first arms wennOffen() and then makes the
 * call: the timer fires inside that loop, hands the open dialog to the test's function, and once
 * this has answered it the call returns the result to check. The file dialog tests also watch the
 * working folder, which must be the program's folder afterwards, and the folder a dialog starts
 * in. The progress tests check the bar's state and how often it is painted.
 */
#include "support/gui/Dateidialog.h"
#include "ui/Dialogordner.h"
#include "ui/QtDialogdienst.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Acts on the next modal dialog as soon as it is open. A dialog that tun
// leaves open fails the test and is closed, so the test ends instead of
// waiting for it.
void wennOffen(std::function<void(QWidget*)> tun) {
    // The timer sits on the heap because this function returns before the dialog opens; it frees
    // itself after its first hit. Whatever tun refers to must live until then.
    auto* uhr = new QTimer;
    uhr->setInterval(10);
    QObject::connect(uhr, &QTimer::timeout, [uhr, tun] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            // Stopped before tun runs: a click in tun can open a nested event loop, in which a
            // running timer would call tun a second time.
            uhr->stop();
            uhr->deleteLater();
            // tun may close or even delete the dialog; the pointer then turns null and the check
            // below does not touch freed memory.
            const QPointer<QWidget> offen(d);
            tun(d);
            if (offen && offen->isVisible()) {
                ADD_FAILURE() << offen->metaObject()->className() << " stayed open";
                if (auto* dialog = qobject_cast<QDialog*>(offen.data()))
                    dialog->reject();
                else
                    offen->close();
            }
        }
    });
    uhr->start();
}

QStringList knopftexte(QMessageBox* box) {
    QStringList out;
    for (QAbstractButton* b : box->buttons())
        out << b->text();
    // Sorted so that the result does not depend on the order in which the box holds its buttons;
    // expected lists must be written alphabetically.
    out.sort();
    return out;
}

TEST(QtDialogdienstTest, MessageBoxesAreGermanAndAnswerByTheirButtons) {
    struct Fall {
        MeldungsArt art;
        Knoepfe knoepfe;
        QStringList texte;
        const char* druecken; // nullptr: Escape
        Antwort erwartet;
        QMessageBox::Icon symbol;
    };
    // Escape takes the least committing answer on offer: Abbrechen where there is one, otherwise
    // Nein, and Ok when it is the only button.
    const Fall faelle[] = {
        {MeldungsArt::Information,
         Knoepfe::Ok,
         {"OK"},
         nullptr,
         Antwort::Ok,
         QMessageBox::Information},
        {MeldungsArt::Fehler,
         Knoepfe::OkAbbrechen,
         {"Abbrechen", "OK"},
         "OK",
         Antwort::Ok,
         QMessageBox::Critical},
        {MeldungsArt::Warnung,
         Knoepfe::OkAbbrechen,
         {"Abbrechen", "OK"},
         nullptr,
         Antwort::Abbrechen,
         QMessageBox::Warning},
        {MeldungsArt::Bestaetigung,
         Knoepfe::JaNein,
         {"Ja", "Nein"},
         "Nein",
         Antwort::Nein,
         QMessageBox::Question},
        {MeldungsArt::Bestaetigung,
         Knoepfe::JaNein,
         {"Ja", "Nein"},
         "Ja",
         Antwort::Ja,
         QMessageBox::Question},
        {MeldungsArt::Bestaetigung,
         Knoepfe::JaNein,
         {"Ja", "Nein"},
         nullptr,
         Antwort::Nein,
         QMessageBox::Question},
        {MeldungsArt::Bestaetigung,
         Knoepfe::JaNeinAbbrechen,
         {"Abbrechen", "Ja", "Nein"},
         nullptr,
         Antwort::Abbrechen,
         QMessageBox::Question},
    };
    QtDialogdienst dienst;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.texte.join(",").toStdString() + " " + (f.druecken ? f.druecken : "Esc"));
        // Copied out while the box is open, as it is gone when meldung() returns. The empty start
        // values make the checks fail if no message box was seen.
        QString titel, text;
        QStringList texte;
        QMessageBox::Icon symbol = QMessageBox::NoIcon;
        wennOffen([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) {
                w->close();
                return;
            }
            titel = box->windowTitle();
            text = box->text();
            texte = knopftexte(box);
            symbol = box->icon();
            if (!f.druecken) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == f.druecken)
                    b->click();
        });
        const Antwort a = dienst.meldung(f.art, "Möchten Sie das wirklich?", f.knoepfe);
        EXPECT_EQ(titel, "TEVANO Fuhrpark 2");
        EXPECT_EQ(text, "Möchten Sie das wirklich?");
        EXPECT_EQ(texte, f.texte);
        EXPECT_EQ(symbol, f.symbol);
        EXPECT_EQ(a, f.erwartet);
    }
}

TEST(QtDialogdienstTest, CatalogueLineBreaksBecomeLinesOfTheBox) {
    QtDialogdienst dienst;
    QString text;
    wennOffen([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            text = box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            w->close();
        }
    });
    // The catalogue separates lines with a bare carriage return; each becomes one line feed, so
    // two in a row keep the empty line.
    dienst.meldung(MeldungsArt::Information, "Zeile 1\r\rTIP: Zeile 3", Knoepfe::Ok);
    EXPECT_EQ(text, "Zeile 1\n\nTIP: Zeile 3");
}

TEST(QtDialogdienstTest, FileDialogsReturnTheChoiceAndRestoreTheWorkingFolder) {
    QTemporaryDir programm, daten;
    ASSERT_TRUE(programm.isValid() && daten.isValid());
    QFile datei(daten.filePath("fahrzeuge.csv"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    QtDialogdienst dienst;
    dienst.setProgrammverzeichnis(programm.path());
    // Moved away from the program's folder first; otherwise the check afterwards would hold even
    // if the call restored nothing.
    QDir::setCurrent(daten.path());

    QStringList beschriftung;
    wennOffen([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        // Leaves only the lambda; the dialog is then still open, and wennOffen() reports and
        // closes it.
        ASSERT_NE(d, nullptr);
        beschriftung << d->labelText(QFileDialog::Accept) << d->labelText(QFileDialog::Reject)
                     << d->nameFilters();
        dateiWaehlen(d, daten.filePath("fahrzeuge.csv"));
    });
    const QString gewaehlt =
        dienst.dateiOeffnen("Importdatei", daten.path(), "CSV-Dateien|*.csv;*.txt");
    EXPECT_EQ(gewaehlt, QDir::toNativeSeparators(daten.filePath("fahrzeuge.csv")));
    // The caller's form 'CSV-Dateien|*.csv;*.txt' has to arrive in Qt's own form, with brackets
    // and with spaces between the patterns.
    EXPECT_EQ(beschriftung, QStringList({"Öffnen", "Abbrechen", "CSV-Dateien (*.csv *.txt)"}));
    EXPECT_EQ(QDir::current(), QDir(programm.path()));

    // Cancelled: empty, and the folder is restored as well.
    QDir::setCurrent(daten.path());
    wennOffen([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(
        dienst.dateiSpeichern("Export", daten.filePath("liste.pdf"), "PDF (*.pdf)").isEmpty());
    EXPECT_EQ(QDir::current(), QDir(programm.path()));
}

TEST(QtDialogdienstTest, OverwritingAFileIsConfirmedInGerman) {
    QTemporaryDir daten;
    QFile vorhanden(daten.filePath("liste.pdf"));
    ASSERT_TRUE(vorhanden.open(QIODevice::WriteOnly));
    vorhanden.close();
    QtDialogdienst dienst;
    dienst.setProgrammverzeichnis(daten.path());

    // Save over the existing file, refuse; save again, agree.
    QStringList fragen;
    // Declared together since each arms the other: choosing the file leads to the question, and a
    // refusal leads back to the file dialog.
    std::function<void(QWidget*)> dialog, frage;
    int runde = 0;
    dialog = [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->labelText(QFileDialog::Accept), "Speichern");
        wennOffen(frage);
        dateiWaehlen(d, daten.filePath("liste.pdf"));
    };
    frage = [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        fragen << box->text();
        // At the first question runde is 0, so the answer is Nein; the increment makes it 1, and
        // the file dialog is armed again before the click. At the second question runde starts at
        // 1, the answer is Ja and runde becomes 2, so nothing more is armed.
        const QString antwort = runde++ == 0 ? "Nein" : "Ja";
        if (runde == 1)
            wennOffen(dialog);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == antwort)
                b->click();
    };
    wennOffen(dialog);
    const QString gewaehlt =
        dienst.dateiSpeichern("Export", daten.filePath("liste.pdf"), "PDF (*.pdf)");
    EXPECT_EQ(gewaehlt, QDir::toNativeSeparators(daten.filePath("liste.pdf")));
    ASSERT_EQ(fragen.size(), 2);
    EXPECT_TRUE(fragen[0].contains("bereits vorhanden")) << fragen[0].toStdString();
}

TEST(QtDialogdienstTest, ProgressBarShowsTheWorkAndReturnsToItsState) {
    QProgressBar balken;
    balken.setFormat("bereit");
    balken.hide();
    Fortschrittsbalken f(&balken);
    f.beginnen(200, "Fahrzeuge");
    EXPECT_TRUE(balken.isVisible());
    EXPECT_EQ(balken.maximum(), 200);
    EXPECT_EQ(balken.value(), 0);
    EXPECT_TRUE(balken.text().startsWith("Fahrzeuge")) << balken.text().toStdString();
    for (int i = 1; i <= 200; ++i)
        f.setzen(i);
    EXPECT_EQ(balken.value(), 200);
    f.beenden();
    EXPECT_FALSE(balken.isVisible());
    EXPECT_EQ(balken.format(), "bereit");
}

// Counts the paints of a widget.
class Malzaehler : public QObject {
public:
    explicit Malzaehler(QWidget* w) { w->installEventFilter(this); }
    int gemalt = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++gemalt;
        // false lets the event pass on, so the counted paint still takes place.
        return false;
    }
};

// A long loop steps the bar once per record: it is painted a few times per
// 40 ms at most, not at every percent or pixel the value moves, and ends on
// the last value.
TEST(QtDialogdienstTest, ProgressBarsPaintByTimeNotByStep) {
    constexpr int kSchritte = 20000;
    for (const bool fenster : {false, true}) {
        SCOPED_TRACE(fenster ? "Fensterfortschritt" : "Fortschrittsbalken");
        QWidget w;
        w.resize(600, 40);
        auto* balken = new QProgressBar(&w);
        balken->setGeometry(0, 0, 600, 30);
        w.show();
        // A window not yet on screen gets no paint events, and the count would stay at 0 whatever
        // the bar does.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        std::unique_ptr<Fortschritt> f;
        if (fenster)
            f = std::make_unique<Fensterfortschritt>(balken);
        else
            f = std::make_unique<Fortschrittsbalken>(balken);
        f->beginnen(kSchritte, "Fahrzeuge");
        // Installed after beginnen(), so paints made inside that call do not count.
        Malzaehler zaehler(balken);
        QElapsedTimer uhr;
        uhr.start();
        for (int i = 1; i <= kSchritte; ++i)
            f->setzen(i);
        const qint64 ms = uhr.elapsed();
        EXPECT_EQ(balken->value(), kSchritte);
        // The limit grows with the measured time, in whole numbers: a loop of 10 ms allows 3 + 30
        // / 40 = 3 paints, one of 80 ms 3 + 240 / 40 = 9.
        EXPECT_LE(zaehler.gemalt, 3 + 3 * ms / 40) << ms << " ms";
        f->beenden();
    }
}

} // namespace

namespace {

// The user's home for one test: the documents folder lies inside it.
class EigenesZuhause {
public:
    // On Unix Qt takes the home folder from HOME, so the documents folder moves along. The old
    // value is read in the initialiser list, before the body overwrites it, and put back by the
    // destructor because the variable belongs to the whole process.
    EigenesZuhause() : alt_(qgetenv("HOME")) {
        qputenv("HOME", ordner.path().toLocal8Bit());
        QDir(ordner.path()).mkpath(QStringLiteral("Documents"));
    }
    ~EigenesZuhause() { qputenv("HOME", alt_); }
    QString dokumente() const { return QDir(ordner.path()).filePath(QStringLiteral("Documents")); }
    QTemporaryDir ordner;

private:
    QByteArray alt_;
};

TEST(QtDialogdienstTest, FileDialogsStartInTheDocumentsFolderThenInTheLastFolderUsed) {
    EigenesZuhause zuhause;
    // Stops at once if the changed HOME has no effect, before a dialog opens in the real documents
    // folder.
    ASSERT_EQ(QDir(Dialogordner::dokumente()), QDir(zuhause.dokumente()));
    QTemporaryDir programm, daten, oeffentlich;
    QFile datei(daten.filePath("tankdaten.csv"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    const QString speicher = QDir(oeffentlich.path()).filePath("Tevano/Dialogordner.ini");
    auto ordner = std::make_unique<Dialogordner>(speicher);
    QtDialogdienst dienst;
    dienst.setProgrammverzeichnis(programm.path());
    dienst.setDialogordner(ordner.get());
    QDir::setCurrent(programm.path());

    // Where each dialog starts, then what it does.
    QStringList starts;
    // Arms wennOffen() and notes the start folder before tun can change it. tun is copied, as
    // beobachten() returns before the dialog opens.
    auto beobachten = [&](std::function<void(QFileDialog*)> tun) {
        wennOffen([&starts, tun](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            starts << d->directory().absolutePath();
            tun(d);
        });
    };
    auto abbrechen = [](QFileDialog* d) { d->reject(); };

    // Neither the program's folder nor anything else named: the documents.
    beobachten(abbrechen);
    EXPECT_TRUE(dienst.dateiOeffnen("Importdatei lesen", {}, "CSV|*.csv").isEmpty());
    beobachten(abbrechen);
    EXPECT_TRUE(dienst.dateiSpeichern("Filter speichern", "filter.tff", "Filter|*.tff").isEmpty());
    // A cancelled dialog remembers nothing; a chosen file its folder.
    beobachten([&](QFileDialog* d) { dateiWaehlen(d, daten.filePath("tankdaten.csv")); });
    EXPECT_FALSE(dienst.dateiOeffnen("Importdatei lesen", {}, "CSV|*.csv").isEmpty());
    beobachten(abbrechen);
    dienst.dateiSpeichern("Filter speichern", "filter.tff", "Filter|*.tff");
    // A folder the caller names still wins.
    beobachten(abbrechen);
    dienst.dateiOeffnen("Bericht öffnen", oeffentlich.path(), "Bericht|*.lst");
    // Five dialogs: the first three start in the documents, as nothing has been chosen before
    // them; the third one's choice sends the fourth to daten, and the fifth takes the folder
    // passed in.
    EXPECT_EQ(starts, QStringList({zuhause.dokumente(), zuhause.dokumente(), zuhause.dokumente(),
                                   QDir(daten.path()).absolutePath(),
                                   QDir(oeffentlich.path()).absolutePath()}));
    EXPECT_EQ(QDir::current(), QDir(programm.path()));

    // The next run of the program on this workstation starts there too; once
    // the folder has gone, in the documents again.
    ordner = std::make_unique<Dialogordner>(speicher);
    // The new object reads the same file, as a new run would. dienst was given the old one, which
    // the assignment deleted, so no further dialog goes through it.
    EXPECT_EQ(QDir(ordner->start()), QDir(daten.path()));
    const QString weg = daten.path();
    ASSERT_TRUE(QDir(weg).removeRecursively());
    EXPECT_EQ(QDir(ordner->start()), QDir(zuhause.dokumente()));
}

} // namespace
