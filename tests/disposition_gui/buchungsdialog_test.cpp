// The booking dialog as the booking commands open it: the proposal of each
// command, caption and buttons by mode, the checks of OK and "Kopieren" with
// their messages, the date steps and "Reset", the owner check, and that
// Cancel or a refusal writes nothing.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/Buchungen.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/DispoFFFormularNeu.h"
#include "disposition/gui/DispositionEingabeFormular.h"
#include "support/Dispobuchung.h"
#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

using Dialog = TDispositionEingabeFormular;

// Controls of the dialog by name.
template <typename T> T* in(Dialog* d, const char* name) {
    return steuerelement<T>(d, QLatin1String(name));
}
// Works for push, tool and radio buttons alike, because they share QAbstractButton. A widget of
// another kind is found but not clicked.
void klick(Dialog* d, const char* name) {
    QWidget* w = steuerelement<QWidget>(d, QLatin1String(name));
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->click();
}
QString titel(Dialog* d) {
    return d->windowTitle();
}
// The dialog keeps date and time in separate pickers. The joined value includes the seconds held
// by the time picker, even though the dialog may not show them.
QDateTime von(Dialog* d) {
    return QDateTime(in<QDateEdit>(d, "DateTimePckDatumVon")->date(),
                     in<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->time());
}
QDateTime bis(Dialog* d) {
    return QDateTime(in<QDateEdit>(d, "DateTimePckDatumBis")->date(),
                     in<QTimeEdit>(d, "DateTimePckUhrzeitEnde")->time());
}
// The start is set before the end. A start after the old end takes the end along, and setting the
// end last replaces whatever that did, so exactly the period asked for remains.
void zeitraumSetzen(Dialog* d, const QDateTime& a, const QDateTime& e) {
    in<QDateEdit>(d, "DateTimePckDatumVon")->setDate(a.date());
    in<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->setTime(a.time());
    in<QDateEdit>(d, "DateTimePckDatumBis")->setDate(e.date());
    in<QTimeEdit>(d, "DateTimePckUhrzeitEnde")->setTime(e.time());
}

QDateTime zeit(int tag, int stunde, int minute = 0) {
    return QDateTime(QDate(2030, 5, tag), QTime(stunde, minute));
}

// Each test runs a booking command through mitDialog, acts in the dialog by control name and then
// compares the rows in the database. Messages do not open a window here: the scripted service
// dialoge records them in gezeigt and takes its answers from a queue, so a test can click and
// check in one go.
class BuchungsdialogTest : public Fenstertest {
protected:
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        FB_OK(h.execute("INSERT INTO FAHRER (NUMMER, NAME, INFO) VALUES (7, 'Meier, Hans', "
                        "'Fahrdienst')"));
        FB_OK(h.execute("INSERT INTO FAHRER (NUMMER, NAME, INFO) VALUES (8, 'Kurz', 'Lager')"));
        // Two bookings at the same hours on different vehicles. The first belongs to TESTPLATZ,
        // the name this workstation stores in its own bookings, and the second to another one.
        // That difference drives the tests of the owner check.
        buchung(h, "K-MM 5", zeit(10, 8), zeit(10, 12), "TESTPLATZ", "eigen");
        buchung(h, "M-AA 1", zeit(10, 8), zeit(10, 12), "ANDERER", "fremd");
    }
    void fensterOeffnen() override {
        eltern = std::make_unique<QWidget>();
        // The clock has an odd minute and seconds. This tells the command that proposes the
        // current minute, 09:17, apart from the one that rounds to the quarter hour, 09:15.
        befehle().uhr = [] { return QDateTime(QDate(2030, 5, 10), QTime(9, 17, 45)); };
    }
    void fensterSchliessen() override { eltern.reset(); }

    static void buchung(fb::Connection& c, const QString& kz, const QDateTime& a,
                        const QDateTime& e, const QString& besitzer, const QString& tour = {}) {
        testutil::buchungEinfuegen(c, kz, a, e, besitzer, {{"BEMERKUNG4", tour}});
    }

    Buchungsbefehle& befehle() { return Buchungsbefehle::von(*dienste); }

    // The bookings of a vehicle: "dd.MM. hh:mm-dd.MM. hh:mm", by start.
    QStringList buchungen(const QString& kz) {
        QStringList liste;
        // EXPECT, since the function returns a value. After a database error the list is returned
        // as far as it was filled, and the comparison in the test fails too.
        EXPECT_TRUE(testutil::fbOk([&] {
            fb::Transaction t(dm->ZConMain(), {.readOnly = true});
            fb::Statement st(dm->ZConMain(), t,
                             "SELECT DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS FROM DISPOSITION WHERE "
                             "KENNZEICHEN = :K ORDER BY DATUM_UHRZEIT_VON");
            st.set("K", kz);
            fb::ResultSet rs = st.query();
            while (rs.next())
                liste << rs.value(0).toDateTime().toString("dd.MM. hh:mm") + "-" +
                             rs.value(1).toDateTime().toString("dd.MM. hh:mm");
        }));
        return liste;
    }
    int anzahl() { return wert("SELECT COUNT(*) FROM DISPOSITION").toInt(); }

    // Runs befehl; handlung acts in the booking dialog it opens and must
    // close it. Returns what the command returned.
    bool mitDialog(const std::function<bool()>& befehl,
                   const std::function<void(Dialog*)>& handlung) {
        // Stays false if befehl does not come to return a value. The command returns after
        // handlung has closed the dialog, so the result already tells whether something was saved.
        bool ergebnis = false;
        imModalenDialog<Dialog>([&] { ergebnis = befehl(); }, handlung);
        return ergebnis;
    }
    // The vehicle list on a vehicle; its booking list follows.
    void fahrzeug(const QString& kz) {
        // Moving the vehicle list is also what sets the vehicle for the commands of the main
        // window. buchungWaehlen has to come after it, because it searches the bookings of the
        // current vehicle.
        ASSERT_TRUE(ZeileWaehlen(dm->ZQueryStammdaten, "KENNZEICHEN", kz)) << s(kz);
    }
    // The booking list on the booking that starts at a.
    void buchungWaehlen(const QDateTime& a) {
        // Read again first, because tests change bookings by SQL and earlier commands may have
        // written some; the list would otherwise still show the old rows.
        dm->ZQueryDisposition.aktualisieren();
        Dataset& liste = dm->ZQueryDisposition;
        // All rows have to be fetched before the search, as the loop covers just the rows fetched
        // so far.
        liste.allesHolen();
        const int datum = liste.feldIndex("DATUM_VON"), uhrzeit = liste.feldIndex("UHRZEIT_VON");
        for (int i = 0; i < liste.geholteZeilen(); ++i)
            if (liste.wertIn(i, datum).toDate() == a.date() &&
                liste.wertIn(i, uhrzeit).toTime() == a.time()) {
                liste.geheZu(i);
                return;
            }
        FAIL() << "no booking from " << s(a.toString());
    }

    std::unique_ptr<QWidget> eltern;
};

