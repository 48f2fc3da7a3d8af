/*
 * Invents the drivers of a demo fleet and writes them with their history and documents to the
 * database. neuerFahrer() and poolnutzerAnlegen() only collect drivers in fahrer_, so they have to
 * run before schreiben(), which inserts a row per driver. Other code refers to a driver by the
 * index that neuerFahrer() returns. The values are drawn one after another from z_, so an added,
 * dropped or moved draw changes those that follow.
 */
#include "drivers/DemoFahrer.h"

namespace demo {

FahrerSchreiber::FahrerSchreiber(Kontext& k) : Schreiber(k) {}

// Draws names until one is unused, because the history and document rows refer to a driver by
// name. Returns the index in fahrer_, which is one less than the driver's number.
int FahrerSchreiber::neuerFahrer(int gruppe, int standort, bool poolnutzer) {
    Fahrer f;
    const bool weiblich = z_.prozent(45);
    QString name;
    do {
        f.vorname = u(weiblich ? z_.aus(kVornamenWeiblich) : z_.aus(kVornamenMaennlich));
        QString nachname = u(z_.aus(kNachnamen));
        name = nachname + QStringLiteral(", ") + f.vorname;
        if (fahrerNamen_.contains(name)) {
            // Double names keep names unique in large fleets.
            const QString zweiter = u(z_.aus(kNachnamen));
            // A name already taken gets a second surname. If both surnames are equal, the name
            // stays as it was, the loop condition finds it taken and everything but the choice of
            // female or male is drawn again.
            if (zweiter != nachname)
                name = nachname + QLatin1Char('-') + zweiter + QStringLiteral(", ") + f.vorname;
        }
    } while (fahrerNamen_.contains(name));
    fahrerNamen_.insert(name);
    f.name = name;
    f.nummer = int(fahrer_.size()) + 1;
    f.gruppe = gruppe;
    f.standort = standort;
    f.poolnutzer = poolnutzer;
    fahrer_.push_back(f);
    return int(fahrer_.size()) - 1;
}

void FahrerSchreiber::poolnutzerAnlegen(int poolFahrzeuge) {
    // Two users per pool vehicle, so 10 vehicles give 20, and at least 2 users even without any
    // vehicle.
    const int poolnutzer = qMax(2, poolFahrzeuge * 2);
    for (int i = 0; i < poolnutzer; ++i) {
        // Pool users come from an ordinary department, so pool groups are drawn again. The loop
        // needs at least one group without the pool mark that can be drawn, or it would not end.
        int g;
        do
            g = z_.gewichtet(kGruppen);
        while (kGruppen[g].pool);
        poolnutzer_.push_back(neuerFahrer(g, z_.gewichtet(kStandorte), true));
    }
}

void FahrerSchreiber::schreiben(DemoErgebnis& ergebnis) {
    auto zaehlen = [&](const Einfueger& e) { ergebnis.emplace_back(e.tabelle(), e.anzahl()); };
    Einfueger fahrer(c_, t_, QStringLiteral("FAHRER"), fahrerSpalten());
    Einfueger fahrerHistorie(
        c_, t_, QStringLiteral("HISTORIE_FAHRER"),
        spalten({"NAME", "DATUM", "BETRAG", "BEMERKUNG1", "BEMERKUNG2", "BEMERKUNG3"}));
    for (const Fahrer& f : fahrer_)
        fahrerSchreiben(f, fahrer, fahrerHistorie);
    // The counts are read only after the loop, when the rows have been inserted.
    zaehlen(fahrer);
    zaehlen(fahrerHistorie);
    ergebnis.emplace_back(QStringLiteral("DOKUMENTE_FAHRER"), fahrerDokumente());
}

// Names every column that fahrerSchreiben() may set, including those only some drivers get, such
// as FAX or MEMO. A column newly set there has to be added here as well.
QStringList FahrerSchreiber::fahrerSpalten() {
    QStringList l = spalten({"NUMMER",
                             "NAME",
                             "INFO",
                             "VORNAME",
                             "STRASSE",
                             "ORT",
                             "PLZ",
                             "GEBURTSDATUM",
                             "TELEFON",
                             "FAX",
                             "MOBIL",
                             "EMAIL",
                             "GRUPPE",
                             "STANDORT",
                             "FUEHRERSCHEINNUMMER",
                             "FUEHRERSCHEINBEHOERDE",
                             "FUEHRERSCHEINDATUM",
                             "VORLAGEDATUM",
                             "VORLAGEINFO",
                             "SEIT",
                             "GEAENDERTAM",
                             "MEMO"});
    l << nummeriert(QStringLiteral("FUEHRERSCHEINKLASSEN%1"), 1, 10)
      << nummeriert(QStringLiteral("GUELTIGBIS%1"), 1, 10)
      << nummeriert(QStringLiteral("BESCHRAENKUNGEN%1"), 1, 10)
      << nummeriert(QStringLiteral("FUEHRERSCHEINVORLAGE%1"), 1, 5);
    return l;
}

QString FahrerSchreiber::emailTeil(QString s) {
    // Lower case comes first, so the replacements need only the small letters: "Müller-Weiß"
    // becomes "mueller-weiss".
    s = s.toLower();
    s.replace(u("ä"), QStringLiteral("ae"))
        .replace(u("ö"), QStringLiteral("oe"))
        .replace(u("ü"), QStringLiteral("ue"))
        .replace(u("ß"), QStringLiteral("ss"))
        .replace(u("é"), QStringLiteral("e"))
        .replace(QLatin1Char(' '), QLatin1Char('-'));
    return s;
}

QString FahrerSchreiber::mobil() {
    static const char* const netze[] = {"0151", "0152", "0160", "0162",
                                        "0170", "0171", "0172", "0176"};
    // Drawn in a statement of its own: C++ leaves open which operand of + is evaluated first, so
    // two draws in one expression could come in either order. The street and licence number below
    // are split up for the same reason.
    const QString netz = u(z_.aus(netze));
    return netz + QLatin1Char(' ') + z_.ziffern(z_.zahl(7, 8));
}

// Fills the driver's row in ein piece by piece and inserts it at the very end. History rows go out
// through hist in between; as a separate inserter it does not mix with the unfinished row.
void FahrerSchreiber::fahrerSchreiben(const Fahrer& f, Einfueger& ein, Einfueger& hist) {
    const Standort& s = kStandorte[f.standort];
    const Gruppe& g = kGruppen[f.gruppe];
    const QDate geburt = heute_.addYears(-z_.zahl(21, 63)).addDays(-z_.zahl(0, 364));
    const QDate fuehrerschein = z_.zwischen(geburt.addYears(18), geburt.addYears(28));
    // Between the introduction and 30 days ago. If the introduction is more recent than that, qMax
    // shrinks the range to that single day.
    const QDate seit = z_.zwischen(einfuehrung_, qMax(einfuehrung_, heute_.addDays(-30)));
    const bool transporter = g.transporter > 0;
    // The name has the form "surname, first name", so the part before the comma is the surname,
    // double or not.
    const QString nachname = f.name.section(QStringLiteral(", "), 0, 0);

    ein(QStringLiteral("NUMMER"), f.nummer)(QStringLiteral("NAME"), f.name);
    ein(QStringLiteral("INFO"), u(g.abteilung) + QLatin1Char(' ') + u(s.ort));
    ein(QStringLiteral("VORNAME"), f.vorname);
    {
        const QString strasse = u(z_.aus(kStrassen));
        const int hausnummer = z_.zahl(1, 140);
        const QString zusatz = z_.prozent(10) ? QStringLiteral("a") : QString();
        ein(QStringLiteral("STRASSE"),
            strasse + QLatin1Char(' ') + QString::number(hausnummer) + zusatz);
    }
    ein(QStringLiteral("ORT"), u(s.ort));
    // Padded to five digits, since a postcode such as 01067 would lose its zero as a number.
    ein(QStringLiteral("PLZ"),
        QStringLiteral("%1").arg(z_.zahl(s.plzVon, s.plzBis), 5, 10, QLatin1Char('0')));
    ein(QStringLiteral("GEBURTSDATUM"), geburt);
    ein(QStringLiteral("TELEFON"), telefon(s));
    if (z_.prozent(15))
        ein(QStringLiteral("FAX"),
            u(s.vorwahl) + QLatin1Char(' ') + z_.ziffern(6) + QStringLiteral("-99"));
    ein(QStringLiteral("MOBIL"), mobil());
    ein(QStringLiteral("EMAIL"), emailTeil(f.vorname) + QLatin1Char('.') + emailTeil(nachname) +
                                     QStringLiteral("@musterfirma.example"));
    // A pool user is listed under the pool's driver group, while INFO above still names the real
    // department.
    ein(QStringLiteral("GRUPPE"),
        u(f.poolnutzer ? kGruppen[kPoolGruppe].fahrergruppe : g.fahrergruppe));
    ein(QStringLiteral("STANDORT"), u(s.ort));
    {
        QString nummer = z_.buchstaben(1);
        nummer += z_.ziffern(3);
        nummer += z_.buchstaben(2);
        nummer += z_.ziffern(5);
        ein(QStringLiteral("FUEHRERSCHEINNUMMER"), nummer);
    }
    ein(QStringLiteral("FUEHRERSCHEINBEHOERDE"), u(s.behoerde));
    ein(QStringLiteral("FUEHRERSCHEINDATUM"), fuehrerschein);
    // A German class B licence includes AM and L, so everybody gets these three.
    ein(QStringLiteral("FUEHRERSCHEINKLASSEN1"), "B");
    ein(QStringLiteral("FUEHRERSCHEINKLASSEN2"), "AM");
    ein(QStringLiteral("FUEHRERSCHEINKLASSEN3"), "L");
    if (z_.prozent(transporter ? 70 : 35))
        ein(QStringLiteral("FUEHRERSCHEINKLASSEN4"), "BE");
    if (transporter && z_.prozent(20))
        ein(QStringLiteral("FUEHRERSCHEINKLASSEN5"), "C1");

    // Driver due dates: the licence check every six months for everybody,
    // the yearly instruction too, the rest for some drivers only.
    QDate geaendert = seit;
    struct Regel {
        int monate;
        int anteil;
    };
    // Interval in months and share of drivers in percent for due dates 1 to 5. The fourth, for
    // example, goes to 60 percent of the drivers in groups with vans and to 5 percent of the
    // others.
    const Regel regeln[] = {
        {6, 100}, {12, 100}, {24, 30}, {36, transporter ? 60 : 5}, {60, transporter ? 25 : 0}};
    for (int i = 1; i <= 10; ++i) {
        // The test for i > 5 has to stand before the access to regeln, which has only five
        // entries. Due dates without a name in the settings are left out.
        if (e_.fahrertermin[i].isEmpty() || i > 5 || !z_.prozent(regeln[i - 1].anteil))
            continue;
        const int monate = regeln[i - 1].monate;
        const QDate faellig = faelligkeit(monate);
        ein(QStringLiteral("GUELTIGBIS%1").arg(i), faellig);
        if (i == 1) {
            if (z_.prozent(15))
                ein(QStringLiteral("BESCHRAENKUNGEN1"), u("Schlüsselzahl 01 (Sehhilfe)"));
            // The presentations that led to this due date, oldest first.
            std::vector<QDate> vorlagen;
            for (int k = 1; k <= 5; ++k) {
                // Steps back one interval at a time, less up to 6 days: a due date of 10 September
                // with 6 months gives 4 to 10 March, then early September of the year before. The
                // dates only get older, so the first one before seit ends the search.
                const QDate v = faellig.addMonths(-monate * k).addDays(-z_.zahl(0, 6));
                if (v < seit || v > heute_)
                    break;
                // Inserted at the front, so the oldest date lands in FUEHRERSCHEINVORLAGE1 and the
                // newest is at the back, from where the history entry takes it.
                vorlagen.insert(vorlagen.begin(), v);
            }
            for (size_t k = 0; k < vorlagen.size(); ++k)
                ein(QStringLiteral("FUEHRERSCHEINVORLAGE%1").arg(k + 1), vorlagen[k]);
            if (!vorlagen.empty()) {
                geaendert = qMax(geaendert, vorlagen.back());
                hist(QStringLiteral("NAME"), f.name)(QStringLiteral("DATUM"), vorlagen.back())(
                    QStringLiteral("BEMERKUNG1"), u("Führerscheinkontrolle ohne Beanstandung"))(
                    QStringLiteral("BEMERKUNG2"), u("Sichtprüfung Original durch Fuhrpark"))
                    .ausfuehren();
            }
        } else if (i == 2 && z_.prozent(60)) {
            const QDate d = faellig.addMonths(-monate);
            // No instruction is recorded from before the driver started or from the future.
            if (d >= seit && d <= heute_)
                hist(QStringLiteral("NAME"), f.name)(QStringLiteral("DATUM"), d)(
                    QStringLiteral("BEMERKUNG1"), u("UVV-Unterweisung durchgeführt"))(
                    QStringLiteral("BEMERKUNG2"), u("Unterweisung Fahrzeugführer"))
                    .ausfuehren();
        }
    }
    if (z_.prozent(12)) {
        hist(QStringLiteral("NAME"), f.name)(QStringLiteral("DATUM"), z_.zwischen(seit, heute_))(
            QStringLiteral("BETRAG"), geld(z_.eine({2000, 2500, 3000, 3500, 5500})))(
            QStringLiteral("BEMERKUNG1"), u("Verwarnungsgeld Parkverstoß"))(
            QStringLiteral("BEMERKUNG2"), u("Weiterbelastung an den Fahrer"))
            .ausfuehren();
    }
    if (z_.prozent(5)) {
        ein(QStringLiteral("VORLAGEDATUM"), heute_.addDays(z_.zahl(1, 14)));
        ein(QStringLiteral("VORLAGEINFO"), u("Kopie des Führerscheins anfordern"));
    }
    if (z_.prozent(8))
        ein(QStringLiteral("MEMO"),
            u("Bevorzugt Fahrzeuge mit Automatikgetriebe.\r\nErreichbar meist vormittags."));
    // The last change is the start date or the latest licence check if that is newer, and not
    // later than today.
    ein(QStringLiteral("SEIT"), seit)(QStringLiteral("GEAENDERTAM"), qMin(geaendert, heute_));
    ein.ausfuehren();
}

// A few drivers have documents attached: every fifth a copy of the
// licence, every tenth also the signed instruction. Chosen by number, so
// the random sequence of the rest of the fleet stays as it was. The files
// live in the company's document folder, not in the demo.
qint64 FahrerSchreiber::fahrerDokumente() {
    Einfueger ein(
        c_, t_, QStringLiteral("DOKUMENTE_FAHRER"),
        spalten({"NAME", "SORTIERUNG", "BEMERKUNG1", "BEMERKUNG2", "DOKUMENTENPFAD", "DATUM"}));
    // Runs on across all drivers instead of starting again for each one; the final value goes to
    // SYSTEM below.
    int sortierung = 0;
    for (const Fahrer& f : fahrer_) {
        if (f.nummer % 5 != 0)
            continue;
        const QString datei = emailTeil(f.name.section(QStringLiteral(", "), 0, 0)).left(12);
        const QString ordner = QStringLiteral("Dokumente/Fahrer/");
        const std::pair<QString, QString> dokumente[] = {
            {QStringLiteral("FS_") + datei + QStringLiteral(".pdf"), u("Führerscheinkopie")},
            {QStringLiteral("UVV_") + datei + QStringLiteral(".pdf"), u("UVV unterschrieben")}};
        // Driver 5 gets one document, driver 10 gets two.
        for (int k = 0; k < (f.nummer % 10 == 0 ? 2 : 1); ++k) {
            const auto& [name, bemerkung] = dokumente[k];
            // The minus applies before the remainder, which keeps its sign in C++: driver 45 gives
            // -315 % 300 = -15, so 15 days ago. The dates thus spread over the last 300 days
            // without a random draw.
            ein(QStringLiteral("NAME"), f.name)(QStringLiteral("SORTIERUNG"), ++sortierung)(
                QStringLiteral("BEMERKUNG1"), name)(QStringLiteral("BEMERKUNG2"), bemerkung)(
                QStringLiteral("DOKUMENTENPFAD"),
                ordner + name)(QStringLiteral("DATUM"), heute_.addDays(-(f.nummer * 7) % 300))
                .ausfuehren();
        }
    }
    fb::Statement s(c_, t_,
                    QStringLiteral("UPDATE SYSTEM SET DOKVERWALTUNG_FAHRER_SORTZAHL = :P1"));
    // Written even when no driver has a document; the number is then 0.
    s.set(QStringLiteral("P1"), sortierung).execute();
    return ein.anzahl();
}

// A due date of a recurring check: mostly ahead, a few due now or overdue.
QDate FahrerSchreiber::faelligkeit(int monate) {
    // Of 100 values, 0 to 4 are overdue by up to 45 days, 5 to 10 fall within the warning period
    // and the other 89 lie after it. With 30 warning days and a 6-month check, the last group is
    // due in 31 to 180 days. The warning period must therefore be shorter than monate * 30 days.
    const int r = z_.zahl(0, 99);
    if (r < 5)
        return heute_.addDays(-z_.zahl(1, 45));
    if (r < 11)
        return heute_.addDays(z_.zahl(0, qMax(1, e_.vorwarnTage)));
    return heute_.addDays(z_.zahl(qMax(1, e_.vorwarnTage) + 1, monate * 30));
}

} // namespace demo