TEST_F(BuchungsdialogTest, NewFromTheMainWindowProposesNowAndOkAtOnceCorrectsTheEnd) {
    fahrzeug("B-ZZ 9");
    const bool gespeichert = mitDialog(
        [&] { return befehle().hauptNeu(eltern.get()); },
        [&](Dialog* d) {
            EXPECT_EQ(titel(d), "Fahrzeugdisposition (Neu)");
            EXPECT_EQ(in<QComboBox>(d, "CmbBoxKennzeichen")->currentText(), "B-ZZ 9 [Passat]");
            // Opened from the main window, the dialog takes the vehicle of the vehicle list and
            // does not let it be changed.
            EXPECT_FALSE(in<QComboBox>(d, "CmbBoxKennzeichen")->isEnabled());
            EXPECT_TRUE(in<QPushButton>(d, "BitBtnOk")->isVisible());
            EXPECT_FALSE(in<QPushButton>(d, "BitBtnDispoKopieren")->isVisible());
            EXPECT_FALSE(in<QPushButton>(d, "BitBtnDispoLoeschen")->isVisible());
            EXPECT_EQ(in<QComboBox>(d, "CmbBoxFahrer")->currentIndex(), -1);
            // The entry joins name and info. Meier is number 7 and stands before Kurz, number 8,
            // so the list is not in alphabetical order.
            EXPECT_EQ(in<QComboBox>(d, "CmbBoxFahrer")->itemText(0), "Meier, Hans [Fahrdienst]");
            EXPECT_EQ(von(d).date(), QDate(2030, 5, 10));
            // Compared to the minute, since the test clock stands at 09:17:45.
            EXPECT_EQ(von(d).time().toString("HH:mm"), "09:17");
            // The proposal has no length: the end equals the start. The first OK relies on that
            // below.
            EXPECT_EQ(bis(d), von(d));

            klick(d, "BitBtnOk");
            ASSERT_EQ(dialoge.gezeigt.size(), 1);
            EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
            EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(1501));
            EXPECT_TRUE(d->isVisible());
            // OK did not save. It gave message 1501 and moved the end to one hour after the start,
            // from 09:17 to 10:17. The second OK below accepts this period, so the user can
            // confirm the correction without typing.
            EXPECT_EQ(bis(d), von(d).addSecs(3600));

            in<QComboBox>(d, "CmbBoxFahrer")->setCurrentIndex(0);
            in<QLineEdit>(d, "EditBemerkung4")->setText("Tour Nord");
            in<QLineEdit>(d, "EditBemerkung5")->setText("KST 4711");
            in<QLineEdit>(d, "EditBemerkung1")->setText("frei 1");
            klick(d, "BitBtnOk");
        });
    EXPECT_TRUE(gespeichert);
    EXPECT_EQ(buchungen("B-ZZ 9"), QStringList({"10.05. 09:17-10.05. 10:17"}));
    // In SQL, joining with || gives NULL as soon as one part is NULL, so this one comparison also
    // shows that none of the three columns was left unset.
    EXPECT_EQ(wert("SELECT FAHRER || '|' || BEMERKUNG4 || '|' || BEMERKUNG1 FROM DISPOSITION "
                   "WHERE KENNZEICHEN = 'B-ZZ 9'"),
              "Meier, Hans|Tour Nord|frei 1");
}

TEST_F(BuchungsdialogTest, ASavedNewBookingStoresTheDriversNameTextsAndOwner) {
    fahrzeug("B-ZZ 9");
    const bool gespeichert = mitDialog([&] { return befehle().hauptNeu(eltern.get()); },
                                       [&](Dialog* d) {
                                           // A complete period is set before OK, so unlike a save
                                           // straight from the proposal this one must go through
                                           // without any message.
                                           zeitraumSetzen(d, zeit(11, 7), zeit(11, 9, 30));
                                           in<QComboBox>(d, "CmbBoxFahrer")->setCurrentIndex(0);
                                           in<QLineEdit>(d, "EditBemerkung4")->setText("Tour Nord");
                                           in<QLineEdit>(d, "EditBemerkung5")->setText("KST 4711");
                                           in<QLineEdit>(d, "EditBemerkung2")->setText("frei 2");
                                           klick(d, "BitBtnOk");
                                       });
    EXPECT_TRUE(gespeichert);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
    EXPECT_EQ(buchungen("B-ZZ 9"), QStringList({"11.05. 07:00-11.05. 09:30"}));
    // The name alone is stored, without the info in brackets that the list shows behind it.
    EXPECT_EQ(wert("SELECT FAHRER FROM DISPOSITION WHERE KENNZEICHEN = 'B-ZZ 9'"), "Meier, Hans");
    EXPECT_EQ(wert("SELECT BESITZER FROM DISPOSITION WHERE KENNZEICHEN = 'B-ZZ 9'"), "TESTPLATZ");
    EXPECT_EQ(wert("SELECT BEMERKUNG4 || '|' || BEMERKUNG5 || '|' || BEMERKUNG2 FROM DISPOSITION "
                   "WHERE KENNZEICHEN = 'B-ZZ 9'"),
              "Tour Nord|KST 4711|frei 2");
    // The main window's booking list was read again.
    EXPECT_EQ(dm->ZQueryDisposition.text("KENNZEICHEN"), "B-ZZ 9");
    // The vehicle was fixed for this one dialog. If the mark stayed set after the command, a later
    // command could find its vehicle list locked.
    EXPECT_FALSE(befehle().daten().KennzeichenFest);
}

TEST_F(BuchungsdialogTest, NoVehicleOrAnOverlapKeepsTheDialogOpenWithTheirMessages) {
    fahrzeug("B-ZZ 9");
    // Taken out of the pool to show that the list leaves such vehicles out: of the three vehicles
    // K-MM 5 and M-AA 1 remain.
    FB_OK(dm->ZConMain().execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'N' WHERE KENNZEICHEN = "
                                 "'B-ZZ 9'"));
    mitDialog(
        [&] { return befehle().dispoNeu(eltern.get(), QDate(2030, 5, 10), QDate(2030, 5, 10)); },
        [&](Dialog* d) {
            auto* liste = in<QComboBox>(d, "CmbBoxKennzeichen");
            EXPECT_TRUE(liste->isEnabled());
            EXPECT_EQ(liste->count(), 2) << "pool vehicles only";
            EXPECT_EQ(liste->currentIndex(), -1);
            klick(d, "BitBtnOk");
            // Message 1503 comes up because no vehicle is chosen. The dialog stays open, so the
            // same dialog is used for the overlap cases that follow.
            ASSERT_EQ(dialoge.texte(), QStringList({Meldung(1503)}));
            EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);

            // 12:00 is the end of the booking 08:00-12:00: the ends count.
            dialoge.leeren();
            liste->setCurrentText("K-MM 5 [Polo]");
            zeitraumSetzen(d, zeit(10, 12), zeit(10, 17));
            klick(d, "BitBtnOk");
            ASSERT_EQ(dialoge.gezeigt.size(), 1);
            EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
            // The message is the text of 1502 followed by the period of the booking in the way,
            // not the period entered. The status line repeats that period in a single line.
            EXPECT_EQ(dialoge.gezeigt[0].text,
                      Meldung(1502) + "\nKollidierende Disposition:\n\n10.05.2030  08.00 Uhr "
                                      "bis 10.05.2030  12.00 Uhr");
            EXPECT_EQ(in<QLabel>(d, "PanMessage")->text(),
                      "Kollidierende Disposition: 10.05.2030  08.00 Uhr bis 10.05.2030  "
                      "12.00 Uhr");
            // Changing a time clears the status line.
            in<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->setTime(QTime(12, 1));
            EXPECT_EQ(in<QLabel>(d, "PanMessage")->text(), "");

            // A booking around the existing one collides as well.
            dialoge.leeren();
            // 07:00 to 18:00 encloses the booking from 08:00 to 12:00, so neither of the new ends
            // lies inside it. A check that looked just at the ends entered would miss this case.
            zeitraumSetzen(d, zeit(10, 7), zeit(10, 18));
            klick(d, "BitBtnOk");
            EXPECT_EQ(dialoge.gezeigt.size(), 1);
            EXPECT_TRUE(d->isVisible());

            dialoge.leeren();
            // One minute after the end of the existing booking is the first start that no longer
            // touches it. This OK therefore saves and closes the dialog.
            zeitraumSetzen(d, zeit(10, 12, 1), zeit(10, 17));
            klick(d, "BitBtnOk");
            EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
        });
    EXPECT_EQ(buchungen("K-MM 5"),
              QStringList({"10.05. 08:00-10.05. 12:00", "10.05. 12:01-10.05. 17:00"}));
}

TEST_F(BuchungsdialogTest, CancelWritesNothingInAnyMode) {
    const int vorher = anzahl();
    fahrzeug("K-MM 5");
    buchungWaehlen(zeit(10, 8));
    const std::function<bool()> befehle_[] = {
        [&] { return befehle().hauptNeu(eltern.get()); },
        [&] { return befehle().hauptAendern(eltern.get()); },
        [&] { return befehle().hauptKopieren(eltern.get()); },
        [&] {
            return befehle().freiNeu(eltern.get(), "B-ZZ 9", QDate(2030, 6, 1), QDate(2030, 6, 2),
                                     std::nullopt);
        },
    };
    for (const auto& befehl : befehle_) {
        // Changing and copying start from the selected booking, so it is selected again for each
        // command.
        buchungWaehlen(zeit(10, 8));
        const bool ergebnis = mitDialog(befehl, [&](Dialog* d) {
            // A free period is entered first. OK would accept it, so an unchanged table is due to
            // the cancel button and not to a refusal.
            zeitraumSetzen(d, zeit(20, 8), zeit(20, 9));
            klick(d, "BitBtnAbbruch");
        });
        EXPECT_FALSE(ergebnis);
        EXPECT_EQ(anzahl(), vorher);
        EXPECT_EQ(buchungen("K-MM 5"), QStringList({"10.05. 08:00-10.05. 12:00"}));
    }
    // The cancel button drops the changed period without asking, unlike Escape, which asks once
    // something was entered.
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
}

// A click into a picker and the keys, as a user enters a period.
void tippen(QDateTimeEdit* feld, const QString& text, int x = 4) {
    // The click lands on the picker's edit, as on the screen.
    auto* zeile = feld->findChild<QLineEdit*>();
    ASSERT_TRUE(zeile);
    // The position chooses the part of the field to edit. 4 pixels from the left is the day or the
    // hour; the caller passes a larger x to reach the minutes.
    QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(x, zeile->height() / 2));
    QTest::keyClicks(feld, text);
}

TEST_F(BuchungsdialogTest, TypedDatesAndTimesAreTakenAsTyped) {
    fahrzeug("B-ZZ 9");
    const bool gespeichert =
        mitDialog([&] { return befehle().hauptNeu(eltern.get()); },
                  [&](Dialog* d) {
                      // hasFocus is true only in the active window, so the dialog has to be active
                      // before the first field is typed into.
                      d->activateWindow();
                      ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                      auto* datumVon = in<QDateEdit>(d, "DateTimePckDatumVon");
                      auto* datumBis = in<QDateEdit>(d, "DateTimePckDatumBis");
                      auto* zeitVon = in<QTimeEdit>(d, "DateTimePckUhrzeitAnfang");
                      auto* zeitBis = in<QTimeEdit>(d, "DateTimePckUhrzeitEnde");
                      // Typed in this order, with two fields visited twice. The start time goes
                      // from 07:45 to 08:30, the second time typed without a colon, and the start
                      // date is typed again without leading zeros as 3.1.2031. Both spellings must
                      // give the same result as the full form.
                      const struct {
                          QDateTimeEdit* feld;
                          const char* text;
                      } eingaben[] = {{datumVon, "03.01.2031"}, {datumBis, "04.01.2031"},
                                      {zeitVon, "07:45"},       {zeitBis, "16:05"},
                                      {zeitVon, "0830"},        {datumVon, "3.1.2031"}};
                      for (const auto& e : eingaben) {
                          tippen(e.feld, QString::fromLatin1(e.text));
                          EXPECT_TRUE(e.feld->hasFocus()) << e.text;
                      }
                      EXPECT_EQ(datumVon->date(), QDate(2031, 1, 3));
                      EXPECT_EQ(datumBis->date(), QDate(2031, 1, 4));
                      EXPECT_EQ(zeitVon->time(), QTime(8, 30));
                      EXPECT_EQ(zeitBis->time(), QTime(16, 5));

                      // Typed into the middle of a field: the part clicked is replaced.
                      tippen(zeitBis, "10", zeitBis->width() - 30);
                      EXPECT_EQ(zeitBis->time(), QTime(16, 10));
                      // Tab into a field and type: the whole date is new.
                      datumVon->setFocus(Qt::TabFocusReason);
                      QTest::keyClicks(datumVon, "05.01.2031");
                      EXPECT_EQ(datumVon->date(), QDate(2031, 1, 5));
                      // A start after the end moves the end along, as a picked one does.
                      EXPECT_EQ(datumBis->date(), QDate(2031, 1, 5));
                      // The start of 5 January had taken the end of 4 January along to the same
                      // day. The end is typed once more, so that the stored row has two different
                      // dates.
                      tippen(datumBis, "07.01.2031");
                      klick(d, "BitBtnOk");
                  });
    EXPECT_TRUE(gespeichert);
    // The database turns the columns into text itself, dates as year-month-day and times with
    // fractions of a second. The row shows the last value typed into each field.
    EXPECT_EQ(wert("SELECT DATUM_VON || ' ' || UHRZEIT_VON || ' ' || DATUM_BIS || ' ' || "
                   "UHRZEIT_BIS FROM DISPOSITION WHERE KENNZEICHEN = 'B-ZZ 9'"),
              "2031-01-05 08:30:00.0000 2031-01-07 16:10:00.0000");
}

// The three modes the dialog is shown in, from the main window's page.
struct Modus {
    const char* name;
    // Takes the commands and the parent as parameters and not by capture, so the table can stand
    // outside the fixture and serve several tests.
    std::function<bool(Buchungsbefehle&, QWidget*)> befehl;
    const char* bestaetigen; // the button that confirms
    const char* beschriftung;
};
// Changing confirms with the same button as a new booking; copying has a button of its own in its
// place.
const Modus kModi[] = {
    {"Neu", [](Buchungsbefehle& b, QWidget* w) { return b.hauptNeu(w); }, "BitBtnOk", "OK"},
    {"Ändern", [](Buchungsbefehle& b, QWidget* w) { return b.hauptAendern(w); }, "BitBtnOk", "OK"},
    {"Kopieren", [](Buchungsbefehle& b, QWidget* w) { return b.hauptKopieren(w); },
     "BitBtnDispoKopieren", "Kopieren"},
};

TEST_F(BuchungsdialogTest, EscapeAsksBeforeDroppingWhatWasEnteredAndNeverWrites) {
    const QString frage = "Möchten Sie die Eingaben verwerfen und die Disposition schließen?";
    fahrzeug("K-MM 5");
    const int vorher = anzahl();
    for (const Modus& m : kModi) {
        SCOPED_TRACE(m.name);
        // Each mode closes the dialog twice, and the selection is made anew before each opening,
        // because changing and copying work on the selected booking.
        buchungWaehlen(zeit(10, 8));
        // Nothing entered: Escape closes at once.
        EXPECT_FALSE(mitDialog([&] { return m.befehl(befehle(), eltern.get()); },
                               [&](Dialog* d) { QTest::keyClick(d, Qt::Key_Escape); }));
        EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));

        // Something typed: Escape asks; "Nein" keeps the dialog and the text.
        buchungWaehlen(zeit(10, 8));
        const bool ergebnis =
            mitDialog([&] { return m.befehl(befehle(), eltern.get()); },
                      [&](Dialog* d) {
                          auto* tour = in<QLineEdit>(d, "EditBemerkung4");
                          QTest::keyClicks(tour, "Nord");
                          // The answer is queued before the key is sent, because the scripted
                          // service replies the moment the question is asked. By the next line the
                          // question is already over.
                          dialoge.antworten.enqueue(Antwort::Nein);
                          QTest::keyClick(d, Qt::Key_Escape);
                          ASSERT_EQ(dialoge.texte(), QStringList{frage});
                          EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Bestaetigung);
                          EXPECT_TRUE(d->isVisible());
                          // When changing or copying, the field already holds "eigen" from the
                          // booking, so just the end of the text is compared.
                          EXPECT_TRUE(tour->text().endsWith("Nord"));
                          // A date stepped on counts as entered too; "Ja" drops
                          // it all.
                          klick(d, "BtnEinTagPlus");
                          dialoge.leeren();
                          dialoge.antworten.enqueue(Antwort::Ja);
                          QTest::keyClick(d, Qt::Key_Escape);
                          EXPECT_EQ(dialoge.texte(), QStringList{frage});
                          EXPECT_FALSE(d->isVisible());
                      });
        EXPECT_FALSE(ergebnis);
        EXPECT_EQ(anzahl(), vorher);
        EXPECT_EQ(buchungen("K-MM 5"), QStringList({"10.05. 08:00-10.05. 12:00"}));
        // The typed "Nord" did not reach the stored booking, not even in the mode that edits it.
        EXPECT_EQ(wert("SELECT BEMERKUNG4 FROM DISPOSITION WHERE KENNZEICHEN = 'K-MM 5'"), "eigen");
        // The next mode begins by expecting no message at all, so the questions of this one must
        // be removed.
        dialoge.leeren();
    }
}

TEST_F(BuchungsdialogTest, ConfirmAndCancelStandInTheSamePlacesInEveryMode) {
    fahrzeug("K-MM 5");
    std::optional<QRect> abbrechenOrt, bestaetigenOrt;
    for (const Modus& m : kModi) {
        SCOPED_TRACE(m.name);
        buchungWaehlen(zeit(10, 8));
        mitDialog([&] { return m.befehl(befehle(), eltern.get()); },
                  [&](Dialog* d) {
                      auto* bestaetigen = in<QPushButton>(d, m.bestaetigen);
                      auto* abbrechen = in<QPushButton>(d, "BitBtnAbbruch");
                      EXPECT_EQ(bestaetigen->text(), m.beschriftung);
                      EXPECT_EQ(abbrechen->text(), "Abbrechen");
                      EXPECT_TRUE(bestaetigen->isVisible());
                      EXPECT_TRUE(bestaetigen->isDefault());
                      // Measured relative to the dialog, so it does not matter where on the screen
                      // each opening puts the window.
                      const QRect b(bestaetigen->mapTo(d, QPoint(0, 0)), bestaetigen->size());
                      const QRect a(abbrechen->mapTo(d, QPoint(0, 0)), abbrechen->size());
                      // "Abbrechen", then the confirming button, at the right.
                      EXPECT_LT(a.right(), b.left());
                      EXPECT_EQ(a.top(), b.top());
                      // The first mode sets the reference, and the other two have to match it in
                      // position and size.
                      if (!abbrechenOrt) {
                          abbrechenOrt = a;
                          bestaetigenOrt = b;
                      }
                      EXPECT_EQ(a, *abbrechenOrt);
                      EXPECT_EQ(b, *bestaetigenOrt);
                      klick(d, "BitBtnAbbruch");
                  });
    }
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
}

TEST_F(BuchungsdialogTest, ChangingWithinItsOwnPeriodDoesNotCollideWithItself) {
    // Runs from 10:00 on the 9th to 10:00 on the 11th and so covers the whole booking of K-MM 5 on
    // the 10th, although it starts and ends on other days.
    buchung(dm->ZConMain(), "B-ZZ 9", zeit(9, 10), zeit(11, 10), "ANDERER");
    fahrzeug("K-MM 5");
    buchungWaehlen(zeit(10, 8));
    const bool geaendert =
        mitDialog([&] { return befehle().hauptAendern(eltern.get()); },
                  [&](Dialog* d) {
                      EXPECT_EQ(titel(d), "Fahrzeugdisposition (Ändern)");
                      auto* liste = in<QComboBox>(d, "CmbBoxKennzeichen");
                      EXPECT_TRUE(liste->isEnabled());
                      // Its own vehicle first, then the vehicles free for its period.
                      EXPECT_EQ(liste->itemText(0), "K-MM 5 [Polo]");
                      EXPECT_EQ(liste->currentIndex(), 0);
                      // Booked over the booking's days, and booked at the same hours
                      // of its one day: neither is offered.
                      EXPECT_EQ(liste->findText("B-ZZ 9 [Passat]"), -1);
                      EXPECT_EQ(liste->findText("M-AA 1 [Golf]"), -1);
                      EXPECT_EQ(in<QLineEdit>(d, "EditBemerkung4")->text(), "eigen");
                      EXPECT_EQ(von(d), zeit(10, 8));
                      EXPECT_EQ(bis(d), zeit(10, 12));
                      // 09:00 to 11:00 lies inside the booking's own stored period, 08:00 to
                      // 12:00. OK can accept it only because the booking being changed is left out
                      // of the overlap check.
                      zeitraumSetzen(d, zeit(10, 9), zeit(10, 11));
                      klick(d, "BitBtnOk");
                  });
    EXPECT_TRUE(geaendert);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
    // One entry with the new times: the row was changed, and no second one was added.
    EXPECT_EQ(buchungen("K-MM 5"), QStringList({"10.05. 09:00-10.05. 11:00"}));
    EXPECT_EQ(wert("SELECT BEMERKUNG4 FROM DISPOSITION WHERE KENNZEICHEN = 'K-MM 5'"), "eigen");
}

TEST_F(BuchungsdialogTest, MovingABookingToAnotherVehicleTestsThatVehiclesBookings) {
    // M-AA 1 is booked 08:00-12:00 by another workstation; a booking of
    // K-MM 5 moved onto it there collides, although its own period is skipped.
    FB_OK(dm->ZConMain().execute("DELETE FROM DISPOSITION WHERE KENNZEICHEN = 'M-AA 1'"));
    // The booking of M-AA 1 on the 10th was deleted before this. With it the vehicle would not be
    // free in the period of the booking being changed, and the dialog would not offer it. The new
    // booking on the 11th leaves it in the list and still gives something to collide with.
    buchung(dm->ZConMain(), "M-AA 1", zeit(11, 8), zeit(11, 12), "ANDERER");
    fahrzeug("K-MM 5");
    buchungWaehlen(zeit(10, 8));
    mitDialog([&] { return befehle().hauptAendern(eltern.get()); },
              [&](Dialog* d) {
                  in<QComboBox>(d, "CmbBoxKennzeichen")->setCurrentText("M-AA 1 [Golf]");
                  // 09:00 to 10:00 on the 11th lies inside the other vehicle's booking. The
                  // exception for the booking being changed must not hide bookings of the vehicle
                  // it moves to.
                  zeitraumSetzen(d, zeit(11, 9), zeit(11, 10));
                  klick(d, "BitBtnOk");
                  EXPECT_EQ(dialoge.gezeigt.size(), 1);
                  EXPECT_TRUE(
                      in<QLabel>(d, "PanMessage")->text().contains("11.05.2030  08.00 Uhr"));
                  zeitraumSetzen(d, zeit(11, 13), zeit(11, 14));
                  klick(d, "BitBtnOk");
              });
    // The booking has left its old vehicle and stands on the new one, so the change moved it and
    // did not copy it.
    EXPECT_EQ(buchungen("K-MM 5"), QStringList());
    EXPECT_EQ(buchungen("M-AA 1"),
              QStringList({"11.05. 08:00-11.05. 12:00", "11.05. 13:00-11.05. 14:00"}));
}

TEST_F(BuchungsdialogTest, CopyOffersCopyInsteadOfOkAndKeepsTheOriginal) {
    fahrzeug("K-MM 5");
    buchungWaehlen(zeit(10, 8));
    const bool kopiert =
        mitDialog([&] { return befehle().hauptKopieren(eltern.get()); },
                  [&](Dialog* d) {
                      EXPECT_EQ(titel(d), "Fahrzeugdisposition (Kopieren)");
                      EXPECT_TRUE(in<QPushButton>(d, "BitBtnDispoKopieren")->isVisible());
                      EXPECT_FALSE(in<QPushButton>(d, "BitBtnOk")->isVisible());
                      EXPECT_FALSE(in<QComboBox>(d, "CmbBoxKennzeichen")->isEnabled());
                      // The same period collides with the booking copied.
                      klick(d, "BitBtnDispoKopieren");
                      // When copying, the original counts in the overlap check, because it stays
                      // in place beside the copy. An unchanged period is therefore refused, while
                      // changing a booking within its own period is allowed.
                      ASSERT_EQ(dialoge.gezeigt.size(), 1);
                      EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith(Meldung(1502)));
                      // The step buttons start in the mode "both dates, forward", so one click
                      // moves the 10th to the 17th for start and end, and the times stay.
                      klick(d, "BtnEineWochePlus");
                      klick(d, "BitBtnDispoKopieren");
                  });
    EXPECT_TRUE(kopiert);
    EXPECT_EQ(buchungen("K-MM 5"),
              QStringList({"10.05. 08:00-10.05. 12:00", "17.05. 08:00-17.05. 12:00"}));
    // Original and copy both carry the text, so the copy took over the remarks and not just the
    // period.
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DISPOSITION WHERE BEMERKUNG4 = 'eigen'"), "2");
}

// Every command on a booking of another workstation stops after message 100
// without a dialog; so does a name that differs only in letter case.
TEST_F(BuchungsdialogTest, CommandsOnAnotherWorkstationsBookingStopAtTheOwnerCheck) {
    struct Fall {
        const char* name;
        std::function<bool()> befehl;
    };
    // Fills the record that the commands of the disposition window work on, as a selected bar
    // would. The three commands of the main window take the booking selected in the booking list.
    auto balken = [&] {
        TDispositionsdaten& b = befehle().daten().DispositionsStruktur;
        b.Kennzeichen = "M-AA 1";
        b.DatumVon = b.DatumBis = QDate(2030, 5, 10);
        b.UhrzeitVon = QTime(8, 0);
        b.UhrzeitBis = QTime(12, 0);
    };
    const Fall faelle[] = {
        {"hauptAendern", [&] { return befehle().hauptAendern(eltern.get()); }},
        {"hauptKopieren", [&] { return befehle().hauptKopieren(eltern.get()); }},
        {"hauptLoeschen", [&] { return befehle().hauptLoeschen(eltern.get()); }},
        {"dispoAendern",
         [&] {
             balken();
             return befehle().dispoAendern(eltern.get());
         }},
        {"dispoKopieren",
         [&] {
             balken();
             return befehle().dispoKopieren(eltern.get());
         }},
        {"dispoLoeschen",
         [&] {
             balken();
             return befehle().dispoLoeschen(eltern.get());
         }},
    };
    fahrzeug("M-AA 1");
    // "testplatz" differs from this workstation's name TESTPLATZ in letter case alone and must be
    // refused just like ANDERER, so the owner is compared exactly.
    for (const char* name : {"ANDERER", "testplatz"}) {
        FB_OK(dm->ZConMain().execute(
            QStringLiteral("UPDATE DISPOSITION SET BESITZER = '%1' WHERE KENNZEICHEN = 'M-AA 1'")
                .arg(QLatin1String(name))));
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.name) + " " + name);
            dialoge.leeren();
            // Also reads the list again, which brings in the owner just changed by SQL.
            buchungWaehlen(zeit(10, 8));
            bool dialogOffen = false;
            // Fires as soon as an event loop runs. If a command opened its modal dialog by
            // mistake, this would close it and note it; without it the test would hang there.
            QTimer::singleShot(0, [&] {
                if (auto* d = QApplication::activeModalWidget()) {
                    dialogOffen = true;
                    static_cast<QDialog*>(d)->reject();
                }
            });
            EXPECT_FALSE(f.befehl());
            // When the command opened no dialog, the timer may still be waiting. It has to fire
            // here, because its lambda refers to dialogOffen, which ends with this pass of the
            // loop.
            QApplication::processEvents();
            EXPECT_FALSE(dialogOffen);
            ASSERT_EQ(dialoge.gezeigt.size(), 1);
            EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
            EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(100) + "\nBesitzer: " + QLatin1String(name));
            EXPECT_EQ(buchungen("M-AA 1"), QStringList({"10.05. 08:00-10.05. 12:00"}));
        }
    }
}

TEST_F(BuchungsdialogTest, DeletingAsksFirstAndResetsTheBookingEitherWay) {
    fahrzeug("K-MM 5");
    buchungWaehlen(zeit(10, 8));
    dialoge.antworten.enqueue(Antwort::Nein);
    // The refused deletion returns false and keeps the row, but the record is back in its initial
    // state, just as it is after a deletion that went through.
    EXPECT_FALSE(befehle().hauptLoeschen(eltern.get()));
    ASSERT_EQ(dialoge.texte(), QStringList({Meldung(1500)}));
    EXPECT_EQ(dialoge.gezeigt[0].knoepfe, Knoepfe::JaNein);
    EXPECT_TRUE(befehle().daten().DispositionsStruktur.IstGrundstellung());
    EXPECT_EQ(buchungen("K-MM 5").size(), 1);

    // No answer is queued this time. The scripted service then answers by its default, which lets
    // the deletion go ahead, as the expected true shows.
    EXPECT_TRUE(befehle().hauptLoeschen(eltern.get()));
    EXPECT_TRUE(befehle().daten().DispositionsStruktur.IstGrundstellung());
    EXPECT_EQ(buchungen("K-MM 5"), QStringList());
    // Has a booking at the same hours as the deleted one, so this shows that the deletion goes by
    // vehicle as well as by time.
    EXPECT_EQ(buchungen("M-AA 1").size(), 1);

    // From the disposition window: the selected bar's booking.
    FB_OK(dm->ZConMain().execute("UPDATE DISPOSITION SET BESITZER = 'TESTPLATZ'"));
    // The owner was set to this workstation beforehand, since the owner check would otherwise stop
    // the command before its question.
    TDispositionsdaten& b = befehle().daten().DispositionsStruktur;
    b.Kennzeichen = "M-AA 1";
    b.DatumVon = b.DatumBis = QDate(2030, 5, 10);
    b.UhrzeitVon = QTime(8, 0);
    b.UhrzeitBis = QTime(12, 0);
    dialoge.antworten.enqueue(Antwort::Nein);
    EXPECT_FALSE(befehle().dispoLoeschen(eltern.get()));
    EXPECT_EQ(buchungen("M-AA 1").size(), 1);
    EXPECT_TRUE(befehle().dispoLoeschen(eltern.get()));
    EXPECT_EQ(buchungen("M-AA 1"), QStringList());
}

TEST_F(BuchungsdialogTest, DateStepButtonsMoveTheChosenDatesAndResetRestoresTheOpening) {
    mitDialog(
        [&] { return befehle().dispoNeu(eltern.get(), QDate(2030, 5, 10), QDate(2030, 5, 10)); },
        [&](Dialog* d) {
            auto* anfang = in<QDateEdit>(d, "DateTimePckDatumVon");
            auto* ende = in<QDateEdit>(d, "DateTimePckDatumBis");
            auto* modus = in<QGroupBox>(d, "RadioGrpModus");
            EXPECT_TRUE(in<QRadioButton>(d, "RadioGrpModusBeide")->isChecked());
            EXPECT_TRUE(in<QToolButton>(d, "SpeedBtnDispositionModusPlus")->isChecked());
            EXPECT_EQ(in<QLabel>(d, "LblDatumModus")->text(), "Datum erhöhen um");
            EXPECT_EQ(modus->title(), "Modus - Datum erhöhen");
            EXPECT_EQ(in<QToolButton>(d, "SpeedBtnDispositionModusMinus")->toolTip(),
                      "Datum senken");
            // The opening values are the reference for the steps and for "Reset" at the end.
            const QDate anfang0 = anfang->date(), ende0 = ende->date();
            const QTime zeit0 = in<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->time();

            klick(d, "BtnEinTagPlus");
            EXPECT_EQ(anfang->date(), anfang0.addDays(1));
            EXPECT_EQ(ende->date(), ende0.addDays(1));
            // The steps add up: one day and then one year after the opening date, not one year
            // from the opening date itself.
            klick(d, "BtnEinJahrPlus");
            EXPECT_EQ(anfang->date(), anfang0.addDays(1).addYears(1));
            EXPECT_EQ(in<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->time(), zeit0);

            // Backward, start date only, from 31 March: end of February.
            zeitraumSetzen(d, QDateTime(QDate(2032, 3, 31), QTime(8, 0)),
                           QDateTime(QDate(2032, 4, 2), QTime(9, 0)));
            // The step buttons keep their names in this mode but count backward, so "Plus" in a
            // control's name below does not mean a later date.
            klick(d, "SpeedBtnDispositionModusMinus");
            EXPECT_FALSE(in<QToolButton>(d, "SpeedBtnDispositionModusPlus")->isChecked());
            EXPECT_EQ(in<QLabel>(d, "LblDatumModus")->text(), "Datum senken um");
            EXPECT_EQ(modus->title(), "Modus - Datum senken");
            klick(d, "RadioGrpModusAnfangsdatum");
            klick(d, "BtnEinenMonatPlus");
            // One month before 31 March would be 31 February. The date falls back to the last day
            // of that month, the 29th, because 2032 is a leap year. The end date stays, as only
            // the start is chosen.
            EXPECT_EQ(anfang->date(), QDate(2032, 2, 29));
            EXPECT_EQ(ende->date(), QDate(2032, 4, 2));
            // End date only, backward past the start: it stops at the start.
            klick(d, "RadioGrpModusEnddatum");
            klick(d, "BtnEineWochePlus");
            // 2 April less seven days.
            EXPECT_EQ(ende->date(), QDate(2032, 3, 26));
            klick(d, "BtnEinenMonatPlus");
            // One month before 26 March is 26 February, which is before the start on the 29th. The
            // end stops at the start, so stepping back does not produce a period that ends before
            // it begins.
            EXPECT_EQ(ende->date(), QDate(2032, 2, 29));
            EXPECT_EQ(anfang->date(), QDate(2032, 2, 29));

            // A start date set by hand after the end takes the end along.
            anfang->setDate(QDate(2032, 3, 5));
            EXPECT_EQ(ende->date(), QDate(2032, 3, 5));
            // Changed as well, so that "Reset" has a time to restore and not just the dates.
            in<QTimeEdit>(d, "DateTimePckUhrzeitEnde")->setTime(QTime(22, 0));

            klick(d, "BtnReset");
            EXPECT_EQ(anfang->date(), anfang0);
            EXPECT_EQ(ende->date(), ende0);
            EXPECT_EQ(in<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->time(), zeit0);
            EXPECT_EQ(in<QTimeEdit>(d, "DateTimePckUhrzeitEnde")->time(),
                      d->oeffnungswerte().uhrzeitBis);
            klick(d, "BitBtnAbbruch");
        });
    // The next opening starts forward again.
    mitDialog(
        [&] { return befehle().dispoNeu(eltern.get(), QDate(2030, 5, 10), QDate(2030, 5, 10)); },
        [&](Dialog* d) {
            // The previous opening was left in the backward mode, so this shows that the mode is
            // set again each time the dialog opens.
            EXPECT_TRUE(in<QToolButton>(d, "SpeedBtnDispositionModusPlus")->isChecked());
            EXPECT_EQ(in<QLabel>(d, "LblDatumModus")->text(), "Datum erhöhen um");
            klick(d, "BitBtnAbbruch");
        });
}

TEST_F(BuchungsdialogTest, DispositionWindowNewProposesByTheLastSaveOrTheVisiblePeriod) {
    // The record behind this reference is shared by the commands and decides what dispoNeu
    // proposes. It is set directly here, in the place of a saved booking or a clicked row.
    Dispositionsdaten& d = befehle().daten();
    // Reset record: today and tomorrow at the current time rounded to the
    // quarter hour; plate and texts as they stand.
    d.DispositionsStrukturGrundstellung();
    mitDialog(
        [&] { return befehle().dispoNeu(eltern.get(), QDate(2030, 7, 1), QDate(2030, 7, 31)); },
        [&](Dialog* dlg) {
            // The clock stands at 09:17:45, and the nearest quarter hour is 09:15. The visible
            // period, the whole of July, is ignored while the record is in its initial state.
            EXPECT_EQ(von(dlg), QDateTime(QDate(2030, 5, 10), QTime(9, 15)));
            EXPECT_EQ(bis(dlg), QDateTime(QDate(2030, 5, 11), QTime(9, 15)));
            EXPECT_EQ(in<QComboBox>(dlg, "CmbBoxKennzeichen")->currentIndex(), -1);
            klick(dlg, "BitBtnAbbruch");
        });
    // After a click on a row: the visible period from 8:00 to 17:00.
    d.DispositionsStruktur.Kennzeichen = "B-ZZ 9";
    // With a plate in the record it no longer counts as reset, so the proposal switches to the
    // visible period. The plate and this text are taken into the dialog.
    d.DispositionsStruktur.Bemerkung5 = "KST 1";
    const bool gespeichert = mitDialog(
        [&] { return befehle().dispoNeu(eltern.get(), QDate(2030, 7, 1), QDate(2030, 7, 31)); },
        [&](Dialog* dlg) {
            EXPECT_EQ(von(dlg), QDateTime(QDate(2030, 7, 1), QTime(8, 0)));
            EXPECT_EQ(bis(dlg), QDateTime(QDate(2030, 7, 31), QTime(17, 0)));
            EXPECT_EQ(in<QComboBox>(dlg, "CmbBoxKennzeichen")->currentText(), "B-ZZ 9 [Passat]");
            EXPECT_EQ(in<QLineEdit>(dlg, "EditBemerkung5")->text(), "KST 1");
            klick(dlg, "BitBtnOk");
        });
    EXPECT_TRUE(gespeichert);
    EXPECT_EQ(buchungen("B-ZZ 9"), QStringList({"01.07. 08:00-31.07. 17:00"}));
    // The next new booking therefore starts from the current time again and not from the visible
    // period.
    EXPECT_TRUE(d.DispositionsStruktur.IstGrundstellung()) << "the save resets the record";
}

TEST_F(BuchungsdialogTest, FreeVehiclesNewFixesTheVehicleAndTakesTheWindowsTimes) {
    // Without times from the window the proposal runs from 08:00 on the first day to 17:00 on the
    // last. Times that are given are taken unchanged, the first for the start and the second for
    // the end.
    const struct {
        std::optional<std::pair<QTime, QTime>> uhrzeiten;
        QTime von, bis;
    } faelle[] = {{std::nullopt, QTime(8, 0), QTime(17, 0)},
                  {std::pair{QTime(6, 30), QTime(9, 45)}, QTime(6, 30), QTime(9, 45)}};
    for (const auto& f : faelle) {
        befehle().daten().DispositionsStruktur.Bemerkung4 = "alt";
        mitDialog(
            [&] {
                return befehle().freiNeu(eltern.get(), "M-AA 1", QDate(2030, 6, 3),
                                         QDate(2030, 6, 5), f.uhrzeiten);
            },
            [&](Dialog* d) {
                EXPECT_EQ(titel(d), "Fahrzeugdisposition (Neu)");
                EXPECT_EQ(in<QComboBox>(d, "CmbBoxKennzeichen")->currentText(), "M-AA 1 [Golf]");
                // The vehicle was picked in the window of free vehicles, so it cannot be changed
                // in the dialog.
                EXPECT_FALSE(in<QComboBox>(d, "CmbBoxKennzeichen")->isEnabled());
                EXPECT_EQ(von(d), QDateTime(QDate(2030, 6, 3), f.von));
                EXPECT_EQ(bis(d), QDateTime(QDate(2030, 6, 5), f.bis));
                EXPECT_EQ(in<QLineEdit>(d, "EditBemerkung4")->text(), "");
                klick(d, "BitBtnAbbruch");
            });
    }
}

class BuchungsdialogFreeFieldTest : public BuchungsdialogTest {
protected:
    void vorbereiten() override {
        // The base class supplies the drivers, the bookings and the pool flags. The settings are
        // written in the same step, before fensterOeffnen, so they are in the database by the time
        // the dialog is asked for.
        BuchungsdialogTest::vorbereiten();
        FB_OK(db.haupt().execute("UPDATE SYSTEM SET NAME_DISPO_FREIFELD1 = 'Zweck', "
                                 "NAME_DISPO_FREIFELD3 = 'Ziel', NAME_DISPO_FREIFELD2 = ''"));
    }
};

TEST_F(BuchungsdialogFreeFieldTest, FreeFieldLabelsComeFromTheSettings) {
    // The dialog is reached without being shown, so its labels must be set without any booking
    // command having run.
    Dialog& d = befehle().dialog();
    EXPECT_EQ(in<QLabel>(&d, "LblBemerkung1")->text(), "Zweck");
    EXPECT_EQ(in<QLabel>(&d, "LblBemerkung2")->text(), "Freifeld2");
    EXPECT_EQ(in<QLabel>(&d, "LblBemerkung3")->text(), "Ziel");
    EXPECT_EQ(in<QLabel>(&d, "LblBemerkung4")->text(), "Tour");
    EXPECT_EQ(in<QLabel>(&d, "LblBemerkung5")->text(), "Kostenstelle");
    // The edit limits the input to 50 characters, so a longer text cannot be typed and later meet
    // the database.
    EXPECT_EQ(in<QLineEdit>(&d, "EditBemerkung1")->maxLength(), 50);
}

} // namespace
